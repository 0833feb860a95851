// The dialect translator on arbitrary text, for each engine: it either translates or throws
// TranslationError (DatabaseError), never crashes, overflows its stack or reads out of bounds.
// The first byte picks the engine; the rest is the statement, as UTF-8.
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "tests/platform/db/TestHostProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const db::HostProfile host = testHostProfile();
    static const db::Engine engines[] = {db::Engine::PostgreSQL, db::Engine::SQLite,
                                         db::Engine::Oracle};
    const db::Engine engine = engines[data[0] % 3];
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const db::Translation t = db::translate(sql, engine, host);
        for (const db::EngineStatement& st : t.statements)
            if (st.text.isNull() && !st.paramNames.isEmpty())
                __builtin_trap(); // placeholders in no text
    } catch (const db::DatabaseError&) {
    }
    db::hostParameterNames(sql);
    db::holdsNoStatement(sql);
    return 0;
}
