#pragma once
// The engine's operators and functions as functions of the shop's PostgreSQL
// server, installed with its schemas (PostgresConnection::prepareShopDatabase)
// where no plain translation keeps their meaning: the dialect's PostgreSQL
// target calls them by their qz_ names, as its SQLite target calls the
// functions registered on a file's connection.
//
// Errors keep the engine's meaning through standard SQLSTATEs, which the store
// maps back: 22012 division by zero (11), 22023 an invalid procedure call (5),
// 22004 an invalid use of Null (94), 22003 an overflow (6), 22018 a type
// mismatch (13), 2201B an invalid Like pattern (93).

namespace dao::server {

// The schema the functions are installed in, by whose name the dialect calls them.
inline constexpr const char* kEngineFunctionSchema = "public";

// One script of CREATE OR REPLACE statements for that schema; run again, it
// changes nothing.
const char* engineFunctionsScript();

} // namespace dao::server
