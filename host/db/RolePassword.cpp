/*
 * Resolves the role password from the environment or a configuration file and keeps a salted hash
 * of it in the database. storeRolePasswordHash takes the setting from rolePassword, hashes it
 * under the stored salt to compare, and either leaves the row or writes a new one with a fresh
 * salt. An empty string means no password throughout, so an unreadable file and a missing key look
 * the same to the caller.
 */
#include "host/db/RolePassword.h"

#include "host/db/HostDatabase.h"
#include "host/db/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace hostdb {

namespace {

// The first matching line wins. Lines are trimmed before the test, so "  role_password=abc " gives
// "abc", while a blank before the equals sign prevents a match.
QString passwordFromConfigFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("role_password=")))
            return line.mid(int(qstrlen("role_password=")));
    }
    return {};
}

QString randomSalt() {
    QByteArray bytes(16, Qt::Uninitialized);
    // bounded excludes its limit, so each byte is 0 to 255.
    for (char& b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

QString rolePassword() {
    const QString fromEnv = qEnvironmentVariable("KORVA_ROLE_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString config = qEnvironmentVariable("KORVA_CONFIG");
    return config.isEmpty() ? QString() : passwordFromConfigFile(config);
}

QString passwordHash(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool storeRolePasswordHash(db::Connection& conn, StoredRolePassword policy) {
    const QString password = rolePassword();
    if (password.isEmpty())
        return false;
    const QString table = objectName(conn.engine(), "korva", "senha_role");
    const QString role = QStringLiteral("KORVA_USER");
    const QList<QVariantList> stored =
        conn.selectNative("SELECT salt, hash FROM " + table + " WHERE role = ?", {role});
    // The stored salt has to be reused here, as a fresh one would give a different hash.
    if (!stored.isEmpty() && passwordHash(stored.first().value(0).toString(), password) ==
                                 stored.first().value(1).toString())
        return false;
    if (!stored.isEmpty() && policy == StoredRolePassword::Keep)
        return true;
    const QString salt = randomSalt();
    conn.execNative("DELETE FROM " + table + " WHERE role = ?", {role});
    conn.execNative("INSERT INTO " + table + " (role, salt, hash) VALUES (?, ?, ?)",
                    {role, salt, passwordHash(salt, password)});
    return false;
}

} // namespace hostdb
