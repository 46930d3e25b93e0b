#include "orders/rules/IncomeIn.h"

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

} // namespace orders
