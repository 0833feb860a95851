#pragma once

#include "platform/db/Dialect.h"

namespace db {

// SET ROLE carries a password: it is recognised before anything else looks at the text, and no
// message raised while handling it repeats any part of it.
bool isSetRole(const QString& sql);

// "SET ROLE role IDENTIFIED BY password" as a call of the host's role function, both values
// bound to its placeholders (EngineStatement::values). Throws TranslationError (without the secret)
// when malformed or when the host names no role function.
Translation translateSetRole(const QString& sql, const DialectRules& rules,
                             const HostProfile& host);

} // namespace db
