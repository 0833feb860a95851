#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace db {

// A session opened through one of Qt's SQL drivers. The engines use Qt only to open and close
// the session (the driver sets the session up the way the host expects) and take the engine's
// own handle from it; every statement goes through that handle.
class QtSession {
public:
    // driver: "QSQLITE", "QPSQL"; configure names the database before it opens. Throws
    // DatabaseError naming the database by its description and carrying the driver's message.
    QtSession(const QString& driver, const std::function<void(QSqlDatabase&)>& configure,
              const QString& description);
    ~QtSession();
    QtSession(const QtSession&) = delete;
    QtSession& operator=(const QtSession&) = delete;

    // The engine's handle, when the driver reports it under this type name ("sqlite3*").
    void* handle(const char* typeName) const;

private:
    QString name_;
};

} // namespace db
