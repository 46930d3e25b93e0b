#include "app/Program.h"

#include "accounting/AccountingWindows.h"
#include "codes/CodesWindows.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/PrivateFiles.h"
#include "core/ProgramEnd.h"
#include "core/ProgramIcon.h"
#include "core/QtMessageService.h"
#include "core/ReportDatabases.h"
#include "core/ShopServer.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "downloads/DownloadsWindows.h"
#include "imaging/Pagelift.h"
#include "import/Import.h"
#include "inventory/InventoryWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/RepairWindow.h"
#include "maintenance/Reindex.h"
#include "maintenance/frmMoveToServer.h"
#include "maintenance/RestoreJournal.h"
#include "orders/OrdersWindows.h"
#include "payouts/PayoutsWindows.h"
#include "platform/dao/ServerSettings.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "promotions/PromotionsWindows.h"
#include "reconciliation/ReconciliationWindows.h"
#include "reconciliation/clsAutoRex.h"
#include "reference/ReferenceRows.h"
#include "reference/ReferenceWindows.h"
#include "replication/frmDataReplication.h"
#include "reportfunctions/ReportFunctions.h"
#include "reports/ReportsWindows.h"
#include "schema/SchemaTools.h"
#include "shell/MDIForm.h"
#include "shell/OwnerPassword.h"
#include "shell/RegistrySettings.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"

#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <cstdlib>

namespace program {

namespace {

// What the run holds program-wide. The global data object closes the
// databases as it goes and writes down in the settings that they were closed
// cleanly, so it must go while the application object (and with it the
// settings) is still there, never among the statics after it.
void releaseProgramState()
{
    gclsData.reset();
}

} // namespace

void registerSubsystems()
{
    maintenance::installRepairWindow();
    // A start settles a restore that was cut short before it opens the folder.
    maintenance::installDataFolderSettling();
    maintenance::registerWindows();
    // A workstation whose folder moved to the shop's server works there from
    // then on when the person says so, as after Set Preferences' OK.
    maintenance::frmMoveToServer::setServerSwitch([](const dao::server::Settings& server) {
        {
            QSettings settings;
            server.save(settings);
        }
        PreferencesValues values = currentPreferences();
        values.DBType = QStringLiteral("ODBC");
        storePreferences(values);
    });
    // Work on the whole of a shop on its server (an upgrade, a backup, a
    // restore, a repair) asks the shop's owner's password, kept for that work alone.
    shopServer::setOwnerPasswordPrompt([](const QString& ownerRole, const QString& database) {
        return askOwnerPassword(QApplication::activeWindow(), ownerRole, database);
    });
    replication::registerWindows();
    schema::installSchemaCheck();
    orders::registerWindows();
    promotions::registerWindows();
    inventory::registerWindows();
    reference::registerWindows();
    codes::registerWindows();
    payouts::registerWindows();
    reconciliation::registerWindows();
    downloads::registerWindows();
    // The batch window's Auto Rex runs the automated reconciliation.
    reconciliation::installAutoRex();
    accounting::registerWindows();
    reports::registerWindows();
    // Reports read the open data folder's databases; their formulas may call
    // the working-day functions.
    installReportDatabases();
    reportfunctions::registerWithReportEngine();
    imaging::registerClasses();
    // A first run's new data folder gets the states, counties and zip codes.
    reference::installReferenceRows();
}

void installMainWindowCommands(MDIForm& window)
{
    startup::installMainWindowCommands(window);
    // The data import library's wizard: a shop brings its customers and stock from its old files.
    window.mainMenu().setCommand(QStringLiteral("mnuImportQBCustomers"), [] { qximport::openQuenzarImport(); });
    window.mainMenu().setCommand(QStringLiteral("mnuReplicate"), [&window] {
        replication::SynchronizeDatabase([&window](const QString& line) { window.printLine(line); });
    });
}

int run(int argc, char* argv[], const Options& options)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QApplication::setApplicationName(QStringLiteral("Quenzar"));
    QApplication::setWindowIcon(programIcon());
    registerCurrencyMetaType();
    setProductName(QStringLiteral("Quenzar"));
    if (options.applicationMade) { options.applicationMade(); }

    QtMessageService qtMessages;
    setMessageService(options.messages ? options.messages : &qtMessages);
    // The settings may name the workgroup password: the user's alone.
    try {
        PrivateFiles::makeSettingsPrivate();
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("main"), error);
    }
    registerSubsystems();

    int rc = 0;
    {
        MDIForm window(windowOpeners(), listingWindows());
        window.setWindowTitle(QStringLiteral("Quenzar"));
        installMainWindowCommands(window);

        SingleInstance instance(SingleInstance::programKey());
        QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
            window.showNormal();
            window.raise();
            window.activateWindow();
        });

        // The start-up runs before the event loop: a way out of it ends the
        // program here, with every object released in order.
        bool started = false;
        setEndProgramHandler([](int code) { throw ProgramEnded(code); });
        try {
            started = startup::MDIForm_Load(startup::programServices(window, instance));
        } catch (const ProgramEnded& ended) {
            rc = ended.exitCode;
        }
        // Inside the event loop nothing may be thrown through Qt: a way out
        // there (a login after a change of folder cancelled) ends the process
        // where it stands, once the data object is let go.
        setEndProgramHandler([](int code) {
            releaseProgramState();
            std::exit(code);
        });

        if (started) {
            if (options.beforeEventLoop) { options.beforeEventLoop(window); }
            window.show();
            rc = app.exec();
        }
        setEndProgramHandler({});
    }
    // The windows are gone: nothing uses the databases any more.
    releaseProgramState();
    setMessageService(nullptr);
    return rc;
}

} // namespace program
