#include "module/LoginSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace korva {

namespace {

QString setting(const QSettings& file, const char* envName, const char* key) {
    const QByteArray env = qgetenv(envName);
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return file.value(QStringLiteral("login/") + QLatin1String(key)).toString();
}

} // namespace

QString LoginSettings::configFilePath() {
    const QByteArray explicitPath = qgetenv("KORVA_MODULE_CONFIG");
    if (!explicitPath.isEmpty())
        return QString::fromLocal8Bit(explicitPath);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korva/module.conf"));
}

LoginSettings LoginSettings::load() {
    const QSettings file(configFilePath(), QSettings::IniFormat);
    LoginSettings s;
    s.url = setting(file, "KORVA_MODULE_DB_URL", "url");
    s.user = setting(file, "KORVA_MODULE_DB_USER", "user");
    s.password = setting(file, "KORVA_MODULE_DB_PASSWORD", "password");
    s.rolePassword = setting(file, "KORVA_USER_ROLE_PASSWORD", "rolePassword");
    return s;
}

} // namespace korva
