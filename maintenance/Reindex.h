#pragma once
// The repair window "ReBuilding Database": compacts one database of the
// shop's data (a file of the data folder, or a schema of the shop's server)
// when Ok is pressed (or OkButton_Click is called), and shows how it went. Before the repair its status reads "Select [Ok] to Repair
// Database.."; any other status means it has run.

#include <QtWidgets/QDialog>
#include <memory>

class DataAdministration;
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

    // The store the database is on, when it is not a file of DataPath: the
    // shop's server these settings name, or any store's administration
    // (core/DataAdministration.h). The repair is then that store's own.
    void setServer(const dao::server::Settings& settings);
    void setAdministration(std::shared_ptr<const DataAdministration> administration);

    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QLabel* labStatus() const { return m_labStatus; }
    // Whether the repair ran to its end.
    bool repaired() const;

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
    std::shared_ptr<const DataAdministration> m_administration;
    bool m_loaded = false;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QLabel* m_labStatus = nullptr;
};

} // namespace maintenance
