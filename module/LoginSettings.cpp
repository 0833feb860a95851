/*
 * Resolves each login value on its own, so one load can take the URL from the environment and the
 * passwords from the INI file.
 */
#include "module/LoginSettings.h"

#include <QSettings>
#include <memory>

namespace korva {

namespace {

QString setting(const QSettings* file, const char* envName, const char* key) {
    const QByteArray env = qgetenv(envName);
    // A variable set to an empty text counts as not set, so it cannot blank out the file's value;
    // with no file either, the result is an empty string.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return file ? file->value(QLatin1String(key)).toString() : QString();
}

} // namespace

QString LoginSettings::configFilePath() {
    return qEnvironmentVariable("KORVA_CONFIG");
}

LoginSettings LoginSettings::load() {
    std::unique_ptr<QSettings> file;
    if (!configFilePath().isEmpty())
        file = std::make_unique<QSettings>(configFilePath(), QSettings::IniFormat);
    LoginSettings s;
    s.url = setting(file.get(), "KORVA_MODULE_DB_URL", "module_db_url");
    s.user = setting(file.get(), "KORVA_MODULE_DB_USER", "module_db_user");
    s.password = setting(file.get(), "KORVA_MODULE_DB_PASSWORD", "module_db_password");
    s.rolePassword = setting(file.get(), "KORVA_ROLE_PASSWORD", "role_password");
    return s;
}

} // namespace korva
