// The internet synchronisation dialog, the replication wizard and the main
// window's "Synchronize Database" command, used as a person would.

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "replication/MasterSchema.h"
#include "replication/clsJRO.h"
#include "replication/frmDataReplication.h"
#include "replication/frmInternetSync.h"
#include "tests/replication/ReplicationStores.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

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

} // namespace

TEST(InternetSyncDialog, ReadyExchangingDoneOrFailed)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_dialog"), QStringLiteral("dlg"));
    ReplicaStore store;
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
        {"wrong", 2, "Synchronization Failed ...", "&Ok", true, 1},
        {"wrong", 3, "Please Wait, Synchronizing Database with Corporate", "&Sync Now", false, 1},
    };
    for (const Case& c : cases) {
        MasterInSettings settings(pg->roleSettings(db, QStringLiteral("store_dialog"), QString::fromLatin1(c.password)));
        ScopedScriptedMessages messages;
        frmInternetSync dialog;
        dialog.setReplicationType(c.type);
        dialog.setReplicationServer(QStringLiteral("https://corporate.example"));
        dialog.setDataPath(store.path());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Internet Sync"));
        EXPECT_EQ(dialog.statusText(), QStringLiteral("Click the Sync Now Button to Begin"));
        EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("&Sync Now"));
        if (c.type == 3) {
            store.openGlobal();
        }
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

TEST(ReplicationWizard, CreatesDesignMasterReplicasAndExchanges)
{
    ReplicaStore store;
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

TEST(SynchronizeDatabaseCommand, ActsOnTheLocationsReplicationType)
{
    ReplicaStore store;
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    const int location = gclsData->LocationNum();
    auto setDefaults = [&](const QVariant& server, int type, const QString& masterPath) {
        gclsData->dbSystem()->Execute(QStringLiteral("UPDATE [DEFAULTS] SET ReplicationServer = :s, ReplicationType = :t, "
                                                     "MasterPath = :m WHERE DefaultModule = :l"),
                                      {{QStringLiteral("s"), server}, {QStringLiteral("t"), type},
                                       {QStringLiteral("m"), masterPath}, {QStringLiteral("l"), location}});
    };
    struct Case {
        QVariant server;
        int type;
        QString masterPath;
        const char* message; // contained in the last box; empty: no box
    } cases[] = {
        {QVariant(), 1, QString(), "Please set the Replication Server in the Organization Information"},
        {QStringLiteral("https://corporate.example"), 0, QString(), "Process Complete ..."},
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

    // Type 1 with a real design master: the store's replica exchanges with it.
    const QString masterFolder = store.path() + QStringLiteral("master/");
    gclsData.reset();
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

// Pictures of the windows for a person to look at (run by hand with
// --gtest_also_run_disabled_tests; the files go to the temporary folder).
TEST(ReplicationWindows, DISABLED_Screenshots)
{
    frmDataReplication wizard;
    wizard.show();
    frmInternetSync dialog;
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard.grab().save(QDir::tempPath() + QStringLiteral("/frmDataReplication.png")));
    EXPECT_TRUE(dialog.grab().save(QDir::tempPath() + QStringLiteral("/frmInternetSync.png")));
}
