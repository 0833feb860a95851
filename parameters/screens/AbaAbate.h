#pragma once

// What the files of the slaughter tab unit share: the controls of its pages as data, the one
// routine that builds them, and the lists that write to their own tables at once.
#include <QString>
#include <vector>

class QWidget;
class TF_ParametrosCompraGadoDetalhe;

namespace db {
class Query;
}

namespace parametros::editor::abate {

enum class Kind {
    Group,       // a titled frame (vertical)
    Panel,       // a plain container (vertical)
    Row,         // a plain container whose children sit side by side
    Check,       // data-bound check box (1/0)
    Edit,        // data-bound text edit
    Memo,        // data-bound memo
    Time,        // data-bound time edit (hours:minutes)
    Spin,        // data-bound spin edit (whole numbers)
    Combo,       // data-bound combo over fixed texts
    LookupCombo, // data-bound combo over one of the editor's fixed lists
    Radio,       // data-bound radio group
    RadioButton, // plain radio button, bound to nothing
    Text,        // plain label
    Button,      // tool button of a list
};

// One control of the tab, as data. A control without a name of its own is named after its
// column ("dbchk_" + column for check boxes, "dbedt_" for edits and so on), so every one of
// them can be found by objectName.
struct Control {
    Kind kind;
    const char* host;                // objectName of the container it is placed in
    const char* name;                // objectName, or nullptr
    const char* caption;             // text of the control or of its label ("" for none)
    const char* column;              // the row's column it is bound to (nullptr: none)
    const char* hint;                // tool tip (nullptr: none)
    std::vector<const char*> items;  // combo texts, radio captions
    std::vector<const char*> values; // radio values, one per caption
    int columns;                     // radio groups: item columns
    const char* list;                // lookup combos: the editor's query, its key and its text
    const char* listKey;
    const char* listText;
    bool first; // containers: placed above what the host already holds
};

const std::vector<Control>& controls();
// objectName of a control of the table.
QString nameOf(const Control& c);
// Builds every control of the table on the editor's pages.
void buildControls(TF_ParametrosCompraGadoDetalhe& editor);
// Builds the controls of another tab's table in the same way (rows and panels keep their
// controls at the left and at the top).
void buildControls(TF_ParametrosCompraGadoDetalhe& editor, const std::vector<Control>& table);

// The lists of the "Geral" and "Rastreabilidade" sub-pages that write to their tables at once:
// tare by species group, users allowed to alter weighings, hump products and the import
// reasons of the slaughter summary. Builds their grids and connects their buttons.
void buildLists(TF_ParametrosCompraGadoDetalhe& editor);

// Applies a list's pending change to its table now. When the database refuses it, the list
// is read again (so it shows what the table holds) and the failure goes on to the caller.
void applyAtOnce(db::Query& list);

} // namespace parametros::editor::abate
