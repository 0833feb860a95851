#include "framework/RowLock.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace fw {

namespace {

const QString kOld = QStringLiteral("OLD_");

// Binds a parameter of the lock query from the edited row: the value as read for OLD_ names,
// as it is now for the others.
void bindFromRow(db::Param& p, db::Query& edited) {
    const bool old = p.name.startsWith(kOld, Qt::CaseInsensitive);
    db::Field& f = edited.fieldByName(old ? p.name.mid(kOld.size()) : p.name);
    p.setValue(f.kind(), old ? f.oldValue() : f.value());
}

bool sameValue(const QVariant& a, const QVariant& b) {
    const QVariant x = db::nullIfEmpty(a);
    const QVariant y = db::nullIfEmpty(b);
    if (db::isNull(x) || db::isNull(y))
        return db::isNull(x) && db::isNull(y);
    bool numberX = false;
    bool numberY = false;
    const double dx = x.toDouble(&numberX);
    const double dy = y.toDouble(&numberY);
    const bool numeric = x.metaType().id() != QMetaType::QString &&
                         y.metaType().id() != QMetaType::QString && numberX && numberY;
    if (numeric)
        return std::abs(dx - dy) <= 1e-9 * std::max(1.0, std::max(std::abs(dx), std::abs(dy)));
    return db::plainText(x) == db::plainText(y);
}

[[noreturn]] void refuse(const QString& message) {
    ui::messageBox(message, ui::MsgKind::Warning);
    throw Abort();
}

} // namespace

QString changedByAnotherUserMessage() {
    return QStringLiteral("Atenção! Outro usuário alterou este registro depois que ele foi "
                          "aberto.\nSuas alterações não foram gravadas: saia sem gravar e abra o "
                          "registro novamente.");
}

QString deletedByAnotherUserMessage() {
    return QStringLiteral("Atenção! Outro usuário excluiu este registro depois que ele foi "
                          "aberto.\nSuas alterações não foram gravadas.");
}

void lockAndCompare(db::Query& edited, const RowLock& lock) {
    db::Query stored;
    stored.setDatabaseName(edited.databaseName());
    stored.setSql(lock.sql);
    for (int i = 0; i < stored.params().count(); ++i)
        bindFromRow(stored.params()[i], edited);
    stored.open();
    if (stored.isEmpty())
        refuse(deletedByAnotherUserMessage());
    for (const auto& column : stored.fields()) {
        db::Field* read = edited.findField(column->fieldName());
        if (read && !sameValue(column->value(), read->oldValue()))
            refuse(changedByAnotherUserMessage());
    }
}

} // namespace fw
