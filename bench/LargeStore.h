#pragma once
// The rows of a large store that several benchmarks share: orders with their
// lines, the look-up lists of the order window and the inventory's units.
// The tables must exist already (createCatalogueTables).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace bench {

// The tables of DATA.MDB that the order window reads.
QStringList orderWindowTables();

// Orders 1..count at locations 1 to 3, each with its customer's name and
// address, a promotion, a tax group, amounts due and a card number.
void addOrders(dao::Database& db, int count);
// Two receiver lines (the first one primary) for each of orders 1..count
// except `without`.
void addTwoLinesPerOrder(dao::Database& db, int count, int without = 0);
// The look-up lists the order window fills, a few to a few thousand rows each.
void addOrderWindowLists(dao::Database& db);
// Units 1..count of product line 1 at locations 1 to 3, numbered by ItemNum:
// serial number "R" and card number "C" with 7,000,000 and 9,000,000 added.
// Every fifth unit is assigned to one of orders 1..orders and every tenth
// after the first is out with an installer; the rest are in store.
void addInventoryUnits(dao::Database& db, int count, int orders);
// Whether addInventoryUnits left the unit free to assign to an order.
constexpr bool isFreeUnit(int itemNum) { return itemNum % 5 != 0; }

// The columns of a new order header and a new order line that the windows'
// empty number, amount and check boxes write as 0.
const QList<const char*>& orderHeaderZeroColumns();
const QList<const char*>& orderLineZeroColumns();
// INSERT INTO table (columns, zeros...) VALUES (values, 0...).
QByteArray insertWithZeros(const char* table, const char* columns, const char* values,
                           const QList<const char*>& zeros);

} // namespace bench
