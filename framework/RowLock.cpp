#include "framework/RowLock.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QVariantMap>
#include <cmath>

namespace fw {

namespace {

const QString kOld = QStringLiteral("OLD_");

// Binds the lock query's parameters from the edited row: OLD_ names take the value as read
// (or, once the row is written, as written), the others the value as it is now.
void bindFromRow(db::Query& stored, db::Query& edited, bool written) {
    for (int i = 0; i < stored.params().count(); ++i) {
        db::Param& p = stored.params()[i];
        const bool old = p.name.startsWith(kOld, Qt::CaseInsensitive);
        db::Field& f = edited.fieldByName(old ? p.name.mid(kOld.size()) : p.name);
        p.setValue(f.kind(), old && !written ? f.oldValue() : f.value());
    }
}

// Which row the parameters name.
QString rowKey(db::Query& stored) {
    QStringList values;
    for (int i = 0; i < stored.params().count(); ++i)
        values << db::plainText(stored.params()[i].value);
    return values.join(QLatin1Char('\x1f'));
}

// What this module's last save of a row wrote and what the engine then held: the engine may
// keep a value in another form than the one written (an empty value as the column's default, a
// code in capitals), while the edited query keeps the written form until it is read again. Kept
// on the edited query, which outlives the editors that save through it.
class WrittenRows : public QObject {
public:
    explicit WrittenRows(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("korvaWrittenRows"));
    }
    struct Written {
        QVariantMap written;
        QVariantMap stored;
    };
    QHash<QString, Written> rows;

    static WrittenRows& of(db::Query& edited) {
        for (QObject* child : edited.children())
            if (auto* w = dynamic_cast<WrittenRows*>(child))
                return *w;
        return *new WrittenRows(&edited);
    }
};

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
    bindFromRow(stored, edited, false);
    stored.open();
    if (stored.isEmpty())
        refuse(deletedByAnotherUserMessage());
    const auto own = WrittenRows::of(edited).rows.constFind(rowKey(stored));
    for (const auto& column : stored.fields()) {
        const QString name = column->fieldName().toUpper();
        db::Field* read = edited.findField(name);
        if (!read || sameValue(column->value(), read->storedValue()))
            continue;
        // Our own last save, stored in the engine's form.
        const bool ownForm = own != WrittenRows::of(edited).rows.constEnd() &&
                             sameValue(read->oldValue(), own->written.value(name)) &&
                             sameValue(column->value(), own->stored.value(name));
        if (!ownForm)
            refuse(changedByAnotherUserMessage());
    }
}

void rememberWritten(db::Query& edited, const RowLock& lock) {
    db::Query stored;
    stored.setDatabaseName(edited.databaseName());
    stored.setSql(lock.sql);
    bindFromRow(stored, edited, true);
    stored.open();
    if (stored.isEmpty())
        return;
    WrittenRows::Written w;
    for (const auto& column : stored.fields()) {
        const QString name = column->fieldName().toUpper();
        if (db::Field* f = edited.findField(name)) {
            w.written.insert(name, f->value());
            w.stored.insert(name, column->value());
        }
    }
    WrittenRows::of(edited).rows.insert(rowKey(stored), w);
}

} // namespace fw
