#pragma once

#include <QString>

namespace korva {

// Where the module's own login finds its connection and the password of the host's KORVA_USER
// role. None of this is built in: each value comes from the environment or, failing that, from
// the configuration file. The secrets are never shown or logged.
//
//   environment                   configuration file (INI, group [login])
//   KORVA_MODULE_DB_URL           url            SQLite path or postgresql:// URL
//   KORVA_MODULE_DB_USER          user           database user (may also be in the URL)
//   KORVA_MODULE_DB_PASSWORD      password       database password (may also be in the URL)
//   KORVA_USER_ROLE_PASSWORD      rolePassword   password of the role KORVA_USER
//
// The file is KORVA_MODULE_CONFIG when set, else $XDG_CONFIG_HOME/korva/module.conf
// (~/.config/korva/module.conf).
struct LoginSettings {
    QString url;
    QString user;
    QString password;
    QString rolePassword;

    static LoginSettings load();
    static QString configFilePath();
};

} // namespace korva
