#include "shell/MainMenu.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramPrinter.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/RightsPolicy.h"
#include "shell/ShellCommands.h"
#include "shell/frmPrinterSetup.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {

enum class Kind { Menu, Command, Separator };
enum Flags { NoFlags = 0, Hidden = 1, Disabled = 2 };
// How a command opens its window: its single instance, a new instance, a new
// instance modally; Procedure for commands that run code of their own.
enum class Open { Procedure, Show, New, Modal };

struct ItemDef {
    const char* parent;  // the menu's object name; nullptr for the menu bar
    const char* name;
    const char* caption;
    Kind kind;
    int flags;
    Open open;
    const char* window;
};

constexpr ItemDef menu(const char* parent, const char* name, const char* caption, int flags = NoFlags)
{
    return {parent, name, caption, Kind::Menu, flags, Open::Procedure, nullptr};
}
constexpr ItemDef separator(const char* parent, const char* name, int flags = NoFlags)
{
    return {parent, name, nullptr, Kind::Separator, flags, Open::Procedure, nullptr};
}
constexpr ItemDef procedure(const char* parent, const char* name, const char* caption, int flags = NoFlags)
{
    return {parent, name, caption, Kind::Command, flags, Open::Procedure, nullptr};
}
constexpr ItemDef opens(const char* parent, const char* name, const char* caption, Open open, const char* window,
                        int flags = NoFlags)
{
    return {parent, name, caption, Kind::Command, flags, open, window};
}
constexpr ItemDef show(const char* parent, const char* name, const char* caption, const char* window,
                       int flags = NoFlags)
{
    return opens(parent, name, caption, Open::Show, window, flags);
}

// The menu tree, in order.
const ItemDef Items[] = {
    menu(nullptr, "mnuFile", "&File"),
    procedure("mnuFile", "mnuPrinter", "&Printer Setup"),
    separator("mnuFile", "mnuFileSep"),
    procedure("mnuFile", "mnuDatabaseLocation", "Set Preferences"),
    separator("mnuFile", "mnuFileSep2"),
    procedure("mnuFile", "mnuReplicate", "Synchronize Database"),
    separator("mnuFile", "mnuFileSep4"),
    opens("mnuFile", "mnuFileBackup", "&Backup", Open::Modal, "frmBackup"),
    opens("mnuFile", "mnuFileRestore", "Restore", Open::Modal, "frmRestore"),
    procedure("mnuFile", "mnuGetUpdates", "Get Updates", Hidden),
    separator("mnuFile", "mnuFileCheckListSep"),
    show("mnuFile", "mnuFileCheckList", "Setup CheckList", "frmSetupCheckList"),
    separator("mnuFile", "mnuFileSep3"),
    procedure("mnuFile", "mnuFileExit", "&Exit"),

    menu(nullptr, "mnuSales", "&Sales"),
    opens("mnuSales", "mnuSalesNewOrder", "New &Order/New Customer", Open::New, "frmOrderNew"),
    show("mnuSales", "mnuSalesOrderListing", "Order &Listing", "frmOrderLst"),
    show("mnuSales", "mnuSalesInstallationListing", "&Installation Listing", "frmInstallationLst"),
    show("mnuSales", "mnuSalesCustomerListing", "&Customer Listing", "frmCustomerLst"),

    menu(nullptr, "mnuInventory", "&Inventory"),
    show("mnuInventory", "mnuInventoryListing", "Inventory &Listing", "frmInventoryLst"),
    show("mnuInventory", "mnuInventoryReceiving", "&Receive Inventory", "frmPurchasesLst"),
    separator("mnuInventory", "mnuInventorySep1"),
    opens("mnuInventory", "mnuInventoryCheckIn", "Check &In Inventory", Open::Modal, "frmInvCheckInLoad"),
    show("mnuInventory", "mnuInventoryCheckout", "&Check Out Inventory", "frmInvCheckOutLst"),
    separator("mnuInventory", "mnuInventorySep2"),
    opens("mnuInventory", "mnuInventoryCheckOnHand", "Reconcile &On Hand Equipment", Open::Modal, "frmInvReconcile"),
    separator("mnuInventory", "mnuInventorySep3"),
    opens("mnuInventory", "mnuTransferInventory", "Transfer &Inventory", Open::Modal, "frmTransferInventory"),
    show("mnuInventory", "mnuInventoryLocations", "Inventory &Locations", "frmLocationLst"),
    separator("mnuInventory", "mnuInventorySep4"),
    menu("mnuInventory", "mnuBarCodes", "Bar Code Generation"),
    opens("mnuBarCodes", "mnuInventoryGenerateBarCodes", "&Generate Bar Code Labels", Open::Modal,
          "frmBarCodeLabelsSelection"),
    show("mnuBarCodes", "mnuBarCodeListing", "Bar Code Listing", "frmBarCodeLblLst"),

    menu(nullptr, "mnuCommissions", "&Accounting"),
    menu("mnuCommissions", "mnuCommissionsSalesRep", "&Sales Rep Commissions"),
    show("mnuCommissionsSalesRep", "mnuCommissionsPayOut", "&Pay Sales Rep", "frmPaySalesRepAdd"),
    show("mnuCommissionsSalesRep", "mnuCommissionsListing", "&Commissions Listing", "frmPaySalesRepLst"),
    separator("mnuCommissionsSalesRep", "mnuPaySalesRepSep1"),
    show("mnuCommissionsSalesRep", "mnuQBPostSalesRep", "&Post Payment into QB", "frmQBPaymentsLst"),
    menu("mnuCommissions", "mnuInstallationPayout", "&Installation Payout"),
    show("mnuInstallationPayout", "mnuCommissionPayInstaller", "&Pay Installer", "frmPayInstallerAdd"),
    show("mnuInstallationPayout", "mnuCommissionsInstallationFeeLst", "&Installation Payout Listing",
         "frmPayInstallerLst"),
    separator("mnuInstallationPayout", "mnuPayInstallerSep1"),
    show("mnuInstallationPayout", "mnuQBInstallerPost", "&Post Payment Into QB", "frmQBPaymentsLst"),
    menu("mnuCommissions", "mnuCommissionsPPP", "&Programming Provider Payments"),
    show("mnuCommissionsPPP", "mnuCommissionsReceivePayment", "&Receive Payment", "frmPaymentsAdd"),
    show("mnuCommissionsPPP", "mnuCommissionsPaymentLst", "&Payment Listing", "frmPaymentsLst"),
    menu("mnuCommissionsPPP", "mnuCommissionsProviderPayments", "Provider Payments (Downloads)"),
    show("mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDish", "Dish Network",
         "frmDishPaymentListing"),
    show("mnuCommissionsProviderPayments", "mnuCommissionProgrammingPegasus", "Pegasus", "frmPegasusPaymentListing"),
    show("mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDirectTV", "DirectTV",
         "frmDirectTVPaymentListing"),
    show("mnuCommissionsProviderPayments", "mnuCommissionsProviderPaymentsDishBatches", "Payment Batches",
         "frmBatchDishListing"),
    show("mnuCommissionsPPP", "mnuIncomeInPaymentTypes", "Income In Payment Types", "frmIncomeInPaymentTypesLst"),
    separator("mnuCommissions", "mnuAccountingSep1"),
    show("mnuCommissions", "mnuUtilTableMainSalesInstallerLst", "&Installer Listing", "frmInstallerLst"),
    show("mnuCommissions", "mnuUtilTableMainSalesSalesManLst", "&Sales Rep Listing", "frmSalesmanLst"),
    show("mnuCommissions", "mnuUtilTableMainSalesPromotions", "&Promotion Listing", "frmPromotionLst"),
    show("mnuCommissions", "mnuUtilTableMainSalesProgrammingProvider", "&Programming Provider",
         "frmProgrammingProviderLst"),
    separator("mnuCommissions", "mnuAccountingSep2"),
    show("mnuCommissions", "mnuUtilTableMainCommissionScaleLst", "Commission Scale Listing", "frmCommissionScaleLst"),
    separator("mnuCommissions", "mnuAccountingSep3"),
    menu("mnuCommissions", "mnuSalesTaxInfo", "Sale Tax Info"),
    show("mnuSalesTaxInfo", "mnuSalesTaxGroups", "Tax Groups", "frmTaxGroupLst"),
    show("mnuSalesTaxInfo", "mnuSalesTaxItems", "Tax Items", "frmTaxItemLst"),
    show("mnuSalesTaxInfo", "mnuSalesTaxCodes", "Tax Codes", "frmTaxCodeLst"),
    separator("mnuCommissions", "mnuAccountingSep4"),
    show("mnuCommissions", "mnuAccountingWordInvoices", "Word Invoice Documents", "MMrgLst"),

    // A command of the menu bar itself, without a menu.
    opens(nullptr, "mnuReporting", "&Reporting", Open::Modal, "frmPrint"),

    menu(nullptr, "mnuUtil", "&Utilities"),
    menu("mnuUtil", "mnuToolBar", "ToolBar"),
    procedure("mnuToolBar", "mnuUtilToolBarNone", "None"),
    procedure("mnuToolBar", "mnuUtilToolBarLockTop", "Lock Top"),
    procedure("mnuToolBar", "mnuUtilToolBarLockRight", "Lock Right"),
    separator("mnuUtil", "mnuUtilSep1"),
    show("mnuUtil", "mnuOtherReport", "&Report Writer", "frmReportDesigner"),
    show("mnuUtil", "mnuFileRep", "&Report Listing", "RptLst"),
    show("mnuUtil", "mnuUtilUser", "&User Setup", "frmUserLt"),
    menu("mnuUtil", "mnuTableMaintainance", "&Support Tables"),
    menu("mnuTableMaintainance", "mnuUtilTableMainSales", "&Sales Tables"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesAdTracker", "&Ad Tracker", "frmAdTrackerLst"),
    show("mnuUtilTableMainSales", "mnuSupportDepartments", "Departments", "frmDepartmentLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesPaymentTypes", "&Payment Types", "frmPaymentTypeLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesCCType", "&Credit Card Type", "frmCCTypeLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesOrderStatusID", "&Order Status IDs", "frmOrderStatusIDLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesSalesManTypeID", "&Sales Rep Type IDs", "frmSalesmanTypeLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesDwellingType", "&Type of Dwelling", "frmDwellingTypeLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesInstallTime", "&Install Time", "frmInstallTimeLst"),
    show("mnuUtilTableMainSales", "mnuUtilTableMainSalesInstallCodes", "Install Co&des", "frmInstallCodeLst"),
    menu("mnuTableMaintainance", "mnuUtilTableMainInventory", "&Inventory Tables"),
    show("mnuUtilTableMainInventory", "mnuUtilTableMainInventoryModelLst", "Equipment(Model) &Listing", "frmModelLst"),
    show("mnuUtilTableMainInventory", "mnuUtilTableMainInventoryDistributorLst", "&Distributor Listing",
         "frmDistributorLst"),
    show("mnuUtilTableMainInventory", "mnuUtilTableMainInventoryManufacturerLst", "&Manufacturer Listing",
         "frmManufacturerLst"),
    menu("mnuUtil", "mnuUtilSystem", "&System Access"),
    show("mnuUtilSystem", "mnuSysAccessLog", "&Access Log", "frmLoginLog"),
    show("mnuUtilSystem", "mnuToolsActiveConnections", "Active Database &Connections", "frmActiveConnections"),
    show("mnuUtilSystem", "UtilOrgInfo", "&Organization Information", "OrgInfo"),
    show("mnuUtilSystem", "mnuUtilSystemUniqueID", "Unique ID", "frmUniqueIDLst"),
    show("mnuUtilSystem", "mnuUtilSystemStateCodes", "State Codes", "frmStateCodeListing"),
    show("mnuUtilSystem", "mnuUtilSystemCountyCodes", "County Codes", "frmCountyCodeLst"),
    menu("mnuUtilSystem", "mnuDataBaseMaintenance", "Database Maintenance"),
    procedure("mnuDataBaseMaintenance", "mnuFileSetupData", "&Data Manager", Hidden),
    procedure("mnuDataBaseMaintenance", "mnuSysMainAcrhive", "Archive Records", Hidden),
    opens("mnuDataBaseMaintenance", "mnuSysMainCompact", "Compact/Repair Database", Open::New, "frmRprDB"),
    opens("mnuDataBaseMaintenance", "mnuDBReplication", "Database Replication", Open::New, "frmDataReplication"),
    opens("mnuDataBaseMaintenance", "mnuMoveToServer", "Move to the Shop's Server", Open::Modal, "frmMoveToServer"),
    opens("mnuDataBaseMaintenance", "mnuRefreshReports", "Refresh Reports", Open::Modal, "frmUpdateReports",
          Disabled),
    show("mnuUtilSystem", "mnuTest", "&Test", "frmModels", Hidden),
    separator("mnuUtil", "mnuUtilSep"),
    opens("mnuUtil", "mnuUtilQueryBuilder", "&Query Builder", Open::New, "frmSQL"),
    separator("mnuUtil", "mnuUtilSep2"),
    menu("mnuUtil", "mnuUtilTransferData", "&Transfer Data"),
    procedure("mnuUtilTransferData", "mnuImportQBCustomers", "Import QuickBooks Customer"),

    menu(nullptr, "mnuTools", "&Tools"),
    menu("mnuTools", "mnuUtilTableMainZipCodes", "&Zip Codes"),
    show("mnuUtilTableMainZipCodes", "mnuToolsDisctance", "&Distance Calculator", "frmDistance"),
    show("mnuUtilTableMainZipCodes", "mnuUtilTableMainSalesZipCodeLst", "Zip Code Listing", "frmZipCodeLst"),
    procedure("mnuUtilTableMainZipCodes", "mnuToolsZipCode", "&Find ZipCode - ZipInfo"),
    procedure("mnuUtilTableMainZipCodes", "mnuToolsZipCodeUSPS", "&Find ZipCode - USPS"),
    show("mnuTools", "mnuToolsEasyCalc", "&Easy Calculator", "frmCalculator"),
    procedure("mnuTools", "mnuToolsFind", "&Find AnyThing"),
    procedure("mnuTools", "mnuUpdateDB", "Update DB", Hidden),

    menu(nullptr, "mnuWindow", "&Window"),
    procedure("mnuWindow", "mnuWindowstileHorizontal", "Tile &Horizontal"),
    procedure("mnuWindow", "mnuTileVertical", "Tile &Vertical"),
    procedure("mnuWindow", "mnuWindowsCascade", "&Cascade"),
    procedure("mnuWindow", "mnuWindowCloseAll", "Close &All"),

    menu(nullptr, "mnuHelp", "&Help"),
    procedure("mnuHelp", "mnuHelpContents", "&Contents"),
    procedure("mnuHelp", "mnuHelpOnline", "&Vessamar Consulting Online"),
    procedure("mnuHelp", "mnuHelpOnlineDemo", "Online Demo/&Tutorial"),
    separator("mnuHelp", "mnuHelpSep"),
    opens("mnuHelp", "mnuDataAccessInfo", "Get Data Access Info", Open::Modal, "frmSystemInfo"),
};

// Commands that show a short box (their label, then the error's description)
// instead of the standard error box.
const QHash<QString, QString>& shortErrorLabels()
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("mnuFileExit"), QStringLiteral(" mnuFileExitClick:  ")},
        {QStringLiteral("mnuFileRep"), QStringLiteral("MainMenu.mnuFileRepClick:  ")},
        {QStringLiteral("mnuOtherReport"), QStringLiteral("mnuOtherReport:  ")},
        {QStringLiteral("mnuAccountingWordInvoices"), QStringLiteral("mnuAccountingWordInvoices:  ")},
        {QStringLiteral("mnuPrinter"), QString()},
    };
    return labels;
}

const QString WindowListName = QStringLiteral("mnuWindowList");

} // namespace

struct MainMenu::Item {
    QAction* action = nullptr;
    QString window;
    Command command;
    // The state the design and the rights give; the action is enabled only
    // while the command is also available.
    bool enabled = true;
};

MainMenu::MainMenu(QMainWindow& window, WindowOpeners& openers, QMdiArea* area)
    : QObject(&window), m_window(window), m_openers(openers), m_area(area)
{
    setObjectName(QStringLiteral("MainMenu"));
    build();
    installCommands();
    connect(&m_openers, &WindowOpeners::openersChanged, this, &MainMenu::updateAvailability);
    updateAvailability();
}

MainMenu::~MainMenu()
{
    qDeleteAll(m_items);
}

void MainMenu::build()
{
    QMenuBar* bar = m_window.menuBar();
    for (const ItemDef& def : Items) {
        const QString name = QString::fromLatin1(def.name);
        QMenu* parentMenu = def.parent ? m_menus.value(QString::fromLatin1(def.parent)) : nullptr;
        Q_ASSERT(!def.parent || parentMenu);
        QAction* action = nullptr;
        auto* item = new Item;
        switch (def.kind) {
        case Kind::Menu: {
            auto* menu = parentMenu ? parentMenu->addMenu(QString::fromUtf8(def.caption))
                                    : bar->addMenu(QString::fromUtf8(def.caption));
            menu->setObjectName(name);
            m_menus.insert(name, menu);
            action = menu->menuAction();
            break;
        }
        case Kind::Separator:
            action = parentMenu->addSeparator();
            break;
        case Kind::Command:
            action = parentMenu ? parentMenu->addAction(QString::fromUtf8(def.caption))
                                : bar->addAction(QString::fromUtf8(def.caption));
            connect(action, &QAction::triggered, this, [this, name] { run(name); });
            item->window = def.window ? QString::fromLatin1(def.window) : QString();
            break;
        }
        action->setObjectName(name);
        action->setVisible(!(def.flags & Hidden));
        item->enabled = !(def.flags & Disabled);
        item->action = action;
        m_items.insert(name, item);
        m_order.append(name);
    }
    item(QStringLiteral("mnuHelpContents"))->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_menus.value(QStringLiteral("mnuWindow")), &QMenu::aboutToShow, this, &MainMenu::fillWindowList);
}

void MainMenu::installCommands()
{
    // Commands that only open their window, as the table says.
    for (const ItemDef& def : Items) {
        if (def.kind != Kind::Command || def.open == Open::Procedure) { continue; }
        const QString window = QString::fromLatin1(def.window);
        Command command;
        switch (def.open) {
        case Open::Show: command = [this, window] { m_openers.show(window); }; break;
        case Open::New: command = [this, window] { m_openers.openNew(window); }; break;
        case Open::Modal: command = [this, window] { m_openers.openModal(window); }; break;
        case Open::Procedure: break;
        }
        m_items.value(QString::fromLatin1(def.name))->command = command;
    }

    const auto set = [this](const char* name, Command command) {
        m_items.value(QString::fromLatin1(name))->command = std::move(command);
    };
    const auto display = [](QWidget& window) { invokeDisplay(window); };
    const auto doesNothing = [] {};

    set("mnuPrinter", [this] {
        frmPrinterSetup dialog(programPrinter(), owner());
        dialog.exec();
    });
    set("mnuFileExit", [this] { m_window.close(); });
    set("mnuFileBackup", [this] {
        m_openers.openModal(QStringLiteral("frmBackup"),
                            {{QStringLiteral("CallingApp"), callingAppName()},
                             {QStringLiteral("Filefilter"), backupFileFilter()}},
                            [this](QWidget& backup) {
                                const bool sameName = m_data.useSameNameOnBackup && m_data.useSameNameOnBackup();
                                setControlText(backup, QStringLiteral("txtDirectory"), dbPath());
                                setControlText(backup, QStringLiteral("txtFileName"),
                                               backupFileName(sameName, QDate::currentDate()));
                            });
    });
    set("mnuFileRestore", [this] {
        m_openers.openModal(QStringLiteral("frmRestore"),
                            {{QStringLiteral("CallingApp"), callingAppName()},
                             {QStringLiteral("Filefilter"), backupFileFilter()}},
                            [this](QWidget& restore) {
                                setControlText(restore, QStringLiteral("txtDirectory"), dbPath());
                                setControlText(restore, QStringLiteral("txtFileName"), QString());
                            });
    });
    set("mnuFileCheckList", [this] {
        // The checklist centres itself when it loads; a second command only moves it back up.
        const bool loaded = m_openers.instance(QStringLiteral("frmSetupCheckList")) != nullptr;
        m_openers.show(QStringLiteral("frmSetupCheckList"), {}, [loaded](QWidget& checklist) {
            if (!loaded) { CenterForm(checklist); }
            setWindowTop(checklist, twipsToPixels(100));
        });
    });
    set("mnuGetUpdates", Command());
    set("mnuReplicate", Command());
    set("mnuDatabaseLocation", Command());

    set("mnuSalesNewOrder", [this] { openNewOrder(m_openers, locationNum()); });

    set("mnuCommissionsPayOut", [this, display] {
        m_openers.show(QStringLiteral("frmPaySalesRepAdd"),
                       {{QStringLiteral("LocationNum"), qint32(locationNum())},
                        {QStringLiteral("PayoutSalesRepNum"), qint32(-1)},
                        {QStringLiteral("PushedButton"), qint16(0)}},
                       display);
    });
    set("mnuCommissionPayInstaller", [this, display] {
        m_openers.show(QStringLiteral("frmPayInstallerAdd"),
                       {{QStringLiteral("LocationNum"), qint32(locationNum())},
                        {QStringLiteral("PayoutInstallerNum"), qint32(-1)},
                        {QStringLiteral("PushedButton"), qint16(0)}},
                       display);
    });
    set("mnuCommissionsReceivePayment", [this, display] {
        m_openers.show(QStringLiteral("frmPaymentsAdd"),
                       {{QStringLiteral("IncomePaymentNum"), qint32(-1)}, {QStringLiteral("PushedButton"), qint16(0)}},
                       display);
    });
    set("mnuQBPostSalesRep", [this] {
        m_openers.show(QStringLiteral("frmQBPaymentsLst"), {{QStringLiteral("BatchType"), QStringLiteral("SALESREP")}});
    });
    set("mnuQBInstallerPost", [this] {
        m_openers.show(QStringLiteral("frmQBPaymentsLst"), {{QStringLiteral("BatchType"), QStringLiteral("INSTALLER")}});
    });

    set("mnuReporting", [this] {
        m_openers.openModal(QStringLiteral("frmPrint"), {{QStringLiteral("ReportingModule"), QStringLiteral("DailyReports")}});
    });

    // The program's own designer is its report writer.
    set("mnuOtherReport", [this] {
        m_openers.show(QStringLiteral("frmReportDesigner"), {{QStringLiteral("LogonServer"), QStringLiteral("Quenzar")}},
                       [](QWidget& designer) { QMetaObject::invokeMethod(&designer, "ReportWriter"); });
    });
    set("UtilOrgInfo", [this] {
        m_openers.show(QStringLiteral("OrgInfo"), {}, [](QWidget& info) {
            CenterForm(info);
            setWindowTop(info, 0);
        });
    });
    set("mnuFileSetupData", doesNothing);
    set("mnuSysMainAcrhive", doesNothing);
    set("mnuSysMainCompact", [this] {
        m_openers.openNew(QStringLiteral("frmRprDB"), {{QStringLiteral("DataPath"), dbPath()}});
    });
    set("mnuRefreshReports", [this] {
        m_openers.openModal(QStringLiteral("frmUpdateReports"), {{QStringLiteral("ODBCName"), QStringLiteral("Quenzar")}});
    });
    set("mnuUtilQueryBuilder", [this] {
        m_openers.openNew(QStringLiteral("frmSQL"),
                          {{QStringLiteral("DefaultDatabase"), QStringLiteral("DATA")},
                           {QStringLiteral("CallingApp"), callingAppName()}},
                          [](QWidget& sql) { invokeWindowMethod(sql, "LoadCombo", QStringLiteral("Database_Name")); });
    });
    // The data import library's wizard, installed by the program.
    set("mnuImportQBCustomers", Command());

    for (const char* page : {"mnuToolsZipCode", "mnuToolsZipCodeUSPS", "mnuToolsFind", "mnuHelpOnline",
                             "mnuHelpOnlineDemo"}) {
        const QString address = webPageAddress(QString::fromLatin1(page));
        set(page, [this, address] { openWebPage(address, owner()); });
    }
    set("mnuUpdateDB", doesNothing);

    set("mnuWindowstileHorizontal", [this] {
        if (m_area) { tileWindows(*m_area, true); }
    });
    set("mnuTileVertical", [this] {
        if (m_area) { tileWindows(*m_area, false); }
    });
    set("mnuWindowsCascade", [this] {
        if (m_area) { m_area->cascadeSubWindows(); }
    });
    set("mnuWindowCloseAll", [this] { closeAllWindows(m_area, m_openers); });

    set("mnuHelpContents", [this] { showHelpContents(owner()); });
    set("mnuDataAccessInfo", [this] {
        m_openers.openModal(QStringLiteral("frmSystemInfo"), {{QStringLiteral("PeachTreeSDK"), QStringLiteral("N/A - Not Used")}},
                            [](QWidget& info) {
                                info.resize(info.width(), twipsToPixels(5670));
                                if (auto* ok = info.findChild<QWidget*>(QStringLiteral("OkButton"))) {
                                    ok->move(ok->x(), twipsToPixels(4560));
                                }
                                for (const QString& hidden : {QStringLiteral("lblWinPath"), QStringLiteral("txtWinPath")}) {
                                    if (auto* control = info.findChild<QWidget*>(hidden)) { control->hide(); }
                                }
                            });
    });
}

QAction* MainMenu::item(const QString& name) const
{
    const Item* entry = m_items.value(name);
    return entry ? entry->action : nullptr;
}

QMenu* MainMenu::menu(const QString& name) const
{
    return m_menus.value(name);
}

QStringList MainMenu::itemNames() const
{
    return m_order;
}

QString MainMenu::windowOf(const QString& name) const
{
    const Item* entry = m_items.value(name);
    return entry ? entry->window : QString();
}

void MainMenu::setCommand(const QString& name, Command command)
{
    Item* entry = m_items.value(name);
    if (!entry) { return; }
    entry->command = std::move(command);
    updateAvailability();
}

bool MainMenu::isAvailable(const QString& name) const
{
    const Item* entry = m_items.value(name);
    if (!entry || !entry->command) { return false; }
    return entry->window.isEmpty() || m_openers.hasOpener(entry->window);
}

void MainMenu::run(const QString& name)
{
    Item* entry = m_items.value(name);
    if (!entry || !isAvailable(name)) { return; }
    // Every command reports its failure: most with the standard error box of
    // its handler, a few with a short box of their own.
    const auto report = [&name](const QString& description, const AppError* error) {
        const auto shortLabel = shortErrorLabels().constFind(name);
        if (shortLabel != shortErrorLabels().cend()) {
            MsgBox(*shortLabel + description, MsgButtons::OKOnly);
            return;
        }
        const QString procedure = QStringLiteral("MainMenu.") + name + QStringLiteral("_Click");
        if (error) {
            ShowErrorBox(procedure, *error);
        } else {
            ShowErrorBox(procedure, std::runtime_error(description.toStdString()));
        }
    };
    const Command command = entry->command;
    try {
        command();
    } catch (const AppError& error) {
        report(error.description(), &error);
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()), nullptr);
    }
}

void MainMenu::applyRights(const RightsPolicy& policy)
{
    const QStringList governed = RightsPolicy::governedMenuItems();
    for (const QString& name : governed) {
        Item* entry = m_items.value(name);
        if (!entry) { continue; }
        const RightsPolicy::ItemState state = policy.menuItem(name);
        if (state.visible) { entry->action->setVisible(*state.visible); }
        if (state.enabled) { entry->enabled = *state.enabled; }
    }
    updateAvailability();
}

void MainMenu::setDataAccess(DataAccess access)
{
    m_data = std::move(access);
}

void MainMenu::updateAvailability()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        Item* entry = it.value();
        const bool isCommand = !entry->action->menu() && !entry->action->isSeparator();
        entry->action->setEnabled(entry->enabled && (!isCommand || isAvailable(it.key())));
    }
    Q_EMIT availabilityChanged();
}

void MainMenu::fillWindowList()
{
    QMenu* windowMenu = m_menus.value(QStringLiteral("mnuWindow"));
    qDeleteAll(m_windowList);
    m_windowList.clear();
    if (!m_area) { return; }
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) { return; }
    QAction* separator = windowMenu->addSeparator();
    separator->setObjectName(WindowListName);
    m_windowList.append(separator);
    int number = 0;
    for (QMdiSubWindow* frame : windows) {
        ++number;
        const QString title = frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
        QAction* entry = windowMenu->addAction(
            (number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number)) + title);
        entry->setObjectName(WindowListName);
        entry->setCheckable(true);
        entry->setChecked(frame == m_area->activeSubWindow());
        QPointer<QMdiSubWindow> target(frame);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target && m_area) {
                target->show();
                m_area->setActiveSubWindow(target);
            }
        });
        m_windowList.append(entry);
    }
}

QWidget* MainMenu::owner() const
{
    return &m_window;
}

qint16 MainMenu::locationNum() const
{
    return m_data.locationNum ? m_data.locationNum() : qint16(0);
}

QString MainMenu::dbPath() const
{
    return m_data.dbPath ? m_data.dbPath() : QString();
}
