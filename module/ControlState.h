#pragma once

#include <QString>

class QWidget;

// Switching edit controls between editable (white) and read-only (menu colour) in one look.

// Touches a control only when its class is one of the module's edit kinds as such (plain and
// data-bound text edits and memos, date edits, data-bound combo, lookup combo and calculator
// edits, the styled memo); a class derived from one of them is skipped. Making a control
// read-only never disables it.
void HabilitaCampo(QWidget* control, bool editable);

// Walks the container's child controls depth first: text edits become writable or not, other
// edit controls, buttons, check boxes, radio groups, date and spin edits, lookup combos and
// grids enabled or not; anything else is left as it is.
void HabilitaControles(QWidget* container, bool editable);

// Enables the control (white) when the tax situation allows deferral, else disables it, sets
// its field to 0 and gives it the menu colour. A flag of -1 is read from the tax situation of
// the code; an unknown code fails (its flag is Null) and the control keeps its state.
void HabilitaDiferimento(const QString& code, QWidget* control, int flag);
