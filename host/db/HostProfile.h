#pragma once

#include "platform/db/HostProfile.h"

// What the data-access layer needs to know about the host database: its schemas, the function
// SET ROLE calls, the function that reports the session's user on SQLite, and the services
// each new session gets.
namespace hostdb {

db::HostProfile hostProfile();

// Makes hostProfile() the profile of every connection opened from now on without one of its
// own. Call once at start-up, before any session opens; repeated calls do nothing.
void installHostProfile();

} // namespace hostdb
