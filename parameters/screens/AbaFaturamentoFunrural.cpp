// The controls of the billing sub-pages "Funrural", "Fundepec", "Fundeinfra" and "Fundesa", as a
// table placed by the editor's one control routine, the rate composition grid, and the rules of
// single controls: the composition totals, the substitution fields of the note texts and the
// defaults and exclusivity of the two deductions.
#include "parameters/screens/AbaAbate.h"
#include "parameters/screens/AbaFaturamento.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "module/ControlState.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace parametros::editor::faturamento {

namespace {

using abate::Control;
using abate::Kind;

// Fills Control by position, so the values must stay in the order its members are declared. The
// members that only some kinds need get neutral values here, and the helpers below set them by
// name afterwards. The texts are kept as bare pointers in a table that lives as long as the
// program, so callers must pass string literals, not temporary buffers.
Control make(Kind kind, const char* host, const char* name, const char* caption, const char* col) {
    return {kind, host, name, caption, col, nullptr, {}, {}, 1, nullptr, nullptr, nullptr, false};
}
// The name may be left out, but a box that is later found by objectName needs one. The click rules
// below look up "chkDescontarFundepec" and "ckbDescontarFundeinfra" that way.
Control check(const char* host, const char* col, const char* caption, const char* name = nullptr) {
    return make(Kind::Check, host, name, caption, col);
}
Control edit(const char* host, const char* col, const char* caption, const char* name = nullptr) {
    return make(Kind::Edit, host, name, caption, col);
}
// With first set, the panel goes ahead of what its host already holds. The Fundeinfra page relies
// on this, because its exemption tabs are already there.
Control panel(const char* host, const char* name, bool first = false) {
    Control c = make(Kind::Panel, host, name, "", nullptr);
    c.first = first;
    return c;
}
Control group(const char* host, const char* name, const char* caption) {
    return make(Kind::Group, host, name, caption, nullptr);
}
Control line(const char* host, const char* name) {
    return make(Kind::Row, host, name, "", nullptr);
}
Control text(const char* host, const char* name, const char* caption) {
    return make(Kind::Text, host, name, caption, nullptr);
}
// Captions and stored values pair up by index, so both lists need the same length and order. For
// DESTACA_FUNRURAL_NOTA the third caption goes with "2", and for modo_nota_produtor_obs
// "Detalhado" goes with "D".
Control radio(const char* host, const char* col, const char* caption, const char* name,
              std::vector<const char*> items, std::vector<const char*> values, int columns,
              bool first = false) {
    Control c = make(Kind::Radio, host, name, caption, col);
    c.items = std::move(items);
    c.values = std::move(values);
    c.columns = columns;
    c.first = first;
    return c;
}
Control button(const char* host, const char* name, const char* caption, const char* hint) {
    Control c = make(Kind::Button, host, name, caption, nullptr);
    c.hint = hint;
    return c;
}

const char* const kHintSubstituicao = "Campos de Substituição   F3 ";

// A container stands before the rows that name it as host: grbFunruralAliquota comes before
// rowFunruralPessoaFisica, which comes before its edit and its "%" label. Keep that order when
// adding rows. The pnlTipoImposto... and pnlIndiceFundesa panels get no contents in this table;
// they hold a place in the page order for controls that are added to them separately.
std::vector<Control> buildTable() {
    return {
        // "Funrural" / "Geral".
        group("tsFunruralGeral", "grbFunruralAliquota", ""),
        edit("grbFunruralAliquota", "DESCRICAO_FUNRURAL", "Descrição do campo"),
        line("grbFunruralAliquota", "rowFunruralPessoaFisica"),
        edit("rowFunruralPessoaFisica", "FUNRURAL_PESSOA_FISICA", "Pessoa Física"),
        text("rowFunruralPessoaFisica", "lblPercentualPessoaFisica", "%"),
        line("grbFunruralAliquota", "rowFunruralPessoaJuridica"),
        edit("rowFunruralPessoaJuridica", "FUNRURAL_PESSOA_JURIDICA", "Pessoa Jurídica"),
        text("rowFunruralPessoaJuridica", "lblPercentualPessoaJuridica", "%"),
        check("tsFunruralGeral", "UTILIZA_ALIQUOTA_DESCONTO", "Alíquota Fixa"),
        check("tsFunruralGeral", "DIGITA_FUNRURAL_ORDEM_COMPRA", "Digita Valor Livre Funrural"),
        radio("tsFunruralGeral", "DESTACA_FUNRURAL_NOTA", "", nullptr,
              {"Desconta Funrural no Total dos Produtos e no Valor da Nota",
               "Desconta Funrural no Valor da Nota (Destaca Funrural)",
               "Destaca Funrural, sem desconto no Valor da Nota e no Total dos Produtos"},
              {"0", "1", "2"}, 1),
        panel("tsFunruralGeral", "pnlTipoImpostoFunrural"),
        panel("tsFunruralGeral", "pnlEmpenhoFunrural"),

        // "Funrural" / "Dados Adicionais Danfe".
        radio("tsDadosAdicionaisDanfe", "modo_nota_produtor_obs", "Modo Exibição Nota Produtor",
              "rgModoNotaProdutorObs", {"Resumido", "Detalhado"}, {"R", "D"}, 2, true),
        button("tsFolhaPagamento", "bAdicionaVariavelFolha", "Campos", kHintSubstituicao),
        button("tsReceitaComercializacao", "bAdicionaVariavelReceita", "Campos", kHintSubstituicao),

        // "Fundepec".
        check("tsFundepec", "DESCONTAR_FUNDEPEC",
              "Descontar Fundepec do Total do Acerto (Valor Pauta)", "chkDescontarFundepec"),
        edit("tsFundepec", "DESCRICAO_CAMPO_FUNDEPEC", "Descrição do campo", "edtDescricaoCampo"),
        line("tsFundepec", "rowAliquotaFundepec"),
        edit("rowAliquotaFundepec", "ALIQUOTA_FUNDEPEC", "Alíquota", "edtAliquotaFundepec"),
        text("rowAliquotaFundepec", "lblPercentualFundepec", "%"),
        panel("tsFundepec", "pnlTipoImpostoFundepec"),

        // "Fundeinfra", above its exemption lists.
        panel("tsFundeinfra", "pnlFundeinfra", true),
        check("pnlFundeinfra", "DESCONTAR_FUNDEINFRA", "Descontar Fundeinfra",
              "ckbDescontarFundeinfra"),
        edit("pnlFundeinfra", "DESCRICAO_CAMPO_FUNDEINFRA", "Descrição do campo",
             "edtDescricaoCampoFundeinfra"),
        line("pnlFundeinfra", "rowAliquotaFundeinfra"),
        edit("rowAliquotaFundeinfra", "ALIQUOTA_FUNDEINFRA", "Alíquota", "edtAliquotaFundeinfra"),
        text("rowAliquotaFundeinfra", "lblPercentualFundeinfra", "%"),
        panel("pnlFundeinfra", "pnlTipoImpostoFundeinfra"),

        // "Fundesa".
        check("tsFundesa", "FUNDESA_CALCULAR", "Calcular Fundesa", "DBCheckBoxFundesaCalcular"),
        group("tsFundesa", "GroupBoxCalculaFundesa", ""),
        panel("GroupBoxCalculaFundesa", "pnlIndiceFundesa"),
        panel("GroupBoxCalculaFundesa", "pnlTipoImpostoFundesa"),
    };
}

// Built on the first call and then reused, so the returned reference stays valid and every editor
// window is laid out from the same list.
const std::vector<Control>& table() {
    static const std::vector<Control> list = buildTable();
    return list;
}

// ---- the rate composition ---------------------------------------------------------------------

struct Parte {
    // The column name also forms the box's objectName, "dbedt_" plus the column, which
    // connectTotals and kSomenteLeitura depend on.
    const char* column;
    // Grid position of the box. Row 0 holds the heads and column 0 the row captions, so values
    // start at 1, 1.
    int row;
    int col;
};

// Heads: FUNRURAL (the total), GILRAT, Contribuição Previdenciária, SENAR.
const Parte kPartes[] = {
    {"FUNRURAL_PJ_TOTAL", 1, 1},        {"FUNRURAL_PJ_GILRAL", 1, 2},
    {"FUNRURAL_PJ_CONTRIBUICAO", 1, 3}, {"FUNRURAL_PJ_SENAR", 1, 4},
    {"FUNRURAL_PF_TOTAL", 2, 1},        {"FUNRURAL_PF_GILRAL", 2, 2},
    {"FUNRURAL_PF_CONTRIBUICAO", 2, 3}, {"FUNRURAL_PF_SENAR", 2, 4},
};
// The summands of the natural person's total. FUNRURAL_PF_TOTAL must stay out of this list, or
// each recalculation would add the previous total to itself.
const char* const kPartesPF[] = {"FUNRURAL_PF_CONTRIBUICAO", "FUNRURAL_PF_GILRAL",
                                 "FUNRURAL_PF_SENAR"};
// The same for the legal entity, summed into FUNRURAL_PJ_TOTAL.
const char* const kPartesPJ[] = {"FUNRURAL_PJ_CONTRIBUICAO", "FUNRURAL_PJ_GILRAL",
                                 "FUNRURAL_PJ_SENAR"};

// Boxes that only show a value, whatever the page's lock makes of the others.
const char* const kSomenteLeitura[] = {"dbedt_FUNRURAL_PJ_TOTAL", "dbedt_FUNRURAL_PF_TOTAL",
                                       "dbedtTipoImpostoFunruralComposicao",
                                       "dbedtDescImpostoFunruralComposicao"};

// The parent owns the box, so nobody has to delete it. Its value comes from the parameters row
// through the editor's data source, so a column changed in code, such as a total, needs no
// separate write to the box.
ui::DBEdit* boundEdit(Editor& e, QWidget* parent, const char* name, const char* col) {
    auto* box = new ui::DBEdit(parent);
    box->setObjectName(u8(name));
    box->setDataSource(e.dataSource());
    box->setDataField(u8(col));
    return box;
}

// Lays out a grid with one column per part and one row each for legal entity, natural person and
// tax type. It installs the page's layout itself, so the page must arrive without one.
void buildComposicao(Editor& e) {
    QWidget* page = w(e, "tsComposicaoAliquota");
    auto* frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("grbComposicaoAliquota"));
    auto* grid = new QGridLayout(frame);
    const char* heads[] = {"FUNRURAL", "GILRAT", "Contribuição Previdenciária", "SENAR"};
    for (int i = 0; i < 4; ++i)
        grid->addWidget(new QLabel(u8(heads[i]), frame), 0, i + 1);
    const char* rows[] = {"Pessoa Juridica", "Pessoa Física", "Tipo Imposto"};
    for (int i = 0; i < 3; ++i)
        grid->addWidget(new QLabel(u8(rows[i]), frame), i + 1, 0);
    for (const Parte& p : kPartes) {
        const QByteArray name = QByteArray("dbedt_") + p.column;
        grid->addWidget(boundEdit(e, frame, name.constData(), p.column), p.row, p.col);
    }
    // The FUNRURAL tax type needs a code and a description in one grid cell, so both boxes share a
    // small holder widget. The description gets stretch 2 and takes the spare width.
    auto* funrural = new QWidget(frame);
    auto* pair = new QHBoxLayout(funrural);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->addWidget(
        boundEdit(e, funrural, "dbedtTipoImpostoFunruralComposicao", "TIPO_IMPOSTO_FUNRURAL"));
    pair->addWidget(
        boundEdit(e, funrural, "dbedtDescImpostoFunruralComposicao", "DESCRICAO_IMPOSTO_FUNRURAL"),
        2);
    grid->addWidget(funrural, 3, 1);
    const char* tipos[] = {"pnlTipoImpostoGilrat", "pnlTipoImpostoPrevidencia",
                           "pnlTipoImpostoSENAR"};
    // The three other tax types get empty named cells in row 3. Column i + 2 puts them under their
    // heads: i = 0 lands in column 2, below GILRAT, and i = 2 in column 4, below SENAR.
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QWidget(frame);
        cell->setObjectName(u8(tipos[i]));
        grid->addWidget(cell, 3, i + 2);
    }
    auto* column = new QVBoxLayout(page);
    column->addWidget(frame);
    column->addStretch(1);
}

// Runs once after building and again after the alteration lock, since the lock may have opened
// these boxes with the others.
void somenteLeitura(Editor& e) {
    for (const char* name : kSomenteLeitura)
        HabilitaCampo(w(e, name), false);
}

// An empty part counts as zero, so a total can be formed while the user is still filling in the
// parts.
double parte(const Editor& e, const char* col) {
    const db::Field& f = column(e, col);
    return f.isNull() ? 0.0 : f.asFloat();
}

template <size_t N> void soma(Editor& e, const char* const (&partes)[N], const char* total) {
    if (!editing(e))
        return;
    double sum = 0;
    for (const char* p : partes)
        sum += parte(e, p);
    column(e, total).setValue(sum);
}

void totalPF(Editor& e) {
    soma(e, kPartesPF, "FUNRURAL_PF_TOTAL");
}

void totalPJ(Editor& e) {
    soma(e, kPartesPJ, "FUNRURAL_PJ_TOTAL");
}

// Runs `handler` when a box takes the focus.
class OnEnter : public QObject {
public:
    // The filter is a child of the box it watches and is deleted with it, which is why callers can
    // create one without keeping the pointer.
    OnEnter(QWidget* box, std::function<void()> handler)
        : QObject(box), handler_(std::move(handler)) {
        box->installEventFilter(this);
    }
    // Returning false lets the box handle the focus event as usual; true would swallow it. The
    // handler runs inside the action guard, before the box itself sees the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            ui::guard(handler_);
        return false;
    }

private:
    std::function<void()> handler_;
};

// The natural person's total is refreshed on entering and on leaving its parts and the two
// tax-type boxes, the legal entity's only on leaving its parts. The boxes must already exist under
// their "dbedt" names.
void connectTotals(Editor& e) {
    // Handlers below copy this lambda, so it may go out of scope. The editor inside it is held by
    // reference and must outlive the boxes.
    auto pf = [&e] { totalPF(e); };
    for (const char* col : kPartesPF) {
        QWidget* box = w(e, (QByteArray("dbedt_") + col).constData());
        new OnEnter(box, pf);
        fw::setExitHandler(box, [pf](QWidget*) { pf(); });
    }
    for (const char* name :
         {"dbedtTipoImpostoFunruralComposicao", "dbedtDescImpostoFunruralComposicao"}) {
        new OnEnter(w(e, name), pf);
        fw::setExitHandler(w(e, name), [pf](QWidget*) { pf(); });
    }
    for (const char* col : kPartesPJ)
        fw::setExitHandler(w(e, (QByteArray("dbedt_") + col).constData()),
                           [&e](QWidget*) { totalPJ(e); });
}

// ---- the substitution fields of the note texts ------------------------------------------------

const char* const kCamposSubstituicao =
    "SELECT X.* FROM (SELECT '<aliquota_funrural>' \"Campo\", 'Percentual aliquota funrural "
    "aplicado' \"Significado\" FROM DUAL UNION ALL SELECT '<valor_funrural>' \"Campo\", 'Valor "
    "funrural calculado' \"Significado\" FROM DUAL) X ORDER BY X.\"Campo\"";

// Lets the user pick a placeholder and inserts it into the note text at the caret, replacing any
// selected text. Leaving the search without a choice changes nothing. The cursor is a copy, but
// inserting through it still edits the memo's document.
void adicionaVariavel(Editor& e, const char* memoName) {
    auto* memo = w<QPlainTextEdit>(e, memoName);
    memo->setFocus();
    const QVariant field = lookup::searchWithDialog(u8(kCamposSubstituicao), 2, 1);
    if (!chosen(field))
        return;
    memo->textCursor().insertText(field.toString());
}

// ---- the deductions ---------------------------------------------------------------------------

bool marcado(const Editor& e, const char* name) {
    return w<QAbstractButton>(e, name)->isChecked();
}

// Reads the box, not the column, so it sees the state the click has just produced. Ticking fills
// in a description and a rate of 0.25 only where they are empty, so values the user entered
// survive. Unticking leaves both as they are.
void descontarFundepec(Editor& e) {
    if (!marcado(e, "chkDescontarFundepec"))
        return;
    beginEdit(e);
    if (isEmpty(column(e, "DESCRICAO_CAMPO_FUNDEPEC")))
        column(e, "DESCRICAO_CAMPO_FUNDEPEC").setValue(QStringLiteral("Desc. Fundepec"));
    if (isEmpty(column(e, "ALIQUOTA_FUNDEPEC")))
        column(e, "ALIQUOTA_FUNDEPEC").setValue(0.25);
}

// Refuses Fundeinfra while Fundepec is ticked. The row must be in editing before the check,
// because the refusal itself writes to it.
void descontarFundeinfra(Editor& e) {
    if (!marcado(e, "ckbDescontarFundeinfra"))
        return;
    beginEdit(e);
    // The column goes back to 0 before the throw, so the refused choice does not stay in the row.
    // Abort then ends the click, which runs inside the action guard, and the default description
    // below is not filled in.
    if (marcado(e, "chkDescontarFundepec")) {
        ui::showWarning(u8("Atenção! Desative a geração do Fundepec para ativar o Fundeinfra."));
        column(e, "DESCONTAR_FUNDEINFRA").setValue(0);
        throw Abort();
    }
    if (isEmpty(column(e, "DESCRICAO_CAMPO_FUNDEINFRA")))
        column(e, "DESCRICAO_CAMPO_FUNDEINFRA").setValue(QStringLiteral("Desc. Fundeinfra"));
}

// The Fundeinfra's exemption lists sit in a frame of their own below its fields.
void emolduraIsencoes(Editor& e) {
    // Moves the existing tabs into a new frame at the same place on the page. The page's layout
    // must be a vertical box.
    QWidget* page = w(e, "tsFundeinfra");
    auto* tabs = w<QTabWidget>(e, "PgCIsencoesFundeinfra");
    auto* frame = new QGroupBox(u8(" Isenções Fundeinfra "), page);
    frame->setObjectName(QStringLiteral("grbIsencoesFundeinfra"));
    auto* inside = new QVBoxLayout(frame);
    auto* column = qobject_cast<QVBoxLayout*>(page->layout());
    // The position has to be read before the tabs are removed. If they were at index 1, the frame
    // goes in at 1 and whatever followed keeps its order. Stretch 1 gives the frame the spare
    // height.
    const int at = column->indexOf(tabs);
    column->removeWidget(tabs);
    tabs->setParent(frame);
    inside->addWidget(tabs);
    column->insertWidget(at, frame, 1);
}

} // namespace

// The order matters, because w asserts that a control exists. The table's controls and the
// composition grid come first, then the handlers and locks that look them up by name.
void buildContribuicoesControles(Editor& e) {
    abate::placeControls(e, table());
    buildComposicao(e);
    emolduraIsencoes(e);
    // The stretch goes in after the controls, so it ends up last and keeps them at the top.
    // Fundeinfra is left out, since its exemption frame already takes the spare height.
    for (const char* page : {"tsFunruralGeral", "tsFundepec", "tsFundesa"})
        qobject_cast<QVBoxLayout*>(w(e, page)->layout())->addStretch(1);
    connectTotals(e);
    somenteLeitura(e);

    // The button and F3 inside the memo lead to the same search, each tied to its own memo.
    onClicked(e, "bAdicionaVariavelFolha", [&e] { adicionaVariavel(e, "mmDadosFolha"); });
    onClicked(e, "bAdicionaVariavelReceita", [&e] { adicionaVariavel(e, "mmDadosReceita"); });
    ui::onF3(w(e, "mmDadosFolha"), [&e] { adicionaVariavel(e, "mmDadosFolha"); });
    ui::onF3(w(e, "mmDadosReceita"), [&e] { adicionaVariavel(e, "mmDadosReceita"); });
    onClicked(e, "chkDescontarFundepec", [&e] { descontarFundepec(e); });
    onClicked(e, "ckbDescontarFundeinfra", [&e] { descontarFundeinfra(e); });

    // Selecting a page lands on its first inner page.
    ui::onShow(w(e, "tsFunrural"), [&e] {
        w<QTabWidget>(e, "PgCFunrural")->setCurrentWidget(w(e, "tsFunruralGeral"));
    });
    ui::onShow(w(e, "tsDadosAdicionaisDanfe"), [&e] {
        w<QTabWidget>(e, "PgCDadosAdicionaisDanfe")->setCurrentWidget(w(e, "tsFolhaPagamento"));
    });
}

// Has to run after the general lock, because it overrides what that did to these fields. The
// Funrural tax type field must have been built by then.
void ajustesDaTravaContribuicoes(Editor& e) {
    somenteLeitura(e);
    // The window keeps the Funrural tax type closed; a new company opens it, and so does an
    // existing one that has none yet.
    OwnLookup* funrural = tipoImposto(e, "dbtTipoImpostoFunrural");
    // For example, an existing company with a stored code stays closed. A stored 0 also counts as
    // a code here, since only null opens the field.
    const bool aberto = !e.alteracao() || column(e, "TIPO_IMPOSTO_FUNRURAL").isNull();
    // Edit, button and description change together, so a closed code cannot be replaced through
    // the search button.
    HabilitaCampo(funrural->edit(), aberto);
    funrural->button()->setEnabled(aberto);
    funrural->descriptionText()->setEnabled(aberto);
}

} // namespace parametros::editor::faturamento
