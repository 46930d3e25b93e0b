#pragma once
// Values between a file's storage and the engine's field types: Boolean -1/0,
// Currency as REAL rounded to 4 decimals, dates as canonical text. This is the
// one place where a Currency is written to and read from the file (read and
// bound on SQLite's statements in sqlite/SqliteValues.h).

#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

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

// The value as a field of `type` shows it (a null QVariant for Null). Type 0
// takes the value by its storage class.
QVariant fieldValue(const StoredValue& value, int type);

// The value exactly as it is stored (whole number, real, text, bytes or
// Null), to be bound again where a row is compared with it.
QVariant storedVariant(const StoredValue& value);

// The value a field of `type` (and `size`, for text) keeps when it is assigned
// `value`: bool, int, Currency, QDateTime, double, QString, QByteArray, or null.
// Raises 3421 when the value does not convert and 3163 when text is too long.
QVariant normalizeForField(int type, int size, const QVariant& value);


} // namespace dao
