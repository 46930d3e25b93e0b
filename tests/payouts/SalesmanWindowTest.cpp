// The sales-rep listing and window driven headless: a rep added with the code
// the person types (asked for when blank, refused when the location has it
// already), edited with its code locked, and deleted.

#include "core/controls/GridCombo.h"
#include "payouts/frmSalesmanAdd.h"
#include "payouts/frmSalesmanLst.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/payouts/PayoutsTestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class SalesmanWindow : public OnEveryStore<PayoutsFixture> {
protected:
    void SetUp() override
    {
        PayoutsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME, ACTIVE) VALUES "
             "(2, 'S1', 'Sam One', -1), (1, 'S2', 'Sue Two', 0)");
    }

    QStringList reps()
    {
        return column("SELECT LocationNum & '/' & SalesmanCode & '/' & SALESMANFULLNAME FROM tlkpSalesman ORDER BY LocationNum, SalesmanCode");
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, SalesmanWindow, everyStore(), storeName);

TEST_P(SalesmanWindow, ASalesRepIsAddedEditedAndDeletedThroughTheListing)
{
    auto* listing = showListing<frmSalesmanLst>(QStringLiteral("frmSalesmanLst"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Salesman Listing"));

    listing->cmdAdd()->click();
    auto* w = lastOpened<frmSalesmanAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Salesman"));
    EXPECT_FALSE(w->txtSalesmanCode->isReadOnly());
    EXPECT_TRUE(w->payee.chkActive->isChecked());
    w->txtSalesmanFullName->setText(QStringLiteral("Nina New"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Please Enter Salesman Code:"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("SALESMAN CODE IS REQUIRED:"));
    EXPECT_EQ(reps().size(), 2);

    messages.clear();
    w->txtSalesmanCode->setText(QStringLiteral("N9"));
    w->cboSalesmanTypeID->setValue(2);
    EXPECT_EQ(w->cboSalesmanTypeID->currentText(), QStringLiteral("Outside"));
    w->payee.cboState->setValue(QStringLiteral("NJ"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit SalesmanCode: N9"));
    EXPECT_TRUE(w->txtSalesmanCode->isReadOnly());
    // The rep it reports to is left empty: stored as nothing, which the field takes.
    EXPECT_EQ(rowsAs("SELECT SalesmanTypeID, StateCode, ACTIVE, ReportsToSalesmanCode FROM tlkpSalesman "
                     "WHERE SalesmanCode = 'N9'",
                     "%1|%2|%3|%4"),
              QStringLiteral("2|NJ|-1|-"));
    EXPECT_EQ(reps(), (QStringList{QStringLiteral("1/S2/Sue Two"), QStringLiteral("2/N9/Nina New"),
                                   QStringLiteral("2/S1/Sam One")}));

    // A second save updates the same rep.
    w->txtSalesmanFullName->setText(QStringLiteral("Nina Newer"));
    w->txtReportsToSalesmanCode->setText(QStringLiteral("S1"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT SALESMANFULLNAME, ReportsToSalesmanCode FROM tlkpSalesman WHERE SalesmanCode = 'N9'",
                     "%1|%2"),
              QStringLiteral("Nina Newer|S1"));

    // Edit from the listing (by name: Nina, Sam, Sue), then delete Sam.
    listing->refresh();
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdEdit()->click();
    auto* sam = lastOpened<frmSalesmanAdd>();
    ASSERT_NE(sam, w);
    EXPECT_EQ(sam->windowTitle(), QStringLiteral("Edit SalesmanCode: S1"));
    EXPECT_EQ(sam->txtSalesmanFullName->text(), QStringLiteral("Sam One"));
    EXPECT_TRUE(sam->txtSalesmanCode->isReadOnly());
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to DELETE this Salesman?")});
    EXPECT_EQ(reps(), (QStringList{QStringLiteral("1/S2/Sue Two"), QStringLiteral("2/N9/Nina Newer")}));
}

TEST_P(SalesmanWindow, ACodeIsTakenOncePerLocation)
{
    const struct {
        qint32 location;
        const char* code;
        bool saved;
    } cases[] = {{2, "S1", false}, {2, "s1", false}, {1, "S1", true}, {2, "S2", true}};
    for (const auto& c : cases) {
        messages.clear();
        auto* w = openEntry<frmSalesmanAdd>(QStringLiteral("frmSalesmanAdd"),
                                            {{QStringLiteral("LocationNum"), c.location},
                                             {QStringLiteral("SalesmanCode"), QString()},
                                             {QStringLiteral("PushedButton"), 0}});
        w->txtSalesmanCode->setText(QLatin1String(c.code));
        w->txtSalesmanFullName->setText(QStringLiteral("Taken?"));
        w->cboSalesmanTypeID->setValue(1);
        w->cmdNew()->click();
        EXPECT_EQ(messages.shown().isEmpty(), c.saved) << c.location << c.code << texts().join(u'|').toStdString();
        EXPECT_EQ(w->PushedButton(), c.saved ? 1 : 0) << c.location << c.code;
    }
    EXPECT_EQ(reps(), (QStringList{QStringLiteral("1/S1/Taken?"), QStringLiteral("1/S2/Sue Two"),
                                   QStringLiteral("2/S1/Sam One"), QStringLiteral("2/S2/Taken?")}));
}

// A rep is saved with a type, never with none (0): Save without one says
// where types are made and stores nothing, a new rep or a stored one; the
// code a new rep lacks is asked for first.
TEST_P(SalesmanWindow, ARepIsNotSavedWithoutATypeAndTheWindowSaysWhereTypesAreMade)
{
    exec("UPDATE tlkpSalesman SET SalesmanTypeID = 0 WHERE SalesmanCode = 'S1'");
    const QString refused = QStringLiteral("Please Select the Salesman Type\n\nSalesman types are made in Utilities > "
                                           "Support Tables > Sales Tables > Sales Rep Type IDs.");
    auto* added = openEntry<frmSalesmanAdd>(QStringLiteral("frmSalesmanAdd"), {{QStringLiteral("LocationNum"), 2},
                                                                               {QStringLiteral("SalesmanCode"), QString()},
                                                                               {QStringLiteral("PushedButton"), 0}});
    auto* stored = openEntry<frmSalesmanAdd>(QStringLiteral("frmSalesmanAdd"), {{QStringLiteral("LocationNum"), 2},
                                                                                {QStringLiteral("SalesmanCode"), QStringLiteral("S1")},
                                                                                {QStringLiteral("PushedButton"), 1}});
    ASSERT_TRUE(added && stored);
    added->show();
    added->txtSalesmanFullName->setText(QStringLiteral("Nina New"));
    added->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Enter Salesman Code:")});

    struct Case {
        const char* name;
        frmSalesmanAdd* window;
        const char* refusedLeaves;  // the location's reps after the refused save
    };
    for (const Case& c : {Case{"new", added, "S1:Sam One:0"}, Case{"stored with type 0", stored, "N9:Renamed:1 S1:Sam One:0"}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        frmSalesmanAdd* w = c.window;
        if (w == added) { w->txtSalesmanCode->setText(QStringLiteral("N9")); }
        w->txtSalesmanFullName->setText(QStringLiteral("Renamed"));
        w->vsTab->setCurrentIndex(1);
        w->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, refused);
        EXPECT_EQ(messages.last().title, QStringLiteral("Salesman Type Required:"));
        // The list to choose in is shown.
        EXPECT_EQ(w->vsTab->currentIndex(), 0);
        EXPECT_EQ(w->focusWidget(), w->cboSalesmanTypeID);
        EXPECT_EQ(rowsAs("SELECT SalesmanCode, SALESMANFULLNAME, SalesmanTypeID FROM tlkpSalesman WHERE LocationNum = 2 "
                         "ORDER BY SalesmanCode",
                         "%1:%2:%3"),
                  QLatin1String(c.refusedLeaves));

        messages.clear();
        w->cboSalesmanTypeID->setValue(1);
        w->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    }
    EXPECT_EQ(rowsAs("SELECT SalesmanCode, SALESMANFULLNAME, SalesmanTypeID FROM tlkpSalesman WHERE LocationNum = 2 "
                     "ORDER BY SalesmanCode",
                     "%1:%2:%3"),
              QStringLiteral("N9:Renamed:1 S1:Renamed:1"));
}

} // namespace
