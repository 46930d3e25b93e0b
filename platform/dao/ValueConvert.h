#pragma once
// Values between SQLite's storage and the engine's field types: Boolean -1/0,
// Currency as REAL rounded to 4 decimals, dates as canonical text. This is the
// one place where a Currency is written to and read from the file.

#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

struct sqlite3_stmt;

namespace dao {

// A value as SQLite gives it for a result column: its storage class
// (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL) and
// its content. Text and bytes point to memory the caller keeps.
// SQLite's storage classes, as StoredValue::storage holds them (SQLite's own
// numbers), for callers that read stored values without SQLite's header.
enum StorageClass : int { StoredInteger = 1, StoredReal = 2, StoredText = 3, StoredBlob = 4, StoredNull = 5 };

struct StoredValue {
    int storage = StoredNull;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;
    int size = 0;
};
StoredValue storedAt(sqlite3_stmt* stmt, int column);

// The value as a field of `type` shows it (a null QVariant for Null). Type 0
// takes the value by its storage class.
QVariant fieldValue(const StoredValue& value, int type);
QVariant readColumn(sqlite3_stmt* stmt, int column, int type);

// The value exactly as it is stored (whole number, real, text, bytes or
// Null), to be bound again where a row is compared with it.
QVariant storedVariant(const StoredValue& value);

// The value a field of `type` (and `size`, for text) keeps when it is assigned
// `value`: bool, int, Currency, QDateTime, double, QString, QByteArray, or null.
// Raises 3421 when the value does not convert and 3163 when text is too long.
QVariant normalizeForField(int type, int size, const QVariant& value);

// Binds a value (already normalized for `type`, or any value when type is 0)
// to parameter `index`, in the stored form.
void bindValue(sqlite3_stmt* stmt, int index, int type, const QVariant& value);

// Binds every named parameter of the statement (":name") from `values`, the
// name compared without regard to case. Answers how many had no value.
int bindNamedValues(sqlite3_stmt* stmt, const QVariantMap& values);

} // namespace dao
