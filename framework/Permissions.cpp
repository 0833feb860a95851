/*
 * Asks the host package for the three prohibition flags in one query and turns them into booleans.
 */
#include "framework/Permissions.h"

#include "platform/db/Query.h"

namespace fw {

Permissions readPermissions() {
    db::Query q;
    q.setSql({QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                             "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                             "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL")});
    q.open();
    auto flag = [&](const char* column) {
        db::Field& f = q.fieldByName(QLatin1String(column));
        return !f.isNull() && f.asInteger() == 1;
    };
    // Filled by position, so this order must match the declaration order in Permissions.
    return {flag("NO_INSERT"), flag("NO_UPDATE"), flag("NO_DELETE")};
}

} // namespace fw
