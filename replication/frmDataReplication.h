#pragma once
// The administrator's window for replicas of the store's databases: make the
// design masters, create full or per-location partial replicas in numbered
// folders, and exchange changes by hand directly, indirectly or through the
// stores' master; and one record-level run of the customers table. For the
// owner of the stores' master: make the master's tables, and add a store
// (its role, tied to its location), applied at once or shown as statements.

#include <QtWidgets/QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace replication {

struct MasterSettings;

class frmDataReplication : public QWidget {
    Q_OBJECT
public:
    explicit frmDataReplication(QWidget* parent = nullptr);

    void cmdCreateDesignMaster_Click();
    void cmdCreateReplica_Click();
    void cmdCreatePartialReplica_Click();
    void cmdDirectSync_Click();
    void cmdIndirectSync_Click();
    void cmdInternetSync_Click();
    void cmdInternetSyncDAO_Click();
    void cmdReplicaUsingXML_Click();
    void cmdCreateGUID_Click();
    void cmdMakeMaster_Click();
    void cmdAddStore_Click();
    void cmdShowStoreStatements_Click();

    // The replica folder of the typed folder number, ending in '/'.
    QString replicaFolder() const;

private:
    // Runs a replica command with the databases closed, reporting a failure
    // under `procedure`; "Process Complete ..." follows a command that ends well.
    void replicaCommand(const QString& procedure, const std::function<void(const QString& folder)>& work,
                        bool completeBeforeReopen = false);

    QLineEdit* m_txtCurrentDatabase = nullptr;
    QCheckBox* m_chkPartialReplica = nullptr;
    QLineEdit* m_txtLocationNum = nullptr;
    QLineEdit* m_txtMasterPath = nullptr;
    QLineEdit* m_txtWebServer = nullptr;
    QLineEdit* m_txtMasterHost = nullptr;
    QLineEdit* m_txtMasterPort = nullptr;
    QLineEdit* m_txtMasterDatabase = nullptr;
    QLineEdit* m_txtMasterOwner = nullptr;
    QLineEdit* m_txtMasterOwnerPassword = nullptr;
    QLineEdit* m_txtStoreRole = nullptr;
    QLineEdit* m_txtStorePassword = nullptr;
    QLineEdit* m_txtStoreLocation = nullptr;
    QPlainTextEdit* m_txtStoreStatements = nullptr;

    // The master's owner as typed (host, port, database from the boxes).
    MasterSettings ownerSettings() const;
    // The store's role and location as typed; false (with the reason shown) when unusable.
    bool storeTyped(QString* role, int* location) const;
};

// How long the internet synchronisation's connection test waits for the master.
constexpr int kMasterReachWaitMs = 5000;

// The main window's "Synchronize Database" command for the workstation's
// location. Before an internet synchronisation (types 2 and 3) it tests
// whether the master the settings name is reached, writing the connection
// state's lines through `writeLine` (the main window's), and without it shows
// "No Internet Connection:" and stops.
void SynchronizeDatabase(const std::function<void(const QString&)>& writeLine = {});

// Registers the windows with the program's openers.
void registerWindows();

} // namespace replication
