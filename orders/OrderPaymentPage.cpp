#include "orders/OrderPaymentPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/CardNumberBox.h"
#include "orders/rules/ExistingOrderChecks.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

OrderPaymentPage::OrderPaymentPage(PageHost host, AmountBoxes& amounts, QWidget* parent)
    : QWidget(parent), m_host(std::move(host))
{
    auto* layout = new QVBoxLayout(this);
    auto* payment = group(QStringLiteral("Payment Info "));
    cboPaymentType = lookupCombo(payment, "PaymentTypeID", "cboPaymentType");
    cboPaymentType->setMinimumContentsLength(12);
    txtCollectedBy = textBox(payment, "CollectedBy", "txtCollectedBy");
    txtReferenceNumber = textBox(payment, "ReferenceNumber", "txtReferenceNumber");
    chkCreditCardRequired =
        flagBox(payment, "CreditCardRequired", "chkCreditCardRequired", QStringLiteral("Credit Card Required"));
    PairGrid payGrid(payment, 2);
    payGrid.add(QStringLiteral("Payment Type:"), cboPaymentType);
    payGrid.add(QString(), chkCreditCardRequired);
    payGrid.add(QStringLiteral("Total Amount Paid:"), amountBox(payment, QStringLiteral("CustomerPayAmount"), amounts));
    // Worked out with the totals: the total due less what was paid.
    NumericEdit* balance = amountBox(payment, QStringLiteral("Balance"), amounts);
    balance->setReadOnly(true);
    balance->setFocusPolicy(Qt::NoFocus);
    payGrid.add(QStringLiteral("Balance Due:"), balance);
    payGrid.add(QStringLiteral("Collected By:"), txtCollectedBy);
    payGrid.add(QStringLiteral("Reference #:"), txtReferenceNumber);

    fraCreditCardInfo = group(QStringLiteral("Credit Card Info "), "fraCreditCardInfo");
    cboCCType = lookupCombo(fraCreditCardInfo, "CCTypeID", "cboCCType");
    txtCreditCardNumber = boundTo(new CardNumberBox(fraCreditCardInfo), "CreditCardNumber", "txtCreditCardNumber");
    txtCCExpirationDate = textBox(fraCreditCardInfo, "CCExpirationDate", "txtCCExpirationDate");
    // The card's security code is asked for nowhere: nothing here charges
    // the card, and a code kept with the number would be a secret stored.
    txtNameonCreditCard = textBox(fraCreditCardInfo, "NameonCC", "txtNameonCreditCard");
    PairGrid cardGrid(fraCreditCardInfo, 1);
    cardGrid.add(QStringLiteral("Credit Card Type:"), cboCCType);
    cardGrid.add(QStringLiteral("Credit Card #:"), txtCreditCardNumber);
    cardGrid.add(QStringLiteral("CC Exp Date:"), txtCCExpirationDate);
    cardGrid.add(QStringLiteral("Name on Credit Card:"), txtNameonCreditCard);
    cardGrid.stretch();
    fraCreditCardInfo->hide();
    payGrid.wide(fraCreditCardInfo);
    payGrid.stretch();
    layout->addWidget(payment);

    auto* identity = group(QString());
    txtSocialSecurityNumber = boundTo(new CardNumberBox(identity), "SocialSecurityNumber", "txtSocialSecurityNumber");
    txtDriversLicenseNumber = boundTo(new CardNumberBox(identity), "DriversLicenseNumber", "txtDriversLicenseNumber");
    cboDLStateCode = lookupCombo(identity, "DriversLicenseStateCode", "cboDLStateCode");
    cboDLStateCode->setMinimumContentsLength(10);
    datSubscriberDOB = dateBox(identity, "SubscriberDOB", "datSubscriberDOB");
    PairGrid idGrid(identity, 2);
    idGrid.add(QStringLiteral("Social Security #:"), txtSocialSecurityNumber);
    idGrid.add(QStringLiteral("Subscriber DOB:"), datSubscriberDOB);
    idGrid.add(QStringLiteral("Drivers License #:"), txtDriversLicenseNumber);
    idGrid.add(QStringLiteral("D/L State:"), cboDLStateCode);
    idGrid.stretch();
    layout->addWidget(identity);
    layout->addStretch(1);

    // The credit-card frame.
    connect(cboPaymentType, &GridCombo::closeUp, this, &OrderPaymentPage::showCreditCardFrame);
    BoxEvents::onKeyRelease(cboPaymentType, [this] { showCreditCardFrame(); });
    connect(chkCreditCardRequired, &QCheckBox::stateChanged, this, &OrderPaymentPage::showCreditCardFrame);
}

void OrderPaymentPage::showCreditCardFrame()
{
    m_host.guarded(QStringLiteral("frmOrderNew.cboPaymentType_CloseUp"), [this] {
        const bool needed = chkCreditCardRequired->isChecked() || listFlag(cboPaymentType->Columns(2).Value);
        fraCreditCardInfo->setVisible(needed);
    });
}

void OrderPaymentPage::showCardNumbers()
{
    const CardNumberBox::Shown numbers = CardNumberBox::shownToUser();
    for (CardNumberBox* box : {txtCreditCardNumber, txtSocialSecurityNumber, txtDriversLicenseNumber}) {
        box->setShown(numbers);
    }
}

void OrderPaymentPage::readFacts(orders::ExistingOrderFacts& facts) const
{
    facts.paymentTypeNeedsCard = listFlag(cboPaymentType->Columns(2).Value);
    facts.creditCardRequired = chkCreditCardRequired->isChecked();
    facts.creditCardType = vb::CStr(vb::Nz(cboCCType->Value(), QString()));
    facts.nameOnCard = txtNameonCreditCard->text();
    facts.creditCardNumber = txtCreditCardNumber->Text();
    facts.expirationDate = txtCCExpirationDate->text();
}
