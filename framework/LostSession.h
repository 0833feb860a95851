#pragma once

#include <QString>

namespace db {
class Database;
}

namespace fw {

// Whether the server ended the session of the module's database component ("Data_Base"), or
// of the given one: it was terminated or the server restarted. Nothing can be read or written
// on it any more, yet every window must still close; the user is told so in a few words of
// ours rather than the driver's text.
bool sessionLost(const db::Database* database = nullptr);

// What the user reads when the session is gone.
QString lostSessionMessage();
// What an editor says before it closes on a lost session, throwing away what was typed.
QString lostChangesMessage();

} // namespace fw
