#pragma once
// The income-in of an order: the command "C&alc Income In" and the one run of
// the income-in calculator that it and the save of an existing order share.

#include "orders/rules/RulePrompt.h"

#include <QtCore/QtGlobal>

namespace dao {
class Database;
}

namespace orders {

class IncomeIn {
public:
    // Has the income-in calculator write the order's income-in amounts into
    // its stored header row and receiver lines, for `receivers` receivers. An
    // order without a stored header row is left alone. Errors reach the caller.
    static void compute(dao::Database& data, long locationNum, long orderNum, qint64 receivers);

    // What "C&alc Income In" does: refuses when the receiver count differs
    // from the receiver lines (receiverCountMismatch()); otherwise calculates
    // the first time and asks (recalculateQuestion()) once it was calculated.
    enum class Command { RefuseReceiverCount, Calculate, AskRecalculate };
    static Command command(qint64 receivers, long receiverLines, bool alreadyCalculated);
    static Prompt recalculateQuestion();

    // The save that computes the income-in met another workstation's work on
    // the order: it changed the order since the window showed it (the
    // engine's 3197), or held the order or its lines for longer than the wait
    // (3260). The save is refused with changedElsewherePrompt(): nothing was
    // saved nor computed, and the window keeps what the person typed.
    static bool changedElsewhere(long engineError);
    static Prompt changedElsewherePrompt(long orderNum);
};

} // namespace orders
