#pragma once
// The order window's third page, "Pa&yment Info": the payment type, what was
// paid and the balance, the credit card (its frame shown for a payment type
// that asks for a card) and the subscriber's identity numbers.
//
// The card's frame shows when the order asks for a card; the card and
// identity numbers show only their last four characters to a user without
// the income/payout right.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class CardNumberBox;
class DateCombo;
class GridCombo;
class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace orders {
struct ExistingOrderFacts;
}

class OrderPaymentPage : public QWidget {
public:
    // The page's amount boxes go to `amounts`.
    OrderPaymentPage(orders::PageHost host, orders::AmountBoxes& amounts, QWidget* parent = nullptr);

    // The card's frame, shown when the payment type or the order asks for a card.
    void showCreditCardFrame();
    // The card and identity numbers as the user may see them.
    void showCardNumbers();
    // What the save of a stored order checks of the payment.
    void readFacts(orders::ExistingOrderFacts& facts) const;

    // The page's controls under the names the window and its tests use.
    GridCombo* cboPaymentType = nullptr;
    QLineEdit* txtCollectedBy = nullptr;
    QLineEdit* txtReferenceNumber = nullptr;
    QCheckBox* chkCreditCardRequired = nullptr;
    QGroupBox* fraCreditCardInfo = nullptr;
    GridCombo* cboCCType = nullptr;
    CardNumberBox* txtCreditCardNumber = nullptr;
    QLineEdit* txtCCExpirationDate = nullptr;
    QLineEdit* txtNameonCreditCard = nullptr;
    CardNumberBox* txtSocialSecurityNumber = nullptr;
    CardNumberBox* txtDriversLicenseNumber = nullptr;
    GridCombo* cboDLStateCode = nullptr;
    DateCombo* datSubscriberDOB = nullptr;

private:
    orders::PageHost m_host;
};
