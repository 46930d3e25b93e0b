#pragma once
// Which orders (order level) or receiver lines (receiver level) a
// reconciliation lists for its category:
//
// - a new payment: the provider's commission-paying orders activated on or
//   before the period's end whose category is still open (number below 1 or
//   Null); at receiver level each REC line of them that the category pays,
//   open on the line, kept to the category's receiver position when it counts
//   one;
// - a saved payment (and its assigned-only list): the rows stamped with its
//   number;
// - the unassigned-and-assigned list of a saved payment: its own rows and the
//   provider's rows still open;
// - the placeholder: no row, with the order-level columns.
//
// Every value is bound (the period's end as a date, never as text); the
// column names come from a checked Category. Receiver-level rows carry the
// line's OrderLineItem, so that a tick reaches that one line.
//
// Bringing the rows' income up to date: the income-in of listed orders never
// calculated is calculated once (calcPendingIncome), and a saved payment's
// orders get the income-paid check (checkIncomePaid), each pass in one
// transaction.

#include "reconciliation/RexCategory.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace dao {
class Database;
}

namespace rex {

struct Query {
    QString sql;
    QVariantMap params;
};

// The order-level column list and the receiver-level column list with its join.
QString orderColumns();
QString receiverColumns();
QString receiverSource();

Query placeholderQuery();
Query newPaymentQuery(const Category& category, qint32 providerId, const QDate& periodEnding);
Query savedPaymentQuery(const Category& category, qint32 paymentNum);
// The rows of this payment and the provider's rows still open for the
// category; at receiver level only lines of installed and activated orders
// with serial and card numbers, activated by the period's end, newest
// activation first.
Query unassignedAndAssignedQuery(const Category& category, qint32 paymentNum, qint32 providerId,
                                 const QDate& periodEnding);

// An order of a listed row.
struct OrderKey {
    qint32 location = 0;
    qint32 cust = 0;
    qint32 order = 0;
    friend bool operator==(const OrderKey&, const OrderKey&) = default;
};

// Calculates the income-in of the orders among these whose
// IncomeCommissionsCalculated is False (Null is left alone) and marks them
// calculated, all in one transaction; answers how many were calculated.
long calcPendingIncome(dao::Database& db, const QList<OrderKey>& orders);
// The income-paid check on each of these orders, in one transaction.
void checkIncomePaid(dao::Database& db, const QList<OrderKey>& orders);

} // namespace rex
