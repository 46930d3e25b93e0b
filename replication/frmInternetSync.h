#pragma once
// The small modal dialog through which a store exchanges its data and system
// databases with the stores' master: ready, exchanging, then done or failed.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

namespace replication {

class frmInternetSync : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ReplicationType READ ReplicationType WRITE setReplicationType)
    Q_PROPERTY(QString ReplicationServer READ ReplicationServer WRITE setReplicationServer)
    Q_PROPERTY(QString DataPath READ DataPath WRITE setDataPath)
public:
    explicit frmInternetSync(QWidget* parent = nullptr);

    int ReplicationType() const { return m_type; }
    void setReplicationType(int t) { m_type = t; }
    QString ReplicationServer() const { return m_server; }
    void setReplicationServer(const QString& s) { m_server = s; }
    QString DataPath() const { return m_dataPath; }
    void setDataPath(const QString& p) { m_dataPath = p; }

    QString statusText() const;
    QPushButton* okButton() const { return m_cmdOk; }

    // The button's handler.
    void cmdOk_Click();

private:
    int m_type = 2;
    QString m_server;
    QString m_dataPath;
    QLabel* m_vseStatus = nullptr;
    QPushButton* m_cmdOk = nullptr;
};

} // namespace replication
