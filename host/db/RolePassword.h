#pragma once

#include <QString>

namespace db {
class Connection;
}

// The role password of the host database: read from a setting, kept in the database only as a
// salted hash (KORVA.SENHA_ROLE), checked by KORVA.SET_ROLE on both engines.
namespace hostdb {

// Hex SHA-256 of salt followed by the password (UTF-8); PostgreSQL computes the same with
// encode(sha256(convert_to(salt || password, 'UTF8')), 'hex').
QString passwordHash(const QString& salt, const QString& password);

// Stores the hash of the configured password of KORVA_USER when it is missing or no longer
// matches the setting. Does nothing when no password is configured.
void storeRolePasswordHash(db::Connection& conn);

} // namespace hostdb
