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
    return lines;
}

namespace {

// Where the marker stands in a statement text outside literals, quoted names and comments: the
// first place (or the last, when `last`), or -1. A literal may run over several lines, so the
// text is read from its start; the marker's text inside a value or a name is no anchor.
qsizetype markerPosition(const QString& text, const QString& marker, bool last) {
    enum class In { Plain, Text, Name, LineComment, BlockComment };
    In in = In::Plain;
    qsizetype found = -1;
    const qsizetype n = text.size();
    auto at = [&](qsizetype i, const char* s) {
        return QStringView(text).mid(i).startsWith(QLatin1String(s));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (in) {
        case In::Plain:
            if (QStringView(text).mid(i).startsWith(marker)) {
                found = i;
                if (!last)
                    return found;
                i += marker.size() - 1;
            } else if (c == QLatin1Char('\'')) {
                in = In::Text;
            } else if (c == QLatin1Char('"')) {
                in = In::Name;
            } else if (at(i, "--")) {
                in = In::LineComment;
            } else if (at(i, "/*")) {
                in = In::BlockComment;
                ++i;
            }
            break;
        case In::Text:
        case In::Name: {
            const QChar quote = in == In::Text ? QLatin1Char('\'') : QLatin1Char('"');
            if (c == quote) {
                if (i + 1 < n && text[i + 1] == quote)
                    ++i; // a doubled quote stays inside
                else
                    in = In::Plain;
            }
            break;
        }
        case In::LineComment:
            if (c == QLatin1Char('\n'))
                in = In::Plain;
            break;
        case In::BlockComment:
            if (at(i, "*/")) {
                in = In::Plain;
                ++i;
            }
            break;
        }
    }
    return found;
}

} // namespace

int lastMarkerLine(const QStringList& lines, const QString& marker) {
    // A line may itself hold line breaks (a value typed with them): lines are told apart by
    // where each one starts in the joined text.
    const qsizetype at = markerPosition(lines.join(QLatin1Char('\n')), marker, true);
    if (at < 0)
        return -1;
    qsizetype start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        start += lines[i].size() + 1;
        if (at < start)
            return i;
    }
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
    const int marker = int(markerPosition(text, kOrderByMarker, false));
    const QString kept = marker >= 0
                             ? text.left(marker)
                             : QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
    QStringList lines = linesOf(kept);
    lines.append(kOrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedField(field) + suffix);
    return lines;
}

} // namespace fw::sortsql
