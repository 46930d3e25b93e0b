#pragma once
// The preferences dialog "Set System Database Location": where the shop's data
// is (a data folder on this computer, type "ACCESS", or the shop's server,
// type "ODBC", with its address, port, database, role, TLS mode and shared
// folder of report files), the
// report designer, the import and mail-merge folders and the accounting
// company file. The properties are its state; the
// text boxes show them and the Browse buttons change them; the GnuCash book's
// path may also be typed, and Request Access opens the book the box shows.

#include <QtWidgets/QDialog>
#include <functional>
#include <optional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ServerSettingsBox;

namespace dao {
class Database;
}
namespace dao::server {
struct Settings;
}

class frmDatabaseLocation : public QDialog {
    Q_OBJECT
public:
    explicit frmDatabaseLocation(QWidget* parent = nullptr);
    ~frmDatabaseLocation() override;

    QString SystemDatabaseLocation() const { return m_systemDatabaseLocation; }
    void setSystemDatabaseLocation(const QString& value);
    QString CrystalReportsLocation() const { return m_crystalReportsLocation; }
    void setCrystalReportsLocation(const QString& value);
    QString MailMergeDocumentsLocation() const { return m_mailMergeDocumentsLocation; }
    void setMailMergeDocumentsLocation(const QString& value);
    QString PushedButton() const { return m_pushedButton; }
    void setPushedButton(const QString& value) { m_pushedButton = value; }
    QString DBType() const { return m_dbType; }
    void setDBType(const QString& value);
    QString ImportLocation() const { return m_importLocation; }
    void setImportLocation(const QString& value);
    QString PeachTreeLocation() const { return m_peachTreeLocation; }
    void setPeachTreeLocation(const QString& value);
    QString QuickBooksLocation() const { return m_quickBooksLocation; }
    void setQuickBooksLocation(const QString& value);
    // The shop's server as the boxes show it (the secret typed is not part of
    // it; after OK neither is the role: each person logs on at the login).
    dao::server::Settings ServerSettings() const;
    void setServerSettings(const dao::server::Settings& settings);
    // The shop's shared folder of report files, mail-merge documents and the
    // holiday file, for a shop on its server (ending in '/'; empty: none).
    QString ReportsFolder() const;
    void setReportsFolder(const QString& value);

    // The accounting link's request for access to a book (a path; empty: the
    // book GnuCash opened last), answering the book it opened, empty when it
    // did not open; the accounting subsystem installs it. Without one the
    // button only shows the wait notice.
    using QuickBooksAccess = std::function<QString(const QString& book)>;
    static void setQuickBooksAccess(QuickBooksAccess request);
    // The first user of a shop's server whose location has no user yet,
    // made over the connection the dialog tried (`system`, the shop's
    // system database): answers the password it was given, none when it was
    // not made. The program shows the first-user window; a test answers for it.
    using FirstUserRunner = std::function<std::optional<QString>(dao::Database& system, qint16 locationNum)>;
    static void setFirstUserRunner(FirstUserRunner runner);
    // The file dialog's title and filter where a GnuCash book is chosen.
    static QString bookDialogTitle();
    static QString bookDialogFilter();

    QComboBox* cboDBType() const { return m_cboDBType; }
    QLineEdit* txtSystemDatabaseLocation() const { return m_txtSystemDatabaseLocation; }
    QRadioButton* optFolder() const { return m_optFolder; }
    QRadioButton* optServer() const { return m_optServer; }
    QGroupBox* fraServer() const;
    QLineEdit* txtServerHost() const;
    QSpinBox* txtServerPort() const;
    QLineEdit* txtServerDatabase() const;
    QLineEdit* txtServerRole() const;
    QLineEdit* txtServerSecret() const;
    QComboBox* cboServerTls() const;
    QLineEdit* txtServerRootCert() const;
    QLineEdit* txtServerReportsFolder() const { return m_txtServerReportsFolder; }
    QGroupBox* vseQuickBooks() const { return m_vseQuickBooks; }
    QGroupBox* vsePeachTree() const { return m_vsePeachTree; }

    // Shows the panel of the location's accounting system; nothing while the
    // global data object has no system database.
    void CheckAccountingSystemIntegration();

public Q_SLOTS:
    void cmdBrowseSysDatabase_Click();
    void cmdBrowseCRWLocation_Click();
    void cmdBrowerQuickBooks_Click();
    void cmdImportLocation_Click();
    void cmdBroweMailMerge_Click();
    void cmdBrowsePeachTree_Click();
    void cmdRequestAccessQB_Click();
    void cmdTestServer_Click();
    void cmdBrowseReportsFolder_Click();
    void cmdOk_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void Form_Load();
    // A folder chosen through the Save dialog: the folder part of the name
    // returned; empty when the dialog was cancelled.
    QString browseFolder(const QString& title, const QString& initialFolder);
    void run(const QString& handler, const std::function<void()>& action);
    QWidget* createServerControls();
    // The folder's boxes for a folder, the server's for the server.
    void showChosenPlace();
    // Logs on to the server the boxes name, with the secret typed (else the
    // password file's), and checks it holds a shop's data; a failure is shown
    // and answers false. A database that holds no shop's data yet is offered
    // a new shop's (offerNewShop). On success with `keep`, a shop whose
    // location has nobody to log in gets its first user (firstUserOfTheShop),
    // and the boxes keep no role and no secret.
    bool tryServer(bool keep);
    // The first user of the shop `trial` reaches, when its location has none:
    // without one nobody could log on to the shop's server as himself. Its
    // password is kept for the start-up to log it in at once
    // (users::keepFirstUserPassword). False, with the reason shown, when the
    // person declined it.
    bool firstUserOfTheShop(const dao::server::Settings& trial);
    // With `keep` (OK), asks whether to make a new shop's data in the empty
    // database and makes it (schema/NewShop.h): true when it was made, false
    // when the person declined. Without, says that OK offers it (false).
    // A failure to make it raises.
    bool offerNewShop(const dao::server::Settings& trial, bool keep);
    // A shared reports folder named must be a folder this workstation
    // reaches; one that is not is shown, and answers false.
    bool reportsFolderReachable();

    QString m_systemDatabaseLocation;
    QString m_crystalReportsLocation;
    QString m_mailMergeDocumentsLocation;
    QString m_pushedButton;
    QString m_dbType;
    QString m_importLocation;
    QString m_peachTreeLocation;
    QString m_quickBooksLocation;
    bool m_loaded = false;

    QRadioButton* m_optFolder = nullptr;
    QRadioButton* m_optServer = nullptr;
    QWidget* m_folderRow = nullptr;
    ServerSettingsBox* m_fraServer = nullptr;
    QLineEdit* m_txtServerReportsFolder = nullptr;

    QComboBox* m_cboDBType = nullptr;
    QLineEdit* m_txtSystemDatabaseLocation = nullptr;
    QLineEdit* m_txtImportLocation = nullptr;
    QLineEdit* m_txtCrystalReportsLocation = nullptr;
    QLineEdit* m_txtMailMergeDocumentsLocation = nullptr;
    QLineEdit* m_txtQuickBooksLocation = nullptr;
    QLineEdit* m_txtPeachTreeLocation = nullptr;
    QGroupBox* m_vseQuickBooks = nullptr;
    QGroupBox* m_vsePeachTree = nullptr;
};
