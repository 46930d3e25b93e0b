#pragma once
// The arithmetic of a payout, on values alone: what an order pays its payee,
// the flat rate that overrides the promotion, the commission scale, the count
// and sum of the ticked orders, and what paying or re-saving a payout does to
// each order's stamp. Amounts follow the database's Null rule: a sum with a
// Null term is Null. PayoutStore applies these rules to the stored orders.

#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <array>
#include <optional>

namespace payouts {

using Money = std::optional<Currency>;

// Null when any term is Null, else the sum.
Money sumNullable(const QList<Money>& terms);
// A stored amount: Null stays Null.
Money moneyOf(const QVariant& value);
QVariant variantOf(const Money& amount);

// What an order pays: the slots (the installer's five receiver slots, the
// sales rep's commission), further amounts (the installer's trip charge), the
// adjustment, and the total of them all.
struct PayoutAmounts {
    QList<Money> slots;
    QList<Money> extras;
    Money adjustment;
    Money total;

    // slots + extras + adjustment.
    Money computedTotal() const;
};

// The installer's slots filled from the rates the order's promotion offers
// (P1..P4 and PA for every receiver beyond the fourth) by the number of
// receivers installed. The third slot takes PA when P3 is 0, and so does the
// fourth (its test is on the third rate too); a Null P3 is not 0. A Null or
// negative receiver count leaves the slots as they are.
using FiveAmounts = std::array<Money, 5>;
FiveAmounts filledSlots(const QVariant& receivers, const FiveAmounts& possible, const FiveAmounts& current);

// The payee's flat rate that overrides the promotion: the last slot takes
// the balance of the rate over the other slots (it may be negative), and the
// total is summed again. Doing it twice gives the same amounts.
void applyFlatRate(PayoutAmounts& amounts, const Money& rate);

// One range of a commission scale.
struct ScaleTier {
    qint32 scaleNum = 0;
    qint32 start = 0;
    qint32 end = 0;
    bool proRatePriorRange = false;
    Money amount;
    qint32 commissionType = 0;
};
// The range that covers n orders: the first by ScaleNum; none when no range does.
std::optional<ScaleTier> tierFor(const QList<ScaleTier>& tiers, qint32 n);
// Whether the range changes the order at this position (1 for the first) of
// the orders paid: a fixed amount per order (commission type 1), orders of
// promotion type 1 only, all of them when the range pro-rates the prior
// ranges, else those from the range's start on.
bool tierChanges(const ScaleTier& tier, qint32 position, const QVariant& promotionType);
// The order pays the range's amount: the adjustment makes up the difference
// from its slots, replacing any earlier adjustment; the total is summed again.
void applyTierAmount(PayoutAmounts& amounts, const Money& amount);

// The ticked orders: how many, and the sum of their totals (a Null total
// counts as an order and adds nothing).
struct Selection {
    qint32 count = 0;
    Currency sum;
    void add(bool ticked, const Money& total);
};

// An order no payout holds: its stamp is Null or below 1.
bool isUnpaid(const QVariant& stamp);

// What saving payout `number` does to one of its listed orders: a ticked
// order is stamped with the number, an unticked one the payout held is
// released (stamp 0), any other is left alone.
enum class StampChange { Stamp, Release, Keep };
StampChange stampChange(bool ticked, const QVariant& stamp, qint32 number);

} // namespace payouts
