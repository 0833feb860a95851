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

// What becomes of a stored role password that differs from the configured one.
enum class StoredRolePassword {
    Keep,    // it stays: a mistyped or stale setting must not lock every user out
    Replace, // the configured one takes its place (an administrator asked for it)
};

// Stores the hash of the configured password of KORVA_USER when none is stored, and when one
// that no longer matches the setting is stored and policy is Replace. Does nothing when no
// password is configured. Returns whether a different stored password was kept.
bool storeRolePasswordHash(db::Connection& conn,
                           StoredRolePassword policy = StoredRolePassword::Replace);

} // namespace hostdb
