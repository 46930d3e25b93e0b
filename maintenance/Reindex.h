#pragma once
// The repair window "ReBuilding Database": compacts one database file of the
// data folder when Ok is pressed (or OkButton_Click is called), and shows how
// it went. Before the repair its status reads "Select [Ok] to Repair
// Database.."; any other status means it has run.

#include <QtWidgets/QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace dao::server {
struct Settings;
}

namespace maintenance {

class Reindex : public QDialog {
    Q_OBJECT
public:
    explicit Reindex(QWidget* parent = nullptr);
    ~Reindex() override;

    // The file name of the database to repair, such as "DATA.MDB".
    QString Database() const { return m_database; }
    void setDatabase(const QString& vNewValue) { m_database = vNewValue; }
    // The folder of that file, ending in "/".
    QString DataPath() const { return m_dataPath; }
    void setDataPath(const QString& sNewValue) { m_dataPath = sNewValue; }

    // The shop's server, when the database is a schema there rather than a
    // file of DataPath: the repair is then the server's own.
    void setServer(const dao::server::Settings& settings);

    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QLabel* labStatus() const { return m_labStatus; }

public Q_SLOTS:
    // Repairs while the status still reads its initial text; closes the window otherwise.
    void OkButton_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void compactDatabase();

    QString m_database;
    QString m_dataPath;
    std::unique_ptr<dao::server::Settings> m_server;
    bool m_loaded = false;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QLabel* m_labStatus = nullptr;
};

} // namespace maintenance
