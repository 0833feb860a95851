/*
 * Holds the process-wide default profile in a function-local static, built empty on first use.
 */
#include "platform/db/HostProfile.h"

namespace db {

namespace {
HostProfile& installed() {
    static HostProfile profile;
    return profile;
}
} // namespace

const HostProfile& defaultHostProfile() {
    return installed();
}

void setDefaultHostProfile(HostProfile profile) {
    installed() = std::move(profile);
}

} // namespace db
