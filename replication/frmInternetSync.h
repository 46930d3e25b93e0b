#pragma once
// The small modal dialog through which a store exchanges its data and system
// databases with the stores' master: ready, exchanging, then done or failed.
// While it exchanges, the open windows let go of their rows (and the
// databases are closed for type 2); afterwards they read them again. Rows
// changed here and at the master since the last exchange are shown to the
// person when it ends. The dialog says which tables stay at this store.

#include "replication/clsReplication.h"

#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace replication {

class frmInternetSync : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ReplicationType READ ReplicationType WRITE setReplicationType)
    Q_PROPERTY(QString ReplicationServer READ ReplicationServer WRITE setReplicationServer)
    Q_PROPERTY(QString DataPath READ DataPath WRITE setDataPath)
    Q_PROPERTY(int LocationNum READ LocationNum WRITE setLocationNum)
public:
    explicit frmInternetSync(QWidget* parent = nullptr);

    int ReplicationType() const { return m_type; }
    void setReplicationType(int t) { m_type = t; }
    QString ReplicationServer() const { return m_server; }
    void setReplicationServer(const QString& s) { m_server = s; }
    QString DataPath() const { return m_dataPath; }
    void setDataPath(const QString& p) { m_dataPath = p; }
    // The store's location whose rows are exchanged (0: every location the master shows it).
    int LocationNum() const { return m_location; }
    void setLocationNum(int location) { m_location = location; }

    QString statusText() const;
    QPushButton* okButton() const { return m_cmdOk; }

    // The button's handler.
    void cmdOk_Click();

private:
    int m_type = 2;
    int m_location = 0;
    QString m_server;
    QString m_dataPath;
    QLabel* m_vseStatus = nullptr;
    QPushButton* m_cmdOk = nullptr;
};

// The rows a synchronisation found changed both here and at the master: the
// master's values were kept, this store's are listed (and kept in the
// conflict log).
class frmReplicationConflicts : public QDialog {
    Q_OBJECT
public:
    explicit frmReplicationConflicts(QWidget* parent = nullptr);
    void setConflicts(const QList<ConflictRow>& rows);
    QTableWidget* grid() const { return m_grid; }

private:
    QLabel* m_summary = nullptr;
    QTableWidget* m_grid = nullptr;
};

// Shows the rows both sides changed, when there are any (frmReplicationConflicts).
void showConflicts(const QList<ConflictRow>& rows, const QString& procedure);

// What stays at each store, in words for the window.
QString keptAtEachStoreText();

} // namespace replication
