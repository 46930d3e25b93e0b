// The eight sales lookup tables' windows, one table of members driven through
// the same steps: the listing on an empty table, Add and the first save with
// its counter number, a second save that draws none, closing with a change
// (asked only by the ad tracker window), Edit, Delete with its question. Then
// what a counter does at its edges: a missing counter row saves nothing, and
// the 16-bit department key is refused past 32767; and the payment type's
// credit-card flag.

#include "core/entry/EntryWindow.h"
#include "reference/SalesTables.h"
#include "tests/reference/WindowsFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

struct Member {
    const char* listing;
    const char* entry;
    const char* table;
    const char* key;
    const char* counter;
    const char* keyBox;
    const char* textBox;
    const char* textField;
    int textLimit;
    const char* caption;
    const char* heading;
    const char* newCaption;
    const char* editCaption;
    const char* deleteQuestion;
    bool asksOnClose;
    bool countsRows;
};

const Member kMembers[] = {
    {"frmAdTrackerLst", "frmAdTrackerAdd", "tlkpAdTracker", "AdTrackerID", "AdTrackerID", "txtAdTrackerID",
     "txtAdTrackerDescription", "AdTrackerDescription", 50, "Ad Tracker Listing", "Ad Tracker Listing",
     "Enter New Ad Tracker", "Edit AdTrackerID: ", "Do you want to DELETE this Ad Tracker?", true, true},
    {"frmDwellingTypeLst", "frmDwellingTypeAdd", "tlkpTypeofDwelling", "TypeofDwellingID", "TypeofDwellingID",
     "txtTypeofDwellingID", "txtDescription", "Description", 50, "Type of Dwelling Listing", "Dwelling Listing",
     "Enter New Dwelling Type", "Edit TypeofDwellingID: ", "Do you want to DELETE this Dwelling Type?", false, true},
    {"frmPaymentTypeLst", "frmPaymentTypeAdd", "tlkpPymtType", "PaymentTypeID", "PaymentTypeID", "txtPaymentTypeID",
     "txtDescription", "Description", 50, "Payment Type Listing", "Payment Type Listing", "Enter New Payment Type",
     "Edit PaymentTypeID: ", "Do you want to DELETE this Payment Type?", false, true},
    {"frmDepartmentLst", "frmDepartmentAdd", "tlkpDepartments", "DepartmentID", "DeptNum", "txtDepartmentID",
     "txtDescription", "Description", 50, "Department Listing", "Department Listing", "Enter New Department",
     "Edit DepartmentID: ", "Do you want to DELETE this Department?", false, true},
    {"frmInstallTimeLst", "frmInstallTimeAdd", "tlkpInstallTime", "InstallTimeID", "InstallTimeID",
     "txtInstallTimeID", "txtInstallDesc", "InstallDesc", 25, "Install Time Listing", "Install Time Listing",
     "Enter New Install Time", "Edit InstallTimeID: ", "Do you want to DELETE this Install Time?", false, true},
    {"frmOrderStatusIDLst", "frmOrderStatusIDAdd", "tlkpOrderStatusCodes", "OrderStatusID", "OrderStatusID",
     "txtOrderStatusID", "txtDescription", "Description", 50, "Order Status ID Listing", "Order Status ID Listing",
     "Enter New Order Status Codes", "Edit OrderStatusID: ", "Do you want to DELETE this Order Status ID?", false,
     false},
    {"frmSalesmanTypeLst", "frmSalesmanTypeAdd", "tlkpSalesmanType", "SalesManTypeID", "SalesManTypeID",
     "txtSalesmanTypeID", "txtSalesmanType", "SalesmanType", 50, "Salesman Type Listing", "Salesman Type Listing",
     "Enter New Sales Man Type Codes", "Edit SalesManTypeID: ", "Do you want to DELETE this Salesman Type ID?", false,
     true},
    {"frmCCTypeLst", "frmCCTypeAdd", "tlkpCreditCardType", "CCTypeID", "CCTypeID", "txtCCTypeID", "txtDescription",
     "Description", 50, "Credit Card Type Listing", "Credit Card Type Listing", "Enter New Credit Card Type",
     "Edit CCTypeID: ", "Do you want to DELETE this Credit Card Type?", false, true},
};

class SalesTables : public OnEveryStore<WindowsFixture> {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        QStringList tables{QStringLiteral("tblUniqueID")};
        for (const Member& m : kMembers) { tables.append(QLatin1String(m.table)); }
        createCatalogueTables(*db, tables);
        // Every counter stands at 6: the first row saved is number 7.
        for (const Member& m : kMembers) {
            exec(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('%1', 6)")
                     .arg(QLatin1String(m.counter)));
        }
    }

    long counter(const Member& m)
    {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(m.counter)))
            .toLongLong();
    }

    QVariant stored(const Member& m, int key)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = %4")
                          .arg(QLatin1String(m.textField), QLatin1String(m.table), QLatin1String(m.key))
                          .arg(key));
    }

    int rows(const Member& m) { return scalar(QStringLiteral("SELECT Count(*) FROM [%1]").arg(QLatin1String(m.table))).toInt(); }

    static EntryWindow* lastEntry(const Member& m)
    {
        EntryWindow* entry = lastOpened<EntryWindow>();
        return entry && entry->objectName() == QLatin1String(m.entry) ? entry : nullptr;
    }

    static QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); }

    QString countText(const Member& m, int n) const
    {
        return m.countsRows ? QStringLiteral("Row Count: %1").arg(n) : QString();
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, SalesTables, everyStore(), storeName);

TEST_P(SalesTables, EachMemberAddsEditsAndDeletesItsRows)
{
    gbDeleteAuthority = true;
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.listing);
        messages.clear();
        rowCount = QStringLiteral("<none>");
        ListingWindow* listing = showListing(QLatin1String(m.listing));
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listing->windowTitle(), QLatin1String(m.caption));
        EXPECT_EQ(listing->findChild<QLabel*>(QStringLiteral("vseTop"))->text(), QLatin1String(m.heading));
        EXPECT_EQ(rowCount, countText(m, 0));
        EXPECT_TRUE(listing->cmdDelete()->isEnabled());

        // An empty table: Edit and Delete do nothing.
        listing->cmdEdit()->click();
        listing->cmdDelete()->click();
        EXPECT_EQ(lastEntry(m), nullptr);
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

        listing->cmdAdd()->click();
        EntryWindow* entry = lastEntry(m);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->windowTitle(), QLatin1String(m.newCaption));
        QLineEdit* keyBox = box(entry, m.keyBox);
        QLineEdit* text = box(entry, m.textBox);
        ASSERT_TRUE(keyBox && text);
        EXPECT_TRUE(keyBox->isReadOnly());
        QTest::keyClicks(text, QString(m.textLimit + 5, u'x'));
        EXPECT_EQ(text->text().size(), m.textLimit);

        text->setText(QStringLiteral("First"));
        entry->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(counter(m), 7);
        EXPECT_EQ(keyBox->text(), QStringLiteral("7"));
        EXPECT_EQ(entry->windowTitle(), QLatin1String(m.editCaption) + QStringLiteral("7"));
        EXPECT_EQ(stored(m, 7), QVariant(QStringLiteral("First")));

        // A second save updates the row and draws no number.
        text->setText(QStringLiteral("Second"));
        entry->cmdNew()->click();
        EXPECT_EQ(counter(m), 7);
        EXPECT_EQ(stored(m, 7), QVariant(QStringLiteral("Second")));
        EXPECT_EQ(rows(m), 1);

        // Closing with a change: only the ad tracker window asks; No keeps the row.
        text->setText(QStringLiteral("Unsaved"));
        if (m.asksOnClose) { messages.queueAnswer(MsgAnswer::No); }
        entry->cmdClose()->click();
        settle();
        EXPECT_EQ(texts(), m.asksOnClose ? QStringList{QStringLiteral("Do you want to Save this Record First?")}
                                         : QStringList());
        EXPECT_EQ(lastEntry(m), nullptr);
        EXPECT_EQ(stored(m, 7), QVariant(QStringLiteral("Second")));

        // Back in the listing after an Add: the new row is there.
        activate(listing);
        EXPECT_EQ(listed(*listing), QList<QVariant>{7});
        EXPECT_EQ(rowCount, countText(m, 1));

        listing->cmdEdit()->click();
        EntryWindow* edit = lastEntry(m);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->windowTitle(), QLatin1String(m.editCaption) + QStringLiteral("7"));
        EXPECT_EQ(box(edit, m.textBox)->text(), QStringLiteral("Second"));
        edit->cmdClose()->click();
        settle();

        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        listing->cmdDelete()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QLatin1String(m.deleteQuestion));
        EXPECT_EQ(messages.last().buttons, 276);
        EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
        EXPECT_EQ(rows(m), 0);
        EXPECT_EQ(rowCount, countText(m, 0));

        listing->cmdClose()->click();
        settle();
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

// A counter row that is missing would give every new row the key 0: the save
// says so and writes nothing, and the window stays a new row.
TEST_P(SalesTables, WithoutItsCounterRowNoMemberSavesARow)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.entry);
        messages.clear();
        exec(QStringLiteral("DELETE FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(m.counter)));
        QWidget* window = windowOpeners().openNew(QLatin1String(m.entry),
                                                  {{QLatin1String(m.key), -1}, {QStringLiteral("PushedButton"), 0}},
                                                  [this](QWidget& w) {
                                                      auto& entry = static_cast<EntryWindow&>(w);
                                                      entry.setDataDatabase(db);
                                                      entry.Display();
                                                  });
        auto* entry = qobject_cast<EntryWindow*>(window);
        ASSERT_NE(entry, nullptr);
        box(entry, m.textBox)->setText(QStringLiteral("Nowhere"));
        entry->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  %1.cmdNew_Click")
                                                        .arg(QLatin1String(m.entry))))
            << texts().join(u'|').toStdString();
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("'%1' of tblUniqueID has no row").arg(QLatin1String(m.counter))))
            << texts().join(u'|').toStdString();
        EXPECT_EQ(rows(m), 0);
        EXPECT_EQ(entry->PushedButton(), 0);
        EXPECT_EQ(entry->windowTitle(), QLatin1String(m.newCaption));
    }
}

TEST_P(SalesTables, TheDepartmentKeyStopsAt32767)
{
    const struct {
        int lastID;
        bool saved;
    } cases[] = {{32765, true}, {32766, true}, {32767, false}, {40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastID);
        messages.clear();
        exec(QStringLiteral("DELETE FROM tlkpDepartments"));
        exec(QStringLiteral("UPDATE tblUniqueID SET LastID = %1 WHERE UniqueIDCode = 'DeptNum'").arg(c.lastID));
        windowOpeners().openNew(QStringLiteral("frmDepartmentAdd"),
                                {{QStringLiteral("DepartmentID"), -1}, {QStringLiteral("PushedButton"), 0}},
                                [this](QWidget& w) {
                                    static_cast<EntryWindow&>(w).setDataDatabase(db);
                                    static_cast<EntryWindow&>(w).Display();
                                });
        auto* entry = lastOpened<reference::frmDepartmentAdd>();
        ASSERT_NE(entry, nullptr);
        entry->txtDescription->setText(QStringLiteral("Service"));
        entry->cmdNew()->click();
        if (c.saved) {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT DepartmentID FROM tlkpDepartments")).toInt(), c.lastID + 1);
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit DepartmentID: %1").arg(c.lastID + 1));
        } else {
            // Refused with its number and the counter named, never wrapped to
            // a negative key; the counter keeps its number.
            ASSERT_EQ(messages.shown().size(), 1);
            const QString& text = messages.last().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Error Occurred in Procedure:  frmDepartmentAdd.cmdNew_Click")));
            EXPECT_TRUE(text.contains(QStringLiteral("Error Number  6")) || text.contains(QStringLiteral("Error Number:  6")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\"DeptNum\", %1, is larger than 32767").arg(c.lastID + 1)))
                << text.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tlkpDepartments")).toInt(), 0);
            EXPECT_EQ(scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'DeptNum'")).toInt(),
                      c.lastID);
            EXPECT_EQ(entry->PushedButton(), 0);
        }
        entry->cmdClose()->click();
        settle();
    }
}

TEST_P(SalesTables, PaymentTypeCarriesTheCreditCardFlag)
{
    ListingWindow* listing = showListing(QStringLiteral("frmPaymentTypeLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<reference::frmPaymentTypeAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->chkCreditCardValidation->isChecked());
    entry->txtDescription->setText(QStringLiteral("Cash"));
    entry->cmdNew()->click();
    const QString flag = QStringLiteral("SELECT CreditCardValidation FROM tlkpPymtType WHERE PaymentTypeID = 7");
    EXPECT_FALSE(scalar(flag).toBool());

    entry->chkCreditCardValidation->setChecked(true);
    entry->cmdNew()->click();
    EXPECT_TRUE(scalar(flag).toBool());

    // Cleared and closed without a save: the stored flag stays, nothing is asked.
    entry->chkCreditCardValidation->setChecked(false);
    entry->cmdClose()->click();
    settle();
    EXPECT_TRUE(scalar(flag).toBool());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

} // namespace
