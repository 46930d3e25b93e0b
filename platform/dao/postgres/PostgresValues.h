#pragma once
// Values and column types of a PostgreSQL store, as the engine's field types
// know them: the one mapping between the engine and PostgreSQL, used by the
// stores' replication master today and by the engine's own PostgreSQL store
// when it comes. A Currency is numeric(19,4) there and reads back as a
// Currency (never as text, never through a double); flags are smallint -1/0;
// dates are timestamp(0) and read back as the date and time they hold.
//
// Nothing here talks to a server: values come and go as the text libpq
// hands over in its text format, with the type of each result column.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <utility>

namespace dao::postgres {

// The column type of a field of an engine type (and size, for text):
// Boolean, Byte and Integer smallint; Long integer; Currency numeric(19,4);
// Single real; Double double precision; Decimal numeric; Date and time
// stamp timestamp(0); Text and Char varchar(size, 50 when none); Memo text;
// GUID varchar(38); binary bytea; BigInt bigint.
QString columnType(int daoType, int size = 0);

// A value of a result column in libpq's text format, by the column's type
// (PQftype) and type modifier (PQfmod): smallint and integer as int, bigint
// as qlonglong, numeric(19,4) as Currency, other numeric and the floating
// types as double, timestamp and date as QDateTime, bytea as bytes, the
// boolean type as the engine's flag (-1/0), anything else as text. Null is a
// null QVariant.
QVariant fromText(unsigned int typeOid, int typeModifier, const char* text, int length, bool isNull);

// The engine's type of a result column of type `typeOid` (PQftype) and
// modifier (PQfmod), with the size of text in `size`; 0 for a type the
// engine has none for (the value then tells), such as the case-blind text.
int engineType(unsigned int typeOid, int typeModifier, int* size);

// The text of a value bound to a statement's parameter: a Currency as its
// exact amount, a flag as -1/0, a date as its canonical text, bytes in
// bytea's hex form. `isNull` tells a Null (no text is sent then).
QByteArray parameterText(const QVariant& value, bool* isNull);

// A column's comment: the engine's declared type, and, on a line of its own,
// the column's name as its definition wrote it where the server's folding
// to lower case loses it (a name already in lower case is left out).
QString columnComment(const QString& declared, const QString& written);
// The declared type and the written name (empty when none) a comment holds.
std::pair<QString, QString> readColumnComment(const QString& comment);

} // namespace dao::postgres
