// Upgrade steps 10 to 13, and the registration of steps 10 to 16.

#include "schema/steps/Steps10to16.h"

#include "core/clsData.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "core/calculators/clsIncomeInPayments.h"
#include "schema/ChangeFieldType.h"
#include "schema/SchemaTools.h"
#include "schema/steps/Steps10to16Common.h"
#include "schema/steps/StepTools.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QStringList>

using namespace dao;

namespace schema {

using steps10to16::appendPrimaryIndex;
using steps10to16::existingTable;
using steps10to16::setQueryTextWhenPresent;
using steps::fillWhereNull;

namespace {

// One field of a statement line in a payment statement template.
struct TemplateField {
    int number;
    const char* name;
    int position;
    int length;
    const char* type;  // nullptr: Null
    bool preprocess;
};

// Comma-delimited Dish Network statements with one header line, loaded into
// tblPaymentsDishNetwork; their own lines carry the period ending date.
const TemplateField kDowpayFields[] = {
    {1, "REFERENCENUMBER", 1, 25, nullptr, true},
    {2, "PAYMENTMETHOD", 26, 25, nullptr, true},
    {3, "FORPERIODENDING", 51, 10, "CDATE", true},
    {4, "DATEACTIVATED", 61, 10, "CDATE", true},
    {5, "REFERENCENUMBER2", 71, 80, nullptr, true},
    {6, "RECEIVERSERIALNUM", 151, 50, nullptr, true},
    {7, "CANUM", 201, 50, nullptr, true},
    {8, "DATEQUALIFIED", 251, 10, "CDATE", false},
    {9, "DATEDISQUALIFIED", 261, 10, "CDATE", false},
    {10, "TOTALPAID", 271, 15, "NUMBER", false},
    {11, "DESCRIPTION", 286, 80, nullptr, false},
    {12, "PAYMENTTYPE", 366, 50, nullptr, false},
    {13, "STATE", 416, 4, nullptr, false},
    {14, "ZIPCODE", 420, 10, nullptr, false},
};

// The positions are kept as the template has always had them (field 10 at 257);
// the import reads columns, not positions.
const TemplateField kMidstateFields[] = {
    {1, "CANUM", 1, 50, nullptr, true},
    {2, "RECEIVERSERIALNUM", 51, 50, nullptr, true},
    {3, "PAYMENTTYPE", 101, 50, nullptr, false},
    {4, "FORPERIODENDING", 151, 10, nullptr, true},
    {5, "TOTALPAID", 161, 16, "NUMBER", false},
    {6, "PAYMENTDATE", 177, 10, nullptr, true},
    {7, "DATEQUALIFIED", 187, 10, nullptr, false},
    {8, "DATEDISQUALIFIED", 197, 10, nullptr, false},
    {9, "REFERENCENUMBER", 207, 25, nullptr, false},
    {10, "INVOICENUMBER", 257, 80, nullptr, false},
};

QString sqlText(const char* text)
{
    return text ? QStringLiteral("'%1'").arg(QLatin1String(text)) : QStringLiteral("Null");
}

QString sqlFlag(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Writes a template the database does not have: its header row and its
// detail rows. A template that is there (the store may have changed it) is
// left as it is. `setValidate` writes TAG_FIELD_VALIDATE False into every
// detail row.
template <std::size_t N>
void writeStatementTemplate(Database& db, const char* tagType, const char* filePrefix,
                            const TemplateField (&fields)[N], bool setValidate)
{
    const QString tag = sqlText(tagType);
    if (!steps::rowAbsent(db, QStringLiteral("SELECT TAG_TYPE FROM [tblFileStructureHeader] WHERE TAG_TYPE = %1").arg(tag))) {
        return;
    }
    db.Execute(QStringLiteral("INSERT INTO [tblFileStructureHeader] (TAG_TYPE,FILE_PREFIX,FILE_COUNTER,UPDATE_TABLE,"
                              "FIXED_FILE,DISCARD_HEADER,PREPROCESS,InputEndingPeriod,FileType,DELIMITER)"
                              " VALUES (%1,%2,3,'tblPaymentsDishNetwork',0,-1,0,0,0,',')")
                   .arg(tag, sqlText(filePrefix)),
               dbSeeChanges);
    // The detail key refuses a row that is there.
    const QString columns = setValidate
        ? QStringLiteral("TAG_TYPE,TAG_GROUP_NUM,TAG_GROUP,TAG_DESC_NUM,TAG_DESC,TAG_FIELD_NUM,TAG_FIELD_NAME,"
                         "TAG_FIELD_POSITION,TAG_FIELD_LENGTH,TAG_FIELD_TYPE,TAG_FIELD_VALIDATE,TAG_PREPROCESS,"
                         "TAG_COLUMN_NUM")
        : QStringLiteral("TAG_TYPE,TAG_GROUP_NUM,TAG_GROUP,TAG_DESC_NUM,TAG_DESC,TAG_FIELD_NUM,TAG_FIELD_NAME,"
                         "TAG_FIELD_POSITION,TAG_FIELD_LENGTH,TAG_FIELD_TYPE,TAG_PREPROCESS,TAG_COLUMN_NUM");
    for (const TemplateField& f : fields) {
        QStringList values{tag, QStringLiteral("1"), QStringLiteral("'DET'"), QStringLiteral("1"), QStringLiteral("'DET'"),
                           QString::number(f.number), sqlText(f.name), QString::number(f.position),
                           QString::number(f.length), sqlText(f.type)};
        if (setValidate) { values << sqlFlag(false); }
        values << sqlFlag(f.preprocess) << QString::number(f.number - 1);
        db.Execute(QStringLiteral("INSERT INTO [tblFileStructureDetail] (%1) VALUES (%2)")
                       .arg(columns, values.join(QLatin1Char(','))),
                   dbSeeChanges);
    }
}

using steps::NewField;

// Adds fields to a table that is there; false when the table cannot be changed.
bool addFieldsWhenPresent(Database& db, const QString& tableName, std::initializer_list<NewField> fields)
{
    std::optional<TableDef> table = existingTable(db, tableName);
    if (!table) { return true; }
    if (!table->Updatable()) { return false; }
    for (const NewField& f : fields) {
        CreateTableField(*table, QLatin1String(f.name), f.type, f.size, f.allowZeroLength);
    }
    return true;
}

// Widens a text field to 80 characters unless it has that size already; a
// table that cannot be changed is left alone.
void widenTo80(Database& db, const QString& tableName, const QString& fieldName)
{
    std::optional<TableDef> table = existingTable(db, tableName);
    if (!table || !table->Updatable()) { return; }
    if (table->Fields().Item(fieldName).Size() == 80) { return; }
    modChangeFieldType::ChangeFieldType(db, tableName, fieldName, dbText, 80, true, true, 0);
}

} // namespace

bool DBVersion10(clsData& data)
{
    Database& dbData = *data.dbData();
    Database& dbSystem = *data.dbSystem();

    if (!addFieldsWhenPresent(dbData, QStringLiteral("tblCustomers"),
                              {{"EmailAddress", dbText, 100, true}, {"LocationNum", dbInteger, 0, false}})) {
        return false;
    }
    if (!addFieldsWhenPresent(dbData, QStringLiteral("tblOrderHeader"),
                              {{"EmailAddress", dbText, 100, true}, {"LocationNum", dbInteger, 0, false}})) {
        return false;
    }
    if (!addFieldsWhenPresent(dbSystem, QStringLiteral("Company_Info"),
                              {{"UseIntegratedCrystalReports", dbBoolean, 0, false}})) {
        return false;
    }
    if (!addFieldsWhenPresent(dbData, QStringLiteral("tblPaymentsDirectTV"),
                              {{"DiscountDate", dbDate, 0, false},
                               {"PaymentName", dbText, 100, true},
                               {"ReasonCode", dbText, 25, true}})) {
        return false;
    }
    if (existingTable(dbData, QStringLiteral("tblFileStructureHeader"))) {
        if (!addFieldsWhenPresent(dbData, QStringLiteral("tblFileStructureHeader"), {{"FileType", dbInteger, 0, false}})) {
            return false;
        }
        // Every template is read as a text file except the one that comes as a spreadsheet.
        const QString header = QStringLiteral("tblFileStructureHeader");
        fillWhereNull(dbData, header, QStringLiteral("FileType"), QStringLiteral("1"),
                      QStringLiteral("TAG_TYPE = 'DIRECTPAY'"), dbSeeChanges);
        fillWhereNull(dbData, header, QStringLiteral("FileType"), QStringLiteral("0"), QString(), dbSeeChanges);
    }
    if (!existingTable(dbData, QStringLiteral("tlkpInstallerZipCodes"))) {
        TableDef table = dbData.CreateTableDef(QStringLiteral("tlkpInstallerZipCodes"));
        if (!table.Updatable()) { return false; }
        CreateTableField(table, QStringLiteral("InstallerID"), dbLong, 0, false);
        CreateTableField(table, QStringLiteral("ZipCode"), dbText, 15, true);
        dbData.TableDefs().Append(table);
        appendPrimaryIndex(table, QStringLiteral("Primary"), QStringLiteral("InstallerID;ZipCode"));
    }

    // A promotion without a type is an ordinary one; an order without a type
    // takes its promotion's (an order whose promotion is gone keeps none).
    dbData.Execute(QStringLiteral("UPDATE tblPromotion SET PromotionTypeID = 1"
                                  " WHERE PromotionTypeID IS NULL OR PromotionTypeID = 0"),
                   dbSeeChanges);
    dbData.Execute(QStringLiteral("UPDATE tblOrderHeader SET PromotionTypeID ="
                                  " (SELECT tblPromotion.PromotionTypeID FROM tblPromotion"
                                  " WHERE tblPromotion.PromoID = tblOrderHeader.PromoID)"
                                  " WHERE (PromotionTypeID IS NULL OR PromotionTypeID = 0)"
                                  " AND EXISTS (SELECT 1 FROM tblPromotion WHERE tblPromotion.PromoID = tblOrderHeader.PromoID)"),
                   dbSeeChanges);

    if (!setQueryTextWhenPresent(dbData, QStringLiteral("qryReport_PayInstaller"), 10)) { return false; }
    if (!setQueryTextWhenPresent(dbData, QStringLiteral("qryReport_PaySalesRep"), 10)) { return false; }

    // Report groups of the two payout modules; the key refuses a second copy.
    dbSystem.Execute(QStringLiteral("INSERT INTO [Modules] ([Modules]) VALUES ('Installer')"));
    dbSystem.Execute(QStringLiteral("INSERT INTO [Modules] ([Modules]) VALUES ('SalesRep')"));

    {
        const auto report = dbSystem.OpenRecordset(
            QStringLiteral("SELECT * FROM [Reports] WHERE [RptName] = 'payoutinstallersummary.rpt'"), dbOpenSnapshot);
        const bool missing = report->EOF_();
        report->Close();
        if (missing) {
            dbSystem.Execute(QStringLiteral(
                "INSERT INTO [Reports] ([RptName], [Report_Description], [Database], [ReportType], [ReportUsage],"
                " [Module], [DateRange], [DateField]) VALUES ('payoutinstallersummary.rpt', 'Payout Installer Summary',"
                " 'Data', 'Report', 'User', 'Installer', 3, '{tblPayoutInstaller.DatePaid}')"));
        }
    }

    dbData.Execute(QStringLiteral("INSERT INTO [tlkpPromotionType] ([PromotionTypeID], [Description])"
                                  " VALUES (3, 'Service Call - Pay Installation Mgr via Sale Rep Module')"));

    writeStatementTemplate(dbData, "DOWPAY", "DOW", kDowpayFields, false);
    writeStatementTemplate(dbData, "MIDSTATE", "MDS", kMidstateFields, true);
    return true;
}

bool DBVersion11(clsData& data)
{
    Database& dbData = *data.dbData();
    Database& dbSystem = *data.dbSystem();

    if (existingTable(dbSystem, QStringLiteral("Defaults"))) {
        if (!addFieldsWhenPresent(dbSystem, QStringLiteral("Defaults"),
                                  {{"AccountingSystem", dbInteger, 0, false},
                                   {"BankAccount", dbText, 36, true},
                                   {"InstallerExpenseAccount", dbText, 36, true},
                                   {"PostInstallerPayintoQB", dbBoolean, 0, false},
                                   {"SalesRepExpenseAccount", dbText, 36, true},
                                   {"PostSalesRepPayintoQB", dbBoolean, 0, false},
                                   {"AccountingSystemClass", dbText, 36, false},
                                   {"UseSameNameonBackup", dbBoolean, 0, false}})) {
            return false;
        }
        // The main location starts without an accounting link.
        fillWhereNull(dbSystem, QStringLiteral("Defaults"), QStringLiteral("AccountingSystem"), QStringLiteral("0"),
                      QStringLiteral("DefaultModule = 1"), dbSeeChanges);
    }

    if (!addFieldsWhenPresent(dbData, QStringLiteral("tlkpInstaller"), {{"QBListID", dbText, 36, true}})) { return false; }
    if (!addFieldsWhenPresent(dbData, QStringLiteral("tblPayoutInstaller"),
                              {{"PostedInQB", dbBoolean, 0, false}, {"QBBatchNum", dbLong, 0, false},
                               {"Selected", dbBoolean, 0, false}})) {
        return false;
    }
    if (!addFieldsWhenPresent(dbData, QStringLiteral("tlkpSalesman"), {{"QBListID", dbText, 36, true}})) { return false; }
    if (!addFieldsWhenPresent(dbData, QStringLiteral("tblPayoutSalesRep"),
                              {{"PostedInQB", dbBoolean, 0, false}, {"QBBatchNum", dbLong, 0, false},
                               {"Selected", dbBoolean, 0, false}})) {
        return false;
    }

    if (!existingTable(dbData, QStringLiteral("tblQBPostBatches"))) {
        TableDef table = dbData.CreateTableDef(QStringLiteral("tblQBPostBatches"));
        if (!table.Updatable()) { return false; }
        CreateTableField(table, QStringLiteral("QBBatchNum"), dbLong, 0, false);
        CreateTableField(table, QStringLiteral("BatchType"), dbText, 25, true);
        CreateTableField(table, QStringLiteral("PeriodEndingDate"), dbDate, 0, false);
        CreateTableField(table, QStringLiteral("DatePaid"), dbDate, 0, false);
        CreateTableField(table, QStringLiteral("Memo"), dbText, 100, true);
        CreateTableField(table, QStringLiteral("PostedBy"), dbText, 30, true);
        dbData.TableDefs().Append(table);
        appendPrimaryIndex(table, QStringLiteral("Primary"), QStringLiteral("QBBatchNum"));
    }
    // The first posting batch drawn from this counter is number 1.
    dbData.Execute(QStringLiteral("INSERT INTO [tblUniqueID] ([UniqueIDCode],[LastId]) VALUES ('QBBatchNum',0)"));

    widenTo80(dbData, QStringLiteral("tblPaymentsDishNetwork"), QStringLiteral("PaymentType"));
    widenTo80(dbData, QStringLiteral("tlkpIncomeInCategory"), QStringLiteral("Category"));
    widenTo80(dbData, QStringLiteral("tlkpIncomeInCategory"), QStringLiteral("FieldCaption"));

    if (!existingTable(dbSystem, QStringLiteral("SetupCheckList"))) {
        TableDef table = dbSystem.CreateTableDef(QStringLiteral("SetupCheckList"));
        if (table.Updatable()) {
            CreateTableField(table, QStringLiteral("RecordNum"), dbInteger, 0, false);
            for (const char* name : {"Organization", "SetupDirectory", "SetupUser", "AccountingSystem",
                                     "ProgrammingProvider", "PromotionSetup", "EquipmentSetup", "Installer", "SalesRep",
                                     "Advertising"}) {
                CreateTableField(table, QLatin1String(name), dbBoolean, 0, false);
            }
        }
        dbSystem.TableDefs().Append(table);
        dbSystem.Execute(QStringLiteral("INSERT INTO [SetupCheckList] ([RecordNum]) VALUES (1)"));
    }

    // A definition is stored with its text: the engine layer keeps no query without one.
    if (!ItemExists(dbData.QueryDefs(), QStringLiteral("sysQuery_PromotionLink"))) {
        const QString sql = storedQuerySql(QStringLiteral("sysQuery_PromotionLink"), 11);
        QueryDef query = dbData.CreateQueryDef(QStringLiteral("sysQuery_PromotionLink"), sql);
        if (!query.Updatable()) { return false; }
        query.setSQL(sql);
    }
    return true;
}

bool DBVersion12(clsData& data)
{
    const std::shared_ptr<Database> db = data.dbData();

    // Every order without a provider whose promotion exists takes that
    // promotion's provider.
    db->Execute(QStringLiteral("UPDATE tblOrderHeader SET ProgrammingProviderID ="
                               " (SELECT tblPromotion.ProgrammingProviderID FROM tblPromotion"
                               " WHERE tblPromotion.PromoID = tblOrderHeader.PromoID)"
                               " WHERE ProgrammingProviderID IS NULL"
                               " AND EXISTS (SELECT 1 FROM tblPromotion WHERE tblPromotion.PromoID = tblOrderHeader.PromoID)"),
                dbSeeChanges);

    // The keys are read first: the calculator rewrites the rows of the table
    // being walked.
    QList<std::pair<QVariant, QVariant>> keys;
    {
        const auto orders = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader"), dbOpenSnapshot);
        for (; !orders->EOF_(); orders->MoveNext()) {
            keys.append({orders->Fields(QStringLiteral("CustNum")).Value(), orders->Fields(QStringLiteral("OrderNum")).Value()});
        }
    }
    if (keys.isEmpty()) { return true; }

    // Order lines carry no location until step 14, hence the calculator's
    // variant that matches them by customer and order number alone.
    clsIncomeInPayments incomeIn(db);
    for (const auto& [custNum, orderNum] : keys) {
        const auto order = db->OpenRecordset(
            QStringLiteral("SELECT * FROM [tblOrderHeader] WHERE CustNum = :custNum AND OrderNum = :orderNum"),
            dbOpenDynaset, 0, {{QStringLiteral("custNum"), custNum}, {QStringLiteral("orderNum"), orderNum}});
        if (!order->EOF_()) { incomeIn.UpdateCommissionPaymentsOld(*order); }
    }
    return true;
}

bool DBVersion13(clsData& data)
{
    Database& dbSystem = *data.dbSystem();
    std::optional<TableDef> defaults = existingTable(dbSystem, QStringLiteral("Defaults"));
    if (!defaults || !defaults->Updatable()) { return true; }
    const std::optional<FieldDef> field = defaults->Fields().find(QStringLiteral("PrintInvoicesToScreen"));
    if (!field || field->Type() == dbInteger) { return true; }

    // The flag becomes a code: 1 shows the Word invoice on the screen, 2 prints it.
    modChangeFieldType::ChangeFieldType(dbSystem, QStringLiteral("Defaults"), QStringLiteral("PrintInvoicesToScreen"),
                                        dbInteger, 0, false, true, 0);
    dbSystem.Execute(QStringLiteral("UPDATE Defaults SET PrintInvoicesToScreen = 1 WHERE PrintInvoicesToScreen <> 0"),
                     dbSeeChanges);
    return true;
}

void registerSteps10to16(StepTable& table)
{
    table.steps[10] = DBVersion10;
    table.steps[11] = DBVersion11;
    table.steps[12] = DBVersion12;
    table.steps[13] = DBVersion13;
    table.steps[14] = DBVersion14;
    table.steps[15] = DBVersion15;
    table.steps[16] = DBVersion16;
}

} // namespace schema
