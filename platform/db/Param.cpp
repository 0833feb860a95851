#include "platform/db/Param.h"

#include "platform/db/Errors.h"

namespace db {

QVariant Param::boundValue() const {
    if (isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return coerceToKind(value, dataType, name);
}

// A light scan for ":name" markers that skips literals, quoted names and comments; the full
// translator does the real work when the statement runs.
QStringList parameterNames(const QString& sql) {
    QStringList names;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const int end = int(sql.indexOf(c, i + 1));
            i = end < 0 ? n : end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const int end = int(sql.indexOf('\n', i));
            i = end < 0 ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == '_') &&
                   (i == 0 || sql[i - 1] != ':')) {
            int j = i + 1;
            while (j < n &&
                   (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$' || sql[j] == '#'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            i = j - 1;
        }
    }
    return names;
}

void Params::parseFrom(const QString& hostSql) {
    std::vector<Param> rebuilt;
    for (const QString& name : parameterNames(hostSql)) {
        if (const Param* old = find(name))
            rebuilt.push_back(*old);
        else
            rebuilt.push_back(Param{name, FieldKind::Unknown, QVariant(), false});
    }
    list_ = std::move(rebuilt);
}

Param* Params::find(const QString& name) {
    for (Param& p : list_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const {
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name) {
    if (Param* p = find(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Param& Params::add(const QString& name, FieldKind type, const QVariant& v) {
    if (Param* p = find(name)) {
        p->setValue(type, v);
        return *p;
    }
    list_.push_back(Param{name, type, v, true});
    return list_.back();
}

} // namespace db
