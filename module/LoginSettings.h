#pragma once

#include <QString>

namespace korva {

// Where the module's own login finds its connection and the password of the host's KORVA_USER
// role. None of this is built in: each value comes from the environment or, failing that, from
// the workstation's configuration file (the same one the host database tools read). The
// secrets are never shown or logged.
//
//   environment                  configuration file line
//   KORVA_MODULE_DB_URL          module_db_url=       SQLite path or postgresql:// URL
//   KORVA_MODULE_DB_USER         module_db_user=      database user (may also be in the URL)
//   KORVA_MODULE_DB_PASSWORD     module_db_password=  database password (may also be in the URL)
//   KORVA_ROLE_PASSWORD          role_password=       password of the role KORVA_USER
//
// The file is the one KORVA_CONFIG names; without it there is no file.
struct LoginSettings {
    QString url;
    QString user;
    QString password;
    QString rolePassword;

    static LoginSettings load();
    static QString configFilePath();
};

} // namespace korva
