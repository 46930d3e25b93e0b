// The arithmetic of a payout on values alone: the installer's slots by the
// receivers installed, the Null rule of the totals, the flat rate that
// overrides the promotion, the commission scale's ranges, the count and sum
// of the ticked orders, and what saving a payout does to an order's stamp.

#include "payouts/PayoutRules.h"

#include <gtest/gtest.h>

namespace {

using payouts::FiveAmounts;
using payouts::Money;
using payouts::PayoutAmounts;
using payouts::ScaleTier;

Money m(double amount) { return Currency::fromDouble(amount); }
const Money N = std::nullopt;

std::string show(const Money& a) { return a ? a->toString().toStdString() : std::string("Null"); }

std::string show(const QList<Money>& amounts)
{
    std::string out;
    for (const Money& a : amounts) { out += show(a) + " "; }
    return out;
}

TEST(PayoutRules, SlotsFollowTheReceiversInstalledAndTheOfferedRates)
{
    const FiveAmounts stored{m(1), m(2), m(3), m(4), m(5)};
    const struct {
        const char* name;
        QVariant receivers;
        FiveAmounts possible;  // P1, P2, P3, P4, PA
        FiveAmounts expected;
    } cases[] = {
        {"no receiver pays nothing", 0, {m(50), m(25), m(15), m(10), m(20)}, {m(0), m(0), m(0), m(0), m(0)}},
        {"one receiver", 1, {m(50), m(25), m(15), m(10), m(20)}, {m(50), m(0), m(0), m(0), m(0)}},
        {"two receivers", 2, {m(50), m(25), m(15), m(10), m(20)}, {m(50), m(25), m(0), m(0), m(0)}},
        {"third at PA when P3 is 0", 3, {m(50), m(25), m(0), m(0), m(20)}, {m(50), m(25), m(20), m(0), m(0)}},
        {"fourth at PA when P3 is 0", 4, {m(50), m(25), m(0), m(30), m(20)}, {m(50), m(25), m(20), m(20), m(0)}},
        {"fourth tested on P3", 4, {m(50), m(25), m(15), m(0), m(20)}, {m(50), m(25), m(15), m(0), m(0)}},
        {"beyond the fourth at PA each", 6, {m(50), m(25), m(15), m(10), m(20)}, {m(50), m(25), m(15), m(10), m(40)}},
        {"a Null P3 is not 0", 4, {m(50), m(25), N, m(30), m(20)}, {m(50), m(25), N, m(30), m(0)}},
        {"a Null PA beyond the fourth", 5, {m(50), m(25), m(15), m(10), N}, {m(50), m(25), m(15), m(10), N}},
        {"Null receivers keep the slots", QVariant(), {m(50), m(25), m(15), m(10), m(20)}, stored},
        {"negative receivers keep the slots", -1, {m(50), m(25), m(15), m(10), m(20)}, stored},
    };
    for (const auto& c : cases) {
        const FiveAmounts got = payouts::filledSlots(c.receivers, c.possible, stored);
        EXPECT_EQ(QList<Money>(got.begin(), got.end()), QList<Money>(c.expected.begin(), c.expected.end()))
            << c.name << ": " << show(QList<Money>(got.begin(), got.end()));
    }
}

TEST(PayoutRules, TheTotalIsNullWhenAnyAmountIsNull)
{
    const struct {
        QList<Money> slots;
        QList<Money> extras;
        Money adjustment;
        Money expected;
    } cases[] = {
        {{m(50), m(25), m(0), m(0), m(0)}, {m(10)}, m(-5), m(80)},
        {{m(50), m(25), m(0), m(0), m(0)}, {N}, m(0), N},
        {{m(50), m(25), m(0), m(0), m(0)}, {m(10)}, N, N},
        {{m(0), m(0), m(0), m(0), m(0)}, {m(12.5)}, m(2.5), m(15)},
        {{m(35)}, {}, m(5), m(40)},  // a sales rep's commission and adjustment
    };
    for (const auto& c : cases) {
        const PayoutAmounts a{c.slots, c.extras, c.adjustment, N};
        EXPECT_EQ(a.computedTotal(), c.expected) << show(c.slots);
    }
}

TEST(PayoutRules, AFlatRateOverridesThePromotionThroughTheLastSlot)
{
    const struct {
        const char* name;
        QList<Money> slots;
        Money trip;
        Money rate;
        Money expectedLast;
        Money expectedTotal;
    } cases[] = {
        {"balance may be negative", {m(50), m(30), m(0), m(0), m(99)}, m(10), m(75), m(-5), m(85)},
        {"balance over four slots", {m(20), m(10), m(5), m(5), m(0)}, m(0), m(60), m(20), m(60)},
        {"a Null rate", {m(50), m(30), m(0), m(0), m(0)}, m(0), N, N, N},
        {"a Null slot", {m(50), N, m(0), m(0), m(0)}, m(0), m(75), N, N},
        {"a sales rep's commission is the rate", {m(35)}, std::nullopt, m(45), m(45), m(45)},
    };
    for (const auto& c : cases) {
        PayoutAmounts a{c.slots, c.trip ? QList<Money>{c.trip} : QList<Money>{}, m(0), N};
        payouts::applyFlatRate(a, c.rate);
        EXPECT_EQ(a.slots.last(), c.expectedLast) << c.name << ": " << show(a.slots.last());
        EXPECT_EQ(a.total, c.expectedTotal) << c.name << ": " << show(a.total);
        // Applied again, nothing moves.
        const PayoutAmounts once = a;
        payouts::applyFlatRate(a, c.rate);
        EXPECT_EQ(a.slots, once.slots) << c.name;
        EXPECT_EQ(a.total, once.total) << c.name;
    }
}

TEST(PayoutRules, TheScaleRangeCoveringTheCountIsTheFirstByNumber)
{
    const QList<ScaleTier> tiers{{2, 11, 20, false, m(45), 1}, {1, 1, 10, false, m(40), 1}, {3, 15, 30, true, m(50), 1}};
    const struct {
        qint32 n;
        std::optional<qint32> expected;
    } cases[] = {{0, std::nullopt}, {1, 1}, {10, 1}, {11, 2}, {12, 2}, {15, 2}, {20, 2}, {21, 3}, {30, 3}, {31, std::nullopt}};
    for (const auto& c : cases) {
        const auto tier = payouts::tierFor(tiers, c.n);
        EXPECT_EQ(tier ? std::optional<qint32>(tier->scaleNum) : std::nullopt, c.expected) << "n = " << c.n;
    }
}

TEST(PayoutRules, TheScaleChangesSalesFromTheRangesStartOrAllWhenItProRates)
{
    const ScaleTier fromEleven{2, 11, 20, false, m(45), 1};
    const ScaleTier proRated{2, 11, 20, true, m(45), 1};
    const ScaleTier startsAtOne{1, 1, 10, false, m(40), 1};
    const ScaleTier otherType{2, 11, 20, true, m(45), 2};
    const struct {
        const char* name;
        ScaleTier tier;
        qint32 position;
        QVariant promotionType;
        bool expected;
    } cases[] = {
        {"before the start", fromEleven, 10, 1, false},
        {"at the start", fromEleven, 11, 1, true},
        {"after the start", fromEleven, 12, 1, true},
        {"pro-rated before the start", proRated, 1, 1, true},
        {"a service call never", proRated, 12, 2, false},
        {"type 3 never", fromEleven, 12, 3, false},
        {"no promotion type never", proRated, 12, QVariant(), false},
        {"a range from 1 is every sale", startsAtOne, 1, 1, true},
        {"commission type 2 changes nothing", otherType, 12, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payouts::tierChanges(c.tier, c.position, c.promotionType), c.expected) << c.name;
    }

    PayoutAmounts a{{m(50), m(20), m(0), m(0), m(0)}, {m(7.5)}, m(3), N};
    payouts::applyTierAmount(a, m(45));
    EXPECT_EQ(a.adjustment, m(-25));
    EXPECT_EQ(a.total, m(52.5));
    PayoutAmounts nullAmount{{m(50)}, {}, m(3), N};
    payouts::applyTierAmount(nullAmount, N);
    EXPECT_EQ(nullAmount.total, N);
}

TEST(PayoutRules, TheSelectionCountsTickedOrdersAndSumsTheirKnownTotals)
{
    payouts::Selection s;
    s.add(true, m(40));
    s.add(false, m(1000));
    s.add(true, N);
    s.add(true, m(12.25));
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.sum, *m(52.25));
}

TEST(PayoutRules, SavingAPayoutStampsTicksAndReleasesOnlyItsOwnOrders)
{
    using payouts::StampChange;
    const struct {
        bool ticked;
        QVariant stamp;
        StampChange expected;
    } cases[] = {
        {true, QVariant(), StampChange::Stamp},  {true, 0, StampChange::Stamp},      {true, 7, StampChange::Stamp},
        {false, 7, StampChange::Release},        {false, 8, StampChange::Keep},      {false, 0, StampChange::Keep},
        {false, QVariant(), StampChange::Keep},  {false, -1, StampChange::Keep},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payouts::stampChange(c.ticked, c.stamp, 7), c.expected) << c.ticked << " " << c.stamp.toString().toStdString();
    }
    for (const QVariant& unpaid : {QVariant(), QVariant(0), QVariant(-3)}) { EXPECT_TRUE(payouts::isUnpaid(unpaid)); }
    EXPECT_FALSE(payouts::isUnpaid(1));
}

} // namespace
