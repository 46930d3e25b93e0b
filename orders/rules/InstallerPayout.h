#pragma once
// The installer's payout of an order: the pay its promotion offers per
// receiver slot ("Possible") turned into what this order pays ("Actual") by
// promotion type and receiver count, and the command that runs it.

#include "orders/rules/RulePrompt.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QtGlobal>
#include <functional>

namespace orders {

// The five installer slots: the first four receivers and, for the payout,
// the total of all receivers beyond the fourth.
struct InstallerSlots {
    Currency primary;
    Currency secondary;
    Currency third;
    Currency fourth;
    Currency additional;

    friend bool operator==(const InstallerSlots&, const InstallerSlots&) = default;
};

class InstallerPayout {
public:
    // The actual slots after the calculation. A sale pays by receiver count;
    // without a third-slot pay the third and fourth receivers are paid at the
    // Additional rate, with one the fourth is paid at the Fourth rate even when
    // that is 0. A negative count changes nothing. A service call pays its
    // Primary and keeps the other slots; any other type changes nothing.
    static InstallerSlots calculate(PromotionKind kind, qint64 receivers, const InstallerSlots& possible,
                                    const InstallerSlots& actual);

    // What "Calculate Payout Int&aller" does: a sale whose receiver count
    // differs from its receiver lines is refused (receiverCountMismatch());
    // a sale or service call is calculated at once the first time and asked
    // about (recalculateQuestion()) once it was; any other type does nothing.
    // The receiver lines are counted only for a sale.
    enum class Command { Nothing, RefuseReceiverCount, Calculate, AskRecalculate };
    static Command command(PromotionKind kind, qint64 receivers, const std::function<long()>& countReceivers,
                           bool alreadyCalculated);
    static Prompt recalculateQuestion();
};

} // namespace orders
