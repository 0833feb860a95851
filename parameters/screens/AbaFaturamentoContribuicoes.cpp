// The producer contributions of the billing tab ("Funrural", "Fundepec", "Fundeinfra",
// "Fundesa"): the unit that builds them, the Fundeinfra exemption lists, the Fundesa index and
// its list of species groups. The lists keep their own tables: each posted or deleted line is
// stored right away, whatever then becomes of the parameters row.
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/AbaFaturamento.h"
#include "parameters/screens/ChildList.h"
#include "parameters/screens/EditorUnit.h"

#include "framework/SpeedButton.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace parametros::editor {

namespace {

using namespace faturamento;

ui::GridColumn gridColumn(const char* field, const char* caption, int width, bool readOnly,
                          ui::CellKind kind = ui::CellKind::Text) {
    ui::GridColumn c(u8(field), u8(caption), width, kind);
    c.readOnly = readOnly;
    return c;
}

// Runs `next` after what the list already does at that moment.
void chain(std::function<void(db::Query&)>& slot, std::function<void(db::Query&)> next) {
    // The old handler is copied before the slot is overwritten. Capturing the slot by reference
    // instead would make the new handler call itself without end.
    auto before = slot;
    slot = [before, next](db::Query& q) {
        // Calling an empty std::function throws, so a list without an earlier handler goes
        // straight to `next`.
        if (before)
            before(q);
        next(q);
    };
}

// ---- Fundeinfra exemptions --------------------------------------------------------------------

struct Isencao {
    const char* page;
    const char* query;
    const char* grid;
    const char* counter;
    const char* add;
    const char* remove;
    const char* code;        // the exempted code column
    const char* description; // its description in the list
    const char* search;      // the search, up to the company code
    const char* table;       // where the code must exist
    const char* key;
    const char* descriptionColumn;
    const char* unknown; // the message of a code that does not exist
};

// Each search text stops inside its NOT EXISTS subquery, right after "codigo_Empresa = ".
// addIsencao appends the company code and the closing parenthesis, so an edited text must still
// leave exactly one parenthesis open. The subquery hides codes that the company has already
// exempted.
const Isencao kIsencoes[] = {
    {"tsIsencaoCategoria", "Q_Fundeinfra_Categoria", "cxGridFundeinfraCategoriaDBTableView1",
     "lblContadorFundeinfraCategoria", "btnIncluiCategoriaFundeinfra",
     "btnExcluiCategoriaFundeinfra", "categoria_entrada_isenta", "descricao_Categoria",
     "SELECT c.sequencial_categoria_entrada \"Código\", c.descricao \"Descrição\"   FROM "
     "korva_mat.categoria_nota_entrada c                                WHERE NVL(c.ativa,0) = 1 "
     "                                                 AND c.visibilidade = 'F'                  "
     "                            AND NVL(C.IMPRIME_NOTA_DEVOLUCAO,0) = 1                        "
     "         AND NOT EXISTS   (SELECT 1 FROM korva_pec.parametros_fundeinfra f                 "
     "         WHERE f.categoria_entrada_isenta = c.sequencial_categoria_entrada                 "
     "        AND f.codigo_Empresa = ",
     "KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "SEQUENCIAL_CATEGORIA_ENTRADA", "DESCRICAO",
     "Atenção! Categoria de entrada não cadastrada. Por favor verifique!"},
    {"tsIsencaoFornecedor", "Q_Fundeinfra_Fornecedor", "cxGridFundeinfraFornecedorDBTableView1",
     "lblContadorFundeinfraFornecedor", "btnIncluiFornecedorFundeinfra",
     "btnExcluiFornecedorFundeinfra", "codigo_fornecedor_isento", "razao_social",
     "SELECT fo.codigo_fornecedor \"Código\", fo.razao_social \"Razão Social\"   FROM "
     "korva_mat.fornecedor fo                                        WHERE fo.situacao = 'A'     "
     "                                         AND NOT EXISTS   (SELECT 1 FROM "
     "korva_pec.parametros_fundeinfra f                       WHERE f.codigo_fornecedor_isento = "
     "fo.codigo_fornecedor                         AND f.codigo_Empresa = ",
     "KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR", "RAZAO_SOCIAL",
     "Atenção! Fornecedor não cadastrado. Por favor verifique!"},
};

QString companyCode(const Editor& e) {
    return lookup::companyCodeText(column(e, "CODIGO_EMPRESA"));
}

// "[RecordIndex] de [RecordCount]"
void followCounter(db::Query& list, QLabel* counter) {
    auto show = [&list, counter] {
        // With recNo 0 in a list of five the label reads "1 de 5"; a closed or empty list gives an
        // empty label.
        const bool rows = hasCurrentRow(list) && !list.isEmpty();
        counter->setText(
            rows ? QStringLiteral("%1 de %2").arg(list.recNo() + 1).arg(list.recordCount())
                 : QString());
    };
    // The label is the context object of the connections, so they end with it. Nothing is written
    // here directly: the text first appears when the list sends one of these signals.
    for (auto signal : {&db::Query::opened, &db::Query::closed, &db::Query::scrolled,
                        &db::Query::stateChanged, &db::Query::rowsReset})
        QObject::connect(&list, signal, counter, show);
}

// A code typed into the list must exist; its description comes with it.
void checkIsencao(const Isencao& i, db::Query& q) {
    // A null code skips the database and yields a null description, so an empty line is refused
    // with the same message as an unknown code.
    db::Field& code = q.fieldByName(u8(i.code));
    const QVariant description =
        code.isNull() ? QVariant()
                      : BuscaCampo(u8(i.table), u8(i.descriptionColumn), u8(i.key), code.value());
    if (description.isNull()) {
        ui::showError(u8(i.unknown));
        // Thrown from the beforePost handler, so the line is not posted.
        throw Abort();
    }
    // Written before the post goes on, so the description belongs to the line from the start.
    q.fieldByName(u8(i.description)).setValue(description);
}

// The search comes first and the save second, so a cancelled dialog neither saves the parameters
// row nor touches the list.
void addIsencao(Editor& e, const Isencao& i, db::Query& list) {
    const QVariant code =
        lookup::searchWithDialog(u8(i.search) + companyCode(e) + QStringLiteral(")"), 2, 1);
    if (!chosen(code))
        return;
    saveRowFirst(e);
    // insert() fires afterInsert, which fills in the company, and post() fires beforePost, which
    // checks the code. Setting the code between the two is all that is left to do here.
    list.insert();
    list.fieldByName(u8(i.code)).setValue(code);
    list.post();
    // Reopening reads the list again from the database, so that it shows the stored lines.
    list.close();
    list.open();
}

// The handlers keep references to `i` and to the query, so `i` must come from the static table and
// the query must live as long as the editor's handlers.
void buildIsencao(Editor& e, const Isencao& i) {
    db::Query& list = *e.query(u8(i.query));
    QWidget* page = w(e, i.page);
    ui::GridPanel* panel =
        gridPanel(e, page, (QByteArray("pnl") + i.grid).constData(), i.grid, i.query,
                  {gridColumn(i.code, "Código", 90, false),
                   gridColumn(i.description, "Descrição", 320, true)});
    (void)panel;
    QHBoxLayout* line = buttonRow(page);
    auto* add = toolButton(page, i.add, "Incluir", "Inclui Item na Ordem de Compra");
    auto* remove = toolButton(page, i.remove, "Excluir", "Exclui Item da Ordem de Compra");
    // Starts closed because the list may have no line yet; enableWhileRows below takes over from
    // here.
    remove->setEnabled(false);
    auto* counter = new QLabel(page);
    counter->setObjectName(u8(i.counter));
    line->addWidget(add);
    line->addWidget(remove);
    line->addStretch(1);
    line->addWidget(counter);

    // Chained, so that a handler the list already has still runs, and runs first. The company is
    // set after it and has the last word.
    chain(list.events.afterInsert, [&e](db::Query& q) {
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
    });
    // Assigned and not chained: this check takes the place of any beforePost handler the list had
    // before.
    list.events.beforePost = [&i](db::Query& q) { checkIsencao(i, q); };
    parametros::readAgainOnRefusal(list);
    enableWhileRows(list, {remove});
    followCounter(list, counter);

    fw::onClick(add, &e, [&e, &i, &list] { addIsencao(e, i, list); });
    fw::onClick(remove, &e, [&list, remove] {
        // The button state and the current line are tested again at the click, before the user is
        // asked to confirm.
        if (!remove->isEnabled() || !hasCurrentRow(list))
            return;
        if (ui::confirm(QStringLiteral("Deseja excluir registro?")))
            list.remove();
    });
}

// ---- Fundesa ----------------------------------------------------------------------------------

const char* const kIndiceFundesa = "Valor Índice";

ui::DBGrid* fundesaGrid(const Editor& e) {
    return w<ui::DBGrid>(e, "cxGridFundesaDBTableView1");
}

// The heading follows the chosen index. An empty caption, as on a row without an index, falls back
// to "Valor Índice".
void legendaIndice(const Editor& e, const QString& caption) {
    ui::DBGrid* grid = fundesaGrid(e);
    grid->setColumnCaption(grid->columnOf(QStringLiteral("VALOR_INDICE")),
                           caption.isEmpty() ? u8(kIndiceFundesa) : caption);
}

// The editable look of the Fundesa fields follows "Calcular Fundesa".
void calcularFundesa(Editor& e) {
    // Reads the check box and not the column. It runs on a click and again when the row is shown,
    // so the group's state fits the loaded row before anyone clicks.
    const bool on = w<QAbstractButton>(e, "DBCheckBoxFundesaCalcular")->isChecked();
    HabilitaControles(w(e, "GroupBoxCalculaFundesa"), on);
    for (const char* name : {"DBEditFundesaIndice", "DBEditFundesaTipoImposto"})
        ui::setBackground(w(e, name), on ? ui::windowColor() : ui::menuColor());
}

QString cotacaoTexto(const QVariant& value) {
    // Fifteen significant digits without padding: 4.25 gives "4.25", and the binary noise of 0.1 +
    // 0.2 disappears as "0.3". QString::number writes a point as the decimal sign whatever the
    // locale. A null quote gives an empty text.
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

// Replaces the base exit of the index field, since one query has to bring the name, today's quote
// and the grid heading together. It writes several columns of the parameters row, which is why the
// row is put into edit state at the start.
void indiceFundesaExit(Editor& e, OwnLookup& f) {
    beginEdit(e);
    const db::Field& code = f.code();
    if (code.isNull() || code.asFloat() <= 0)
        return;
    db::Query q;
    // CIFRA comes back as a finished heading: an index whose symbol is "R$" gives "Valor R$", one
    // without a symbol gives "Valor Índice". The quote is asked for the database server's current
    // day, with the time cut off.
    q.setSql({QStringLiteral(" select i.descricao "),
              u8("       ,CASE WHEN I.CIFRA IS NOT NULL THEN 'Valor '||I.Cifra else 'Valor "
                 "Índice' end CIFRA  "),
              QStringLiteral("       ,korva_fin.valor_indice(i.codigo_indice, trunc(sysdate)) "
                             "cotacao_indice "),
              QStringLiteral("   from korva_fin.indice i "),
              QStringLiteral("  where i.codigo_indice = :codigo_indice ")});
    q.paramByName(QStringLiteral("codigo_indice")).setValue(db::FieldKind::Float, code.asFloat());
    q.open();
    if (q.isEmpty()) {
        column(e, "FUNDESA_DESCRICAO_INDICE").clear();
        column(e, "FUNDESA_DESCRICAO_INDICE_GRID").clear();
        legendaIndice(e, u8(kIndiceFundesa));
        return;
    }
    // Kept as a variant so that a missing quote stays null. valorCabeca relies on this to leave
    // the value empty instead of computing zero.
    const QVariant cotacao = q.fieldByName(QStringLiteral("COTACAO_INDICE")).value();
    column(e, "FUNDESA_COTACAO_INDICE").setValue(cotacao);
    // An index called "Boi" quoted at 4.25 reads "Boi - 4.25"; without a quote the text ends after
    // the dash.
    column(e, "FUNDESA_DESCRICAO_INDICE")
        .setValue(q.fieldByName(QStringLiteral("DESCRICAO")).asString() + QStringLiteral(" - ") +
                  cotacaoTexto(cotacao));
    const QString cifra = q.fieldByName(QStringLiteral("CIFRA")).asString();
    // The heading is also kept in the row, because the unit's Show step sets the grid caption from
    // this column without running the query again.
    column(e, "FUNDESA_DESCRICAO_INDICE_GRID").setValue(cifra);
    legendaIndice(e, cifra);
}

const lookup::LookupInstance& indiceInstance() {
    static const lookup::LookupInstance instance{
        .column = "FUNDESA_CODIGO_INDICE",
        .field = "DBEditFundesaIndice",
        .button = "bFundesaIndice",
        .description = "FUNDESA_DESCRICAO_INDICE",
        .container = "pnlIndiceFundesa",
        .label = "Índice",
        .descriptionControl = nullptr,
        .searchKind = lookup::SearchKind::Fixed,
        .searchSql = "Select codigo_indice \"Código\"       ,descricao \"Descrição\"       , tipo "
                     "\"Tipo\" From KORVA_FIN.INDICE",
        .table = "KORVA_FIN.INDICE",
        .returned = "DESCRICAO",
        .key = "CODIGO_INDICE"};
    return instance;
}

// Half away from zero, to four places.
double round4(double v) {
    // 0.03125 becomes 312.5, rounds to 313 and gives 0.0313; -0.03125 gives -0.0313.
    return std::round(v * 10000.0) / 10000.0;
}

// The value per head is the line's index times the quote held in the parameters row: 2.5 times
// 4.12345 is 10.308625, stored as 10.3086. If either factor is null the value is cleared. It runs
// before each post of a line, so the column follows VALOR_INDICE.
void valorCabeca(const Editor& e, db::Query& q) {
    const db::Field& indice = q.fieldByName(QStringLiteral("VALOR_INDICE"));
    const db::Field& cotacao = column(e, "FUNDESA_COTACAO_INDICE");
    db::Field& valor = q.fieldByName(QStringLiteral("VALOR_CABECA"));
    if (indice.isNull() || cotacao.isNull())
        valor.clear();
    else
        valor.setValue(round4(indice.asFloat() * cotacao.asFloat()));
}

QString quoted(const QString& text) {
    QString inner = text;
    // Doubles inner quotes as SQL literals require, so O'X becomes 'O''X'. The work is done on a
    // copy because replace() changes the string in place.
    return QLatin1Char('\'') + inner.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Leaves the "not exists" parenthesis open after the company comparison; addGrupoEspecie adds the
// quoted code and closes it. Groups the company already has are not offered.
const char* const kGruposEspecie =
    " select g.id_grupo_especie \"Código\"                                       ,g.descricao "
    "\"Descrição\"                                       from korva_pec.grupo_especie g          "
    "                          where not exists (select 1                                        "
    "                     from korva_pec.parametros_fundesa p                               where "
    "p.id_grupo_especie = g.id_grupo_especie                        and p.codigo_empresa = ";

// The parameters row is saved before the search here, so even a cancelled search leaves it saved.
// The button is tested after the save and thus in the state that the save left it in.
void addGrupoEspecie(Editor& e, db::Query& list) {
    saveRowFirst(e);
    if (!w(e, "bfundesaGrupoEspecie")->isEnabled())
        return;
    const QVariant group = lookup::searchWithDialog(
        u8(kGruposEspecie) + quoted(companyCode(e)) + QStringLiteral(")     "), 1, 1);
    if (!chosen(group))
        return;
    // The line is left in insert state and not posted, because the index value still has to be
    // typed. The focus therefore moves to the grid, and the later post works out the value per
    // head.
    list.insert();
    list.fieldByName(QStringLiteral("ID_GRUPO_ESPECIE")).setValue(group);
    list.fieldByName(QStringLiteral("DESCRICAO_GRUPO_ESPECIE"))
        .setValue(BuscaCampo(QStringLiteral("korva_pec.grupo_especie"), QStringLiteral("descricao"),
                             QStringLiteral("id_grupo_especie"), group));
    fundesaGrid(e)->setFocus();
}

void removeGrupoEspecie(db::Query& list) {
    if (hasCurrentRow(list) && !list.isEmpty())
        list.remove();
}

void buildFundesa(Editor& e) {
    // Only an exit action is handed over, so the search button keeps the base behaviour with the
    // statement given in indiceInstance.
    new OwnLookup(indiceInstance(), e, w(e, "pnlIndiceFundesa"),
                  [&e](OwnLookup& f) { indiceFundesaExit(e, f); });

    db::Query& list = *e.query(QStringLiteral("Q_Fundesa"));
    QWidget* host = w(e, "GroupBoxCalculaFundesa");
    // Requested before the grid is added, which puts the buttons above it.
    QHBoxLayout* line = buttonRow(host);
    auto* add = toolButton(host, "bfundesaGrupoEspecie", "Incluir", "Inclui Vencimento");
    auto* remove = toolButton(host, "SpeedButton25", "Excluir", "Exclui Vencimento");
    auto* change = toolButton(host, "SpeedButton24", "Alterar", "Altera Item da Ordem de Compra");
    change->setEnabled(false);
    for (auto* b : {add, remove, change})
        line->addWidget(b);
    line->addStretch(1);

    // The column is copied into the list passed to gridPanel, so its format has to be set before
    // that call.
    ui::GridColumn valor = gridColumn("VALOR_INDICE", kIndiceFundesa, 140, false);
    valor.displayFormat = QStringLiteral("##,###,##0.0000");
    ui::GridPanel* panel =
        gridPanel(e, host, "cxGridFundesa", "cxGridFundesaDBTableView1", "Q_Fundesa",
                  {gridColumn("ID_GRUPO_ESPECIE", "Grupo Espécie", 100, true),
                   gridColumn("DESCRICAO_GRUPO_ESPECIE", "Descrição", 240, true), valor,
                   gridColumn("VALOR_CABECA", "Valor Cabeça R$", 140, true)});

    chain(list.events.afterInsert, [&e](db::Query& q) {
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
    });
    // Assigned, not chained, so it replaces an earlier beforePost handler, while the afterInsert
    // and afterOpen handlers here are added to what exists.
    list.events.beforePost = [&e](db::Query& q) { valorCabeca(e, q); };
    // Gives the field itself the same four places as the grid column, at each opening of the list.
    chain(list.events.afterOpen, [](db::Query& q) {
        q.fieldByName(QStringLiteral("VALOR_INDICE")).displayFormat =
            QStringLiteral("##,###,##0.0000");
    });
    parametros::readAgainOnRefusal(list);

    fw::onClick(add, &e, [&e, &list] { addGrupoEspecie(e, list); });
    fw::onClick(remove, &e, [&list] { removeGrupoEspecie(list); });
    // Saves the parameters row first, as adding does, then opens the current line; on an empty
    // list nothing more happens.
    fw::onClick(change, &e, [&e, &list] {
        saveRowFirst(e);
        if (hasCurrentRow(list) && !list.isEmpty())
            list.edit();
    });

    // The grid's own menu runs the same add and delete as its buttons.
    ui::DBGrid* grid = panel->grid();
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* adiciona = new QAction(QStringLiteral("&Adiciona"), grid);
    adiciona->setObjectName(QStringLiteral("mnuFundesaAdiciona"));
    adiciona->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut acts only while the grid itself has the focus, so Insert keeps its normal
    // meaning in the other boxes of the window.
    adiciona->setShortcutContext(Qt::WidgetShortcut);
    auto* exclui = new QAction(QStringLiteral("&Exclui"), grid);
    exclui->setObjectName(QStringLiteral("mnuFundesaExclui"));
    exclui->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    exclui->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(adiciona);
    grid->addAction(exclui);
    // An action has an enabled state of its own that does not follow the button, so the button is
    // asked at the moment of use.
    ui::connectGuarded(adiciona, &QAction::triggered, &e, [&e, &list, add] {
        if (add->isEnabled())
            addGrupoEspecie(e, list);
    });
    ui::connectGuarded(exclui, &QAction::triggered, &e, [&list, remove] {
        if (remove->isEnabled())
            removeGrupoEspecie(list);
    });

    onClicked(e, "DBCheckBoxFundesaCalcular", [&e] { calcularFundesa(e); });
}

// ---- the unit ---------------------------------------------------------------------------------

class ContribuicoesUnit : public Unit {
public:
    // The order is binding. The first call creates the panels, group boxes and check boxes that
    // the later calls look up by name, and buildFundesa also wires the check box made there.
    void build(Editor& e) override {
        buildContribuicoesControles(e);
        buildTiposImposto(e);
        for (const Isencao& i : kIsencoes)
            buildIsencao(e, i);
        buildFundesa(e);
    }

    void plan(Editor& e, Plan& plan) override {
        // After the shell has reopened the lists with the row's company.
        plan.add(Phase::Show, 3,
                 [&e] { legendaIndice(e, column(e, "FUNDESA_DESCRICAO_INDICE_GRID").asString()); });
        // Placed after the lock because it changes the state of boxes that the lock has just set;
        // run earlier, its work could be overwritten.
        plan.add(Phase::AfterLock, 8, [&e] { ajustesDaTravaContribuicoes(e); });
        // Loading a row is not a click on the check box, so the Fundesa group has to be brought in
        // line here.
        plan.add(Phase::Show, 23, [&e] { calcularFundesa(e); });
    }
};

} // namespace

// The class stays hidden in the unnamed namespace; callers get it just as a Unit.
std::unique_ptr<Unit> makeContribuicoesUnit() {
    return std::make_unique<ContribuicoesUnit>();
}

} // namespace parametros::editor
