#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

#include <memory>

// Test databases, one engine per test run: KORVA_TEST_ENGINE=sqlite|postgresql (default sqlite).
// On PostgreSQL the server is the throw-away cluster ./test starts; its URL (to the maintenance
// database) is in KORVA_TEST_PG_URL. Each call gives a fresh database of its own, dropped when
// the program ends.
namespace testdb {

db::Engine engine();

// The URL of a fresh, empty database on the engine under test.
QString freshEmptyUrl();
std::unique_ptr<db::Connection> openEmpty();

// The URL of a fresh copy of the host database with its schema and demo data (built once per
// test program, then copied). Only in programs linked with the host database library.
QString freshHostUrl();
std::unique_ptr<db::Connection> openHost();

} // namespace testdb
