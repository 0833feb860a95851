/*
 * Brings a host database to the current schema version and sets per-session values.
 * createOrUpgrade reads the stored version, runs the missing steps in order, rebuilds what is not
 * table data and records the new version, all in one transaction. The company and permission
 * setters call host functions by SQL, so those must already exist in the PostgreSQL database or be
 * registered on the SQLite session.
 */
#include "host/db/HostDatabase.h"

#include "host/db/Ddl.h"
#include "host/db/HostProfile.h"
#include "host/db/Native.h"
#include "host/db/RolePassword.h"
#include "host/db/Schema.h"
#include "host/db/Services.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QDir>
#include <QStandardPaths>

namespace hostdb {

using db::Engine;

namespace {

void runAll(db::Connection& conn, const QStringList& statements) {
    for (const QString& s : statements)
        conn.execNative(s);
}

// Looks the table up in the catalog because querying a missing table would fail, and on PostgreSQL
// a failed statement aborts the surrounding transaction. to_regclass gives NULL for an unknown
// name; SQLite gives no row, which value() returns as an invalid QVariant.
bool versionTableExists(db::Connection& conn) {
    if (conn.engine() == Engine::PostgreSQL)
        return !native::value(conn, "SELECT to_regclass('korva.versao_esquema')::text").isNull();
    return native::value(conn, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                         {QStringLiteral("korva__versao_esquema")})
        .isValid();
}

// Steps from one version to the next; step n brings a database from version n-1 to n.
void upgradeStep(db::Connection& conn, int toVersion) {
    switch (toVersion) {
    case 1:
        // A new database starts here with today's table definitions and then runs the later steps
        // too, so each later step must work on freshly created tables as well as on old ones.
        runAll(conn, tableStatements(conn.engine()));
        break;
    case 2:
        // Branches of activity of more than two letters ("FRIG"); the item list's index.
        if (conn.engine() == Engine::PostgreSQL)
            conn.execNative(QStringLiteral("ALTER TABLE korva_fis.empresa ALTER COLUMN "
                                           "ramo_atividade TYPE VARCHAR(10)"));
        runAll(conn, indexStatements(conn.engine()));
        break;
    // The empty step still matters: the higher number makes createOrUpgrade enter its upgrade
    // branch, which rebuilds the views.
    case 3:
        // Only views: the table function of substitution fields as a view on SQLite.
        break;
    // Raising kSchemaVersion without adding a case ends here, and the whole upgrade is rolled
    // back.
    default:
        throw db::DatabaseError(QStringLiteral("No upgrade to version %1").arg(toVersion));
    }
}

} // namespace

int schemaVersion(db::Connection& conn) {
    if (!versionTableExists(conn))
        return 0;
    // max() over an empty table returns one row holding NULL, which counts as version 0.
    const QVariant v = native::value(
        conn, "SELECT max(versao) FROM " + objectName(conn.engine(), "korva", "versao_esquema"));
    return v.isNull() ? 0 : v.toInt();
}

bool createOrUpgrade(db::Connection& conn, StoredRolePassword policy) {
    bool kept = false;
    native::inTransaction(conn, [&] {
        const int current = schemaVersion(conn);
        // Refuses before anything is written: a database at version 4 stops a program built for 3.
        if (current > kSchemaVersion)
            throw db::DatabaseError(
                QStringLiteral("O banco de dados está na versão %1, mais nova que a deste "
                               "programa (%2).")
                    .arg(current)
                    .arg(kSchemaVersion));
        if (current < kSchemaVersion) {
            for (int v = current + 1; v <= kSchemaVersion; ++v)
                upgradeStep(conn, v);
            // Services and views are rebuilt whole at each upgrade.
            if (conn.engine() == Engine::PostgreSQL)
                runAll(conn, postgresServiceStatements());
            runAll(conn, viewStatements(conn.engine()));
            // GRANT ... ON ALL TABLES covers only tables and views that exist when it runs, so the
            // grants follow the views.
            if (conn.engine() == Engine::PostgreSQL)
                runAll(conn, postgresGrantStatements());
            const QString table = objectName(conn.engine(), "korva", "versao_esquema");
            native::exec(conn, "DELETE FROM " + table);
            native::exec(conn, "INSERT INTO " + table + " (versao) VALUES (?)", {kSchemaVersion});
        }
        // Stands outside the version check, so a password configured later is also handled on a
        // current database.
        kept = storeRolePasswordHash(conn, policy);
    });
    return kept;
}

void registerSqliteServices() {
    installHostProfile();
}

QString defaultDatabasePath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/korva/demo.sqlite");
}

void setSessionCompany(db::Connection& conn, int company) {
    conn.execNative(QStringLiteral("SELECT %1(%2)")
                        .arg(functionName(conn.engine(), "korva", "pkg_korva", "set_empresa"))
                        .arg(company));
}

// Each call writes all three flags: noInsert alone sends 1, 0, 0 and so clears the other two.
void setRoutinePermissions(db::Connection& conn, bool noInsert, bool noUpdate, bool noDelete) {
    const Engine e = conn.engine();
    conn.execNative(QStringLiteral("SELECT %1(%2), %3(%4), %5(%6)")
                        .arg(functionName(e, "korva", "pkg_korva", "set_no_insert"))
                        .arg(noInsert ? 1 : 0)
                        .arg(functionName(e, "korva", "pkg_korva", "set_no_update"))
                        .arg(noUpdate ? 1 : 0)
                        .arg(functionName(e, "korva", "pkg_korva", "set_no_delete"))
                        .arg(noDelete ? 1 : 0));
}

void setSqliteSessionUser(db::Connection& conn, const QString& user) {
    if (conn.engine() == Engine::SQLite)
        conn.sessionState().insert(QLatin1String(kStateUser), user.toUpper());
}

} // namespace hostdb
