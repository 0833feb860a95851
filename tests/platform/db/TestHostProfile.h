#pragma once

#include "platform/db/HostProfile.h"

// The host the statements of these tests are written for: the schemas, the role function and
// the session-user function of the host database, and nothing run when a session opens.
inline db::HostProfile testHostProfile() {
    db::HostProfile p;
    for (const char* s : {"KORVA", "KORVA_FIS", "KORVA_FIN", "KORVA_GER", "KORVA_MAT", "KORVA_PCP",
                          "KORVA_PEC", "KORVA_RH", "KORVA_VEN", "SYS"})
        p.schemas.insert(QString::fromLatin1(s));
    p.roleFunction = {QStringLiteral("KORVA"), QStringLiteral("SET_ROLE")};
    p.sessionUserFunction = QStringLiteral("korva_user");
    return p;
}
