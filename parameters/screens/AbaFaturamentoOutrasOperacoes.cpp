// "Outras Operações": further entry-note categories of the company, each with the natures of
// operation it takes inside and outside the state and whether it generates financial titles.
// The rows are the company's own table and are written as soon as one is posted or deleted.
#include "parameters/screens/AbaFaturamentoNatureza.h"
#include "parameters/screens/CampoCodigo.h"

#include "framework/FormBase.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "parameters/screens/ChildList.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QBoxLayout>

namespace parametros::editor {

namespace {

using namespace faturamento;
using Handler = std::function<void(db::Query&)>;

// Builds the page's grid over the company's further entry categories and sets the rules its rows
// must pass. The button handlers first save the parameters row, then append to or edit the list;
// cells with a search button fill in codes through one shared handler, whether reached by mouse or
// by F3. Posting a row runs beforePost, which throws Abort to refuse it. The list query holds the
// shared state: defaults, checks and the description lookup are all hooked onto its events.
const QString kList = QStringLiteral("Q_Paramentros_Natureza_Operacao");

// Puts a handler behind the one already in the slot instead of replacing it. The old one is copied
// into the new lambda, so after chaining A and then B the slot runs A, then B; if A throws, B does
// not run.
void chain(Handler& slot, Handler next) {
    Handler before = slot;
    slot = [before, next](db::Query& q) {
        // A slot nobody has filled holds an empty std::function, and calling that would throw.
        if (before)
            before(q);
        next(q);
    };
}

// Asks about the list's own state, which is separate from that of the parameters row tested by
// editing(e).
bool editingList(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// A text of spaces counts as missing, the same as null.
bool blank(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// A category of the parameters row that the list may not repeat, and where the user finds it.
struct RecordCategory {
    // Name of the column in the parameters row, not in the list.
    const char* column;
    // The two lines of the warning, joined with a line break; the second tells the user which tab
    // holds the category.
    const char* firstLine;
    const char* secondLine;
};

// beforePost walks this table, so a further reserved category needs just one more entry here.
const RecordCategory kRecordCategories[] = {
    {"CATEGORIA_A_PRAZO", "Categoria já cadastrada Para Faturamento Entrada - A Prazo. ",
     "Na Aba Faturamento -  Natureza da Operação / Categoria - Faturamento Entrada - Grupo "
     "Categoria - Campo A Prazo. "},
    {"CATEGORIA_A_VISTA", "Categoria já cadastrada Para Faturamento Entrada - A Vista. ",
     "Na Aba Faturamento -  Natureza da Operação / Categoria - Faturamento Entrada - Grupo "
     "Categoria - A Vista. "},
    {"CATEGORIA_DEVOLUCAO_ENTRADA", "Categoria já cadastrada Para Devolução - NF Entrada. ",
     "Na Aba Faturamento -  Natureza da Operação / Categoria - Devolução - Grupo Categoria - NF "
     "Entrada. "},
};

// ValidaNaturezaOperacao
bool validaNaturezaOperacao(const QVariant& code, const QString& fieldName) {
    // Looks the code up in the table of natures and shows the warning itself, so the caller has
    // only to abort. With fieldName "CFOP Fora do Estado" the message begins "CFOP Fora do Estado
    // Não Cadastrada!".
    db::Query q;
    q.setSql({QStringLiteral(" SELECT NOP.NOME "),
              QStringLiteral("   FROM KORVA_MAT.NATUREZA_OPERACAO NOP "),
              QStringLiteral("  WHERE NOP.CODIGO_NATUREZA_OPERACAO = :NATUREZA_DENTRO_ESTADO ")});
    // The parameter keeps this name for both codes, the one inside the state and the one outside.
    q.paramByName(QStringLiteral("NATUREZA_DENTRO_ESTADO")).setValue(db::FieldKind::Float, code);
    q.open();
    if (!q.isEmpty())
        return true;
    ui::showWarning(fieldName + QStringLiteral(" Não Cadastrada! Por Favor Verifique"));
    return false;
}

// True when the company already has a stored row with this category. Both values come from the row
// being posted, so CODIGO_EMPRESA must be filled by then; the afterInsert handler does that.
bool alreadyListed(const db::Field& category, const db::Field& company) {
    db::Query q;
    q.setSql(
        {QStringLiteral("select 1 reg "),
         QStringLiteral("  from korva_pec.parametros_natureza_operacao p "),
         QStringLiteral(" where p.sequencial_categoria_entrada = :sequencial_categoria_entrada "),
         QStringLiteral("   and p.codigo_empresa = :codigo_empresa ")});
    q.paramByName(QStringLiteral("sequencial_categoria_entrada"))
        .setValue(db::FieldKind::Float, category.value());
    q.paramByName(QStringLiteral("codigo_empresa")).setValue(db::FieldKind::Float, company.value());
    q.open();
    return !q.isEmpty();
}

// Checks run from the cheapest to the dearest: blank fields, duplicates, categories of the
// parameters row, then the two natures. The first failure throws Abort, so the user gets at most
// one message per attempt.
void beforePost(Editor& e, db::Query& list) {
    const db::Field& category = list.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    const db::Field& inside = list.fieldByName(QStringLiteral("NATUREZA_DENTRO_ESTADO"));
    const db::Field& outside = list.fieldByName(QStringLiteral("NATUREZA_FORA_ESTADO"));
    // An incomplete row is refused without a message.
    if (blank(category) || blank(inside) || blank(outside))
        throw Abort();
    // Asked for new rows alone: a row being edited is already in the table, so the same query
    // could find that very row.
    if (list.state() == db::DataSetState::Insert &&
        alreadyListed(category, list.fieldByName(QStringLiteral("CODIGO_EMPRESA")))) {
        ui::hostMessageBox(QStringLiteral("Esta Categoria Entrada ja está parametrizada!"),
                           QStringLiteral("Atenção"), ui::MsgKind::Warning);
        throw Abort();
    }
    for (const RecordCategory& c : kRecordCategories) {
        const db::Field& taken = column(e, c.column);
        // An unset category in the parameters row reserves nothing. The others are compared as
        // numbers, so differences in how a code is written do not matter.
        if (taken.isNull() || taken.asFloat() != category.asFloat())
            continue;
        ui::showWarning(u8(c.firstLine) + '\n' + u8(c.secondLine));
        throw Abort();
    }
    // The second code is not looked up when the first fails, which keeps it to one warning.
    if (!validaNaturezaOperacao(inside.value(), QStringLiteral("CFOP Dentro do Estado")) ||
        !validaNaturezaOperacao(outside.value(), QStringLiteral("CFOP Fora do Estado")))
        throw Abort();
}

// Shared by the cell's change handler and the search, so a typed and a picked category get their
// text from the same place.
QVariant categoryDescription(const QVariant& category) {
    return BuscaCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"),
                      QStringLiteral("DESCRICAO"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                      category);
}

// The parameters row being edited is stored before the list changes, so that its rows belong
// to a saved company; the row then goes on being edited.
void saveRecordFirst(Editor& e) {
    db::Query& record = row(e);
    // With no edit under way there is nothing to store, and the list may change at once.
    if (!editing(e))
        return;
    e.Grava();
    // Grava may leave the row out of edit mode; it is reopened here so that the user can go on
    // with the rest of the window.
    if (!editing(e))
        record.edit();
}

ui::GridColumn gridColumn(const char* field, const char* caption, int width, ui::CellKind kind,
                          bool readOnly = false) {
    ui::GridColumn c(u8(field), u8(caption), width, kind);
    c.readOnly = readOnly;
    // Editable columns post at once and read-only ones do not, so the single flag settles both.
    c.postAtOnce = !readOnly;
    return c;
}

void searchInCell(db::Query& list, const QString& field, const char* sql, bool withDescription) {
    const QVariant chosen = searchCode(u8(sql), 1, 1, 1);
    // A search closed without a choice leaves the row as it was, not even put into edit mode.
    if (chosen.isNull() || !chosen.isValid())
        return;
    // A row being inserted must stay in that state, because beforePost looks for duplicates only
    // then.
    if (!editingList(list))
        list.edit();
    list.fieldByName(field).setValue(chosen);
    if (withDescription)
        list.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))
            .setValue(categoryDescription(chosen));
}

const char* const kCategorySearch =
    "SELECT /*PRG #6102*/ CNE.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\",       CNE.DESCRICAO "
    "\"Descrição\"   FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA CNE";
const char* const kCfopSearch =
    "SELECT /*PRG #6102*/ NOP.CODIGO_NATUREZA_OPERACAO \"Código\",        NOP.Nome "
    "\"Descrição\"   FROM KORVA_MAT.NATUREZA_OPERACAO NOP";

} // namespace

void buildOutrasOperacoes(Editor& e) {
    db::Query* list = e.query(kList);
    // The handlers below keep this pointer, so the query has to live as long as the page's
    // controls.
    Q_ASSERT(list);
    QWidget* page = widget(e, "tsOutrasOperacoes");
    auto* panel = new ui::GridPanel(page);
    panel->setObjectName(QStringLiteral("cxGridNaturezaOperacao"));
    ui::DBGrid* grid = panel->grid();
    grid->setObjectName(QStringLiteral("cxGridNaturezaOperacaoDBTableView1"));
    grid->setColumns({
        gridColumn("SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria Entrada", 120,
                   ui::CellKind::SearchButton),
        gridColumn("DESCRICAO_CATEGORIA", "Descrição", 260, ui::CellKind::Text, true),
        gridColumn("NATUREZA_DENTRO_ESTADO", "CFOP Dentro Estado", 130, ui::CellKind::SearchButton),
        gridColumn("NATUREZA_FORA_ESTADO", "CFOP Fora Estado", 130, ui::CellKind::SearchButton),
        gridColumn("GERA_FINANCEIRO", "Gerar Financeiro", 110, ui::CellKind::CheckBox),
    });
    grid->setDataSource(e.querySource(kList));
    // The page must already carry a box layout; the stretch of 1 lets the grid take the spare
    // height.
    qobject_cast<QBoxLayout*>(page->layout())->addWidget(panel, 1);

    // The company is needed by the duplicate check, and 0 starts the new row with "Gerar
    // Financeiro" unticked.
    chain(list->events.afterInsert, [&e](db::Query& q) {
        q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.codigoEmpresa());
        q.fieldByName(QStringLiteral("GERA_FINANCEIRO")).setValue(0);
    });
    chain(list->events.beforePost, [&e](db::Query& q) { beforePost(e, q); });
    // A category typed into its cell shows its description (empty when there is none).
    chain(list->events.afterOpen, [](db::Query& q) {
        // Hooked after each open, when the fields can be reached. It is assigned rather than
        // chained, so reopening the list does not pile up handlers.
        q.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).onChange = [](db::Field& f) {
            f.dataSet()
                ->fieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))
                .setValue(f.isNull() ? QVariant() : categoryDescription(f.value()));
        };
    });

    auto* add = e.findChild<fw::SpeedButton*>(QStringLiteral("SpeedButton17"));
    auto* alter = e.findChild<fw::SpeedButton*>(QStringLiteral("SpeedButton18"));
    auto* remove = e.findChild<fw::SpeedButton*>(QStringLiteral("SpeedButton19"));
    fw::onClick(add, &e, [&e, list, add, grid] {
        if (!add->isEnabled())
            return;
        // Must come before append: the new row refers to the company, whose own row has to be
        // stored first.
        saveRecordFirst(e);
        list->append();
        grid->setFocus();
    });
    fw::onClick(alter, &e, [&e, list, alter] {
        if (!alter->isEnabled())
            return;
        saveRecordFirst(e);
        list->edit();
    });
    onRemove(remove, *list, [](db::Query& q) { q.remove(); });
    enableWhileRows(*list, {alter, remove});

    // F3 in a cell with a search button presses it.
    ui::onF3(grid, [grid] {
        const QModelIndex current = grid->currentIndex();
        if (!current.isValid() ||
            grid->columns().value(current.column()).kind != ui::CellKind::SearchButton)
            return;
        // Sends the same signal as a click on the button, so the keyboard and the mouse share the
        // handler below.
        emit grid->searchButtonClicked(current.row(), current.column(),
                                       grid->fieldNameOf(current.column()));
    });
    QObject::connect(
        grid, &ui::DBGrid::searchButtonClicked, &e, [list](int, int, const QString& field) {
            ui::guard([&] {
                // Without a current row there is nowhere to put the chosen code.
                if (!list->isOpen() || list->recNo() < 0)
                    return;
                // Any search column other than the category is taken for a CFOP, which holds for
                // the two natures; a new search column of another kind would need its own case
                // here.
                const bool category = field.compare(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                                                    Qt::CaseInsensitive) == 0;
                searchInCell(*list, field, category ? kCategorySearch : kCfopSearch, category);
            });
        });
}

} // namespace parametros::editor
