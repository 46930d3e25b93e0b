#include "orders/rules/EquipmentNumberCheck.h"

namespace orders {

namespace {

// Information icon, Yes and No, No the default.
constexpr int kReplaceQuestion = 324;

} // namespace

NumberCheck checkLineNumber(dao::Database& data, LineNumberBox box, const LineNumbers& numbers)
{
    NumberCheck check;
    if (numbers.typed.trimmed().isEmpty()) { return check; }
    check.unit = inventory::findLineUnit(
        data, box == LineNumberBox::Card ? inventory::LineNumber::Card : inventory::LineNumber::Serial, numbers.typed);
    if (!check.unit) {
        check.outcome = NumberCheck::Outcome::NoUnit;
        return check;
    }
    if (check.unit->assignedToCustomer) {
        const bool ours = check.unit->orderNum == numbers.orderNum && check.unit->locationNum == numbers.locationNum;
        check.outcome = ours ? NumberCheck::Outcome::OrdersOwn : NumberCheck::Outcome::OtherOrder;
        return check;
    }
    if (numbers.savedCard.trimmed().isEmpty()) {
        check.outcome = NumberCheck::Outcome::FillFromUnit;
    } else if (numbers.cardBox != numbers.savedCard) {
        check.outcome = NumberCheck::Outcome::AskReplace;
    } else {
        check.outcome = NumberCheck::Outcome::SameCard;
    }
    return check;
}

std::optional<Prompt> NumberCheck::prompt(LineNumberBox box, const LineNumbers& numbers) const
{
    const bool card = box == LineNumberBox::Card;
    switch (outcome) {
    case Outcome::NoUnit:
        return card ? Prompt{QStringLiteral("Invalid Card Number"), PromptButtons::Notice,
                             QStringLiteral("Invalid Card Number:")}
                    : Prompt{QStringLiteral("Invalid Serial Number"), PromptButtons::Notice,
                             QStringLiteral("Invalid Serial Number:")};
    case Outcome::OtherOrder: return unitHeldByOrder(box, unit->orderNum);
    case Outcome::AskReplace:
        return Prompt{QStringLiteral("Card Number ") + numbers.savedCard
                          + QStringLiteral(" was previously assigned to this order!\n\nDo you want to Release Card Number: ")
                          + numbers.savedCard + QStringLiteral(" and Assign Card Number: ") + numbers.cardBox
                          + QStringLiteral(" to this Order"),
                      kReplaceQuestion, QStringLiteral("Unit has a Previous Assignment:")};
    default: return std::nullopt;
    }
}

Prompt unitHeldByOrder(LineNumberBox box, qint32 orderNum)
{
    return Prompt{QStringLiteral("Cannot Assign Unit to Current Order\n\n")
                      + (box == LineNumberBox::Card ? QStringLiteral("Please Release DeActivate from Order #: ")
                                                    : QStringLiteral("Please DeActivate Unit from Order #: "))
                      + QString::number(orderNum) + QStringLiteral(" first."),
                  0, QStringLiteral("Unit has been already Assigned:")};
}

AssignmentMode modeAfter(const NumberCheck& check, AssignmentMode current)
{
    switch (check.outcome) {
    case NumberCheck::Outcome::FillFromUnit: return AssignmentMode::FreeUnit;
    case NumberCheck::Outcome::SameCard: return current;
    default: return AssignmentMode::Nothing;
    }
}

} // namespace orders
