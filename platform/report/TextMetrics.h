#pragma once

// Text measured in report units (1/96 inch), whatever the screen's resolution, so that a page
// breaks its lines the same way on the screen, a printer and a PDF file.

#include <QFont>
#include <QStringList>

namespace report {

// The height of one line of text.
double lineHeight(const QFont& font);
// The lines a text takes in a box of that width: explicit line breaks, then word wrap.
QStringList wrapText(const QString& text, const QFont& font, double width);

} // namespace report
