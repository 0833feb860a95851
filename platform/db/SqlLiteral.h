#pragma once

#include <QDate>
#include <QString>

// The one place where a value is written into the text of a statement instead of being bound.
// Screens that must keep a value inside a statement they hand on (a filter that rewrites a
// list's statement) write it through these, so no value can end a literal early or add text of
// its own: a text's quotes are doubled, a number is only digits, a point and a sign, a date is
// only digits and slashes.
namespace db {

// 'text' with every single quote doubled.
QString textLiteral(const QString& text);

// A number in plain decimal form: an optional minus sign, digits, and a point followed by the
// decimals when there are any (never grouped, never an exponent). Non-finite numbers have no
// literal; they throw std::invalid_argument.
QString numberLiteral(double value);

// TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), the form the host's statements use for a date. Throws
// std::invalid_argument for an invalid date.
QString dateLiteral(const QDate& date);

} // namespace db
