// Upgrade steps 15 and 16: the fields of replication settings, buy-down and
// manager pay (15); record-level replication, location-scoped contract pages,
// bulk inventory and departments (16).

#include "schema/steps/Steps10to16.h"

#include "core/ItemExists.h"
#include "core/clsData.h"
#include "platform/dao/FieldTypes.h"
#include "schema/SchemaTools.h"
#include "schema/steps/Steps10to16Common.h"
#include "schema/steps/StepTools.h"

using namespace dao;

namespace schema {

using steps10to16::appendPrimaryIndex;
using steps10to16::existingTable;

namespace {

using steps::NewField;

const char* const kStampFormat = "mm/dd/yyyy hh:nn:ss";
const char* const kTimeOfDayFormat = "h:nn:ss ampm";

void addFields(TableDef& table, std::initializer_list<NewField> fields)
{
    for (const NewField& f : fields) { CreateTableField(table, QLatin1String(f.name), f.type, f.size, f.allowZeroLength); }
}

void addReplicationFields(TableDef& table)
{
    addFields(table, {{"InMaster", dbBoolean, 0, false}, {"DateLastChanged", dbDate, 0, false},
                      {"UniqueGUID", dbText, 50, true}});
}

// A failure to set a Format is shown by SetAccessProperty; the step goes on.
void setFormat(TableDef& table, const char* field, const char* format)
{
    FieldDef def = table.Fields().Item(QLatin1String(field));
    SetAccessProperty(def, QStringLiteral("Format"), dbText, QLatin1String(format));
}

// A time of day shown with its half of the day. The base files have CallTime;
// a table without it has nothing to format.
void setTimeOfDayFormat(TableDef& table)
{
    if (std::optional<FieldDef> callTime = table.Fields().find(QStringLiteral("CallTime"))) {
        SetAccessProperty(*callTime, QStringLiteral("Format"), dbText, QLatin1String(kTimeOfDayFormat));
    }
}

// Fields added only when the table is there and can be changed.
void addFieldsWhenUpdatable(Database& db, const char* tableName, std::initializer_list<NewField> fields)
{
    std::optional<TableDef> table = existingTable(db, QLatin1String(tableName));
    if (table && table->Updatable()) { addFields(*table, fields); }
}

void addReplicationFieldsWhenUpdatable(Database& db, const char* tableName)
{
    std::optional<TableDef> table = existingTable(db, QLatin1String(tableName));
    if (table && table->Updatable()) {
        addReplicationFields(*table);
        setFormat(*table, "DateLastChanged", kStampFormat);
    }
}

// A new table of step 16, made only when absent: its fields, then the table,
// then its key. True when this run made it.
bool createTableWhenAbsent(Database& db, const char* tableName, std::initializer_list<NewField> fields,
                           const char* keyFields)
{
    if (existingTable(db, QLatin1String(tableName))) { return false; }
    TableDef table = db.CreateTableDef(QLatin1String(tableName));
    addFields(table, fields);
    db.TableDefs().Append(table);
    appendPrimaryIndex(table, QStringLiteral("PrimaryKey"), QLatin1String(keyFields));
    return true;
}

void formatStampWhenUpdatable(Database& db, const char* tableName, const char* field)
{
    std::optional<TableDef> table = existingTable(db, QLatin1String(tableName));
    if (table && table->Updatable()) { setFormat(*table, field, kStampFormat); }
}

} // namespace

bool DBVersion15(clsData& data)
{
    Database& dbData = *data.dbData();
    addFieldsWhenUpdatable(*data.dbSystem(), "Defaults",
                           {{"ReplicationServer", dbText, 100, true}, {"MasterPath", dbText, 100, true},
                            {"ReplicationType", dbInteger, 0, false}});
    addFieldsWhenUpdatable(dbData, "tblInventory",
                           {{"PurchaseDate", dbDate, 0, false}, {"BuyDownDate", dbDate, 0, false},
                            {"ReturnReason", dbText, 200, true}});
    addFieldsWhenUpdatable(dbData, "tblPurchases", {{"PurchaseDate", dbDate, 0, false}});
    addFieldsWhenUpdatable(dbData, "tblOrderHeader",
                           {{"BankDepositVerified", dbBoolean, 0, false}, {"DepositDate", dbDate, 0, false}});
    addFieldsWhenUpdatable(dbData, "tlkpProgrammingProviders",
                           {{"UseBuyDown", dbBoolean, 0, false}, {"BuyDownDays", dbInteger, 0, false}});
    addFieldsWhenUpdatable(dbData, "tlkpInstaller",
                           {{"UseManagerPaid", dbBoolean, 0, false}, {"PaymentLevel", dbInteger, 0, false},
                            {"ReportsToInstallerID", dbLong, 0, false}, {"ReportsToLocationNum", dbLong, 0, false}});
    addFieldsWhenUpdatable(dbData, "tlkpSalesman",
                           {{"UseManagerPaid", dbBoolean, 0, false}, {"PaymentLevel", dbInteger, 0, false},
                            {"ReportsToSalesmanCode", dbText, 20, false}, {"ReportsToLocationNum", dbLong, 0, false}});
    return true;
}

bool DBVersion16(clsData& data)
{
    Database& dbData = *data.dbData();

    if (std::optional<TableDef> customers = existingTable(dbData, QStringLiteral("tblCustomers"))) {
        if (customers->Updatable()) {
            addReplicationFields(*customers);
            addFields(*customers, {{"Directions", dbText, 255, true}, {"DepartmentID", dbInteger, 0, false}});
            setFormat(*customers, "DateLastChanged", kStampFormat);
            setTimeOfDayFormat(*customers);
        }
        steps::fillWhereNull(dbData, QStringLiteral("tblCustomers"), QStringLiteral("DepartmentID"), QStringLiteral("1"),
                             QString(), dbSeeChanges);
    }

    // The replication log: one row per changed field, the conflicts a
    // synchronisation overwrote, and the rows deleted since the last one.
    if (createTableWhenAbsent(dbData, "tblChanges",
                              {{"TableName", dbText, 50, true},
                               {"LocationNum", dbLong, 0, false},
                               {"FieldName", dbText, 50, true},
                               {"DateLastChanged", dbDate, 0, false},
                               {"FieldType", dbInteger, 0, false},
                               {"OldValue", dbText, 255, true},
                               {"NewValue", dbText, 255, true},
                               {"ChangedBy", dbText, 50, true},
                               {"UniqueGUID", dbText, 50, true}},
                              "TableName;LocationNum;FieldName;DateLastChanged")) {
        TableDef changes = dbData.TableDefs().Item(QStringLiteral("tblChanges"));
        Index guid = changes.CreateIndex(QStringLiteral("GUID"));
        guid.setFields(QStringLiteral("UniqueGUID"));
        guid.setUnique(false);
        guid.setPrimary(false);
        guid.setIgnoreNulls(false);
        changes.Indexes().Append(guid);
    }
    formatStampWhenUpdatable(dbData, "tblChanges", "DateLastChanged");

    createTableWhenAbsent(dbData, "tblConflicts",
                          {{"SyncNum", dbLong, 0, false},
                           {"TableName", dbText, 50, true},
                           {"UniqueGUID", dbText, 50, true},
                           {"DateOverWritten", dbDate, 0, false},
                           {"OriginalValue", dbText, 255, true},
                           {"NewValue", dbText, 255, true}},
                          "SyncNum;TableName;UniqueGUID;DateOverWritten");
    formatStampWhenUpdatable(dbData, "tblConflicts", "DateOverWritten");

    createTableWhenAbsent(dbData, "tblDeletedRecords",
                          {{"TableName", dbText, 50, true},
                           {"Criteria", dbText, 255, true},
                           {"InMaster", dbBoolean, 0, false},
                           {"DateLastChanged", dbDate, 0, false},
                           {"LocationNum", dbLong, 0, false}},
                          "LocationNum;TableName;DateLastChanged");
    formatStampWhenUpdatable(dbData, "tblDeletedRecords", "DateLastChanged");

    if (std::optional<TableDef> orders = existingTable(dbData, QStringLiteral("tblOrderHeader"))) {
        if (orders->Updatable()) {
            addReplicationFields(*orders);
            addFields(*orders, {{"Directions", dbText, 255, true},
                                {"WorkOrderComments", dbText, 255, true},
                                {"DepartmentID", dbInteger, 0, false},
                                {"ProviderAccountNumber", dbText, 100, true},
                                {"CustomerPurchasedWarranty", dbBoolean, 0, false},
                                {"WarrantyTypeID", dbInteger, 0, false}});
            setFormat(*orders, "DateLastChanged", kStampFormat);
            setTimeOfDayFormat(*orders);
        }
        steps::fillWhereNull(dbData, QStringLiteral("tblOrderHeader"), QStringLiteral("DepartmentID"),
                             QStringLiteral("1"), QString(), dbSeeChanges);
    }

    addReplicationFieldsWhenUpdatable(dbData, "tblOrderDetail");

    if (std::optional<TableDef> inventory = existingTable(dbData, QStringLiteral("tblInventory"))) {
        if (inventory->Updatable()) {
            addReplicationFields(*inventory);
            addFields(*inventory, {{"Quantity", dbInteger, 0, false}});
            setFormat(*inventory, "DateLastChanged", kStampFormat);
        }
        // Every serialized unit is one piece.
        steps::fillWhereNull(dbData, QStringLiteral("tblInventory"), QStringLiteral("Quantity"), QStringLiteral("1"),
                             QString(), dbSeeChanges);
    }

    addReplicationFieldsWhenUpdatable(dbData, "tblInventoryActivity");
    addReplicationFieldsWhenUpdatable(dbData, "tblInvCheckOut");

    if (createTableWhenAbsent(dbData, "tblInventoryBulk",
                              {{"LocationNum", dbInteger, 0, false},
                               {"ItemNum", dbLong, 0, false},
                               {"ProductLineID", dbInteger, 0, false},
                               {"ProductTypeCode", dbText, 20, true},
                               {"ModelNumber", dbText, 50, true},
                               {"Quantity", dbLong, 0, false},
                               {"InvCheckOutNum", dbLong, 0, false},
                               {"PurchaseOrderNum", dbLong, 0, false},
                               {"InMaster", dbBoolean, 0, false},
                               {"DateLastChanged", dbDate, 0, false},
                               {"UniqueGUID", dbText, 50, true}},
                              "LocationNum;ItemNum")) {
        dbData.Execute(QStringLiteral("INSERT INTO [tblUniqueID] ([UniqueIDCode],[LastId]) VALUES ('InventoryBulkNum',1)"));
    }
    formatStampWhenUpdatable(dbData, "tblInventoryBulk", "DateLastChanged");

    for (const char* name : {"tblPayoutInstaller", "tblPayoutInstallerOther", "tblPayoutSalesRep", "tblPayoutSalesRepOther",
                             "tblPromotionInstaller", "tblPromotionSalesReps", "tblPurchases", "tlkpInstaller",
                             "tlkpInstallerZipCodes", "tlkpSalesman", "tlkpTaxGroup", "tlkpTaxGroupItems", "tlkpTaxItem"}) {
        addReplicationFieldsWhenUpdatable(dbData, name);
    }

    Database& dbContracts = *data.dbContracts();
    if (std::optional<TableDef> contracts = existingTable(dbContracts, QStringLiteral("tblContracts"))) {
        if (contracts->Updatable()) {
            addFields(*contracts, {{"LocationNum", dbInteger, 0, false}});
            addReplicationFields(*contracts);
            setFormat(*contracts, "DateLastChanged", kStampFormat);
        }
        steps::fillWhereNull(dbContracts, QStringLiteral("tblContracts"), QStringLiteral("LocationNum"),
                             QStringLiteral("1"), QString(), dbSeeChanges);
        // Removed only when there: a run that stopped after removing the old
        // key must not keep the next start-up from making the new one.
        steps10to16::deleteIndexIfPresent(*contracts, QStringLiteral("Primary"));
        appendPrimaryIndex(*contracts, QStringLiteral("Primary"), QStringLiteral("LocationNum;OrderNum;DocNum"));
    }

    for (const char* name : {"qryReport_Commissions_DirectTV", "qryReport_Commissions_DishNetwork",
                             "qryReport_Commissions_Pegasus", "qryReport_Invoice", "qryReport_PayInstaller",
                             "qryReport_PaySalesRep", "qryReport_WordInvoice1", "sysQuery_InventoryStatus",
                             "sysQuery_InventoryStatus_Installer"}) {
        if (!steps10to16::setQueryTextWhenPresent(dbData, QLatin1String(name), 16)) { return false; }
    }
    if (ItemExists(dbData.QueryDefs(), QStringLiteral("qryReport_WordInvoice1"))) {
        steps::setQueryParameterTypes(dbData, QStringLiteral("qryReport_WordInvoice1"),
                                      {QStringLiteral("parmCustNum"), QStringLiteral("parmOrderNum"),
                                       QStringLiteral("parmLocationNum")},
                                      dao::dbLong);
    }

    addFieldsWhenUpdatable(*data.dbSystem(), "Users", {{"modCanChangeLocations", dbBoolean, 0, false}});

    if (!steps10to16::setQueryTextWhenPresent(dbData, QStringLiteral("sysQuery_PromotionLink"), 16)) { return false; }

    if (createTableWhenAbsent(dbData, "tlkpDepartments",
                              {{"DepartmentID", dbInteger, 0, false}, {"Description", dbText, 50, true}},
                              "DepartmentID")) {
        dbData.Execute(QStringLiteral("INSERT INTO [tlkpDepartments] ([DepartmentID], [Description]) VALUES (1,'Default')"),
                       dbSeeChanges);
        dbData.Execute(QStringLiteral("INSERT INTO [tblUniqueID] ([UniqueIDCode],[LastId]) VALUES ('DeptNum',1)"));
    }

    if (std::optional<TableDef> models = existingTable(dbData, QStringLiteral("tlkpModel"))) {
        if (!models->Updatable()) { return false; }
        addFields(*models, {{"ProductLineID", dbLong, 0, false},
                            {"ItemType", dbText, 15, true},
                            {"TaxCode", dbText, 30, true},
                            {"Cost", dbDouble, 0, false},
                            {"OnHand", dbLong, 0, false},
                            {"ReOrderPoint", dbLong, 0, false},
                            {"AvgCost", dbDouble, 0, false},
                            {"OnPO", dbDouble, 0, false},
                            {"OnSalesOrder", dbDouble, 0, false},
                            {"QBListID", dbText, 36, true}});
        // Every model known so far is a serialized one of the first product line.
        steps::fillWhereNull(dbData, QStringLiteral("tlkpModel"), QStringLiteral("ItemType"), QStringLiteral("'Serialized'"));
        steps::fillWhereNull(dbData, QStringLiteral("tlkpModel"), QStringLiteral("ProductLineID"), QStringLiteral("1"));
    }

    const QString unionSql = storedQuerySql(QStringLiteral("qryReport_InventoryUnion"), 16);
    dao::QueryDefs queries = dbData.QueryDefs();
    QueryDef inventoryUnion = ItemExists(queries, QStringLiteral("qryReport_InventoryUnion"))
        ? queries.Item(QStringLiteral("qryReport_InventoryUnion"))
        : dbData.CreateQueryDef(QStringLiteral("qryReport_InventoryUnion"), unionSql);
    if (!inventoryUnion.Updatable()) { return false; }
    inventoryUnion.setSQL(unionSql);
    return true;
}

} // namespace schema
