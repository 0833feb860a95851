#pragma once

#include <QString>

// Which database a program (korva-host, korva-sql, korva-check) opens, and where the password
// of a server URL comes from. The one place that decides it, so the three agree.
//
// The URL is --db, else the environment's KORVA_DB, else none (the demo database). A server URL
// without a password leaves it to libpq's usual sources (PGPASSWORD, PGPASSFILE, ~/.pgpass), or
// takes it from the first line of --db-password-file. A password written in --db still works,
// but every local user can read it in the process list, so the program is told to warn.
struct DatabaseRequest {
    QString url;          // --db; empty when not given
    QString passwordFile; // --db-password-file; empty when not given
};

struct DatabaseChoice {
    QString url;     // what to open, with the file's password in it; empty: the demo database
    QString warning; // a line for standard error, when the command line shows a password
    QString problem; // set when the request cannot be used (nothing else is then)
};

// `environmentUrl` is KORVA_DB as the environment holds it (empty when unset).
DatabaseChoice chooseDatabase(const DatabaseRequest& request, const QString& environmentUrl);

// chooseDatabase with KORVA_DB read from this process's environment.
DatabaseChoice chooseDatabase(const DatabaseRequest& request);

// The help line of --db-password-file, the same in every program.
inline constexpr const char* kDbPasswordFileHelp =
    "The password of a postgresql:// URL, on the first line of FILE (keep it readable by you "
    "only).";
