/*
 * Tells SQLite file paths from server URLs, and escapes text so that a value fits in one cell.
 */
#include "host/app/ConsoleCommon.h"

#include <algorithm>

QString sqliteFilePath(const QString& url) {
    if (url.contains(QLatin1String("://")) || url == QLatin1String(":memory:"))
        return {};
    return url.startsWith(QLatin1String("sqlite:")) ? url.mid(7) : url;
}

QString tsvCell(QString text) {
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == '\\' || c == '\t' || c == '\n' || c == '\r';
    });
    if (plain)
        return text;
    // Backslashes go first: replaced later, they would double the ones the other escapes add.
    return text.replace('\\', QLatin1String("\\\\"))
        .replace('\t', QLatin1String("\\t"))
        .replace('\n', QLatin1String("\\n"))
        .replace('\r', QLatin1String("\\r"));
}
