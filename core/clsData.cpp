#include "core/clsData.h"

#include "core/CardNumbers.h"
#include "core/DataAdministration.h"
#include "core/DataFileCheck.h"
#include "core/DataFolderRoster.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/PrivateFiles.h"
#include "core/ProgramEnd.h"
#include "core/ShopServer.h"
#include "core/WorkgroupPassword.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "platform/runtime/Windows1252.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <cmath>
#include <optional>

std::shared_ptr<clsData> gclsData;

namespace {

SchemaCheck g_schemaCheck;
// The login of the person logged on to the shop's server in this program,
// its password in memory only: the data opened again after work that let it
// go (a restore, a synchronisation, the preferences naming the same server)
// opens as that person, as the workstation keeps no role of its own.
std::optional<dao::server::Settings> g_personLogin;

bool samePlace(const dao::server::Settings& a, const dao::server::Settings& b)
{
    return a.host == b.host && a.port == b.port && a.database == b.database && a.dataSchema == b.dataSchema
        && a.systemSchema == b.systemSchema && a.contractsSchema == b.contractsSchema;
}
RepairWindow g_repairWindow;
QHash<QString, QStringList> g_requiredTables;

const QString kAccess = QStringLiteral("ACCESS");
const QString kOdbc = QStringLiteral("ODBC");

// The workgroup account is a setting of the installation: the user name has
// the delivered default, the password none (it is never built into the
// program; each data folder keeps its own).
const QString kUserIdKey = QStringLiteral("Database/DBUserID");
const QString kPasswordKey = QStringLiteral("Database/DBPassword");
const QString kDefaultUserId = QStringLiteral("QuenzarAdmin");

// The three files and the labels their failures are reported by.
struct DataFile {
    const char* fileName;
    const char* label;
};
constexpr DataFile kDataFile{"DATA.MDB", "DATA.MDB"};
constexpr DataFile kSystemFile{"System.MDB", "SYSTEM.MDB"};
constexpr DataFile kContractsFile{"Contracts.MDB", "CONTRACTS.MDB"};

struct Captions {
    const char* serialNumber;
    const char* cardNumber;
    const char* receiverNumber;
};

const Captions* captionsFor(int defaultProvider)
{
    static constexpr Captions table[] = {
        {"Rcvr Serial Number", "R00/CAID Number", "Smart Card Number"},
        {"Serial Number", "Card Number", "Not Used"},
        {"Rcvr/Serial Num", "R00/Card Num", "Dish Smart Card"},
        {"Serial/Rcvr Num", "Card/R00 Num", "Dish Smart Card"},
    };
    if (defaultProvider < 1 || defaultProvider > 4) { return nullptr; }
    return &table[defaultProvider - 1];
}

// A field's value with Null as a Null: the engine layer gives a database Null
// as an invalid QVariant (Empty), which the runtime's conversions would read
// as 0 instead of failing on it.
QVariant valueOf(dao::Field& field)
{
    const QVariant value = field.Value();
    return value.isValid() ? value : QVariant(QMetaType::fromType<QString>());
}

int integerOrZero(const QVariant& value)
{
    return vb::IsNull(value) ? 0 : vb::CInt(value);
}

// A Yes/No setting: the engine's Yes/No fields are never Null, but a field
// that a schema step added holds Null in the rows that were there before;
// it reads as No.
bool flagOrFalse(const QVariant& value)
{
    return !vb::IsNull(value) && vb::CBool(value);
}

// The engine names a damaged file by the path it was opened with; a damaged
// file found after the three opens (by the schema check, say) is reported by
// its own label rather than by the label of the last open.
QString damagedFileLabel(const AppError& error, const QString& dbPath, const QString& openLabel)
{
    for (const DataFile& file : {kDataFile, kSystemFile, kContractsFile}) {
        const QString quoted = QLatin1Char('\'') + dbPath + QLatin1String(file.fileName) + QLatin1Char('\'');
        if (error.description().contains(quoted, Qt::CaseInsensitive)) { return QLatin1String(file.label); }
    }
    return openLabel;
}

void closeDatabase(std::shared_ptr<dao::Database>& db)
{
    if (db && db->isOpen()) { db->Close(); }
    db.reset();
}

// The mail-merge file quotes its texts in double quotes; a quote inside a
// value is doubled so that a reader of the file still finds where it ends.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

[[noreturn]] void raiseNoWorkspace()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

bool isNumberValue(const QVariant& value)
{
    return vb::holdsNumber(value);
}

// A number of the mail-merge file: money with its cents, other numbers with
// the decimals they have, whole numbers as they are.
QString mergeNumber(const QVariant& value, int fieldType)
{
    if (fieldType == dao::dbCurrency) { return vb::Format(value, QStringLiteral("0.00")); }
    const double number = vb::CDbl(value);
    if (number == std::trunc(number) && std::fabs(number) < 1e15) { return vb::Format(value, QStringLiteral("0")); }
    return vb::CStr(value);
}

} // namespace

void setSchemaCheck(SchemaCheck check)
{
    g_schemaCheck = std::move(check);
}

void setRepairWindow(RepairWindow window)
{
    g_repairWindow = std::move(window);
}

void setRequiredTables(QHash<QString, QStringList> tablesByFileName)
{
    g_requiredTables = std::move(tablesByFileName);
}

QStringList requiredTables(const QString& fileName)
{
    for (auto it = g_requiredTables.cbegin(); it != g_requiredTables.cend(); ++it) {
        if (it.key().compare(fileName, Qt::CaseInsensitive) == 0) { return it.value(); }
    }
    return {};
}

clsData::clsData()
{
    QSettings settings;
    m_dbUserID = settings.value(kUserIdKey, kDefaultUserId).toString();
    m_dbPassword = settings.value(kPasswordKey).toString();
}

clsData::~clsData()
{
    if (m_dbType == kAccess || m_dbType == kOdbc) { releaseDatabases(); }
    m_wsKVR.reset();
    m_registration.reset();
}

void clsData::releaseDatabases()
{
    // The files opened here passed the check; once closed, the next start may
    // take the short check of those that nobody has open.
    QStringList opened;
    for (const auto* db : {&m_dbData, &m_dbSystem, &m_dbContracts}) {
        if (*db && (*db)->isOpen()) { opened << (*db)->Name(); }
    }
    const bool files = m_dbType == kAccess;
    closeDatabase(m_dbData);
    closeDatabase(m_dbSystem);
    closeDatabase(m_dbContracts);
    if (files) {
        for (const QString& path : opened) { DataFileCheck::recordClose(path); }
    }
}

void clsData::setRosterUser(const QString& user)
{
    if (m_registration) { m_registration->setProgramUser(user); }
}

void clsData::setDBPath(const QString& vNewValue)
{
    m_dbPath = vNewValue;
    if (m_dbType == kAccess) { m_administration = folderAdministration(m_dbPath); }
}

void clsData::setDBType(const QString& vNewValue)
{
    m_dbType = vNewValue;
    m_administration.reset();
    if (m_dbType == kAccess) {
        m_administration = folderAdministration(m_dbPath);
        // The folder's own key, when it has one, wins over the user's setting.
        m_dbPassword = WorkgroupPassword::forFolder(m_dbPath);
        dao::engine().setSystemDB(m_dbPath + QStringLiteral("SECURE.MDW"));
        m_wsKVR = dao::engine().CreateWorkspace(QStringLiteral("New"), m_dbUserID, m_dbPassword, dao::dbUseJet);
    } else if (m_dbType == kOdbc) {
        useServer(namedServerAsLoggedOn());
        // Its administration reads the settings again for each piece of
        // work: the preferences may name another server meanwhile.
        m_administration = serverAdministration(shopServerSettings);
    }
}

void clsData::useServer(const dao::server::Settings& settings)
{
    // The role and its secret are the logon; the workspace is not checked
    // against an account, and its workgroup is the server's.
    m_dbType = kOdbc;
    m_server = std::make_unique<dao::server::Settings>(settings);
    m_wsKVR = std::make_shared<dao::Workspace>(QStringLiteral("New"), QStringLiteral("Admin"), 0,
                                               dao::WorkgroupPlace::onServer(*m_server));
    m_administration = serverAdministration(settings);
}

const dao::server::Settings* clsData::serverSettings() const
{
    return m_dbType == kOdbc ? m_server.get() : nullptr;
}

bool clsData::logOnAs(const QString& userID, const QString& password)
{
    if (!m_server) { raiseNoWorkspace(); }
    const dao::server::Settings person = dao::server::personalSettings(*m_server, userID, password);
    dao::server::LogonFailure failure = dao::server::LogonFailure::Other;
    try {
        dao::server::checkLogon(person, &failure);
    } catch (const AppError&) {
        if (failure == dao::server::LogonFailure::Refused) { return false; }
        throw;
    }
    // The workstation's location stays the one it logs in at.
    const int location = m_locationNum;
    const bool opened = m_dbSystem != nullptr;
    releaseDatabases();
    useServer(person);
    dbOpenODBC();
    if (opened) { m_locationNum = location; }
    g_personLogin = person;
    return true;
}

std::shared_ptr<dao::Database> clsData::dbSystem() const
{
    if (m_dbType == kAccess) { return m_dbSystem; }
    if (m_dbType == kOdbc) { return m_dbSystem; }
    return nullptr;
}

void clsData::CheckDatabaseVersion()
{
    if (g_schemaCheck) { g_schemaCheck(*this); }
}

std::shared_ptr<const DataAdministration> administrationOf(const clsData& data)
{
    const auto chosen = data.administration();
    return chosen ? chosen : folderAdministration(data.DBPath());
}

std::shared_ptr<const DataAdministration> currentAdministration()
{
    if (gclsData) { return administrationOf(*gclsData); }
    if (gsDBType.compare(kOdbc, Qt::CaseInsensitive) == 0) { return serverAdministration(shopServerSettings); }
    return folderAdministration(gsSystemDBPath);
}

bool dataOnServer()
{
    return gclsData && gclsData->DBType().toUpper() == kOdbc;
}

void openGlobalData(const QString& dbType, const QString& folder)
{
    gclsData = std::make_shared<clsData>();
    if (dbType == kAccess) {
        // The folder first: the type opens the workspace on its workgroup file.
        gclsData->setDBPath(folder);
        gclsData->setDBType(kAccess);
        gclsData->dbOpenAccess();
    } else if (dbType == kOdbc) {
        gclsData->setDBType(kOdbc);
        // A workstation that names no role keeps no secret of the shop's:
        // until a person logs on (LoginSession), nothing is open.
        if (gclsData->serverSettings()->role.isEmpty()) { return; }
        gclsData->dbOpenODBC();
    }
}

dao::server::Settings namedServerAsLoggedOn()
{
    QSettings settings;
    dao::server::Settings server = dao::server::Settings::fromSettings(settings);
    if (server.role.isEmpty() && g_personLogin && samePlace(server, *g_personLogin)) {
        server.role = g_personLogin->role;
        server.password = g_personLogin->password;
    }
    return server;
}

dao::server::Settings shopServerSettings()
{
    // The data open is the person's own login: its work goes as that person.
    if (gclsData && gclsData->serverSettings()) { return *gclsData->serverSettings(); }
    return namedServerAsLoggedOn();
}

void forgetServerLogin()
{
    g_personLogin.reset();
}

void reopenGlobalData(const QString& dbType, const QString& folder)
{
    if (gclsData) { return; }
    openGlobalData(dbType.toUpper() == kAccess ? kAccess : kOdbc, folder);
}

void clsData::dbOpenAccess()
{
    try {
        if (!m_wsKVR) { raiseNoWorkspace(); }
        // The files of a folder made before they were private keep no access
        // for other accounts of the computer (the folder itself may be one
        // the user keeps other things in, and is left as it is).
        for (const char* name : {"DATA.MDB", "System.MDB", "Contracts.MDB", "SECURE.MDW"}) {
            PrivateFiles::removeOthersAccess(funcFile::ResolvedPath(m_dbPath + QLatin1String(name)));
        }
        // Registered before any file is opened, so that a compaction started
        // elsewhere from now on finds this program. A folder that is not there
        // is reported by the first open.
        if (QFileInfo(m_dbPath).isDir()) { m_registration = DataFolderRoster::registerProgram(m_dbPath, gsUserID); }
        m_dbData = openChecked(kDataFile.fileName, kDataFile.label);
        m_dbSystem = openChecked(kSystemFile.fileName, kSystemFile.label);
        m_dbContracts = openChecked(kContractsFile.fileName, kContractsFile.label);

        CheckDatabaseVersion();

        readDefaults();
        return;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const AppError& error) {
        if (error.number() == dao::Err::DamagedFile) {
            const QString label = damagedFileLabel(error, m_dbPath, m_label);
            MsgBox(QStringLiteral("Database ") + label + QStringLiteral(" is Corrupted.\n")
                       + QStringLiteral("Please have all users to exit program.\n")
                       + QStringLiteral("System will repair database"),
                   MsgButtons::OKOnly);
            // The repair rewrites the file: no connection of ours may stay open
            // on it, and the roster must not list this program as a user of it.
            releaseDatabases();
            // Nothing of a folder with a damaged file counts as closed cleanly:
            // each file is read whole at the next start.
            for (const char* name : {kDataFile.fileName, kSystemFile.fileName, kContractsFile.fileName}) {
                DataFileCheck::forgetClose(m_dbPath + QLatin1String(name));
            }
            m_registration.reset();
            if (g_repairWindow) { g_repairWindow(label, m_dbPath); }
        } else {
            ShowErrorBox(QStringLiteral("clsData.dbOpenAccess"), error);
        }
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsData.dbOpenAccess"), error);
    }
    // Releasing the global object closes what was opened; when this object is
    // the global one it is gone from here on, so nothing of it is touched.
    gclsData.reset();
    EndProgram();
}

void clsData::readDefaults()
{
    auto rs = dbSystem()->OpenRecordset(
        QStringLiteral("SELECT GeneratePayoutsAfterIncomeIn, CheckOutInInvScan, DefaultProvider, "
                       "PrintInvoicesToScreen, PrintErrorReportsToScreen, UseShipToAddress, AccountingSystem, "
                       "UseSameNameonBackup, DefaultModule, ReplicationServer, MatchOnID FROM DEFAULTS"),
        dao::dbOpenDynaset);
    if (!rs->EOF_()) {
        auto value = [&rs](const char* name) { return valueOf(rs->Fields(QLatin1String(name))); };
        m_accountingSystem = integerOrZero(value("AccountingSystem"));
        m_checkOutInInvScan = integerOrZero(value("CheckOutInInvScan"));
        m_defaultProvider = integerOrZero(value("DefaultProvider"));
        m_printInvoicesToScreen = integerOrZero(value("PrintInvoicesToScreen"));
        m_generatePayoutsAfterIncomeIn = flagOrFalse(value("GeneratePayoutsAfterIncomeIn"));
        m_printErrorReportsToScreen = flagOrFalse(value("PrintErrorReportsToScreen"));
        m_useShipToAddress = flagOrFalse(value("UseShipToAddress"));
        m_useSameNameonBackup = flagOrFalse(value("UseSameNameonBackup"));
        m_locationNum = vb::CInt(value("DefaultModule"));
        m_matchOnID = vb::CInt(value("MatchOnID"));
    }
    rs->Close();

    if (const Captions* captions = captionsFor(m_defaultProvider)) {
        m_serialNumberCaption = QLatin1String(captions->serialNumber);
        m_cardNumberCaption = QLatin1String(captions->cardNumber);
        m_receiverNumberCaption = QLatin1String(captions->receiverNumber);
    }
}

std::shared_ptr<dao::Database> clsData::openChecked(const char* fileName, const char* label)
{
    m_label = QLatin1String(label);
    const QString path = m_dbPath + QLatin1String(fileName);
    DataFileCheck::check(path, requiredTables(QLatin1String(fileName)));
    return m_wsKVR->OpenDatabase(path);
}

void clsData::dbOpenODBC()
{
    openServerSchemas();
    try {
        CheckDatabaseVersion();
        readDefaults();
    } catch (...) {
        // Nothing of a server that could not be opened stays open.
        releaseDatabases();
        throw;
    }
}

void clsData::openServerSchemas()
{
    if (!m_wsKVR || !m_server) { raiseNoWorkspace(); }
    try {
        const dao::server::Settings& server = *m_server;
        // Whether the server answers and takes the role, told apart, before
        // the databases are opened.
        dao::server::checkLogon(server);
        m_label = QLatin1String(kDataFile.label);
        m_dbData = m_wsKVR->OpenServerDatabase(server, dao::server::ShopDatabase::Data);
        m_label = QLatin1String(kSystemFile.label);
        m_dbSystem = m_wsKVR->OpenServerDatabase(server, dao::server::ShopDatabase::System);
        m_label = QLatin1String(kContractsFile.label);
        m_dbContracts = m_wsKVR->OpenServerDatabase(server, dao::server::ShopDatabase::Contracts);
        shopServer::requireShopSchemas(server, {m_dbData, m_dbSystem, m_dbContracts});
        // The accounts of a shop on its server are kept beside its system tables.
        dao::prepareServerWorkgroup(server);
    } catch (...) {
        // Nothing of a server that could not be opened stays open.
        releaseDatabases();
        throw;
    }
}

bool clsData::sCreateUser(const QString& strUser, const QString& strPID, const QVariant& varPwd)
{
    if (!m_wsKVR) { raiseNoWorkspace(); }
    if (m_wsKVR->Users().contains(strUser)) { return false; }
    const QString password = vb::IsNull(varPwd) ? QString() : varPwd.toString();
    m_wsKVR->Users().Append(m_wsKVR->CreateUser(strUser, strPID, password));
    // An account outside "sysUsers" would be one nobody maintains: a failed
    // membership takes the account back and is reported.
    try {
        if (!m_wsKVR->Groups().contains(SysUsersGroup())) {
            // A workgroup file made before its users were maintained lacks the group.
            m_wsKVR->Groups().Append(m_wsKVR->CreateGroup(SysUsersGroup()));
        }
        dao::Group group = m_wsKVR->Groups().Item(SysUsersGroup());
        group.Users().Append(group.CreateUser(strUser));
    } catch (...) {
        try {
            m_wsKVR->Users().Delete(strUser);
        } catch (const AppError&) {
            // The first failure is the one to report.
        }
        throw;
    }
    return true;
}

bool clsData::sDeteleUser(const QString& strUser)
{
    if (!m_wsKVR) { raiseNoWorkspace(); }
    // The program's own account opens the databases: no user maintenance
    // removes it.
    if (strUser.compare(m_dbUserID, Qt::CaseInsensitive) == 0) { return false; }
    if (!m_wsKVR->Users().contains(strUser)) { return false; }
    if (m_wsKVR->Groups().contains(SysUsersGroup())) {
        dao::UserCollection members = m_wsKVR->Groups().Item(SysUsersGroup()).Users();
        if (members.contains(strUser)) { members.Delete(strUser); }
    }
    m_wsKVR->Users().Delete(strUser);
    return false;
}

bool clsData::CreateWordInvoiceFile(dao::Recordset& rsInvoiceFile, const QString& sFileName)
{
    try {
        if (rsInvoiceFile.EOF_() && rsInvoiceFile.BOF()) { return false; }

        const QString lineEnd = QStringLiteral("\r\n");
        const QChar tab = QLatin1Char('\t');
        QString text;
        const int fieldCount = rsInvoiceFile.FieldCount();
        for (int i = 0; i < fieldCount; ++i) { text += quoted(rsInvoiceFile.Fields(i).Name()) + tab; }
        text += quoted(QStringLiteral("End")) + lineEnd;

        // The file is read by the word processor as this user: card and
        // identity numbers are in it as this user's windows show them.
        const bool clear = cardNumbers::shownInClear();
        rsInvoiceFile.MoveFirst();
        while (!rsInvoiceFile.EOF_()) {
            for (int i = 0; i < fieldCount; ++i) {
                dao::Field& field = rsInvoiceFile.Fields(i);
                const QVariant value = valueOf(field);
                if (vb::IsNull(value)) {
                    // Null writes nothing before its tab.
                } else if (isNumberValue(value)) {
                    text += mergeNumber(value, field.Type());
                } else {
                    const QString shown = vb::Trim(vb::CStr(value));
                    text += quoted(clear ? shown : cardNumbers::maskedValue(field.Name(), shown));
                }
                text += tab;
            }
            text += lineEnd;
            rsInvoiceFile.MoveNext();
        }

        // It holds a customer's details: the user's own, from its first byte.
        PrivateFiles::writeOwnerOnlyFile(sFileName, Windows1252::encode(text));
        return true;
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("frmOrderNew.CreateWordInvoiceFile"), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmOrderNew.CreateWordInvoiceFile"), error);
    }
    return false;
}
