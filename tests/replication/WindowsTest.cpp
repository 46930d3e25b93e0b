// The internet synchronisation dialog, the replication wizard and the main
// window's "Synchronize Database" command, used as a person would, on a
// store's data in its folder and on the shop's server.

#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmCustomerLst.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "replication/MasterSchema.h"
#include "replication/clsJRO.h"
#include "replication/frmDataReplication.h"
#include "replication/frmInternetSync.h"
#include "shell/LoginSession.h"
#include "shell/PasswordHash.h"
#include "tests/replication/ReplicationStores.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace replication;

namespace {

// Points the program's settings at a master for the life of a scope.
struct MasterInSettings {
    explicit MasterInSettings(const MasterSettings& s)
    {
        QSettings settings;
        s.save(settings);
    }
    ~MasterInSettings() { QSettings().remove(QStringLiteral("Replication")); }
};

void click(QWidget& window, const char* button)
{
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// The windows the replication windows open modally, recorded instead of
// waited for: the conflicts a run shows, as their grid holds them.
struct RecordedModals {
    RecordedModals()
    {
        registerWindows();
        windowOpeners().setModalRunner([this](QWidget& w) {
            QStringList rows;
            if (auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdConflicts"))) {
                for (int r = 0; r < grid->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < grid->columnCount(); ++c) { cells.append(grid->item(r, c)->text()); }
                    rows.append(cells.join(u'|'));
                }
            }
            opened.append({w.objectName(), rows});
            return 1;
        });
    }
    ~RecordedModals() { windowOpeners().setModalRunner({}); }
    QList<std::pair<QString, QStringList>> opened;
};

// The customer's value of a field in the open data database.
QString customerField(int custNum, const char* field)
{
    auto rs = gclsData->dbData()->OpenRecordset(
        QStringLiteral("SELECT %1 FROM tblCustomers WHERE CustNum = :c").arg(QLatin1String(field)), 4, 0,
        {{QStringLiteral("c"), custNum}});
    const QString v = rs->EOF_() ? QStringLiteral("<none>") : rs->Fields(0).Value().toString();
    rs->Close();
    return v;
}

} // namespace

// The windows on a store's data in its folder or on the shop's server.
class InternetSyncDialog : public ::testing::TestWithParam<Store> {
protected:
    // An exchange of one of a store's databases (its file's name), as the
    // dialog starts it for that store.
    static SyncOutcome exchange(const MasterSettings& role, ReplicaStore& store, const QString& file)
    {
        clsJRO jro;
        if (store.store() == Store::Server) { jro.setShopServer(store.server()); }
        jro.setMasterSettings(role);
        jro.setLocationNum(1);
        return jro.InternetSync(QStringLiteral("https://corporate.example/") + file, store.path() + file);
    }
    // The dialog as "Synchronize Database" opens it for location 1 of a store's folder.
    static void prepare(frmInternetSync& dialog, int type, const QString& dataPath)
    {
        dialog.setReplicationType(type);
        dialog.setReplicationServer(QStringLiteral("https://corporate.example"));
        dialog.setDataPath(dataPath);
        dialog.setLocationNum(1);
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, InternetSyncDialog, everyStore(), storeName);

class ReplicationWizardOnAStore : public ::testing::TestWithParam<Store> {};

INSTANTIATE_TEST_SUITE_P(Stores, ReplicationWizardOnAStore, everyStore(), storeName);

class SynchronizeDatabaseCommand : public ::testing::TestWithParam<Store> {
protected:
    void setDefaults(const QVariant& server, int type, const QString& masterPath)
    {
        gclsData->dbSystem()->Execute(QStringLiteral("UPDATE [DEFAULTS] SET ReplicationServer = :s, ReplicationType = :t, "
                                                     "MasterPath = :m WHERE DefaultModule = :l"),
                                      {{QStringLiteral("s"), server}, {QStringLiteral("t"), type},
                                       {QStringLiteral("m"), masterPath}, {QStringLiteral("l"), gclsData->LocationNum()}});
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, SynchronizeDatabaseCommand, everyStore(), storeName);

TEST_P(InternetSyncDialog, ReadyExchangingDoneOrFailed)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_dialog"), QStringLiteral("dlg"), 1);
    ReplicaStore store(GetParam());
    store.addCustomer(1, 1, QStringLiteral("O'Brien"), QStringLiteral("{D-1}"), QDateTime(QDate(2003, 8, 2), QTime(9, 0)));
    store.closeAll();

    struct Case {
        const char* password;
        int type;
        const char* status;
        const char* caption;
        bool enabled;
        int errorBoxes;
    } cases[] = {
        {"dlg", 2, "Synchronization is Complete ...", "&Ok", true, 0},
        // Each database's exchange reports its own failure, the system database's too.
        {"wrong", 2, "Synchronization Failed ...", "&Ok", true, 2},
        {"wrong", 3, "Please Wait, Synchronizing Database with Corporate", "&Sync Now", false, 1},
    };
    for (const Case& c : cases) {
        MasterInSettings settings(pg->roleSettings(db, QStringLiteral("store_dialog"), QString::fromLatin1(c.password)));
        ScopedScriptedMessages messages;
        frmInternetSync dialog;
        prepare(dialog, c.type, store.path());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Internet Sync"));
        EXPECT_EQ(dialog.statusText(), QStringLiteral("Click the Sync Now Button to Begin"));
        EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("&Sync Now"));
        // The program has the store's data open; type 2 lets go of it for the run.
        store.openGlobal();
        click(dialog, "cmdOk");
        gclsData.reset();
        EXPECT_EQ(dialog.statusText(), QString::fromLatin1(c.status)) << c.password << " type " << c.type;
        EXPECT_EQ(dialog.okButton()->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.enabled);
        EXPECT_EQ(messages.shown().size(), c.errorBoxes);
        for (const ShownMessage& m : messages.shown()) {
            EXPECT_TRUE(m.text.contains(QStringLiteral("Error Number:"))) << m.text.toStdString();
            EXPECT_FALSE(m.text.contains(QStringLiteral("wrong"))) << "the secret is never shown";
        }
        if (c.enabled) {
            click(dialog, "cmdOk"); // the finished dialog closes
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
    EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT LastName FROM tblCustomers"))->rows[0][0].toString(),
              QStringLiteral("O'Brien"));
}

// The wizard's captions as the organisation's replication choices name them
// ("JRO" closes the files, "DAO" leaves them open), each label read out with
// its box.
TEST(ReplicationWizard, CaptionsNameTheChoicesAsTheOrganisationDoes)
{
    frmDataReplication wizard;
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdCreatePartialReplica", "Create Partial Replica"},
        {"cmdInternetSync", "Internet Sync JRO"},
        {"cmdInternetSyncDAO", "Internet Sync DAO"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = wizard.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
    }
    auto* masterPath = wizard.findChild<QLineEdit*>(QStringLiteral("txtMasterPath"));
    QLabel* label = nullptr;
    for (QLabel* l : wizard.findChildren<QLabel*>()) {
        if (l->buddy() == masterPath) { label = l; }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Master Path (Direct Sync):"));
}

TEST_P(ReplicationWizardOnAStore, CreatesDesignMasterReplicasAndExchanges)
{
    if (GetParam() == Store::Server) {
        GTEST_SKIP() << "a design master and its replicas are a data folder's database files copied and exchanged "
                        "file with file; a store on the shop's server keeps no files and refuses them "
                        "(AStoreOnTheShopsServerKeepsNoReplicaFilesAndExchangesThroughTheMaster)";
    }
    ReplicaStore store(GetParam());
    store.openGlobal();
    ScopedScriptedMessages messages;
    frmDataReplication wizard;
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Replication Wizard"));
    EXPECT_EQ(wizard.findChild<QLineEdit*>(QStringLiteral("txtCurrentDatabase"))->text(), store.path());
    wizard.findChild<QCheckBox*>(QStringLiteral("chkPartialReplica"))->setChecked(true);
    click(wizard, "cmdCreateDesignMaster");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Process Complete ..."));
    EXPECT_NE(gclsData, nullptr) << "the databases are open again";
    EXPECT_EQ(clsJRO::replicaType(store.path() + QStringLiteral("DATA.MDB")), 1);
    EXPECT_EQ(clsJRO::replicaType(store.path() + QStringLiteral("System.MDB")), 1);

    click(wizard, "cmdCreateReplica");
    EXPECT_EQ(clsJRO::replicaType(store.path() + QStringLiteral("replica/2/DATA.MDB")), 2);
    wizard.findChild<QLineEdit*>(QStringLiteral("txtLocationNum"))->setText(QStringLiteral("3"));
    click(wizard, "cmdCreatePartialReplica");
    EXPECT_EQ(clsJRO::replicaType(store.path() + QStringLiteral("replica/3/System.MDB")), 3);
    EXPECT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.last().text, QStringLiteral("Process Complete ..."));

    // The store, working as replica 2's design master, exchanges with the
    // replica folder as its master path.
    wizard.findChild<QLineEdit*>(QStringLiteral("txtMasterPath"))->setText(store.path() + QStringLiteral("replica/2/"));
    click(wizard, "cmdDirectSync");
    EXPECT_EQ(messages.last().text, QStringLiteral("Process Complete ..."));
    // A master path with no files: the failure is shown and nothing claims completion.
    wizard.findChild<QLineEdit*>(QStringLiteral("txtMasterPath"))->setText(store.path() + QStringLiteral("nowhere/"));
    const int before = int(messages.shown().size());
    click(wizard, "cmdDirectSync");
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("frmDataReplication.cmdDirectSync_Click"))) << messages.last().text.toStdString();
    EXPECT_NE(gclsData, nullptr);
    // No master in the settings: the exchange of the open databases fails
    // visibly and the button is usable again.
    QSettings().remove(QStringLiteral("Replication"));
    click(wizard, "cmdInternetSyncDAO");
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("frmDataReplication.cmdInternetSyncDAO_Click")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(wizard.findChild<QPushButton*>(QStringLiteral("cmdInternetSyncDAO"))->isEnabled());
    gclsData.reset();
}

TEST_P(SynchronizeDatabaseCommand, ActsOnTheLocationsReplicationType)
{
    ReplicaStore store(GetParam());
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    struct Case {
        QVariant server;
        int type;
        QString masterPath;
        const char* message; // contained in the last box; empty: no box
    } cases[] = {
        {QVariant(), 1, QString(), "Please set the Replication Server in the Organization Information"},
        {QStringLiteral("https://corporate.example"), 0, QString(), "Process Complete ..."},
        // No design master there (and, on the shop's server, no files to exchange).
        {QStringLiteral("https://corporate.example"), 1, store.path() + QStringLiteral("nowhere"), "MDIForm.mnuReplicate_Click"},
        {QStringLiteral("https://corporate.example"), 7, QString(), ""},
    };
    for (const Case& c : cases) {
        setDefaults(c.server, c.type, c.masterPath);
        ScopedScriptedMessages messages;
        SynchronizeDatabase();
        if (*c.message == 0) {
            EXPECT_TRUE(messages.shown().isEmpty()) << "type " << c.type;
        } else {
            ASSERT_FALSE(messages.shown().isEmpty()) << "type " << c.type;
            EXPECT_TRUE(messages.last().text.contains(QString::fromLatin1(c.message))) << messages.last().text.toStdString();
            EXPECT_FALSE(messages.last().text.contains(QStringLiteral("Process Complete")) && c.type == 1 && !c.server.isNull());
        }
        ASSERT_NE(gclsData, nullptr) << "the databases are open again";
    }
    gclsData.reset();
}

// A listening address that takes connections and never answers: the kernel
// accepts them into its queue, nothing reads or writes.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_fd, 8) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~SilentListener() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The internet synchronisation's connection test reaches the master as the
// exchange does: its server answering (with the exchange's TLS), an address
// that refuses, one that never answers, a certificate not trusted, a master
// not named; each finding with the lines that say what it found, naming
// where it looked, and only where the master answered that the connection is there.
TEST(MasterReachTest, TheMastersServerAnswersOrTheFindingSaysWhyNot)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    const MasterSettings master = pg->roleSettings(db, QStringLiteral("nobody_yet"), QStringLiteral("unused"));
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    const QStringList answered{
        QStringLiteral("Local system has a valid connection to the Internet, but it may or may not be currently connected."),
        QStringLiteral("Local system uses a local area network to connect to the Internet.")};
    const auto at = [&master](int port) { return master.host + u':' + QString::number(port); };
    const QStringList untrusted{
        QStringLiteral("The stores' master at %1 began no session: no master's server is there, or its "
                       "certificate is not trusted here.")
            .arg(at(master.port))};
    struct Case {
        const char* what;
        std::function<void(MasterSettings&)> change;
        MasterReach reach;
        QStringList lines;
    };
    const QString authority = PgCluster::instance()->rootCertificate();
    const int closed = PgCluster::closedPort();
    const Case cases[] = {
        {"the master's server, before any logon", [](MasterSettings&) {}, MasterReach::Reached, answered},
        {"its certificate checked against its authority",
         [&authority](MasterSettings& m) {
             m.sslMode = QStringLiteral("verify-ca");
             m.sslRootCert = authority;
         },
         authority.isEmpty() ? MasterReach::NoSession : MasterReach::Reached, authority.isEmpty() ? untrusted : answered},
        // The exchange would refuse such a server: so does the test.
        {"its certificate checked against other authorities",
         [](MasterSettings& m) {
             m.sslMode = QStringLiteral("verify-ca");
             m.sslRootCert = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
         },
         MasterReach::NoSession, untrusted},
        {"a closed port", [closed](MasterSettings& m) { m.port = closed; }, MasterReach::Refused,
         {QStringLiteral("The stores' master at %1 refused the connection: no server there takes it.").arg(at(closed))}},
        {"an address that never answers", [&silent](MasterSettings& m) { m.port = silent.port(); },
         MasterReach::NoAnswer,
         {QStringLiteral("The stores' master at %1 did not answer within 2 seconds.").arg(at(silent.port()))}},
        {"an address no one knows", [](MasterSettings& m) { m.host = QStringLiteral("master.invalid"); },
         MasterReach::UnknownAddress,
         {QStringLiteral("The stores' master's address master.invalid is no name this computer can look up.")}},
    };
    const QStringList notSet{QStringLiteral(
        "No stores' master is set for this workstation: the Replication settings name no address, database or role "
        "of it.")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MasterSettings settings = master;
        c.change(settings);
        QElapsedTimer took;
        took.start();
        const MasterReach reach = reachMaster(settings, 2000);
        EXPECT_EQ(int(reach), int(c.reach));
        EXPECT_LT(took.elapsed(), 10000) << "a short wait";
        EXPECT_EQ(connectionStateLines(reach, settings, 2000), c.lines);
    }
    // A master without its address, database or role is not tried: the
    // exchange could not log on to it.
    for (const auto& unset : {&MasterSettings::host, &MasterSettings::database, &MasterSettings::role}) {
        MasterSettings settings = master;
        (settings.*unset).clear();
        EXPECT_EQ(int(reachMaster(settings, 2000)), int(MasterReach::NotSet));
        EXPECT_EQ(connectionStateLines(MasterReach::NotSet, settings, 2000), notSet);
    }
    EXPECT_EQ(connectionStateLines(MasterReach::NoNetwork, master, 2000),
              QStringList({QStringLiteral("Local system is in offline mode."),
                           QStringLiteral("No network leads to the stores' master at %1.").arg(at(master.port))}));
}

// Types 2 and 3 open the Internet Sync window only when the master answers;
// else the box, and the window stays shut. The state lines go to the main window.
TEST_P(SynchronizeDatabaseCommand, InternetSynchronisationFirstTestsTheConnectionToTheMaster)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    ReplicaStore store(GetParam());
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    SilentListener silent;
    registerWindows();
    QStringList opened;
    windowOpeners().setModalRunner([&opened](QWidget& w) {
        opened << w.objectName() + u' ' + w.property("ReplicationType").toString();
        return 0;
    });
    const auto forget = qScopeGuard([] { windowOpeners().setModalRunner({}); });
    const MasterSettings master = pg->roleSettings(db, QStringLiteral("store_sync"), QStringLiteral("unused"));
    const QString connected = QStringLiteral("Local system has a valid connection to the Internet");
    const int closed = PgCluster::closedPort();
    struct Case {
        int type;
        int port;           // 0: no master in the settings
        bool reached;
        QString finding;    // the first line written
    } cases[] = {
        {2, master.port, true, connected + QStringLiteral(", but it may or may not be currently connected.")},
        {3, master.port, true, connected + QStringLiteral(", but it may or may not be currently connected.")},
        {2, closed, false,
         QStringLiteral("The stores' master at %1:%2 refused the connection: no server there takes it.")
             .arg(master.host)
             .arg(closed)},
        {3, silent.port(), false,
         QStringLiteral("The stores' master at %1:%2 did not answer within 5 seconds.").arg(master.host).arg(silent.port())},
        {3, 0, false,
         QStringLiteral("No stores' master is set for this workstation: the Replication settings name no address, "
                        "database or role of it.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " port " << c.port);
        MasterSettings settings = master;
        settings.port = c.port;
        std::optional<MasterInSettings> named;
        if (c.port != 0) { named.emplace(settings); }
        setDefaults(QStringLiteral("https://corporate.example"), c.type, QString());
        opened.clear();
        QStringList lines;
        ScopedScriptedMessages messages;
        SynchronizeDatabase([&lines](const QString& line) { lines << line; });
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), c.finding);
        // Only a master that answered is a connection.
        EXPECT_EQ(lines.filter(connected).size(), c.reached ? 1 : 0) << lines.join(u'|').toStdString();
        if (c.reached) {
            EXPECT_EQ(opened, QStringList{QStringLiteral("frmInternetSync %1").arg(c.type)});
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().title.toStdString() << ": " << messages.last().text.toStdString();
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().title, QStringLiteral("No Internet Connection:"));
            EXPECT_EQ(messages.last().text,
                      QStringLiteral("Please Establish a connection to the Interent\n\nIf you have a connection to the "
                                     "Internet, then Call the System Administrator to make sure the Web Site is up."));
            EXPECT_EQ(messages.last().buttons, 64);
        }
        ASSERT_NE(gclsData, nullptr);
    }
    gclsData.reset();
}

// Type 1 with a real design master: the store's replica exchanges with it.
TEST_P(SynchronizeDatabaseCommand, TypeOneExchangesWithTheDesignMasterOfTheMasterPath)
{
    if (GetParam() == Store::Server) {
        GTEST_SKIP() << "type 1 exchanges a data folder's replica files with its design master's files; a store on "
                        "the shop's server keeps no files (its refusal: ActsOnTheLocationsReplicationType)";
    }
    ReplicaStore store(GetParam());
    const QString masterFolder = store.path() + QStringLiteral("master/");
    store.closeAll();
    {
        clsJRO jro;
        QDir().mkpath(masterFolder);
        for (const QString& f : {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB")}) {
            ASSERT_TRUE(QFile::rename(store.path() + f, masterFolder + f));
            jro.MakeColumnLevelDesignMaster(masterFolder + f);
            jro.MakeNewFullReplica(masterFolder + f, store.path() + f, QStringLiteral("Store"));
        }
    }
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    setDefaults(QStringLiteral("https://corporate.example"), 1, masterFolder);
    gclsData->dbData()->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 77, 'O''Hara')"),
                                QVariantMap{});
    ScopedScriptedMessages messages;
    SynchronizeDatabase();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("Process Complete ..."));
    auto master = dao::Database::open(masterFolder + QStringLiteral("DATA.MDB"));
    EXPECT_EQ(master->OpenRecordset(QStringLiteral("SELECT LastName FROM tblCustomers WHERE CustNum = 77"), 4)->Fields(0).Value().toString(),
              QStringLiteral("O'Hara"));
    master->Close();
    gclsData.reset();
}

// While a synchronisation runs the open windows let go of their rows, and read
// them again when it ends: the entry window shows the row as the run left it
// and saves over it, the listing keeps its rows, and the next run is not held
// up by them. With the databases kept open (type 3) and closed (type 2).
TEST_P(InternetSyncDialog, OpenWindowsLetGoOfTheirRowsAndReadThemAgain)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_win"), QStringLiteral("win"), 1);
    const MasterSettings role = pg->roleSettings(db, QStringLiteral("store_win"), QStringLiteral("win"));
    MasterInSettings settings(role);
    RecordedModals modals;
    ReplicaStore other(GetParam()), here(GetParam());
    other.addCustomer(1, 5, QStringLiteral("ROSA"), QStringLiteral("{W-5}"), QDateTime(QDate(2003, 8, 2), QTime(9, 0)));
    other.closeAll();
    ASSERT_TRUE(exchange(role, other, QStringLiteral("DATA.MDB")).ok);
    here.openGlobal();
    auto syncHere = [&](int type) {
        ScopedScriptedMessages messages;
        frmInternetSync dialog;
        prepare(dialog, type, here.path());
        click(dialog, "cmdOk");
        EXPECT_EQ(dialog.statusText(), QStringLiteral("Synchronization is Complete ...")) << "type " << type;
        EXPECT_TRUE(messages.shown().isEmpty()) << "type " << type << ": " << messages.last().text.toStdString();
    };
    syncHere(3);
    ASSERT_EQ(customerField(5, "LastName"), QStringLiteral("ROSA"));

    for (const auto& [type, city] : {std::pair{3, QStringLiteral("Arlington")}, std::pair{2, QStringLiteral("Denton")}}) {
        other.execute(QStringLiteral("UPDATE tblCustomers SET City = :c WHERE CustNum = 5"), {{QStringLiteral("c"), city}});
        other.closeAll();
        ASSERT_TRUE(exchange(role, other, QStringLiteral("DATA.MDB")).ok);

        frmCustomerAdd entry;
        entry.setLocationNum(1);
        entry.setCustNum(5);
        entry.setPushedButton(1);
        entry.Display();
        frmCustomerLst listing;
        listing.Load();
        const int listed = listing.model()->rowCount();
        ASSERT_GT(listed, 0);

        syncHere(type);
        ASSERT_NE(gclsData, nullptr) << "type " << type;
        EXPECT_EQ(entry.txtCity->text(), city) << "type " << type << ": the window reads the row again";
        EXPECT_EQ(listing.model()->rowCount(), listed) << "type " << type << ": the listing keeps its rows";
        ScopedScriptedMessages messages;
        const QString first = QStringLiteral("Rosa %1").arg(type);
        entry.txtFirstName->setText(first);
        entry.cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << "type " << type << ": " << messages.last().text.toStdString();
        EXPECT_EQ(customerField(5, "FirstName"), first);
        EXPECT_EQ(customerField(5, "City"), city);
        // The next run goes through with the windows still open.
        syncHere(type);
        EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT FirstName FROM tblCustomers WHERE CustNum = 5"))
                      ->rows[0][0]
                      .toString(),
                  first);
    }
    EXPECT_TRUE(modals.opened.isEmpty()) << "no conflict: each change was made on one side only";
    gclsData.reset();
}

// A row changed here and at the master is shown to the person when the run
// ends, with both values; and the dialog says which tables stay at this store.
TEST_P(InternetSyncDialog, RowsChangedOnBothSidesAreShownAfterTheRun)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_both"), QStringLiteral("both"), 1);
    const MasterSettings role = pg->roleSettings(db, QStringLiteral("store_both"), QStringLiteral("both"));
    MasterInSettings settings(role);
    RecordedModals modals;
    ReplicaStore a(GetParam()), b(GetParam());
    a.addCustomer(1, 5, QStringLiteral("ROSA"), QStringLiteral("{ROSA}"), QDateTime(QDate(2003, 8, 2), QTime(9, 0)));
    a.closeAll();
    b.closeAll();
    auto syncData = [&](ReplicaStore& s) { return exchange(role, s, QStringLiteral("DATA.MDB")); };
    ASSERT_TRUE(syncData(a).ok);
    ASSERT_TRUE(syncData(b).ok);
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Arlington', HomePhoneNumber = '(817) 555-0199' WHERE CustNum = 5"));
    b.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Denton', HomePhoneNumber = '(940) 555-0100' WHERE CustNum = 5"));
    a.closeAll();
    b.closeAll();
    ASSERT_TRUE(syncData(a).ok);
    // The program has b's data open; type 2 lets go of it for the run.
    b.openGlobal();

    ScopedScriptedMessages messages;
    frmInternetSync dialog;
    prepare(dialog, 2, b.path());
    const QString kept = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtKeptAtThisStore"))->toPlainText();
    for (const char* local : {"tblUniqueID", "tblPayments", "tblLoginLog", "SetupCheckList", "DBVersion", "Contracts.MDB"}) {
        EXPECT_TRUE(kept.contains(QLatin1String(local))) << local << " in " << kept.toStdString();
    }
    for (const char* carried : {"tblCustomers", "Company_Info", "Users", "tblZipCode"}) {
        EXPECT_FALSE(kept.contains(QLatin1String(carried) + QLatin1Char(','))) << carried << " in " << kept.toStdString();
    }
    click(dialog, "cmdOk");
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Synchronization is Complete ..."));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    ASSERT_EQ(modals.opened.size(), 1);
    EXPECT_EQ(modals.opened[0].first, QStringLiteral("frmReplicationConflicts"));
    // Each field both changed, on a line naming the table, the customer and the field.
    EXPECT_EQ(modals.opened[0].second,
              (QStringList{QStringLiteral("tblCustomers|ROSA (LocationNum 1, CustNum 5)|City|Denton|Arlington"),
                           QStringLiteral("tblCustomers|ROSA (LocationNum 1, CustNum 5)|HomePhoneNumber|(940) 555-0100|(817) 555-0199")}));
    gclsData.reset();
}

// The conflict list names each row as a person knows it and each field both
// sides changed with both values; a password's values are never shown, and a
// row one side deleted shows both rows as logged.
TEST(ReplicationConflictsWindow, NamesTheRowAndFieldWithBothValuesButNoPassword)
{
    QList<ConflictRow> rows;
    ConflictRow customer{7, QStringLiteral("tblCustomers"), QStringLiteral("{6CCD9F84}"), QStringLiteral("City: Denton; ZipCode: 76201"),
                         QStringLiteral("City: Arlington; ZipCode: NULL"), QStringLiteral("Rosa Diaz (LocationNum 1, CustNum 5)"),
                         {{QStringLiteral("City"), QStringLiteral("Denton"), QStringLiteral("Arlington")},
                          {QStringLiteral("ZipCode"), QStringLiteral("76201"), QString()}}};
    ConflictRow user{7, QStringLiteral("Users"), QStringLiteral("1|CLERK"), QStringLiteral("secret"), QStringLiteral("secret"),
                     QStringLiteral("Kim Lee (LocationNum 1, UserID CLERK)"),
                     {{QStringLiteral("Password"), QStringLiteral("$argon2id$here"), QStringLiteral("$argon2id$master")},
                      {QStringLiteral("LastName"), QStringLiteral("Lee"), QStringLiteral("Li")}}};
    ConflictRow deleted{7, QStringLiteral("tlkpModel"), QStringLiteral("M-1"), QStringLiteral("ModelNumber: M-1"),
                        QStringLiteral("(deleted)"), QString(), {}};
    rows << customer << user << deleted;

    frmReplicationConflicts window;
    window.setConflicts(rows);
    QTableWidget* grid = window.grid();
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c) { headers.append(grid->horizontalHeaderItem(c)->text()); }
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Table"), QStringLiteral("Row"), QStringLiteral("Field"),
                                    QStringLiteral("Value Here (Replaced)"), QStringLiteral("Value at the Master (Kept)")}));
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) { cells.append(grid->item(r, c)->text()); }
        lines.append(cells.join(u'|'));
    }
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("tblCustomers|Rosa Diaz (LocationNum 1, CustNum 5)|City|Denton|Arlington"),
                         QStringLiteral("tblCustomers|Rosa Diaz (LocationNum 1, CustNum 5)|ZipCode|76201|(empty)"),
                         QStringLiteral("Users|Kim Lee (LocationNum 1, UserID CLERK)|Password|(not shown)|(not shown)"),
                         QStringLiteral("Users|Kim Lee (LocationNum 1, UserID CLERK)|LastName|Lee|Li"),
                         QStringLiteral("tlkpModel|M-1||ModelNumber: M-1|(deleted)"),
                     }));
    EXPECT_FALSE(lines.join(u' ').contains(QLatin1String("argon2"))) << "no password's hash, not even in a tip";
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            EXPECT_FALSE(grid->item(r, c)->toolTip().contains(QLatin1String("argon2")));
        }
    }
}

// For the master's owner: the master's tables made from the window, again
// without harm, and a store added, at once or as statements to run.
TEST(ReplicationWizard, TheOwnerMakesTheMasterAndAddsAStore)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createEmptyDatabase();
    const MasterSettings owner = pg->ownerSettings(db);
    frmDataReplication wizard;
    auto box = [&](const char* name) { return wizard.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    box("txtMasterHost")->setText(owner.host);
    box("txtMasterPort")->setText(QString::number(owner.port));
    box("txtMasterDatabase")->setText(db);
    box("txtMasterOwner")->setText(owner.role);
    for (int i = 0; i < 2; ++i) {
        ScopedScriptedMessages messages;
        click(wizard, "cmdMakeMaster");
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("The master's tables are made"))) << messages.last().text.toStdString();
    }
    MasterLink link(owner);
    EXPECT_TRUE(link.QueryMaster(QStringLiteral("dbSystem"), QStringLiteral("SELECT 1 FROM information_schema.tables WHERE "
                                                                            "table_schema = 'quenzar_system' AND table_name = 'users'")));

    // A store needs its role and location.
    {
        ScopedScriptedMessages messages;
        click(wizard, "cmdAddStore");
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("Please enter the Store's Role"));
    }
    const QString secret = QStringLiteral("N0rth'pw\\x");
    box("txtStoreRole")->setText(QStringLiteral("store_north"));
    box("txtStorePassword")->setText(secret);
    box("txtStoreLocation")->setText(QStringLiteral("3"));
    click(wizard, "cmdShowStoreStatements");
    const QString printed = wizard.findChild<QPlainTextEdit*>(QStringLiteral("txtStoreStatements"))->toPlainText();
    for (const char* part : {"CREATE ROLE \"store_north\"", "\\password \"store_north\"", "quenzar_data.\"tblcustomers\" TO \"store_north\"",
                             "quenzar_system.\"users\" TO \"store_north\"", "'store_north', 3"}) {
        EXPECT_TRUE(printed.contains(QLatin1String(part))) << part << " in " << printed.toStdString();
    }
    EXPECT_FALSE(printed.contains(QStringLiteral("N0rth"))) << "the printed statements carry no secret";
    {
        ScopedScriptedMessages messages;
        click(wizard, "cmdAddStore");
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("store_north"))) << messages.last().text.toStdString();
        EXPECT_FALSE(messages.last().text.contains(QStringLiteral("N0rth")));
    }
    EXPECT_TRUE(box("txtStorePassword")->text().isEmpty());
    // The store logs on with its secret and reaches its own location's rows only.
    MasterLink store(pg->roleSettings(db, QStringLiteral("store_north"), secret));
    const QString add = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) VALUES (:l, 1, 'N', :g)");
    EXPECT_EQ(store.ExecuteOnMaster(QStringLiteral("dbData"), add, {{QStringLiteral("l"), 3}, {QStringLiteral("g"), QStringLiteral("{N3}")}}), 1);
    EXPECT_THROW(store.ExecuteOnMaster(QStringLiteral("dbData"), add, {{QStringLiteral("l"), 1}, {QStringLiteral("g"), QStringLiteral("{N1}")}}),
                 AppError);
}

// The master's owner needs the right to make roles, not a superuser's: with
// CREATEROLE alone Add a Store makes the store's role (a plain login, its
// password kept as a SCRAM verifier), while a role a store must not log on as
// is refused; an owner without CREATEROLE is told what to grant, in a message
// of the program's own, and nothing is made.
TEST(ReplicationWizard, AnOwnerWithCreateRoleAddsAStoreAndOneWithoutIsToldWhatToGrant)
{
    REQUIRE_PG_SERVER();
    PgCluster* cluster = PgCluster::instance();
    MasterLink superuser(pg->ownerSettings(QStringLiteral("postgres")));
    auto roleAttributes = [&](const QString& role) {
        const auto rows = superuser.QueryMaster(
            QStringLiteral("dbData"),
            QStringLiteral("SELECT rolcanlogin, rolsuper, rolcreaterole, rolcreatedb, rolbypassrls, left(rolpassword, 14) "
                           "FROM pg_authid WHERE rolname = :r"),
            {{QStringLiteral("r"), role}});
        if (!rows) { return QStringLiteral("(none)"); }
        QStringList out;
        for (const QVariant& v : rows->rows[0]) { out.append(v.toString()); }
        return out.join(u'|');
    };
    struct Case {
        const char* attributes; // the owner's, besides LOGIN
        bool adds;
    } cases[] = {{"CREATEROLE", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // An owner of the master's database who is no superuser.
        const QString db = pg->createEmptyDatabase();
        const QString owner = db + QStringLiteral("_owner");
        const QString ownerSecret = QStringLiteral("Owner-pw-31");
        ASSERT_EQ(cluster->runAsOwner(QStringLiteral("postgres"),
                                      QStringLiteral("CREATE ROLE %1 LOGIN %2 PASSWORD '%3'; ALTER DATABASE %4 OWNER TO %1")
                                          .arg(owner, QLatin1String(c.attributes), ownerSecret, db)),
                  QString());
        frmDataReplication wizard;
        auto box = [&](const char* name) { return wizard.findChild<QLineEdit*>(QString::fromLatin1(name)); };
        box("txtMasterHost")->setText(QStringLiteral("127.0.0.1"));
        box("txtMasterPort")->setText(QString::number(pg->port()));
        box("txtMasterDatabase")->setText(db);
        box("txtMasterOwner")->setText(owner);
        box("txtMasterOwnerPassword")->setText(ownerSecret);
        {
            ScopedScriptedMessages messages;
            click(wizard, "cmdMakeMaster");
            ASSERT_EQ(messages.shown().size(), 1);
            ASSERT_TRUE(messages.last().text.startsWith(QStringLiteral("The master's tables are made")))
                << messages.last().text.toStdString();
        }
        // Named as typed, a "%1" in it: told as typed.
        const QString store = db + QStringLiteral("_store %1");
        const QString storeSecret = QStringLiteral("St0re'pw\\2");
        box("txtStoreRole")->setText(store);
        box("txtStorePassword")->setText(storeSecret);
        box("txtStoreLocation")->setText(QStringLiteral("2"));
        ScopedScriptedMessages messages;
        click(wizard, "cmdAddStore");
        ASSERT_EQ(messages.shown().size(), 1);
        const QString said = messages.last().text;
        EXPECT_FALSE(said.contains(QStringLiteral("Error Number"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("3146"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("St0re"))) << "the secret is never shown";
        if (!c.adds) {
            EXPECT_TRUE(said.contains(QStringLiteral("ALTER ROLE \"%1\" CREATEROLE").arg(owner))) << said.toStdString();
            EXPECT_EQ(roleAttributes(store), QStringLiteral("(none)")) << "nothing is made";
            continue;
        }
        EXPECT_EQ(said, QStringLiteral("The store's role %1 may now synchronise location 2 with the master.").arg(store));
        // A plain login whose password the server holds only as a SCRAM verifier.
        EXPECT_EQ(roleAttributes(store), QStringLiteral("-1|0|0|0|0|SCRAM-SHA-256$"));
        MasterLink link(pg->roleSettings(db, store, storeSecret));
        const QString add = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) VALUES (:l, 1, 'S', :g)");
        EXPECT_EQ(link.ExecuteOnMaster(QStringLiteral("dbData"), add, {{QStringLiteral("l"), 2}, {QStringLiteral("g"), QStringLiteral("{S2}")}}), 1);
        EXPECT_THROW(link.ExecuteOnMaster(QStringLiteral("dbData"), add,
                                          {{QStringLiteral("l"), 1}, {QStringLiteral("g"), QStringLiteral("{S1}")}}),
                     AppError);
        // Added again (after an update of the program) it is still the same plain login.
        box("txtStorePassword")->setText(storeSecret);
        click(wizard, "cmdAddStore");
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.last().text, said);
        EXPECT_EQ(roleAttributes(store), QStringLiteral("-1|0|0|0|0|SCRAM-SHA-256$"));
        // A role that may make roles (the owner itself) is no store's: it would see every location.
        box("txtStoreRole")->setText(owner);
        box("txtStorePassword")->setText(storeSecret);
        click(wizard, "cmdAddStore");
        ASSERT_EQ(messages.shown().size(), 3);
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("may not be a store's role"))) << messages.last().text.toStdString();
        EXPECT_FALSE(messages.last().text.contains(QStringLiteral("Error Number"))) << messages.last().text.toStdString();
        MasterLink ownerLink(pg->ownerSettings(db));
        EXPECT_FALSE(ownerLink.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT 1 FROM qz_stores WHERE rolename = :r"),
                                           {{QStringLiteral("r"), owner}}));
    }
}

// A new store's first synchronisation takes the master's rows over the rows
// its own first run made (its organisation row, its MANAGER), without calling
// them conflicts; and no password's hash travels: not to the master, not into
// either conflict log, not to the window. The store's MANAGER keeps its own
// password.
TEST_P(InternetSyncDialog, ANewStoresFirstRunRowsGiveWayToTheMastersWithoutConflictOrPasswordHash)
{
    REQUIRE_PG_SERVER();
    passwordHash::ScopedCheapHashing cheap;
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_first"), QStringLiteral("first"), 1);
    const MasterSettings role = pg->roleSettings(db, QStringLiteral("store_first"), QStringLiteral("first"));
    MasterInSettings settings(role);
    RecordedModals modals;
    // Each store's first run: its organisation's name and its first user.
    auto firstRun = [](ReplicaStore& s, const QString& company, const QString& password) {
        s.system()->Execute(QStringLiteral("UPDATE Company_Info SET CompanyName = :n WHERE RecordNum = 1"),
                            {{QStringLiteral("n"), company}});
        users::createFirstUser(*s.system(), 1, password);
        s.closeAll();
    };
    ReplicaStore first(GetParam()), second(GetParam());
    firstRun(first, QStringLiteral("North Satellite"), QStringLiteral("north-pw"));
    firstRun(second, QStringLiteral("South Satellite"), QStringLiteral("south-pw"));
    for (const char* file : {"DATA.MDB", "System.MDB"}) {
        const SyncOutcome outcome = exchange(role, first, QString::fromLatin1(file));
        ASSERT_TRUE(outcome.ok) << file << ": " << outcome.error.toStdString();
    }

    second.openGlobal();
    ScopedScriptedMessages messages;
    frmInternetSync dialog;
    prepare(dialog, 3, second.path());
    click(dialog, "cmdOk");
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Synchronization is Complete ..."));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(modals.opened.isEmpty()) << (modals.opened.isEmpty() ? std::string() : modals.opened[0].second.join(u'\n').toStdString());
    auto storeValue = [](dao::Database& d, const QString& sql) {
        auto rs = d.OpenRecordset(sql, 4);
        const QString v = rs->EOF_() ? QStringLiteral("<none>") : rs->Fields(0).Value().toString();
        rs->Close();
        return v;
    };
    EXPECT_EQ(storeValue(*gclsData->dbData(), QStringLiteral("SELECT count(*) FROM tblConflicts")), QStringLiteral("0"));
    EXPECT_EQ(storeValue(*gclsData->dbSystem(), QStringLiteral("SELECT CompanyName FROM Company_Info WHERE RecordNum = 1")),
              QStringLiteral("North Satellite"));
    EXPECT_TRUE(second.passwordIs(QStringLiteral("MANAGER"), QStringLiteral("south-pw")))
        << "the store's MANAGER logs on as before";
    gclsData.reset();
    // The master logged nothing and holds no password's hash.
    EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT count(*) FROM tblConflicts"))->rows[0][0].toInt(), 0);
    const auto users = owner.QueryMaster(QStringLiteral("dbSystem"), QStringLiteral("SELECT * FROM Users"));
    ASSERT_TRUE(users.has_value());
    for (const QVariantList& row : users->rows) {
        for (const QVariant& v : row) { EXPECT_FALSE(v.toString().contains(QLatin1String("argon2"))) << v.toString().toStdString(); }
    }
    EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbSystem"), QStringLiteral("SELECT CompanyName FROM Company_Info"))->rows[0][0].toString(),
              QStringLiteral("North Satellite"));
}

// Pictures of the windows for a person to look at (run by hand with
// --gtest_also_run_disabled_tests; the files go to the temporary folder).
TEST(ReplicationWindows, DISABLED_Screenshots)
{
    frmDataReplication wizard;
    wizard.show();
    frmInternetSync dialog;
    dialog.show();
    frmReplicationConflicts conflicts;
    conflicts.setConflicts({ConflictRow{4, QStringLiteral("tblCustomers"), QStringLiteral("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"),
                                        QStringLiteral("City: Denton; HomePhoneNumber: (940) 555-0100"),
                                        QStringLiteral("City: Arlington; HomePhoneNumber: (817) 555-0199")},
                            ConflictRow{4, QStringLiteral("Company_Info"), QStringLiteral("[1]"), QStringLiteral("O'Neil Satellite"),
                                        QStringLiteral("Skyview Satellite")}});
    conflicts.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard.grab().save(QDir::tempPath() + QStringLiteral("/frmDataReplication.png")));
    EXPECT_TRUE(dialog.grab().save(QDir::tempPath() + QStringLiteral("/frmInternetSync.png")));
    EXPECT_TRUE(conflicts.grab().save(QDir::tempPath() + QStringLiteral("/frmReplicationConflicts.png")));
    // What the windows ask for fits a 1024 x 768 screen.
    for (QWidget* w : {static_cast<QWidget*>(&wizard), static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&conflicts)}) {
        EXPECT_LE(w->sizeHint().width(), 1000) << w->objectName().toStdString();
        EXPECT_LE(w->sizeHint().height(), 600) << w->objectName().toStdString();
    }
}

// A store whose data is on the shop's server: the wizard refuses the replicas
// of files, saying why, with nothing made and the data still open; the
// exchange with the stores' master carries its rows.
TEST_P(ReplicationWizardOnAStore, AStoreOnTheShopsServerKeepsNoReplicaFilesAndExchangesThroughTheMaster)
{
    if (GetParam() == Store::File) {
        GTEST_SKIP() << "a data folder's database files are what replicas are made of "
                        "(CreatesDesignMasterReplicasAndExchanges); only a store on the shop's server refuses them";
    }
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_wiz"), QStringLiteral("wiz-secret"), 1);
    MasterInSettings master(pg->roleSettings(db, QStringLiteral("store_wiz"), QStringLiteral("wiz-secret")));
    ReplicaStore store(GetParam());
    store.addCustomer(1, 1, QStringLiteral("O'Brien"), QStringLiteral("{W-1}"), QDateTime(QDate(2003, 8, 2), QTime(12, 0)));
    store.closeAll();
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    ScopedScriptedMessages messages;
    frmDataReplication wizard;
    wizard.findChild<QLineEdit*>(QStringLiteral("txtMasterPath"))->setText(store.path());
    for (const char* button :
         {"cmdCreateDesignMaster", "cmdCreateReplica", "cmdCreatePartialReplica", "cmdDirectSync", "cmdIndirectSync"}) {
        const qsizetype before = messages.shown().size();
        click(wizard, button);
        ASSERT_EQ(messages.shown().size(), before + 1) << button;
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("the shop's server"))) << button << ": "
                                                                                          << messages.last().text.toStdString();
        EXPECT_NE(gclsData, nullptr) << button;
    }
    EXPECT_FALSE(QDir(QStringLiteral("replica")).exists());
    EXPECT_TRUE(QDir(store.path()).entryList(QDir::Files).isEmpty());

    click(wizard, "cmdInternetSyncDAO");
    const auto atMaster = owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT LastName FROM tblCustomers"));
    ASSERT_TRUE(atMaster.has_value());
    ASSERT_EQ(atMaster->count(), 1) << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    EXPECT_EQ(atMaster->rows[0][0].toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(customerField(1, "IIf(InMaster <> 0, 'held', 'pending')"), QStringLiteral("held"));
    gclsData.reset();
}
