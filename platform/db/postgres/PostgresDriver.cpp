#include "platform/db/postgres/PostgresDriver.h"

#include "platform/db/Errors.h"
#include "platform/db/QtSession.h"
#include "platform/db/postgres/PgStream.h"
#include "platform/db/postgres/PostgresRules.h"

#include <QUrl>
#include <libpq-fe.h>

namespace db::postgres {

namespace {

class PostgresSession : public Session {
public:
    PostgresSession(const QUrl& url, const QString& description)
        : qt_(
              QStringLiteral("QPSQL"),
              [&](QSqlDatabase& qdb) {
                  qdb.setHostName(url.host());
                  qdb.setPort(url.port(5432));
                  qdb.setDatabaseName(url.path().mid(1));
                  qdb.setUserName(url.userName());
                  qdb.setPassword(url.password());
              },
              description),
          conn_(static_cast<PGconn*>(qt_.handle("pg_conn*"))) {
        if (!conn_)
            throw DatabaseError(QStringLiteral("Cannot open database %1").arg(description));
        runScript(QStringLiteral("SET client_min_messages = warning"));
    }

    std::unique_ptr<ResultStream> run(const QString& sql, const QVariantList& values,
                                      bool wantRows) override {
        if (wantRows && Stream::suitsCursor(sql))
            return std::make_unique<Stream>(conn_, sql, values, Stream::ThroughCursor{});
        return std::make_unique<Stream>(conn_, sql, values, wantRows);
    }

    void runScript(const QString& sql) override {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        const QString msg =
            QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            throw DatabaseError(msg.isEmpty() ? QStringLiteral("Statement failed") : msg, msg);
    }

    void* nativeHandle() const override { return conn_; }
    // libpq marks the session bad once a statement has found the server gone.
    bool lost() const override { return PQstatus(conn_) != CONNECTION_OK; }

private:
    QtSession qt_;
    PGconn* conn_;
};

} // namespace

bool Driver::accepts(const QString& url) const {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<Session> Driver::open(const QString& url, const QString& description) const {
    return std::make_unique<PostgresSession>(QUrl(url), description);
}

const DialectRules& Driver::rules() const {
    static const Rules rules;
    return rules;
}

} // namespace db::postgres
