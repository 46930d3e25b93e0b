#include "orders/rules/EquipmentNumberCheck.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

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

std::optional<qint32> otherLineWithNumber(dao::Database& data, LineNumberBox box, const QString& number,
                                          qint32 locationNum, qint32 orderNum, qint32 ownLine)
{
    if (number.trimmed().isEmpty()) { return std::nullopt; }
    const QString field = box == LineNumberBox::Card ? QStringLiteral("[CardNumber]") : QStringLiteral("[SerialNumber]");
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [OrderLineItem] FROM [tblOrderDetail] WHERE [LocationNum] = "
                                                ":location AND [OrderNum] = :orderNum AND [OrderLineItem] <> :line AND ")
                                     + field + QStringLiteral(" = :number ORDER BY [OrderLineItem]"),
                                 dao::dbOpenSnapshot, 0,
                                 {{QStringLiteral("location"), locationNum},
                                  {QStringLiteral("orderNum"), orderNum},
                                  {QStringLiteral("line"), ownLine},
                                  {QStringLiteral("number"), number}});
    if (rs->EOF_()) { return std::nullopt; }
    return static_cast<qint32>(vb::CLng(rs->Fields(0).Value()));
}

Prompt numberOnOtherLine(LineNumberBox box, const QString& number, qint32 line)
{
    const QString what = box == LineNumberBox::Card ? QStringLiteral("Card Number") : QStringLiteral("Serial Number");
    return Prompt{what + u' ' + number + QStringLiteral(" is already on line ") + QString::number(line)
                      + QStringLiteral(" of this order.\n\nOne unit goes on one line: type the number of another "
                                       "unit, or empty the box."),
                  PromptButtons::Notice, QStringLiteral("Unit already on this Order:")};
}

Prompt unitStaysInStock(const QString& serialNumber, const QString& cardNumber)
{
    const QString unit = cardNumber.trimmed().isEmpty() ? QStringLiteral("Serial Number ") + serialNumber
                                                        : QStringLiteral("Card Number ") + cardNumber;
    return Prompt{QStringLiteral("The line is saved, but the unit with ") + unit
                      + QStringLiteral(" stays in the inventory.\n\nA line takes its unit only when it is saved with "
                                       "Activated ticked and an Activation Date: press \"Unlock Serial and Card "
                                       "Number Fields\", tick Activated, enter the Activation Date and press "
                                       "\"Assign/Save\" again."),
                  PromptButtons::Notice, QStringLiteral("Unit not Assigned Yet:")};
}

} // namespace orders
