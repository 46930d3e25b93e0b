#pragma once
// The save of the order window, decided before anything is written: what the
// Save button takes (location, customer and order numbers) and which branch
// the save runs: refused without a promotion, a new customer's row inserted
// (A), an existing customer's row updated (B), or the checks of an existing
// order (C).

#include "orders/rules/RulePrompt.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace orders {

class OrderSavePlanner {
public:
    // What a click of "Sa&ve" takes before the save runs. Only the first click
    // on a new order (PushedButton 0) takes anything: the workstation's
    // location, a customer number from the "CustNum" counter when the order's
    // customer is new and the customer number box reads below 1, and an order
    // number from the "OrderNum" counter; PushedButton then becomes 1 whatever
    // the save's outcome, so a refused save keeps its numbers for the next.
    struct SaveClick {
        bool takeNumbers = false;
        bool drawCustNum = false;

        friend bool operator==(const SaveClick&, const SaveClick&) = default;
    };
    static SaveClick onSaveClick(int pushedButton, const QString& custNumText, int customerType);

    enum class Branch { RefuseNoPromotion, NewCustomer, ExistingCustomer, ExistingOrder };
    // The promotion box must read above 0; then a record never written
    // (`addMode`) takes branch A or B by its customer type, and a stored one C.
    static Branch preSaveBranch(const QString& promoIdText, bool addMode, int customerType);
    static Prompt noPromotionPrompt();

    // The boxes a new customer must fill, in the order they are checked.
    static const QStringList& requiredCustomerControls();
    // The first of them whose value is exactly the empty text (one blank is a
    // value), or nothing when all are filled. Later boxes are not looked at.
    static std::optional<QString> firstMissingCustomerControl(
        const std::function<QString(const QString& control)>& valueOf);
};

} // namespace orders
