#include "orders/rules/IncomeIn.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "core/calculators/clsIncomeInPayments.h"

namespace orders {

void IncomeIn::compute(dao::Database& data, long locationNum, long orderNum, qint64 receivers)
{
    clsIncomeInPayments calculator(data.shared_from_this());
    calculator.setLocationNum(locationNum);
    calculator.setOrderNum(orderNum);
    calculator.setReceivers(static_cast<long>(receivers));
    calculator.calcIncomePayments();
}

IncomeIn::Command IncomeIn::command(qint64 receivers, long receiverLines, bool alreadyCalculated)
{
    if (receiverLines != receivers) { return Command::RefuseReceiverCount; }
    return alreadyCalculated ? Command::AskRecalculate : Command::Calculate;
}

Prompt IncomeIn::recalculateQuestion()
{
    return {QStringLiteral("Do you want to Re-Calculated the Income-In Commissions?"), PromptButtons::Question,
            QStringLiteral("Income Already Calculated:")};
}

bool IncomeIn::changedElsewhere(long engineError)
{
    return engineError == dao::Err::DataChanged || engineError == dao::Err::RecordLocked;
}

Prompt IncomeIn::changedElsewherePrompt(long orderNum)
{
    return {QStringLiteral("Order %1 was changed on another Workstation meanwhile, or is being changed there now. "
                           "Nothing was Saved and the Income-In Commissions were not Calculated.\n\n"
                           "Close the Order without saving and open it again to see it as it now stands, then "
                           "Calculate again.")
                .arg(orderNum),
            PromptButtons::Notice, QStringLiteral("Order Changed on Another Workstation:")};
}

} // namespace orders
