/*
 * Keeps a statement's named parameters as a short list searched without regard to case, and
 * rebuilds that list when the text changes.
 */
#include "platform/db/Param.h"

#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"

namespace db {

QStringList parameterNames(const QString& sql) {
    return hostParameterNames(sql);
}

// The new list is built aside because find still reads the old one. Pointers and references to
// parameters do not survive the swap.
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
    // Adding without a value still marks the parameter bound, so it runs as Null.
    list_.push_back(Param{name, type, v, true});
    return list_.back();
}

} // namespace db
