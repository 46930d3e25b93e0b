#pragma once
// What order entry does to the inventory units, in one place for every window
// that does it: the unit an equipment line names by its card or serial number,
// the assignment of units to the line's order, and their release back into
// store (the equipment line's release button, a replaced card number, a
// removed line, a deleted order).
//
// Numbers reach SQL only as bound values. An assignment takes a unit only
// while it is free or already the order's, tested in the very statement that
// takes it, so two workstations can never both take one unit. A release keeps
// the unit's location: the location says where the unit is and is part of its
// key, and a location of 0 would hide the unit from every location's view.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

namespace dao {
class Database;
}

namespace inventory {

// The unit of an equipment line's card or serial number, as the line reads it.
struct LineUnit {
    qint16 locationNum = 0;
    qint32 itemNum = 0;
    QString serialNumber;
    QString cardNumber;
    QString receiverNumber;
    QString otherNumber;
    QString warranty;
    bool assignedToCustomer = false;
    qint32 orderNum = 0;
};

enum class LineNumber { Card, Serial };

// The first unit of product line 1 whose card (or serial) number is `number`;
// none when no such unit exists. Empty fields read as empty text.
std::optional<LineUnit> findLineUnit(dao::Database& db, LineNumber by, const QString& number);

// An equipment line: its order and the numbers in its boxes.
struct OrderLine {
    qint16 locationNum = 0;
    qint32 orderNum = 0;
    QString serialNumber;
    QString cardNumber;
};

struct Assignment {
    // Units with the line's serial and card numbers now assigned to its order.
    long assigned = 0;
    // The number of the order that holds a unit with these numbers, when
    // another order holds one (that unit was not taken).
    std::optional<qint32> heldByOrder;
};

// Assigns every unit whose serial and card numbers are the line's and that is
// free or already the order's: assigned to the customer, off any installer, at
// the order's location, under the order's number, dated `assignedOn`.
Assignment assignUnits(dao::Database& db, const OrderLine& line, const QDate& assignedOn);

// The units of an order that a release frees: every unit of the order, or
// those with the serial number, the card number or both given.
struct OrderUnits {
    qint16 locationNum = 0;
    qint32 orderNum = 0;
    std::optional<QString> serialNumber;
    std::optional<QString> cardNumber;
};

// Frees the units: not assigned, not with an installer, order 0, no date of
// assignment; the location stays. Answers how many were freed.
long releaseUnits(dao::Database& db, const OrderUnits& units);

} // namespace inventory
