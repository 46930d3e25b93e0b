#pragma once
// The payout rules on the stored orders and payouts of one data database,
// for either kind of payout (PayoutKind). Every value is bound; every change
// a person sees as one action is one transaction:
//
// - loading a new payout's candidates: the orders of the payout's location
//   and payee that no payout holds and that are complete by the period's
//   end; each order's amounts are worked out once (an installer's slots from
//   the rates its promotion offers, a sales rep's commission from the
//   promotion and its override for the rep), its income-in state is brought
//   up to date, and a payee with a flat rate that overrides the promotion
//   gets that rate on every candidate;
// - the ticks, stored in the orders at once;
// - paying or re-saving a payout (inside the payout row's own save): the
//   commission scale on the ticked orders of a new payout, the stamps of the
//   ticked orders, the release of the unticked ones, and the payout's stored
//   count and sums. An order that another payout stamped meanwhile is never
//   stamped again: the save is refused and nothing of it stays;
// - deleting a payout: its orders released and its row deleted together, a
//   payout posted to the accounting package refused.

#include "payouts/PayoutKind.h"
#include "payouts/PayoutRules.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace payouts {

// How the payee is paid, from its row of the payee table.
struct PayeeTerms {
    QVariant payee;           // InstallerID / SalesmanCode
    QString name;
    Money rate;               // CommissionRate
    bool overridePromotion = false;
    bool useScale = false;
    QVariant scaleId;         // CommissionScaleID
};
// The terms of the payee of that location; a payee without a row gets none.
PayeeTerms readPayeeTerms(dao::Database& db, const PayoutKind& kind, qint32 location, const QVariant& payee);

// The active payees of a location, by name: id and name (and the terms).
QString activePayeesSql(const PayoutKind& kind);

// The columns the orders grid shows of the candidates and of a payout's orders.
QString orderColumnsSql(const PayoutKind& kind);
// The candidates of a new payout; parameters from candidateParams.
QString candidatesSql(const PayoutKind& kind);
QVariantMap candidateParams(qint32 location, const QVariant& payee, const QDate& periodEnding);
// The orders a payout holds; parameters :location and :number.
QString payoutOrdersSql(const PayoutKind& kind);
// No order at all, with the grid's columns.
QString placeholderSql(const PayoutKind& kind);

struct OrderKey {
    qint32 location = 0;
    qint32 cust = 0;
    qint32 order = 0;
    friend bool operator==(const OrderKey&, const OrderKey&) = default;
};
// The orders of a grid's rows, in their order; the recordset does not move.
QList<OrderKey> orderKeys(dao::Recordset& rows);
// The count and sum of the ticked orders among a grid's rows as they were
// read (the recordset does not move): for figures shown beside rows just
// read, where reading the store again would tell the same.
Selection rowsSelection(dao::Recordset& rows, const PayoutKind& kind);

// Works out the candidates' amounts, income-in state and flat rate, in one
// transaction; answers how many candidates there are.
long prepareCandidates(dao::Database& db, const PayoutKind& kind, const PayeeTerms& terms, qint32 location,
                       const QDate& periodEnding);

// The count and sum of the ticked orders among these.
Selection selectedOrders(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders);
// Ticks or unticks every one of these orders, in one transaction.
void setTicks(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders, bool ticked);
// Turns one order's tick over.
void toggleTick(dao::Database& db, const PayoutKind& kind, const OrderKey& order);

// The ranges of a commission scale, by range number.
QList<ScaleTier> scaleTiers(dao::Database& db, const QVariant& scaleId);

// What saving a payout did to its orders.
struct Settlement {
    Selection selection;             // the ticked orders paid, after the scale
    QList<OrderKey> paidElsewhere;   // ticked orders another payout holds: nothing may be kept
    bool nothingTicked = false;      // no order of them is ticked as stored: nothing was written
};
// Inside the payout row's save transaction: applies the payee's commission
// scale to the ticked orders when `firstPay` (the payout is being paid now),
// stamps the ticked orders with `number`, releases the unticked ones the
// payout held, and writes the payout's count and sums (its other total
// from its lines). When `paidElsewhere` is not empty the caller must undo
// the transaction. When none of the orders is ticked as they are stored
// now, nothing is written and `nothingTicked` says so: a payout pays at
// least one order, and the caller refuses the save.
Settlement settlePayout(dao::Database& db, const PayoutKind& kind, const PayeeTerms& terms, qint32 location,
                        qint32 number, const QList<OrderKey>& orders, bool firstPay);

// The sum of a payout's other lines (Null amounts add nothing).
Currency otherLinesTotal(dao::Database& db, const PayoutKind& kind, qint32 location, qint32 number);

// Deleting a payout, in one transaction: its orders of its location and
// number released, then its row deleted; its other lines stay. A payout
// posted, or held by a posting (a batch's number without the posted mark),
// is not deleted.
enum class PayoutDeletion { Deleted, Posted, Missing };
PayoutDeletion deletePayout(dao::Database& db, const PayoutKind& kind, qint32 location, qint32 number);

// The report's selection of one payout.
QString payoutSelection(const PayoutKind& kind, qint32 location, qint32 number);

} // namespace payouts
