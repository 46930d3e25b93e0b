#pragma once
// The SQL functions that the translated dialect calls for the engine's operators
// (qz_add, qz_sub, qz_mul, qz_div for + - * /, qz_idiv for \, qz_mod for Mod,
// qz_pow for ^, qz_concat for &, qz_like for Like, qz_truth for a condition's
// value) and the exact sum, total and
// avg that replace SQLite's built-ins on the connection.

#include <optional>

struct sqlite3;

namespace dao {

void registerDialectFunctions(sqlite3* db);

// Money in SQL. Currency is stored as REAL rounded to four decimals, so a
// double that lies within a few units of its last place of a whole number of
// ten-thousandths is taken to be that number of ten-thousandths. Arithmetic and
// sums whose operands are all such values are done on those whole numbers and
// the result is the double nearest to the exact decimal; any other value is
// reckoned in double as before. This is the value in ten-thousandths, if it
// is one.
std::optional<long long> tenThousandths(double value);

} // namespace dao
