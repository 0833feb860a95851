/*
 * Builds a selection criterion and a sort order for a browse query, and hands back a new SQL
 * statement only after a trial query made from the same parts has opened. Filtro loads the query's
 * fields and parameters, shows the dialog or goes straight to the OK step, and returns
 * ResultCommand or the query's current text. The operator buttons write through appendCriteria,
 * the sort buttons move names between two lists, and B_OKClick joins both tabs. SQL_MAINTABLE and
 * CONDICAO_EXTRA are only read here, so the caller sets them before Filtro. Criteria and sort
 * fields stay in the widgets between calls.
 */
#include "framework/filter/FiltroGlobal.h"

#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "framework/filter/CriteriaGrammar.h"
#include "framework/filter/InputBox.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace fw::filter;

namespace {

// The comparison buttons: the operator, its hint and the caption of the box that asks the
// value.
struct ComparisonButton {
    const char* name;
    // Serves both as the button's caption and as the operator written into the criteria.
    const char* op;
    const char* hint;
    const char* ask;
};
constexpr ComparisonButton kComparisons[] = {
    {"B_Igual", "=", "Igual", "Valor igual a"},
    {"B_Diferente", "<>", "Diferente", "Diferente de"},
    {"B_Menor", "<", "Menor", "Menor que"},
    {"B_Maior", ">", "Maior", "Maior que"},
    {"B_MenorIgual", "<=", "Menor ou Igual", "Menor ou igual a"},
    {"B_MaiorIgual", ">=", "Maior ou Igual", "Maior ou igual a"},
};

// Buttons that append a fixed text.
struct TextButton {
    const char* name;
    const char* caption;
    const char* hint;
    // Carries its own blanks on both sides, so it can be appended to whatever the criteria already
    // ends with.
    const char* text;
};
constexpr TextButton kTextButtons[] = {
    {"B_AbreParenteses", "(", "Abre Parênteses", " ( "},
    {"B_FechaParenteses", ")", "Fecha Parênteses", " ) "},
    {"B_E", "E", "", " AND "},
    {"B_OU", "OU", "", " OR "},
};

// The LIKE buttons and where the percent signs go.
struct LikeButton {
    const char* name;
    const char* caption;
    // Goes inside the text literal together with the typed value: "abc" becomes the pattern abc%,
    // %abc% or %abc, depending on the button.
    const char* before;
    const char* after;
};
constexpr LikeButton kLikeButtons[] = {
    {"B_Iniciado", "Iniciado por", "", "%"},
    {"B_Contendo", "Contendo", "%", "%"},
    {"B_Finalizado", "Finalizado por", "%", ""},
};

// Marks a descending entry of ListFieldOrderSelect. Filtro compares with it, adiciona appends it
// and remove strips it, so all three rely on the same text, leading blank included.
const QString kDesc = QStringLiteral(" desc");

QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A sorted list shows its items alphabetically, so its row numbers don't match the positions in
// columns_; lookups go by the item's text. The chosen sort fields need an unsorted list, because
// there the row order is the sort priority.
QListWidget* list(QWidget* parent, const QString& name, bool sorted) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSortingEnabled(sorted);
    return l;
}

QStringList itemsOf(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : TF_Global_Form(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    // The dialog closes with mrOk only when B_OKClick accepts. After a refusal it stays open with
    // the criteria as typed, ready to be corrected.
    fw::onClick(B_OK, this, [this] {
        if (B_OKClick())
            ui::setModalResult(this, ui::mrOk);
    });
    fw::onClick(B_Cancela, this, [this] { ui::setModalResult(this, ui::mrCancel); });

    PageControl1 = new QTabWidget(ClientArea);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent: addTab gives the page to the tab widget, which then owns it. Both
    // pages must exist before the build methods below put their layouts on them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));
    (new QVBoxLayout(ClientArea))->addWidget(PageControl1);
    buildCriteriaTab();
    buildSortTab();
    resize(620, 420);
}

void TF_FiltroGlobal::buildCriteriaTab() {
    auto* layout = new QGridLayout(TabSheet1);
    ListFieldWhere = list(TabSheet1, QStringLiteral("ListFieldWhere"), true);
    MemoWhere = new QPlainTextEdit(TabSheet1);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    layout->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), TabSheet1), 0, 0);
    layout->addWidget(ListFieldWhere, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Critério"), TabSheet1), 0, 1);
    layout->addWidget(MemoWhere, 1, 1);

    B_Limpar = button(TabSheet1, QStringLiteral("B_Limpar"), QStringLiteral("&Limpar"));
    B_Restaurar = button(TabSheet1, QStringLiteral("B_Restaurar"), QStringLiteral("&Restaurar"));
    ui::connectGuarded(B_Limpar, &QPushButton::clicked, this, [this] { setCriteriaText({}); });
    // StrWhere is read at click time, so this brings back the text taken by the latest Filtro
    // call.
    ui::connectGuarded(B_Restaurar, &QPushButton::clicked, this,
                       [this] { setCriteriaText(StrWhere); });
    auto* memoButtons = new QHBoxLayout;
    memoButtons->addStretch();
    memoButtons->addWidget(B_Limpar);
    memoButtons->addWidget(B_Restaurar);
    layout->addLayout(memoButtons, 2, 1);

    GroupBoxOperadores = new QGroupBox(QStringLiteral("Operadores"), TabSheet1);
    GroupBoxOperadores->setObjectName(QStringLiteral("GroupBoxOperadores"));
    auto* ops = new QGridLayout(GroupBoxOperadores);
    int n = 0;
    // Fills the grid four to a row in the order of the calls: the fifth button has n = 4 and lands
    // in row 1, column 0. A new button only needs another call.
    auto place = [&](QPushButton* b) {
        ops->addWidget(b, n / 4, n % 4);
        ++n;
    };
    for (const ComparisonButton& c : kComparisons) {
        QPushButton* b = button(GroupBoxOperadores, QLatin1String(c.name), QString::fromUtf8(c.op),
                                QString::fromUtf8(c.hint));
        // The table entry is captured by value; its pointers lead to string literals, which
        // outlive the dialog.
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, c] {
            comparison(QLatin1String(c.op), QString::fromUtf8(c.ask));
        });
        place(b);
    }
    for (const TextButton& t : kTextButtons) {
        QPushButton* b = button(GroupBoxOperadores, QLatin1String(t.name),
                                QString::fromUtf8(t.caption), QString::fromUtf8(t.hint));
        ui::connectGuarded(b, &QPushButton::clicked, this,
                           [this, t] { appendCriteria(QLatin1String(t.text)); });
        place(b);
    }
    for (const LikeButton& l : kLikeButtons) {
        QPushButton* b =
            button(GroupBoxOperadores, QLatin1String(l.name), QString::fromUtf8(l.caption));
        ui::connectGuarded(b, &QPushButton::clicked, this,
                           [this, l] { like(QString::fromUtf8(l.caption), l.before, l.after); });
        place(b);
    }
    QPushButton* periodoButton =
        button(GroupBoxOperadores, QStringLiteral("B_Periodo"), QStringLiteral("Período"));
    ui::connectGuarded(periodoButton, &QPushButton::clicked, this, [this] { periodo(); });
    place(periodoButton);
    layout->addWidget(GroupBoxOperadores, 3, 0, 1, 2);
}

void TF_FiltroGlobal::buildSortTab() {
    auto* layout = new QGridLayout(TabSheet2);
    ListFieldOrder = list(TabSheet2, QStringLiteral("ListFieldOrder"), true);
    ListFieldOrderSelect = list(TabSheet2, QStringLiteral("ListFieldOrderSelect"), false);
    B_Adiciona = button(TabSheet2, QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = button(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabSheet2);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    layout->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), TabSheet2), 0, 0);
    layout->addWidget(ListFieldOrder, 1, 0, 4, 1);
    layout->addWidget(B_Adiciona, 1, 1);
    layout->addWidget(B_Remove, 2, 1);
    layout->addWidget(ckDesc, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Classificar por"), TabSheet2), 0, 2);
    layout->addWidget(ListFieldOrderSelect, 1, 2, 4, 1);
    ui::connectGuarded(B_Adiciona, &QPushButton::clicked, this, [this] { adiciona(); });
    ui::connectGuarded(B_Remove, &QPushButton::clicked, this, [this] { remove(); });
    // A double click also makes the item current, and the current item is what adiciona and remove
    // work on, so the item passed in isn't needed.
    ui::connectGuarded(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
                       [this](QListWidgetItem*) { adiciona(); });
    ui::connectGuarded(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
                       [this](QListWidgetItem*) { remove(); });
}

QString TF_FiltroGlobal::sortListText() const {
    return commaText(itemsOf(ListFieldOrderSelect));
}

// Touches only the chosen list. Filtro later leaves these fields out of ListFieldOrder, so the
// text should be set before Filtro runs.
void TF_FiltroGlobal::setSortListText(const QString& text) {
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(fromCommaText(text));
}

// The test is plain equality with the text last shown, so an edit that the user takes back by hand
// leads to the exact stored text again.
QString TF_FiltroGlobal::criteriaText() const {
    const QString shown = MemoWhere->toPlainText();
    return shown == criteriaShown_ ? criteria_ : shown;
}

void TF_FiltroGlobal::setCriteriaText(const QString& text) {
    criteria_ = text;
    MemoWhere->setPlainText(text);
    // Read back from the memo instead of copied from text, because the memo may change characters;
    // comparing with the raw text would then look like a user edit.
    criteriaShown_ = MemoWhere->toPlainText();
}

// Prepares all that B_OKClick reads, then runs it directly or through the dialog. With Oculto a
// refusal still shows its message, and the current statement comes back.
QString TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto) {
    // Kept as a bare pointer that B_OKClick uses for the database name, so the query must live as
    // long as the OK step can run.
    MTable = &MainTable;
    ParametersValues.clear();
    for (int i = 0; i < MainTable.params().count(); ++i) {
        const db::Param& p = MainTable.params()[i];
        ParametersValues << FiltroParameter{p.value, p.name, p.dataType};
    }
    ParametersCount = int(ParametersValues.size());

    columns_.clear();
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    // The chosen fields survive from the previous call and must not be offered a second time. An
    // entry may be stored as "NOME" or "NOME desc", so both forms are looked for below.
    const QStringList sorted = itemsOf(ListFieldOrderSelect);
    for (const auto& f : MainTable.fields()) {
        const QString name = f->fieldName();
        columns_ << ListColumn{name, valueKindOf(f->kind())};
        ListFieldWhere->addItem(name);
        if (!sorted.contains(name) && !sorted.contains(name + kDesc))
            ListFieldOrder->addItem(name);
    }
    // Taken at the start of each run: Restaurar returns to the criteria the dialog opened with,
    // including any left by an earlier call.
    StrWhere = criteriaText();

    if (Oculto)
        return B_OKClick() ? ResultCommand : MainTable.sqlText();
    if (ui::execModal(this) == ui::mrOk)
        return ResultCommand;
    return MainTable.sqlText();
}

void TF_FiltroGlobal::refuse(const QString& reason) {
    ui::messageBox(QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não "
                                  "possui erros.\n") +
                       reason,
                   ui::MsgKind::Error);
}

// Runs three gates in order: the criteria grammar, the sort fields, then a trial open on the
// database. The first failure shows its reason and returns false. ResultCommand is assigned before
// the trial, so it counts only when this returns true.
bool TF_FiltroGlobal::B_OKClick() {
    // The criteria text may have been typed by hand: it goes into the statement only when it
    // keeps to the criteria grammar over the list's own columns.
    QStringList names;
    for (const ListColumn& c : columns_)
        names << c.name;
    // Read once, so the text that was checked is the very text that goes into both statements.
    const QString criteria = criteriaText();
    const CriteriaCheck check = checkCriteria(criteria, names);
    if (!check.accepted) {
        refuse(check.reason);
        return false;
    }
    QString sort;
    // The sort list can also be filled by setSortListText, so it may name a field that the current
    // query doesn't have.
    try {
        sort = sortClause(itemsOf(ListFieldOrderSelect), columns_);
    } catch (const BadCriterion&) {
        refuse(QStringLiteral("Campo de classificação desconhecido"));
        return false;
    }
    // CONDICAO_EXTRA joins after the grammar check and isn't held to it; only the trial open
    // covers it.
    const QString condition = filterCondition(criteria, CONDICAO_EXTRA);
    ResultCommand = filterStatement2(SQL_MAINTABLE, condition, sort);

    try {
        db::Query test;
        // MTable is null until the first Filtro call, and this method is public.
        if (MTable)
            test.setDatabaseName(MTable->databaseName());
        test.setSql(fw::sortsql::linesOf(testStatement2(SQL_MAINTABLE, condition, sort)));
        // Values are matched by name, not by position. A parameter that the trial statement
        // doesn't contain is skipped.
        for (const FiltroParameter& p : ParametersValues)
            if (db::Param* param = test.params().find(p.name))
                param->setValue(p.dataType, p.value);
        test.open();
        test.close();
    } catch (const std::exception& e) {
        refuse(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Starts from criteriaText, so hand edits are kept, and adds at the end of the text wherever the
// cursor stands.
void TF_FiltroGlobal::appendCriteria(const QString& text) {
    setCriteriaText(criteriaText() + text);
}

const ListColumn* TF_FiltroGlobal::selectedColumn() const {
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    // A list can have a current item that isn't selected, for instance when it merely has the
    // focus, so both are required.
    if (!item || !item->isSelected())
        return nullptr;
    return findColumn(columns_, item->text());
}

// Turns the two expected failures into a message and an empty result, which callers take as
// "append nothing". Other exceptions pass through.
std::optional<QString> TF_FiltroGlobal::buttonLiteral(const ListColumn& column,
                                                      const QString& value) {
    try {
        return valueLiteral(value, column.kind);
    } catch (const BadDate&) {
        ui::messageBox(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"),
                       ui::MsgKind::Error);
    } catch (const BadCriterion&) {
        ui::messageBox(QStringLiteral("Valor numérico inválido!"), ui::MsgKind::Error);
    }
    return std::nullopt;
}

// Appends blank, field, operator and literal, with no connector: between two conditions the user
// presses E or OU. Cancelling and leaving the value empty both change nothing.
void TF_FiltroGlobal::comparison(const QString& op, const QString& caption) {
    const ListColumn* column = selectedColumn();
    if (!column) {
        ui::messageBox(QStringLiteral("Selecione um campo disponível!"), ui::MsgKind::Error);
        return;
    }
    const std::optional<QString> value = fw::inputQuery(this, caption, caption);
    if (!value || value->isEmpty())
        return;
    if (const auto literal = buttonLiteral(*column, *value))
        appendCriteria(QLatin1Char(' ') + fw::sortsql::quotedField(column->name) +
                       QLatin1Char(' ') + op + QLatin1Char(' ') + *literal);
}

// Writes a text pattern whatever the column's kind, so the date and number checks of buttonLiteral
// don't apply here.
void TF_FiltroGlobal::like(const QString& caption, const char* before, const char* after) {
    const ListColumn* column = selectedColumn();
    if (!column) {
        ui::messageBox(QStringLiteral("Nenhum campo foi selecionado !"), ui::MsgKind::Error);
        return;
    }
    const std::optional<QString> value = fw::inputQuery(this, caption, caption);
    if (!value || value->isEmpty())
        return;
    appendCriteria(QLatin1Char(' ') + fw::sortsql::quotedField(column->name) +
                   QStringLiteral(" like ") +
                   db::textLiteral(QLatin1String(before) + *value + QLatin1String(after)));
}

// Asks for both values before checking either, so a bad first value is reported only after the
// second is entered. The criteria changes only when both literals are valid, never with half a
// BETWEEN.
void TF_FiltroGlobal::periodo() {
    const ListColumn* column = selectedColumn();
    if (!column) {
        ui::messageBox(QStringLiteral("Selecione um campo disponível!"), ui::MsgKind::Error);
        return;
    }
    const QString caption = QStringLiteral("Período");
    const std::optional<QString> first =
        fw::inputQuery(this, caption, QStringLiteral("Valor Inicial"));
    if (!first || first->isEmpty())
        return;
    const std::optional<QString> last =
        fw::inputQuery(this, caption, QStringLiteral("Valor Final"));
    if (!last || last->isEmpty())
        return;
    const auto from = buttonLiteral(*column, *first);
    if (!from)
        return;
    const auto to = buttonLiteral(*column, *last);
    if (!to)
        return;
    appendCriteria(QLatin1Char(' ') + fw::sortsql::quotedField(column->name) +
                   QStringLiteral(" BETWEEN ") + *from + QStringLiteral(" AND ") + *to);
}

void TF_FiltroGlobal::adiciona() {
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item)
        return;
    // Copied before the item is deleted on the next line. takeItem hands the item over to the
    // caller, hence the delete.
    const QString name = item->text();
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    // Added at the end, as the lowest sort priority. The direction is fixed now: with ckDesc
    // checked "NOME" is stored as "NOME desc", and changing the box later doesn't alter it.
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + kDesc : name);
}

void TF_FiltroGlobal::remove() {
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    QString name = item->text();
    // Strips the direction so that the plain field name returns to the available list: "NOME desc"
    // goes back as "NOME", the form Filtro and adiciona expect there.
    if (name.endsWith(kDesc))
        name.chop(kDesc.size());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(name);
}
