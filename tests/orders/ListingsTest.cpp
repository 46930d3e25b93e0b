// The order and customer listings: their rows and columns, the filter combo,
// search and filter, Add and Edit through the window openers, the order
// delete with its inventory release, and the row count over many rows.

#include "core/search/frmSearch.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmCustomerLst.h"
#include "orders/ListingColumns.h"
#include "orders/frmOrderLst.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class Listings : public OnEveryStore<OrdersFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<OrdersFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        // Three active orders and two inactive ones, of two locations.
        order(1, 10, 1001, 10, "2024-03-01", "Zeller", "Ann", "4111111111111111");
        order(1, 11, 1002, 89, "2024-05-01", "Adams", "Bob", "5500000000000004");
        order(2, 12, 1003, 90, "2024-04-01", "Moreno", "Cy", nullptr);
        order(2, 13, 1004, 95, "2024-06-01", "Baker", "Di", "");
        order(2, 14, 0, 1, "2024-01-01", "Olsen", "Ed", "378282246310005");
    }

    void order(int location, int customer, int number, int status, const char* date, const char* last,
               const char* first, const char* card)
    {
        db->Execute(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, OrderDate, "
                                   "LastName, FirstName, CreditCardNumber, SocialSecurityNumber, CCSecurityCode) "
                                   "VALUES (%1, %2, %3, %4, '%5', '%6', '%7', %8, '123-45-6789', '737')")
                        .arg(location)
                        .arg(customer)
                        .arg(number)
                        .arg(status)
                        .arg(QLatin1String(date), QLatin1String(last), QLatin1String(first),
                             card ? u'\'' + QLatin1String(card) + u'\'' : QStringLiteral("NULL")),
                    dao::dbFailOnError);
    }

    template <class W>
    std::unique_ptr<W> openListing()
    {
        auto w = std::make_unique<W>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }

    static QStringList column(ListingWindow& w, const QString& name)
    {
        auto* model = w.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        int c = -1;
        for (int i = 0; i < model->columnCount(); ++i) {
            if (model->headerData(i, Qt::Horizontal).toString() == name) { c = i; }
        }
        QStringList values;
        if (c < 0) { return {QStringLiteral("<no column>")}; }
        for (int r = 0; r < model->rowCount(); ++r) { values.append(model->index(r, c).data().toString()); }
        return values;
    }

    void runSearch(ListingWindow& w, const QString& field, const QString& typed, const char* button)
    {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), typed);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
        w.cmdSearch_Click();
    }

    void choose(frmOrderLst& w, const QString& entry)
    {
        w.cboFilterBy()->setCurrentText(entry);
        w.cboFilterBy_Click();
    }
};

TEST_P(Listings, OrderListingOpensOnTheActiveOrdersNewestFirst)
{
    auto w = openListing<frmOrderLst>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Order Listing"));
    EXPECT_EQ(w->cboFilterBy()->count(), 3);
    EXPECT_EQ(w->cboFilterBy()->currentIndex(), -1);
    EXPECT_EQ(w->model()->columnCount(), 22);
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")), (QStringList{QStringLiteral("1002"), QStringLiteral("1001"),
                                                                    QStringLiteral("0")}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
    // Card numbers show their last four characters at most.
    EXPECT_EQ(column(*w, QStringLiteral("CreditCardNumber")),
              (QStringList{QStringLiteral("****0004"), QStringLiteral("****1111"), QStringLiteral("****0005")}));
}

// The masked columns as the listings' statement reads them, whatever the
// store: a card, identity or license number shows its last four characters
// after the stars (a shorter one whole), a security code stars alone, and an
// empty or missing one stays as it is.
TEST_P(Listings, MaskedColumnsShowTheLastFourCharactersOnEachStore)
{
    order(2, 15, 1005, 10, "2024-07-01", "Short", "Al", "12");
    const QString sql = QStringLiteral("SELECT OrderNum, ")
        + orders::listedColumns({QStringLiteral("CreditCardNumber"), QStringLiteral("SocialSecurityNumber"),
                                 QStringLiteral("CCSecurityCode")})
        + QStringLiteral(" FROM tblOrderHeader ORDER BY OrderNum");
    EXPECT_EQ(rowsAs(sql, QStringLiteral("%1:%2:%3:%4")),
              QStringLiteral("0:****0005:****6789:**** 1001:****1111:****6789:**** 1002:****0004:****6789:**** "
                             "1003:-:****6789:**** 1004::****6789:**** 1005:****12:****6789:****"));
}

TEST_P(Listings, TheFilterComboChoosesAllActiveOrInactiveOrders)
{
    auto w = openListing<frmOrderLst>();
    struct Case {
        const char* entry;
        QStringList orders;
    };
    const Case cases[] = {
        {"All", {"1001", "1002", "1003", "1004", "0"}},
        {"Active Orders", {"1002", "1001", "0"}},
        {"Inactive Orders", {"1004", "1003"}},
    };
    for (const Case& c : cases) {
        choose(*w, QString::fromUtf8(c.entry));
        EXPECT_EQ(column(*w, QStringLiteral("OrderNum")), c.orders) << c.entry;
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: %1").arg(c.orders.size()));
        // Every field of the header, the card and identity numbers masked.
        EXPECT_EQ(w->model()->columnCount(), orders::tableFields(*db, QStringLiteral("tblOrderHeader")).size());
        for (const QString& v : column(*w, QStringLiteral("SocialSecurityNumber"))) {
            EXPECT_EQ(v, QStringLiteral("****6789"));
        }
        for (const QString& v : column(*w, QStringLiteral("CCSecurityCode"))) { EXPECT_EQ(v, QStringLiteral("****")); }
        const QStringList cards = column(*w, QStringLiteral("CreditCardNumber"));
        for (const QString& v : cards) { EXPECT_TRUE(v.isEmpty() || v.startsWith(QLatin1String("****"))) << v.toStdString(); }
    }
}

TEST_P(Listings, OrderSearchAndFilter)
{
    auto w = openListing<frmOrderLst>();
    choose(*w, QStringLiteral("All"));
    runSearch(*w, QStringLiteral("LastName"), QStringLiteral("o"), "cmdFilter");
    EXPECT_EQ(column(*w, QStringLiteral("LastName")),
              (QStringList{QStringLiteral("Moreno"), QStringLiteral("Olsen")}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    EXPECT_TRUE(gbFilterActive);
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmOrderLst"));
    EXPECT_EQ(banner, QStringLiteral("Order Filter On - Click Here to Clear"));

    // The clear number is searched, the masked one is shown; a filter narrows the rows shown.
    runSearch(*w, QStringLiteral("CreditCardNumber"), QStringLiteral("37828"), "cmdFilter");
    EXPECT_EQ(column(*w, QStringLiteral("CreditCardNumber")), QStringList{QStringLiteral("****0005")});

    // A combo choice shows the unfiltered choice; the banner stays.
    choose(*w, QStringLiteral("Inactive Orders"));
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")).size(), 2);
    EXPECT_TRUE(bannerShown);
    // The banner's click lists every order.
    EXPECT_TRUE(listingWindows().clearFilter(QStringLiteral("frmOrderLst")));
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")).size(), 5);
    EXPECT_EQ(column(*w, QStringLiteral("CreditCardNumber")).first(), QStringLiteral("****1111"));

    runSearch(*w, QStringLiteral("OrderNum"), QStringLiteral("1003"), "cmdSearch");
    EXPECT_EQ(w->model()->currentRow(), 2);
    EXPECT_TRUE(w->gridTable()->selectionModel()->isRowSelected(2, QModelIndex()));

    runSearch(*w, QStringLiteral("LastName"), QStringLiteral("baker"), "cmdFilter");
    runSearch(*w, QString(), QString(), "cmdClear");
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")).size(), 5);
    EXPECT_FALSE(gbFilterActive);
    EXPECT_FALSE(bannerShown);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Listings, AddAndEditOpenTheOrderWindow)
{
    auto w = openListing<frmOrderLst>();
    w->gridTable()->setCurrentIndex(w->model()->index(1, 0));
    w->cmdEdit()->click();
    auto* edit = lastOpened<StubOrderWindow>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->property("LocationNum"), QVariant(1));
    EXPECT_EQ(edit->property("OrderNum"), QVariant(1001));
    EXPECT_EQ(edit->property("PushedButton"), QVariant(1));
    EXPECT_FALSE(edit->property("CustomerType").isValid());
    EXPECT_EQ(edit->displayed, 1);
    EXPECT_EQ(edit->vsTab->currentIndex(), 1);

    w->cmdAdd()->click();
    auto* add = lastOpened<StubOrderWindow>();
    ASSERT_NE(add, edit);
    EXPECT_EQ(add->property("LocationNum"), QVariant(2));
    EXPECT_EQ(add->property("OrderNum"), QVariant(-1));
    EXPECT_EQ(add->property("CustomerType"), QVariant(0));
    EXPECT_EQ(add->property("PushedButton"), QVariant(0));
    EXPECT_EQ(add->displayed, 1);
    EXPECT_EQ(add->vsTab->currentIndex(), 0);
    EXPECT_EQ(w->LastPushedButton(), 0);

    // After an Add the rows are read again, the choice in force kept.
    choose(*w, QStringLiteral("Inactive Orders"));
    order(2, 15, 1005, 99, "2024-07-01", "Quinn", "Flo", nullptr);
    w->refresh();
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")).first(), QStringLiteral("1005"));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The order listing's delete: units released where they stand, lines and header gone.
TEST_P(Listings, OrderDeleteReleasesItsUnitsAndDeletesItsLines)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, AssignedToCustomer, CheckedOutToInstaller, "
         "DateAssigned) VALUES (1, 1, 1002, -1, -1, '2024-05-02'), (1, 2, 1002, -1, 0, '2024-05-02'), "
         "(3, 1, 1002, -1, -1, '2024-05-02'), (1, 3, 1001, -1, -1, '2024-03-02')");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES "
         "(1, 11, 1002, 1), (1, 11, 1002, 2), (1, 10, 1001, 1), (1, 99, 1002, 1)");
    gbDeleteAuthority = true;
    auto w = openListing<frmOrderLst>();
    ASSERT_TRUE(w->cmdDelete()->isEnabled());
    w->gridTable()->setCurrentIndex(w->model()->index(0, 0));  // order 1002

    messages.queueAnswer(MsgAnswer::No);
    w->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Order?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail").toInt(), 4);

    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader WHERE OrderNum = 1002").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail WHERE CustNum = 11").toInt(), 0);
    // Another customer's line under the same number is not this order's.
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail").toInt(), 2);
    EXPECT_EQ(rowsAs("SELECT ItemNum, LocationNum, OrderNum, AssignedToCustomer, CheckedOutToInstaller, DateAssigned "
                     "FROM tblInventory ORDER BY LocationNum, ItemNum",
                     "%1:%2:%3:%4:%5:%6"),
              QStringLiteral("1:1:0:0:0:- 2:1:0:0:0:- 3:1:1001:-1:-1:2024-03-02 1:3:1002:-1:-1:2024-05-02"));
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")), (QStringList{QStringLiteral("1001"), QStringLiteral("0")}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));

    // Order number 0: lines and header go, no unit is touched.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, AssignedToCustomer) VALUES (2, 9, 0, -1)");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (2, 14, 0, 1)");
    w->gridTable()->setCurrentIndex(w->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader WHERE CustNum = 14").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail WHERE CustNum = 14").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT AssignedToCustomer FROM tblInventory WHERE ItemNum = 9").toBool());
    EXPECT_EQ(messages.shown().size(), 3) << texts().join(u'|').toStdString();
}

TEST_P(Listings, AFailedOrderDeleteChangesNothing)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, AssignedToCustomer) VALUES (1, 1, 1002, -1)");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (1, 11, 1002, 1)");
    // The header's delete fails, after the units and lines were done: a trigger in the store's own terms.
    refuseWrites(QStringLiteral("tblOrderHeader"), QStringLiteral("DELETE"));
    gbDeleteAuthority = true;
    auto w = openListing<frmOrderLst>();
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  tplLst.cmdDelete_Click")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(scalar("SELECT AssignedToCustomer FROM tblInventory").toBool());
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader").toInt(), 5);
    EXPECT_EQ(column(*w, QStringLiteral("OrderNum")).size(), 3);
}

TEST_P(Listings, EmptyListingsAskNothingAndTheDeleteRightIsApplied)
{
    exec("DELETE FROM tblOrderHeader");
    gbDeleteAuthority = true;
    auto orders = openListing<frmOrderLst>();
    auto customers = openListing<frmCustomerLst>();
    for (ListingWindow* w : {static_cast<ListingWindow*>(orders.get()), static_cast<ListingWindow*>(customers.get())}) {
        EXPECT_TRUE(w->cmdDelete()->isEnabled());
        w->cmdEdit()->click();
        w->cmdDelete()->click();
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: 0"));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(windowOpeners().openWindows().isEmpty());

    gbDeleteAuthority = false;
    EXPECT_FALSE(openListing<frmOrderLst>()->cmdDelete()->isEnabled());
    EXPECT_FALSE(openListing<frmCustomerLst>()->cmdDelete()->isEnabled());
}

TEST_P(Listings, CustomerListingMasksIdentityNumbersAndDeletesOnlyTheCustomer)
{
    exec("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, City, SocialSecurityNumber, "
         "DriversLicenseNumber) VALUES (1, 11, 'Adams', 'Bob', 'Albany', '123-45-6789', 'D1234567'), "
         "(2, 12, 'Moreno', 'Cy', 'Troy', NULL, 'X9'), (2, 13, 'Baker', 'Di', 'Albany', '', NULL)");
    gbDeleteAuthority = true;
    auto w = openListing<frmCustomerLst>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Customer Listing"));
    EXPECT_EQ(w->model()->columnCount(), 16);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
    EXPECT_EQ(column(*w, QStringLiteral("SocialSecurityNumber")),
              (QStringList{QStringLiteral("****6789"), QString(), QString()}));
    EXPECT_EQ(column(*w, QStringLiteral("DriversLicenseNumber")),
              (QStringList{QStringLiteral("****4567"), QStringLiteral("****X9"), QString()}));

    runSearch(*w, QStringLiteral("City"), QStringLiteral("albany"), "cmdFilter");
    EXPECT_EQ(column(*w, QStringLiteral("LastName")), (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker")}));
    EXPECT_EQ(banner, QStringLiteral("Customer Filter On - Click Here to Clear"));
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmCustomerLst"));
    runSearch(*w, QStringLiteral("LastName"), QStringLiteral("bak"), "cmdSearch");
    EXPECT_EQ(w->model()->currentRow(), 1);
    EXPECT_TRUE(listingWindows().clearFilter(QStringLiteral("frmCustomerLst")));
    EXPECT_EQ(w->model()->columnCount(), orders::tableFields(*db, QStringLiteral("tblCustomers")).size());
    EXPECT_EQ(column(*w, QStringLiteral("SocialSecurityNumber")).first(), QStringLiteral("****6789"));

    // A customer with orders is deleted; the orders stay.
    w->gridTable()->setCurrentIndex(w->model()->index(0, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Customer?"));
    EXPECT_EQ(scalar("SELECT count(*) FROM tblCustomers").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderHeader WHERE CustNum = 11").toInt(), 1);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
}

TEST_P(Listings, CustomerAddAndEditOpenTheCustomerWindow)
{
    exec("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName) VALUES (1, 11, 'Adams', 'Bob')");
    auto w = openListing<frmCustomerLst>();
    w->cmdEdit()->click();
    auto* edit = lastOpened<frmCustomerAdd>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->vseEditStatus->text(), QStringLiteral("Edit Customer"));
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit CustNum: 11"));
    EXPECT_EQ(edit->txtLastName->text(), QStringLiteral("Adams"));

    w->cmdAdd()->click();
    auto* add = lastOpened<frmCustomerAdd>();
    ASSERT_NE(add, edit);
    EXPECT_EQ(add->vseEditStatus->text(), QStringLiteral("New Customer"));
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Enter New Customers"));
    EXPECT_EQ(add->LocationNum(), 2);
    add->txtLastName->setText(QStringLiteral("Newman"));
    add->Save();
    w->refresh();
    EXPECT_EQ(column(*w, QStringLiteral("LastName")), (QStringList{QStringLiteral("Adams"), QStringLiteral("Newman")}));
    EXPECT_EQ(column(*w, QStringLiteral("LocationNum")).last(), QStringLiteral("2"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The grid reads rows as it scrolls; the count comes from the engine.
TEST_P(Listings, RowCountIsCountedNotFetched)
{
    QList<QVariantList> customers;
    for (int i = 1; i <= 3000; ++i) { customers.append({1, i, QStringLiteral("Name%1").arg(i)}); }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (?, ?, ?)"),
                              customers);
    auto w = openListing<frmCustomerLst>();
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3000"));
    EXPECT_LT(w->model()->rowCount(), 3000);
    EXPECT_LT(w->recordset()->fetchedCount(), 3000);
    // Moving in the grid shows the same count without counting again.
    w->gridTable()->setCurrentIndex(w->model()->index(5, 0));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3000"));
}

TEST_P(Listings, ClosingAListingEmptiesTheRowCount)
{
    auto w = openListing<frmOrderLst>();
    runSearch(*w, QStringLiteral("LastName"), QStringLiteral("a"), "cmdFilter");
    ASSERT_TRUE(bannerShown);
    w->close();
    EXPECT_EQ(rowCount, QString());
    EXPECT_FALSE(gbFilterActive);
    EXPECT_FALSE(bannerShown);
}

// The Print button of both listings is there; it prints nothing yet, and Add
// waits for the order window's opener as the menu item does.
TEST_P(Listings, PrintIsShownAndAddWaitsForTheOrderWindow)
{
    auto orders = openListing<frmOrderLst>();
    auto customers = openListing<frmCustomerLst>();
    for (ListingWindow* w : {static_cast<ListingWindow*>(orders.get()), static_cast<ListingWindow*>(customers.get())}) {
        EXPECT_TRUE(w->cmdPrint()->isVisibleTo(w)) << w->objectName().toStdString();
        EXPECT_FALSE(w->cmdPrint()->isEnabled());
    }
    EXPECT_TRUE(orders->cmdAdd()->isEnabled());
    windowOpeners().unregisterOpener(QStringLiteral("frmOrderNew"));
    EXPECT_FALSE(orders->cmdAdd()->isEnabled());
    EXPECT_FALSE(orders->cmdEdit()->isEnabled());
    EXPECT_TRUE(customers->cmdAdd()->isEnabled());
    windowOpeners().registerOpener(QStringLiteral("frmOrderNew"), [] { return new StubOrderWindow; });
    EXPECT_TRUE(orders->cmdAdd()->isEnabled());
}

// The order listing's newest-first order is read from an index, which the
// catalogue does not have: the listing makes it, beside the catalogue's own.
TEST_P(Listings, TheOrderListingSortsByAnIndexOfItsOwn)
{
    if (onServer()) { GTEST_SKIP() << "the index and the query plan looked at are a file's own"; }
    const auto indexes = [this] {
        return scalar("SELECT group_concat(name) FROM (SELECT name FROM pragma_index_list('tblOrderHeader') "
                      "WHERE name LIKE 'qz_listing%')").toString();
    };
    EXPECT_EQ(indexes(), QString());
    auto w = openListing<frmOrderLst>();
    EXPECT_EQ(indexes(), QStringLiteral("qz_listing_tblOrderHeader_OrderDate"));
    auto rs = db->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM [tblOrderHeader] WHERE [OrderStatusID] < 90 "
                                               "ORDER BY [OrderDate] DESC"),
                                dao::dbOpenSnapshot);
    QStringList steps;
    while (!rs->EOF_()) {
        steps.append(rs->Fields(QStringLiteral("detail")).Value().toString());
        rs->MoveNext();
    }
    EXPECT_FALSE(steps.join(u' ').contains(QStringLiteral("TEMP B-TREE"))) << steps.join(u'|').toStdString();
    // A second opening finds it there.
    auto again = openListing<frmOrderLst>();
    EXPECT_EQ(column(*again, QStringLiteral("OrderNum")), column(*w, QStringLiteral("OrderNum")));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, Listings, everyStore(), storeName);

} // namespace
