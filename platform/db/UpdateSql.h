#pragma once

#include <QObject>
#include <QStringList>

namespace db {

// The insert, modify and delete statements that apply a data set's cached rows. Parameters
// named like a field take the row's value; ":OLD_X" takes field X as it was read.
// A statement that is only a comment keeps rows in the cache without touching the database.
class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr, const QString& name = {}) : QObject(parent) {
        setObjectName(name);
    }
    QStringList insertSql;
    QStringList modifySql;
    QStringList deleteSql;
};

} // namespace db
