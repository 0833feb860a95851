#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Connection;
class Query;

// The database component every query names ("Data_Base"). It either borrows a session that a
// host opened (adopt/detach) or logs in by itself with its own parameters.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr, const QString& objectName = {});
    ~Database() override;

    // The name queries use to find it; matched without regard to case.
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& databaseName() const { return databaseName_; }
    static Database* find(const QString& databaseName);

    // Connection parameters, "NAME=VALUE" lines. Replaceable only while detached.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    QString paramValue(const QString& name) const;

    // Borrows an open session (nothing runs on it; the after-connect hook does not run).
    void adopt(Connection* session);
    // Lets go of the session: a borrowed one stays open, an own one is closed.
    void detach();
    bool connected() const { return session_ != nullptr; }
    // Whether the session it holds was ended by the server (see Connection::lost).
    bool sessionLost() const;
    // The session; logs in by itself when there is none.
    Connection& connection();

    // How this component logs in by itself: turns its parameters into an open session.
    // Installed by whoever owns the settings (never built in).
    using LoginHandler = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
    void setLoginHandler(LoginHandler h) { loginHandler_ = std::move(h); }
    void login();
    // Runs after a login of its own, never after adopt.
    std::function<void(Database&)> afterConnect;

    // Transactions on the session.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Runs work as one unit: inside the transaction already open, or in one of its own that is
    // committed when work returns and rolled back when it throws; work's error is rethrown.
    void allOrNothing(const std::function<void()>& work);

    // Data sets opened on it.
    void registerDataSet(Query* q);
    void unregisterDataSet(Query* q);
    void closeDataSets();

private:
    QString databaseName_ = QStringLiteral("Data_Base");
    QStringList params_;
    Connection* session_ = nullptr;
    std::unique_ptr<Connection> ownSession_;
    LoginHandler loginHandler_;
    QList<QPointer<Query>> dataSets_;
};

} // namespace db
