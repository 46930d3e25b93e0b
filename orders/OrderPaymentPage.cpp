#include "orders/OrderPaymentPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/CardNumberBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

OrderPaymentPage::OrderPaymentPage(OrderPaymentControls& c, AmountBoxes& amounts, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* payment = group(QStringLiteral("Payment Info "));
    c.cboPaymentType = lookupCombo(payment, "PaymentTypeID", "cboPaymentType");
    c.cboPaymentType->setMinimumContentsLength(12);
    c.txtCollectedBy = textBox(payment, "CollectedBy", "txtCollectedBy");
    c.txtReferenceNumber = textBox(payment, "ReferenceNumber", "txtReferenceNumber");
    c.chkCreditCardRequired =
        flagBox(payment, "CreditCardRequired", "chkCreditCardRequired", QStringLiteral("Credit Card Required"));
    PairGrid payGrid(payment, 2);
    payGrid.add(QStringLiteral("Payment Type:"), c.cboPaymentType);
    payGrid.add(QString(), c.chkCreditCardRequired);
    payGrid.add(QStringLiteral("Total Amount Paid:"), amountBox(payment, QStringLiteral("CustomerPayAmount"), amounts));
    // Worked out with the totals: the total due less what was paid.
    NumericEdit* balance = amountBox(payment, QStringLiteral("Balance"), amounts);
    balance->setReadOnly(true);
    balance->setFocusPolicy(Qt::NoFocus);
    payGrid.add(QStringLiteral("Balance Due:"), balance);
    payGrid.add(QStringLiteral("Collected By:"), c.txtCollectedBy);
    payGrid.add(QStringLiteral("Reference #:"), c.txtReferenceNumber);

    c.fraCreditCardInfo = group(QStringLiteral("Credit Card Info "), "fraCreditCardInfo");
    c.cboCCType = lookupCombo(c.fraCreditCardInfo, "CCTypeID", "cboCCType");
    c.txtCreditCardNumber = boundTo(new CardNumberBox(c.fraCreditCardInfo), "CreditCardNumber", "txtCreditCardNumber");
    c.txtCCExpirationDate = textBox(c.fraCreditCardInfo, "CCExpirationDate", "txtCCExpirationDate");
    // The card's security code is asked for nowhere: nothing here charges
    // the card, and a code kept with the number would be a secret stored.
    c.txtNameonCreditCard = textBox(c.fraCreditCardInfo, "NameonCC", "txtNameonCreditCard");
    PairGrid cardGrid(c.fraCreditCardInfo, 1);
    cardGrid.add(QStringLiteral("Credit Card Type:"), c.cboCCType);
    cardGrid.add(QStringLiteral("Credit Card #:"), c.txtCreditCardNumber);
    cardGrid.add(QStringLiteral("CC Exp Date:"), c.txtCCExpirationDate);
    cardGrid.add(QStringLiteral("Name on Credit Card:"), c.txtNameonCreditCard);
    cardGrid.stretch();
    c.fraCreditCardInfo->hide();
    payGrid.wide(c.fraCreditCardInfo);
    payGrid.stretch();
    layout->addWidget(payment);

    auto* identity = group(QString());
    c.txtSocialSecurityNumber = boundTo(new CardNumberBox(identity), "SocialSecurityNumber", "txtSocialSecurityNumber");
    c.txtDriversLicenseNumber = boundTo(new CardNumberBox(identity), "DriversLicenseNumber", "txtDriversLicenseNumber");
    c.cboDLStateCode = lookupCombo(identity, "DriversLicenseStateCode", "cboDLStateCode");
    c.cboDLStateCode->setMinimumContentsLength(10);
    c.datSubscriberDOB = dateBox(identity, "SubscriberDOB", "datSubscriberDOB");
    PairGrid idGrid(identity, 2);
    idGrid.add(QStringLiteral("Social Security #:"), c.txtSocialSecurityNumber);
    idGrid.add(QStringLiteral("Subscriber DOB:"), c.datSubscriberDOB);
    idGrid.add(QStringLiteral("Drivers License #:"), c.txtDriversLicenseNumber);
    idGrid.add(QStringLiteral("D/L State:"), c.cboDLStateCode);
    idGrid.stretch();
    layout->addWidget(identity);
    layout->addStretch(1);
}
