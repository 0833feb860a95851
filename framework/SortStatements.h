#pragma once

#include <QString>
#include <QStringList>

// How a title click rewrites a statement. Everything the framework generates goes below two
// comment lines that act as anchors (kWhereMarker, kOrderByMarker), so it can be found and
// replaced on the next click; field names go in as quoted identifiers, never as bare text.
namespace fw::sortsql {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QString quotedField(const QString& field);

// When the generation-5 rewrite adds the WHERE marker line.
enum class WhereMarkerWhen {
    NoWhereMarker,   // only if the WHERE anchor is missing (browse screens)
    NoOrderByMarker, // whenever the ORDER BY anchor is missing (editors' child grids)
};

// Generation 5: drops the last line holding the ORDER BY marker and every line after it, adds
// the WHERE marker when asked, then the ORDER BY marker and "ORDER BY " + quoted field (+ " " +
// direction when one is given).
QStringList orderBy5(const QStringList& lines, const QString& field, const QString& direction,
                     WhereMarkerWhen when);

// Generation 2: the direction the next click on a field gives: " DESC /* ORDER DESC */" when
// the statement already sorts ascending by it, else " ASC /* ORDER ASC */".
QString nextDirection2(const QString& text, const QString& field);

// Generation 2: cuts the text just before the first ORDER BY marker outside quotes and comments
// (or wraps it as "SELECT * FROM (" + text + ") X" when it has none) and adds the marker line
// and "ORDER BY " + quoted field + suffix.
QStringList orderBy2(const QString& text, const QString& field, const QString& suffix);

// A text as the lines of a statement (a final line break gives no empty last line). A carriage
// return stays where it was: between words it is a blank, inside a text value it is part of it.
QStringList linesOf(const QString& text);

// The last line holding the marker outside quotes and comments, or -1. The marker's text inside
// a quoted name or a text value is no anchor: an ORDER BY line naming a column
// "/* Clausula WHERE */", or a filter value holding a marker on a line of its own, must not be
// taken for an anchor, or a condition would silently be left out or a value cut in two. The
// lines are read as one text, since a value may run over several of them.
int lastMarkerLine(const QStringList& lines, const QString& marker);

} // namespace fw::sortsql

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

namespace fw {

// Replaces a query's statement by the rewritten lines and opens it, with the busy cursor
// shown meanwhile. A failure to open leaves the new statement in place, the query closed and
// the normal cursor back, and goes on to the caller.
void reopenWith(db::Query& query, const QStringList& lines);

// Generation-5 title sort of a grid's query by one of its columns ("ORDER BY" + quoted field
// and the direction, if any).
void sortGridQuery5(db::Query& query, const QString& field, const QString& direction,
                    sortsql::WhereMarkerWhen when);
// The same on the query a grid shows, by one of the grid's columns; false (and nothing done)
// when the grid shows no query.
bool sortGridByColumn5(ui::DBGrid* grid, int column, const QString& direction,
                       sortsql::WhereMarkerWhen when);

} // namespace fw
