// The statement texts of a title sort: plain text work with no window or data set, so that
// the fuzz targets can build it with Qt Core alone.
#include "framework/SortStatements.h"

namespace fw::sortsql {

QString quotedField(const QString& field) {
    QString inner = field;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

namespace {

// Whether the marker stands in the line outside any quoted name or text.
bool holdsMarker(const QString& line, const QString& marker) {
    for (qsizetype at = line.indexOf(marker); at >= 0; at = line.indexOf(marker, at + 1)) {
        const QStringView before = QStringView(line).left(at);
        if (before.count(QLatin1Char('"')) % 2 == 0 && before.count(QLatin1Char('\'')) % 2 == 0)
            return true;
    }
    return false;
}

} // namespace

int lastMarkerLine(const QStringList& lines, const QString& marker) {
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (holdsMarker(lines[i], marker))
            return i;
    return -1;
}

QStringList orderBy5(const QStringList& lines, const QString& field, const QString& direction,
                     WhereMarkerWhen when) {
    const bool hasWhere = lastMarkerLine(lines, kWhereMarker) >= 0;
    const int orderByLine = lastMarkerLine(lines, kOrderByMarker);
    QStringList result = orderByLine >= 0 ? lines.mid(0, orderByLine) : lines;
    const bool addWhere = when == WhereMarkerWhen::NoWhereMarker ? !hasWhere : orderByLine < 0;
    if (addWhere)
        result.append(kWhereMarker);
    result.append(kOrderByMarker);
    QString order = QStringLiteral("ORDER BY ") + quotedField(field);
    if (!direction.isEmpty())
        order += QLatin1Char(' ') + direction;
    result.append(order);
    return result;
}

QString nextDirection2(const QString& text, const QString& field) {
    const QString ascending =
        QStringLiteral("ORDER BY ") + quotedField(field) + QStringLiteral(" ASC /* ORDER ASC */");
    return text.contains(ascending) ? QStringLiteral(" DESC /* ORDER DESC */")
                                    : QStringLiteral(" ASC /* ORDER ASC */");
}

QStringList orderBy2(const QString& text, const QString& field, const QString& suffix) {
    const int marker = int(text.indexOf(kOrderByMarker));
    const QString kept = marker >= 0
                             ? text.left(marker)
                             : QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
    QStringList lines = linesOf(kept);
    lines.append(kOrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedField(field) + suffix);
    return lines;
}

} // namespace fw::sortsql
