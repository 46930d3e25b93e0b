#pragma once
// The global data object: the workgroup account and workspace, the three open
// databases of a store ("DATA.MDB", "System.MDB", "Contracts.MDB") and the
// location's settings read from the first DEFAULTS row. The program keeps one
// in gclsData; opening the databases runs the schema check and upgrade, which
// reads through gclsData, so the opener sets gclsData before calling
// dbOpenAccess.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
class Recordset;
class Workspace;
namespace server {
struct Settings;
}
}
class RosterRegistration;
class DataAdministration;

class clsData {
public:
    clsData();
    ~clsData();
    clsData(const clsData&) = delete;
    clsData& operator=(const clsData&) = delete;

    // Registers the program in the folder's roster, checks each file before it
    // opens it (a file that is empty, damaged or of another program is
    // refused as damaged and left as it is), opens the three databases in the
    // workspace, brings the schema to the current version and reads the
    // location's settings. A failure shows its message, releases gclsData and
    // ends the program.
    void dbOpenAccess();
    // "ODBC": opens the three databases of the shop's server that group
    // "Server" of the settings names (three schemas of its database), makes
    // the workgroup's tables there when missing, brings the schema to the
    // current version and reads the location's settings, as dbOpenAccess does
    // for a folder. A server that does not answer, refuses the role or has no
    // shop's schemas raises the engine's error (3146, naming what to check,
    // never the secret) with nothing left open; the caller shows it.
    void dbOpenODBC();
    // What dbOpenODBC does before the schema check: the logon, the three
    // schemas opened and required, and the workgroup's tables made when
    // missing; raises as dbOpenODBC does, with nothing left open.
    void openServerSchemas();

    QString DBType() const { return m_dbType; }
    // "ACCESS" makes a workspace for DBUserID/DBPassword checked against the
    // workgroup file DBPath + "SECURE.MDW" (the password is the folder's, see
    // core/WorkgroupPassword.h); "ODBC" an unchecked one; any other text keeps
    // the old workspace. "ODBC" takes the shop's server from the settings.
    void setDBType(const QString& vNewValue);
    // "ODBC" with the shop's server these settings name rather than the
    // settings' group "Server" (a shop being made on its server).
    void useServer(const dao::server::Settings& settings);
    // The shop's server of type "ODBC"; null otherwise.
    const dao::server::Settings* serverSettings() const;
    // "ODBC": logs on to the shop's server as the person `userID` with
    // `password` (the role the server keeps for that user of the shop) and
    // opens the databases as that person, as dbOpenODBC does; false, with
    // nothing changed, when the server refuses the user or the password.
    // The password stays in memory only, for the program's run: the data
    // opened again (openGlobalData) opens as that person. Other failures
    // raise as dbOpenODBC.
    bool logOnAs(const QString& userID, const QString& password);
    // The administration of the store the type chose (core/DataAdministration.h):
    // "ACCESS" the data folder DBPath's, "ODBC" the shop's server's; null
    // for any other type.
    std::shared_ptr<const DataAdministration> administration() const { return m_administration; }
    QString DBPath() const { return m_dbPath; }
    void setDBPath(const QString& vNewValue);
    QString DBUserID() const { return m_dbUserID; }
    QString DBPassword() const { return m_dbPassword; }

    int CheckOutInInvScan() const { return m_checkOutInInvScan; }
    int DefaultProvider() const { return m_defaultProvider; }
    bool GeneratePayoutsAfterIncomeIn() const { return m_generatePayoutsAfterIncomeIn; }
    int PrintInvoicesToScreen() const { return m_printInvoicesToScreen; }
    bool PrintErrorReportsToScreen() const { return m_printErrorReportsToScreen; }
    bool UseShipToAddress() const { return m_useShipToAddress; }
    QString SerialNumberCaption() const { return m_serialNumberCaption; }
    QString CardNumberCaption() const { return m_cardNumberCaption; }
    QString ReceiverNumberCaption() const { return m_receiverNumberCaption; }

    int AccountingSystem() const { return m_accountingSystem; }
    void setAccountingSystem(int iAccountingSystem) { m_accountingSystem = iAccountingSystem; }
    int LocationNum() const { return m_locationNum; }
    void setLocationNum(int iLocationNum) { m_locationNum = iLocationNum; }
    int MatchOnID() const { return m_matchOnID; }
    void setMatchOnID(int iMatchOnID) { m_matchOnID = iMatchOnID; }
    bool DeleteAccess() const { return m_deleteAccess; }
    void setDeleteAccess(bool bDeleteAccess) { m_deleteAccess = bDeleteAccess; }
    bool UseSameNameonBackup() const { return m_useSameNameonBackup; }
    void setUseSameNameonBackup(bool bUseSameNameonBackup) { m_useSameNameonBackup = bUseSameNameonBackup; }

    // "ACCESS": System.MDB; "ODBC": the server's system schema; otherwise none.
    std::shared_ptr<dao::Database> dbSystem() const;
    std::shared_ptr<dao::Database> dbData() const { return m_dbData; }
    std::shared_ptr<dao::Database> dbContracts() const { return m_dbContracts; }
    std::shared_ptr<dao::Workspace> wsKVR() const { return m_wsKVR; }

    // Workgroup user maintenance. sCreateUser makes the account and its
    // membership of "sysUsers" (the group too when the file lacks it) and
    // answers true, or answers false and changes nothing when the account
    // exists. sDeteleUser removes the account and its membership when it
    // exists, never the program's own account (DBUserID); it answers false.
    // Both raise the workgroup file's failures; a failed create leaves no account.
    bool sCreateUser(const QString& strUser, const QString& strPID, const QVariant& varPwd = QVariant());
    bool sDeteleUser(const QString& strUser);
    // The workgroup group of the accounts the user maintenance keeps.
    static QString SysUsersGroup() { return QStringLiteral("sysUsers"); }

    // Writes the mail-merge data file of an invoice recordset (tab-separated,
    // field names first); false for an empty recordset. Money keeps its cents;
    // card and identity numbers are masked unless the user may see them; the
    // file is the user's alone (mode 600), written whole under another name
    // and renamed.
    bool CreateWordInvoiceFile(dao::Recordset& rsInvoiceFile, const QString& sFileName);

    // Runs the schema check and upgrade of the database subsystem on this object.
    void CheckDatabaseVersion();

    // The file label of the open in progress ("DATA.MDB", "SYSTEM.MDB", "CONTRACTS.MDB").
    QString openLabel() const { return m_label; }

    // The user who logged in, shown in the folder's roster of programs.
    void setRosterUser(const QString& user);

private:
    void releaseDatabases();
    // The location's settings from the first DEFAULTS row.
    void readDefaults();
    // Checks one file of the folder and opens it, with `label` as the open's label.
    std::shared_ptr<dao::Database> openChecked(const char* fileName, const char* label);

    std::unique_ptr<RosterRegistration> m_registration;
    std::unique_ptr<dao::server::Settings> m_server;
    std::shared_ptr<const DataAdministration> m_administration;
    std::shared_ptr<dao::Workspace> m_wsKVR;
    std::shared_ptr<dao::Database> m_dbData;
    std::shared_ptr<dao::Database> m_dbSystem;
    std::shared_ptr<dao::Database> m_dbContracts;
    QString m_dbUserID;
    QString m_dbPassword;
    QString m_dbPath;
    QString m_dbType;
    QString m_label;
    int m_accountingSystem = 0;
    int m_checkOutInInvScan = 0;
    int m_defaultProvider = 0;
    bool m_generatePayoutsAfterIncomeIn = false;
    int m_printInvoicesToScreen = 0;
    bool m_printErrorReportsToScreen = false;
    bool m_useShipToAddress = false;
    QString m_serialNumberCaption;
    QString m_cardNumberCaption;
    QString m_receiverNumberCaption;
    bool m_deleteAccess = false;
    bool m_useSameNameonBackup = false;
    int m_locationNum = 0;
    int m_matchOnID = 0;
};

// The one global data object of the program.
extern std::shared_ptr<clsData> gclsData;

// Makes the global data object and opens the store a workstation's settings
// name by its type: "ACCESS" the data folder `folder`, "ODBC" the shop's
// server of group "Server" of the settings (its secret from there or from
// the libpq password file it names); any other type opens nothing. A server
// named without a role opens as the person logged on to it in this program
// (clsData::logOnAs); before anyone did, the object is made and nothing
// opened: the login opens it. Fails as dbOpenAccess and dbOpenODBC do.
void openGlobalData(const QString& dbType, const QString& folder);
// The shop's server as group "Server" of the settings names it; named
// without a role there, as the person logged on to it in this program.
dao::server::Settings namedServerAsLoggedOn();
// The shop's server of the global data open (as the person logged in), else
// as group "Server" of the settings names it (namedServerAsLoggedOn).
dao::server::Settings shopServerSettings();
// Forgets the person logged on to the shop's server in this program (the
// program's state put back to its start).
void forgetServerLogin();
// The same after work that let the databases go, when no global data object
// exists: "ACCESS" (in any case) opens the data folder `folder`, any other
// type the shop's server. A failed open reports and ends the program.
void reopenGlobalData(const QString& dbType, const QString& folder);

// Whether the global data object works on the shop's server ("ODBC"): what
// a test checks after an action that may change the store. The program
// itself asks the data's administration (core/DataAdministration.h).
bool dataOnServer();

// The schema check that dbOpenAccess runs (the database subsystem installs
// it at start-up). Without one, no check runs.
using SchemaCheck = std::function<void(clsData&)>;
void setSchemaCheck(SchemaCheck check);

// The repair window shown when a database file is damaged (error 3049): it is
// given the failing file's label and the data folder and returns when the user
// has closed it (the maintenance subsystem installs it).
using RepairWindow = std::function<void(const QString& database, const QString& dataPath)>;
void setRepairWindow(RepairWindow window);

// The tables each file of the data folder ("DATA.MDB", "System.MDB",
// "Contracts.MDB") must have to count as a file of this program (the database
// subsystem installs them with its schema check). Without them a file is only
// checked to be a whole SQLite database.
void setRequiredTables(QHash<QString, QStringList> tablesByFileName);
// The tables installed for a file name, found without regard to case; none
// when nothing is installed for it.
QStringList requiredTables(const QString& fileName);
