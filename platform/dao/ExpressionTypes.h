#pragma once
// The type of a select list's expression in the engine's dialect, where a
// store cannot tell it: a data folder's file answers an expression's value
// without a type, while the engine's date functions and date arithmetic give
// a date on every store.

#include <QtCore/QString>

#include <functional>

namespace dao::sqltext {

// The engine's field type of a column named in the expression (dbDate,
// dbLong, ...), or 0 when it is not known.
using ColumnTypes = std::function<int(const QString& column)>;

// dbDate when `expression` answers a date: one of the engine's date
// functions (DateAdd, DateValue, DateSerial, Date(), Now(), CDate, ...), a
// date column, or a date or #date# plus or minus a number of days (a date
// minus a date is a number). 0 for anything else (a #date# alone is its
// text on each store), or what it cannot tell.
int dateTypeOf(const QString& expression, const ColumnTypes& columnTypes);

} // namespace dao::sqltext
