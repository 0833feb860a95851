#pragma once

namespace db {

// The engines a session can run on. Statements are written in the host's own dialect;
// Oracle receives them untouched, the other two get them translated. What differs between
// them lives behind EngineDriver (engineDriver(Engine) gives an engine's driver).
enum class Engine { Oracle, PostgreSQL, SQLite };

} // namespace db
