#include "payouts/PayoutRules.h"

#include "platform/runtime/VbValue.h"

namespace payouts {

Money sumNullable(const QList<Money>& terms)
{
    Currency sum;
    for (const Money& term : terms) {
        if (!term) { return std::nullopt; }
        sum += *term;
    }
    return sum;
}

Money moneyOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) { return std::nullopt; }
    return Currency::fromVariant(value);
}

QVariant variantOf(const Money& amount) { return amount ? QVariant::fromValue(*amount) : QVariant(); }

Money PayoutAmounts::computedTotal() const
{
    QList<Money> terms = slots;
    terms += extras;
    terms.append(adjustment);
    return sumNullable(terms);
}

FiveAmounts filledSlots(const QVariant& receivers, const FiveAmounts& possible, const FiveAmounts& current)
{
    if (receivers.isNull() || !receivers.isValid()) { return current; }
    const qint64 count = vb::CLng(receivers);
    if (count < 0) { return current; }
    const Money zero = Currency();
    const Money& p1 = possible[0];
    const Money& p2 = possible[1];
    const Money& p3 = possible[2];
    const Money& p4 = possible[3];
    const Money& pa = possible[4];
    const bool thirdIsZero = p3 && p3->isZero();
    const Money third = thirdIsZero ? pa : p3;
    const Money fourth = thirdIsZero ? pa : p4;
    FiveAmounts slots{zero, zero, zero, zero, zero};
    if (count >= 1) { slots[0] = p1; }
    if (count >= 2) { slots[1] = p2; }
    if (count >= 3) { slots[2] = third; }
    if (count >= 4) { slots[3] = fourth; }
    if (count >= 5) { slots[4] = pa ? Money(*pa * (count - 4)) : std::nullopt; }
    return slots;
}

void applyFlatRate(PayoutAmounts& amounts, const Money& rate)
{
    if (amounts.slots.isEmpty()) { return; }
    const QList<Money> others = amounts.slots.mid(0, amounts.slots.size() - 1);
    const Money othersSum = sumNullable(others);
    amounts.slots.last() = (rate && othersSum) ? Money(*rate - *othersSum) : std::nullopt;
    amounts.total = amounts.computedTotal();
}

std::optional<ScaleTier> tierFor(const QList<ScaleTier>& tiers, qint32 n)
{
    std::optional<ScaleTier> found;
    for (const ScaleTier& tier : tiers) {
        if (n < tier.start || n > tier.end) { continue; }
        if (!found || tier.scaleNum < found->scaleNum) { found = tier; }
    }
    return found;
}

bool tierChanges(const ScaleTier& tier, qint32 position, const QVariant& promotionType)
{
    if (tier.commissionType != 1) { return false; }
    if (promotionType.isNull() || !promotionType.isValid() || vb::CLng(promotionType) != 1) { return false; }
    return tier.proRatePriorRange || position >= tier.start;
}

void applyTierAmount(PayoutAmounts& amounts, const Money& amount)
{
    const Money slots = sumNullable(amounts.slots);
    amounts.adjustment = (amount && slots) ? Money(*amount - *slots) : std::nullopt;
    amounts.total = amounts.computedTotal();
}

void Selection::add(bool ticked, const Money& total)
{
    if (!ticked) { return; }
    ++count;
    if (total) { sum += *total; }
}

bool isUnpaid(const QVariant& stamp)
{
    return stamp.isNull() || !stamp.isValid() || vb::CLng(stamp) < 1;
}

StampChange stampChange(bool ticked, const QVariant& stamp, qint32 number)
{
    if (ticked) { return StampChange::Stamp; }
    if (!isUnpaid(stamp) && vb::CLng(stamp) == number) { return StampChange::Release; }
    return StampChange::Keep;
}

} // namespace payouts
