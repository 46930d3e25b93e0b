#pragma once
// The administrator's window for replicas of the store's databases: make the
// design masters, create full or per-location partial replicas in numbered
// folders, and exchange changes by hand directly, indirectly or through the
// stores' master; and one record-level run of the customers table.

#include <QtWidgets/QWidget>

class QCheckBox;
class QLineEdit;

namespace replication {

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
};

// The main window's "Synchronize Database" command for the workstation's location.
void SynchronizeDatabase();

// Registers the windows with the program's openers.
void registerWindows();

} // namespace replication
