#include "tests/core/DataFolder.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workgroup.h"

#include <QtCore/QSettings>
#include <QtCore/QVariant>

using namespace dao;

const QString DataFolder::UserID = QStringLiteral("QuenzarAdmin");
const QString DataFolder::Password = QStringLiteral("4321QWERTY");

namespace {

std::shared_ptr<Database> create(const QString& path)
{
    return Database::open(path, false, true);
}

} // namespace

DataFolder::DataFolder(bool withDefaultsRow)
{
    createWorkgroupFile(file(QStringLiteral("SECURE.MDW")), UserID, Password);
    GroupCollection(file(QStringLiteral("SECURE.MDW"))).Append(Group(file(QStringLiteral("SECURE.MDW")),
                                                                      QStringLiteral("sysUsers")));

    auto data = create(file(QStringLiteral("DATA.MDB")));
    data->Execute(QStringLiteral("CREATE TABLE tblUniqueID (UniqueIDCode %1 COLLATE NOCASE PRIMARY KEY, LastID %2)")
                      .arg(declaredType(dbText, 50), declaredType(dbLong)));
    data->Execute(QStringLiteral("CREATE TABLE tblOrderDetail (LocationNum %1, CustNum %2, OrderNum %2, "
                                 "OrderLineItem %1, Description %3 COLLATE NOCASE)")
                      .arg(declaredType(dbInteger), declaredType(dbLong), declaredType(dbText, 50)));
    data->Close();

    auto system = create(file(QStringLiteral("System.MDB")));
    system->Execute(QStringLiteral("CREATE TABLE DEFAULTS (GeneratePayoutsAfterIncomeIn %1 NOT NULL DEFAULT 0, "
                                   "CheckOutInInvScan %2, DefaultProvider %2, PrintInvoicesToScreen %2, "
                                   "PrintErrorReportsToScreen %1 NOT NULL DEFAULT 0, UseShipToAddress %1 NOT NULL "
                                   "DEFAULT 0, AccountingSystem %2, UseSameNameonBackup %1 NOT NULL DEFAULT 0, "
                                   "DefaultModule %2, ReplicationServer %3 COLLATE NOCASE, MatchOnID %2)")
                        .arg(declaredType(dbBoolean), declaredType(dbInteger), declaredType(dbText, 50)));
    system->Execute(QStringLiteral("CREATE TABLE Databases (Database_NAME %1 COLLATE NOCASE, "
                                   "DatabaseName %1 COLLATE NOCASE)")
                        .arg(declaredType(dbText, 50)));
    if (withDefaultsRow) {
        system->Execute(QStringLiteral("INSERT INTO DEFAULTS (GeneratePayoutsAfterIncomeIn, CheckOutInInvScan, "
                                       "DefaultProvider, PrintInvoicesToScreen, PrintErrorReportsToScreen, "
                                       "UseShipToAddress, AccountingSystem, UseSameNameonBackup, DefaultModule, "
                                       "MatchOnID) VALUES (0, 0, 0, 0, 0, 0, 0, 0, 1, 0)"),
                        dbFailOnError);
    }
    system->Close();

    auto contracts = create(file(QStringLiteral("Contracts.MDB")));
    contracts->Execute(QStringLiteral("CREATE TABLE tblContracts (ContractID %1 PRIMARY KEY)")
                           .arg(declaredType(dbLong)));
    contracts->Close();

    QSettings settings;
    settings.setValue(QStringLiteral("Database/DBPassword"), Password);
}

DataFolder::~DataFolder()
{
    QSettings settings;
    settings.remove(QStringLiteral("Database"));
}

void DataFolder::execute(const QString& fileName, const QString& sql) const
{
    auto db = Database::open(file(fileName));
    db->Execute(sql, dbFailOnError);
    db->Close();
}

QVariant DataFolder::scalar(const QString& fileName, const QString& sql) const
{
    auto db = Database::open(file(fileName));
    auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    db->Close();
    return value;
}

void DataFolder::setDefault(const QString& column, const QVariant& value) const
{
    auto db = Database::open(file(QStringLiteral("System.MDB")));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM DEFAULTS"), dbOpenDynaset);
    rs->Edit();
    rs->Fields(column).setValue(value);
    rs->Update();
    rs->Close();
    db->Close();
}

void DataFolder::addCounter(const QString& code, const QVariant& lastId) const
{
    auto db = Database::open(file(QStringLiteral("DATA.MDB")));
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
    auto db = Database::open(file(QStringLiteral("System.MDB")));
    auto rs = db->OpenRecordset(QStringLiteral("Databases"), dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Database_NAME")).setValue(name);
    rs->Fields(QStringLiteral("DatabaseName")).setValue(QString(name).remove(QLatin1Char(' ')));
    rs->Update();
    rs->Close();
    db->Close();
}

void openGlobalData(const QString& folder)
{
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
}
