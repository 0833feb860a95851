#pragma once

// Code fields of the billing pages whose checks do more than fill a description: several
// columns written from one lookup, messages that keep the focus, searches that return another
// column of the chosen row. The trio (edit, "..." button, description) is made here; each page
// wires its own exit, search and F3.
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TF_ParametrosCompraGadoDetalhe;

namespace fw {
class SpeedButton;
}
namespace ui {
class DBEdit;
class DBText;
} // namespace ui

namespace parametros::editor {

struct CodeFieldSpec {
    const char* host;        // objectName of the container
    const char* field;       // objectName of the edit
    const char* button;      // objectName of the search button
    const char* column;      // the column the edit is bound to
    const char* description; // the column shown beside it (nullptr: none)
    const char* label;       // caption at its left
    const char* hint = nullptr;
};

struct CodeField {
    ui::DBEdit* edit = nullptr;
    fw::SpeedButton* button = nullptr;
    ui::DBText* description = nullptr;
    QWidget* row = nullptr;
};

// Builds the trio in its container (named "Row_" + field, the label "Label_" + field, the
// description "Desc_" + field).
CodeField buildCodeField(TF_ParametrosCompraGadoDetalhe& editor, const CodeFieldSpec& spec);

// The exit check, the button's click and F3 in the edit; each runs inside the action guard.
void onExit(const CodeField& f, std::function<void()> check);
void onSearch(TF_ParametrosCompraGadoDetalhe& editor, const CodeField& f,
              std::function<void()> search);
void onF3(const CodeField& f, std::function<void()> action);

// Enables or disables the edit (window or button-face colour) and its button together.
void enableCodeField(const CodeField& f, bool on);

// The module's search dialog: `resultField` is the column of the chosen row returned (Null
// when the user cancels); `wordSearch` picks the word-search style over the single one.
QVariant searchCode(const QString& sql, int resultField, int defaultField, int defaultOperator,
                    bool wordSearch = true);

// Gives the focus back to a control once the current focus change is over (a check that keeps
// the user in the field without refusing the value).
void focusBack(QWidget* control);

// What a user typed as a whole number, 0 when it is empty or not a number.
qint64 typedNumber(const ui::DBEdit* edit);

} // namespace parametros::editor
