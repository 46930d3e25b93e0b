#pragma once
// The customer row that the first save of a new order writes from the order
// window: the 30 columns of tblCustomers, the box each one comes from and the
// form it is stored in. A new customer's row is inserted; an existing
// customer's row at the workstation's location is rewritten. Every value is
// bound, so a name or note holding quotes is stored exactly as typed.

#include <QtCore/QVariant>
#include <functional>
#include <span>

namespace dao {
class Database;
}

namespace orders {

enum class CustomerSource {
    BoxText,              // what the box shows
    BoundValue,           // the code a list stores
    WorkstationLocation,  // the workstation's location number
};

enum class CustomerForm {
    Number,      // as it reads; Null for an empty box or a list without a choice
    Text,        // as typed, untrimmed; an empty box stores an empty text
    Date,        // the date the box shows; Null when it shows none
    Time,        // the time of day the box shows; Null when it shows none
    TextOrNull,  // as typed; Null for an empty box
};

struct CustomerColumn {
    const char* column;
    const char* control;  // nullptr for the workstation's location
    CustomerSource source;
    CustomerForm form;
};

class CustomerRowMap {
public:
    // The 30 columns, CustNum first, in the order they are written.
    static std::span<const CustomerColumn> columns();

    // The value stored for a box's value in the given form. Raises 13 for a
    // date or time box whose text reads as neither.
    static QVariant storedValue(CustomerForm form, const QVariant& value);

    // The box's text or bound value for a column, as `source` says; the
    // workstation's location is passed separately.
    using ValueOf = std::function<QVariant(const CustomerColumn& column)>;

    // Inserts the customer with all 30 columns; 3022 when the location
    // already has a customer of that number.
    static void insertCustomer(dao::Database& data, const ValueOf& valueOf, long workstationLocation);

    // Rewrites every column but CustNum of the customer with the number in the
    // customer number box at the workstation's location. Customers of that
    // number at other locations are not touched; nothing is written when the
    // location has none.
    static void updateCustomer(dao::Database& data, const ValueOf& valueOf, long workstationLocation);
};

} // namespace orders
