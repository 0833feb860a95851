#include "platform/db/Columns.h"

#include <QStringList>

namespace db {

FieldKind kindFromDeclaredType(const QString& declared, int* size) {
    const QString t = declared.trimmed().toUpper();
    auto args = [&]() -> QStringList {
        const int open = t.indexOf('(');
        const int close = t.lastIndexOf(')');
        if (open < 0 || close < open)
            return {};
        return t.mid(open + 1, close - open - 1).split(',');
    };
    const QStringList a = args();
    if (size)
        *size = a.isEmpty() ? 0 : a.first().trimmed().toInt();
    if (t.isEmpty())
        return FieldKind::Unknown;
    if (t.startsWith("INT") || t == "BIGINT" || t == "SMALLINT")
        return FieldKind::Integer;
    if (t.startsWith("NUMERIC") || t.startsWith("NUMBER") || t.startsWith("DECIMAL")) {
        if (a.size() == 1 || (a.size() == 2 && a[1].trimmed().toInt() == 0))
            return FieldKind::Integer;
        return FieldKind::Float;
    }
    if (t.startsWith("REAL") || t.startsWith("DOUBLE") || t.startsWith("FLOAT"))
        return FieldKind::Float;
    if (t.startsWith("VARCHAR") || t.startsWith("CHAR") || t.startsWith("NVARCHAR") ||
        t.startsWith("CHARACTER"))
        return FieldKind::String;
    if (t == "TEXT" || t == "CLOB" || t == "LONG")
        return FieldKind::Memo;
    if (t.startsWith("TIMESTAMP") || t == "DATE" || t == "DATETIME")
        return FieldKind::DateTime;
    if (t == "BLOB" || t == "BYTEA")
        return FieldKind::Blob;
    return FieldKind::Unknown;
}

} // namespace db
