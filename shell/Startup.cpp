#include "shell/Startup.h"

#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "shell/LoginSession.h"
#include "shell/MDIForm.h"
#include "shell/MainToolbar.h"
#include "shell/RegistrySettings.h"
#include "shell/ShellWindows.h"
#include "shell/SingleInstance.h"
#include "shell/frmActiveConnections.h"
#include "shell/frmLogin.h"
#include "shell/frmLoginLog.h"

#include <QtCore/QCoreApplication>

namespace startup {

namespace {

const QString Access = QStringLiteral("ACCESS");

[[noreturn]] void raiseNoObject()
{
    throw AppError(91, QStringLiteral("Quenzar"), QStringLiteral("Object variable or With block variable not set"));
}

void openGlobalData()
{
    gclsData = std::make_shared<clsData>();
    if (gsDBType == Access) {
        // The folder first: the type opens the workspace on its workgroup file.
        gclsData->setDBPath(gsSystemDBPath);
        gclsData->setDBType(Access);
        gclsData->dbOpenAccess();
    } else if (gsDBType == QLatin1String("ODBC")) {
        gclsData->setDBType(QStringLiteral("ODBC"));
        gclsData->dbOpenODBC();
    }
}

} // namespace

bool MDIForm_Load(const Services& services)
{
    try {
        gbLogFieldChanges = false;
        services.showUser(gsUserID);
        if (!services.checkUnique()) { return false; }
        services.setCaption(MDIForm::mainCaption());

        GetSystemRegistryInformation();
        if (!funcFile::FileExists(gsSystemDBPath + QStringLiteral("system.mdb"))) {
            MsgBox(QStringLiteral("The System.mdb cannot by found!\n\n")
                       + QStringLiteral("Please Check your Driver Mapping and Network Connection ..."),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Invalid System Directory Path:"));
            gbForceLocationDialog = true;
            GetSystemRegistryInformation();
        }

        services.placeToolbar(giToolbarPosition);
        openGlobalData();

        // A new location has nobody to log in: its first user comes first.
        if (gclsData && gclsData->dbSystem() && gsDBType == Access) {
            const qint16 location = qint16(gclsData->LocationNum());
            if (!users::locationHasUsers(*gclsData->dbSystem(), location)
                && !services.createFirstUser(*gclsData->dbSystem(), location)) {
                gclsData.reset();
                EndProgram();
            }
        }

        const std::optional<RightsPolicy> rights = services.login(*gclsData);
        if (!rights) {
            gclsData.reset();
            EndProgram();
        }
        services.applyRights(*rights);
        services.showUser(gsUserID);
        if (gclsData) { gclsData->setRosterUser(gsUserID); }
        services.showDesktop();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("MainMenu.MDIForm_Load"), error);
    }
    gclsData.reset();
    EndProgram();
}

bool MDIForm_Unload(bool skipExitPrompt)
{
    try {
        if (!skipExitPrompt) {
            const int answer = MsgBox(QStringLiteral("Are you sure you want to exit System!"),
                                      MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton3,
                                      QStringLiteral("Close Option"));
            if (answer == MsgAnswer::No) { return false; }
        }
        if (!gclsData || !gclsData->dbData()) { raiseNoObject(); }
        accessLog::writeLogoutTime(*gclsData->dbData(), glSessionNum, qint16(gclsData->LocationNum()),
                                   DateText::now());
        gclsData.reset();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("MDIForm.UnLoad:"), error);
    }
    return true;
}

Services programServices(MDIForm& window, SingleInstance& instance)
{
    Services services;
    services.checkUnique = [&instance] { return instance.CheckUnique(); };
    services.showUser = [&window](const QString& userId) { window.setUserPanel(userId); };
    services.setCaption = [&window](const QString& caption) { window.setWindowTitle(caption); };
    services.placeToolbar = [&window](qint16 position) { window.toolbar().applyStoredPosition(position); };
    services.createFirstUser = [&window](dao::Database& system, qint16 location) {
        frmFirstUser dialog(system, location, &window);
        dialog.exec();
        return dialog.created();
    };
    services.login = [&window](clsData& data) -> std::optional<RightsPolicy> {
        frmLogin dialog(data, &window);
        dialog.exec();
        if (!dialog.loggedIn()) { return std::nullopt; }
        return dialog.session().rights();
    };
    services.applyRights = [&window](const RightsPolicy& rights) { window.applyRights(rights); };
    // The desktop is placed in the area of the shown window.
    services.showDesktop = [&window] {
        window.show();
        window.showDesktop();
    };
    return services;
}

void installMainWindowCommands(MDIForm& window)
{
    MainMenu::DataAccess access;
    access.locationNum = [] { return gclsData ? qint16(gclsData->LocationNum()) : qint16(0); };
    access.dbPath = [] { return gclsData ? gclsData->DBPath() : QString(); };
    access.useSameNameOnBackup = [] { return gclsData && gclsData->UseSameNameonBackup(); };
    window.setDataAccess(access);
    registerAccessLogWindow();
    shellWindows::registerWindows();
    registerActiveConnectionsWindow();
    window.setCloseHandler([&window] {
        if (!MDIForm_Unload(window.SkipExitPrompt())) { return false; }
        // The process ends with the main window, whatever other window stands open.
        QCoreApplication::quit();
        return true;
    });
}

} // namespace startup
