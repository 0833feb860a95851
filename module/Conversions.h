#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Conversions the whole module shares: every date goes to text and back in the short date
// format "dd/mm/yyyy", and values are compared and bound as text the same way everywhere.
namespace korva {

// The module's short date format (Qt spelling of "dd/mm/yyyy").
inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";
inline constexpr const char* kLongTimeFormat = "hh:mm:ss";

// A date as text: "dd/mm/yyyy", followed by " hh:mm:ss" when the time of day is not midnight.
QString dateToText(const QDateTime& value);
// Text in the short date format (optionally with a time) to a date-time; invalid when it does
// not fit.
QDateTime textToDate(const QString& text);

// A value as text: the plain text of the data-access layer (Null is the empty text, dates in
// the short date format, whole-valued numbers without decimals).
QString variantToText(const QVariant& value);

// Whole number from text, or the default when the text is not a whole number.
int textToIntDef(const QString& text, int defaultValue);
// Number from text, read as a typed number (decimal point or comma), or the default when the
// text is not a number.
double textToFloatDef(const QString& text, double defaultValue);

} // namespace korva
