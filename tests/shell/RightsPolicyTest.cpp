#include "shell/RightsPolicy.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

UserRights only(bool UserRights::*right)
{
    UserRights rights;
    rights.*right = true;
    return rights;
}

UserRights all()
{
    UserRights rights;
    for (bool UserRights::*right : {&UserRights::sales, &UserRights::inventory, &UserRights::commissions,
                                    &UserRights::reporting, &UserRights::utilities, &UserRights::systemAccess,
                                    &UserRights::deleteAuthority, &UserRights::incomePayout}) {
        rights.*right = true;
    }
    return rights;
}

const QStringList SystemAccessItems = {"mnuUtilSystem",       "mnuFileSep2",      "mnuFileBackup",
                                       "mnuFileRestore",      "mnuFileCheckListSep", "mnuFileCheckList"};

TEST(RightsPolicy, EachRightShowsItsMenusEnablesItsButtonsAndKeepsItsToolbarButtons)
{
    struct Case {
        const char* label;
        UserRights rights;
        QStringList shownMenus;      // governed menu items shown; the others hidden
        QStringList enabledButtons;  // governed desktop buttons enabled; the others disabled
        QList<int> hiddenToolbarButtons;
    };
    const Case cases[] = {
        {"none", UserRights(), {}, {}, {1, 2, 3}},
        {"sales", only(&UserRights::sales), {"mnuSales"}, {"vseOrders", "vseCustomers", "vseInstallations"}, {3}},
        {"inventory", only(&UserRights::inventory), {"mnuInventory"}, {"vseInventory"}, {1, 2}},
        {"commissions", only(&UserRights::commissions), {"mnuCommissions"}, {}, {1, 2, 3}},
        {"reporting", only(&UserRights::reporting), {"mnuReporting"}, {}, {1, 2, 3}},
        {"utilities", only(&UserRights::utilities), {"mnuUtil"}, {}, {1, 2, 3}},
        {"system access", only(&UserRights::systemAccess), SystemAccessItems, {}, {1, 2, 3}},
        {"delete authority", only(&UserRights::deleteAuthority), {}, {}, {1, 2, 3}},
        {"income/payout", only(&UserRights::incomePayout), {}, {}, {1, 2, 3}},
        {"all",
         all(),
         QStringList{"mnuSales", "mnuInventory", "mnuCommissions", "mnuReporting", "mnuUtil"} + SystemAccessItems,
         {"vseOrders", "vseCustomers", "vseInstallations", "vseInventory"},
         {}},
    };
    const QStringList visibilityItems = QStringList{"mnuSales", "mnuInventory", "mnuCommissions", "mnuReporting",
                                                    "mnuUtil"} + SystemAccessItems;
    for (const Case& c : cases) {
        const RightsPolicy policy(c.rights, 1, true);
        for (const QString& item : visibilityItems) {
            const RightsPolicy::ItemState state = policy.menuItem(item);
            ASSERT_TRUE(state.visible.has_value()) << c.label << ' ' << item.toStdString();
            EXPECT_EQ(*state.visible, c.shownMenus.contains(item)) << c.label << ' ' << item.toStdString();
        }
        for (const QString& button : RightsPolicy::governedDesktopButtons()) {
            EXPECT_EQ(policy.desktopButtonEnabled(button), c.enabledButtons.contains(button))
                << c.label << ' ' << button.toStdString();
        }
        for (const char* always : {"vseWorkSpace", "vseHelp", "vseExit"}) {
            EXPECT_TRUE(policy.desktopButtonEnabled(QString::fromLatin1(always))) << c.label << ' ' << always;
        }
        for (int position = 1; position <= 8; ++position) {
            EXPECT_EQ(policy.toolbarButtonHidden(position), c.hiddenToolbarButtons.contains(position))
                << c.label << " button " << position;
        }
        // Items no right governs are left alone.
        for (const char* free : {"mnuFile", "mnuTools", "mnuWindow", "mnuHelp", "mnuFileExit", "mnuUtilUser"}) {
            const RightsPolicy::ItemState state = policy.menuItem(QString::fromLatin1(free));
            EXPECT_FALSE(state.visible || state.enabled) << c.label << ' ' << free;
        }
    }
    EXPECT_EQ(RightsPolicy::governedDesktopButtons().size(), 4);
}

TEST(RightsPolicy, PostingItemsFollowTheAccountingSystemForCommissionUsers)
{
    struct Case {
        bool commissions;
        qint16 accountingSystem;
        std::optional<bool> enabled;  // empty: left as it stands
    };
    const Case cases[] = {
        {true, 1, true}, {true, 0, false}, {true, 2, false}, {false, 1, std::nullopt}, {false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        UserRights rights;
        rights.commissions = c.commissions;
        const RightsPolicy policy(rights, c.accountingSystem, false);
        for (const char* item : {"mnuQBPostSalesRep", "mnuQBInstallerPost"}) {
            const RightsPolicy::ItemState state = policy.menuItem(QString::fromLatin1(item));
            EXPECT_EQ(state.enabled, c.enabled) << item << " commissions " << c.commissions << " system "
                                                << c.accountingSystem;
            EXPECT_FALSE(state.visible.has_value());
        }
    }
}

TEST(RightsPolicy, RefreshReportsIsOnlyEverEnabledForSystemAccessWithIntegratedReports)
{
    struct Case {
        bool systemAccess;
        bool integrated;
        std::optional<bool> enabled;
    };
    const Case cases[] = {
        {true, true, true}, {true, false, std::nullopt}, {false, true, std::nullopt}, {false, false, std::nullopt}};
    for (const Case& c : cases) {
        UserRights rights;
        rights.systemAccess = c.systemAccess;
        EXPECT_EQ(RightsPolicy(rights, 0, c.integrated).menuItem(QStringLiteral("mnuRefreshReports")).enabled,
                  c.enabled)
            << c.systemAccess << c.integrated;
    }
}

} // namespace
