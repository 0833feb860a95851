// The billing sub-pages "TFSA", "Despesas Acessórias (ICMS Origem)", "Bonificação" and
// "Fechamento Frete". The TFSA rates are a list that writes each row at once; the freight
// permission is a flag of the host's employees, written at once and shared by every company.
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/AbaAbate.h"
#include "parameters/screens/AbaFaturamento.h"
#include "parameters/screens/ChildList.h"
#include "parameters/screens/EditorUnit.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "parameters/screens/ParametrosCompraGado.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace parametros::editor {

namespace {

using namespace faturamento;
using abate::Control;
using abate::Kind;

// Builds four billing sub-pages: a table of control descriptions is placed first, then the TFSA
// lookups and rates grid and the freight permission page are added by hand. Check boxes switch
// their groups on and off through small functions that run on a click and, for most pages, again
// when the window is shown or locked. Rate rows pass checkTfsa before they are written. Freight
// permissions go through the browse screen, after which the user list is read again.
Control make(Kind kind, const char* host, const char* name, const char* caption, const char* col) {
    return {kind, host, name, caption, col, nullptr, {}, {}, 1, nullptr, nullptr, nullptr, false};
}
// The name may be left out; a check box is named here when other code has to find it, as with
// DBCheckBox30.
Control check(const char* host, const char* col, const char* caption, const char* name = nullptr) {
    return make(Kind::Check, host, name, caption, col);
}
Control group(const char* host, const char* name) {
    return make(Kind::Group, host, name, "", nullptr);
}
Control panel(const char* host, const char* name) {
    return make(Kind::Panel, host, name, "", nullptr);
}
Control line(const char* host, const char* name) {
    return make(Kind::Row, host, name, "", nullptr);
}
// Takes no control name. bonificacao finds these boxes as "dbedt_" plus the column, for example
// dbedt_RCM_MINIMO.
Control edit(const char* host, const char* col, const char* caption) {
    return make(Kind::Edit, host, nullptr, caption, col);
}
Control text(const char* host, const char* name, const char* caption) {
    return make(Kind::Text, host, name, caption, nullptr);
}

// One limit of the lean-meat bonus: the column it edits, its caption and the unit shown beside it.
struct Limite {
    const char* column;
    const char* caption;
    const char* unit;
};
// Read both by buildTable, which makes one row of controls per entry, and by bonificacao, which
// enables the boxes, so a limit added here is handled in both.
const Limite kLimitesRcm[] = {{"RCM_MINIMO", "RCM Mínimo", "KG"},
                              {"RCM_MAXIMO", "RCM Máximo", "KG"},
                              {"INDICE_BONIFICACAO_MIN", "Índice Mínimo", "%"},
                              {"INDICE_BONIFICACAO_MAX", "Índice Máximo", "%"}};

std::vector<Control> buildTable() {
    // A host has to be a page or a control named earlier in the list, as GroupBoxTFSA is before
    // its two panels.
    std::vector<Control> t = {
        check("tsTFSA", "TFSA_UTILIZA", "TFSA", "DBCheckBoxUtilizaTFSA"),
        group("tsTFSA", "GroupBoxTFSA"),
        panel("GroupBoxTFSA", "pnlOcorrenciaTFSA"),
        panel("GroupBoxTFSA", "pnlMoedaTFSA"),

        check("tsDespesasAcessorias", "IMPRIME_DESPESAS_ACESSORIAS",
              "Imprimir no Acerto o valor de ICMS Origem", "DBCheckBox30"),
        group("tsDespesasAcessorias", "GroupBoxDespesasAcessorias"),
        check("GroupBoxDespesasAcessorias", "RATEAR_ICMS_ITENS",
              "Ratear o valor do ICMS nos itens da Nota"),
        check("GroupBoxDespesasAcessorias", "IMPRIME_DESPESAS_ACESSORIAS_OC",
              "Negociável na Ordem de Compra"),

        check("tsBonificacao", "UTILIZA_BONIFICACAO_RCM",
              "Utiliza Bonificação por RCM (Rendimento de Carne Magra)", "DBCkB_Bonificacao"),
    };
    // The controls keep bare char pointers, so the composed names must outlive this function. When
    // the vector grows, the QByteArray objects move but their characters stay where they are, and
    // earlier pointers remain valid.
    static std::vector<QByteArray> names;
    for (const Limite& l : kLimitesRcm) {
        names.push_back(QByteArray("row_") + l.column);
        // For RCM_MINIMO the row is named row_RCM_MINIMO; the edit box and the label
        // lblUnidade_RCM_MINIMO, with the text KG, take it as their host.
        const char* row = names.back().constData();
        t.push_back(line("tsBonificacao", row));
        t.push_back(edit(row, l.column, l.caption));
        names.push_back(QByteArray("lblUnidade_") + l.column);
        t.push_back(text(row, names.back().constData(), l.unit));
    }
    return t;
}

const std::vector<Control>& table() {
    // Built on first use and then shared, so buildTable runs once and its static names are not
    // added twice.
    static const std::vector<Control> list = buildTable();
    return list;
}

// Keeps the handler already in the slot and runs it ahead of the new one; an empty slot is
// skipped, since calling an empty std::function throws.
void chain(std::function<void(db::Query&)>& slot, std::function<void(db::Query&)> next) {
    auto before = slot;
    slot = [before, next](db::Query& q) {
        if (before)
            before(q);
        next(q);
    };
}

// ---- TFSA: the switch, the occurrence and the currency ----------------------------------------

void utilizaTfsa(Editor& e, bool on) {
    // Takes the state as an argument because it has two callers: the check box click passes the
    // tick, and the Show phase passes the stored column.
    w(e, "GroupBoxTFSA")->setEnabled(on);
    for (const char* name : {"DBEditOcorrencia", "DBEditMoeda"})
        ui::setBackground(w(e, name), on ? ui::windowColor() : ui::buttonFaceColor());
    // The buttons are set one by one as well, since addTfsa and removeTfsa read their enabled
    // state, also when started from the menu or the keyboard.
    for (const char* name : {"b_Adiciona", "b_Exclui"})
        w(e, name)->setEnabled(on);
}

// Also a column name: ocorrenciaExit writes to it and kOcorrencia names it as its description, so
// the two must stay the same text.
const char* const kDescricaoOcorrencia = "Descrição Ocorrência";

// Runs when the occurrence field is left. It ends in one of three ways: an empty field clears code
// and description, a valid code gets its description, and anything else is refused.
void ocorrenciaExit(Editor& e, OwnLookup& f) {
    beginEdit(e);
    db::Field& description = column(e, kDescricaoOcorrencia);
    // Tests the text on screen rather than the stored code, so spaces also count as empty.
    if (f.edit()->text().trimmed().isEmpty()) {
        f.code().clear();
        description.clear();
        return;
    }
    // The extra condition makes an occurrence that exists but does not deduct from the settlement
    // come back as null, just like an unknown code.
    const QVariant found =
        BuscaCampo(QStringLiteral("Korva_Pec.Ocorrencia"), QStringLiteral("Descricao"),
                   QStringLiteral("CODIGO_OCORRENCIA"), f.code().value(), "deduzir_acerto = 1");
    if (!found.isNull()) {
        description.setValue(found);
        return;
    }
    ui::showWarning(u8("Atenção! O tipo de ocorrência informado deve deduzir do acerto. Por favor "
                       "verifique"));
    // The refused code must not stay in the row, so both values go and the cursor returns to the
    // field for another try.
    f.code().clear();
    description.clear();
    f.edit()->setFocus();
}

// Simpler than the occurrence: the description is overwritten with whatever the lookup returns,
// and the code is neither refused nor cleared.
void moedaExit(Editor& e, OwnLookup& f) {
    beginEdit(e);
    column(e, "Descrição Índice")
        .setValue(BuscaCampo(QStringLiteral("KORVA_FIN.INDICE"), QStringLiteral("Descricao"),
                             QStringLiteral("CODIGO_INDICE"), f.code().value()));
}

// The search offers only rows with deduzir_acerto = 1, the same condition ocorrenciaExit applies
// to a typed code. Change one and the other must follow, or the search could offer codes that are
// then refused.
const lookup::LookupInstance kOcorrencia{
    .column = "TFSA_CODIGO_OCORRENCIA",
    .field = "DBEditOcorrencia",
    .button = "SpeedButtonOcorrencia",
    .description = kDescricaoOcorrencia,
    .container = "pnlOcorrenciaTFSA",
    .label = "Ocorrência",
    .descriptionControl = nullptr,
    .searchKind = lookup::SearchKind::Fixed,
    .searchSql = " Select p.codigo_ocorrencia \"Código\",       p.descricao \"Descrição\",       "
                 "p.tipo \"Tipo\"  From KORVA_PEC.OCORRENCIA p  Where p.deduzir_acerto = 1 ",
    .table = "KORVA_PEC.OCORRENCIA",
    .returned = "DESCRICAO",
    .key = "CODIGO_OCORRENCIA",
    .buttonHint = "Pesquisa Pecuarista"};

// Needs no filter in its search, as moedaExit sets no condition on the currency either.
const lookup::LookupInstance kMoeda{
    .column = "TFSA_CODIGO_INDICE",
    .field = "DBEditMoeda",
    .button = "SpeedButtonMoeda",
    .description = "Descrição Índice",
    .container = "pnlMoedaTFSA",
    .label = "Moeda",
    .descriptionControl = nullptr,
    .searchKind = lookup::SearchKind::Fixed,
    .searchSql = "Select codigo_indice \"Código\"       ,descricao \"Descrição\"       , tipo "
                 "\"Tipo\" From KORVA_FIN.INDICE",
    .table = "KORVA_FIN.INDICE",
    .returned = "DESCRICAO",
    .key = "CODIGO_INDICE",
    .buttonHint = "Pesquisa Propriedade Rural"};

// ---- TFSA: the rates --------------------------------------------------------------------------

const char* const kDescricaoEspecie = "Descrição Espécie";

// The type column shows the texts of the fixed list of types and writes the chosen code into
// the row at once.
class TipoDelegate : public QStyledItemDelegate {
public:
    // The query of types is borrowed, not owned; a null pointer is accepted and gives an empty
    // list.
    TipoDelegate(QObject* parent, db::Query* tipos) : QStyledItemDelegate(parent), tipos_(tipos) {}

    // Turns the stored code into its text. A code missing from the list is shown as it is, by the
    // base class.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        for (const auto& [code, text] : items())
            if (code == value.toString())
                return text;
        return QStyledItemDelegate::displayText(value, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        for (const auto& [code, text] : items())
            combo->addItem(text, code);
        // The signal comes when the user picks an entry, not when setEditorData sets the index.
        // Committing here writes the code without waiting for the editor to close. The cast is
        // needed because this method is const and the signal is not.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<TipoDelegate*>(this)->commitData(combo); });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        // The codes were added as strings, so the value is searched as a string. An unknown code
        // gives index -1 and leaves the box without a selection.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QVariant code = static_cast<QComboBox*>(editor)->currentData();
        // With nothing selected, currentData is invalid; skipping the write keeps a code that the
        // list does not know.
        if (code.isValid())
            model->setData(index, code, Qt::EditRole);
    }

private:
    // Read from the query at each call, so a list opened after the delegate was built still shows
    // up. Column 0 is the code and column 1 the text; a closed query gives no items.
    QList<std::pair<QString, QString>> items() const {
        QList<std::pair<QString, QString>> list;
        if (!tipos_ || !tipos_->isOpen())
            return list;
        for (int r = 0; r < tipos_->fetchedCount(); ++r)
            list.append({tipos_->valueAt(r, 0).toString(), tipos_->valueAt(r, 1).toString()});
        return list;
    }
    db::Query* tipos_;
};

// A rate row reaches its table only whole: an existing species, once per company.
void checkTfsa(Editor& e, db::Query& q) {
    db::Field& especie = q.fieldByName(QStringLiteral("ID_ESPECIE_GADO"));
    if (isEmpty(especie)) {
        ui::showError(u8("Atenção! Informe a Espécie de Gado."));
        throw Abort();
    }
    // One lookup serves two ends: null means the species does not exist, and otherwise the text
    // goes into the row's description.
    const QVariant description =
        BuscaCampo(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("ID_ESPECIE_GADO"), especie.value());
    if (description.isNull()) {
        ui::showError(u8("Atenção! Espécie de Gado ") + especie.asString() +
                      u8(" não cadastrada. Por favor verifique!"));
        throw Abort();
    }
    q.fieldByName(u8(kDescricaoEspecie)).setValue(description);
    db::Field& company = q.fieldByName(QStringLiteral("CODIGO_EMPRESA"));
    // Fills the company for a row that has none; the duplicate query below depends on it.
    if (company.isNull())
        company.setValue(e.codigoEmpresa());

    db::Query same;
    // The last condition leaves out the row with this id, so an existing rate that is edited and
    // saved again does not count as its own duplicate.
    same.setSql({QStringLiteral("select 1 reg "),
                 QStringLiteral("from korva_pec.parametros_tfsa pt "),
                 QStringLiteral("where pt.codigo_empresa = :codigo_empresa "),
                 QStringLiteral("  and pt.id_especie_gado = :id_especie_gado "),
                 QStringLiteral("  and pt.id_parametros_tfsa <> :id_parametros_tfsa ")});
    same.paramByName(QStringLiteral("codigo_empresa"))
        .setValue(db::FieldKind::Float, company.value());
    same.paramByName(QStringLiteral("id_especie_gado"))
        .setValue(db::FieldKind::Float, especie.asFloat());
    same.paramByName(QStringLiteral("id_parametros_tfsa"))
        .setValue(db::FieldKind::Float,
                  q.fieldByName(QStringLiteral("ID_PARAMETROS_TFSA")).value());
    same.open();
    if (!same.isEmpty()) {
        ui::hostMessageBox(u8("Somente é permitido um parametro para cada Espécie de Gado!"),
                           u8("Atenção"), ui::MsgKind::Warning);
        throw Abort();
    }
}

// Reached from the cell's button and from F3. It fills in code and description together, so the
// grid shows the name before the row is posted; checkTfsa looks it up again then.
void especieSearch(db::Query& list) {
    if (!hasCurrentRow(list))
        return;
    const QVariant especie =
        lookup::searchWithDialog(u8("select eg.id_especie_gado \"Código\"      ,eg.descricao "
                                    "\"Descrição\"    from korva_pec.especie_gado eg"),
                                 2, 3);
    if (!chosen(especie))
        return;
    // The fields can be written only in edit or insert mode, and a row already in one of these
    // must not be switched.
    if (!editing(list))
        list.edit();
    list.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    list.fieldByName(u8(kDescricaoEspecie))
        .setValue(BuscaCampo(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("ID_ESPECIE_GADO"), especie));
}

void addTfsa(Editor& e, db::Query& list) {
    // The menu entry and its shortcut also end here, past the button, so the button's state has to
    // be tested again.
    if (!w(e, "b_Adiciona")->isEnabled())
        return;
    // The parameters row goes first, before a rate that belongs to its company is added.
    saveRowFirst(e);
    list.insert();
    w(e, "cxGridTFSADBTableView1")->setFocus();
    // The button starts disabled; from here on the new row can be removed, or cancelled if it is
    // not yet written.
    w(e, "b_Exclui")->setEnabled(true);
}

void removeTfsa(Editor& e, db::Query& list) {
    // An enabled button does not prove there is a row, since utilizaTfsa enables it without
    // looking at the list.
    if (!w(e, "b_Exclui")->isEnabled() || !hasCurrentRow(list))
        return;
    if (list.state() == db::DataSetState::Insert) {
        list.cancel(); // a row not yet written has nothing to delete
        return;
    }
    list.remove();
}

QAction* menuItem(Editor& e, QWidget* grid, const char* name, const char* caption,
                  const QKeySequence& key, std::function<void()> slot) {
    auto* item = new QAction(u8(caption), grid);
    item->setObjectName(u8(name));
    item->setShortcut(key);
    // Limits the shortcut to the moment the grid itself has the focus, so Insert or Ctrl+Delete in
    // another field does not touch the rates.
    item->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(item);
    // An empty slot leaves the action without any effect when triggered.
    if (slot)
        ui::connectGuarded(item, &QAction::triggered, &e, std::move(slot));
    return item;
}

// Needs the panels and the group box from the control table, so placeControls must have run. The
// lambdas keep a reference to the list query, which has to outlive these controls.
void buildTfsa(Editor& e) {
    new OwnLookup(kOcorrencia, e, w(e, "pnlOcorrenciaTFSA"),
                  [&e](OwnLookup& f) { ocorrenciaExit(e, f); });
    new OwnLookup(kMoeda, e, w(e, "pnlMoedaTFSA"), [&e](OwnLookup& f) { moedaExit(e, f); });

    db::Query& list = *e.query(QStringLiteral("Q_TFSA"));
    QWidget* host = w(e, "GroupBoxTFSA");
    QHBoxLayout* line = buttonRow(host);
    auto* add = toolButton(host, "b_Adiciona", "Incluir", "Inclui Vencimento");
    auto* remove = toolButton(host, "b_Exclui", "Excluir", "Exclui Vencimento");
    remove->setEnabled(false);
    line->addWidget(add);
    line->addWidget(remove);
    line->addStretch(1);

    ui::GridColumn especie(QStringLiteral("ID_ESPECIE_GADO"), u8("Código Espécie"), 110,
                           ui::CellKind::SearchButton);
    ui::GridColumn descricao(u8(kDescricaoEspecie), u8(kDescricaoEspecie), 240);
    // The text follows from the species code, so it is not typed by hand.
    descricao.readOnly = true;
    ui::GridColumn aliquota(QStringLiteral("ALIQUOTA"), u8("Alíquota"), 130);
    aliquota.displayFormat = QStringLiteral("##,###,##0.000000");
    ui::GridColumn tipo(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 200);
    ui::GridPanel* panel = gridPanel(e, host, "cxGridTFSA", "cxGridTFSADBTableView1", "Q_TFSA",
                                     {especie, descricao, aliquota, tipo});
    ui::DBGrid* grid = panel->grid();
    // The column is found by field name, so reordering the columns does not misplace the delegate;
    // the grid, as its parent, deletes it.
    grid->setItemDelegateForColumn(
        grid->columnOf(QStringLiteral("TIPO")),
        new TipoDelegate(grid, e.query(QStringLiteral("Q_PesquisaTipo"))));
    QObject::connect(
        grid, &ui::DBGrid::searchButtonClicked, &e, [&list](int, int, const QString& field) {
            if (field.compare(QLatin1String("ID_ESPECIE_GADO"), Qt::CaseInsensitive) == 0)
                ui::guard([&list] { especieSearch(list); });
        });
    // The last function is the condition: F3 opens the search only while the cursor is in the
    // species column.
    ui::onF3(
        grid, [&list] { especieSearch(list); },
        [grid] {
            return grid->fieldNameOf(grid->currentIndex().column())
                       .compare(QLatin1String("ID_ESPECIE_GADO"), Qt::CaseInsensitive) == 0;
        });

    // A new rate starts with its company and type A, which the delegate shows as the text listed
    // for that code.
    chain(list.events.afterInsert, [&e](db::Query& q) {
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
        q.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("A"));
    });
    // Assigned, not chained like its neighbours: a handler set on this slot earlier is dropped.
    list.events.beforePost = [&e](db::Query& q) { checkTfsa(e, q); };
    // Gives the field the same six decimals as the grid column, so 1.5 is shown as 1.500000 in
    // both, subject to the locale's separators.
    chain(list.events.afterOpen, [](db::Query& q) {
        q.fieldByName(QStringLiteral("ALIQUOTA")).displayFormat =
            QStringLiteral("##,###,##0.000000");
    });
    parametros::readAgainOnRefusal(list);

    fw::onClick(add, &e, [&e, &list] { addTfsa(e, list); });
    fw::onClick(remove, &e, [&e, &list] { removeTfsa(e, list); });
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    menuItem(e, grid, "mnuAdiciona", "&Adiciona", QKeySequence(Qt::Key_Insert),
             [&e, &list] { addTfsa(e, list); });
    menuItem(e, grid, "mnuModifica", "&Modifica", QKeySequence(Qt::Key_Return), {})
        ->setVisible(false);
    menuItem(e, grid, "mnuExclui", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete),
             [&e, &list] { removeTfsa(e, list); });

    // Follows the check box while the user works; the first state comes from the stored column in
    // the Show phase.
    onClicked(e, "DBCheckBoxUtilizaTFSA", [&e] {
        utilizaTfsa(e, w<QAbstractButton>(e, "DBCheckBoxUtilizaTFSA")->isChecked());
    });
}

// ---- accessory expenses and bonus -------------------------------------------------------------

void despesasAcessorias(Editor& e) {
    // The group opens only if the box is both ticked and enabled, so a ticked box that is disabled
    // keeps its group closed.
    auto* imprime = w<QAbstractButton>(e, "DBCheckBox30");
    HabilitaControles(w(e, "GroupBoxDespesasAcessorias"),
                      imprime->isChecked() && imprime->isEnabled());
}

// Enables the four limits by the tick alone and colours them to match; their values are not
// cleared when it goes off.
void bonificacao(Editor& e) {
    const bool on = w<QAbstractButton>(e, "DBCkB_Bonificacao")->isChecked();
    for (const Limite& l : kLimitesRcm) {
        QWidget* box = w(e, (QByteArray("dbedt_") + l.column).constData());
        box->setEnabled(on);
        ui::setBackground(box, on ? ui::windowColor() : ui::buttonFaceColor());
    }
}

// ---- freight closing --------------------------------------------------------------------------

void habilitaUsuarios(Editor& e, bool on) {
    for (const char* name :
         {"BtnIncluirUsuarioValorAdicionalFrete", "BtnExcluirUsuarioValorAdicionalFrete"})
        w(e, name)->setEnabled(on);
    db::Query* users = e.query(QStringLiteral("Q_UsuarioValorAdicionalFrete"));
    if (on) {
        if (!users->isOpen())
            users->open();
    } else {
        users->close();
    }
}

// The update belongs to the browse screen, so without that screen it stops with an error instead
// of silently skipping the write.
void permissao(const QString& user, TPermissaoUsuario p) {
    if (!F_ParametrosCompraGado)
        throw db::DatabaseError(QStringLiteral("parameters browse screen is not open"));
    F_ParametrosCompraGado->AtualizaPermissaoUsuarioValorAdicionalFrete(user, p);
}

// The open test comes first, so isEmpty is not asked of a closed query.
bool temUsuarios(Editor& e) {
    db::Query* users = e.query(QStringLiteral("Q_UsuarioValorAdicionalFrete"));
    return users->isOpen() && !users->isEmpty();
}

// Ticking just opens the list and enables the buttons; nothing is written until a user is added.
// Unticking writes at once, and without asking.
void utilizaPermissaoClick(Editor& e) {
    if (w<QCheckBox>(e, "ckbUtilizaPermissaoInformarValorAdicionalFrete")->isChecked()) {
        habilitaUsuarios(e, true);
        return;
    }
    // Must come before habilitaUsuarios, which closes the query and would make this test false.
    // The call passes no user name, as it does not concern a single user.
    if (temUsuarios(e))
        permissao(QString(), puExcluir);
    habilitaUsuarios(e, false);
}

void incluirUsuario(Editor& e) {
    const QVariant user = lookup::searchWithDialog(
        u8("SELECT f.USERNAME \"Usuário\", f.NOME \"Nome\" FROM KORVA_rh.V_FUNCIONARIO_ATIVO f, "
           "korva_ven.v_entidade e WHERE username IS NOT NULL AND situacao = 'A' AND "
           "f.id_entidade = e.id_entidade "),
        2, 1);
    if (!chosen(user))
        return;
    // The search returns a user name, while the active check needs the entity's number, so that is
    // fetched first.
    const QVariant entidade =
        BuscaCampo(QStringLiteral("KORVA_rh.V_FUNCIONARIO_ATIVO"), QStringLiteral("ID_ENTIDADE"),
                   QStringLiteral("USERNAME"), user);
    // Null is tested before the conversion, because a null QVariant would turn into 0 and be
    // checked as if it were an entity.
    if (entidade.isNull() || EntidadeAtiva(entidade.toDouble()) == 0) {
        ui::showError(u8("Atenção! Esse Usuário encontra-se inativado no Sistema. Verificar o "
                         "Cadastro de Entidades! "));
        throw Abort();
    }
    // The permission is written inside the helper and not beforehand, so that the grid's query is
    // read again after the write.
    writeThenReadAgain(e, QStringLiteral("Q_UsuarioValorAdicionalFrete"),
                       [&] { permissao(user.toString(), puIncluir); });
}

void excluirUsuario(Editor& e) {
    db::Query* users = e.query(QStringLiteral("Q_UsuarioValorAdicionalFrete"));
    if (!hasCurrentRow(*users) || users->isEmpty())
        return;
    if (!ui::confirm(u8("Deseja excluir a permissão do usuário?")))
        return;
    // Copied before the write, because reading the list again may change its current row.
    const QString user = users->fieldByName(QStringLiteral("USERNAME")).asString();
    writeThenReadAgain(e, QStringLiteral("Q_UsuarioValorAdicionalFrete"),
                       [&] { permissao(user, puExcluir); });
}

// This page is not in the control table, so it gets its own layout here and is left out of the
// stretch loop in build.
void buildFrete(Editor& e) {
    QWidget* page = w(e, "tsFechamentoFrete");
    auto* column = new QVBoxLayout(page);
    auto* check =
        new QCheckBox(u8("Utiliza Permissão para Informar Valor Adicional no Frete"), page);
    check->setObjectName(QStringLiteral("ckbUtilizaPermissaoInformarValorAdicionalFrete"));
    column->addWidget(check);
    ui::GridColumn user(QStringLiteral("USERNAME"), u8("Usuário"), 240);
    user.readOnly = true;
    ui::GridPanel* panel =
        gridPanel(e, page, "cxGridUsuariosValorAdicionalFrete",
                  "cxGridUsuariosValorAdicionalFreteDBTV", "Q_UsuarioValorAdicionalFrete", {user});
    panel->grid()->setReadOnly(true);
    QHBoxLayout* line = buttonRow(page);
    line->addWidget(
        toolButton(page, "BtnIncluirUsuarioValorAdicionalFrete", "Incluir", "Inclui Usuário CCE"));
    line->addWidget(
        toolButton(page, "BtnExcluirUsuarioValorAdicionalFrete", "Excluir", "Exclui Usuário CCE"));
    line->addStretch(1);

    // Listens to clicked, which setChecked does not send. The tick set in the Show phase therefore
    // cannot start the removal of permissions.
    ui::connectGuarded(check, &QAbstractButton::clicked, &e, [&e] { utilizaPermissaoClick(e); });
    onClicked(e, "BtnIncluirUsuarioValorAdicionalFrete", [&e] { incluirUsuario(e); });
    onClicked(e, "BtnExcluirUsuarioValorAdicionalFrete", [&e] { excluirUsuario(e); });
}

// ---- the unit ---------------------------------------------------------------------------------

class TfsaUnit : public Unit {
public:
    // The controls of the table come first, because everything after them looks its widgets up by
    // name.
    void build(Editor& e) override {
        abate::placeControls(e, table());
        // The stretch pushes the controls to the top of each page. The TFSA grid, built later,
        // goes inside its group box and so stays above it.
        for (const char* page : {"tsTFSA", "tsDespesasAcessorias", "tsBonificacao"})
            qobject_cast<QVBoxLayout*>(w(e, page)->layout())->addStretch(1);
        buildTfsa(e);
        buildFrete(e);
        onClicked(e, "DBCheckBox30", [&e] { despesasAcessorias(e); });
        // Evaluated again whenever the page appears, as the check box may have been enabled or
        // disabled since the last click.
        ui::onShow(w(e, "tsDespesasAcessorias"), [&e] { despesasAcessorias(e); });
        onClicked(e, "DBCkB_Bonificacao", [&e] { bonificacao(e); });
        fw::setExitHandler(w(e, "DBCkB_Bonificacao"), [&e](QWidget*) { bonificacao(e); });
    }

    void plan(Editor& e, Plan& plan) override {
        plan.add(Phase::Show, 16, [&e] {
            // Reads the stored value and not the check box; null counts as switched off.
            const db::Field& f = column(e, "TFSA_UTILIZA");
            utilizaTfsa(e, !f.isNull() && f.asFloat() != 0);
        });
        // Placed in the AfterLock phase because despesasAcessorias also depends on whether its
        // check box is enabled.
        plan.add(Phase::AfterLock, 9, [&e] { despesasAcessorias(e); });
        plan.add(Phase::Show, 21, [&e] {
            // The tick is not stored anywhere here; it is derived from the list. With two
            // permitted users it is set and the list stays open, with none it is cleared and the
            // query closed.
            const bool rows = temUsuarios(e);
            habilitaUsuarios(e, rows);
            w<QCheckBox>(e, "ckbUtilizaPermissaoInformarValorAdicionalFrete")->setChecked(rows);
        });
    }
};

} // namespace

// The class is local to this source, so callers get it through this function and own the result.
std::unique_ptr<Unit> makeTfsaUnit() {
    return std::make_unique<TfsaUnit>();
}

} // namespace parametros::editor
