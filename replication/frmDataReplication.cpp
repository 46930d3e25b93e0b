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
#include "replication/clsReplication.h"
#include "replication/frmInternetSync.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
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
    form->addRow(m_txtCurrentDatabase);
    form->addRow(m_chkPartialReplica);
    form->addRow(QStringLiteral("Replica Folder Number:"), m_txtLocationNum);
    form->addRow(QStringLiteral("Master Path (Direct Sync:"), m_txtMasterPath);
    form->addRow(QStringLiteral("Web Server:"), m_txtWebServer);
    auto* buttons = new QGridLayout;
    struct Button {
        const char* name;
        const char* caption;
        void (frmDataReplication::*handler)();
    };
    const Button defs[] = {
        {"cmdCreateDesignMaster", "Create Design Master", &frmDataReplication::cmdCreateDesignMaster_Click},
        {"cmdCreateReplica", "Create Full Replica", &frmDataReplication::cmdCreateReplica_Click},
        {"cmdCreatePartialReplica", "Create Partiall Replica", &frmDataReplication::cmdCreatePartialReplica_Click},
        {"cmdDirectSync", "Direct Sync", &frmDataReplication::cmdDirectSync_Click},
        {"cmdIndirectSync", "Indirect Sync", &frmDataReplication::cmdIndirectSync_Click},
        {"cmdInternetSync", "Internet Sync RJO", &frmDataReplication::cmdInternetSync_Click},
        {"cmdInternetSyncDAO", "Internet Sync DAO", &frmDataReplication::cmdInternetSyncDAO_Click},
        {"cmdReplicaUsingXML", "Replica Using XML", &frmDataReplication::cmdReplicaUsingXML_Click},
        {"cmdCreateGUID", "Create GUID", &frmDataReplication::cmdCreateGUID_Click},
    };
    int i = 0;
    for (const Button& b : defs) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(button, i / 2, i % 2);
        ++i;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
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
            const maintenance::OpenDatabases saved = maintenance::releaseGlobalData();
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
        QDir().mkpath(target);
        clsJRO jro;
        jro.setDBPath(p);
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
        QDir().mkpath(target);
        clsJRO jro;
        jro.setDBPath(p);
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
    replicaCommand(
        QStringLiteral("frmDataReplication.cmdDirectSync_Click"),
        [master](const QString& p) {
            clsJRO jro;
            jro.setDBPath(p);
            failWith(jro.TwoWayDirectSync(master + kDataFile, p + kDataFile));
            failWith(jro.TwoWayDirectSync(master + kSystemFile, p + kSystemFile));
        },
        true);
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
    replicaCommand(QStringLiteral("frmDataReplication.cmdInternetSync_Click"), [server](const QString& p) {
        clsJRO jro;
        jro.setDBPath(p);
        failWith(jro.InternetSync(server + QStringLiteral("/Data.mdb"), p + kDataFile));
        failWith(jro.InternetSync(server + QStringLiteral("/system.mdb"), p + kSystemFile));
    });
}

void frmDataReplication::cmdInternetSyncDAO_Click()
{
    // The open databases stay open: their files are exchanged as they are.
    auto* button = findChild<QPushButton*>(QStringLiteral("cmdInternetSyncDAO"));
    button->setEnabled(false);
    WaitCursor wait;
    QString folder = m_txtCurrentDatabase->text();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) { folder += u'/'; }
    const QString server = m_txtWebServer->text();
    try {
        clsJRO jro;
        jro.setDBPath(folder);
        failWith(jro.InternetSync(server + QStringLiteral("/Data.mdb"), folder + kDataFile));
        failWith(jro.InternetSync(server + QStringLiteral("/System.mdb"), folder + kSystemFile));
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("frmDataReplication.cmdInternetSyncDAO_Click"), e);
    }
    button->setEnabled(true);
}

void frmDataReplication::cmdReplicaUsingXML_Click()
{
    WaitCursor wait;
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
    r.setSyncNum(1);
    const QDateTime last(QDate(2003, 8, 1), QTime(1, 0));
    for (const ReplicationResult& result :
         {r.ReplicateChangesFromMaster(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, last),
          r.ReplicateChangesFromRemote(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, last)}) {
        if (!result.ok) { ShowErrorBox(result.procedure, AppError(3146, result.procedure, result.error)); }
    }
    MsgBox(QStringLiteral("Done ..."));
}

void frmDataReplication::cmdCreateGUID_Click()
{
    (void)QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void SynchronizeDatabase()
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
            DatabaseReopen::notifier().run([&] {
                const maintenance::OpenDatabases saved = maintenance::releaseGlobalData();
                try {
                    WaitCursor wait;
                    clsJRO jro;
                    jro.setDBPath(saved.path);
                    failWith(jro.TwoWayDirectSync(master + kDataFile, saved.path + kDataFile));
                    failWith(jro.TwoWayDirectSync(master + kSystemFile, saved.path + kSystemFile));
                    done = true;
                } catch (const AppError& e) {
                    ShowErrorBox(procedure, e);
                }
                maintenance::reopenGlobalData(saved);
            });
            if (done) { MsgBox(QStringLiteral("Process Complete ...")); }
            break;
        }
        case 2:
        case 3: {
            QVariantMap properties{{QStringLiteral("ReplicationType"), type.toInt()},
                                   {QStringLiteral("ReplicationServer"), server.toString()},
                                   {QStringLiteral("DataPath"), gclsData->DBPath()}};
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
}

} // namespace replication
