// The start-up and shutdown of the main window and the settings routine:
// second instance, settings missing, folder missing, cancels, first run with
// its data folder and first user, login, and the logout time at the exit.

#include "core/DataFolderSettling.h"
#include "core/DatabaseReopen.h"
#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/Registry.h"
#include "core/clsData.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/entry/ListingWindow.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "shell/LoginSession.h"
#include "shell/MDIForm.h"
#include "shell/PasswordHash.h"
#include "shell/RegistrySettings.h"
#include "shell/Startup.h"
#include "shell/frmDatabaseLocation.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

namespace {

const QString NotFound = QStringLiteral("The System.mdb cannot by found!\n\n"
                                        "Please Check your Driver Mapping and Network Connection ...");
const QString NotSet = QStringLiteral("Database Locations where not set, the System will now exit.");

QStringList texts(const ScriptedMessageService& messages)
{
    QStringList out;
    for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
    return out;
}

// An answer of the preferences dialog; on the shop's server, the server it
// tried and kept in the settings, as the dialog does.
struct Choice {
    Choice(PreferencesAnswer given) : answer(std::move(given)) {} // NOLINT(google-explicit-constructor)
    Choice(PreferencesAnswer given, dao::server::Settings kept) : answer(std::move(given)), server(std::move(kept)) {}

    PreferencesAnswer take() const
    {
        if (server) {
            QSettings settings;
            server->save(settings);
        }
        return answer;
    }

    PreferencesAnswer answer;
    std::optional<dao::server::Settings> server;
};

// The settings routine's services, scripted: the dialog's answers and the
// first run's folder.
class ScriptedSettings {
public:
    ScriptedSettings()
    {
        setPreferencesDialogRunner([this](const PreferencesValues& values) {
            shown.append(values);
            if (answers.isEmpty()) { return PreferencesAnswer{QStringLiteral("CANCEL"), values}; }
            return answers.takeFirst().take();
        });
        setFirstRunFolder({[this] { return proposed; }, [this](const QString& folder) {
                               created.append(folder);
                               StoreFolder::copyTemplateTo(folder);
                           }});
    }
    ~ScriptedSettings()
    {
        setPreferencesDialogRunner({});
        setFirstRunFolder({});
    }

    QList<PreferencesValues> shown;
    QList<Choice> answers;
    QString proposed;
    QStringList created;
};

PreferencesAnswer ok(const QString& folder)
{
    PreferencesValues values;
    values.DBType = QStringLiteral("ACCESS");
    values.SystemDatabaseLocation = folder;
    values.ImportLocation = QStringLiteral("/imports/");
    values.MailMergeDocumentsLocation = QStringLiteral("/merge/");
    values.CrystalReportsLocation = QStringLiteral("/opt/designer");
    values.QuickBooksLocation = QStringLiteral("/books/Company.QBW");
    return {QStringLiteral("OK"), values};
}

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest()
    {
        resetProgramState();
        clearSettings();
        settings.proposed = newFolder.path() + QStringLiteral("data/");
    }
    ~SettingsTest() override
    {
        resetProgramState();
        clearSettings();
    }

    void configure(const QString& dbType, const QString& folder)
    {
        setInstallationSetting(QStringLiteral("DBType"), dbType);
        setInstallationSetting(QStringLiteral("SystemDB"), folder);
    }

    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    ScriptedSettings settings;
    TempFolder newFolder;
};

TEST_F(SettingsTest, CompleteSettingsNeedNoDialogAndGiveTheToolbarPosition)
{
    struct Case {
        const char* stored;  // nullptr: no value
        qint16 position;
    };
    const Case cases[] = {{nullptr, 1}, {"None", 1}, {"0", 0}, {"1", 1}, {"2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        clearSettings();
        configure(QStringLiteral("ACCESS"), QStringLiteral("/srv/store/"));
        setInstallationSetting(QStringLiteral("ImportLocation"), QStringLiteral("/imports/"));
        if (c.stored) { setInstallationSetting(QStringLiteral("ToolBar"), QString::fromLatin1(c.stored)); }
        giToolbarPosition = 7;
        EXPECT_EQ(GetSystemRegistryInformation(), QString());
        EXPECT_EQ(giToolbarPosition, c.position);
        EXPECT_EQ(gsDBType, QStringLiteral("ACCESS"));
        EXPECT_EQ(gsSystemDBPath, QStringLiteral("/srv/store/"));
        EXPECT_EQ(gsImportLocation, QStringLiteral("/imports/"));
        EXPECT_EQ(glRegistryRoot, HKEY_CURRENT_USER);
    }
    EXPECT_TRUE(settings.shown.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SettingsTest, AToolbarValueThatIsNoNumberIsReportedAndSkipsTheRest)
{
    configure(QStringLiteral(" "), QStringLiteral("/srv/store/"));
    setInstallationSetting(QStringLiteral("ToolBar"), QStringLiteral("abc"));
    giToolbarPosition = 2;
    EXPECT_EQ(GetSystemRegistryInformation(), QString());
    EXPECT_EQ(giToolbarPosition, 2);
    EXPECT_EQ(gsSystemDBPath, QStringLiteral("/srv/store/"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QLatin1String("Error Occurred in Procedure:  modSTANDARD.GetSystemRegistryInformation")));
    // The blank type would have needed the dialog: the check did not run.
    EXPECT_TRUE(settings.shown.isEmpty());
}

TEST_F(SettingsTest, ABlankTypeOrFolderShowsTheDialogWithTheStoredValues)
{
    configure(QStringLiteral("  "), QStringLiteral("/srv/store/"));
    setInstallationSetting(QStringLiteral("QuickBooksFile"), QStringLiteral("/books/A.QBW"));
    settings.answers.append(ok(QStringLiteral("/srv/other/")));
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    ASSERT_EQ(settings.shown.size(), 1);
    EXPECT_EQ(settings.shown.first().SystemDatabaseLocation, QStringLiteral("/srv/store/"));
    EXPECT_EQ(settings.shown.first().QuickBooksLocation, QStringLiteral("/books/A.QBW"));
    EXPECT_TRUE(settings.created.isEmpty()) << "a folder is set: nothing is proposed";

    const PreferencesValues written = ok(QStringLiteral("/srv/other/")).values;
    EXPECT_EQ(installationSetting(QStringLiteral("DBType")), written.DBType);
    EXPECT_EQ(installationSetting(QStringLiteral("SystemDB")), written.SystemDatabaseLocation);
    EXPECT_EQ(installationSetting(QStringLiteral("ImportLocation")), written.ImportLocation);
    EXPECT_EQ(installationSetting(QStringLiteral("WordMailMergeDocuments")), written.MailMergeDocumentsLocation);
    EXPECT_EQ(installationSetting(QStringLiteral("ReportWriter")), written.CrystalReportsLocation);
    EXPECT_EQ(installationSetting(QStringLiteral("QuickBooksFile")), written.QuickBooksLocation);
    EXPECT_EQ(gsQuickBooksFile, written.QuickBooksLocation);
    EXPECT_EQ(gsMailMergeFolder, written.MailMergeDocumentsLocation);
    EXPECT_FALSE(hasInstallationSetting(QStringLiteral("ToolBar")));
}

TEST_F(SettingsTest, CancelEndsTheProgramUnlessTheDialogWasForced)
{
    configure(QStringLiteral("ACCESS"), QString());
    EXPECT_THROW(GetSystemRegistryInformation(), ProgramEnded);
    ASSERT_EQ(messages.shown().size(), 1) << "a type is set: no folder is offered";
    EXPECT_EQ(messages.last().text, NotSet);
    EXPECT_EQ(messages.last().title, QStringLiteral("Invalid Settings:"));

    messages.clear();
    configure(QStringLiteral("ACCESS"), QStringLiteral("/srv/store/"));
    gbForceLocationDialog = true;
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("CANCEL"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(settings.shown.size(), 2);
    EXPECT_EQ(installationSetting(QStringLiteral("SystemDB")), QStringLiteral("/srv/store/"));
    EXPECT_EQ(gsSystemDBPath, QStringLiteral("/srv/store/"));
}

TEST_F(SettingsTest, FirstRunOffersANewDataFolder)
{
    // Accepted: the folder is made and stored without the dialog.
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Create a new data folder in ") + settings.proposed));
    EXPECT_EQ(settings.created, QStringList{settings.proposed});
    EXPECT_TRUE(settings.shown.isEmpty());
    EXPECT_EQ(installationSetting(QStringLiteral("DBType")), QStringLiteral("ACCESS"));
    EXPECT_EQ(installationSetting(QStringLiteral("SystemDB")), settings.proposed);
    EXPECT_EQ(gsSystemDBPath, settings.proposed);

    // Settings lost, folder kept: it is offered for use, not made again.
    clearSettings();
    resetProgramState();
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Use the data folder in ") + settings.proposed));
    EXPECT_EQ(settings.created.size(), 1);

    // Declined: the dialog, empty; its OK is stored.
    clearSettings();
    resetProgramState();
    messages.clear();
    messages.queueAnswer(MsgAnswer::No);
    settings.answers.append(ok(QStringLiteral("/srv/chosen/")));
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    ASSERT_EQ(settings.shown.size(), 1);
    EXPECT_EQ(settings.shown.first(), PreferencesValues());
    EXPECT_EQ(gsSystemDBPath, QStringLiteral("/srv/chosen/"));
}

// The first run's new folder is made as the program makes one, each stage
// named in a modal window without Cancel that fills as the stages end.
TEST_F(SettingsTest, FirstRunNamesEachStageOfTheNewFolderInAProgressWindow)
{
    setFirstRunFolder({[this] { return settings.proposed; }, {}});
    QStringList seen;
    schema::setFolderBuildHook([&](const QString& stage) {
        if (stage == QLatin1String("key")) { return; }
        QProgressDialog* window = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == QLatin1String("dlgProgress")) { window = qobject_cast<QProgressDialog*>(widget); }
        }
        if (!window) {
            seen << stage + QStringLiteral(": no window");
            return;
        }
        EXPECT_TRUE(window->isVisible()) << stage.toStdString();
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(window->findChild<QPushButton*>(), nullptr) << "a Cancel where stopping is not safe";
        seen << QStringLiteral("%1: %2 %3/%4").arg(stage, window->labelText()).arg(window->value()).arg(window->maximum());
    });
    const auto unhook = qScopeGuard([] { schema::setFolderBuildHook({}); });

    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    ASSERT_EQ(messages.shown().size(), 1) << messages.last().text.toStdString();
    EXPECT_TRUE(QFile::exists(settings.proposed + QStringLiteral("System.MDB")));
    const QStringList expected = {
        QStringLiteral("DATA.MDB: Making the shop's tables: DATA.MDB... 0/6"),
        QStringLiteral("System.MDB: Making the shop's tables: System.MDB... 1/6"),
        QStringLiteral("Contracts.MDB: Making the shop's tables: Contracts.MDB... 2/6"),
        QStringLiteral("SECURE.MDW: Making the workgroup file... 3/6"),
    };
    EXPECT_EQ(seen, expected) << seen.join(u'\n').toStdString();
    for (QWidget* widget : QApplication::allWidgets()) {
        EXPECT_NE(widget->objectName(), QStringLiteral("dlgProgress")) << "the window is gone with the work";
    }
}

TEST_F(SettingsTest, FirstRunOfAUserTakesTheMachineWideValues)
{
    TempFolder machine;
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machine.path());
    {
        QSettings wide(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("VessamarConsulting"),
                       QStringLiteral("Quenzar"));
        wide.setValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
        wide.setValue(QStringLiteral("SystemDB"), QStringLiteral("/srv/shared/"));
        wide.setValue(QStringLiteral("ImportLocation"), QStringLiteral("/not/taken/"));
    }
    EXPECT_EQ(GetSystemRegistryInformation(), QStringLiteral("OK"));
    EXPECT_TRUE(settings.shown.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(installationSetting(QStringLiteral("SystemDB")), QStringLiteral("/srv/shared/"));
    EXPECT_FALSE(hasInstallationSetting(QStringLiteral("ImportLocation")));
    EXPECT_TRUE(gsImportLocation.isEmpty());
}

// The main window's load and unload over a store's data.
class StartupTest : public SettingsTest {
protected:
    explicit StartupTest(Store where = Store::File) : store(where)
    {
        services.checkUnique = [this] { return unique; };
        services.showUser = [this](const QString& user) { userPanel.append(user); };
        services.setCaption = [this](const QString& text) { caption = text; };
        services.placeToolbar = [this](qint16 position) { toolbar = position; };
        services.createFirstUser = [this](dao::Database& system, qint16 location) -> std::optional<QString> {
            ++firstUserDialogs;
            if (firstUserPassword.isEmpty()) { return std::nullopt; }
            users::createFirstUser(system, location, firstUserPassword);
            return firstUserPassword;
        };
        services.login = [this](clsData& data) -> std::optional<RightsPolicy> {
            ++loginDialogs;
            LoginSession login(data);
            for (const auto& [user, password] : std::as_const(attempts)) {
                switch (login.OkButtonClick(user, password)) {
                case LoginSession::Outcome::LoggedIn: return login.rights();
                case LoginSession::Outcome::Ended: return std::nullopt;
                default: break;
                }
            }
            return std::nullopt;  // Cancel
        };
        services.applyRights = [this](const RightsPolicy& policy) { applied = policy.rights(); };
        services.showDesktop = [this] { ++desktops; };
    }

    qint64 logRows() const
    {
        return store.scalar(Data, QStringLiteral("SELECT Count(*) FROM tblLoginLog")).toLongLong();
    }

    passwordHash::ScopedCheapHashing cheap;
    StoreFolder store;
    startup::Services services;
    bool unique = true;
    QStringList userPanel;
    QString caption = QStringLiteral("Quenzar");
    qint16 toolbar = -1;
    int firstUserDialogs = 0;
    QString firstUserPassword;
    int loginDialogs = 0;
    QList<std::pair<QString, QString>> attempts;
    std::optional<UserRights> applied;
    int desktops = 0;
};

class StartupOnEveryStore : public StartupTest, public ::testing::WithParamInterface<Store> {
protected:
    StartupOnEveryStore() : StartupTest(GetParam()) {}

    bool onServer() const { return GetParam() == Store::Server; }
    // The dialog's OK naming a store's data.
    static Choice choose(const StoreFolder& data)
    {
        if (data.store() == Store::File) { return ok(data.path()); }
        PreferencesAnswer answer = ok(QString());
        answer.values.DBType = QStringLiteral("ODBC");
        return {answer, data.server()};
    }
    // Where a store's data is, as the settings and the data object name it.
    static QString placeOf(const StoreFolder& data)
    {
        return data.store() == Store::File ? QStringLiteral("ACCESS ") + data.path()
                                           : QStringLiteral("ODBC ") + data.server().describe();
    }
    static QString namedInSettings()
    {
        const QString type = installationSetting(QStringLiteral("DBType"));
        QSettings settings;
        return type + u' '
            + (type == QLatin1String("ODBC") ? dao::server::Settings::fromSettings(settings).describe()
                                              : installationSetting(QStringLiteral("SystemDB")));
    }
    // After the login the data is open as the person's own login of the
    // server, not as the role the settings name: the place is the same.
    static QString openPlace()
    {
        if (!gclsData) { return QStringLiteral("<none>"); }
        if (const dao::server::Settings* server = gclsData->serverSettings()) {
            dao::server::Settings named = *server;
            QSettings settings;
            named.role = dao::server::Settings::fromSettings(settings).role;
            return gclsData->DBType() + u' ' + named.describe();
        }
        return gclsData->DBType() + u' ' + gclsData->DBPath();
    }
};
INSTANTIATE_TEST_SUITE_P(Stores, StartupOnEveryStore, everyStore(), storeName);

TEST_F(StartupTest, ASecondInstanceReadsAndOpensNothing)
{
    configure(QStringLiteral("ACCESS"), store.path());
    unique = false;
    EXPECT_FALSE(startup::MDIForm_Load(services));
    EXPECT_EQ(caption, QStringLiteral("Quenzar"));
    EXPECT_TRUE(gsDBType.isEmpty());
    EXPECT_FALSE(gclsData);
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A fresh machine takes the new data folder its first run offers, or declines
// it and names the shop's server in the dialog.
TEST_P(StartupOnEveryStore, AFreshMachineGetsItsDataAFirstUserAndTheMainWindow)
{
    clearSettings();
    if (onServer()) {
        messages.queueAnswer(MsgAnswer::No);
        settings.answers.append(choose(store));
    } else {
        messages.queueAnswer(MsgAnswer::Yes);
    }
    firstUserPassword = QStringLiteral("MY'PASS");
    ASSERT_TRUE(startup::MDIForm_Load(services));

    EXPECT_EQ(settings.created, onServer() ? QStringList() : QStringList{settings.proposed});
    EXPECT_EQ(caption, QStringLiteral("Rozuzorev Quenzar - POS"));
    EXPECT_EQ(toolbar, 1) << "a run that made the settings key starts with the toolbar at the top";
    EXPECT_EQ(firstUserDialogs, 1);
    // The password typed twice for the first user logs it in: no login asks a third time.
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(gsUserID, QStringLiteral("MANAGER"));
    EXPECT_EQ(glSessionNum, 1);
    EXPECT_EQ(userPanel, (QStringList{QString(), QStringLiteral("MANAGER")}));
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->systemAccess && applied->sales && applied->deleteAuthority);
    EXPECT_EQ(desktops, 1);
    ASSERT_TRUE(gclsData);
    EXPECT_EQ(openPlace(), onServer() ? placeOf(store) : QStringLiteral("ACCESS ") + settings.proposed);
    EXPECT_FALSE(gbLogFieldChanges);

    // A second run: the folder has its user, so only the login.
    gclsData.reset();
    resetProgramState();
    firstUserDialogs = loginDialogs = 0;
    messages.clear();
    attempts = {{QStringLiteral("MANAGER"), QStringLiteral("MY'PASS")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    EXPECT_EQ(firstUserDialogs, 0);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(toolbar, 1);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(glSessionNum, 2);
}

// A fresh workstation whose person declines the first run's folder, chooses
// the shop's server in the preferences' dialog and makes a new shop there:
// its first user, whose password was typed twice in the first user's window,
// is logged in at once, as a new folder's first user is, and as the person's
// own login of the server; no login asks for both again.
TEST_P(StartupOnEveryStore, ANewShopsFirstUserIsLoggedInAtOnceOnTheServerToo)
{
    if (!onServer()) { GTEST_SKIP() << "a new folder's first user: AFreshMachineGetsItsDataAFirstUserAndTheMainWindow"; }
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const QString database = pg->createShopDatabase(QStringLiteral("first"));
    ASSERT_FALSE(database.isEmpty());
    const dao::server::Settings owner = pg->ownerSettings(database, QStringLiteral("first_"));
    clearSettings();
    const auto forget = qScopeGuard([] {
        QSettings().remove(QStringLiteral("Server"));
        frmDatabaseLocation::setFirstUserRunner({});
    });
    frmDatabaseLocation::setFirstUserRunner([](dao::Database& system, qint16 location) -> std::optional<QString> {
        users::createFirstUser(system, location, QStringLiteral("FIRST-PW"));
        return QStringLiteral("FIRST-PW");
    });
    // The preferences' own dialog, its OK pressed with the owner's role and
    // password typed, the server it tried kept as the program keeps it.
    setPreferencesDialogRunner([&](const PreferencesValues&) {
        frmDatabaseLocation dialog;
        dialog.setServerSettings(owner);
        dialog.optServer()->click();
        dialog.cmdOk_Click();
        PreferencesAnswer answer = ok(QString());
        answer.PushedButton = dialog.PushedButton();
        answer.values.DBType = dialog.DBType();
        QSettings kept;
        dialog.ServerSettings().save(kept);
        return answer;
    });
    messages.queueAnswers({MsgAnswer::No, MsgAnswer::Yes});
    ASSERT_TRUE(startup::MDIForm_Load(services));

    EXPECT_EQ(texts(messages).size(), 2) << texts(messages).join(u'|').toStdString();
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(gsUserID, users::firstUserID());
    ASSERT_TRUE(gclsData && gclsData->serverSettings() && gclsData->dbSystem());
    EXPECT_EQ(gclsData->serverSettings()->database, database);
    EXPECT_EQ(gclsData->serverSettings()->role,
              dao::server::shopRoleName(database, dao::server::RoleKind::Login, users::firstUserID()));
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->systemAccess);
    EXPECT_EQ(desktops, 1);
}

// A data folder's own: its system file looked for before it is opened.
TEST_F(StartupTest, AFolderWithoutTheSystemDatabaseAsksOnceThenForcesTheDialog)
{
    configure(QStringLiteral("ACCESS"), newFolder.path());
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    settings.answers.append(ok(store.path()));
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, NotFound);
    EXPECT_EQ(messages.last().title, QStringLiteral("Invalid System Directory Path:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_TRUE(gbForceLocationDialog);
    ASSERT_EQ(settings.shown.size(), 1);
    EXPECT_EQ(settings.shown.first().SystemDatabaseLocation, newFolder.path());
    EXPECT_EQ(gclsData->DBPath(), store.path());
    EXPECT_EQ(installationSetting(QStringLiteral("SystemDB")), store.path());
    EXPECT_EQ(logRows(), 1);
}

// What a restore cut short left in the folder is settled before any file of
// it is opened; a folder that cannot be settled is not opened at all.
TEST_P(StartupOnEveryStore, TheDataFolderIsSettledBeforeItIsOpened)
{
    store.nameInSettings();
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    QStringList settled;
    bool openWhenSettled = true;
    setDataFolderSettler([&](const QString& path) {
        settled << path;
        openWhenSettled = gclsData != nullptr;
    });
    ASSERT_TRUE(startup::MDIForm_Load(services));
    // A shop on its server has no folder: what killed backups left beside their archives is settled all the same.
    EXPECT_EQ(settled, QStringList{onServer() ? QString() : store.path()});
    EXPECT_FALSE(openWhenSettled);
    ASSERT_TRUE(gclsData);

    gclsData.reset();
    resetProgramState();
    messages.clear();
    setDataFolderSettler([](const QString&) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error: the journal is unreadable."));
    });
    EXPECT_THROW(startup::MDIForm_Load(services), ProgramEnded);
    setDataFolderSettler({});
    EXPECT_FALSE(gclsData);
    EXPECT_EQ(loginDialogs, 1);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("the journal is unreadable"))) << messages.last().text.toStdString();
}

// A data folder's own: a folder without its files.
TEST_F(StartupTest, CancelledForcedDialogLetsTheOpenFailAndEnd)
{
    configure(QStringLiteral("ACCESS"), newFolder.path());
    EXPECT_THROW(startup::MDIForm_Load(services), ProgramEnded);
    ASSERT_GE(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown().first().text, NotFound);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  ")))
        << messages.last().text.toStdString();
    EXPECT_FALSE(gclsData);
    EXPECT_EQ(loginDialogs, 0);
}

TEST_P(StartupOnEveryStore, AServerThatCannotBeOpenedIsNamedAndTheDialogShownUntilADataPlaceOpens)
{
    // The shop's server is chosen, and nothing answers where it is said to be.
    dao::server::Settings server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = PgCluster::closedPort();
    server.database = QStringLiteral("shop");
    server.role = QStringLiteral("counter");
    {
        QSettings stored;
        server.save(stored);
    }
    const auto forget = qScopeGuard([] { QSettings().remove(QStringLiteral("Server")); });
    configure(QStringLiteral("ODBC"), QString());
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};

    // Cancelled, the dialog ends the program before any login.
    EXPECT_THROW(startup::MDIForm_Load(services), ProgramEnded);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("The Shop's Server:"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("127.0.0.1:%1").arg(server.port)));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("address and port")));
    // No system file is looked for on a server.
    EXPECT_FALSE(texts(messages).contains(NotFound));
    EXPECT_EQ(settings.shown.size(), 1);
    EXPECT_FALSE(gclsData);
    EXPECT_EQ(loginDialogs, 0);

    // The dialog names the store's data this time: it opens, and the login follows.
    resetProgramState();
    messages.clear();
    settings.answers = {choose(store)};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    EXPECT_EQ(messages.shown().size(), 1);
    ASSERT_TRUE(gclsData);
    EXPECT_EQ(openPlace(), placeOf(store));
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(desktops, 1);
}

TEST_P(StartupOnEveryStore, CancelledLoginOrFirstUserEndsBeforeTheDesktop)
{
    store.nameInSettings();
    // The location has no user and the first-user dialog is cancelled.
    EXPECT_THROW(startup::MDIForm_Load(services), ProgramEnded);
    EXPECT_EQ(firstUserDialogs, 1);
    EXPECT_EQ(loginDialogs, 0);

    // The login is cancelled, then three failures.
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    for (const auto& tries : {QList<std::pair<QString, QString>>{},
                              QList<std::pair<QString, QString>>{{QStringLiteral("CLERK"), QStringLiteral("A")},
                                                                 {QStringLiteral("CLERK"), QStringLiteral("B")},
                                                                 {QStringLiteral("CLERK"), QStringLiteral("C")},
                                                                 {QStringLiteral("CLERK"), QStringLiteral("PW")}}}) {
        attempts = tries;
        EXPECT_THROW(startup::MDIForm_Load(services), ProgramEnded);
        EXPECT_FALSE(gclsData);
        EXPECT_EQ(desktops, 0);
        EXPECT_EQ(logRows(), 0);
        EXPECT_EQ(userPanel.last(), QString());
    }
    EXPECT_EQ(loginDialogs, 2);
}

TEST_P(StartupOnEveryStore, ExitWritesTheLogoutTimeOfTheSessionOnly)
{
    store.nameInSettings();
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    // A row of another store with the same session number.
    store.execute(Data, QStringLiteral("INSERT INTO tblLoginLog (SessionNum, UserName, InTime, LocationNum) "
                                       "VALUES (1, 'OTHER', '2020-01-01 08:00:00', 2)"));
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    ASSERT_EQ(glSessionNum, 1);
    messages.clear();

    const QString outTime = QStringLiteral("SELECT OutTime FROM tblLoginLog WHERE SessionNum = 1 AND LocationNum = %1");
    messages.queueAnswer(MsgAnswer::No);
    EXPECT_FALSE(startup::MDIForm_Unload(false));
    EXPECT_EQ(messages.last().text, QStringLiteral("Are you sure you want to exit System!"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Close Option"));
    EXPECT_EQ(messages.last().buttons, 532);
    EXPECT_TRUE(store.scalar(Data, outTime.arg(1)).isNull());
    EXPECT_TRUE(gclsData);

    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(startup::MDIForm_Unload(false));
    EXPECT_FALSE(gclsData);
    const QDateTime written = store.scalar(Data, outTime.arg(1)).toDateTime();
    EXPECT_LE(qAbs(written.secsTo(DateText::now())), 5) << written.toString().toStdString();
    EXPECT_TRUE(store.scalar(Data, outTime.arg(2)).isNull());

    // Without the data object the exit reports the error and still closes.
    messages.clear();
    EXPECT_TRUE(startup::MDIForm_Unload(true));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  MDIForm.UnLoad:\r"
                                                              "Error Number  91")));
}


// "Get Updates" (a hidden item, run as its click would): the notice, then the
// main window closes as its exit does, with the session's logout time, but
// without the exit question.
TEST_P(StartupOnEveryStore, GetUpdatesTellsOfTheUpdatesAndClosesWithoutTheExitQuestion)
{
    store.nameInSettings();
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    messages.clear();
    WindowOpeners openers;
    ListingWindows listings;
    MDIForm main{openers, listings};
    startup::installMainWindowCommands(main);
    main.show();
    EXPECT_FALSE(main.mainMenu().item(QStringLiteral("mnuGetUpdates"))->isVisible());

    main.mainMenu().run(QStringLiteral("mnuGetUpdates"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Quenzar Updates need to be applied\n\nQuenzar will be shut down and restarted"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Appling Updates:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_TRUE(main.SkipExitPrompt());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(gclsData);
    EXPECT_FALSE(store.scalar(Data, QStringLiteral("SELECT OutTime FROM tblLoginLog WHERE SessionNum = 1")).isNull());
}


// Set Preferences over an open store: the open windows let go of their data
// before the databases close and read it again after, from the folder open then.
TEST_P(StartupOnEveryStore, AServerChosenInThePreferencesThatCannotBeOpenedLeavesTheDataOpenAndItsSettings)
{
    const ScopedEndProgramThrows endsHere;
    store.nameInSettings();
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    const std::shared_ptr<clsData> first = gclsData;
    // The server the settings name: the store's own, or for a folder one named before.
    dao::server::Settings before = store.server();
    if (!onServer()) {
        before.host = QStringLiteral("shop-server.lan");
        before.database = QStringLiteral("shop");
        before.role = QStringLiteral("office");
        before.passFile = QStringLiteral("/home/office/.pgpass");
        QSettings stored;
        before.save(stored);
    }
    const auto forget = qScopeGuard([] { QSettings().remove(QStringLiteral("Server")); });

    // The dialog confirmed a server (as a dialog does after its own trial) that
    // no longer answers when the databases are opened again.
    PreferencesAnswer toServer = ok(QString());
    toServer.values.DBType = QStringLiteral("ODBC");
    settings.answers.append(toServer);
    dao::server::Settings chosen = before;
    chosen.host = QStringLiteral("127.0.0.1");
    chosen.port = PgCluster::closedPort();
    setPreferencesDialogRunner([&](const PreferencesValues&) {
        QSettings stored;
        chosen.save(stored);
        return settings.answers.takeFirst().answer;
    });
    messages.clear();
    startup::SetPreferences(services);

    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("address and port"))) << messages.last().text.toStdString();
    // The store is open again, and every setting of the choice is as it was.
    ASSERT_TRUE(gclsData);
    EXPECT_EQ(openPlace(), placeOf(store));
    EXPECT_EQ(namedInSettings(), placeOf(store));
    EXPECT_EQ(gsDBType, onServer() ? QStringLiteral("ODBC") : QStringLiteral("ACCESS"));
    QSettings stored;
    const dao::server::Settings after = dao::server::Settings::fromSettings(stored);
    EXPECT_EQ(after.describe(), before.describe());
    EXPECT_EQ(after.passFile, before.passFile);
    EXPECT_EQ(loginDialogs, 1);
}

TEST_P(StartupOnEveryStore, SetPreferencesReopensTheDatabasesForTheOpenWindows)
{
    const ScopedEndProgramThrows endsHere;
    store.nameInSettings();
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    // Another store's data, with an ad tracker of its own.
    StoreFolder other(GetParam());
    other.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    other.execute(Data, QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'RADIO')"));
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    ASSERT_EQ(glSessionNum, 1);

    // A listing open over the data, and what it sees at each moment.
    ListingWindow::Settings ls;
    ls.windowName = QStringLiteral("frmAdTrackerLst");
    ls.caption = QStringLiteral("Ad Trackers");
    ls.listingSql = QStringLiteral("SELECT * FROM [tlkpAdTracker]");
    ListingWindow listing(ls);
    listing.Load();
    EXPECT_EQ(listing.model()->rowCount(), 0);
    QList<bool> heldWhileClosing;
    const QMetaObject::Connection watch = QObject::connect(
        &DatabaseReopen::notifier(), &DatabaseReopen::closing, &listing,
        [&] { heldWhileClosing.append(listing.recordset() != nullptr); });

    // Cancel: nothing changes.
    const std::shared_ptr<clsData> first = gclsData;
    messages.clear();
    startup::SetPreferences(services);
    EXPECT_EQ(gclsData, first);
    EXPECT_TRUE(gbForceLocationDialog);
    EXPECT_TRUE(heldWhileClosing.isEmpty());

    // A folder without the databases: refused before anything closes, the settings put back.
    settings.answers.append(ok(newFolder.path()));
    startup::SetPreferences(services);
    EXPECT_EQ(texts(messages), QStringList{NotFound});
    EXPECT_EQ(gclsData, first);
    EXPECT_EQ(namedInSettings(), placeOf(store));
    EXPECT_EQ(gsSystemDBPath, onServer() ? QString() : store.path());

    // A window that keeps its unsaved changes (Cancel) keeps the databases too.
    QObject keeper;
    bool keep = true;
    DatabaseReopen::notifier().addUnsavedWorkCheck(&keeper, [&keep] { return !keep; });
    settings.answers.append(choose(other));
    messages.clear();
    startup::SetPreferences(services);
    EXPECT_EQ(gclsData, first);
    EXPECT_EQ(namedInSettings(), placeOf(store));
    keep = false;

    // The same store again: opened anew, the session goes on.
    settings.answers.append(choose(store));
    startup::SetPreferences(services);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts(messages).join(u'|').toStdString();
    ASSERT_TRUE(gclsData);
    EXPECT_NE(gclsData, first);
    EXPECT_EQ(openPlace(), placeOf(store));
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(heldWhileClosing, QList<bool>{false});
    EXPECT_NE(listing.recordset(), nullptr);
    EXPECT_EQ(listing.model()->rowCount(), 0);
    EXPECT_EQ(installationSetting(QStringLiteral("ImportLocation")), QStringLiteral("/imports/"));

    // Another store: the session there ends, the clerk logs in to the other
    // one, and the listing shows the other store's rows.
    settings.answers.append(choose(other));
    startup::SetPreferences(services);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts(messages).join(u'|').toStdString();
    EXPECT_EQ(openPlace(), placeOf(other));
    EXPECT_EQ(namedInSettings(), placeOf(other));
    EXPECT_EQ(loginDialogs, 2);
    EXPECT_FALSE(store.scalar(Data, QStringLiteral("SELECT OutTime FROM tblLoginLog WHERE SessionNum = 1")).isNull());
    EXPECT_EQ(listing.model()->rowCount(), 1);

    // Back again with a login that is cancelled: the program ends, as at start-up.
    attempts.clear();
    settings.answers.append(choose(store));
    EXPECT_THROW(startup::SetPreferences(services), ProgramEnded);
    EXPECT_FALSE(gclsData);
    QObject::disconnect(watch);
}

// A workstation that keeps no role of the shop's server (nor any secret):
// nothing opens before the login, which opens the data as the person's own
// login; the preferences naming the same server open it again as that
// person, another server at its login.
TEST_P(StartupOnEveryStore, AWorkstationWithoutARoleOpensTheServerAsThePersonWhoLogsIn)
{
    if (!onServer()) { GTEST_SKIP() << "a data folder's files open before the login; it has no logins of a server"; }
    const ScopedEndProgramThrows endsHere;
    store.addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), 1, UserRights());
    dao::server::Settings workstation = store.server();
    workstation.role.clear();
    workstation.password.clear();
    workstation.passFile.clear();
    configure(QStringLiteral("ODBC"), QString());
    {
        QSettings stored;
        workstation.save(stored);
    }
    const auto forget = qScopeGuard([] { QSettings().remove(QStringLiteral("Server")); });
    const QString clerkLogin =
        dao::server::shopRoleName(workstation.database, dao::server::RoleKind::Login, QStringLiteral("CLERK"));

    // A wrong password is the server's refusal, told as any failed login.
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("WRONG")}, {QStringLiteral("CLERK"), QStringLiteral("PW")}};
    ASSERT_TRUE(startup::MDIForm_Load(services));
    EXPECT_EQ(firstUserDialogs, 0);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(texts(messages), QStringList{QStringLiteral("Invalid Login or Password")});
    EXPECT_EQ(gsUserID, QStringLiteral("CLERK"));
    EXPECT_EQ(glSessionNum, 1);
    ASSERT_TRUE(gclsData && gclsData->serverSettings());
    EXPECT_EQ(gclsData->serverSettings()->role, clerkLogin);
    EXPECT_EQ(desktops, 1);

    // The same server chosen again: open again as the clerk, without a login.
    const std::shared_ptr<clsData> first = gclsData;
    messages.clear();
    PreferencesAnswer toServer = ok(QString());
    toServer.values.DBType = QStringLiteral("ODBC");
    settings.answers.append({toServer, workstation});
    startup::SetPreferences(services);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts(messages).join(u'|').toStdString();
    ASSERT_TRUE(gclsData && gclsData->dbData());
    EXPECT_NE(gclsData, first);
    EXPECT_EQ(gclsData->serverSettings()->role, clerkLogin);
    EXPECT_EQ(loginDialogs, 1);

    // Another shop's server: its login opens it as the clerk's login there.
    StoreFolder other(Store::Server);
    other.addUser(QStringLiteral("CLERK"), QStringLiteral("PW2"), 1, UserRights());
    dao::server::Settings otherWorkstation = other.server();
    otherWorkstation.role.clear();
    otherWorkstation.password.clear();
    attempts = {{QStringLiteral("CLERK"), QStringLiteral("PW2")}};
    settings.answers.append({toServer, otherWorkstation});
    startup::SetPreferences(services);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts(messages).join(u'|').toStdString();
    EXPECT_EQ(loginDialogs, 2);
    ASSERT_TRUE(gclsData && gclsData->dbData());
    EXPECT_EQ(gclsData->serverSettings()->database, otherWorkstation.database);
    EXPECT_EQ(gclsData->serverSettings()->role,
              dao::server::shopRoleName(otherWorkstation.database, dao::server::RoleKind::Login, QStringLiteral("CLERK")));
}

} // namespace
