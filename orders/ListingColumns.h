#pragma once
// The columns of the order and customer grids. Card and identity numbers
// (credit card, Social Security, driver's licence) are never handed to a grid
// in the clear: the listing's query selects, under the field's own name, the
// last four characters behind "****"; the card's security code not at all.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace orders {

// Whether the grids show the field masked (name compared without regard to case).
bool isMaskedField(const QString& field);
// The select-list item of a field: the field itself, or its masked value
// under its own name.
QString listedColumn(const QString& field);
// The select list of the named fields, in that order.
QString listedColumns(const QStringList& fields);
// The fields of a table in table order.
QStringList tableFields(dao::Database& db, const QString& table);
// "SELECT <every field, masked where needed> FROM [table]" and the rest.
QString selectEveryField(dao::Database& db, const QString& table, const QString& rest = QString());

} // namespace orders
