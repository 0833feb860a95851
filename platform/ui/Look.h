#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace ui {

// The two looks of an edit control: editable (window colour, white) and read-only (the menu
// colour, light grey). The look is only the colour; writability, enabled state and tab order
// are switched separately by whoever changes the look.
enum class Look { Editable, ReadOnly };

QColor windowColor();     // white
QColor menuColor();       // light grey of menus
QColor buttonFaceColor(); // grey of buttons and panels

// Paints the control's background in the look's colour and remembers the look.
void setLook(QWidget* control, Look look);
// Paints the control's background in any colour (the look becomes the nearer of the two).
void setBackground(QWidget* control, const QColor& colour);
Look lookOf(const QWidget* control);
QColor backgroundOf(const QWidget* control);

// ---- grids ------------------------------------------------------------------------------------

// Text colour on a background.
struct CellLook {
    QColor text;
    QColor background;
};

// How a grid draws its parts: one font, and a text colour and background for the titles, the
// rows (every other row may differ), the highlighted row with and without the focus, the band
// titles above and the totals below.
struct GridLook {
    QFont font;
    CellLook header;
    CellLook content;
    CellLook contentOdd;
    CellLook selection;
    CellLook inactiveSelection;
    CellLook footer;
    CellLook bandHeader;
};

} // namespace ui
