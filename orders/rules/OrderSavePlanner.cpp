#include "orders/rules/OrderSavePlanner.h"

#include "platform/runtime/VbValue.h"

namespace orders {

OrderSavePlanner::SaveClick OrderSavePlanner::onSaveClick(int pushedButton, const QString& custNumText,
                                                          int customerType)
{
    if (pushedButton != 0) { return {}; }
    return {true, vb::Val(custNumText) < 1 && customerType == 0};
}

OrderSavePlanner::Branch OrderSavePlanner::preSaveBranch(const QString& promoIdText, bool addMode, int customerType)
{
    if (!(vb::Val(promoIdText) > 0)) { return Branch::RefuseNoPromotion; }
    if (addMode && customerType == 0) { return Branch::NewCustomer; }
    if (addMode && customerType == 1) { return Branch::ExistingCustomer; }
    return Branch::ExistingOrder;
}

Prompt OrderSavePlanner::noPromotionPrompt()
{
    return {QStringLiteral("Promo Selection is Required!"), PromptButtons::Notice,
            QStringLiteral("Information Required:")};
}

const QStringList& OrderSavePlanner::requiredCustomerControls()
{
    static const QStringList controls{
        QStringLiteral("txtLastName"), QStringLiteral("txtFirstName"),   QStringLiteral("txtAddr1"),
        QStringLiteral("txtCity"),     QStringLiteral("cboState"),       QStringLiteral("txtZip"),
        QStringLiteral("cboCounty"),   QStringLiteral("txtHomePhone"),   QStringLiteral("cboDwellingType"),
    };
    return controls;
}

std::optional<QString> OrderSavePlanner::firstMissingCustomerControl(
    const std::function<QString(const QString& control)>& valueOf)
{
    for (const QString& control : requiredCustomerControls()) {
        if (valueOf(control).isEmpty()) { return control; }
    }
    return std::nullopt;
}

} // namespace orders
