// The customer entry window driven headless: add, edit and save a customer,
// the zip and county look-ups, the phone boxes, the orders tab with New
// Order, Edit Order and the order delete, and the save question on close.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/TextLimit.h"
#include "core/controls/TimeEdit.h"
#include "core/controls/BoundControls.h"
#include "orders/frmCustomerAdd.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtCore/QDate>
#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>

namespace {

class CustomerWindow : public OnEveryStore<OrdersFixture> {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        exec("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (1, 'Kings', 'NY'), (2, 'Albany', 'NY'), "
             "(3, 'Essex', 'NJ'), (4, 'Nowhere', '')");
        exec("INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID) VALUES ('11201', 'Brooklyn', 'NY', 1), "
             "('07102', 'Newark', 'NJ', 3), ('O''Neil', 'Quoted', 'NJ', 3)");
        exec("INSERT INTO tlkpSalesman (SalesmanCode, SalesmanFullName, Active) VALUES ('S1', 'Sam One', -1), "
             "('S2', 'Sue Two', 0)");
        exec("INSERT INTO tlkpDepartments (DepartmentID, Description) VALUES (1, 'Default')");
        exec("INSERT INTO tlkpTypeofDwelling (TypeofDwellingID, Description) VALUES (1, 'House'), (2, 'Apartment')");
        exec("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio')");
        exec("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, StateCode, ZipCode, CountyID, "
             "SalesmanCode, EnteredBy, CallDate, CallTime, HomePhoneNumber, UniqueGUID) VALUES "
             "(1, 50, 'Adams', 'Bob', 'NJ', '07102', 3, 'S2', 'OLD', '2023-02-01', '1899-12-30 09:30:00', "
             "'(973) 555-0100', '{G}')");
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, CreditCardNumber) VALUES "
             "(1, 50, 700, 'Adams', '4111111111111111'), (1, 50, 701, 'Adams', NULL), (2, 50, 702, 'Other', NULL)");
    }

    std::unique_ptr<frmCustomerAdd> open(qint32 location, qint32 customer, qint16 mode)
    {
        auto w = std::make_unique<frmCustomerAdd>();
        w->setDataDatabase(db);
        w->setLocationNum(location);
        w->setCustNum(customer);
        w->setPushedButton(mode);
        w->Display();
        return w;
    }

    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }

    static void enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }

    static QStringList counties(const GridCombo* combo)
    {
        QStringList out;
        auto* c = const_cast<GridCombo*>(combo);
        for (int r = 0; r < c->Rows(); ++r) {
            const QString saved = c->Value().toString();
            c->setCurrentIndex(r);
            out.append(c->Columns(1).Value.toString());
            c->setValue(saved);
        }
        return out;
    }

    QVariant customer(qint32 number, const char* field)
    {
        return scalar(QStringLiteral("SELECT %1 FROM tblCustomers WHERE CustNum = %2").arg(QLatin1String(field)).arg(number));
    }
};

INSTANTIATE_TEST_SUITE_P(, CustomerWindow, everyStore(), storeName);

TEST_P(CustomerWindow, ANewCustomerStartsWithTheDefaults)
{
    auto w = open(2, -1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Customers"));
    EXPECT_EQ(w->vseEditStatus->text(), QStringLiteral("New Customer"));
    EXPECT_EQ(w->ordersModel()->rowCount(), 0);
    EXPECT_EQ(w->txtEnteredBy->text(), QStringLiteral("CLERK"));
    EXPECT_EQ(w->txtCallDate->date(), QDate::currentDate());
    ASSERT_TRUE(w->txtCallTime->time());
    EXPECT_LE(std::abs(w->txtCallTime->time()->secsTo(QTime::currentTime())), 120);
    EXPECT_EQ(w->cboState->Value().toString(), QStringLiteral("NY"));
    EXPECT_EQ(counties(w->cboCounty), (QStringList{QStringLiteral("Albany"), QStringLiteral("Kings")}));
    // Active sales reps only; the Ship To tab only where the location keeps ship-to addresses.
    EXPECT_EQ(w->cboSalesmanCode->Rows(), 1);
    EXPECT_FALSE(w->vseTabShippingInfo->isTabEnabled(1));
    EXPECT_EQ(w->lblComments->text(), QStringLiteral("Directions &&\nComments:"));
    EXPECT_FALSE(w->cmdOrderDelete->isEnabled());
    // The defaults are no change: closing asks nothing.
    w->close();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(CustomerWindow, SaveDrawsTheNumberAndInsertsTheRow)
{
    auto w = open(2, -1, 0);
    w->txtLastName->setText(QStringLiteral("Newman"));
    w->txtFirstName->setText(QStringLiteral("Nina"));
    w->txtAddr1->setText(QStringLiteral("1 Main St"));
    w->cboDwellingType->setValue(2);
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->txtCustNum->text(), QStringLiteral("101"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit CustNum: 101"));
    EXPECT_EQ(w->vseEditStatus->text(), QStringLiteral("Edit Customer"));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(customer(101, "LastName"), QVariant(QStringLiteral("Newman")));
    EXPECT_EQ(customer(101, "LocationNum").toInt(), 2);
    EXPECT_EQ(customer(101, "TypeofDwellingID").toInt(), 2);
    EXPECT_EQ(customer(101, "EnteredBy"), QVariant(QStringLiteral("CLERK")));
    EXPECT_EQ(customer(101, "StateCode"), QVariant(QStringLiteral("NY")));
    const QString guid = customer(101, "UniqueGUID").toString();
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith(u'{'));

    // A second save updates the same row.
    w->txtCity->setText(QStringLiteral("Brooklyn"));
    w->cmdNew()->click();
    EXPECT_EQ(customer(101, "City"), QVariant(QStringLiteral("Brooklyn")));
    EXPECT_EQ(scalar("SELECT count(*) FROM tblCustomers").toInt(), 2);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'CustNum'").toInt(), 101);
}

TEST_P(CustomerWindow, EditingShowsTheStoredCustomerAndItsOrders)
{
    auto w = open(1, 50, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit CustNum: 50"));
    EXPECT_EQ(w->txtLastName->text(), QStringLiteral("Adams"));
    EXPECT_EQ(w->txtEnteredBy->text(), QStringLiteral("OLD"));
    EXPECT_EQ(w->txtCallDate->date(), QDate(2023, 2, 1));
    EXPECT_EQ(w->cboState->Value().toString(), QStringLiteral("NJ"));
    EXPECT_EQ(counties(w->cboCounty), QStringList{QStringLiteral("Essex")});
    EXPECT_EQ(w->cboCounty->Value().toString(), QStringLiteral("3"));
    // The former sales rep is added to the list of active ones and shown.
    EXPECT_EQ(w->cboSalesmanCode->Rows(), 2);
    EXPECT_EQ(w->cboSalesmanCode->Value().toString(), QStringLiteral("S2"));
    // The orders of this location and customer; card numbers masked.
    ASSERT_EQ(w->ordersModel()->rowCount(), 2);
    const auto rs = w->orders();
    EXPECT_EQ(rs->Fields(QStringLiteral("CreditCardNumber")).Value(), QVariant(QStringLiteral("****1111")));

    w->txtFirstName->setText(QStringLiteral("Robert"));
    w->cmdNew()->click();
    EXPECT_EQ(customer(50, "FirstName"), QVariant(QStringLiteral("Robert")));
    EXPECT_EQ(customer(50, "UniqueGUID"), QVariant(QStringLiteral("{G}")));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The window opens at the size its tabs ask for: within the working area of a
// main window on a 1024 x 768 screen (its menu, tool and status bars and the
// child window's title bar taken off), at the program's font.
TEST_P(CustomerWindow, OpensWithinTheMainWindowOfA1024By768Screen)
{
    auto w = open(1, 50, 1);
    for (int tab = 0; tab < w->vsTab->count(); ++tab) {
        w->vsTab->setCurrentIndex(tab);
        const QSize opening = w->sizeHint();
        EXPECT_LE(opening.width(), 1000) << tab;
        EXPECT_LE(opening.height(), 600) << tab;
    }
}

TEST_P(CustomerWindow, ClosingAChangedCustomerAsksFirst)
{
    auto w = open(1, 50, 1);
    w->txtCity->setText(QStringLiteral("Hoboken"));
    messages.queueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(customer(50, "City"), QVariant(QStringLiteral("Hoboken")));
}

TEST_P(CustomerWindow, BillToZipLookups)
{
    auto w = open(2, -1, 0);
    // Leaving the zip box empty (the person goes on to the city) asks nothing.
    leave(w->txtZip);
    EXPECT_TRUE(messages.shown().isEmpty());
    // In add mode leaving a typed zip looks it up until one is found.
    w->txtZip->setText(QStringLiteral("00000"));
    leave(w->txtZip);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Invalid ZipCode"));
    EXPECT_EQ(messages.last().buttons, 0);
    leave(w->txtZip);
    EXPECT_EQ(messages.shown().size(), 2);
    w->txtZip->clear();

    // Enter looks up a zip of exactly five characters.
    QTest::keyClicks(w->txtZip, QStringLiteral("0710"));
    enter(w->txtZip);
    EXPECT_EQ(messages.shown().size(), 2);
    QTest::keyClicks(w->txtZip, QStringLiteral("2"));
    enter(w->txtZip);
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(w->txtCity->text(), QStringLiteral("Newark"));
    EXPECT_EQ(w->cboState->Value().toString(), QStringLiteral("NJ"));
    EXPECT_EQ(counties(w->cboCounty), QStringList{QStringLiteral("Essex")});
    EXPECT_EQ(w->cboCounty->Value().toString(), QStringLiteral("3"));

    // Once found, leaving never looks up again; Enter on five characters still does.
    w->txtZip->setText(QStringLiteral("99999"));
    leave(w->txtZip);
    EXPECT_EQ(messages.shown().size(), 2);
    w->txtZip->setText(QStringLiteral("11201"));
    enter(w->txtZip);
    EXPECT_EQ(w->txtCity->text(), QStringLiteral("Brooklyn"));
    EXPECT_EQ(w->cboCounty->Value().toString(), QStringLiteral("1"));

    // A ten-character zip is never looked up by Enter.
    w->txtZip->setText(QStringLiteral("11201-1234"));
    enter(w->txtZip);
    EXPECT_EQ(w->txtCity->text(), QStringLiteral("Brooklyn"));
    EXPECT_EQ(messages.shown().size(), 2);
    // Only the zip's own characters can be typed.
    w->txtZip->clear();
    QTest::keyClicks(w->txtZip, QStringLiteral("1a2-3.4 '5"));
    EXPECT_EQ(w->txtZip->text(), QStringLiteral("12-3.45"));
}

TEST_P(CustomerWindow, ZipTextIsOnlyAValue)
{
    // Leaving the zip box in add mode looks up a pasted apostrophe as text.
    auto w = open(2, -1, 0);
    w->txtZip->setText(QStringLiteral("O'Neil"));
    leave(w->txtZip);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->txtCity->text(), QStringLiteral("Quoted"));

    // In edit mode leaving never looks up.
    auto e = open(1, 50, 1);
    e->txtZip->setText(QStringLiteral("11201"));
    leave(e->txtZip);
    EXPECT_EQ(e->txtCity->text(), QString());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(CustomerWindow, ShipToZipAndSameAsBillTo)
{
    auto w = std::make_unique<frmCustomerAdd>();
    w->setDataDatabase(db);
    w->setUseShipToAddress(true);
    w->setLocationNum(2);
    w->setCustNum(-1);
    w->setPushedButton(0);
    w->Display();
    EXPECT_TRUE(w->vseTabShippingInfo->isTabEnabled(1));
    EXPECT_EQ(w->cboShipStateCode->Rows(), 2);

    w->txtShipZipCode->setText(QStringLiteral("1120"));
    enter(w->txtShipZipCode);
    EXPECT_EQ(w->txtShipCity->text(), QString());
    w->txtShipZipCode->setText(QStringLiteral("11201"));
    enter(w->txtShipZipCode);
    EXPECT_EQ(w->txtShipCity->text(), QStringLiteral("Brooklyn"));
    EXPECT_EQ(w->cboShipStateCode->Value().toString(), QStringLiteral("NY"));
    // The bill-to address is untouched by the ship-to look-up.
    EXPECT_EQ(w->txtCity->text(), QString());
    w->txtShipZipCode->setText(QStringLiteral("00000"));
    enter(w->txtShipZipCode);
    EXPECT_EQ(messages.last().text, QStringLiteral("Invalid ZipCode"));

    // Same as Bill To copies only into an empty ship-to address.
    w->txtAddr1->setText(QStringLiteral("1 Main St"));
    w->txtAddr2->setText(QStringLiteral("Apt 2"));
    w->txtCity->setText(QStringLiteral("Newark"));
    w->cboState->setValue(QStringLiteral("NJ"));
    w->txtZip->setText(QStringLiteral("07102"));
    w->txtShipAddress1->setText(QStringLiteral("9 Dock Rd"));
    w->chkSameAsBillTo->setChecked(true);
    EXPECT_EQ(w->txtShipAddress1->text(), QStringLiteral("9 Dock Rd"));
    w->chkSameAsBillTo->setChecked(false);
    w->txtShipAddress1->clear();
    w->chkSameAsBillTo->setChecked(true);
    EXPECT_EQ(w->txtShipAddress1->text(), QStringLiteral("1 Main St"));
    EXPECT_EQ(w->txtShipAddress2->text(), QStringLiteral("Apt 2"));
    EXPECT_EQ(w->txtShipCity->text(), QStringLiteral("Newark"));
    EXPECT_EQ(w->cboShipStateCode->Value().toString(), QStringLiteral("NJ"));
    EXPECT_EQ(w->txtShipZipCode->text(), QStringLiteral("07102"));
}

TEST_P(CustomerWindow, TypingAStateRefillsTheCounties)
{
    auto w = open(2, -1, 0);
    w->cboState->lineEdit()->clear();
    QTest::keyClicks(w->cboState->lineEdit(), QStringLiteral("NJ"));
    EXPECT_EQ(counties(w->cboCounty), QStringList{QStringLiteral("Essex")});
    // The state takes two characters, as its field does.
    QTest::keyClicks(w->cboState->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(w->cboState->Value().toString(), QStringLiteral("NJ"));
    QTest::keyClick(w->cboState->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(w->cboState->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(counties(w->cboCounty).isEmpty());
    w->cboState->lineEdit()->clear();
    QTest::keyClick(w->cboState->lineEdit(), Qt::Key_Space);
    EXPECT_EQ(counties(w->cboCounty), QStringList{QStringLiteral("Nowhere")});
}

TEST_P(CustomerWindow, PhoneBoxesAreNormalisedWhenLeft)
{
    auto w = open(2, -1, 0);
    QTest::keyClicks(w->txtHomePhone, QStringLiteral("555-1234 ext. 9!"));
    EXPECT_EQ(w->txtHomePhone->text(), QStringLiteral("555-1234 x. 9"));
    w->txtHomePhone->setText(QStringLiteral("555 1234"));
    leave(w->txtHomePhone);
    EXPECT_EQ(w->txtHomePhone->text(), QStringLiteral("(212) 555-1234"));
    // An empty box is left alone, on leaving and on a double-click.
    bool dialogShown = false;
    frmPhoneDetails::setRunner([&](frmPhoneDetails& d) {
        dialogShown = true;
        d.cmdOk()->click();
    });
    w->txtWorkPhoneNumber->setText(QStringLiteral("  "));
    leave(w->txtWorkPhoneNumber);
    QTest::mouseDClick(w->txtWorkPhoneNumber, Qt::LeftButton);
    EXPECT_FALSE(dialogShown);
    w->txtAltPhone->setText(QStringLiteral("2125550000"));
    QTest::mouseDClick(w->txtAltPhone, Qt::LeftButton);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(w->txtAltPhone->text(), QStringLiteral("(212) 555-0000"));
}

TEST_P(CustomerWindow, NewOrderNeedsASavedCustomerAndPassesItsData)
{
    auto w = open(2, -1, 0);
    w->cmdOrderNew->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Save Customer Record First"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Save Customer Record:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_EQ(lastOpened<StubOrderWindow>(), nullptr);

    w->txtLastName->setText(QStringLiteral("Newman"));
    w->txtFirstName->setText(QStringLiteral("Nina"));
    w->cmdNew()->click();
    // Values on the screen, saved or not.
    w->txtDirections->setPlainText(QStringLiteral("Left at the oak"));
    w->cboDwellingType->setValue(1);
    w->cmdOrderNew->click();
    auto* order = lastOpened<StubOrderWindow>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->property("LocationNum"), QVariant(2));
    EXPECT_EQ(order->property("OrderNum"), QVariant(-1));
    EXPECT_EQ(order->property("CustomerType"), QVariant(1));
    EXPECT_EQ(order->property("CurrentState"), QVariant(QStringLiteral("NY")));
    EXPECT_EQ(order->property("PushedButton"), QVariant(0));
    EXPECT_EQ(order->displayed, 1);
    EXPECT_EQ(order->vsTab->currentIndex(), 0);
    EXPECT_EQ(order->control("txtCustNum"), QStringLiteral("101"));
    EXPECT_EQ(order->control("txtLastName"), QStringLiteral("Newman"));
    EXPECT_EQ(order->control("cboState"), QStringLiteral("NY"));
    EXPECT_EQ(order->control("cboDwellingType"), QStringLiteral("1"));
    EXPECT_EQ(order->control("txtDirections"), QStringLiteral("Left at the oak"));
    EXPECT_EQ(order->control("txtLocationNum"), QStringLiteral("2"));
    EXPECT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
}

TEST_P(CustomerWindow, EditOrderOpensTheSelectedOrder)
{
    auto w = open(1, 50, 1);
    w->gridTable->setCurrentIndex(w->ordersModel()->index(1, 0));
    w->cmdOrderEdit->click();
    auto* order = lastOpened<StubOrderWindow>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->property("LocationNum"), QVariant(1));
    EXPECT_EQ(order->property("OrderNum"), QVariant(701));
    EXPECT_EQ(order->property("CustomerType"), QVariant(1));
    EXPECT_EQ(order->property("PushedButton"), QVariant(1));
    EXPECT_EQ(order->vsTab->currentIndex(), 1);

    auto none = open(2, -1, 0);
    none->cmdOrderEdit->click();
    none->cmdOrderDelete->click();
    EXPECT_EQ(lastOpened<StubOrderWindow>(), order);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(CustomerWindow, DeleteOrderReleasesUnitsWhereTheyStand)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, AssignedToCustomer, CheckedOutToInstaller, "
         "DateAssigned) VALUES (1, 1, 700, -1, -1, '2024-05-02'), (2, 1, 700, -1, -1, '2024-05-02')");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (1, 50, 700, 1), "
         "(1, 50, 701, 1)");
    gbDeleteAuthority = true;
    auto w = open(1, 50, 1);
    ASSERT_TRUE(w->cmdOrderDelete->isEnabled());
    w->gridTable->setCurrentIndex(w->ordersModel()->index(0, 0));
    messages.queueAnswer(MsgAnswer::No);
    w->cmdOrderDelete->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader").toInt(), 3);
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdOrderDelete->click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Order?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader WHERE OrderNum = 700").toInt(), 0);
    EXPECT_EQ(rowsAs("SELECT OrderNum FROM tblOrderDetail", "%1"), QStringLiteral("701"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, OrderNum, AssignedToCustomer, CheckedOutToInstaller, DateAssigned "
                     "FROM tblInventory ORDER BY LocationNum",
                     "%1:%2:%3:%4:%5"),
              QStringLiteral("1:0:0:0:- 2:700:-1:-1:2024-05-02"));
    EXPECT_EQ(w->ordersModel()->rowCount(), 1);
    EXPECT_EQ(w->orders()->Fields(QStringLiteral("OrderNum")).Value().toInt(), 701);
}

TEST_P(CustomerWindow, ActivationAfterNewOrderReadsTheOrdersAgain)
{
    auto w = open(1, 50, 1);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_EQ(w->ordersModel()->rowCount(), 2);
    w->cmdOrderNew->click();
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum) VALUES (1, 50, 703)");
    QApplication::setActiveWindow(lastOpened<StubOrderWindow>());
    QApplication::setActiveWindow(w.get());
    QEvent activation(QEvent::ActivationChange);
    if (w->isActiveWindow()) { QCoreApplication::sendEvent(w.get(), &activation); }
    ASSERT_TRUE(w->isActiveWindow());
    EXPECT_EQ(w->ordersModel()->rowCount(), 3);

    // After Edit Order the grid is not read again.
    w->cmdOrderEdit->click();
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum) VALUES (1, 50, 704)");
    QCoreApplication::sendEvent(w.get(), &activation);
    EXPECT_EQ(w->ordersModel()->rowCount(), 3);
}

// Tab goes through the boxes as they stand in the window, the Bill To
// address included, and on out of the multi-line boxes.
TEST_P(CustomerWindow, TabFollowsTheLayoutThroughTheBillToAddress)
{
    auto w = open(1, 50, 1);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto owner = [&w](QWidget* focus) -> QString {
        // The box of a date combo and a tab bar stand for their control.
        for (QWidget* at = focus; at && at != w.get(); at = at->parentWidget()) {
            if (qobject_cast<QTabBar*>(at)) { continue; }
            if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_"))) {
                return at->objectName();
            }
        }
        return QStringLiteral("<none>");
    };
    w->txtCallDate->setFocus();
    QStringList visited{owner(QApplication::focusWidget())};
    while (visited.size() < 40 && visited.last() != QLatin1String("cmdClose")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(owner(QApplication::focusWidget()));
    }
    // Leaving the first address line goes to the zip, as the window's own rule says.
    EXPECT_EQ(visited,
              (QStringList{"txtCallDate", "txtCallTime", "txtEnteredBy", "cboSalesmanCode", "cboAdTracker", "cboDepartment",
                           "txtLastName", "txtFirstName", "txtMiddleName", "txtNameSuffix", "txtHomePhone",
                           "txtWorkPhoneNumber", "txtAltPhone", "txtEmailAddress", "cboDwellingType",
                           "vseTabShippingInfo", "txtAddr1", "txtZip", "cboCounty", "txtDirections", "txtComments",
                           "cmdNew", "cmdClose"}));
    EXPECT_TRUE(w->txtDirections->toPlainText().isEmpty()) << "Tab typed into the box";
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// Every box says which it is to a screen reader: by its label, or by its field.
TEST_P(CustomerWindow, EveryBoxHasAName)
{
    auto w = open(1, 50, 1);
    w->show();
    const QList<QWidget*> pages = {w->vsTab->widget(0), w->vseTabShippingInfo->widget(0), w->vseTabShippingInfo->widget(1)};
    for (QWidget* page : pages) {
        QStringList names;
        const QList<QWidget*> controls = BoundControls::boundControls(page);
        for (QWidget* control : controls) {
            if (control->isHidden() || control->parentWidget() != page) { continue; }
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(face, nullptr);
            const QString name = face->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
            EXPECT_FALSE(names.contains(name)) << control->objectName().toStdString() << " " << name.toStdString();
            names.append(name);
        }
    }
    QAccessibleInterface* last = QAccessible::queryAccessibleInterface(w->txtLastName);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Last Name:"));
    // Nothing a person reaches is nameless: the parts of the date boxes and
    // the number boxes included.
    EXPECT_EQ(unnamedControls(*w), QStringList());
}

// The boxes take what their fields hold, read from the table.
TEST_P(CustomerWindow, BoxesTakeAtMostTheirFieldsSize)
{
    auto w = open(2, -1, 0);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblCustomers WHERE 0 = 1"), dao::dbOpenSnapshot);
    int limited = 0;
    const QList<QWidget*> controls = BoundControls::boundControls(w.get());
    for (QWidget* control : controls) {
        const dao::Field& field = rs->Fields(BoundControls::GetDataField(control));
        // A look-up combo takes only its rows.
        const auto* combo = qobject_cast<GridCombo*>(control);
        if (field.Type() != dao::dbText || (combo && combo->isLookup())) { continue; }
        EXPECT_EQ(textLimit(control), field.Size()) << control->objectName().toStdString();
        ++limited;
    }
    EXPECT_GT(limited, 10);
    EXPECT_EQ(w->cboState->lineEdit()->maxLength(), 2);
    QTest::keyClicks(w->txtLastName, QString(rs->Fields(QStringLiteral("LastName")).Size() + 5, u'n'));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(customer(101, "LastName").toString().size(), rs->Fields(QStringLiteral("LastName")).Size());
}

// A look-up combo shows the description of its value, and nothing for 0 or Null.
TEST_P(CustomerWindow, LookupCombosShowDescriptions)
{
    exec("UPDATE tblCustomers SET TypeofDwellingID = 2, AdTrackerID = 0, DepartmentID = 1 WHERE CustNum = 50");
    auto w = open(1, 50, 1);
    struct Case {
        GridCombo* combo;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {w->cboDwellingType, "2", "Apartment"}, {w->cboAdTracker, "0", ""},     {w->cboDepartment, "1", "Default"},
        {w->cboCounty, "3", "Essex"},           {w->cboSalesmanCode, "S2", "Sue Two"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.combo->Value().toString(), QLatin1String(c.value)) << c.combo->objectName().toStdString();
        EXPECT_EQ(c.combo->currentText(), QLatin1String(c.shown)) << c.combo->objectName().toStdString();
        EXPECT_EQ(c.combo->placeholderText(), QString()) << c.combo->objectName().toStdString();
    }
    auto fresh = open(2, -1, 0);
    EXPECT_EQ(fresh->cboDwellingType->currentText(), QString());
    EXPECT_EQ(fresh->cboDwellingType->placeholderText(), QString());

    // Choosing a row stores its code.
    w->cboDwellingType->setCurrentIndex(w->cboDwellingType->findText(QStringLiteral("House")));
    EXPECT_EQ(w->cboDwellingType->Value().toString(), QStringLiteral("1"));
    w->cmdNew()->click();
    EXPECT_EQ(customer(50, "TypeofDwellingID").toInt(), 1);
}

// The time and date boxes say so when they are left holding what they cannot
// store, and the save names the field.
TEST_P(CustomerWindow, TimeAndDateBoxesRefuseWhatTheyCannotHold)
{
    auto w = open(2, -1, 0);
    w->txtLastName->setText(QStringLiteral("Newman"));
    w->txtCallTime->clear();
    QTest::keyClicks(w->txtCallTime, QStringLiteral("ab7:3x0 pm"));
    EXPECT_EQ(w->txtCallTime->text(), QStringLiteral("7:30 pm")) << "letters other than a time's are refused";

    w->txtCallTime->setText(QStringLiteral("noon-ish"));
    leave(w->txtCallTime);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("System Prompt: Unable to Accept Value\n\nProblem Field: Time - is not a time of day")});
    const auto marked = [](QWidget* box) {
        return BoundControls::BackColor(box) == BoundControls::markRed()
            || BoundControls::ForeColor(box) == BoundControls::markRed();
    };
    EXPECT_TRUE(marked(w->txtCallTime));

    w->txtCallDate->lineEdit()->selectAll();
    QTest::keyClicks(w->txtCallDate->lineEdit(), QStringLiteral("13/45/2004"));
    leave(w->txtCallDate->lineEdit());
    Q_EMIT w->txtCallDate->lineEdit()->editingFinished();
    EXPECT_EQ(messages.last().text, QStringLiteral("System Prompt: Unable to Accept Value\n\nProblem Field: Date of Call - is not a date"));
    EXPECT_EQ(w->txtCallDate->Text(), QStringLiteral("13/45/2004")) << "kept for the person to mend";

    // The save refuses too, names the first such field, and spends no number.
    messages.clear();
    w->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("System Prompt: Unable to Update Record\n\nProblem Field: Date of Call - is not a date")});
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'CustNum'").toInt(), 100);
    EXPECT_EQ(w->PushedButton(), 0);

    // Mended, the marks go and the save goes through.
    w->txtCallTime->setText(QStringLiteral("9:15 AM"));
    leave(w->txtCallTime);
    EXPECT_FALSE(marked(w->txtCallTime));
    w->txtCallDate->setDate(QDate(2024, 2, 29));
    messages.clear();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(customer(101, "CallDate").toDateTime().date(), QDate(2024, 2, 29));
}

// Buttons that open the order window wait for it, as the menu items do; Print
// has nothing to print yet.
TEST_P(CustomerWindow, OrderButtonsWaitForTheOrderWindow)
{
    auto w = open(1, 50, 1);
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_TRUE(w->cmdOrderNew->isEnabled());
    windowOpeners().unregisterOpener(QStringLiteral("frmOrderNew"));
    EXPECT_FALSE(w->cmdOrderNew->isEnabled());
    EXPECT_FALSE(w->cmdOrderEdit->isEnabled());
    windowOpeners().registerOpener(QStringLiteral("frmOrderNew"), [] { return new StubOrderWindow; });
    EXPECT_TRUE(w->cmdOrderNew->isEnabled());
    EXPECT_TRUE(w->cmdOrderEdit->isEnabled());
}

} // namespace
