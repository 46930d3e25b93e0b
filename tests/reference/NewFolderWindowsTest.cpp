// The windows of this folder as a new shop meets them: a new shop, on the data
// folder or the shop's server, opened and upgraded by the global data object,
// its lookup listings opened by the main menu's items (one shared instance
// each) and the ad tracker listing by the setup checklist (a new one each
// press); the first rows a shop adds take the numbers after the shipped ones.

#include "core/clsData.h"
#include "core/entry/EntryWindow.h"
#include "shell/MainMenu.h"
#include "shell/frmSetupCheckList.h"
#include "tests/reference/ReferenceShop.h"
#include "tests/reference/WindowsFixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>

namespace {

class NewFolderWindows : public OnEveryStore<WindowsFixture> {
protected:
    NewFolderWindows() : OnEveryStore<WindowsFixture>(Start{.dataDatabase = false}) {}

    void SetUp() override
    {
        WindowsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        shop = std::make_unique<ReferenceShop>(store(), ReferenceShop::Made::Opened);
        if (HasFatalFailure()) { return; }
        // The windows read the global data object's database, as the program's do.
        ASSERT_TRUE(shop->open());
        db = gclsData->dbData();
        messages.clear();
    }

    void TearDown() override
    {
        WindowsFixture::TearDown();
        db.reset();
        shop.reset();
    }

    std::unique_ptr<ReferenceShop> shop;
    QMainWindow main;
    MainMenu menu{main, windowOpeners(), &area};
};

INSTANTIATE_TEST_SUITE_P(Stores, NewFolderWindows, everyStore(), storeName);

TEST_P(NewFolderWindows, MenuItemsShowTheirListingsOnceWithTheShippedRows)
{
    const struct {
        const char* item;
        const char* listing;
        int rows;
    } items[] = {
        {"mnuUtilTableMainSalesAdTracker", "frmAdTrackerLst", 0},
        {"mnuUtilTableMainSalesDwellingType", "frmDwellingTypeLst", 4},
        {"mnuUtilTableMainSalesPaymentTypes", "frmPaymentTypeLst", 3},
        {"mnuSupportDepartments", "frmDepartmentLst", 1},
        {"mnuUtilTableMainSalesInstallTime", "frmInstallTimeLst", 3},
        {"mnuUtilTableMainSalesOrderStatusID", "frmOrderStatusIDLst", 1},
        {"mnuUtilTableMainSalesSalesManTypeID", "frmSalesmanTypeLst", 2},
        {"mnuUtilTableMainSalesCCType", "frmCCTypeLst", 4},
        {"mnuUtilTableMainSalesZipCodeLst", "frmZipCodeLst", -1},
    };
    const int zipCodes = scalar(QStringLiteral("SELECT Count(*) FROM tblZipCode")).toInt();
    ASSERT_GT(zipCodes, 30000);
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        ASSERT_TRUE(menu.isAvailable(QLatin1String(i.item)));
        menu.run(QLatin1String(i.item));
        auto* listing = qobject_cast<ListingWindow*>(windowOpeners().instance(QLatin1String(i.listing)));
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(area.activeSubWindow(), frameOf(listing));
        EXPECT_EQ(listing->recordset()->countRows(), i.rows < 0 ? zipCodes : i.rows);
        const auto frames = area.subWindowList().size();
        menu.run(QLatin1String(i.item));
        EXPECT_EQ(windowOpeners().instance(QLatin1String(i.listing)), listing);
        EXPECT_EQ(area.subWindowList().size(), frames);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(NewFolderWindows, SetupChecklistOpensAFurtherAdTrackerListingEachPress)
{
    frmSetupCheckList checklist(windowOpeners());
    checklist.show();
    QPushButton* advertising = checklist.button(setupTasks::Advertising);
    ASSERT_TRUE(advertising->isEnabled());
    EXPECT_EQ(advertising->text(), QStringLiteral("Setup Advertising Sources"));
    advertising->click();
    advertising->click();
    int listings = 0;
    for (QWidget* w : windowOpeners().openWindows()) {
        if (w->objectName() == QLatin1String("frmAdTrackerLst")) { ++listings; }
    }
    EXPECT_EQ(listings, 2);
    EXPECT_TRUE(checklist.checkBox(setupTasks::Advertising)->isChecked());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    checklist.close();
}

TEST_P(NewFolderWindows, TheFirstRowsAShopAddsTakeTheNumbersAfterTheShippedOnes)
{
    const struct {
        const char* item;
        const char* listing;
        const char* entry;
        int key;
    } firsts[] = {
        {"mnuSupportDepartments", "frmDepartmentLst", "frmDepartmentAdd", 2},
        {"mnuUtilTableMainSalesPaymentTypes", "frmPaymentTypeLst", "frmPaymentTypeAdd", 4},
        {"mnuUtilTableMainSalesCCType", "frmCCTypeLst", "frmCCTypeAdd", 5},
        {"mnuUtilTableMainSalesOrderStatusID", "frmOrderStatusIDLst", "frmOrderStatusIDAdd", 1},
    };
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.listing);
        menu.run(QLatin1String(f.item));
        auto* listing = qobject_cast<ListingWindow*>(windowOpeners().instance(QLatin1String(f.listing)));
        ASSERT_NE(listing, nullptr);
        listing->cmdAdd()->click();
        EntryWindow* entry = lastOpened<EntryWindow>();
        ASSERT_TRUE(entry && entry->objectName() == QLatin1String(f.entry));
        entry->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("Added by the shop"));
        entry->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(entry->keyValue().toInt(), f.key);
        activate(listing);
        EXPECT_TRUE(listed(*listing).contains(QVariant(f.key)));
    }
}

} // namespace
