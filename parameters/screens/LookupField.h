#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace db {
class DataSource;
class Field;
} // namespace db
namespace fw {
class SpeedButton;
}
namespace ui {
class DBEdit;
class DBText;
} // namespace ui

// Every field of the parameters editor whose value is a code from some other table comes as
// three controls: an edit on the code column, a "..." button that opens the search dialog, and
// a label showing the code's description column. They all share the routine below; one row of
// lookupInstances() says what sets a field apart (its search, its lookup, its variants).
namespace parametros::lookup {

// How the search statement is made.
enum class SearchKind {
    Fixed,       // the statement as written
    Commitment,  // active financial commitments, narrowed by the unified chart of accounts
    WithCompany, // the statement followed by the row's company code
};

// What F3 in the code field does.
enum class F3Rule {
    Always,              // presses the search, even when the button is disabled
    IfEnabled,           // only when the button is enabled
    IfEnabledAndVisible, // only when the button is enabled and visible
    RunsCheck,           // runs the exit check instead of the search
};

// How the exit check treats its code.
enum Variant : unsigned {
    Plain = 0,
    EmptySkips = 1u << 0,        // an empty code leaves everything as it is
    EmptyClears = 1u << 1,       // an empty code clears the description without a lookup
    NumericKey = 1u << 2,        // the code is bound as a number (an empty code as 0)
    Checked = 1u << 3,           // a code that is not found is refused and cleared
    LayoutCheck = 1u << 4,       // the layout must be active (only when the code is filled)
    EditingOnly = 1u << 5,       // looked up only while the row is edited; 0 clears
    HiddenDescription = 1u << 6, // the description is filled but not shown
};

enum class MessageKind { Warning, Error };

// One row of the instance table.
struct LookupInstance {
    const char* column;             // the code column the field is bound to
    const char* field;              // objectName of the code field
    const char* button;             // objectName of the search button
    const char* description;        // the description column shown beside it
    const char* container;          // objectName of the container the trio is placed in
    const char* label;              // the caption beside the field (nullptr: none)
    const char* descriptionControl; // objectName of the description (nullptr: "Desc_" + field)

    // The search.
    SearchKind searchKind;
    const char* searchSql;
    int defaultField = 1;
    int defaultOperator = 1; // 1 "Iniciado", 3 "Contendo"
    bool focusFirst = true;  // the button moves the focus to the field before searching

    // The exit check: BuscaCampo(table, returned, key, code, condition) -> description.
    const char* table;
    const char* returned;
    const char* key;
    const char* condition = "";
    unsigned variants = Plain;
    F3Rule f3 = F3Rule::Always;

    // Two columns: a second column of the same row written into the stored key.
    const char* secondReturned = nullptr;
    const char* secondTarget = nullptr;
    // After a choice in the search: a column of the chosen row written into another column.
    const char* choiceReturned = nullptr;
    const char* choiceTarget = nullptr;

    // Checked variants: the message of a code that is not found.
    const char* notFoundMessage = nullptr;
    MessageKind notFoundKind = MessageKind::Warning;
    // Layout check: made only when this column is filled too (nullptr: always).
    const char* layoutCheckNeeds = nullptr;
    // Hint of the search button.
    const char* buttonHint = nullptr;

    // The caption label has no name of its own in the window's design; it is called
    // "Label_" + field, so the captions that change with the chart of accounts can be found.
    QString labelName() const;
};

// Every code field of the header and of the general, advance, entry-note, slaughter and
// traceability tabs.
const std::vector<LookupInstance>& lookupInstances();
// Those of the billing panel and of the natures-of-operation pages.
std::vector<LookupInstance> naturezaInstances();
const LookupInstance* findInstance(const QString& fieldName);

// What a lookup needs from the window it lives in.
struct LookupContext {
    db::DataSource* dataSource = nullptr;
    // The unified chart of accounts switch (read at each show).
    std::function<int()> planoContasUnificado;
};

// The search through the module-wide generation-5 search dialog.
QVariant searchWithDialog(const QString& sql, int defaultField, int defaultOperator);

// The controls of one instance and their handlers. It lives as long as its controls.
class LookupField : public QObject {
public:
    LookupField(const LookupInstance& instance, LookupContext context, QWidget* parent);
    ~LookupField() override = default;

    const LookupInstance& instance() const { return instance_; }
    ui::DBEdit* edit() const { return edit_; }
    fw::SpeedButton* button() const { return button_; }
    ui::DBText* descriptionText() const { return description_; }
    QLabel* label() const { return label_; }
    // The row holding the four controls.
    QWidget* row() const { return row_; }

    // The search statement for the current row.
    QString searchStatement() const;
    // The button's click: search, write the chosen code, run the exit check. A field whose
    // search or check is its own (the tax types, the Fundesa index...) overrides them.
    virtual void ButtonClick();
    // The exit check (also run after a search).
    virtual void Exit();
    // F3 in the code field.
    void KeyF3();

private:
    db::Field& codeField() const;
    db::Field& fieldNamed(const char* name) const;
    QVariant keyValue() const;
    void writeDescription(const QVariant& value);
    bool layoutInactive();
    void refuse();

    const LookupInstance& instance_;
    LookupContext context_;
    QWidget* row_ = nullptr;
    QLabel* label_ = nullptr;
    ui::DBEdit* edit_ = nullptr;
    fw::SpeedButton* button_ = nullptr;
    ui::DBText* description_ = nullptr;
};

// The company code as it is written into a search statement: formatted from the number in the
// row (0 when empty), never the text the user typed.
QString companyCodeText(const db::Field& company);

// The unified-chart filter appended to a commitment search.
QString unifiedChartFilter(const QString& companyCode);

} // namespace parametros::lookup
