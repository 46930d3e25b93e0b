#pragma once
// Field type codes of the database engine and the declared SQLite column types
// that carry them. The declared type is chosen so that SQLite's type affinity
// keeps each kind of value as the engine kept it (text stays text, numbers
// numbers), and is read back to the same code.

#include <QtCore/QString>

namespace dao {

enum FieldType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
    dbBigInt = 16,
    dbVarBinary = 17,
    dbChar = 18,
    dbNumeric = 19,
    dbDecimal = 20,
    dbFloat = 21,
    dbTime = 22,
    dbTimeStamp = 23,
};

// The declared column type for a field type: "BOOLEAN", "BYTE", "SMALLINT",
// "INTEGER", "CURRENCY", "SINGLE", "DOUBLE", "DATETIME", "BINARY(n)", "TEXT(n)",
// "LONGBLOB", "LONGTEXT", "GUID", "BIGINT", "VARBINARY(n)", "CHAR(n)", "NUMERIC",
// "DECIMAL", "FLOAT", "TIME", "TIMESTAMP". The size is written for the kinds
// that have one (text defaults to 255).
QString declaredType(int type, int size = 0);

// The field type and size of a declared column type (case-insensitive); a type
// this layer did not write maps by SQLite's affinity (INT -> Long, CHAR/TEXT ->
// Text or Memo, REAL -> Double, BLOB -> Long binary, otherwise Double).
int typeFromDeclared(const QString& declared, int* size = nullptr);

// The default size of a field of this type, as the engine reports it
// (Boolean 1, Byte 1, Integer 2, Long 4, Currency 8, Single 4, Double 8, Date 8,
// Text 255 unless given, Memo and Long binary 0, GUID 16, BigInt 8).
int defaultSize(int type);

// True for the kinds stored as text (Text, Memo, Char).
inline bool isTextType(int type) { return type == dbText || type == dbMemo || type == dbChar; }

} // namespace dao
