#pragma once
// "Move to the Shop's Server" of Database Maintenance: moves the data of the
// open data folder to the shop's PostgreSQL server (maintenance/FolderMove.h),
// the server chosen as in Set Preferences, with the databases closed
// meanwhile. It tells each table as it is copied, shows every table's rows
// in the folder and on the server at the end, and then offers to switch this
// workstation to the server.

#include "maintenance/FolderMove.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class ServerSettingsBox;

namespace dao::server {
struct Settings;
}

namespace maintenance {

class frmMoveToServer : public QDialog {
    Q_OBJECT
public:
    explicit frmMoveToServer(QWidget* parent = nullptr);
    ~frmMoveToServer() override;

    // What switches the workstation to the shop's server after a move: keeps
    // the server's settings and the database type "ODBC" as a confirmed Set
    // Preferences does (the program's start-up installs it).
    using ServerSwitch = std::function<void(const dao::server::Settings& server)>;
    static void setServerSwitch(ServerSwitch change);
    // What the person who moved the data is asked for his password on the
    // shop's server, where each person logs on as himself and a folder's
    // passwords cannot come along: to choose one (typed twice), where his
    // login is new; or the one it has, where the server had his login before
    // the move (a second move), which keeps its password.
    enum class PasswordQuestion { Choose, KeptOnServer };
    // Asks it: the password, or none when the person cancelled. The program
    // shows a dialog; a test answers for it.
    using PasswordAsker = std::function<std::optional<QString>(const QString& userID, PasswordQuestion question)>;
    static void setPasswordAsker(PasswordAsker ask);

    QLabel* txtDirectory() const { return m_txtDirectory; }
    ServerSettingsBox* fraServer() const { return m_fraServer; }
    QLabel* lblTable() const { return m_lblTable; }
    QProgressBar* prbTables() const { return m_prbTables; }
    QTableWidget* grdCounts() const { return m_grdCounts; }
    QPushButton* cmdMove() const { return m_cmdMove; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public Q_SLOTS:
    void cmdMove_Click();
    void cmdTestServer_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void Form_Load();
    // Logs on to the chosen server; a failure is shown and answers false.
    bool logOn();
    // After a move, before the workstation works on the server: the person
    // logged in (gsUserID) chooses his password there, given to his login
    // over `server` (the role that moved the data); where his login was on
    // the server before the move (`kept`), he types the password it keeps,
    // tried there. None when he declined.
    std::optional<std::pair<QString, QString>> serverLogin(const dao::server::Settings& server, bool kept);
    void showCounts(const QList<MovedTable>& counts);
    void showProgress(const QString& stage, int done, int total);

    bool m_loaded = false;
    QLabel* m_txtDirectory = nullptr;
    ServerSettingsBox* m_fraServer = nullptr;
    QLabel* m_lblTable = nullptr;
    QProgressBar* m_prbTables = nullptr;
    QTableWidget* m_grdCounts = nullptr;
    QPushButton* m_cmdMove = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace maintenance
