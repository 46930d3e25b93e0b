#pragma once
// Small helpers that the reconciliation window and the automatic
// reconciliation share for receiver-level income (income-in payment types 3
// and 5): the condition that keeps the candidate receiver lines to one receiver
// position, the re-application of a receiver-level promotion's pays flags to an
// order's lines, and the customer name of an unmatched statement row. They trap
// nothing: a database error reaches the caller's error box.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao {
class Database;
}

namespace modRexPayments {

// The customer name of a statement row that matches no order line.
inline const QString kCannotFindCustomer = QStringLiteral("Cannot Find Customer");

// " and [ReceiverLineNumber] = <count>" when the category counts receivers at
// one position (level 1), else "". Appended as it stands at the end of the
// receiver-level candidate query.
QString ReceiverLineFilter(long lReceiverCount, int bReceiverCountLevel);

// Makes the pays flags of every line of the order follow its receiver position
// on a promotion that pays at receiver level: each line whose position has a
// promotion detail row takes that row's five pays flags (Null included). Lines
// without a position, without a detail row, or on a promotion that pays at
// order level are not touched. All lines change together or none does.
void ApplyPromotionReceiverPays(dao::Database& db, long lLocationNum, long lOrderNum, long lPromoID);

// "LastName,FirstName" of the order whose activated line carries this serial
// and card number (the first one found), a missing name counting as empty
// text; "Cannot Find Customer" when there is none. A missing (Null) serial or
// card number counts as empty text.
QString FindCustomerBySerialCard(dao::Database& db, const QVariant& serialNumber, const QVariant& cardNumber);

} // namespace modRexPayments
