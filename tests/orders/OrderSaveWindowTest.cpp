// The order window's save driven headless: a new order with its new or
// existing customer in one transaction, a save that fails half-way writing
// nothing, the checks and the one income-in computation of a stored order,
// the promotion picker, the two calculation buttons and the line commands.

#include "core/PromotionPicker.h"
#include "core/SqlLiterals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmOrderLst.h"
#include "orders/rules/InstallerPayout.h"
#include "orders/rules/OrderLineQueries.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/Currency.h"
#include "tests/orders/OrderWindowFixture.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <sqlite3.h>

namespace {

// The promotion picker as the order window opens it: it hands back a fixed
// choice, or none, and records what it was given.
class StubPicker : public QWidget, public IPromotionPicker {
public:
    void setInputs(const PromotionPickerInputs& in) override { given = in; }
    void setDataDatabase(std::shared_ptr<dao::Database>) override {}
    void Load() override { ++opened; }
    QString PushedButton() const override { return chosen ? QStringLiteral("Select") : QStringLiteral("Cancel"); }
    PromotionChoice choice() const override { return *chosen; }

    static inline PromotionPickerInputs given;
    static inline int opened = 0;
    static inline std::optional<PromotionChoice> chosen;
};

class OrderSave : public OnEveryStore<OrderWindowFixture> {
protected:
    void SetUp() override
    {
        OrderWindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail")});
        exec("INSERT INTO tlkpTypeofDwelling (TypeofDwellingID, Description) VALUES (1, 'House'), (2, 'Apartment')");
        exec("INSERT INTO tlkpInstallCode (InstallationCode, Description) VALUES ('STD', 'Standard')");
        exec("INSERT INTO tblPromotion (PromoID, IncomeInstallationPrimary) VALUES (4, 20), (10, 50)");
    }

    // A new customer's boxes, every required one filled.
    static void fillNewCustomer(frmOrderNew* w)
    {
        w->customerPage().txtLastName->setText(QStringLiteral("O\"Neil"));
        w->customerPage().txtFirstName->setText(QStringLiteral("City"));
        w->customerPage().txtAddr1->setText(QStringLiteral("2 Oak Ave"));
        w->customerPage().txtCity->setText(QStringLiteral("Brooklyn"));
        w->customerPage().txtZip->setText(QStringLiteral("11201"));
        w->customerPage().cboCounty->setValue(1);
        w->customerPage().txtHomePhone->setText(QStringLiteral("(718) 555-0101"));
        w->customerPage().cboDwellingType->setValue(2);
        w->customerPage().txtComments->setPlainText(QStringLiteral("1"));
    }

    int counter(const char* code)
    {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(code)))
            .toInt();
    }

    // Rows of the three tables a new order's save writes, and the two counters.
    QList<int> written()
    {
        return {scalar("SELECT count(*) FROM tblCustomers").toInt(), scalar("SELECT count(*) FROM tblOrderHeader").toInt(),
                counter("CustNum"), counter("OrderNum")};
    }

    void save(frmOrderNew* w) { w->cmdNew()->click(); }

    QStringList values(const char* sql)
    {
        QStringList out;
        for (auto rs = db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            out.append(rs->Fields(0).Value().toString());
        }
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(, OrderSave, everyStore(), storeName);

TEST_P(OrderSave, NewOrderOfANewCustomerIsSavedWithItsCustomer)
{
    auto* w = openNew();
    ASSERT_NE(w, nullptr);
    const QList<int> before = written();
    ASSERT_EQ(before, (QList<int>{1, 2, 100, 500}));
    const QStringList keyBoxes{w->customerPage().txtCustNum->text(), w->txtOrderNum->text()};

    // Refused before anything is written or numbered: no promotion, then the
    // first empty required box of the customer (the others are not asked for).
    fillNewCustomer(w);
    save(w);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Promo Selection is Required!")});
    w->infoPage().txtPromoID->setText(QStringLiteral("4"));
    w->customerPage().txtLastName->clear();
    w->customerPage().txtCity->clear();
    w->vsTab->setCurrentIndex(1);
    messages.clear();
    save(w);
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.endsWith(QStringLiteral("Problem Field: Last Name - a value is required")))
        << messages.last().text.toStdString();
    EXPECT_EQ(w->vsTab->currentIndex(), 0);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ((QStringList{w->customerPage().txtCustNum->text(), w->txtOrderNum->text()}), keyBoxes);

    // Saved: the customer and the header with the numbers taken, as typed.
    fillNewCustomer(w);
    messages.clear();
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(written(), (QList<int>{2, 3, 101, 501}));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(w->CustomerType(), 1);
    EXPECT_EQ(w->OrderNum(), 501);
    EXPECT_EQ(w->txtOrderNum->text(), QStringLiteral("501"));
    EXPECT_EQ(w->customerPage().txtCustNum->text(), QStringLiteral("101"));
    EXPECT_EQ(scalar("SELECT CustNum FROM tblOrderHeader WHERE LocationNum = 2 AND OrderNum = 501").toInt(), 101);
    EXPECT_EQ(scalar("SELECT PromoID FROM tblOrderHeader WHERE LocationNum = 2 AND OrderNum = 501").toInt(), 4);
    EXPECT_EQ(scalar("SELECT LastName FROM tblCustomers WHERE LocationNum = 2 AND CustNum = 101").toString(),
              QStringLiteral("O\"Neil"));
    EXPECT_EQ(scalar("SELECT FirstName FROM tblCustomers WHERE CustNum = 101").toString(), QStringLiteral("City"));
    EXPECT_EQ(scalar("SELECT Comments FROM tblCustomers WHERE CustNum = 101").toString(), QStringLiteral("1"));
    EXPECT_TRUE(scalar("SELECT Directions FROM tblCustomers WHERE CustNum = 101").isNull());
    EXPECT_EQ(scalar("SELECT TypeofDwellingID FROM tblCustomers WHERE CustNum = 101").toInt(), 2);

    // Saving the stored order again never writes the customer, nor numbers.
    w->customerPage().txtLastName->setText(QStringLiteral("Later"));
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(written(), (QList<int>{2, 3, 101, 501}));
    EXPECT_EQ(scalar("SELECT LastName FROM tblOrderHeader WHERE OrderNum = 501").toString(), QStringLiteral("Later"));
    EXPECT_EQ(scalar("SELECT LastName FROM tblCustomers WHERE CustNum = 101").toString(), QStringLiteral("O\"Neil"));
}

// A stored order has its balance with its total: the invoice prints it.
TEST_P(OrderSave, TheOrderIsStoredWithItsBalance)
{
    auto* w = openNew();
    ASSERT_NE(w, nullptr);
    fillNewCustomer(w);
    w->infoPage().txtPromoID->setText(QStringLiteral("4"));
    w->amountBox(QStringLiteral("DueFromCustomerInstallation"))->setValue(QStringLiteral("49.99"));
    save(w);
    ASSERT_EQ(w->PushedButton(), 1) << texts().join(u'|').toStdString();
    const QString stored = QStringLiteral("SELECT PromoCost & ' ' & CustomerPayAmount & ' ' & Balance "
                                          "FROM tblOrderHeader WHERE OrderNum = 501");
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("49.99 0 49.99"));
    // Paid in part.
    w->amountBox(QStringLiteral("CustomerPayAmount"))->setValue(QStringLiteral("20"));
    save(w);
    EXPECT_EQ(scalar(stored).toString(), QStringLiteral("49.99 20 29.99"));
}

TEST_P(OrderSave, ClosingANewOrderTypedIntoAsksFirst)
{
    // Cancel keeps the window and what was typed; No closes and writes
    // nothing; Yes saves the order as Save does, and a save refused keeps the
    // window open with what was typed.
    struct Case {
        int answer;
        bool promotion;
        bool closes;
        QStringList shown;
        QList<int> rows;
    };
    const QString ask = QStringLiteral("Do you want to Save this Record First?");
    const Case cases[] = {
        {MsgAnswer::Cancel, true, false, {ask}, {1, 2, 100, 500}},
        {MsgAnswer::No, true, true, {ask}, {1, 2, 100, 500}},
        {MsgAnswer::Yes, false, false, {ask, QStringLiteral("Promo Selection is Required!")}, {1, 2, 100, 500}},
        {MsgAnswer::Yes, true, true, {ask}, {2, 3, 101, 501}},
    };
    for (const Case& c : cases) {
        auto* w = openNew();
        ASSERT_NE(w, nullptr);
        // Opened and closed again untouched: nothing to ask about.
        messages.clear();
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

        w = openNew();
        fillNewCustomer(w);
        if (c.promotion) { w->infoPage().txtPromoID->setText(QStringLiteral("4")); }
        messages.clear();
        messages.queueAnswer(c.answer);
        EXPECT_EQ(w->close(), c.closes) << c.answer;
        EXPECT_EQ(texts(), c.shown) << c.answer;
        EXPECT_EQ(written(), c.rows) << c.answer;
        if (!c.closes) {
            EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("O\"Neil"));
            messages.queueAnswer(MsgAnswer::No);
            EXPECT_TRUE(w->close());
        }
    }
    EXPECT_EQ(scalar("SELECT LastName FROM tblCustomers WHERE CustNum = 101").toString(), QStringLiteral("O\"Neil"));
}

TEST_P(OrderSave, NewOrderOfAnExistingCustomerRewritesTheCustomerOfThisLocationOnly)
{
    exec("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, City) VALUES (1, 50, 'Elsewhere', 'Albany')");
    openFromCustomer(2, 50);
    auto* w = lastOpened<frmOrderNew>();
    ASSERT_NE(w, nullptr);
    w->infoPage().txtPromoID->setText(QStringLiteral("4"));
    w->customerPage().txtLastName->setText(QStringLiteral("Adams-Smith"));
    w->customerPage().cboDwellingType->setValue(1);
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    // No customer inserted and no customer number taken.
    EXPECT_EQ(written(), (QList<int>{2, 3, 100, 501}));
    EXPECT_EQ(values("SELECT LastName FROM tblCustomers WHERE CustNum = 50 ORDER BY LocationNum"),
              (QStringList{QStringLiteral("Elsewhere"), QStringLiteral("Adams-Smith")}));
    EXPECT_EQ(scalar("SELECT TypeofDwellingID FROM tblCustomers WHERE LocationNum = 2 AND CustNum = 50").toInt(), 1);
    EXPECT_EQ(scalar("SELECT City FROM tblCustomers WHERE LocationNum = 1").toString(), QStringLiteral("Albany"));
    EXPECT_EQ(scalar("SELECT CustNum FROM tblOrderHeader WHERE LocationNum = 2 AND OrderNum = 501").toInt(), 50);
}

TEST_P(OrderSave, SaveFailingHalfWayWritesNothingAndKeepsTheEdits)
{
    struct Case {
        const char* what;
        const char* obstacle;  // a row that makes one write of the save fail
        const char* removal;
    };
    const Case cases[] = {
        {"header", "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum) VALUES (2, 101, 501)",
         "DELETE FROM tblOrderHeader WHERE OrderNum = 501"},
        // The customer is written before the header, its number drawn with it.
        {"customer", "INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (2, 101, 'Taken')",
         "DELETE FROM tblCustomers WHERE CustNum = 101"},
    };
    for (const Case& c : cases) {
        exec(c.obstacle);
        const QList<int> before = written();
        auto* w = openNew();
        ASSERT_NE(w, nullptr);
        fillNewCustomer(w);
        w->infoPage().txtPromoID->setText(QStringLiteral("4"));
        const QString orderBox = w->txtOrderNum->text();
        messages.clear();
        save(w);
        EXPECT_EQ(messages.shown().size(), 1) << c.what;
        EXPECT_EQ(written(), before) << c.what;
        EXPECT_EQ(w->PushedButton(), 0) << c.what;
        EXPECT_EQ(w->CustomerType(), 0) << c.what;
        EXPECT_EQ(w->txtOrderNum->text(), orderBox) << c.what;
        EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("O\"Neil")) << c.what;
        EXPECT_EQ(w->infoPage().txtPromoID->text(), QStringLiteral("4")) << c.what;

        // Once the obstacle is gone the same window saves with fresh numbers.
        exec(c.removal);
        messages.clear();
        save(w);
        EXPECT_TRUE(messages.shown().isEmpty()) << c.what << ": " << texts().join(u'|').toStdString();
        EXPECT_EQ(w->OrderNum(), 501) << c.what;
        EXPECT_EQ(scalar("SELECT LastName FROM tblCustomers WHERE LocationNum = 2 AND CustNum = 101").toString(),
                  QStringLiteral("O\"Neil"))
            << c.what;
        w->close();
        exec("DELETE FROM tblOrderHeader WHERE OrderNum = 501");
        exec("DELETE FROM tblCustomers WHERE CustNum = 101");
        exec("UPDATE tblUniqueID SET LastID = 100 WHERE UniqueIDCode = 'CustNum'");
        exec("UPDATE tblUniqueID SET LastID = 500 WHERE UniqueIDCode = 'OrderNum'");
    }
}

// While one workstation's new order is still writing its customer, another's
// order takes its number: the order counter is held by a save only from its
// draw, right before the header, to the commit.
TEST_P(OrderSave, AnotherOrderDrawsItsNumberWhileThisSaveWritesItsCustomer)
{
    if (!onServer()) { GTEST_SKIP() << "a data file lets one workstation write at a time"; }
    auto* w = openNew();
    ASSERT_NE(w, nullptr);
    fillNewCustomer(w);
    w->infoPage().txtPromoID->setText(QStringLiteral("4"));
    // A third workstation's customer 101, not committed yet: this save's
    // customer row (101 too) waits for it.
    auto holder = openDatabase(dao::server::ShopDatabase::Data);
    auto other = openDatabase(dao::server::ShopDatabase::Data);
    other->setBusyTimeout(2000);
    auto holding = std::make_unique<dao::Transaction>(*holder);
    holder->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (2, 101, 'Held')"),
                    dao::dbFailOnError);
    std::optional<long> drawn;
    QString refused;
    bool saveWaited = false;
    std::thread meanwhile([&] {
        try {
            // Until the save waits for the held customer row.
            for (int i = 0; i < 1000 && !saveWaited; ++i) {
                saveWaited = other->firstValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"))
                                 ->toInt() > 0;
                if (!saveWaited) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
            }
            dao::Transaction draw(*other);
            drawn = GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"));
            // Given back: the waiting save takes it.
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
        }
        holding->rollback();
    });
    messages.clear();
    save(w);
    meanwhile.join();
    EXPECT_TRUE(saveWaited);
    EXPECT_EQ(drawn, 501) << refused.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(written(), (QList<int>{2, 3, 101, 501}));
    EXPECT_EQ(w->OrderNum(), 501);
}

class StoredOrderSave : public OrderSave {
protected:
    // Order 700 of location 1 as an installed and activated commission-paying
    // sale whose every check passes: two receiver lines with their numbers.
    frmOrderNew* openComplete()
    {
        auto* w = openStored(1, 700);
        w->dbPromotionTypeID->setText(QStringLiteral("1"));
        w->incomePage().chkCommissionPayingOrder->setChecked(true);
        w->installationPage().chkInstallationCompleted->setChecked(true);
        w->installationPage().chkActivationCompleted->setChecked(true);
        w->installationPage().cboInstallationCode->setValue(QStringLiteral("STD"));
        w->installationPage().cboInstaller->setValue(8);
        w->installationPage().datInstallationDate->setDate(QDate(2024, 3, 2));
        w->installationPage().datActivationDate->setDate(QDate(2024, 3, 3));
        w->infoPage().txtReceivers->setText(QStringLiteral("2"));
        w->customerPage().txtLastName->setText(QStringLiteral("Changed"));
        return w;
    }

    QString storedLastName() { return scalar("SELECT LastName FROM tblOrderHeader WHERE LocationNum = 1").toString(); }
    bool incomeInMarked()
    {
        return scalar("SELECT IncomeCommissionsCalculated FROM tblOrderHeader WHERE LocationNum = 1").toBool();
    }
};
INSTANTIATE_TEST_SUITE_P(, StoredOrderSave, everyStore(), storeName);

// A stored order saved twice, each time with a new name, amount and call
// date: each save writes what was typed, and the second runs no statement on
// the header that the first did not run. The values and keys are bound, so
// the engine keeps the statements prepared from one save to the next.
TEST_P(StoredOrderSave, SavesOfAStoredOrderWriteTheirValuesThroughTheSameStatements)
{
    QList<QSet<QString>> saves;
    QSet<QString> ran;
    const auto trace = [](unsigned, void* texts, void* statement, void*) {
        const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (text.contains(QLatin1String("tblOrderHeader"), Qt::CaseInsensitive)) {
            static_cast<QSet<QString>*>(texts)->insert(text);
        }
        return 0;
    };
    auto* w = openStored(2, 700);
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* name;
        const char* amount;
        QDate called;
        const char* stored;
    };
    const Case cases[] = {{"Adams One", "6.5", QDate(2024, 3, 2), "Adams One 6.5 2024-03-02"},
                          {"Adams Two", "7.25", QDate(2024, 3, 9), "Adams Two 7.25 2024-03-09"}};
    for (const Case& c : cases) {
        w->customerPage().txtLastName->setText(QLatin1String(c.name));
        w->amountBox(QStringLiteral("DueFromCustomerInstallation"))->setValue(QLatin1String(c.amount));
        w->customerPage().datCallDate->setDate(c.called);
        ran.clear();
        if (!onServer()) { sqlite3_trace_v2(dao::bare::handle(*db), SQLITE_TRACE_STMT, trace, &ran); }
        save(w);
        if (!onServer()) { sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr); }
        ASSERT_TRUE(messages.shown().isEmpty()) << c.name << ": " << texts().join(u'|').toStdString();
        EXPECT_EQ(scalar("SELECT LastName & ' ' & DueFromCustomerInstallation & ' ' & Format(CallDate, 'yyyy-mm-dd') "
                         "FROM tblOrderHeader WHERE LocationNum = 2 AND OrderNum = 700")
                      .toString(),
                  QLatin1String(c.stored));
        saves.append(ran);
    }
    EXPECT_EQ(scalar("SELECT LastName FROM tblOrderHeader WHERE LocationNum = 1 AND OrderNum = 700").toString(),
              QStringLiteral("Baker"));
    if (onServer()) { return; }  // the server's connection has no statement trace to read
    EXPECT_FALSE(saves[0].isEmpty());
    const QSet<QString> madeAnew = saves[1] - saves[0];
    EXPECT_TRUE(madeAnew.isEmpty()) << QStringList(madeAnew.cbegin(), madeAnew.cend()).join(u'\n').toStdString();
}

TEST_P(StoredOrderSave, RefusalsShowTheirMessageAndWriteNothing)
{
    struct Case {
        const char* message;
        const char* title;
        std::function<void(frmOrderNew*)> change;
    };
    const Case cases[] = {
        {"Please Select Installation Completed.\n\nActivation has been Checked!", "Invalid Selection",
         [](frmOrderNew* w) { w->installationPage().chkInstallationCompleted->setChecked(false); }},
        {"Please Select Activation CheckBox.\n\nInstallation CheckBox has been Checked!", "Invalid Selection",
         [](frmOrderNew* w) { w->installationPage().chkActivationCompleted->setChecked(false); }},
        {"Please Select Installation Date.\n\nInstallation CheckBox has been Checked!", "Invalid Selection",
         [](frmOrderNew* w) { w->installationPage().datInstallationDate->setDate(QString()); }},
        {"The Number of Receivers Field and the Actual Equipment Receivers on the Order Do Not Match\n\n"
         "You must correct the Receiver Count before you can Recalculate this order!",
         "Invalid Receiver Count", [](frmOrderNew* w) { w->infoPage().txtReceivers->setText(QStringLiteral("3")); }},
        {"Please Enter Equipment Serial and Card Numbers\n\nInstallation CheckBox has been Checked!\n\n"
         "The Serial Number and Card Number is Required",
         "Invalid Selection",
         [this](frmOrderNew*) {
             gclsData->setMatchOnID(1);
             exec("UPDATE tblOrderDetail SET SerialNumber = NULL WHERE LocationNum = 1 AND OrderLineItem = 2");
         }},
    };
    for (const Case& c : cases) {
        auto* w = openComplete();
        c.change(w);
        messages.clear();
        save(w);
        ASSERT_EQ(messages.shown().size(), 1) << c.message;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.last().title, QString::fromUtf8(c.title));
        EXPECT_EQ(storedLastName(), QStringLiteral("Baker")) << c.message;
        EXPECT_FALSE(incomeInMarked()) << c.message;
        EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Changed")) << c.message;
        messages.queueAnswer(MsgAnswer::No);
        w->close();
    }
}

// A stored order has one window: the order listing's Edit and the other
// windows' openers bring it forward with what was typed into it, so that its
// save is not refused as a change by another user made by a second window.
TEST_P(StoredOrderSave, EditOfAnOpenOrderBringsItsWindowForwardAndItsSaveStands)
{
    auto* w = openStored(1, 700);
    ASSERT_NE(w, nullptr);
    w->customerPage().txtLastName->setText(QStringLiteral("Changed"));
    EXPECT_EQ(openStored(1, 700), w);
    EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Changed"));

    frmOrderLst listing;
    listing.setDataDatabase(db);
    listing.Load();
    const auto rs = listing.recordset();
    int row = 0;
    for (; row < listing.model()->rowCount(); ++row) {
        listing.model()->setCurrentRow(row);
        if (rs->Fields(QStringLiteral("LocationNum")).Value().toInt() == 1
            && rs->Fields(QStringLiteral("OrderNum")).Value().toInt() == 700) {
            break;
        }
    }
    ASSERT_LT(row, listing.model()->rowCount());
    listing.gridTable()->setCurrentIndex(listing.model()->index(row, 0));
    const int open = int(windowOpeners().openWindows().size());
    listing.cmdEdit()->click();
    EXPECT_EQ(windowOpeners().openWindows().size(), open) << "no second window";

    // The same number at another location is another order.
    auto* other = openStored(2, 700);
    EXPECT_NE(other, w);

    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(storedLastName(), QStringLiteral("Changed"));
}

TEST_P(StoredOrderSave, CardQuestionNoCancelsYesSaves)
{
    for (const int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        auto* w = openStored(1, 700);
        w->paymentPage().cboPaymentType->setValue(2);  // a payment type that needs card data
        w->paymentPage().txtNameonCreditCard->clear();
        w->customerPage().txtLastName->setText(QStringLiteral("Changed"));
        messages.clear();
        messages.queueAnswer(answer);
        save(w);
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().title, QStringLiteral("Credit Card Payment Type:"));
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Credit Card Payment Type Selected.\n\n")));
        EXPECT_EQ(storedLastName(), answer == MsgAnswer::Yes ? QStringLiteral("Changed") : QStringLiteral("Baker"));
        messages.queueAnswer(MsgAnswer::No);
        w->close();
    }
}

TEST_P(StoredOrderSave, IncomeInIsComputedOnceFromTheValuesSaved)
{
    auto* w = openComplete();
    // The promotion being saved, not the stored one, gives the amounts.
    w->infoPage().txtPromoID->setText(QStringLiteral("10"));
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(storedLastName(), QStringLiteral("Changed"));
    EXPECT_TRUE(incomeInMarked());
    EXPECT_EQ(Currency::fromVariant(
                  scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1")),
              *Currency::parse(QStringLiteral("50")));
    EXPECT_TRUE(w->incomePage().chkIncomeCommissionsCalculated->isChecked());
    EXPECT_EQ(w->amountBox(QStringLiteral("IncomeInstallationPrimary"))->text(), QStringLiteral("50.00"));

    // A later save does not compute again. (The window shows the row
    // afresh: a row changed behind a window's back is not saved over.)
    exec("UPDATE tblOrderHeader SET IncomeInstallationPrimary = 7 WHERE LocationNum = 1");
    exec("UPDATE tblPromotion SET IncomeInstallationPrimary = 99");
    w->Display();
    w->customerPage().txtLastName->setText(QStringLiteral("Again"));
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(storedLastName(), QStringLiteral("Again"));
    EXPECT_EQ(Currency::fromVariant(
                  scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1")),
              *Currency::parse(QStringLiteral("7")));
}

TEST_P(StoredOrderSave, IncomeInOfAFailedSaveIsUndoneWithTheHeader)
{
    auto* w = openComplete();
    // The calculation fails after the header was written: the header goes back.
    exec("DROP TABLE tblPromotion");
    save(w);
    EXPECT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(storedLastName(), QStringLiteral("Baker"));
    EXPECT_FALSE(incomeInMarked());
    EXPECT_FALSE(w->incomePage().chkIncomeCommissionsCalculated->isChecked());
    EXPECT_TRUE(scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1").isNull());
    EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Changed"));
}

TEST_P(StoredOrderSave, ChosenPromotionFillsTheOrderAndFlagsItsLinesWithTheSave)
{
    windowOpeners().registerOpener(promotionPicker::kWindowName, [] { return new StubPicker; });
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    exec("UPDATE tblPromotion SET PaysatReceiverLevel = 0, PaysInstallation = -1, PaysActivation = -1, "
         "PaysBestFlex = 0, PaysEquipmentReinbursement = 0, PaysQuadLandB = 0 WHERE PromoID = 10");
    exec("UPDATE tblOrderDetail SET PaysInstallation = 0, PaysActivation = 0");
    PromotionChoice summer;
    summer.PromoID = 10;
    summer.PromoName = QStringLiteral("Summer");
    summer.Receivers = 2;
    summer.TaxCode = QStringLiteral("N");
    summer.DueFromCustomerSystem = *Currency::parse(QStringLiteral("25"));
    summer.CommissionPayingPromotion = true;
    summer.PromotionTypeID = 2;
    const QString linesFlagged = QStringLiteral("SELECT count(*) FROM tblOrderDetail WHERE PaysInstallation <> 0");

    // Without a sales rep the picker does not open; closed without a choice it changes nothing.
    StubPicker::opened = 0;
    auto* w = openStored(1, 700);
    w->customerPage().cboSalesmanCode->setCurrentIndex(-1);
    w->infoPage().cmdPromotionSelection->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("A Sales Rep Must be Selected Before Selecting a Promotion")});
    EXPECT_EQ(StubPicker::opened, 0);
    // A location with no sales rep at all is told where they are made.
    {
        const int reps = w->customerPage().cboSalesmanCode->Rows();
        ASSERT_GT(reps, 0);
        w->customerPage().cboSalesmanCode->RemoveAll();
        messages.clear();
        w->infoPage().cmdPromotionSelection->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QLatin1String("Accounting > Sales Rep Listing")))
            << messages.last().text.toStdString();
        EXPECT_EQ(StubPicker::opened, 0);
    }
    messages.queueAnswer(MsgAnswer::No);
    w->close();
    w = openStored(1, 700);
    StubPicker::chosen.reset();
    w->infoPage().cmdPromotionSelection->click();
    EXPECT_EQ(StubPicker::opened, 1);
    EXPECT_EQ(w->infoPage().txtPromoID->text(), QStringLiteral("4"));

    messages.clear();
    StubPicker::chosen = summer;
    w->infoPage().cmdPromotionSelection->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(StubPicker::given.SALESMANCODE, QStringLiteral("S2"));
    EXPECT_EQ(StubPicker::given.InstallerID, 8);
    EXPECT_EQ(StubPicker::given.SaleType, 1);
    EXPECT_EQ(w->infoPage().txtPromoID->text(), QStringLiteral("10"));
    EXPECT_EQ(w->infoPage().txtPromoName->text(), QStringLiteral("Summer"));
    EXPECT_EQ(w->amountBox(QStringLiteral("DueFromCustomerSystem"))->text(), QStringLiteral("25.00"));
    EXPECT_TRUE(w->incomePage().chkCommissionPayingOrder->isChecked());
    EXPECT_EQ(w->infoPage().cboTaxCode->Value().toString(), QStringLiteral("N"));
    EXPECT_EQ(w->installationPage().lblInstaller->text(), QStringLiteral("Completed By:"));
    // The lines are flagged with the save, not before.
    EXPECT_EQ(scalar(linesFlagged).toInt(), 0);
    save(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT PromoID FROM tblOrderHeader WHERE LocationNum = 1").toInt(), 10);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail WHERE LocationNum = 1 AND PaysInstallation <> 0").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail WHERE LocationNum = 1 AND PaysActivation <> 0").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblOrderDetail WHERE LocationNum = 2 AND PaysInstallation <> 0").toInt(), 0);
    windowOpeners().setModalRunner({});
    windowOpeners().unregisterOpener(promotionPicker::kWindowName);
}

TEST_P(StoredOrderSave, CalcIncomeInComputesWithTheSave)
{
    // An order never saved computes nothing and is not marked.
    auto* fresh = openNew();
    fresh->infoPage().txtReceivers->setText(QStringLiteral("0"));
    fresh->incomePage().cmdCalcIncomeIn->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_FALSE(fresh->incomePage().chkIncomeCommissionsCalculated->isChecked());
    fresh->close();

    auto* w = openStored(1, 700);
    w->infoPage().txtPromoID->setText(QStringLiteral("10"));
    w->customerPage().txtLastName->setText(QStringLiteral("Changed"));
    w->infoPage().txtReceivers->setText(QStringLiteral("3"));
    w->incomePage().cmdCalcIncomeIn->click();
    EXPECT_EQ(texts(), QStringList{orders::receiverCountMismatch().text});
    EXPECT_FALSE(incomeInMarked());

    // The first calculation saves the order with the amounts of the promotion typed.
    w->infoPage().txtReceivers->setText(QStringLiteral("2"));
    messages.clear();
    w->incomePage().cmdCalcIncomeIn->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(incomeInMarked());
    EXPECT_EQ(storedLastName(), QStringLiteral("Changed"));
    EXPECT_EQ(w->amountBox(QStringLiteral("IncomeInstallationPrimary"))->text(), QStringLiteral("50.00"));

    // Again: asked first; No changes nothing.
    exec("UPDATE tblPromotion SET IncomeInstallationPrimary = 60 WHERE PromoID = 10");
    messages.queueAnswer(MsgAnswer::No);
    w->incomePage().cmdCalcIncomeIn->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to Re-Calculated the Income-In Commissions?")});
    EXPECT_EQ(w->amountBox(QStringLiteral("IncomeInstallationPrimary"))->text(), QStringLiteral("50.00"));

    // A recalculation whose save is refused computes nothing and keeps the edits.
    w->infoPage().txtPromoID->setText(QStringLiteral("0"));
    w->customerPage().txtLastName->setText(QStringLiteral("Kept"));
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->incomePage().cmdCalcIncomeIn->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Do you want to Re-Calculated the Income-In Commissions?"),
                                    QStringLiteral("Promo Selection is Required!")}));
    EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Kept"));
    EXPECT_EQ(Currency::fromVariant(
                  scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1")),
              *Currency::parse(QStringLiteral("50")));

    // Answered Yes on a complete order: computed anew with the save.
    w->infoPage().txtPromoID->setText(QStringLiteral("10"));
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->incomePage().cmdCalcIncomeIn->click();
    EXPECT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(storedLastName(), QStringLiteral("Kept"));
    EXPECT_EQ(w->amountBox(QStringLiteral("IncomeInstallationPrimary"))->text(), QStringLiteral("60.00"));
}

// Calc Income In on an order that another workstation changed since the
// window showed it, or is writing (its header or a line) while the save
// computes: refused in words the person can act on, nothing saved nor
// computed, the person's edits kept. On a data folder the other's write holds
// the whole folder, which any save waits for: the writes under way are tried
// on the server.
TEST_P(StoredOrderSave, CalcIncomeInOnAnOrderChangedElsewhereSaysSoAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* theirs;
        bool underWay;   // kept uncommitted while this workstation calculates
    };
    const Case cases[] = {
        {"their change of the order since it was shown",
         "UPDATE tblOrderHeader SET Comments = 'theirs' WHERE LocationNum = 1 AND OrderNum = 700", false},
        {"their save of the order under way",
         "UPDATE tblOrderHeader SET Comments = 'theirs' WHERE LocationNum = 1 AND OrderNum = 700", true},
        {"their write of one of its lines under way",
         "UPDATE tblOrderDetail SET Activated = -1 WHERE LocationNum = 1 AND OrderNum = 700 AND OrderLineItem = 1", true},
    };
    const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    db->setBusyTimeout(300);
    for (const Case& c : cases) {
        if (c.underWay && !onServer()) { continue; }
        SCOPED_TRACE(c.name);
        auto* w = openComplete();
        w->infoPage().txtPromoID->setText(QStringLiteral("10"));
        std::optional<dao::Transaction> underWay;
        if (c.underWay) { underWay.emplace(*other); }
        other->Execute(QString::fromUtf8(c.theirs), dao::dbFailOnError);
        messages.clear();
        w->incomePage().cmdCalcIncomeIn->click();
        underWay.reset();
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().title, QStringLiteral("Order Changed on Another Workstation:"));
        EXPECT_EQ(messages.last().text,
                  QStringLiteral("Order 700 was changed on another Workstation meanwhile, or is being changed there "
                                 "now. Nothing was Saved and the Income-In Commissions were not Calculated.\n\n"
                                 "Close the Order without saving and open it again to see it as it now stands, then "
                                 "Calculate again."));
        EXPECT_EQ(storedLastName(), QStringLiteral("Baker"));
        EXPECT_FALSE(incomeInMarked());
        EXPECT_TRUE(scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1").isNull());
        EXPECT_EQ(w->customerPage().txtLastName->text(), QStringLiteral("Changed"));
        EXPECT_FALSE(w->incomePage().chkIncomeCommissionsCalculated->isChecked());
        messages.queueAnswer(MsgAnswer::No);
        w->close();
        exec("UPDATE tblOrderHeader SET Comments = Null WHERE LocationNum = 1");
    }
}

TEST_P(StoredOrderSave, CalculatePayoutInstallerFillsTheBoxesOnly)
{
    auto* w = openStored(1, 700);
    w->dbPromotionTypeID->setText(QStringLiteral("1"));
    w->infoPage().txtReceivers->setText(QStringLiteral("2"));
    const std::pair<const char*, int> possible[] = {
        {"Primary", 50}, {"Secondary", 40}, {"Third", 35}, {"Fourth", 30}, {"Additional", 20}};
    for (const auto& [slot, value] : possible) {
        w->amountBox(QStringLiteral("PayoutInstallationPossible") + QLatin1String(slot))->setValue(value);
        w->amountBox(QStringLiteral("PayoutInstallation") + QLatin1String(slot))->setValue(9);
    }
    w->payoutPage().cmdCalculatePayoutInstaller->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    QStringList paid;
    for (const auto& [slot, value] : possible) {
        paid.append(w->amountBox(QStringLiteral("PayoutInstallation") + QLatin1String(slot))->text());
    }
    EXPECT_EQ(paid, (QStringList{QStringLiteral("50.00"), QStringLiteral("40.00"), QStringLiteral("0.00"),
                                 QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_EQ(money(w, QStringLiteral("PayoutInstallationTotalPaid")), QStringLiteral("90.00"));
    EXPECT_TRUE(w->payoutPage().chkPayoutInstallationCalculated->isChecked());
    // Nothing is stored until the order is saved.
    EXPECT_TRUE(scalar("SELECT PayoutInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 1").isNull());

    // Again: asked first; a service call with any receiver count pays its primary only.
    w->dbPromotionTypeID->setText(QStringLiteral("2"));
    w->infoPage().txtReceivers->setText(QStringLiteral("7"));
    w->amountBox(QStringLiteral("PayoutInstallationPossiblePrimary"))->setValue(15);
    messages.queueAnswer(MsgAnswer::Yes);
    w->payoutPage().cmdCalculatePayoutInstaller->click();
    EXPECT_EQ(texts(), QStringList{orders::InstallerPayout::recalculateQuestion().text});
    EXPECT_EQ(money(w, QStringLiteral("PayoutInstallationPrimary")), QStringLiteral("15.00"));
    EXPECT_EQ(money(w, QStringLiteral("PayoutInstallationSecondary")), QStringLiteral("40.00"));

    // A sale whose receiver count differs from its lines is refused.
    w->dbPromotionTypeID->setText(QStringLiteral("1"));
    messages.clear();
    w->payoutPage().cmdCalculatePayoutInstaller->click();
    EXPECT_EQ(texts(), QStringList{orders::receiverCountMismatch().text});
    EXPECT_EQ(money(w, QStringLiteral("PayoutInstallationPrimary")), QStringLiteral("15.00"));
}

TEST_P(StoredOrderSave, LineCommandsWriteTheLinesAndFreeTheUnitTogether)
{
    exec("UPDATE tblOrderDetail SET IncomeInReconciled = 0");
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, SerialNumber, CardNumber, AssignedToCustomer, OrderNum, "
         "DateAssigned) VALUES (1, 1, 'S-B2', 'C-B2', -1, 700, '2024-03-01'), (1, 2, 'S-X', 'C-B2', -1, 800, '2024-03-01')");
    auto* w = openStored(1, 700);
    const auto select = [w](int row) { w->infoPage().dbGridOrderDetail->setCurrentIndex(w->orderLines()->index(row, 0)); };
    const auto byPosition = [this] {
        return values("SELECT OrderLineItem & ':' & PrimaryReceiver FROM tblOrderDetail WHERE LocationNum = 1 "
                      "ORDER BY ReceiverLineNumber");
    };
    ASSERT_EQ(byPosition(), (QStringList{QStringLiteral("2:-1"), QStringLiteral("1:0")}));

    // Only the first receiver can be made primary by a double-click.
    select(1);
    Q_EMIT w->infoPage().dbGridOrderDetail->doubleClicked(w->infoPage().dbGridOrderDetail->currentIndex());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The Primary Receiver has to be first receiver on the Order.\n\n"
                                                  "Use the Up and Down Arrow on the Right to Move the Receiver to "
                                                  "the First Position")});
    EXPECT_EQ(byPosition(), (QStringList{QStringLiteral("2:-1"), QStringLiteral("1:0")}));

    // Moved up to the first place a line with a card number becomes primary.
    messages.clear();
    select(1);
    w->infoPage().cmdMoveUp->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(byPosition(), (QStringList{QStringLiteral("1:-1"), QStringLiteral("2:0")}));
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverSerialNumber->text(), QStringLiteral("S-B2"));
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverCardNumber->text(), QStringLiteral("C-B2"));
    EXPECT_EQ(w->orderLines()->rowCount(), 2);

    // Removing asks first; the removed primary's unit is freed where it is.
    select(0);
    messages.queueAnswer(MsgAnswer::No);
    w->infoPage().cmdRemoveEquipment->click();
    EXPECT_EQ(byPosition().size(), 2);
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->infoPage().cmdRemoveEquipment->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to DELETE this Equipment?")});
    EXPECT_EQ(byPosition(), QStringList{QStringLiteral("2:0")});
    EXPECT_EQ(w->orderLines()->rowCount(), 1);
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverCardNumber->text(), QString());
    EXPECT_EQ(values("SELECT LocationNum & ':' & OrderNum & ':' & AssignedToCustomer FROM tblInventory ORDER BY ItemNum"),
              (QStringList{QStringLiteral("1:0:0"), QStringLiteral("1:800:-1")}));
}

// The "Pri-Rec" tick of the line grid, clicked with the mouse on its box as a
// person does: it clears the primary receiver and sets it again, with the
// primary receiver's boxes and the stored lines following.
TEST_P(StoredOrderSave, ThePrimaryReceiverTickInTheGridIsClickedOnAndOff)
{
    auto* w = openStored(1, 700);
    w->vsTab->setCurrentIndex(1);
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    QTableView* grid = w->infoPage().dbGridOrderDetail;
    const auto clickTick = [grid](int row) {
        // The first column shown.
        const QModelIndex cell = grid->model()->index(row, grid->horizontalHeader()->logicalIndex(0));
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.rect = grid->visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect tick = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
        ASSERT_TRUE(grid->visualRect(cell).contains(tick.center()));
        // A click of its own, not the second half of a double-click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tick.center(), QApplication::doubleClickInterval() + 50);
        QCoreApplication::processEvents();
    };
    const auto primaryFlags = [this] {
        return values("SELECT ReceiverLineNumber & ':' & PrimaryReceiver FROM tblOrderDetail WHERE LocationNum = 1 "
                      "ORDER BY ReceiverLineNumber");
    };
    const auto ticked = [grid](int row) {
        return grid->model()->index(row, grid->horizontalHeader()->logicalIndex(0)).data(Qt::CheckStateRole).toInt();
    };
    ASSERT_EQ(grid->model()->headerData(grid->horizontalHeader()->logicalIndex(0), Qt::Horizontal).toString(),
              QStringLiteral("Pri-Rec"));
    ASSERT_EQ(ticked(0), Qt::Checked);

    clickTick(0);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(ticked(0), Qt::Unchecked);
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverCardNumber->text(), QString());
    EXPECT_EQ(primaryFlags(), (QStringList{QStringLiteral("1:0"), QStringLiteral("2:0")}));

    clickTick(0);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(ticked(0), Qt::Checked);
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverSerialNumber->text(), QStringLiteral("S-B1"));
    EXPECT_EQ(w->infoPage().txtPrimaryReceiverCardNumber->text(), QStringLiteral("C-B1"));
    EXPECT_EQ(primaryFlags(), (QStringList{QStringLiteral("1:-1"), QStringLiteral("2:0")}));

    // The second receiver is not the first on the order: the tick says why.
    clickTick(1);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(ticked(1), Qt::Unchecked);
}

} // namespace
