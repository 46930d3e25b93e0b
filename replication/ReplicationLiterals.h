#pragma once
// The literals and type codes of record-level replication: the change log
// keeps each changed field under an ADO data type code, and the statements
// of a replication run write values as SQL literals chosen by that code.
// Both the stores (SQLite) and the master (PostgreSQL) read these literals:
// dates in the one canonical text form, flags as -1/0, texts with embedded
// single quotes doubled.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace replication {

// ADO data type codes the replication code names.
namespace ado {
constexpr int Empty = 0;
constexpr int Integer = 3;
constexpr int Double = 5;
constexpr int CurrencyType = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int TinyInt = 16;
constexpr int Binary = 128;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int DBTimeStamp = 135;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int LongVarBinary = 205;
}

// The ADO code under which a field of the engine's type is logged; 0 for a
// type without one (Integer, Single, GUID among them).
int DAOtoADODataTypeConversion(int inDataType);

// One value as a literal of the form the ADO code chooses: "NULL", a
// number's text, or a quoted text. Never fails: what cannot be read as the
// code's kind of value gives "NULL".
QString FormatADOColumnData(const QVariant& vDataIn, int eDataType);

// A logged text value (OldValue/NewValue of the change log) turned back into
// the value it stands for under its ADO code, for binding: a null for NULL or
// an empty text, a number for the number codes, the canonical date text for
// the date codes, the text itself otherwise.
QVariant valueFromLogged(const QVariant& logged, int eDataType);

} // namespace replication
