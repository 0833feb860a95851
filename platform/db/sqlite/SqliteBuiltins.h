#pragma once

struct sqlite3;

namespace db::sqlite {

// Registers on a SQLite session the functions of the host dialect that SQLite lacks, under the
// names the SQLite rules write: ora_sysdate, to_char, to_date, trunc (dates and numbers), rpad,
// lpad, ora_substr, ora_instr, ora_concat, to_number and nvl. USER and nextval belong to the
// host database.
void registerBuiltins(sqlite3* handle);

} // namespace db::sqlite
