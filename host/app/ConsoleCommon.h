#pragma once

#include <QString>

// Pieces the console programs (korva-sql, korva-check) share.

// The file behind a SQLite URL ("sqlite:" prefix optional); empty for a server URL.
QString sqliteFilePath(const QString& url);

// A value as one cell of a tab-separated line: backslash, tab and line breaks written as
// escapes, so that each row stays on one line and each value in its column.
QString tsvCell(QString text);
