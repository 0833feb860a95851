#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Connection;

// What this layer needs to know about the host database a session belongs to. The layer itself
// names no host object: whoever owns the host database (its host/db library, or a test) hands a
// profile to each connection as it opens.
struct HostProfile {
    // The host's schemas, in upper case. SCHEMA.OBJECT under one of them names a host object,
    // which each engine spells its own way; any other qualified name is left as written.
    QSet<QString> schemas;
    // The host function that enables a role with its password, as its qualified name in upper
    // case ({"SCHEMA", "FUNCTION"}). "SET ROLE r IDENTIFIED BY p" becomes a call of it; when
    // empty the statement is refused.
    QStringList roleFunction;
    // The function that reports the session's user on engines without a session user of their
    // own (USER is written as a call of it). When empty, USER is refused there.
    QString sessionUserFunction;
    // Runs on each new session right after it opens (the host registers its services this way).
    std::function<void(Connection&)> sessionSetup;

    bool isSchema(const QString& upperName) const { return schemas.contains(upperName); }
};

// The profile a connection gets when it is opened without one. Empty until the host installs
// its own; set it at start-up, before any session opens.
const HostProfile& defaultHostProfile();
void setDefaultHostProfile(HostProfile profile);

} // namespace db
