#include "shell/Startup.h"

#include "core/DataFolderSettling.h"
#include "core/DatabaseReopen.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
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
#include <QtCore/QDir>
#include <QtCore/QSettings>

namespace startup {

namespace {

const QString Access = QStringLiteral("ACCESS");
const QString Odbc = QStringLiteral("ODBC");

[[noreturn]] void raiseNoObject()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

// `anyType`: every type but "ACCESS" counts as "ODBC" (the change of
// preferences); start-up opens nothing for a type it does not know.
void openGlobalData(bool anyType = false)
{
    const bool folder = anyType ? gsDBType.toUpper() == Access : gsDBType == Access;
    ::openGlobalData(folder ? Access : anyType ? Odbc : gsDBType, gsSystemDBPath);
}

// Start-up's open. A shop's server that cannot be opened is told with what
// to check, and the preferences dialog is shown again until it opens or the
// person cancels, which ends the program.
void openAtStartUp()
{
    for (;;) {
        try {
            openGlobalData();
            return;
        } catch (const AppError& error) {
            if (gsDBType != Odbc || error.number() != dao::server::kLogonFailed) { throw; }
            gclsData.reset();
            MsgBox(error.description(), MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("The Shop's Server:"));
            gbForceLocationDialog = true;
            if (GetSystemRegistryInformation().toUpper() != QLatin1String("OK")) { EndProgram(); }
            if (gsDBType == Access) { settleDataFolder(gsSystemDBPath); }
        }
    }
}

dao::server::Settings serverSettings()
{
    QSettings settings;
    return dao::server::Settings::fromSettings(settings);
}

void storeServerSettings(const dao::server::Settings& server)
{
    QSettings settings;
    server.save(settings);
}

bool sameServer(const dao::server::Settings& a, const dao::server::Settings& b)
{
    return a.describe() == b.describe() && a.dataSchema == b.dataSchema && a.systemSchema == b.systemSchema
        && a.contractsSchema == b.contractsSchema;
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a.trimmed()).compare(QDir::cleanPath(b.trimmed()), Qt::CaseInsensitive) == 0;
}

void loggedIn(const Services& services, const RightsPolicy& rights)
{
    services.applyRights(rights);
    services.showUser(gsUserID);
    gclsData->setRosterUser(gsUserID);
}

// Logs the person in to the data now open; a cancelled login ends the program.
void logIn(const Services& services)
{
    const std::optional<RightsPolicy> rights = services.login(*gclsData);
    if (!rights) {
        gclsData.reset();
        EndProgram();
    }
    loggedIn(services, *rights);
}

// The first user of a new location, made a moment ago with the password the
// person typed twice, is logged in with it rather than asked for it a third
// time; should that fail, the login asks.
void logInFirstUser(const Services& services, const QString& password)
{
    LoginSession session(*gclsData);
    if (session.OkButtonClick(users::firstUserID(), password) == LoginSession::Outcome::LoggedIn && session.rights()) {
        loggedIn(services, *session.rights());
        return;
    }
    logIn(services);
}

} // namespace

void SetPreferences(const Services& services)
{
    try {
        const PreferencesValues before = currentPreferences();
        const dao::server::Settings serverBefore = serverSettings();
        // The choice that was open comes back whole: the folder's values and the server's.
        const auto restore = [&] {
            storePreferences(before);
            storeServerSettings(serverBefore);
        };
        gbForceLocationDialog = true;
        const bool confirmed = GetSystemRegistryInformation().toUpper() == QLatin1String("OK");
        // The first user of a new shop on the server, made there, is logged
        // in at once below.
        const std::optional<QString> firstUserPassword = users::takeFirstUserPassword();
        if (!confirmed) { return; }
        const PreferencesValues chosen = currentPreferences();
        if (chosen.DBType.toUpper() == Access
            && !funcFile::FileExists(chosen.SystemDatabaseLocation + QStringLiteral("system.mdb"))) {
            // Nothing to open there: the databases open now stay, and so do their settings.
            MsgBox(QStringLiteral("The System.mdb cannot by found!\n\n")
                       + QStringLiteral("Please Check your Driver Mapping and Network Connection ..."),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Invalid System Directory Path:"));
            restore();
            return;
        }
        DatabaseReopen& reopen = DatabaseReopen::notifier();
        if (!reopen.settleUnsavedWork()) {
            restore();
            return;
        }
        const bool onServer = chosen.DBType.toUpper() != Access;
        const bool anotherFolder = chosen.DBType.toUpper() != before.DBType.toUpper()
            || (onServer ? !sameServer(serverSettings(), serverBefore)
                         : !sameFolder(chosen.SystemDatabaseLocation, before.SystemDatabaseLocation));
        // The session of the folder being left ends there, not in the next one.
        if (anotherFolder && gclsData && gclsData->dbData()) {
            accessLog::writeLogoutTime(*gclsData->dbData(), glSessionNum, qint16(gclsData->LocationNum()),
                                       DateText::now());
        }
        bool reopened = false;
        reopen.run([&] {
            gclsData.reset();
            try {
                openGlobalData(true);
                reopened = true;
            } catch (const std::exception&) {
                // The folder could not be opened: back to the one that was open.
                gclsData.reset();
                restore();
                openGlobalData(true);
                throw;
            }
        });
        // A server named without a role opens at the login, as the person;
        // the same server stays open as the person logged on.
        if (reopened && (anotherFolder || !gclsData->dbSystem())) {
            if (firstUserPassword) {
                logInFirstUser(services, *firstUserPassword);
            } else {
                logIn(services);
            }
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("MainMenu.mnuDatabaseLocation_Click"), error);
    }
}

bool MDIForm_Load(const Services& services)
{
    try {
        gbLogFieldChanges = false;
        services.showUser(gsUserID);
        if (!services.checkUnique()) { return false; }
        services.setCaption(MDIForm::mainCaption());

        GetSystemRegistryInformation();
        // A shop's server has no system file to look for; its open says what is amiss.
        if (gsDBType != Odbc && !funcFile::FileExists(gsSystemDBPath + QStringLiteral("system.mdb"))) {
            MsgBox(QStringLiteral("The System.mdb cannot by found!\n\n")
                       + QStringLiteral("Please Check your Driver Mapping and Network Connection ..."),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Invalid System Directory Path:"));
            gbForceLocationDialog = true;
            GetSystemRegistryInformation();
        }

        services.placeToolbar(giToolbarPosition);
        // A restore cut short is finished or undone before any file of the
        // folder is opened; what killed backups left is removed, beside their
        // archives too whatever the store.
        settleDataFolder(gsDBType == Access ? gsSystemDBPath : QString());
        openAtStartUp();

        // A new location has nobody to log in: its first user comes first
        // (a new shop's on the server is made in the preferences' dialog).
        std::optional<QString> firstUserPassword = users::takeFirstUserPassword();
        if (!firstUserPassword && gclsData && gclsData->dbSystem()) {
            const qint16 location = qint16(gclsData->LocationNum());
            if (!users::locationHasUsers(*gclsData->dbSystem(), location)) {
                firstUserPassword = services.createFirstUser(*gclsData->dbSystem(), location);
                if (!firstUserPassword) {
                    gclsData.reset();
                    EndProgram();
                }
            }
        }

        if (firstUserPassword) {
            logInFirstUser(services, *firstUserPassword);
        } else {
            logIn(services);
        }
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
    Services services = sessionServices(window);
    services.checkUnique = [&instance] { return instance.CheckUnique(); };
    services.setCaption = [&window](const QString& caption) { window.setWindowTitle(caption); };
    services.placeToolbar = [&window](qint16 position) { window.toolbar().applyStoredPosition(position); };
    services.createFirstUser = [&window](dao::Database& system, qint16 location) -> std::optional<QString> {
        frmFirstUser dialog(system, location, &window);
        dialog.exec();
        if (!dialog.created()) { return std::nullopt; }
        return dialog.txtPassword()->text();
    };
    // The desktop is placed in the area of the shown window.
    services.showDesktop = [&window] {
        window.show();
        window.showDesktop();
    };
    return services;
}

Services sessionServices(MDIForm& window)
{
    Services services;
    services.showUser = [&window](const QString& userId) { window.setUserPanel(userId); };
    services.login = [&window](clsData& data) -> std::optional<RightsPolicy> {
        frmLogin dialog(data, &window);
        dialog.exec();
        if (!dialog.loggedIn()) { return std::nullopt; }
        return dialog.session().rights();
    };
    services.applyRights = [&window](const RightsPolicy& rights) { window.applyRights(rights); };
    return services;
}

void GetUpdates(MDIForm& window)
{
    // Nothing is fetched: the notice, then the program ends as its exit
    // would, without the question.
    window.setSkipExitPrompt(true);
    MsgBox(QStringLiteral("Quenzar Updates need to be applied\n\nQuenzar will be shut down and restarted"),
           MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Appling Updates:"));
    window.close();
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
    window.mainMenu().setCommand(QStringLiteral("mnuDatabaseLocation"),
                                 [&window] { SetPreferences(sessionServices(window)); });
    window.mainMenu().setCommand(QStringLiteral("mnuGetUpdates"), [&window] { GetUpdates(window); });
    window.setCloseHandler([&window] {
        if (!MDIForm_Unload(window.SkipExitPrompt())) { return false; }
        // The process ends with the main window, whatever other window stands open.
        QCoreApplication::quit();
        return true;
    });
}

} // namespace startup
