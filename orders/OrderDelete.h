#pragma once
// Deleting an order, as the order listing and the customer window do it: the
// inventory units assigned to the order are released (they keep their
// location), the order's lines and its header are deleted, all in one
// transaction, so that a failure leaves the order whole.

#include <QtCore/QVariant>

namespace dao {
class Database;
class Recordset;
}

namespace orders {

// An order header's key, as read from its row (a Null stays Null).
struct OrderKey {
    QVariant locationNum;
    QVariant custNum;
    QVariant orderNum;
};

// The key of the header row a recordset stands on.
OrderKey orderKeyOf(dao::Recordset& header);

// Deletes the order. `header`, when given, stands on the order's header row
// and deletes it through itself, so that a grid over it drops the row;
// otherwise the header is deleted by its key. Units are released only for an
// order number above 0. Errors go to the caller, with nothing changed.
void DeleteOrder(dao::Database& db, const OrderKey& key, dao::Recordset* header = nullptr);

} // namespace orders
