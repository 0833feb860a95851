#include "host/app/ConsoleCommon.h"

QString sqliteFilePath(const QString& url) {
    if (url.contains(QLatin1String("://")) || url == QLatin1String(":memory:"))
        return {};
    return url.startsWith(QLatin1String("sqlite:")) ? url.mid(7) : url;
}

QString tsvCell(QString text) {
    return text.replace('\\', QLatin1String("\\\\"))
        .replace('\t', QLatin1String("\\t"))
        .replace('\n', QLatin1String("\\n"))
        .replace('\r', QLatin1String("\\r"));
}
