#pragma once
// The order window's third page, "Pa&yment Info": the payment type, what was
// paid and the balance, the credit card (its frame shown for a payment type
// that asks for a card) and the subscriber's identity numbers.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class CardNumberBox;
class DateCombo;
class GridCombo;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// The page's controls under the names the window and its tests use (the
// amount boxes go to the window's AmountBoxes).
struct OrderPaymentControls {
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
};

class OrderPaymentPage : public QWidget {
public:
    OrderPaymentPage(OrderPaymentControls& controls, orders::AmountBoxes& amounts, QWidget* parent = nullptr);
};
