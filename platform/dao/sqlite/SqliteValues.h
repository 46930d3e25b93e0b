#pragma once
// Values read from and bound to SQLite's statements in the forms of
// ValueConvert.h.

#include "platform/dao/ValueConvert.h"

struct sqlite3_stmt;

namespace dao {

// A real number kept in a text column, as SQLite writes it as text.
QString storedRealText(double value);

// A result column's value as SQLite gives it (see StoredValue).
StoredValue storedAt(sqlite3_stmt* stmt, int column);
// The value as a field of `type` shows it (fieldValue of storedAt), text and
// whole numbers read straight away.
QVariant readColumn(sqlite3_stmt* stmt, int column, int type);

// Binds a value (already normalized for `type`, or any value when type is 0)
// to parameter `index`, in the stored form.
void bindValue(sqlite3_stmt* stmt, int index, int type, const QVariant& value);

// Binds every named parameter of the statement (":name") from `values`, the
// name compared without regard to case. Answers how many had no value.
int bindNamedValues(sqlite3_stmt* stmt, const QVariantMap& values);

} // namespace dao
