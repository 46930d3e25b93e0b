#include "tests/core/DataFolder.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workgroup.h"

#include <QtCore/QSettings>
#include <QtCore/QVariant>

using namespace dao;

const QString DataFolder::UserID = QStringLiteral("QuenzarAdmin");
const QString DataFolder::Password = QStringLiteral("4321QWERTY");

namespace {

dao::server::ShopDatabase shopDatabaseOf(const QString& fileName)
{
    if (fileName.compare(QLatin1String("System.MDB"), Qt::CaseInsensitive) == 0) { return server::ShopDatabase::System; }
    if (fileName.compare(QLatin1String("Contracts.MDB"), Qt::CaseInsensitive) == 0) {
        return server::ShopDatabase::Contracts;
    }
    return server::ShopDatabase::Data;
}

} // namespace

DataFolder::DataFolder(Store store, bool withDefaultsRow) : m_store(store)
{
    const WorkgroupPlace place = [&] {
        if (m_store == Store::Server) {
            makeOwnServerSchemas(m_server);
            prepareServerWorkgroup(m_server);
            UserCollection(WorkgroupPlace::onServer(m_server)).Append(User(UserID, UserID, Password));
            return WorkgroupPlace::onServer(m_server);
        }
        createWorkgroupFile(file(QStringLiteral("SECURE.MDW")), UserID, Password);
        return WorkgroupPlace(file(QStringLiteral("SECURE.MDW")));
    }();
    GroupCollection(place).Append(Group(place, QStringLiteral("sysUsers")));

    auto data = openDatabase(QStringLiteral("DATA.MDB"));
    data->Execute(QStringLiteral("CREATE TABLE tblUniqueID (UniqueIDCode TEXT(50) PRIMARY KEY, LastID LONG)"),
                  dbFailOnError);
    data->Execute(QStringLiteral("CREATE TABLE tblOrderDetail (LocationNum SHORT, CustNum LONG, OrderNum LONG, "
                                 "OrderLineItem SHORT, Description TEXT(50))"),
                  dbFailOnError);
    data->Close();

    auto system = openDatabase(QStringLiteral("System.MDB"));
    system->Execute(QStringLiteral("CREATE TABLE DEFAULTS (GeneratePayoutsAfterIncomeIn YESNO NOT NULL DEFAULT 0, "
                                   "CheckOutInInvScan SHORT, DefaultProvider SHORT, PrintInvoicesToScreen SHORT, "
                                   "PrintErrorReportsToScreen YESNO NOT NULL DEFAULT 0, UseShipToAddress YESNO NOT NULL "
                                   "DEFAULT 0, AccountingSystem SHORT, UseSameNameonBackup YESNO NOT NULL DEFAULT 0, "
                                   "DefaultModule SHORT, ReplicationServer TEXT(50), MatchOnID SHORT)"),
                    dbFailOnError);
    system->Execute(QStringLiteral("CREATE TABLE Databases (Database_NAME TEXT(50), DatabaseName TEXT(50))"),
                    dbFailOnError);
    if (withDefaultsRow) {
        system->Execute(QStringLiteral("INSERT INTO DEFAULTS (GeneratePayoutsAfterIncomeIn, CheckOutInInvScan, "
                                       "DefaultProvider, PrintInvoicesToScreen, PrintErrorReportsToScreen, "
                                       "UseShipToAddress, AccountingSystem, UseSameNameonBackup, DefaultModule, "
                                       "MatchOnID) VALUES (0, 0, 0, 0, 0, 0, 0, 0, 1, 0)"),
                        dbFailOnError);
    }
    system->Close();

    auto contracts = openDatabase(QStringLiteral("Contracts.MDB"));
    contracts->Execute(QStringLiteral("CREATE TABLE tblContracts (ContractID LONG PRIMARY KEY)"), dbFailOnError);
    contracts->Close();

    QSettings settings;
    settings.setValue(QStringLiteral("Database/DBPassword"), Password);
}

DataFolder::~DataFolder()
{
    QSettings settings;
    settings.remove(QStringLiteral("Database"));
    if (m_store == Store::Server) { settings.remove(QStringLiteral("Server")); }
}

WorkgroupPlace DataFolder::workgroup() const
{
    if (m_store == Store::Server) { return WorkgroupPlace::onServer(m_server); }
    return file(QStringLiteral("SECURE.MDW"));
}

std::shared_ptr<Database> DataFolder::openDatabase(const QString& fileName) const
{
    return openShopDatabase(m_store, path(), m_server, shopDatabaseOf(fileName));
}

void DataFolder::execute(const QString& fileName, const QString& sql) const
{
    auto db = openDatabase(fileName);
    db->Execute(sql, dbFailOnError);
    db->Close();
}

QVariant DataFolder::scalar(const QString& fileName, const QString& sql) const
{
    auto db = openDatabase(fileName);
    auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    db->Close();
    return value;
}

void DataFolder::setDefault(const QString& column, const QVariant& value) const
{
    auto db = openDatabase(QStringLiteral("System.MDB"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM DEFAULTS"), dbOpenDynaset);
    rs->Edit();
    rs->Fields(column).setValue(value);
    rs->Update();
    rs->Close();
    db->Close();
}

void DataFolder::addCounter(const QString& code, const QVariant& lastId) const
{
    auto db = openDatabase(QStringLiteral("DATA.MDB"));
    auto rs = db->OpenRecordset(QStringLiteral("tblUniqueID"), dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("UniqueIDCode")).setValue(code);
    rs->Fields(QStringLiteral("LastID")).setValue(lastId);
    rs->Update();
    rs->Close();
    db->Close();
}

void DataFolder::addDatabaseName(const QString& name) const
{
    auto db = openDatabase(QStringLiteral("System.MDB"));
    auto rs = db->OpenRecordset(QStringLiteral("Databases"), dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Database_NAME")).setValue(name);
    rs->Fields(QStringLiteral("DatabaseName")).setValue(QString(name).remove(QLatin1Char(' ')));
    rs->Update();
    rs->Close();
    db->Close();
}

void DataFolder::open() const
{
    if (m_store == Store::File) {
        openGlobalData(path());
        return;
    }
    openGlobalDataOnServer(m_server);
}

void openGlobalDataOnServer(const dao::server::Settings& server)
{
    {
        QSettings settings;
        server.save(settings);
        settings.sync();
    }
    gclsData = std::make_shared<clsData>();
    gclsData->setDBType(QStringLiteral("ODBC"));
    gclsData->dbOpenODBC();
}

void openGlobalData(const QString& folder)
{
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
}
