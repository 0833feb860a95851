/*
 * Makes a database refuse one kind of write on one table by installing a trigger that raises the
 * given message. SQLite can raise it inside the trigger body, while PostgreSQL needs a function
 * for the trigger to call. The names come from schema, table and write, so a second call with the
 * same three fails on the existing name.
 */
#include "tests/support/Refusals.h"

#include "host/db/Schema.h"

namespace testdb {

namespace {

const char* verb(Write write) {
    switch (write) {
    case Write::Insert:
        return "INSERT";
    case Write::Update:
        return "UPDATE";
    case Write::Delete:
        return "DELETE";
    }
    return "";
}

// Doubles each quote so the message stays one literal: d'água becomes 'd''água'.
QString sqlLiteral(QString text) {
    return '\'' + text.replace('\'', QStringLiteral("''")) + '\'';
}

} // namespace

void refuseWrites(db::Connection& connection, const QString& schema, const QString& table,
                  Write write, const QString& message) {
    const db::Engine engine = connection.engine();
    const QString target = hostdb::objectName(engine, schema, table);
    const QString name =
        QStringLiteral("recusa_%1_%2_%3")
            .arg(schema.toLower(), table.toLower(), QString::fromLatin1(verb(write)).toLower());
    if (engine == db::Engine::SQLite) {
        connection.execNative(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN "
                           "SELECT RAISE(ABORT, %4); END")
                .arg(name, QLatin1String(verb(write)), target, sqlLiteral(message)));
        return;
    }
    // The function must exist before the trigger that names it.
    connection.execNative(QStringLiteral("CREATE FUNCTION public.%1() RETURNS trigger "
                                         "LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION %2; "
                                         "END $f$")
                              .arg(name, sqlLiteral(message)));
    connection.execNative(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                         "EXECUTE FUNCTION public.%1()")
                              .arg(name, QLatin1String(verb(write)), target));
}

} // namespace testdb
