#pragma once
// The window "Active Database Connections": the programs that have the data
// folder open, read from the folder's roster (core/DataFolderRoster.h) when
// the window loads and on each Refresh. Only programs really running are
// listed: one that was killed or lost its power is not. When the shop's data
// is on its server (and the settings name it), the workstations connected to
// the shop's database there (core/ServerRoster.h), this one among them.

#include <QtWidgets/QWidget>
#include <memory>

class DataAdministration;
class QLabel;
class QPushButton;
class QTableWidget;

class frmActiveConnections : public QWidget {
    Q_OBJECT
public:
    explicit frmActiveConnections(QWidget* parent = nullptr);

    QTableWidget* gridTable() const { return m_grid; }
    QPushButton* cmdRefresh() const { return m_cmdRefresh; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    // The data database the list is of: its file, or the shop's server; empty
    // for any other database type.
    QString databaseFile() const { return m_file; }

    // Takes the folder of the global data object and lists its programs.
    void Form_Load();
    // Lists the programs again: one row each, oldest first, and the caption
    // "DB Users = " with their number; "No Users To Display!" when none.
    void Get_UserNames();

public Q_SLOTS:
    void cmdRefresh_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void addRow(const QStringList& cells);

    QString m_file;
    // The store whose roster is listed, taken when the window loads.
    std::shared_ptr<const DataAdministration> m_administration;
    bool m_loaded = false;
    QLabel* m_vseTop = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

// Registers the window with the window openers under "frmActiveConnections".
void registerActiveConnectionsWindow();
