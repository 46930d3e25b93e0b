#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/MessageService.h"
#include "shell/MainMenu.h"
#include "shell/RightsPolicy.h"
#include "shell/ShellCommands.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

// Every item of the menu bar: the menu holding it ("" for the bar itself), its
// object name and its caption (empty for a separator).
struct Expected {
    const char* parent;
    const char* name;
    const char* caption;
};

const Expected MenuTree[] = {
    {"", "mnuFile", "&File"},
    {"mnuFile", "mnuPrinter", "&Printer Setup"},
    {"mnuFile", "mnuFileSep", ""},
    {"mnuFile", "mnuDatabaseLocation", "Set Preferences"},
    {"mnuFile", "mnuFileSep2", ""},
    {"mnuFile", "mnuReplicate", "Synchronize Database"},
    {"mnuFile", "mnuFileSep4", ""},
    {"mnuFile", "mnuFileBackup", "&Backup"},
    {"mnuFile", "mnuFileRestore", "Restore"},
    {"mnuFile", "mnuGetUpdates", "Get Updates"},
    {"mnuFile", "mnuFileCheckListSep", ""},
    {"mnuFile", "mnuFileCheckList", "Setup CheckList"},
    {"mnuFile", "mnuFileSep3", ""},
    {"mnuFile", "mnuFileExit", "&Exit"},
    {"", "mnuSales", "&Sales"},
    {"mnuSales", "mnuSalesNewOrder", "New &Order/New Customer"},
    {"mnuSales", "mnuSalesOrderListing", "Order &Listing"},
    {"mnuSales", "mnuSalesInstallationListing", "&Installation Listing"},
    {"mnuSales", "mnuSalesCustomerListing", "&Customer Listing"},
    {"", "mnuInventory", "&Inventory"},
    {"mnuInventory", "mnuInventoryListing", "Inventory &Listing"},
    {"mnuInventory", "mnuInventoryReceiving", "&Receive Inventory"},
    {"mnuInventory", "mnuInventorySep1", ""},
    {"mnuInventory", "mnuInventoryCheckIn", "Check &In Inventory"},
    {"mnuInventory", "mnuInventoryCheckout", "&Check Out Inventory"},
    {"mnuInventory", "mnuInventorySep2", ""},
    {"mnuInventory", "mnuInventoryCheckOnHand", "Reconcile &On Hand Equipment"},
    {"mnuInventory", "mnuInventorySep3", ""},
    {"mnuInventory", "mnuTransferInventory", "Transfer &Inventory"},
    {"mnuInventory", "mnuInventoryLocations", "Inventory &Locations"},
    {"mnuInventory", "mnuInventorySep4", ""},
    {"mnuInventory", "mnuBarCodes", "Bar Code Generation"},
    {"mnuBarCodes", "mnuInventoryGenerateBarCodes", "&Generate Bar Code Labels"},
    {"mnuBarCodes", "mnuBarCodeListing", "Bar Code Listing"},
    {"", "mnuCommissions", "&Accounting"},
    {"mnuCommissions", "mnuCommissionsSalesRep", "&Sales Rep Commissions"},
    {"mnuCommissionsSalesRep", "mnuCommissionsPayOut", "&Pay Sales Rep"},
    {"mnuCommissionsSalesRep", "mnuCommissionsListing", "&Commissions Listing"},
    {"mnuCommissionsSalesRep", "mnuPaySalesRepSep1", ""},
    {"mnuCommissionsSalesRep", "mnuQBPostSalesRep", "&Post Payment into QB"},
    {"mnuCommissions", "mnuInstallationPayout", "&Installation Payout"},
    {"mnuInstallationPayout", "mnuCommissionPayInstaller", "&Pay Installer"},
    {"mnuInstallationPayout", "mnuCommissionsInstallationFeeLst", "&Installation Payout Listing"},
    {"mnuInstallationPayout", "mnuPayInstallerSep1", ""},
    {"mnuInstallationPayout", "mnuQBInstallerPost", "&Post Payment Into QB"},
    {"mnuCommissions", "mnuCommissionsPPP", "&Programming Provider Payments"},
    {"mnuCommissionsPPP", "mnuCommissionsReceivePayment", "&Receive Payment"},
    {"mnuCommissionsPPP", "mnuCommissionsPaymentLst", "&Payment Listing"},
    {"mnuCommissionsPPP", "mnuCommissionsProviderPayments", "Provider Payments (Downloads)"},
    {"mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDish", "Dish Network"},
    {"mnuCommissionsProviderPayments", "mnuCommissionProgrammingPegasus", "Pegasus"},
    {"mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDirectTV", "DirectTV"},
    {"mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDishBatches", "Payment Batches"},
    {"mnuCommissionsPPP", "mnuIncomeInPaymentTypes", "Income In Payment Types"},
    {"mnuCommissions", "mnuAccountingSep1", ""},
    {"mnuCommissions", "mnuUtilTableMainSalesInstallerLst", "&Installer Listing"},
    {"mnuCommissions", "mnuUtilTableMainSalesSalesManLst", "&Sales Rep Listing"},
    {"mnuCommissions", "mnuUtilTableMainSalesPromotions", "&Promotion Listing"},
    {"mnuCommissions", "mnuUtilTableMainSalesProgrammingProvider", "&Programming Provider"},
    {"mnuCommissions", "mnuAccountingSep2", ""},
    {"mnuCommissions", "mnuUtilTableMainCommissionScaleLst", "Commission Scale Listing"},
    {"mnuCommissions", "mnuAccountingSep3", ""},
    {"mnuCommissions", "mnuSalesTaxInfo", "Sale Tax Info"},
    {"mnuSalesTaxInfo", "mnuSalesTaxGroups", "Tax Groups"},
    {"mnuSalesTaxInfo", "mnuSalesTaxItems", "Tax Items"},
    {"mnuSalesTaxInfo", "mnuSalesTaxCodes", "Tax Codes"},
    {"mnuCommissions", "mnuAccountingSep4", ""},
    {"mnuCommissions", "mnuAccountingWordInvoices", "Word Invoice Documents"},
    {"", "mnuReporting", "&Reporting"},
    {"", "mnuUtil", "&Utilities"},
    {"mnuUtil", "mnuToolBar", "ToolBar"},
    {"mnuToolBar", "mnuUtilToolBarNone", "None"},
    {"mnuToolBar", "mnuUtilToolBarLockTop", "Lock Top"},
    {"mnuToolBar", "mnuUtilToolBarLockRight", "Lock Right"},
    {"mnuUtil", "mnuUtilSep1", ""},
    {"mnuUtil", "mnuOtherReport", "&Report Writer"},
    {"mnuUtil", "mnuFileRep", "&Report Listing"},
    {"mnuUtil", "mnuUtilUser", "&User Setup"},
    {"mnuUtil", "mnuTableMaintainance", "&Support Tables"},
    {"mnuTableMaintainance", "mnuUtilTableMainSales", "&Sales Tables"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesAdTracker", "&Ad Tracker"},
    {"mnuUtilTableMainSales", "mnuSupportDepartments", "Departments"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesPaymentTypes", "&Payment Types"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesCCType", "&Credit Card Type"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesOrderStatusID", "&Order Status IDs"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesSalesManTypeID", "&Sales Rep Type IDs"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesDwellingType", "&Type of Dwelling"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesInstallTime", "&Install Time"},
    {"mnuUtilTableMainSales", "mnuUtilTableMainSalesInstallCodes", "Install Co&des"},
    {"mnuTableMaintainance", "mnuUtilTableMainInventory", "&Inventory Tables"},
    {"mnuUtilTableMainInventory", "mnuUtilTableMainInventoryModelLst", "Equipment(Model) &Listing"},
    {"mnuUtilTableMainInventory", "mnuUtilTableMainInventoryDistributorLst", "&Distributor Listing"},
    {"mnuUtilTableMainInventory", "mnuUtilTableMainInventoryManufacturerLst", "&Manufacturer Listing"},
    {"mnuUtil", "mnuUtilSystem", "&System Access"},
    {"mnuUtilSystem", "mnuSysAccessLog", "&Access Log"},
    {"mnuUtilSystem", "mnuToolsActiveConnections", "Active Database &Connections"},
    {"mnuUtilSystem", "UtilOrgInfo", "&Organization Information"},
    {"mnuUtilSystem", "mnuUtilSystemUniqueID", "Unique ID"},
    {"mnuUtilSystem", "mnuUtilSystemStateCodes", "State Codes"},
    {"mnuUtilSystem", "mnuUtilSystemCountyCodes", "County Codes"},
    {"mnuUtilSystem", "mnuDataBaseMaintenance", "Database Maintenance"},
    {"mnuDataBaseMaintenance", "mnuFileSetupData", "&Data Manager"},
    {"mnuDataBaseMaintenance", "mnuSysMainAcrhive", "Archive Records"},
    {"mnuDataBaseMaintenance", "mnuSysMainCompact", "Compact/Repair Database"},
    {"mnuDataBaseMaintenance", "mnuDBReplication", "Database Replication"},
    {"mnuDataBaseMaintenance", "mnuMoveToServer", "Move to the Shop's Server"},
    {"mnuDataBaseMaintenance", "mnuRefreshReports", "Refresh Reports"},
    {"mnuUtilSystem", "mnuTest", "&Test"},
    {"mnuUtil", "mnuUtilSep", ""},
    {"mnuUtil", "mnuUtilQueryBuilder", "&Query Builder"},
    {"mnuUtil", "mnuUtilSep2", ""},
    {"mnuUtil", "mnuUtilTransferData", "&Transfer Data"},
    {"mnuUtilTransferData", "mnuImportQBCustomers", "Import QuickBooks Customer"},
    {"", "mnuTools", "&Tools"},
    {"mnuTools", "mnuUtilTableMainZipCodes", "&Zip Codes"},
    {"mnuUtilTableMainZipCodes", "mnuToolsDisctance", "&Distance Calculator"},
    {"mnuUtilTableMainZipCodes", "mnuUtilTableMainSalesZipCodeLst", "Zip Code Listing"},
    {"mnuUtilTableMainZipCodes", "mnuToolsZipCode", "&Find ZipCode - ZipInfo"},
    {"mnuUtilTableMainZipCodes", "mnuToolsZipCodeUSPS", "&Find ZipCode - USPS"},
    {"mnuTools", "mnuToolsEasyCalc", "&Easy Calculator"},
    {"mnuTools", "mnuToolsFind", "&Find AnyThing"},
    {"mnuTools", "mnuUpdateDB", "Update DB"},
    {"", "mnuWindow", "&Window"},
    {"mnuWindow", "mnuWindowstileHorizontal", "Tile &Horizontal"},
    {"mnuWindow", "mnuTileVertical", "Tile &Vertical"},
    {"mnuWindow", "mnuWindowsCascade", "&Cascade"},
    {"mnuWindow", "mnuWindowCloseAll", "Close &All"},
    {"", "mnuHelp", "&Help"},
    {"mnuHelp", "mnuHelpContents", "&Contents"},
    {"mnuHelp", "mnuHelpOnline", "&Vessamar Consulting Online"},
    {"mnuHelp", "mnuHelpOnlineDemo", "Online Demo/&Tutorial"},
    {"mnuHelp", "mnuHelpSep", ""},
    {"mnuHelp", "mnuDataAccessInfo", "Get Data Access Info"},
};

const QStringList HiddenItems = {"mnuGetUpdates", "mnuFileSetupData", "mnuSysMainAcrhive", "mnuTest", "mnuUpdateDB"};

// A window that records how the menu opened it.
class RecordedWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void Display() { displayed = true; }
    Q_INVOKABLE void LoadCombo(const QString& field) { loadedBy = field; }
    bool displayed = false;
    QString loadedBy;
};

class MenuTest : public ::testing::Test {
protected:
    MenuTest()
    {
        resetProgramState();
        window.setCentralWidget(area);
        window.resize(900, 700);
        window.show();
        menu.setDataAccess({[] { return qint16(4); }, [] { return QStringLiteral("/srv/quenzar/"); },
                            [this] { return sameNameBackups; }});
        openers.setModalRunner([this](QWidget& w) {
            modal.append(w.objectName());
            modalProperties = w.dynamicPropertyNames();
            lastModal = snapshot(w);
            return 1;
        });
    }

    // Registers a recording window for every window the menu opens.
    void registerAll()
    {
        for (const QString& name : menu.itemNames()) {
            const QString window = menu.windowOf(name);
            if (window.isEmpty() || openers.hasOpener(window)) { continue; }
            openers.registerOpener(window, [window] {
                auto* w = window == QLatin1String("frmOrderNew") || window == QLatin1String("frmSQL")
                        || window.endsWith(QLatin1String("Add"))
                    ? new RecordedWindow
                    : static_cast<QWidget*>(new QWidget);
                if (window == QLatin1String("frmOrderNew")) {
                    auto* tab = new QTabWidget(w);
                    tab->setObjectName(QStringLiteral("vsTab"));
                    tab->addTab(new QWidget, QStringLiteral("Custo&mer Info"));
                    tab->addTab(new QWidget, QStringLiteral("Or&der Info"));
                    tab->setCurrentIndex(1);
                }
                for (const char* control : {"txtDirectory", "txtFileName"}) {
                    auto* edit = new QLineEdit(QStringLiteral("before"), w);
                    edit->setObjectName(QString::fromLatin1(control));
                }
                w->setWindowTitle(window);
                return w;
            });
        }
    }

    static QVariantMap snapshot(QWidget& w)
    {
        QVariantMap values;
        for (const QByteArray& name : w.dynamicPropertyNames()) { values.insert(QString::fromLatin1(name), w.property(name)); }
        for (const char* control : {"txtDirectory", "txtFileName"}) {
            if (auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(control))) {
                values.insert(QString::fromLatin1(control), edit->text());
            }
        }
        return values;
    }

    // The visible state of an item as the user meets it: hidden when it or a
    // menu holding it is hidden.
    bool shown(const QString& name) const
    {
        QAction* action = menu.item(name);
        if (!action->isVisible()) { return false; }
        for (const Expected& e : MenuTree) {
            if (name == QLatin1String(e.name) && *e.parent) { return shown(QString::fromLatin1(e.parent)); }
        }
        return true;
    }

    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    WindowOpeners openers{area};
    MainMenu menu{window, openers, area};
    bool sameNameBackups = false;
    QStringList modal;
    QList<QByteArray> modalProperties;
    QVariantMap lastModal;
};

TEST_F(MenuTest, EveryItemHasItsNameCaptionAndPlace)
{
    QStringList expectedOrder;
    for (const Expected& e : MenuTree) {
        const QString name = QString::fromLatin1(e.name);
        expectedOrder.append(name);
        QAction* action = menu.item(name);
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->objectName(), name);
        if (*e.caption) {
            EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.name;
        } else {
            EXPECT_TRUE(action->isSeparator()) << e.name;
        }
        const QWidget* holder = *e.parent ? static_cast<QWidget*>(menu.menu(QString::fromLatin1(e.parent)))
                                          : static_cast<QWidget*>(window.menuBar());
        ASSERT_NE(holder, nullptr) << e.parent;
        EXPECT_TRUE(holder->actions().contains(action)) << e.name << " in " << e.parent;
    }
    EXPECT_EQ(menu.itemNames(), expectedOrder) << "no item more, none less, in menu order";
    EXPECT_TRUE(menu.menu(QStringLiteral("mnuReporting")) == nullptr) << "Reporting is a command of the bar";
    EXPECT_EQ(menu.item(QStringLiteral("mnuHelpContents"))->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MenuTest, ItemsStayDisabledUntilTheirWindowCanBeOpened)
{
    EXPECT_FALSE(menu.item(QStringLiteral("mnuSalesOrderListing"))->isEnabled());
    EXPECT_FALSE(menu.isAvailable(QStringLiteral("mnuSalesOrderListing")));
    EXPECT_FALSE(menu.item(QStringLiteral("mnuReporting"))->isEnabled());
    EXPECT_TRUE(menu.item(QStringLiteral("mnuFileExit"))->isEnabled()) << "a procedure of the menu itself";
    EXPECT_TRUE(menu.item(QStringLiteral("mnuSales"))->isEnabled()) << "menus stay open to browse";
    EXPECT_FALSE(menu.item(QStringLiteral("mnuDatabaseLocation"))->isEnabled()) << "its procedure is not installed";

    openers.registerOpener(QStringLiteral("frmOrderLst"), [] { return new QWidget; });
    EXPECT_TRUE(menu.item(QStringLiteral("mnuSalesOrderListing"))->isEnabled());
    menu.setCommand(QStringLiteral("mnuDatabaseLocation"), [] {});
    EXPECT_TRUE(menu.item(QStringLiteral("mnuDatabaseLocation"))->isEnabled());

    // An unavailable command does nothing when run.
    menu.run(QStringLiteral("mnuSalesCustomerListing"));
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(MenuTest, StatesForUsersWithAndWithoutEachRight)
{
    registerAll();
    struct Case {
        const char* label;
        UserRights rights;
        qint16 accountingSystem;
        bool integratedReports;
        QStringList hidden;    // items hidden besides those hidden from the start
        QStringList disabled;  // items disabled
    };
    const QStringList systemAccess = {"mnuUtilSystem", "mnuFileSep2", "mnuFileBackup", "mnuFileRestore",
                                      "mnuFileCheckListSep", "mnuFileCheckList"};
    const QStringList startDisabled = {"mnuRefreshReports"};
    UserRights all;
    all.sales = all.inventory = all.commissions = all.reporting = all.utilities = all.systemAccess = true;
    const auto allBut = [&all](bool UserRights::*right) {
        UserRights rights = all;
        rights.*right = false;
        return rights;
    };
    const Case cases[] = {
        {"all, QuickBooks, integrated reports", all, 1, true, {}, {}},
        {"all, no accounting system", all, 0, false, {}, QStringList{"mnuQBPostSalesRep", "mnuQBInstallerPost"} + startDisabled},
        {"all but sales", allBut(&UserRights::sales), 1, false, {"mnuSales"}, startDisabled},
        {"all but inventory", allBut(&UserRights::inventory), 1, false, {"mnuInventory"}, startDisabled},
        {"all but commissions", allBut(&UserRights::commissions), 0, false, {"mnuCommissions"}, startDisabled},
        {"all but reporting", allBut(&UserRights::reporting), 1, false, {"mnuReporting"}, startDisabled},
        {"all but utilities", allBut(&UserRights::utilities), 1, true, {"mnuUtil"}, {}},
        {"all but system access", allBut(&UserRights::systemAccess), 1, true, systemAccess, startDisabled},
        {"none",
         UserRights(),
         1,
         true,
         QStringList{"mnuSales", "mnuInventory", "mnuCommissions", "mnuReporting", "mnuUtil"} + systemAccess,
         startDisabled},
    };
    for (const Case& c : cases) {
        QMainWindow other;
        MainMenu fresh(other, openers, area);
        // The program installs every procedure of the main window.
        for (const QString& name : fresh.itemNames()) {
            QAction* action = fresh.item(name);
            if (!action->menu() && !action->isSeparator() && fresh.windowOf(name).isEmpty() && !fresh.isAvailable(name)) {
                fresh.setCommand(name, [] {});
            }
        }
        fresh.applyRights(RightsPolicy(c.rights, c.accountingSystem, c.integratedReports));
        for (const Expected& e : MenuTree) {
            const QString name = QString::fromLatin1(e.name);
            QAction* action = fresh.item(name);
            EXPECT_EQ(action->isVisible(), !HiddenItems.contains(name) && !c.hidden.contains(name))
                << c.label << ": " << e.name;
            // A hidden action is never enabled; the visible ones tell.
            if (action->isVisible() && !action->isSeparator() && !action->menu()) {
                EXPECT_EQ(action->isEnabled(), !c.disabled.contains(name)) << c.label << ": " << e.name;
            }
        }
    }
}

TEST_F(MenuTest, HiddenItemsNeverShowAndRefreshReportsWaitsForTheLogin)
{
    registerAll();
    UserRights all;
    all.sales = all.inventory = all.commissions = all.reporting = all.utilities = all.systemAccess = true;
    for (const QString& name : HiddenItems) { EXPECT_FALSE(shown(name)) << name.toStdString(); }
    EXPECT_FALSE(menu.item(QStringLiteral("mnuRefreshReports"))->isEnabled()) << "greyed until the login";
    menu.applyRights(RightsPolicy(all, 1, true));
    for (const QString& name : HiddenItems) { EXPECT_FALSE(shown(name)) << name.toStdString(); }
    EXPECT_TRUE(menu.item(QStringLiteral("mnuRefreshReports"))->isEnabled());

    // Nothing disables Refresh Reports again once enabled.
    menu.applyRights(RightsPolicy(all, 1, false));
    EXPECT_TRUE(menu.item(QStringLiteral("mnuRefreshReports"))->isEnabled());
}

TEST_F(MenuTest, ListingCommandsShowTheSingleInstance)
{
    registerAll();
    menu.item(QStringLiteral("mnuSalesOrderListing"))->trigger();
    menu.item(QStringLiteral("mnuSalesCustomerListing"))->trigger();
    menu.item(QStringLiteral("mnuSalesOrderListing"))->trigger();
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow()->widget()->objectName(), QStringLiteral("frmOrderLst"));
}

TEST_F(MenuTest, NewOrderOpensAnotherBlankOrderOnItsFirstPageEachTime)
{
    registerAll();
    menu.run(QStringLiteral("mnuSalesNewOrder"));
    menu.run(QStringLiteral("mnuSalesNewOrder"));
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    for (QMdiSubWindow* frame : windows) {
        auto* order = qobject_cast<RecordedWindow*>(frame->widget());
        ASSERT_NE(order, nullptr);
        EXPECT_TRUE(order->displayed);
        EXPECT_EQ(order->property("LocationNum").toInt(), 4);
        EXPECT_EQ(order->property("OrderNum").toInt(), -1);
        EXPECT_EQ(order->property("CustomerType").toInt(), 0);
        EXPECT_EQ(order->property("PushedButton").toInt(), 0);
        EXPECT_EQ(order->findChild<QTabWidget*>(QStringLiteral("vsTab"))->currentIndex(), 0);
    }
}

TEST_F(MenuTest, EntryAndListingCommandsSetTheirProperties)
{
    registerAll();
    struct Case {
        const char* item;
        const char* window;
        QVariantMap properties;
        bool displayed;
    };
    const Case cases[] = {
        {"mnuCommissionsPayOut", "frmPaySalesRepAdd",
         {{"LocationNum", 4}, {"PayoutSalesRepNum", -1}, {"PushedButton", 0}}, true},
        {"mnuCommissionPayInstaller", "frmPayInstallerAdd",
         {{"LocationNum", 4}, {"PayoutInstallerNum", -1}, {"PushedButton", 0}}, true},
        {"mnuCommissionsReceivePayment", "frmPaymentsAdd", {{"IncomePaymentNum", -1}, {"PushedButton", 0}}, true},
        {"mnuQBPostSalesRep", "frmQBPaymentsLst", {{"BatchType", "SALESREP"}}, false},
        {"mnuQBInstallerPost", "frmQBPaymentsLst", {{"BatchType", "INSTALLER"}}, false},
        {"mnuSysMainCompact", "frmRprDB", {{"DataPath", "/srv/quenzar/"}}, false},
        {"mnuUtilQueryBuilder", "frmSQL", {{"DefaultDatabase", "DATA"}, {"CallingApp", "Quenzar"}}, false},
    };
    for (const Case& c : cases) {
        menu.run(QString::fromLatin1(c.item));
        const QList<QWidget*> opened = openers.openWindows();
        ASSERT_FALSE(opened.isEmpty());
        QWidget* w = opened.last();
        EXPECT_EQ(w->objectName(), QLatin1String(c.window)) << c.item;
        for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it) {
            EXPECT_EQ(w->property(it.key().toUtf8()).toString(), it.value().toString()) << c.item << ' ' << it.key().toStdString();
        }
        if (auto* recorded = qobject_cast<RecordedWindow*>(w)) {
            EXPECT_EQ(recorded->displayed, c.displayed) << c.item;
            if (QLatin1String(c.window) == QLatin1String("frmSQL")) { EXPECT_EQ(recorded->loadedBy, QStringLiteral("Database_Name")); }
        }
    }
    // The payout window is one window: a second use resets the same one.
    const qsizetype before = openers.openWindows().size();
    menu.run(QStringLiteral("mnuCommissionPayInstaller"));
    EXPECT_EQ(openers.openWindows().size(), before);
}

TEST_F(MenuTest, ModalCommandsPassTheirValues)
{
    registerAll();
    const QString today = backupFileName(false, QDate::currentDate());
    struct Case {
        const char* item;
        bool sameName;
        QVariantMap values;
    };
    const Case cases[] = {
        {"mnuFileBackup", false,
         {{"txtDirectory", "/srv/quenzar/"}, {"txtFileName", today}, {"CallingApp", "Quenzar"},
          {"Filefilter", "Quenzar Backup (*.qzb)|*.qzb"}}},
        {"mnuFileBackup", true, {{"txtFileName", "QUENZAR.RXB"}}},
        {"mnuFileRestore", false,
         {{"txtDirectory", "/srv/quenzar/"}, {"txtFileName", ""}, {"CallingApp", "Quenzar"},
          {"Filefilter", "Quenzar Backup (*.qzb)|*.qzb"}}},
        {"mnuReporting", false, {{"ReportingModule", "DailyReports"}}},
        {"mnuRefreshReports", false, {{"ODBCName", "Quenzar"}}},
        {"mnuDataAccessInfo", false, {{"PeachTreeSDK", "N/A - Not Used"}}},
        {"mnuInventoryCheckIn", false, {}},
        {"mnuTransferInventory", false, {}},
    };
    for (const Case& c : cases) {
        sameNameBackups = c.sameName;
        modal.clear();
        lastModal.clear();
        menu.run(QString::fromLatin1(c.item));
        ASSERT_EQ(modal.size(), 1) << c.item;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            EXPECT_EQ(lastModal.value(it.key()).toString(), it.value().toString()) << c.item << ' ' << it.key().toStdString();
        }
    }
    EXPECT_TRUE(openers.openWindows().isEmpty()) << "modal windows are gone after they closed";
}

TEST_F(MenuTest, TheChecklistIsCentredWhenItLoadsAndMovedBackToItsTopAfterwards)
{
    openers.registerOpener(QStringLiteral("frmSetupCheckList"), [] {
        auto* w = new QWidget;
        w->resize(300, 200);
        return w;
    });
    menu.run(QStringLiteral("mnuFileCheckList"));
    QWidget* checklist = openers.instance(QStringLiteral("frmSetupCheckList"));
    ASSERT_NE(checklist, nullptr);
    QWidget* frame = checklist->parentWidget();
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(frame));
    const int centredLeft = (frame->parentWidget()->width() - frame->frameGeometry().width()) / 2;
    EXPECT_EQ(frame->x(), centredLeft);
    EXPECT_EQ(frame->y(), twipsToPixels(100));

    // A second command reuses the window: back to the top, left where the user put it.
    frame->move(5, 150);
    menu.run(QStringLiteral("mnuFileCheckList"));
    EXPECT_EQ(openers.instance(QStringLiteral("frmSetupCheckList")), checklist);
    EXPECT_EQ(frame->pos(), QPoint(5, twipsToPixels(100)));
}

TEST(BackupName, SameNameOrTheDate)
{
    EXPECT_EQ(backupFileName(true, QDate(2024, 3, 9)), QStringLiteral("QUENZAR.RXB"));
    EXPECT_EQ(backupFileName(false, QDate(2024, 3, 9)), QStringLiteral("QZ030924.QZB"));
    EXPECT_EQ(backupFileName(false, QDate(1999, 12, 31)), QStringLiteral("QZ123199.QZB"));
}

TEST_F(MenuTest, FailuresShowTheCommandsOwnBox)
{
    openers.registerOpener(QStringLiteral("frmOrderNew"), [] { return new QWidget; });  // has no Display
    openers.registerOpener(QStringLiteral("RptLst"), []() -> QWidget* { return nullptr; });
    ScopedScriptedMessages boxes;
    menu.run(QStringLiteral("mnuSalesNewOrder"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  MainMenu.mnuSalesNewOrder_Click\rError Number  438")))
        << boxes.last().text.toStdString();

    menu.run(QStringLiteral("mnuFileRep"));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.last().text, QStringLiteral("MainMenu.mnuFileRepClick:  The window RptLst could not be created."));
    EXPECT_EQ(boxes.last().buttons, MsgButtons::OKOnly);
}

TEST_F(MenuTest, WebPagesGoThroughTheShellAndTheReportWriterIsTheProgramsDesigner)
{
    ScriptedShellService shell;
    menu.run(QStringLiteral("mnuHelpOnline"));
    menu.run(QStringLiteral("mnuToolsZipCodeUSPS"));
    ASSERT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.opened.at(0), QUrl(webPageAddress(QStringLiteral("mnuHelpOnline"))));
    EXPECT_EQ(shell.opened.at(1).host(), QStringLiteral("tools.usps.com"));

    // Whatever program the settings name, Report Writer opens the designer
    // inside the program, once, and starts nothing outside it.
    TempFolder folder;
    QFile program(folder.file(QStringLiteral("CRW.EXE")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    registerAll();
    EXPECT_EQ(menu.windowOf(QStringLiteral("mnuOtherReport")), QStringLiteral("frmReportDesigner"));
    for (const QString& setting : {folder.file(QStringLiteral("CRW.EXE")), QString()}) {
        shell.started.clear();
        shell.opened.clear();
        gsReportWriterPath = setting;
        menu.run(QStringLiteral("mnuOtherReport"));
        EXPECT_TRUE(shell.started.isEmpty() && shell.opened.isEmpty()) << setting.toStdString();
        ASSERT_NE(openers.instance(QStringLiteral("frmReportDesigner")), nullptr);
        EXPECT_EQ(openers.instance(QStringLiteral("frmReportDesigner"))->property("LogonServer"), QStringLiteral("Quenzar"));
    }
    EXPECT_EQ(area->subWindowList().size(), 1);
    gsReportWriterPath.clear();
}

TEST_F(MenuTest, WindowCommandsArrangeListAndCloseTheChildWindows)
{
    registerAll();
    auto* desktop = new QWidget;
    desktop->setObjectName(QStringLiteral("frmImage"));
    desktop->setWindowTitle(QStringLiteral("Quenzar Desktop"));
    area->addSubWindow(desktop)->show();
    menu.run(QStringLiteral("mnuSalesNewOrder"));
    menu.run(QStringLiteral("mnuSalesOrderListing"));
    menu.run(QStringLiteral("mnuToolsEasyCalc"));
    ASSERT_EQ(area->subWindowList().size(), 4);

    menu.run(QStringLiteral("mnuTileVertical"));
    const QList<QMdiSubWindow*> tiled = area->subWindowList();
    for (QMdiSubWindow* frame : tiled) { EXPECT_EQ(frame->height(), area->viewport()->height()); }

    QMenu* windowMenu = menu.menu(QStringLiteral("mnuWindow"));
    Q_EMIT windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* action : windowMenu->actions()) {
        if (action->objectName() == QLatin1String("mnuWindowList") && !action->isSeparator()) { listed << action->text(); }
    }
    EXPECT_EQ(listed, (QStringList{"&1 Quenzar Desktop", "&2 frmOrderNew", "&3 frmOrderLst", "&4 frmCalculator"}));

    menu.run(QStringLiteral("mnuWindowCloseAll"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMdiSubWindow*> left = area->subWindowList();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->widget(), desktop) << "Close All leaves the desktop";
}

TEST(TiledWindows, RectanglesShareTheArea)
{
    const QRect area(0, 0, 300, 200);
    EXPECT_EQ(tiledRects(3, area, true),
              (QList<QRect>{QRect(0, 0, 300, 66), QRect(0, 66, 300, 67), QRect(0, 133, 300, 67)}));
    EXPECT_EQ(tiledRects(2, area, false), (QList<QRect>{QRect(0, 0, 150, 200), QRect(150, 0, 150, 200)}));
    EXPECT_TRUE(tiledRects(0, area, true).isEmpty());
}

} // namespace

#include "MainMenuTest.moc"
