#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The statement texts the two filter dialogs write. No window and no database here: the
// dialogs collect what the user chose, these functions turn it into lines, and the dialogs
// test and apply them. Field names always go in as quoted identifiers of the list's own
// columns and values through the data-access layer's literal writer, so what a user types can
// only ever be a value.
namespace fw::filter {

// How a column's values are written: quoted text, a date, or a plain number.
enum class ValueKind { Text, Date, Number };
ValueKind valueKindOf(db::FieldKind kind);

// A column of the list being filtered.
struct ListColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
};
using ListColumns = QList<ListColumn>;
// The column of that name (letter case ignored), or null.
const ListColumn* findColumn(const ListColumns& columns, const QString& name);

// A value that does not read as a date of its column (the dialog shows its own message).
class BadDate : public std::runtime_error {
public:
    BadDate() : std::runtime_error("bad date") {}
};
// A criterion that cannot be written: unknown field or operator, a number that is none, an
// empty list.
class BadCriterion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of a column as a literal. Dates are read as dd/mm/yyyy; numbers as typed, with a
// point or a comma as the decimal separator (the module's one reading of typed numbers), and
// written in plain decimal form. Throws BadDate or BadCriterion.
QString valueLiteral(const QString& value, ValueKind kind);

// ---- generation 5: criteria rows rewritten between the markers --------------------------------

// The operators of a criterion, in the order the dialog lists them (sorted).
inline constexpr const char* kOperadores[] = {"CONTENDO",    "DENTRO", "DIFERENTE",   "ENTRE",
                                              "FINALIZADO",  "IGUAL",  "INICIADO",    "MAIOR",
                                              "MAIOR IGUAL", "MENOR",  "MENOR IGUAL", "NULO"};

struct Criterion {
    QString conector; // "E" or "OU"; ignored on the first row
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// A statement cut at its markers: what stays above the WHERE marker, and the ORDER BY marker
// line with everything after it (a sort chosen by a title click, kept through a filter).
struct MarkerCut {
    QStringList head;
    QStringList orderBy;
};
MarkerCut cutAtMarkers(const QStringList& lines);

// The WHERE marker, "WHERE " and one line per criterion ("AND"/"OR", two blanks, the quoted
// field, its operator and value); nothing for no criteria. Throws BadDate or BadCriterion.
QStringList criteriaLines(const QList<Criterion>& criteria, const ListColumns& columns);

struct Filter5 {
    QStringList statement; // what replaces the list's statement
    QStringList test;      // the same without rows: checked against the database first
};
Filter5 buildFilter5(const QStringList& current, const QList<Criterion>& criteria,
                     const ListColumns& columns);

// ---- generation 2: a whole new statement from the criteria text and the sort list ------------

// "(criteria) AND (extra)", or the one of them there is in parentheses, or nothing.
QString filterCondition(const QString& criteria, const QString& extra);

// " order by " and the entries (a column name, optionally followed by " desc"), after the
// ORDER BY marker; empty for no entries. Names that are plain identifiers stay bare, others are
// quoted. Throws BadCriterion for an entry that is not a column of the list.
QString sortClause(const QStringList& entries, const ListColumns& columns);

// The browse's original statement wrapped as a derived table, narrowed by the condition (when
// given) and ordered by the sort.
QString filterStatement2(const QString& initialSql, const QString& condition, const QString& sort);
// The same, returning no rows: the condition (if any) with " and 1 = 0", else " where 1 = 0".
QString testStatement2(const QString& initialSql, const QString& condition, const QString& sort);

// A list's items as comma-separated text and back: items holding a blank, a comma or a quote
// are written in double quotes (quotes doubled inside).
QString commaText(const QStringList& items);
QStringList fromCommaText(const QString& text);

} // namespace fw::filter
