#include "host/db/RolePassword.h"

#include "host/db/HostDatabase.h"
#include "host/db/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace hostdb {

namespace {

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

void storeRolePasswordHash(db::Connection& conn) {
    const QString password = rolePassword();
    if (password.isEmpty())
        return;
    const QString table = objectName(conn.engine(), "korva", "senha_role");
    QSqlQuery q(conn.qt());
    q.prepare("SELECT salt, hash FROM " + table + " WHERE role = ?");
    q.addBindValue(QStringLiteral("KORVA_USER"));
    if (!q.exec())
        throw db::DatabaseError(q.lastError().text());
    if (q.next() && passwordHash(q.value(0).toString(), password) == q.value(1).toString())
        return;
    q.finish();
    const QString salt = randomSalt();
    QSqlQuery w(conn.qt());
    w.prepare("DELETE FROM " + table + " WHERE role = ?");
    w.addBindValue(QStringLiteral("KORVA_USER"));
    if (!w.exec())
        throw db::DatabaseError(w.lastError().text());
    w.prepare("INSERT INTO " + table + " (role, salt, hash) VALUES (?, ?, ?)");
    w.addBindValue(QStringLiteral("KORVA_USER"));
    w.addBindValue(salt);
    w.addBindValue(passwordHash(salt, password));
    if (!w.exec())
        throw db::DatabaseError(w.lastError().text());
}

} // namespace hostdb
