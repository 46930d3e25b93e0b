#pragma once
// The SQL functions that the translated dialect calls for the engine's operators
// (qz_add, qz_sub, qz_mul, qz_div for + - * /, qz_idiv for \, qz_mod for Mod,
// qz_pow for ^, qz_concat for &, qz_like for Like, qz_truth for a condition's
// value), the aggregates First and Last, and the exact sum, total and avg that
// replace SQLite's built-ins on the connection. How money stays exact is told at tenThousandths in the
// implementation. And the collation qz_nocase: text compared without regard to
// the case of any letter (Unicode case folding), where SQLite's NOCASE folds
// A-Z only (kNoCaseCollation, SqlDialect.h). And the dialect translated for
// statements about to run on a file's connection.

#include "platform/dao/SqlDialect.h"

struct sqlite3;

namespace dao {

void registerDialectFunctions(sqlite3* db);

} // namespace dao

namespace dao::dialect {

// toSqlite for statements about to run on `connection`, which tells the
// columns of a query's result as its catalogue declares them.
QString toSqlite(const QString& sql, sqlite3* connection);

} // namespace dao::dialect
