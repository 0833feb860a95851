#pragma once

namespace fw {

// The user's permissions in the current routine, as the host session holds them
// (true = forbidden).
struct Permissions {
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};

// Reads the three flags of the host session on "Data_Base". A flag is set exactly when the
// host says 1; Null counts as 0. Failures go on to the caller.
Permissions readPermissions();

} // namespace fw
