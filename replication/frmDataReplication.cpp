#include "replication/frmDataReplication.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/DatabaseReopen.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "replication/clsJRO.h"
#include "replication/MasterSchema.h"
#include "replication/clsReplication.h"
#include "replication/frmInternetSync.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace replication {

namespace {

const QString kProcessComplete = QStringLiteral("Process Complete ...");
const QString kDataFile = QStringLiteral("DATA.MDB");
const QString kSystemFile = QStringLiteral("System.MDB");

QString folderOfGlobalData()
{
    return gclsData ? gclsData->DBPath() : QString();
}

void failWith(const SyncOutcome& outcome)
{
    if (!outcome.ok) { throw AppError(3146, QStringLiteral("clsJRO"), outcome.error); }
}

// The folder's data and then system database exchanged with the stores'
// master; the rows both sides changed. A failure raises, after the rows of
// the exchanges before it are kept in `conflicts`.
QList<ConflictRow> exchangeWithMaster(const QString& folder, int location, const QString& dataAddress,
                                      const QString& systemAddress)
{
    clsJRO jro;
    jro.setDBPath(folder);
    jro.setLocationNum(location);
    QList<ConflictRow> conflicts;
    for (const auto& [address, file] : {std::pair{dataAddress, kDataFile}, std::pair{systemAddress, kSystemFile}}) {
        const SyncOutcome outcome = jro.InternetSync(address, folder + file);
        conflicts.append(outcome.conflictRows);
        if (!outcome.ok) {
            showConflicts(conflicts, QStringLiteral("clsJRO.InternetSync"));
            failWith(outcome);
        }
    }
    return conflicts;
}

} // namespace

frmDataReplication::frmDataReplication(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataReplication"));
    setWindowTitle(QStringLiteral("Replication Wizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_txtCurrentDatabase = edit("txtCurrentDatabase", folderOfGlobalData());
    m_txtCurrentDatabase->setReadOnly(true);
    m_chkPartialReplica = new QCheckBox(QStringLiteral("Exclude Local Objects"), this);
    m_chkPartialReplica->setObjectName(QStringLiteral("chkPartialReplica"));
    m_txtLocationNum = edit("txtLocationNum", QStringLiteral("2"));
    m_txtMasterPath = edit("txtMasterPath", QString());
    m_txtWebServer = edit("txtWebServer", QString());
    form->addRow(QStringLiteral("Current Database:"), m_txtCurrentDatabase);
    form->addRow(m_chkPartialReplica);
    form->addRow(QStringLiteral("Replica Folder Number:"), m_txtLocationNum);
    form->addRow(QStringLiteral("Master Path (Direct Sync):"), m_txtMasterPath);
    form->addRow(QStringLiteral("Web Server:"), m_txtWebServer);
    auto* buttons = new QGridLayout;
    struct Button {
        const char* name;
        const char* caption;
        void (frmDataReplication::*handler)();
        const char* tip;
    };
    const Button defs[] = {
        {"cmdCreateDesignMaster", "Create Design Master", &frmDataReplication::cmdCreateDesignMaster_Click,
         "Makes this folder's data and system files the design masters that replicas are made from."},
        {"cmdCreateReplica", "Create Full Replica", &frmDataReplication::cmdCreateReplica_Click,
         "Copies every row into the replica folder of the number typed above."},
        {"cmdCreatePartialReplica", "Create Partial Replica", &frmDataReplication::cmdCreatePartialReplica_Click,
         "Copies the shared rows and the rows of the location typed above into its replica folder."},
        {"cmdDirectSync", "Direct Sync", &frmDataReplication::cmdDirectSync_Click,
         "Exchanges changes with the design master files in the master path, over the shop's network."},
        {"cmdIndirectSync", "Indirect Sync", &frmDataReplication::cmdIndirectSync_Click,
         "Exchanges changes with the design master files in the master path, as Direct Sync does."},
        {"cmdInternetSync", "Internet Sync JRO", &frmDataReplication::cmdInternetSync_Click,
         "Exchanges changes with the stores' master with this folder's files closed: every window lets go of "
         "its rows meanwhile."},
        {"cmdInternetSyncDAO", "Internet Sync DAO", &frmDataReplication::cmdInternetSyncDAO_Click,
         "Exchanges changes with the stores' master while the files stay open."},
        {"cmdReplicaUsingXML", "Replica Using XML", &frmDataReplication::cmdReplicaUsingXML_Click,
         "Exchanges location 1's customers alone with the stores' master (a trial run)."},
        {"cmdCreateGUID", "Create GUID", &frmDataReplication::cmdCreateGUID_Click, "Draws one GUID."},
    };
    int i = 0;
    for (const Button& b : defs) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(button, i / 2, i % 2);
        ++i;
    }

    // The stores' master, for its owner: its tables, and a role per store.
    const MasterSettings current = MasterSettings::fromSettings();
    auto* master = new QGroupBox(QStringLiteral("Stores' Master (PostgreSQL)"), this);
    master->setObjectName(QStringLiteral("grpMaster"));
    auto* masterForm = new QFormLayout;
    m_txtMasterHost = edit("txtMasterHost", current.host);
    m_txtMasterPort = edit("txtMasterPort", QString::number(current.port));
    m_txtMasterPort->setValidator(new QIntValidator(1, 65535, m_txtMasterPort));
    m_txtMasterDatabase = edit("txtMasterDatabase", current.database);
    m_txtMasterOwner = edit("txtMasterOwner", QString());
    m_txtMasterOwnerPassword = edit("txtMasterOwnerPassword", QString());
    m_txtMasterOwnerPassword->setEchoMode(QLineEdit::Password);
    m_txtStoreRole = edit("txtStoreRole", QString());
    m_txtStorePassword = edit("txtStorePassword", QString());
    m_txtStorePassword->setEchoMode(QLineEdit::Password);
    m_txtStoreLocation = edit("txtStoreLocation", QString());
    m_txtStoreLocation->setValidator(new QIntValidator(1, 32767, m_txtStoreLocation));
    for (QLineEdit* e : {m_txtMasterHost, m_txtMasterDatabase, m_txtMasterOwner, m_txtMasterOwnerPassword, m_txtStoreRole,
                         m_txtStorePassword}) {
        e->setMaxLength(255);
    }
    auto* address = new QHBoxLayout;
    address->addWidget(m_txtMasterHost, 3);
    address->addWidget(new QLabel(QStringLiteral("Port:"), this));
    address->addWidget(m_txtMasterPort, 1);
    masterForm->addRow(QStringLiteral("Server:"), address);
    masterForm->addRow(QStringLiteral("Database:"), m_txtMasterDatabase);
    masterForm->addRow(QStringLiteral("Owner:"), m_txtMasterOwner);
    masterForm->addRow(QStringLiteral("Owner's Password:"), m_txtMasterOwnerPassword);
    auto* makeMaster = new QPushButton(QStringLiteral("Make the Master"), this);
    makeMaster->setObjectName(QStringLiteral("cmdMakeMaster"));
    makeMaster->setToolTip(QStringLiteral("Makes the master's tables (or brings them up to date), logged on as its owner."));
    connect(makeMaster, &QPushButton::clicked, this, [this] { cmdMakeMaster_Click(); });
    masterForm->addRow(QString(), makeMaster);
    masterForm->addRow(QStringLiteral("Store's Role:"), m_txtStoreRole);
    masterForm->addRow(QStringLiteral("Store's Password:"), m_txtStorePassword);
    masterForm->addRow(QStringLiteral("Store's Location:"), m_txtStoreLocation);
    auto* storeButtons = new QHBoxLayout;
    auto* addStore = new QPushButton(QStringLiteral("Add a Store"), this);
    addStore->setObjectName(QStringLiteral("cmdAddStore"));
    addStore->setToolTip(QStringLiteral("Makes the store's role at the master now: it sees and changes its own location's rows only."));
    connect(addStore, &QPushButton::clicked, this, [this] { cmdAddStore_Click(); });
    auto* showStatements = new QPushButton(QStringLiteral("Show Statements"), this);
    showStatements->setObjectName(QStringLiteral("cmdShowStoreStatements"));
    showStatements->setToolTip(QStringLiteral("Shows the statements that add the store, for the master's owner to run in psql."));
    connect(showStatements, &QPushButton::clicked, this, [this] { cmdShowStoreStatements_Click(); });
    storeButtons->addWidget(addStore);
    storeButtons->addWidget(showStatements);
    storeButtons->addStretch(1);
    masterForm->addRow(QString(), storeButtons);
    m_txtStoreStatements = new QPlainTextEdit(this);
    m_txtStoreStatements->setObjectName(QStringLiteral("txtStoreStatements"));
    m_txtStoreStatements->setReadOnly(true);
    m_txtStoreStatements->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtStoreStatements->setMinimumHeight(m_txtStoreStatements->fontMetrics().lineSpacing() * 4);
    masterForm->addRow(m_txtStoreStatements);
    master->setLayout(masterForm);

    // The replicas on the left, the stores' master on the right: the window
    // fits the main window of a 1024 x 768 screen.
    auto* replicas = new QVBoxLayout;
    replicas->addLayout(form);
    replicas->addLayout(buttons);
    replicas->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(replicas, 1);
    layout->addWidget(master, 1);
    resize(920, 460);
}

QString frmDataReplication::replicaFolder() const
{
    QString base = m_txtCurrentDatabase->text();
    if (!base.isEmpty() && !base.endsWith(u'/')) { base += u'/'; }
    return base + QStringLiteral("replica/") + m_txtLocationNum->text().trimmed() + u'/';
}

void frmDataReplication::replicaCommand(const QString& procedure, const std::function<void(const QString&)>& work,
                                        bool completeBeforeReopen)
{
    WaitCursor wait;
    const QString folder = m_txtCurrentDatabase->text();
    bool done = false;
    try {
        if (!DatabaseReopen::notifier().settleUnsavedWork()) { return; }
        DatabaseReopen::notifier().run([&] {
            // A folder's files are let go while they are worked on; a store
            // on the shop's server stays open (what is done to it goes
            // through connections of its own, and clsJRO takes the server
            // from it).
            const maintenance::OpenDatabases saved = maintenance::releaseForReplicaFiles();
            try {
                work(saved.path.isEmpty() ? folder : saved.path);
                done = true;
                if (completeBeforeReopen) { MsgBox(kProcessComplete); }
            } catch (const AppError& e) {
                ShowErrorBox(procedure, e);
            } catch (const std::exception& e) {
                ShowErrorBox(procedure, e);
            }
            maintenance::reopenGlobalData(saved);
        });
    } catch (const AppError& e) {
        ShowErrorBox(procedure, e);
    }
    if (done && !completeBeforeReopen) { MsgBox(kProcessComplete); }
}

void frmDataReplication::cmdCreateDesignMaster_Click()
{
    const bool local = m_chkPartialReplica->isChecked();
    replicaCommand(QStringLiteral("frmDataReplication.cmdCreateDesignMaster_Click"), [local](const QString& p) {
        clsJRO jro;
        jro.setDBPath(p);
        if (local) {
            jro.SetLocalData(p + kDataFile);
            jro.SetLocalSystem(p + kSystemFile);
        }
        jro.MakeColumnLevelDesignMaster(p + kDataFile);
        jro.MakeColumnLevelDesignMaster(p + kSystemFile);
    });
}

void frmDataReplication::cmdCreateReplica_Click()
{
    const QString target = replicaFolder();
    replicaCommand(QStringLiteral("frmDataReplication.cmdCreateReplica_Click"), [target](const QString& p) {
        clsJRO jro;
        jro.setDBPath(p);
        jro.requireFolderStore();
        QDir().mkpath(target);
        jro.MakeNewFullReplica(p + kDataFile, target + kDataFile, QStringLiteral("Main Database"));
        jro.MakeNewFullReplica(p + kSystemFile, target + kSystemFile, QStringLiteral("System Database"));
    });
}

void frmDataReplication::cmdCreatePartialReplica_Click()
{
    bool ok = false;
    const int n = m_txtLocationNum->text().trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767) {
        ShowErrorBox(QStringLiteral("frmDataReplication.cmdCreatePartialReplica_Click"),
                     AppError(RuntimeError::TypeMismatch, QStringLiteral("Quenzar"), runtimeErrorDescription(RuntimeError::TypeMismatch)));
        return;
    }
    const QString target = replicaFolder();
    replicaCommand(QStringLiteral("frmDataReplication.cmdCreatePartialReplica_Click"), [target, n](const QString& p) {
        clsJRO jro;
        jro.setDBPath(p);
        jro.requireFolderStore();
        QDir().mkpath(target);
        const QString loc = QStringLiteral("Loc #: %1").arg(n, 2, 10, QLatin1Char('0'));
        jro.CreatePartial(p + kDataFile, target + kDataFile, loc + QStringLiteral(" - Main Database"));
        jro.AddDataFiltersData(p + kDataFile, target + kDataFile, n);
        jro.CreatePartial(p + kSystemFile, target + kSystemFile, loc + QStringLiteral(" - System Database"));
        jro.AddDataFiltersSystem(p + kSystemFile, target + kSystemFile, n);
    });
}

void frmDataReplication::cmdDirectSync_Click()
{
    const QString master = m_txtMasterPath->text();
    QList<ConflictRow> conflicts;
    replicaCommand(
        QStringLiteral("frmDataReplication.cmdDirectSync_Click"),
        [&](const QString& p) {
            clsJRO jro;
            jro.setDBPath(p);
            for (const QString& file : {kDataFile, kSystemFile}) {
                const SyncOutcome outcome = jro.TwoWayDirectSync(master + file, p + file);
                conflicts.append(outcome.conflictRows);
                failWith(outcome);
            }
        },
        true);
    showConflicts(conflicts, QStringLiteral("frmDataReplication.cmdDirectSync_Click"));
}

void frmDataReplication::cmdIndirectSync_Click()
{
    const QString master = m_txtMasterPath->text();
    replicaCommand(QStringLiteral("frmDataReplication.cmdIndirectSync_Click"), [master](const QString& p) {
        clsJRO jro;
        jro.setDBPath(p);
        failWith(jro.TwoWayInDirectSync(master + kDataFile, p + kDataFile));
        failWith(jro.TwoWayInDirectSync(master + kSystemFile, p + kSystemFile));
    });
}

void frmDataReplication::cmdInternetSync_Click()
{
    const QString server = m_txtWebServer->text();
    const int location = gclsData ? gclsData->LocationNum() : 0;
    QList<ConflictRow> conflicts;
    replicaCommand(QStringLiteral("frmDataReplication.cmdInternetSync_Click"), [&](const QString& p) {
        conflicts = exchangeWithMaster(p, location, server + QStringLiteral("/Data.mdb"), server + QStringLiteral("/system.mdb"));
    });
    showConflicts(conflicts, QStringLiteral("frmDataReplication.cmdInternetSync_Click"));
}

void frmDataReplication::cmdInternetSyncDAO_Click()
{
    // The files stay open; the open windows let go of their rows meanwhile
    // and read them again afterwards.
    auto* button = findChild<QPushButton*>(QStringLiteral("cmdInternetSyncDAO"));
    button->setEnabled(false);
    QString folder = m_txtCurrentDatabase->text();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) { folder += u'/'; }
    const QString server = m_txtWebServer->text();
    const int location = gclsData ? gclsData->LocationNum() : 0;
    QList<ConflictRow> conflicts;
    if (DatabaseReopen::notifier().settleUnsavedWork()) {
        WaitCursor wait;
        try {
            DatabaseReopen::notifier().run([&] {
                conflicts = exchangeWithMaster(folder, location, server + QStringLiteral("/Data.mdb"),
                                               server + QStringLiteral("/System.mdb"));
            });
        } catch (const AppError& e) {
            ShowErrorBox(QStringLiteral("frmDataReplication.cmdInternetSyncDAO_Click"), e);
        }
    }
    showConflicts(conflicts, QStringLiteral("frmDataReplication.cmdInternetSyncDAO_Click"));
    button->setEnabled(true);
}

void frmDataReplication::cmdReplicaUsingXML_Click()
{
    if (!DatabaseReopen::notifier().settleUnsavedWork()) { return; }
    clsReplication r;
    try {
        r.OpenConnectionToRemote(m_txtCurrentDatabase->text());
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("clsReplication.OpenLocalConnections"), e);
        return;
    }
    r.OpenConnectionToMaster();
    const QDateTime now = QDateTime::currentDateTime();
    r.setReplicationDate(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    r.setSyncNum(r.nextSyncNum());
    const QDateTime last(QDate(2003, 8, 1), QTime(1, 0));
    QList<ReplicationResult> results;
    {
        WaitCursor wait;
        DatabaseReopen::notifier().run([&] {
            results.append(r.ReplicateChangesFromMaster(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, last));
            results.append(r.ReplicateChangesFromRemote(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, last));
        });
    }
    for (const ReplicationResult& result : results) {
        if (!result.ok) { ShowErrorBox(result.procedure, AppError(kMasterCallFailed, result.procedure, result.error)); }
    }
    showConflicts(r.conflicts(), QStringLiteral("frmDataReplication.cmdReplicaUsingXML_Click"));
    MsgBox(QStringLiteral("Done ..."));
}

void frmDataReplication::cmdCreateGUID_Click()
{
    (void)QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

MasterSettings frmDataReplication::ownerSettings() const
{
    MasterSettings s = MasterSettings::fromSettings();
    s.host = m_txtMasterHost->text().trimmed();
    s.port = m_txtMasterPort->text().toInt();
    s.database = m_txtMasterDatabase->text().trimmed();
    s.role = m_txtMasterOwner->text().trimmed();
    s.password = m_txtMasterOwnerPassword->text();
    s.passFile.clear();
    return s;
}

bool frmDataReplication::storeTyped(QString* role, int* location) const
{
    *role = m_txtStoreRole->text().trimmed();
    bool ok = false;
    *location = m_txtStoreLocation->text().trimmed().toInt(&ok);
    if (role->isEmpty()) {
        MsgBox(QStringLiteral("Please enter the Store's Role"), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Selection Required:"));
        m_txtStoreRole->setFocus();
        return false;
    }
    if (!ok || *location < 1) {
        MsgBox(QStringLiteral("Please enter the Store's Location (a location number)"),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Selection Required:"));
        m_txtStoreLocation->setFocus();
        return false;
    }
    return true;
}

void frmDataReplication::cmdMakeMaster_Click()
{
    const MasterSettings owner = ownerSettings();
    if (!owner.isComplete()) {
        MsgBox(QStringLiteral("Please enter the master's Server, Database and Owner"), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Selection Required:"));
        return;
    }
    try {
        WaitCursor wait;
        MasterLink link(owner);
        createMasterSchema(link);
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("frmDataReplication.cmdMakeMaster_Click"), e);
        return;
    }
    MsgBox(QStringLiteral("The master's tables are made (or brought up to date) at %1.").arg(owner.describe()),
           MsgButtons::OKOnly | MsgButtons::Information);
}

void frmDataReplication::cmdAddStore_Click()
{
    const MasterSettings owner = ownerSettings();
    QString role;
    int location = 0;
    if (!storeTyped(&role, &location)) { return; }
    if (!owner.isComplete()) {
        MsgBox(QStringLiteral("Please enter the master's Server, Database and Owner"), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Selection Required:"));
        return;
    }
    if (m_txtStorePassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the Store's Password"), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Selection Required:"));
        m_txtStorePassword->setFocus();
        return;
    }
    // Why the master will not have the store, with what to grant or choose:
    // told in a message of its own, not as a failed call.
    QString refusal;
    try {
        WaitCursor wait;
        MasterLink link(owner);
        refusal = storeRoleRefusal(link, role);
        if (refusal.isEmpty()) {
            try {
                grantReplicationRole(link, role, m_txtStorePassword->text(), location);
            } catch (const AppError& e) {
                if (e.number() != kMasterCallFailed) { throw; }
                QString reason = e.description();
                reason.remove(QStringLiteral("ODBC--call failed. "));
                refusal = QStringLiteral("The master refused to add the store's role %1; nothing of it was made.\n\n%2\n\n"
                                         "Add a Store needs the owner of the master's database and tables (the role that "
                                         "made the master), with CREATEROLE; it needs no superuser's rights.")
                              .arg(role, reason);
            }
        }
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("frmDataReplication.cmdAddStore_Click"), e);
        return;
    }
    if (!refusal.isEmpty()) {
        MsgBox(refusal, MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("Add a Store"));
        return;
    }
    m_txtStorePassword->clear();
    MsgBox(QStringLiteral("The store's role %1 may now synchronise location %2 with the master.")
               .arg(role, QString::number(location)),
           MsgButtons::OKOnly | MsgButtons::Information);
}

void frmDataReplication::cmdShowStoreStatements_Click()
{
    QString role;
    int location = 0;
    if (!storeTyped(&role, &location)) { return; }
    const QString database = m_txtMasterDatabase->text().trimmed();
    QStringList lines{QStringLiteral("-- Run by the master's owner in psql, connected to the database %1.").arg(database),
                      QStringLiteral("-- The store's password is asked for by \\password; it is not written here.")};
    for (const QString& sql : storeRoleStatements(role, location, database)) {
        lines.append(sql.startsWith(u'\\') ? sql : sql + u';');
    }
    m_txtStoreStatements->setPlainText(lines.join(u'\n'));
}

void SynchronizeDatabase(const std::function<void(const QString&)>& writeLine)
{
    const QString procedure = QStringLiteral("MDIForm.mnuReplicate_Click");
    try {
        QVariant server, type, masterPath;
        {
            WaitCursor wait;
            if (!gclsData) { return; }
            auto rs = gclsData->dbSystem()->OpenRecordset(
                QStringLiteral("SELECT ReplicationServer, ReplicationType, MasterPath FROM [DEFAULTS] Where DefaultModule = :loc"),
                4, 0, {{QStringLiteral("loc"), gclsData->LocationNum()}});
            if (rs->EOF_()) { return; }
            server = rs->Fields(0).Value();
            type = rs->Fields(1).Value();
            masterPath = rs->Fields(2).Value();
            rs->Close();
        }
        if (server.isNull()) {
            MsgBox(QStringLiteral("Please set the Replication Server in the Organization Information"));
            return;
        }
        switch (type.toInt()) {
        case 0: MsgBox(QStringLiteral("Process Complete ...")); break;
        case 1: {
            QString master = masterPath.toString();
            if (!master.isEmpty() && !master.endsWith(u'/')) { master += u'/'; }
            bool done = false;
            QList<ConflictRow> conflicts;
            DatabaseReopen::notifier().run([&] {
                const maintenance::OpenDatabases saved = maintenance::releaseGlobalData();
                try {
                    WaitCursor wait;
                    clsJRO jro;
                    jro.setDBPath(saved.path);
                    for (const QString& file : {kDataFile, kSystemFile}) {
                        const SyncOutcome outcome = jro.TwoWayDirectSync(master + file, saved.path + file);
                        conflicts.append(outcome.conflictRows);
                        failWith(outcome);
                    }
                    done = true;
                } catch (const AppError& e) {
                    ShowErrorBox(procedure, e);
                }
                maintenance::reopenGlobalData(saved);
            });
            if (done) { MsgBox(QStringLiteral("Process Complete ...")); }
            showConflicts(conflicts, procedure);
            break;
        }
        case 2:
        case 3: {
            const MasterSettings master = MasterSettings::fromSettings();
            MasterReach reach = MasterReach::NotSet;
            {
                WaitCursor wait;
                reach = reachMaster(master, kMasterReachWaitMs);
            }
            if (writeLine) {
                for (const QString& line : connectionStateLines(reach, master, kMasterReachWaitMs)) { writeLine(line); }
            }
            if (reach != MasterReach::Reached) {
                MsgBox(QStringLiteral("Please Establish a connection to the Interent\n\nIf you have a connection to the "
                                      "Internet, then Call the System Administrator to make sure the Web Site is up."),
                       MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("No Internet Connection:"));
                break;
            }
            QVariantMap properties{{QStringLiteral("ReplicationType"), type.toInt()},
                                   {QStringLiteral("ReplicationServer"), server.toString()},
                                   {QStringLiteral("DataPath"), gclsData->DBPath()},
                                   {QStringLiteral("LocationNum"), gclsData->LocationNum()}};
            windowOpeners().openModal(QStringLiteral("frmInternetSync"), properties);
            break;
        }
        default: break;
        }
    } catch (const AppError& e) {
        ShowErrorBox(procedure, e);
    }
}

void registerWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmDataReplication"), [] { return new frmDataReplication; });
    windowOpeners().registerOpener(QStringLiteral("frmInternetSync"), [] { return new frmInternetSync; });
    windowOpeners().registerOpener(QStringLiteral("frmReplicationConflicts"), [] { return new frmReplicationConflicts; });
}

} // namespace replication
