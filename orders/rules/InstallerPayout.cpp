#include "orders/rules/InstallerPayout.h"

#include "orders/rules/OrderLineQueries.h"

namespace orders {

InstallerSlots InstallerPayout::calculate(PromotionKind kind, qint64 receivers, const InstallerSlots& possible,
                                          const InstallerSlots& actual)
{
    if (kind == PromotionKind::ServiceCall) {
        InstallerSlots result = actual;
        result.primary = possible.primary;
        return result;
    }
    if (kind != PromotionKind::Sale || receivers < 0) { return actual; }

    InstallerSlots result;  // all 0
    if (receivers >= 1) { result.primary = possible.primary; }
    if (receivers >= 2) { result.secondary = possible.secondary; }
    const bool offersThirdSlot = !possible.third.isZero();
    if (receivers >= 3) { result.third = offersThirdSlot ? possible.third : possible.additional; }
    if (receivers >= 4) { result.fourth = offersThirdSlot ? possible.fourth : possible.additional; }
    if (receivers > 4) { result.additional = possible.additional * (receivers - 4); }
    return result;
}

InstallerPayout::Command InstallerPayout::command(PromotionKind kind, qint64 receivers,
                                                  const std::function<long()>& countReceivers,
                                                  bool alreadyCalculated)
{
    if (kind == PromotionKind::Other) { return Command::Nothing; }
    if (kind == PromotionKind::Sale && countReceivers() != receivers) { return Command::RefuseReceiverCount; }
    return alreadyCalculated ? Command::AskRecalculate : Command::Calculate;
}

Prompt InstallerPayout::recalculateQuestion()
{
    return {QStringLiteral("Do you want to Re-Calculated the Installer's Payout?"), PromptButtons::Question,
            QStringLiteral("Payout Already Calculated:")};
}

} // namespace orders
