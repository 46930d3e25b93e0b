// The order window driven headless: a new order from a saved customer, a
// stored order of another location with the same number, the running totals
// of every amount the totals add up, the tax group, the credit-card frame,
// card and identity numbers, and the question when a changed order closes.

#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "core/controls/CardNumberBox.h"
#include "orders/OrderWindowLink.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmOrderNew.h"
#include "orders/rules/OrderTotals.h"
#include "platform/runtime/Currency.h"
#include "tests/orders/OrderWindowFixture.h"
#include "tests/orders/OrdersTestSupport.h"
#include "tests/support/ScreenReader.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QMdiArea>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtGui/QAccessible>

namespace {

// The order window on either store.
using OrderWindow = OnEveryStore<OrderWindowFixture>;
INSTANTIATE_TEST_SUITE_P(, OrderWindow, everyStore(), storeName);

TEST_P(OrderWindow, NewOrderFromASavedCustomer)
{
    openFromCustomer(2, 50);

    auto* w = lastOpened<frmOrderNew>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Order"));
    EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("New order, not saved yet"));
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(w->LocationNum(), 2);
    EXPECT_EQ(w->OrderNum(), -1);
    EXPECT_EQ(w->CustomerType(), 1);
    EXPECT_EQ(w->vsTab->currentIndex(), 0);
    // The customer's values, its state and county with the state's counties.
    EXPECT_EQ(w->customerPage().txtCustNum->text(), QStringLiteral("50"));
    EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Adams"));
    EXPECT_EQ(w->customerPage().txtAddr1->text(), QStringLiteral("1 Elm St"));
    EXPECT_EQ(w->customerPage().cboState->Value().toString(), QStringLiteral("NJ"));
    EXPECT_EQ(w->customerPage().cboState->currentText(), QStringLiteral("New Jersey"));
    EXPECT_EQ(w->customerPage().cboCounty->Rows(), 1);
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Essex"));
    EXPECT_EQ(w->customerPage().cboSalesmanCode->currentText(), QStringLiteral("Sam One"));
    // The defaults of a new order.
    EXPECT_EQ(w->customerPage().cboOrderStatus->currentText(), QStringLiteral("New"));
    EXPECT_EQ(w->customerPage().txtEnteredBy->text(), QStringLiteral("CLERK"));
    EXPECT_EQ(w->customerPage().datCallDate->date(), QDate::currentDate());
    ASSERT_TRUE(w->customerPage().txtCallTime->time());
    EXPECT_LE(std::abs(w->customerPage().txtCallTime->time()->secsTo(QTime::currentTime())), 120);
    EXPECT_EQ(w->orderLines()->rowCount(), 0);
    EXPECT_EQ(money(w, QStringLiteral("SubTotal")), QStringLiteral("0.00"));
    EXPECT_TRUE(w->paymentPage().fraCreditCardInfo->isHidden());
    // A new order is saved by its Save button. The customer's values copied in
    // are no typing of the person's: closing the order untouched asks nothing
    // and writes nothing.
    EXPECT_TRUE(w->cmdNew()->isEnabled());
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader").toInt(), 2);
}

TEST_P(OrderWindow, NewOrderFromTheMenuTakesTheLocationsState)
{
    gsDefaultStateCode = QStringLiteral("NY");
    auto* w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LocationNum(), 2);
    EXPECT_EQ(w->customerPage().cboState->Value().toString(), QStringLiteral("NY"));
    EXPECT_EQ(w->customerPage().cboCounty->Rows(), 2);
    EXPECT_EQ(w->installationPage().cboInstaller->Rows(), 1);
    // A location without ship-to addresses: that tab is off and its state list empty.
    EXPECT_FALSE(w->customerPage().vseTabShippingInfo->isTabEnabled(1));
    EXPECT_EQ(w->customerPage().cboShipStateCode->Rows(), 0);
    EXPECT_EQ(w->paymentPage().cboDLStateCode->Rows(), 2);
    EXPECT_EQ(money(w, QStringLiteral("IncomeBestFlex")), QStringLiteral("0.00"));
    // No number is drawn before the order is saved.
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'OrderNum'").toInt(), 500);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(OrderWindow, StoredOrderOfAnotherLocationShowsThatLocationsOrder)
{
    auto* w = openStored(1, 700);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    // The caption's words stay; what the window shows is said beside them and at its top.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Order - Order 700, saved"));
    EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("Saved order 700"));
    EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Baker"));
    EXPECT_EQ(w->customerPage().txtCustNum->text(), QStringLiteral("60"));
    EXPECT_EQ(w->txtOrderNum->text(), QStringLiteral("700"));
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Essex"));
    // Its lines, in receiver order, under the grid's captions.
    const QStringList captions = {QStringLiteral("Pri-Rec"),    QStringLiteral("P/T Code"),
                                  QStringLiteral("Rec #"),      QStringLiteral("Model #"),
                                  QStringLiteral("Serial Number"), QStringLiteral("Card Number"),
                                  QStringLiteral("Receiver Number")};
    EXPECT_EQ(shownCaptions(w->infoPage().dbGridOrderDetail), captions);
    EXPECT_EQ(column(w->orderLines(), QStringLiteral("Serial Number")),
              (QStringList{QStringLiteral("S-B1"), QStringLiteral("S-B2")}));
    // The former sales rep and installer join the lists of active ones.
    EXPECT_EQ(w->customerPage().cboSalesmanCode->currentText(), QStringLiteral("Sue Two"));
    EXPECT_EQ(w->installationPage().cboInstaller->currentText(), QStringLiteral("Gone Eight"));
    // Empty call fields take the defaults of a new order without counting as a change.
    EXPECT_EQ(w->customerPage().txtEnteredBy->text(), QStringLiteral("CLERK"));
    EXPECT_EQ(w->customerPage().datCallDate->date(), QDate::currentDate());
    EXPECT_TRUE(w->cmdNew()->isEnabled());
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // The same number in the workstation's location is that location's order.
    auto* mine = openStored(2, 700);
    EXPECT_EQ(mine->customerPage().txtLastName->text(), QStringLiteral("Adams"));
    EXPECT_EQ(column(mine->orderLines(), QStringLiteral("Serial Number")), QStringList{QStringLiteral("S-A1")});
}

// Print is pressed on the order as stored; what stops it (here: no data
// folder with report files) ends in the order window's error box.
TEST_P(OrderWindow, PrintIsOnAndWhatStopsItEndsInTheOrderWindowsErrorBox)
{
    auto* w = openStored(2, 700);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->cmdPrint->isEnabled());
    w->cmdPrint->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().contains(QLatin1String("frmOrderNew.OkButton_Click"))) << texts().first().toStdString();
    EXPECT_TRUE(texts().first().contains(QLatin1String("Error Number:  "))) << texts().first().toStdString();
}

TEST_P(OrderWindow, EveryAmountRecomputesItsTotal)
{
    auto* w = openNew();
    ASSERT_NE(w, nullptr);
    struct Total {
        orders::RunningTotal total;
        QString result;
    };
    const Total totals[] = {{orders::RunningTotal::AmountsDue, QStringLiteral("SubTotal")},
                            {orders::RunningTotal::IncomeIn, QStringLiteral("IncomeTotalPayment")},
                            {orders::RunningTotal::InstallerPayout, QStringLiteral("PayoutInstallationTotalPaid")},
                            {orders::RunningTotal::SalesRepPayout, QStringLiteral("PayoutSalesRepTotalPaid")}};
    for (const Total& t : totals) {
        // Each input in turn, with amounts whose sum shows a missing or doubled one.
        Currency sum;
        qint64 cents = 1;
        for (const QString& input : orders::OrderTotals::inputsOf(t.total)) {
            NumericEdit* box = w->amountBox(input);
            ASSERT_NE(box, nullptr) << input.toStdString();
            box->setValue(QVariant::fromValue(Currency::fromRaw(cents * 100)));
            sum += Currency::fromRaw(cents * 100);
            EXPECT_EQ(money(w, t.result), sum.toFixed(2)) << input.toStdString();
            cents *= 2;
        }
    }
    // Typing into a box is a change like any other.
    NumericEdit* other = w->amountBox(QStringLiteral("DueFromCustomerOther"));
    other->clear();
    QTest::keyClicks(other, QStringLiteral("1000"));
    EXPECT_EQ(money(w, QStringLiteral("SubTotal")), QStringLiteral("1000.23"));

    // Boxes outside the totals recompute nothing.
    w->amountBox(QStringLiteral("SubTotal"))->setValue(1);
    for (const char* column : {"PayoutInstallationPossiblePrimary", "PayoutInstallationPossibleAdditional",
                               "DueFromCustomerCancellationFees", "MinMonthlyPayment"}) {
        w->amountBox(QLatin1String(column))->setValue(500);
    }
    w->infoPage().txtReceivers->setText(QStringLiteral("4"));
    EXPECT_EQ(money(w, QStringLiteral("SubTotal")), QStringLiteral("1.00"));
    EXPECT_EQ(money(w, QStringLiteral("PayoutInstallationTotalPaid")), QStringLiteral("1.27"));
    // What was paid is no amount due: it lowers the balance of the total due.
    w->amountBox(QStringLiteral("CustomerPayAmount"))->setValue(500);
    EXPECT_EQ(money(w, QStringLiteral("SubTotal")), QStringLiteral("1000.23"));
    EXPECT_EQ(money(w, QStringLiteral("Balance")), QStringLiteral("500.23"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(OrderWindow, AmountsDueTaxAndTotal)
{
    auto* w = openNew();
    const auto set = [w](const char* column, const char* value) {
        w->amountBox(QLatin1String(column))->setValue(QString::fromLatin1(value));
    };
    w->infoPage().dbTaxRate->setValue(7);
    set("DueFromCustomerInstallation", "100");
    set("DueFromCustomerSystem", "50");
    set("DueFromCustomerProgramming", "30");
    set("DueFromCustomerOther", "0");
    set("DueFromCustomerTripCharge", "20");
    EXPECT_EQ(money(w, QStringLiteral("SubTotal")), QStringLiteral("200.00"));
    EXPECT_EQ(money(w, QStringLiteral("TaxAmount")), QStringLiteral("14.00"));
    EXPECT_EQ(w->findChild<NumericEdit*>(QStringLiteral("dbAmount"))->text(), QStringLiteral("214.00"));
    set("DueFromCustomerOther", "10");
    EXPECT_EQ(money(w, QStringLiteral("TaxAmount")), QStringLiteral("14.70"));
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("224.70"));

    // A rate typed in recomputes nothing until an amount changes.
    w->infoPage().dbTaxRate->setValue(10);
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("224.70"));
    // A tax group chosen sets its rate and recomputes at once.
    w->infoPage().cboTaxGroupCode->setValue(QStringLiteral("NYC"));
    Q_EMIT w->infoPage().cboTaxGroupCode->closeUp();
    EXPECT_EQ(w->infoPage().dbTaxRate->text(), QStringLiteral("8.250"));
    // 17.325 shows to the cent as the Currency rounds it, half to even.
    EXPECT_EQ(money(w, QStringLiteral("TaxAmount")), QStringLiteral("17.32"));
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("227.32"));
    // A group without a rate taxes at 0; an empty group changes nothing.
    w->infoPage().cboTaxGroupCode->setValue(QStringLiteral("ZERO"));
    Q_EMIT w->infoPage().cboTaxGroupCode->closeUp();
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("210.00"));
    w->infoPage().dbTaxRate->setValue(5);
    w->infoPage().cboTaxGroupCode->setValue(QString());
    Q_EMIT w->infoPage().cboTaxGroupCode->closeUp();
    EXPECT_EQ(w->infoPage().dbTaxRate->text(), QStringLiteral("5.000"));
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("210.00"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(OrderWindow, CreditCardFrameFollowsTheRequirementAndThePaymentType)
{
    auto* w = openNew();
    struct Case {
        bool required;
        int paymentType;
        bool shown;
    };
    const Case cases[] = {{false, 1, false}, {true, 1, true}, {false, 2, true}, {true, 2, true}, {false, 3, false}};
    for (const Case& c : cases) {
        w->paymentPage().cboPaymentType->setValue(c.paymentType);
        Q_EMIT w->paymentPage().cboPaymentType->closeUp();
        w->paymentPage().chkCreditCardRequired->setChecked(c.required);
        EXPECT_EQ(!w->paymentPage().fraCreditCardInfo->isHidden(), c.shown) << c.required << " " << c.paymentType;
    }
    // The card's values stay in the row while the frame is hidden.
    w->paymentPage().txtCreditCardNumber->setText(QStringLiteral("4000"));
    w->paymentPage().chkCreditCardRequired->setChecked(false);
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->Text(), QStringLiteral("4000"));
}

TEST_P(OrderWindow, CardAndIdentityNumbersOnlyForUsersWithTheRight)
{
    struct Case {
        bool right;
        QString card;
        QString ssn;
    };
    const Case cases[] = {{true, QStringLiteral("4111222233334444"), QStringLiteral("123-45-6789")},
                          {false, QStringLiteral("****4444"), QStringLiteral("****6789")}};
    for (const Case& c : cases) {
        gbIncomePayout = c.right;
        auto* w = openStored(1, 700);
        EXPECT_EQ(w->paymentPage().txtCreditCardNumber->shownText(), c.card);
        EXPECT_EQ(w->paymentPage().txtSocialSecurityNumber->shownText(), c.ssn);
        EXPECT_EQ(w->vsTab->isTabEnabled(5), c.right);
        EXPECT_EQ(w->vsTab->isTabEnabled(6), c.right);
        w->close();
    }

    // Without the right: a save of another change keeps the stored numbers;
    // typing replaces a number and shows it masked once the box is left.
    auto* w = openStored(1, 700);
    w->customerPage().txtFirstName->setText(QStringLiteral("Cleo"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT CreditCardNumber FROM tblOrderHeader WHERE LocationNum = 1"),
              QVariant(QStringLiteral("4111222233334444")));
    EXPECT_EQ(scalar("SELECT FirstName FROM tblOrderHeader WHERE LocationNum = 1"), QVariant(QStringLiteral("Cleo")));
    QLineEdit* edit = w->paymentPage().txtCreditCardNumber->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("5500000000000004"));
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->Text(), QStringLiteral("5500000000000004"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->shownText(), QStringLiteral("****0004"));
    w->cmdNew()->click();
    EXPECT_EQ(scalar("SELECT CreditCardNumber FROM tblOrderHeader WHERE LocationNum = 1"),
              QVariant(QStringLiteral("5500000000000004")));
}

// The card's security code is asked for nowhere and kept nowhere: the
// window has no box for it, and a code that an earlier program stored is
// emptied by the order's next save.
TEST_P(OrderWindow, TheCardSecurityCodeIsNeitherAskedForNorKept)
{
    auto* w = openStored(1, 700);
    for (const QWidget* control : BoundControls::boundControls(w)) {
        EXPECT_NE(BoundControls::GetDataField(control), QStringLiteral("CCSECURITYCODE")) << control->objectName().toStdString();
    }
    ASSERT_EQ(scalar("SELECT CCSecurityCode FROM tblOrderHeader WHERE LocationNum = 1"), QVariant(QStringLiteral("987")));
    w->customerPage().txtFirstName->setText(QStringLiteral("Cleo"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(scalar("SELECT CCSecurityCode FROM tblOrderHeader WHERE LocationNum = 1").isNull());
    EXPECT_EQ(scalar("SELECT CreditCardNumber FROM tblOrderHeader WHERE LocationNum = 1"),
              QVariant(QStringLiteral("4111222233334444")));
}

// A number typed into an empty masked box is taken whole, its first digit
// included, and shown masked once the box is left.
TEST_P(OrderWindow, ANumberTypedIntoAnEmptyMaskedBoxIsTakenWhole)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        gbIncomePayout = right;
        CardNumberBox box;
        box.setShown(right ? CardNumberBox::Shown::Clear : CardNumberBox::Shown::LastFour);
        QTest::keyClicks(box.lineEdit(), QStringLiteral("5500000000000004"));
        EXPECT_EQ(box.Text(), QStringLiteral("5500000000000004"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box.lineEdit(), &out);
        EXPECT_EQ(box.shownText(), right ? QStringLiteral("5500000000000004") : QStringLiteral("****0004"));
        if (right) { continue; }
        // Typing over the masked number replaces it, from its first key on.
        QTest::keyClicks(box.lineEdit(), QStringLiteral("41"));
        EXPECT_EQ(box.Text(), QStringLiteral("41")) << "a masked number is replaced, not added to";
    }
}

TEST_P(OrderWindow, EveryControlAPersonReachesHasTheNameOfItsLabel)
{
    gbIncomePayout = true;
    auto* w = openStored(1, 700);
    w->show();
    EXPECT_EQ(unnamedControls(*w), QStringList());
    // The parts of a compound box are named by its label.
    struct Case {
        QWidget* part;
        const char* name;
    };
    const Case cases[] = {
        {w->customerPage().datCallDate->lineEdit(), "Date of Call:"},
        {w->customerPage().datCallDate->findChild<QToolButton*>(), "Date of Call calendar"},
        {w->infoPage().dbTaxRate, "Tax:"},
        {w->paymentPage().datSubscriberDOB->lineEdit(), "Subscriber DOB:"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.part, nullptr) << c.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.part)->text(QAccessible::Name), QLatin1String(c.name));
    }
    for (CardNumberBox* box : {w->paymentPage().txtSocialSecurityNumber, w->paymentPage().txtDriversLicenseNumber}) {
        const QList<QLineEdit*> edits = box->findChildren<QLineEdit*>();
        ASSERT_FALSE(edits.isEmpty());
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(edits.first())->text(QAccessible::Name).isEmpty());
    }
}

TEST_P(OrderWindow, ClosingAChangedOrderAsksFirst)
{
    struct Case {
        int answer;
        bool closes;
        const char* stored;
    };
    const Case cases[] = {{MsgAnswer::Cancel, false, "Baker"}, {MsgAnswer::No, true, "Baker"}, {MsgAnswer::Yes, true, "Carter"}};
    for (const Case& c : cases) {
        messages.clear();
        auto* w = openStored(1, 700);
        w->customerPage().txtLastName->setText(QStringLiteral("Carter"));
        messages.queueAnswer(c.answer);
        EXPECT_EQ(w->close(), c.closes) << c.answer;
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
        EXPECT_EQ(messages.last().title, QStringLiteral("Save Option"));
        EXPECT_EQ(scalar("SELECT LastName FROM tblOrderHeader WHERE LocationNum = 1"), QVariant(QLatin1String(c.stored)));
        if (!c.closes) {
            messages.queueAnswer(MsgAnswer::No);
            w->close();
        }
    }
    // A change of an amount counts; a save refused for want of a promotion
    // keeps the window open with the change.
    exec("UPDATE tblOrderHeader SET PromoID = 0 WHERE LocationNum = 1");
    messages.clear();
    auto* w = openStored(1, 700);
    w->amountBox(QStringLiteral("DueFromCustomerSystem"))->setValue(12);
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Do you want to Save this Record First?"),
                                    QStringLiteral("Promo Selection is Required!")}));
    EXPECT_EQ(money(w, QStringLiteral("DueFromCustomerSystem")), QStringLiteral("12.00"));
    EXPECT_EQ(scalar("SELECT SubTotal FROM tblOrderHeader WHERE LocationNum = 1").toDouble(), 100.0);
}

TEST_P(OrderWindow, FieldEvents)
{
    useShipTo = true;
    auto* w = openNew();
    EXPECT_EQ(w->customerPage().cboShipStateCode->Rows(), 2);
    // Same as bill to copies only into an empty ship-to address.
    w->customerPage().txtAddr1->setText(QStringLiteral("5 Oak Ave"));
    w->customerPage().txtCity->setText(QStringLiteral("Albany"));
    w->customerPage().txtZip->setText(QStringLiteral("12207"));
    w->customerPage().chkSameAsBillTo->click();
    EXPECT_EQ(w->customerPage().txtShipAddress1->text(), QStringLiteral("5 Oak Ave"));
    EXPECT_EQ(w->customerPage().txtShipCity->text(), QStringLiteral("Albany"));
    EXPECT_EQ(w->customerPage().txtShipZipCode->text(), QStringLiteral("12207"));
    w->customerPage().chkSameAsBillTo->click();
    w->customerPage().txtAddr1->setText(QStringLiteral("9 Pine Rd"));
    w->customerPage().chkSameAsBillTo->click();
    EXPECT_EQ(w->customerPage().txtShipAddress1->text(), QStringLiteral("5 Oak Ave"));
    // Ticked without a click, by a screen reader, it copies all the same.
    w->customerPage().chkSameAsBillTo->setChecked(false);
    w->customerPage().txtShipAddress1->clear();
    screenReaderAction(w->customerPage().chkSameAsBillTo);
    EXPECT_TRUE(w->customerPage().chkSameAsBillTo->isChecked());
    EXPECT_EQ(w->customerPage().txtShipAddress1->text(), QStringLiteral("9 Pine Rd"));

    // Phone boxes take digits, brackets, blanks, hyphens, dots, "/" and x.
    QTest::keyClicks(w->customerPage().txtHomePhone, QStringLiteral("(212) 555-1234 x5/yZ"));
    EXPECT_EQ(w->customerPage().txtHomePhone->text(), QStringLiteral("(212) 555-1234 x5/"));

    // The provider and tax-code lists take their values from the promotion only.
    w->infoPage().cboTaxCode->setValue(QStringLiteral("T"));
    w->infoPage().cboProgrammingProviderID->setValue(1);
    for (GridCombo* fixed : {w->infoPage().cboTaxCode, w->infoPage().cboProgrammingProviderID}) {
        const QVariant before = fixed->Value();
        QTest::keyClick(fixed, Qt::Key_Down);
        QTest::keyClicks(fixed, QStringLiteral("o"));
        EXPECT_EQ(fixed->Value(), before) << fixed->objectName().toStdString();
    }
    // The order status is chosen with the mouse, not by typing.
    QTest::keyClicks(w->customerPage().cboOrderStatus, QStringLiteral("S"));
    EXPECT_EQ(w->customerPage().cboOrderStatus->currentText(), QStringLiteral("New"));

    // The first zip lookup of a new order runs when the zip box is left with
    // a zip typed in; an empty box asks nothing, an unknown zip is refused.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    w->customerPage().txtZip->setText(QStringLiteral("  "));
    QCoreApplication::sendEvent(w->customerPage().txtZip, &out);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    w->customerPage().txtZip->setText(QStringLiteral("00000"));
    QCoreApplication::sendEvent(w->customerPage().txtZip, &out);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid ZipCode")});
    EXPECT_FALSE(w->BillToZipFound());
    messages.clear();
    w->customerPage().txtZip->setText(QStringLiteral("07102"));
    QCoreApplication::sendEvent(w->customerPage().txtZip, &out);
    EXPECT_TRUE(w->BillToZipFound());
    EXPECT_EQ(w->customerPage().txtCity->text(), QStringLiteral("Newark"));
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Essex"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    w->customerPage().txtZip->setText(QString());
    QCoreApplication::sendEvent(w->customerPage().txtZip, &out);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(OrderWindow, LocationSalesTaxOnAStoredOrder)
{
    exec("UPDATE tblOrderHeader SET TaxGroupCode = NULL, TaxRate = 0 WHERE LocationNum = 1");
    system->Execute(QStringLiteral("INSERT INTO Defaults (DefaultModule, DoYouChargeSalesTax, TaxGroupCode) "
                                   "VALUES (2, -1, 'NYC')"),
                    dao::dbFailOnError);
    // Taxable code: the location's group and its rate, the totals recomputed.
    auto* w = openStored(1, 700);
    EXPECT_EQ(w->infoPage().cboTaxGroupCode->currentText(), QStringLiteral("NYC"));
    EXPECT_TRUE(w->infoPage().cboTaxGroupCode->isEnabled());
    EXPECT_EQ(w->infoPage().dbTaxRate->text(), QStringLiteral("8.250"));
    EXPECT_EQ(money(w, QStringLiteral("PromoCost")), QStringLiteral("108.25"));
    // Not taxable: rate 0, no group, totals recomputed with it.
    auto* other = openStored(2, 700);
    EXPECT_EQ(other->infoPage().dbTaxRate->text(), QStringLiteral("0.000"));
    EXPECT_EQ(other->infoPage().cboTaxGroupCode->currentText(), QString());
    EXPECT_FALSE(other->infoPage().cboTaxGroupCode->isEnabled());
    EXPECT_EQ(money(other, QStringLiteral("PromoCost")), QStringLiteral("5.00"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// In the main window of a 1280 x 800 screen (a child window area of 1024 by
// about 650 pixels) the order window opens whole: inside the area, every tab
// without a scroll bar, and the lists whose names the person reads to choose
// wide enough for their longest name.
TEST_P(OrderWindow, EveryTabFitsTheMainWindowOfA1280By800Screen)
{
    exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
         "(3, 'DOW SATELLITE')");
    exec("INSERT INTO tlkpTaxCodes (TaxCode, Description, Taxable) VALUES ('NS', 'Non-Taxable Sales', 0)");
    exec("UPDATE tblOrderHeader SET ProgrammingProviderID = 3, TaxCode = 'NS' WHERE LocationNum = 1");
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1024, 650);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto* w = openStored(1, 700);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    const QRect frame = w->parentWidget()->geometry();
    EXPECT_TRUE(area.viewport()->rect().contains(frame)) << frame.width() << " x " << frame.height();
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("vseBodyScroll"));
    ASSERT_NE(scroll, nullptr);
    for (int tab = 0; tab < w->vsTab->count(); ++tab) {
        w->vsTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "tab " << tab;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "tab " << tab;
    }

    w->vsTab->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const std::pair<GridCombo*, const char*> lists[] = {{w->infoPage().cboProgrammingProviderID, "DOW SATELLITE"},
                                                        {w->infoPage().cboTaxCode, "Non-Taxable Sales"}};
    for (const auto& [list, shown] : lists) {
        ASSERT_EQ(list->currentText(), QLatin1String(shown));
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        EXPECT_GE(text.width(), list->fontMetrics().horizontalAdvance(list->currentText()) + 2) << shown;
    }
    windowOpeners().setMdiArea(nullptr);
}

// Pictures of the seven tabs with a stored order, for a person to look at,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='*OrderWindow*Screenshots*'
TEST_P(OrderWindow, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("UPDATE tblOrderHeader SET FirstName = 'Dana', Address1 = '12 Market Street', City = 'Newark', "
         "ZipCode = '07102', HomePhoneNumber = '(973) 555-0142', OrderDate = '2024-05-02', "
         "DueFromCustomerSystem = 49.99, DueFromCustomerProgramming = 29.99, DueFromCustomerTripCharge = 15, "
         "DueFromCustomerOther = 0, SubTotal = 194.98, TaxAmount = 16.0859, PromoCost = 211.0659, "
         "PaymentTypeID = 2, CCTypeID = 1, CCExpirationDate = '08/27', NameonCC = 'Dana Baker', "
         "DriversLicenseNumber = 'D1234-55678', ProgrammingProviderID = 1, Receivers = 3, NumTVs = 3, "
         "PromotionTermsMonths = 12, IncomeInstallationPrimary = 75, IncomeEquipmentReinbursementPrimary = 40, "
         "IncomeActivationCommissionPrimary = 100, IncomeTotalPayment = 215, "
         "PayoutInstallationPossiblePrimary = 60, PayoutInstallationPrimary = 60, PayoutInstallationTotalPaid = 60, "
         "PayoutSalesRepCommission = 35, PayoutSalesRepTotalPaid = 35, "
         "InitialInstallationDate = '2024-05-09', WorkOrderComments = 'Dish on the south roof', "
         "InvoiceNotes = 'Thank you for your order', ProviderAccountNumber = 'ACC-88120' WHERE LocationNum = 1");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
         "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, PrimaryReceiver) VALUES "
         "(1, 60, 700, 3, 3, 'REC', 'M-3', 'S-B3', 'C-B3', 'R-3', 0), (1, 60, 700, 4, 4, 'LNB', 'QUAD', NULL, NULL, NULL, 0)");
    exec("INSERT INTO tlkpCreditCardType (CCTypeID, Description) VALUES (1, 'Visa')");
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 860);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto* w = openStored(1, 700);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    for (int tab = 0; tab < w->vsTab->count(); ++tab) {
        w->vsTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/frmOrderNew-%1.png").arg(tab)));
    }
    // Card and identity numbers as a user without the right sees them.
    w->close();
    gbIncomePayout = false;
    w = openStored(1, 700);
    w->vsTab->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->parentWidget()->grab().save(out + QStringLiteral("/frmOrderNew-2-masked.png")));
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
