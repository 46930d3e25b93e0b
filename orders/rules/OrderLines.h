#pragma once
// The lines of an order (tblOrderDetail) as the order window's rules see them:
// key, position, product type, equipment numbers, primary-receiver and
// reconciled flags and the five pays flags. Read in list order; written back
// by key, with bound values, changing only the position, the primary-receiver
// flag and the pays flags.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao {
class Database;
class Recordset;
}

namespace orders {

// Which income categories the provider pays for a line.
struct PaysFlags {
    bool installation = false;
    bool equipmentReinbursement = false;
    bool bestFlex = false;
    bool activation = false;
    bool quadLandB = false;

    friend bool operator==(const PaysFlags&, const PaysFlags&) = default;
};

struct OrderLine {
    // With the order's location and number, the key of the row.
    QVariant custNum;
    qint64 orderLineItem = 0;
    QVariant receiverLineNumber;  // position 1..n on the order, Null when none
    QString productTypeCode;
    QVariant serialNumber;
    QVariant cardNumber;
    QVariant primaryReceiver;
    QVariant incomeInReconciled;
    PaysFlags pays;

    friend bool operator==(const OrderLine&, const OrderLine&) = default;
};

// The five pays flags of the row a recordset stands on (a Null flag is not set).
PaysFlags paysFlagsOf(dao::Recordset& row);

// The order's lines by ReceiverLineNumber, as the line grid lists them.
QList<OrderLine> readOrderLines(dao::Database& data, long locationNum, long orderNum);

// Writes ReceiverLineNumber, PrimaryReceiver and the pays flags of each line
// to its row. A line whose row is gone raises 3021 with nothing of it written.
void writeOrderLines(dao::Database& data, long locationNum, long orderNum, const QList<OrderLine>& lines);

} // namespace orders
