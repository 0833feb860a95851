/*
 * Runs a search dialog that can return several ticked rows and limit the list to active or
 * inactive ones. Open copies the caller's parameters into multi_ and activeColumn_ and then loads
 * the list; bindColumns lays out the grid from those two whenever the query opens, so they must be
 * set first. Showing the dialog starts a search, and later ones also go through B_LocalizaClick,
 * which rebuilds the statement from the caller's text. Ticks are edits held in the query's cache,
 * so result must read them before Open closes the query.
 */
#include "framework/search/PesquisaGlobal5Report.h"

#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace fw::search;

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

// clang-format off
constexpr SearchDescriptor kPesquisaGlobal5Report{
    "F_PesquisaGlobal5Report", fw::styles::kGlobalForm5, PanelKind::FieldAndOperator, kOperators5,
    {"B_Localiza", "&Localizar", "Localiza um registro"}, "&Localizar", "Localizar1",
    NeedsWord | HidesRowid, ShowFocus::OwnRule};
// clang-format on

const QString kSel = QStringLiteral("SEL");
const QString kAtivo = QStringLiteral("ATIVO");
// The most data columns the grid shows; the tick column and the hidden flag column come on top of
// these.
constexpr int kDataColumns = 9;
// The highlighted row: white on this dark blue.
const QColor kHighlight(0x0A, 0x24, 0x6A);

// Parameters arrive as QVariant, so a value that does not convert to a number, such as the text
// "abc", gives the fallback instead of 0.
int whole(const QVariant& v, int fallback) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
}

// Draws inactive rows in red and the highlighted row in white on dark blue.
class ActiveRowDelegate : public ui::GridDelegate {
public:
    ActiveRowDelegate(TF_PesquisaGlobal5Report* dialog)
        : ui::GridDelegate(dialog), dialog_(dialog) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        const bool selected = option.state & QStyle::State_Selected;
        o.palette.setColor(QPalette::Highlight, kHighlight);
        o.palette.setColor(QPalette::HighlightedText, Qt::white);
        // Selection wins over the flag: a highlighted inactive row is not painted red, which would
        // be hard to read on the dark blue.
        const QColor text = !selected && dialog_->rowInRed(index.row()) ? Qt::red : Qt::black;
        o.palette.setColor(QPalette::Text, text);
        ui::GridDelegate::paint(p, o, index);
    }

private:
    TF_PesquisaGlobal5Report* dialog_;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : WordSearchDialog(parent, kPesquisaGlobal5Report), B_Localiza(Panel1->searchButton) {
    F_PesquisaGlobal5Report = this;
    Query->setCachedUpdates(true); // no update object: ticks stay in the cache

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* activeRow = new QHBoxLayout(pnlAtivo);
    activeRow->setContentsMargins(0, 0, 0, 0);
    activeRow->addWidget(chkAtivos);
    activeRow->addWidget(chkInativos);
    if (Panel1->layout())
        Panel1->layout()->addWidget(pnlAtivo);
    // The clicked signal comes from the user and not from setChecked, so FormShow can set both
    // boxes without starting extra searches.
    for (QCheckBox* box : {chkAtivos, chkInativos})
        ui::connectGuarded(box, &QCheckBox::clicked, this, [this] { B_LocalizaClick(); });

    pnlMultiplasSelecao = new QWidget(ClientArea);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    b_SelecionarTodos =
        button(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        button(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao =
        button(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    auto* bottom = new QHBoxLayout(pnlMultiplasSelecao);
    bottom->addWidget(b_SelecionarTodos);
    bottom->addWidget(b_DesmarcarTodos);
    bottom->addWidget(b_InverterSelecao);
    bottom->addStretch();
    ClientArea->layout()->addWidget(pnlMultiplasSelecao);
    ui::connectGuarded(b_SelecionarTodos, &QPushButton::clicked, this, [this] { markRows(1); });
    ui::connectGuarded(b_DesmarcarTodos, &QPushButton::clicked, this, [this] { markRows(0); });
    ui::connectGuarded(b_InverterSelecao, &QPushButton::clicked, this, [this] { markRows(-1); });

    // A double click ticks the row (multiple selection) before it chooses.
    QObject::disconnect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QAbstractButton::click);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // The tick is set to 1 and not toggled, so a double click on a row already ticked keeps it
        // in the result.
        if (multi_ && Query->isOpen() && !Query->isEmpty()) {
            Query->edit();
            Query->fieldByName(kSel).setValue(1);
            Query->post();
        }
        B_OK->click();
    });
    DBGrid1->setItemDelegate(new ActiveRowDelegate(this));
    DBGrid1->setReadOnly(false);
    // The columns depend on the fields of the open query, so they are laid out again after every
    // opening, searches and title sorts included.
    connect(Query, &db::Query::opened, this, [this] { bindColumns(); });
    parametrosPesquisa.reset();
}

// Wraps the caller's statement as the derived table T, so that conditions and sorting can be added
// outside it without parsing it. The markers show where the sorting helpers put their clauses.
QStringList TF_PesquisaGlobal5Report::statement() const {
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
            fw::sortsql::kWhereMarker, fw::sortsql::kOrderByMarker};
}

void TF_PesquisaGlobal5Report::bindColumns() {
    QList<ui::GridColumn> columns;
    int data = 0;
    for (int i = 0; i < Query->fieldCount(); ++i) {
        const QString name = Query->field(i).fieldName();
        // With multiple selection the first field has to be SEL; it becomes the one editable
        // column, a check box that posts each click at once.
        if (multi_ && i == 0) {
            ui::GridColumn tick(name, QString(), 24, ui::CellKind::CheckBox);
            tick.postAtOnce = true;
            columns << tick;
            continue;
        }
        // Counts data columns only: with SEL first, fields 1 to 9 are shown and field 10 ends the
        // loop.
        if (++data > kDataColumns)
            break;
        ui::GridColumn c(name, name);
        c.readOnly = true;
        columns << c;
    }
    // The flag is added as a hidden column because rowInRed looks it up among the grid's columns,
    // and it may lie beyond the ninth data column.
    if (!activeColumn_.isEmpty()) {
        ui::GridColumn ativo(activeColumn_, activeColumn_);
        ativo.readOnly = true;
        ativo.visible = false;
        columns << ativo;
    }
    DBGrid1->setColumns(columns);
    // A few columns share the grid's width; more take the width of what they show.
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setSectionResizeMode(data > 3 ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (data > 3)
        DBGrid1->resizeColumnsToContents();
}

bool TF_PesquisaGlobal5Report::rowInRed(int row) const {
    if (activeColumn_.isEmpty() || pnlAtivo->isHidden())
        return false;
    // A statement without the flag column gives a negative index, and then no row is red.
    const int column = DBGrid1->columnOf(activeColumn_);
    if (column < 0)
        return false;
    // Reads the value by row number from the grid's model, so painting does not depend on the
    // query's current row. Any text other than "1" counts as inactive.
    return db::plainText(DBGrid1->dataModel()->rawValue(row, column)) != QLatin1String("1");
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    TParametrosPesquisa& p = parametrosPesquisa;
    multi_ = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi_);
    // The test is made in upper case, so a statement that writes "ativo" is recognised too. A name
    // given by the caller is left as it is.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kAtivo))
        p.nomeCampoAtivo = kAtivo;
    activeColumn_ = p.nomeCampoAtivo;
    if (!activeColumn_.isEmpty())
        korva::requireSqlNames(activeColumn_); // it goes into the statement as a name
    pnlAtivo->setVisible(!activeColumn_.isEmpty());
    // Only the boxes are hidden here; the panel itself still counts as shown. B_LocalizaClick
    // therefore goes on filtering, and as FormShow ticks "Ativos", the user sees active rows only.
    chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

    // Field 1 is only a temporary choice, as the caller's default is applied below, once the field
    // list is complete.
    openList(statement(), 1, whole(p.DefaultOperator, 3), pgWordSearch);
    // The flag and the tick column are no fields to search by.
    for (const QString& hidden : {activeColumn_, multi_ ? kSel : QString()}) {
        // The search ignores letter case. An empty name means there is nothing to remove, and -1
        // skips the removal.
        const int i = hidden.isEmpty() ? -1 : ComboBox1->findText(hidden, Qt::MatchFixedString);
        if (i >= 0)
            ComboBox1->removeItem(i);
    }
    // Counts from 1 among the fields left after the removal: with SEL, CODIGO and NOME in a
    // multiple selection, 2 means index 1, NOME. Zero, a negative number or one past the end
    // selects the first field.
    const int field = whole(p.DefaultField, 2);
    ComboBox1->setCurrentIndex(field >= 1 && field <= ComboBox1->count() ? field - 1 : 0);

    const bool chosen = choose();
    // The order matters: result needs the open query and ResultField, so it runs before the reset
    // and the close. Cancel leaves the optional empty, while OK without ticked rows gives an empty
    // list.
    std::optional<QStringList> list;
    if (chosen)
        list = result();
    parametrosPesquisa.reset();
    Query->close();
    return list;
}

QStringList TF_PesquisaGlobal5Report::result() {
    QStringList texts;
    if (!Query->isOpen() || Query->isEmpty())
        return texts;
    const int rows = Query->recordCount();
    // A single row is returned whole whether it is ticked or not, so the user need not tick the
    // only choice.
    if (!multi_ || rows == 1) {
        if (multi_)
            Query->first();
        for (const QVariant& v : rowValues(*Query))
            texts << db::plainText(v);
        return texts;
    }
    // SEL is column 0, so ResultField works as an index without subtracting 1. With ticks 1, 0, 1
    // and ResultField 2, the texts are column 2 of the first and third rows.
    const int column = whole(parametrosPesquisa.ResultField, 1);
    for (int row = 0; row < rows; ++row)
        if (db::plainText(Query->valueAt(row, 0)) == QLatin1String("1"))
            texts << db::plainText(Query->valueAt(row, column));
    return texts;
}

// The descriptor's focus rule is OwnRule, so the base leaves the focus to this method. Each
// showing starts again with active rows only, and the search replaces the unfiltered list that
// Open loaded.
void TF_PesquisaGlobal5Report::FormShow(QObject* sender) {
    WordSearchDialog::FormShow(sender);
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick();
}

// Replaces the base search, so ChoosesSingleRow would have no effect in this dialog;
// B_LocalizaClick has its own single-row rule.
void TF_PesquisaGlobal5Report::search() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // isHidden reports only an explicit hide, so the test also holds while the dialog itself is
    // not yet visible, as can happen from FormShow.
    const bool activePanel = !pnlAtivo->isHidden();
    // Leaves before the query is touched, so the previous list stays on screen.
    if (activePanel && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::messageBox(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::MsgKind::Information);
        return;
    }
    QStringList lines = statement();
    // One ticked box adds a condition, for example " AND ATIVO = 1 ". With both ticked the added
    // line is empty, and rows of either state stay.
    if (activePanel) {
        QString last;
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            last = QStringLiteral(" AND ") + activeColumn_ + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            last = QStringLiteral(" AND ") + activeColumn_ + QStringLiteral(" = 0 ");
        lines << last;
    }
    Query->close();
    Query->setSql(lines);
    Panel1->runSearch(*Query);
    if (Query->isEmpty())
        return;
    // FormShow comes through here too, so a list with one row is accepted as soon as the dialog
    // shows.
    if (Query->recordCount() == 1)
        B_OK->click();
    else
        Query->first();
}

void TF_PesquisaGlobal5Report::markRows(int how) {
    if (!Query->isOpen() || Query->isEmpty())
        return;
    const int current = Query->recNo();
    const int rows = Query->recordCount();
    // Each row must become the current one to be edited, which is why the position is noted before
    // the loop and set again after it.
    for (int row = 0; row < rows; ++row) {
        Query->moveTo(row);
        db::Field& sel = Query->fieldByName(kSel);
        const bool ticked = sel.asString() == QLatin1String("1");
        Query->edit();
        // When inverting, "1" becomes 0 and any other value becomes 1; otherwise how is itself the
        // value written.
        sel.setValue(how < 0 ? (ticked ? 0 : 1) : how);
        Query->post();
    }
    Query->moveTo(current);
}
