// The order window's pages on their own, each given only what a page asks of
// its window (the shop's data, a handler's error box, the order's keys): what
// each reads from and writes to the order, and what its events do. On the
// shop's server the pages work as the sales person's own login.

#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/CardNumberBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/funcDAOResultset.h"
#include "orders/OrderCustomerPage.h"
#include "orders/OrderIncomePage.h"
#include "orders/OrderInfoPage.h"
#include "orders/OrderInstallationPage.h"
#include "orders/OrderPaymentPage.h"
#include "orders/OrderPayoutPage.h"
#include "orders/rules/ExistingOrderChecks.h"
#include "orders/rules/InstallerCapacity.h"
#include "orders/rules/InstallerFilter.h"
#include "orders/rules/OrderLineQueries.h"
#include "orders/rules/ReceiverLines.h"
#include "platform/dao/RecordsetModel.h"
#include "orders/rules/ServiceCallWording.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/TestStores.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

class OrderPages : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbData());
        const char* const rows[] = {
            "INSERT INTO tlkpState (StateCode, Name) VALUES ('QZ', 'Quenzaria')",
            "INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (9901, 'Upper', 'QZ'), "
            "(9902, 'Lower', 'QZ')",
            "INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID) VALUES ('99990', 'Lowtown', 'QZ', 9902)",
            "INSERT INTO tlkpTaxGroup (TaxGroupCode, Description, TotalTaxRate) VALUES ('QTX', 'Quenz', 6.5), "
            "('QNO', 'No rate', NULL)",
            "INSERT INTO tlkpPymtType (PaymentTypeID, Description, CreditCardValidation) VALUES "
            "(91, 'Cash here', 0), (92, 'Card here', -1)",
            "INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, Active, StateCode, InstallationsPerDay) "
            "VALUES (1, 97, 'Retired Ray', 0, 'QZ', 1)",
            "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, PromoID, InstallerID, "
            "InitialInstallationDate) VALUES (1, 60, 700, 'Baker', 4, 97, '2030-05-06'), "
            "(1, 61, 701, 'Cole', 4, 97, '2030-05-06')",
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
            "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, PrimaryReceiver) VALUES "
            "(1, 60, 700, 1, 2, 'REC', 'M-2', 'S-2', 'C-2', 0), (1, 60, 700, 2, 1, 'REC', 'M-1', 'S-1', 'C-1', -1), "
            "(2, 50, 700, 1, 1, 'REC', 'M-9', 'S-9', 'C-9', -1)",
        };
        for (const char* sql : rows) { store.execute(Data, QString::fromUtf8(sql)); }
        // The person the order window is for, with its income and payout tabs.
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, {.sales = true, .incomePayout = true});
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QStringLiteral("CLERK"), QStringLiteral("CLERKPW")));
        }
        gsUserID = QStringLiteral("CLERK");
        db = gclsData->dbData();
    }
    void TearDown() override
    {
        db.reset();
        resetProgramState();
    }

    // What a window gives its pages; a failing handler is recorded under its name.
    orders::PageHost host()
    {
        orders::PageHost h;
        h.database = [this] { return db; };
        h.guarded = [this](const QString& procedure, const std::function<void()>& handler) {
            try {
                handler();
            } catch (const std::exception& e) {
                failures.append(procedure + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
        };
        h.location = [] { return 1; };
        h.order = [] { return 700; };
        h.newOrder = [this] { return newOrder; };
        h.close = &close;
        return h;
    }

    void fill(GridCombo* list, const char* sql)
    {
        funcDAOResultset::FillListFromRecordset(list, *db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot),
                                                false);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out;
    }

    // The order's lines by position, as "item:primary".
    QString byPosition() const
    {
        return rowsAs(*db,
                      QStringLiteral("SELECT OrderLineItem, PrimaryReceiver FROM tblOrderDetail WHERE LocationNum = 1 "
                                     "AND OrderNum = 700 ORDER BY ReceiverLineNumber"),
                      QStringLiteral("%1:%2"));
    }

    // A page in a shown window of its own, with a Close button after it.
    QWidget* shown(QWidget* page)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        close.setParent(&window);
        layout->addWidget(&close);
        window.show();
        QApplication::setActiveWindow(&window);
        return page;
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    std::shared_ptr<dao::Database> db;
    QStringList failures;
    bool newOrder = true;
    QWidget window;
    QPushButton close{QStringLiteral("Close")};
};
INSTANTIATE_TEST_SUITE_P(Stores, OrderPages, everyStore(), storeName);

// The customer page fills the city, state and county of a zip code, and has
// the window read the state's counties in between; an unknown zip changes
// nothing. Leaving the box looks up only a new order's first zip.
TEST_P(OrderPages, CustomerPageLooksUpTheZipAndTheStatesCounties)
{
    OrderCustomerPage page(host());
    fill(page.cboState, "SELECT StateCode, Name FROM tlkpState WHERE StateCode = 'QZ'");
    QStringList statesRead;
    page.stateChanged = [&] {
        statesRead.append(page.cboState->Value().toString());
        page.fillCounties(*db);
    };

    page.txtZip->setText(QStringLiteral("11111"));
    QTest::keyClick(page.txtZip, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid ZipCode")});
    EXPECT_TRUE(statesRead.isEmpty());
    EXPECT_FALSE(page.billToZipFound());

    messages.clear();
    page.txtZip->setText(QStringLiteral("99990"));
    QTest::keyClick(page.txtZip, Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(page.txtCity->text(), QStringLiteral("Lowtown"));
    EXPECT_EQ(statesRead, QStringList{QStringLiteral("QZ")});
    EXPECT_EQ(page.cboCounty->Rows(), 2);
    EXPECT_EQ(page.cboCounty->currentText(), QStringLiteral("Lower"));
    EXPECT_TRUE(page.billToZipFound());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();

    // Found once, the zip is not looked up again on leaving the box.
    shown(&page);
    page.txtCity->clear();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(page.txtZip, &out);
    EXPECT_EQ(page.txtCity->text(), QString());

    // A stored order's zip is looked up by Enter only, never on leaving.
    OrderCustomerPage stored(host());
    newOrder = false;
    stored.txtZip->setText(QStringLiteral("99990"));
    QCoreApplication::sendEvent(stored.txtZip, &out);
    EXPECT_EQ(stored.txtCity->text(), QString());
    newOrder = true;
    QCoreApplication::sendEvent(stored.txtZip, &out);
    EXPECT_EQ(stored.txtCity->text(), QStringLiteral("Lowtown"));
}

// What the customer's row takes from the page: a list's code, a box's text;
// a control the page lacks is an error, not an empty value.
TEST_P(OrderPages, CustomerPageGivesTheCustomersRowItsValues)
{
    OrderCustomerPage page(host());
    fill(page.cboState, "SELECT StateCode, Name FROM tlkpState WHERE StateCode = 'QZ'");
    page.cboState->setValue(QStringLiteral("QZ"));
    page.txtLastName->setText(QStringLiteral("O'Hara"));
    EXPECT_EQ(page.customerValue("cboState").toString(), QStringLiteral("QZ"));
    EXPECT_EQ(page.customerValue("txtLastName").toString(), QStringLiteral("O'Hara"));
    EXPECT_EQ(page.namedControl(QStringLiteral("txtZip")), page.txtZip);
    EXPECT_THROW(page.customerValue("txtNoSuchBox"), AppError);
}

// The info page reads only the lines of the order the window names, in their
// positions, and writes a move of one with the primary receiver's boxes; the
// window is told to show them again.
TEST_P(OrderPages, InfoPageReadsTheOrdersLinesAndWritesAMove)
{
    orders::AmountBoxes amounts;
    OrderInfoPage page(host(), amounts);
    int linesShownAgain = 0;
    page.linesChanged = [&] {
        ++linesShownAgain;
        page.refreshLines();
    };
    page.openOrderLines({{QStringLiteral("location"), 1}, {QStringLiteral("order"), 700}});
    const QAbstractItemModel* lines = page.orderLines();
    ASSERT_EQ(lines->rowCount(), 2);
    // The serial numbers under the caption of the location's provider.
    const QAbstractItemModel* read = page.linesSource();
    QStringList serials;
    for (int c = 0; c < read->columnCount(); ++c) {
        if (read->headerData(c, Qt::Horizontal).toString().compare(u"SerialNumber", Qt::CaseInsensitive) != 0) {
            continue;
        }
        EXPECT_EQ(lines->headerData(c, Qt::Horizontal).toString(), gclsData->SerialNumberCaption());
        for (int r = 0; r < lines->rowCount(); ++r) { serials.append(lines->index(r, c).data().toString()); }
    }
    EXPECT_EQ(serials, (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}));
    EXPECT_EQ(byPosition(), QStringLiteral("2:-1 1:0"));

    page.dbGridOrderDetail->setCurrentIndex(lines->index(1, 0));
    page.cmdMoveUp->click();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    EXPECT_EQ(byPosition(), QStringLiteral("1:-1 2:0"));
    EXPECT_EQ(page.txtPrimaryReceiverSerialNumber->text(), QStringLiteral("S-2"));
    EXPECT_EQ(linesShownAgain, 1);
    EXPECT_EQ(page.orderLines()->rowCount(), 2);

    // Removing asks; No keeps the line.
    page.dbGridOrderDetail->setCurrentIndex(page.orderLines()->index(1, 0));
    messages.queueAnswer(MsgAnswer::No);
    page.cmdRemoveEquipment->click();
    EXPECT_EQ(byPosition(), QStringLiteral("1:-1 2:0"));
    messages.queueAnswer(MsgAnswer::Yes);
    page.cmdRemoveEquipment->click();
    EXPECT_EQ(byPosition(), QStringLiteral("1:-1"));
    EXPECT_EQ(linesShownAgain, 2);
    // The other location's order 700 kept its line.
    EXPECT_EQ(orders::readOrderLines(*db, 2, 700).size(), 1);
}

// The tax group's rate goes into the rate box and the window works out the
// totals; a group without a rate reads 0, an empty choice changes nothing.
TEST_P(OrderPages, InfoPageTakesTheTaxGroupsRate)
{
    orders::AmountBoxes amounts;
    OrderInfoPage page(host(), amounts);
    fill(page.cboTaxGroupCode,
         "SELECT TaxGroupCode, Description, TotalTaxRate FROM tlkpTaxGroup WHERE TaxGroupCode IN ('QTX', 'QNO')");
    int totals = 0;
    page.taxRateChanged = [&] { ++totals; };
    struct Case {
        QString group;
        QString rate;
        int totals;
    };
    const Case cases[] = {{QStringLiteral("QTX"), QStringLiteral("6.500"), 1},
                          {QStringLiteral("QNO"), QStringLiteral("0.000"), 2},
                          {QString(), QStringLiteral("0.000"), 2}};
    for (const Case& c : cases) {
        page.cboTaxGroupCode->setValue(c.group);
        Q_EMIT page.cboTaxGroupCode->closeUp();
        EXPECT_EQ(page.dbTaxRate->text(), c.rate) << c.group.toStdString();
        EXPECT_EQ(totals, c.totals) << c.group.toStdString();
    }
    // Without a provider the equipment commands ask for the promotion first.
    EXPECT_FALSE(page.providerChosen());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Select Promotion First")});
}

// The card's frame shows for a payment type or an order that asks for a card;
// the page gives the save's checks what it holds.
TEST_P(OrderPages, PaymentPageShowsTheCardFrameAndReadsThePayment)
{
    orders::AmountBoxes amounts;
    OrderPaymentPage page(host(), amounts);
    fill(page.cboPaymentType,
         "SELECT PaymentTypeID, Description, CreditCardValidation FROM tlkpPymtType WHERE PaymentTypeID > 90");
    EXPECT_TRUE(amounts.contains(QStringLiteral("balance")));
    struct Case {
        int type;
        bool required;
        bool shown;
    };
    for (const Case& c : {Case{91, false, false}, Case{91, true, true}, Case{92, false, true}}) {
        page.cboPaymentType->setValue(c.type);
        Q_EMIT page.cboPaymentType->closeUp();
        page.chkCreditCardRequired->setChecked(c.required);
        EXPECT_EQ(!page.fraCreditCardInfo->isHidden(), c.shown) << c.type << ' ' << c.required;
    }
    page.txtNameonCreditCard->setText(QStringLiteral("A Baker"));
    page.txtCreditCardNumber->setText(QStringLiteral("4111222233334444"));
    orders::ExistingOrderFacts facts;
    page.readFacts(facts);
    EXPECT_TRUE(facts.paymentTypeNeedsCard);
    EXPECT_FALSE(facts.creditCardRequired);
    EXPECT_EQ(facts.nameOnCard, QStringLiteral("A Baker"));
    EXPECT_EQ(facts.creditCardNumber, QStringLiteral("4111222233334444"));
}

// The installation page words itself for a service call, keeps an installer
// no longer active that the order names, and warns when his day is full.
TEST_P(OrderPages, InstallationPageWordingFormerInstallerAndHisDay)
{
    OrderInstallationPage page(host());
    const orders::ServiceCallWording call = orders::ServiceCallWording::of(orders::PromotionKind::ServiceCall);
    page.showWording(call);
    EXPECT_EQ(page.lblInstaller->text(), call.installerCaption);
    EXPECT_TRUE(page.txtActivationKey->isHidden());
    page.showWording(orders::ServiceCallWording::of(orders::PromotionKind::Sale));
    EXPECT_FALSE(page.txtActivationKey->isHidden());

    page.keepFormerInstaller(97);
    EXPECT_EQ(page.cboInstaller->currentText(), QStringLiteral("Retired Ray"));
    page.datInitialInstallationDate->setDate(QDate(2030, 5, 6));
    Q_EMIT page.cboInstaller->closeUp();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, orders::InstallerCapacity::warning(2, 1).text);

    page.fillInstallers({orders::InstallerListQuery::Kind::EmptyList, {}, {}});
    EXPECT_EQ(page.cboInstaller->Rows(), 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

// The calculated and paid flags are not set from the keyboard: the focus
// goes on to their command, or to Close when the command cannot be used.
TEST_P(OrderPages, CalculatedFlagsHandTheFocusOn)
{
    orders::AmountBoxes amounts;
    auto* pages = new QWidget;
    auto* layout = new QVBoxLayout(pages);
    auto* income = new OrderIncomePage(host(), amounts);
    auto* payout = new OrderPayoutPage(host(), amounts);
    layout->addWidget(income);
    layout->addWidget(payout);
    shown(pages);
    struct Case {
        QCheckBox* flag;
        QPushButton* command;
    };
    for (const Case& c : {Case{income->chkIncomeCommissionsCalculated, income->cmdCalcIncomeIn},
                          Case{payout->chkPayoutInstallationCalculated, payout->cmdCalculatePayoutInstaller}}) {
        for (const bool enabled : {true, false}) {
            c.command->setEnabled(enabled);
            c.flag->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(QApplication::focusWidget(), enabled ? static_cast<QWidget*>(c.command) : &close)
                << c.flag->objectName().toStdString() << ' ' << enabled;
        }
    }
    payout->chkPayoutInstallerPaid->setFocus();
    payout->chkPayoutInstallerPaid->click();
    EXPECT_EQ(QApplication::focusWidget(), &close);
}

// The installer's payout: a sale's actual pay from the possible pay by its
// receivers, refused while the receiver count differs from its lines.
TEST_P(OrderPages, PayoutPageCalculatesTheInstallersPay)
{
    orders::AmountBoxes amounts;
    OrderPayoutPage page(host(), amounts);
    amounts.value(QStringLiteral("payoutinstallationpossibleprimary"))->setValue(40);
    amounts.value(QStringLiteral("payoutinstallationpossiblesecondary"))->setValue(15);
    amounts.value(QStringLiteral("payoutinstallationprimary"))->setValue(1);

    EXPECT_FALSE(page.calculateInstallerPayout(orders::PromotionKind::Sale, 3));
    EXPECT_EQ(texts(), QStringList{orders::receiverCountMismatch().text});
    EXPECT_EQ(amounts.value(QStringLiteral("payoutinstallationprimary"))->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(page.chkPayoutInstallationCalculated->isChecked());

    EXPECT_TRUE(page.calculateInstallerPayout(orders::PromotionKind::Sale, 2));
    EXPECT_EQ(amounts.value(QStringLiteral("payoutinstallationprimary"))->text(), QStringLiteral("40.00"));
    EXPECT_EQ(amounts.value(QStringLiteral("payoutinstallationsecondary"))->text(), QStringLiteral("15.00"));
    EXPECT_TRUE(page.chkPayoutInstallationCalculated->isChecked());
    // Once calculated it asks before calculating again.
    messages.clear();
    messages.queueAnswer(MsgAnswer::No);
    EXPECT_FALSE(page.calculateInstallerPayout(orders::PromotionKind::Sale, 2));
    EXPECT_EQ(messages.shown().size(), 1);
}

} // namespace
