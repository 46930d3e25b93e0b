// Step 1: sales tax (the four tax lookups, tax fields on orders, promotions and
// the location's settings), installer capacity and filter, wider report
// catalogue texts, search indexes on installation dates and zip codes, the
// commission research and invoice queries, and the seed rows of reports,
// search fields, income-in category codes and tax rows.

#include "schema/steps/Steps.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "schema/ChangeFieldType.h"
#include "schema/steps/StepTools.h"

#include <QtCore/QSet>

using namespace schema::steps;

namespace schema {

namespace {

struct CategoryCode {
    int programmingProviderId;
    int incomeInPaymentTypeId;
    const char* categoryCode;
    // NumField, PaidField and AmountField are built from it.
    const char* fieldStem;
    const char* fieldCaption;
    const char* paysField;
    int sortOrderNum;
    int primaryFilter;               // a Yes/No field
    int receiverCount;
    int overRideReceiverLineNumber;  // a Yes/No field
    int receiverCountLevel;
};

const CategoryCode kCategoryCodes[] = {
    {1, 5, "123FREE", "dIncomeEquipmentReinbursement", "123FREE", "PaysEquipmentReinbursement", 25, 0, 2, 1, 0},
    {1, 5, "123FREEIN", "dIncomeInstallation", "123FREEIN", "PaysInstallation", 26, 0, 2, 1, 0},
    {1, 5, "123GRTTV", "dIncomeEquipmentReinbursement", "123GRTTV", "PaysEquipmentReinbursement", 14, 0, 2, 1, 0},
    {1, 5, "123GRTTVIN", "dIncomeInstallation", "123GRTTVIN", "PaysInstallation", 15, 0, 2, 1, 0},
    {1, 5, "ADDLACT230", "dIncomeActivationCommission", "ADDLACT230", "PaysActivation", 13, 0, 2, 0, 0},
    {1, 5, "DHP2ND", "dIncomeEquipmentReinbursement", "DHP2ND", "PaysEquipmentReinbursement", 18, 0, 2, 1, 0},
    {1, 5, "DHP2NDIN", "dIncomeInstallation", "DHP2NDIN", "PaysInstallation", 16, 0, 2, 1, 0},
    {1, 5, "DHP3RD", "dIncomeEquipmentReinbursement", "DHP3RD", "PaysEquipmentReinbursement", 17, 0, 3, 1, 0},
    {1, 5, "DHP3RDIN", "dIncomeInstallation", "DHP3RDIN", "PaysInstallation", 19, 0, 3, 1, 0},
    {1, 5, "DHP4TH", "dIncomeEquipmentReinbursement", "DHP4TH", "PaysEquipmentReinbursement", 24, 0, 4, 1, 0},
    {1, 5, "DHP4THIN", "dIncomeInstallation", "DHP4THIN", "PaysInstallation", 20, 0, 4, 1, 0},
    {1, 5, "DHP-ADDL", "dIncomeEquipmentReinbursement", "DHP-ADDL", "PaysEquipmentReinbursement", 6, 0, 2, 1, 0},
    {1, 5, "DHPADDL3", "dIncomeEquipmentReinbursement", "DHPADDL3", "PaysEquipmentReinbursement", 7, 0, 3, 1, 0},
    {1, 5, "DHPADDL4", "dIncomeEquipmentReinbursement", "DHPADDL4", "PaysEquipmentReinbursement", 8, 0, 4, 1, 0},
    {1, 5, "DHP-ADDLIN", "dIncomeInstallation", "DHP-ADDLIN", "PaysInstallation", 2, 0, 2, 1, 0},
    {1, 5, "DHPADDLIN3", "dIncomeInstallation", "DHPADDLIN3", "PaysInstallation", 3, 0, 3, 1, 0},
    {1, 5, "DHPADDLIN4", "dIncomeInstallation", "DHPADDLIN4", "PaysInstallation", 4, 0, 4, 1, 0},
    {1, 5, "DHP-PRIM", "dIncomeEquipmentReinbursement", "DHP-PRIM", "PaysEquipmentReinbursement", 5, 1, 1, 1, 0},
    {1, 5, "DHPPRIM02", "dIncomeEquipmentReinbursement", "DHPPRIM02", "PaysEquipmentReinbursement", 23, 0, 1, 1, 0},
    {1, 5, "DHPPRIMCD", "dIncomeEquipmentReinbursement", "DHPPRIMCD", "PaysEquipmentReinbursement", 27, 0, 1, 1, 0},
    {1, 5, "DHPSWITCH", "dIncomeQuadLBReinbursement", "DHPSWITCH", "PaysQuadLandB", 12, 0, 3, 0, 0},
    {1, 5, "FREEDISH", "dIncomeEquipmentReinbursement", "FREEDISH", "PaysEquipmentReinbursement", 22, 0, 1, 1, 0},
    {1, 5, "PRIMACT230", "dIncomeActivationCommission", "PRIMACT230", "PaysActivation", 11, 1, 1, 1, 0},
    {1, 5, "QBEST FLEX", "dIncomeBestFlex", "QBEST FLEX", "PaysBestFlex", 9, 1, 1, 1, 1},
    {1, 5, "QFPI", "dIncomeInstallation", "QFPI", "PaysInstallation", 1, 1, 1, 1, 0},
    {1, 5, "QUAD LBR", "dIncomeQuadLBReinbursement", "QUAD LBR", "PaysQuadLandB", 10, 0, 3, 0, 0},
    {1, 5, "SWITCH", "dIncomeQuadLBReinbursement", "SWITCH", "PaysQuadLandB", 21, 0, 3, 1, 0},
    {3, 2, "Free Installation", "IncomeInstallation", "Free Installation", "PaysInstallation", 1, 0, 1, 0, 0},
    {3, 2, "Primary Receiver", "IncomeActivationCommission", "Two for One", "PaysActivation", 2, 0, 1, 0, 0},
    {4, 2, "Free Installation", "IncomeInstallation", "Free Installation", "PaysInstallation", 1, 0, 0, 0, 0},
    {4, 2, "Primary Receiver", "IncomeInstallation", "Primary Receiver", "PaysInstallation", 2, 0, 0, 0, 0},
    {4, 2, "Two For One", "IncomeEquipmentReinbursement", "Two for One", "PaysEquipmentReinbursement", 3, 0, 0, 0, 0},
    {5, 3, "Standard Account", "dIncomeActivationCommission", "REG", "PaysActivation", 1, 1, 1, 1, 0},
    {8, 2, "IncomeActivationCommission", "IncomeActivationCommission", "Activation Commission", "PaysActivation", 5, 0, 0, 0, 0},
    {8, 2, "IncomeBestFlex", "IncomeBestFlex", "Best Flex", "PaysBestFlex", 3, 0, 0, 0, 0},
    {8, 2, "IncomeEquipmentReinbursement", "IncomeEquipmentReinbursement", "Equipment Reinbursement", "PaysEquipmentReinbursement", 2, 0, 0, 0, 0},
    {8, 2, "IncomeInstallation", "IncomeInstallation", "Installation Amount", "PaysInstallation", 1, 0, 0, 0, 0},
    {8, 2, "IncomeQuadLBReinbursement", "IncomeQuadLBReinbursement", "Quad LB Reimbursement", "PaysQuadLandB", 4, 0, 0, 0, 0},
};

struct ReportRow {
    const char* rptName;
    const char* description;
    int dateRange;
    const char* dateField;  // nullptr: Null
};

const ReportRow kReports[] = {
    {"InstalledCompletedMissingEquipment.Rpt", "Installed Completed Missing Equipment", 0, nullptr},
    {"InstalledCompletedOrders.Rpt", "Installed Completed Orders", 3, "{tblOrderHeader.OrderDate}"},
    {"MCRDishbyOrderNew.Rpt", "Dish Network Commission Research (Export to Excel)", 3,
     "{qryReport_Commissions_DishNetwork.ActivationDate}"},
    {"PendingOrdersAssignedEquipment.Rpt", "Pending Orders Assigned Equipment", 0, nullptr},
    {"PendingOrdersNoAssignment.Rpt", "Pending Orders No Equipment Assignment", 0, nullptr},
};

struct SearchByRow {
    const char* table;
    const char* searchBy;
    int orderBy;
    int searchTypeId;  // 1 text, 4 date
};

const SearchByRow kSearchBy[] = {
    {"OrderHeader", "Comments", 10, 1},
    {"OrderHeader", "ClaimIDNum", 11, 1},
    {"OrderHeader", "ActivationDate", 12, 4},
    {"OrderHeader", "PrimaryReceiverCardNumber", 13, 1},
    {"OrderHeader", "PrimaryReceiverSerialNumber", 14, 1},
    {"OrderHeader", "SalesmanCode", 15, 1},
    {"DishPayments", "SubscriberID", 10, 1},
};

QVariant text(const char* value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); }

// A Yes/No value of the seed rows: the engine keeps any non-zero value as True (-1).
QVariant flag(int value) { return QVariant(value != 0); }

bool queryStepFails(dao::Database& db, const char* name)
{
    return setQueryText(db, QString::fromLatin1(name), 1, false) == QuerySetResult::NotUpdatable;
}

void addFieldsWhenUpdatable(dao::Database& db, const QString& table, const QList<NewField>& fields)
{
    if (auto def = tableIfPresent(db, table); def && def->Updatable()) { addFields(*def, fields); }
}

void seedReports(dao::Database& system)
{
    for (const ReportRow& r : kReports) {
        const QString name = QString::fromUtf8(r.rptName);
        if (!rowAbsent(system, QStringLiteral("SELECT [RptName] FROM [Reports] WHERE [RptName] = %1")
                                   .arg(sqlValue(name)))) {
            continue;
        }
        system.Execute(insertStatement(QStringLiteral("Reports"),
                                       {"RptName", "Report_Description", "Database", "ReportType", "ReportUsage",
                                        "Module", "DateRange", "DateField"},
                                       {name, text(r.description), text("Data"), text("Report"), text("User"),
                                        text("DailyReports"), r.dateRange, text(r.dateField)}));
    }
}

void seedSearchFields(dao::Database& data)
{
    for (const SearchByRow& r : kSearchBy) {
        // The original tested one row as "ClaimIDnum"; text compares without
        // regard to case, so testing the inserted spelling finds the same row.
        if (!rowAbsent(data, QStringLiteral("SELECT [Table] FROM [tlkpSearchBy] WHERE [Table] = %1 AND [SearchBy] = %2")
                                 .arg(sqlValue(text(r.table)), sqlValue(text(r.searchBy))))) {
            continue;
        }
        data.Execute(insertStatement(QStringLiteral("tlkpSearchBy"), {"Table", "SearchBy", "OrderBy", "SearchTypeId"},
                                     {text(r.table), text(r.searchBy), r.orderBy, r.searchTypeId}));
    }
}

// The key (provider, payment type, category code) refuses a row that is
// there: a code the store changed keeps its values.
void seedCategoryCodes(dao::Database& data)
{
    const QStringList columns = {"ProgrammingProviderID", "IncomeInPaymentTypeID", "CategoryCode", "NumField",
                                 "PaidField", "AmountField", "FieldCaption", "PaysField", "SortOrderNum",
                                 "PrimaryFilter", "ReceiverCount", "OverRideReceiverLineNumber",
                                 "ReceiverCountLevel"};
    for (const CategoryCode& c : kCategoryCodes) {
        const QString stem = QString::fromLatin1(c.fieldStem);
        // Order-line income fields (stem "d...") hold an Amount, order-header ones a Total.
        const QString amount = stem + (stem.startsWith(QLatin1Char('d')) ? QStringLiteral("Amount")
                                                                          : QStringLiteral("Total"));
        data.Execute(insertStatement(
            QStringLiteral("tlkpIncomeInCategoryCodes"), columns,
            {c.programmingProviderId, c.incomeInPaymentTypeId, text(c.categoryCode), stem + QStringLiteral("Num"),
             stem + QStringLiteral("Paid"), amount, text(c.fieldCaption), text(c.paysField), c.sortOrderNum,
             flag(c.primaryFilter), c.receiverCount, flag(c.overRideReceiverLineNumber), c.receiverCountLevel}));
    }
}

// The tax tables get their rows when this run made them: the tax codes,
// groups and items a store has entered since stay as they are.
void seedRows(dao::Database& data, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
              const QSet<QString>& madeNow)
{
    if (!madeNow.contains(table)) { return; }
    for (const QVariantList& row : rows) { data.Execute(insertStatement(table, columns, row)); }
}

void seedTaxRows(dao::Database& data, const QSet<QString>& madeNow)
{
    seedRows(data, QStringLiteral("tlkpTaxCodes"), {"TaxCode", "Description", "Taxable", "Status"},
                {{text("Tax"), text("Taxable Sales"), true, true},
                 {text("Non"), text("Non-Taxable Sales"), false, true}},
             madeNow);
    seedRows(data, QStringLiteral("tlkpTaxGroup"), {"TaxGroupCode", "Description", "TotalTaxRate", "Status"},
                {{text("Non-Taxable Sales"), text("Non-Taxable Sales"), 0, true},
                 // Not the sum of its items' rates; kept as delivered.
                 {text("Tarrant County Sales Tax"), text("Texas Sales Tax, Tarrant County"), 8.25, true}},
             madeNow);
    // Without a Status: the engine's Yes/No fields read an unset value as False.
    seedRows(data, QStringLiteral("tlkpTaxItem"), {"TaxItemCode", "Description", "TaxRate", "TaxAgency"},
                {{text("Assessment"), text("City Tax"), 1.7, text("Comptroller of the Account")},
                 {text("Tarrant County"), text("Texas Sales Tax, Tarrant County"), 6.5,
                  text("Comptroller of the Account")}},
             madeNow);
    seedRows(data, QStringLiteral("tlkpTaxGroupItems"), {"TaxGroupCode", "TaxItemCode"},
             {{text("Tarrant County Sales Tax"), text("Assessment")},
              {text("Tarrant County Sales Tax"), text("Tarrant County")}},
             madeNow);
}

} // namespace

bool DBVersion1(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    addFieldsWhenUpdatable(system, QStringLiteral("Users"), {{"modAccessviaAccess", dao::dbBoolean}});

    if (auto reports = tableIfPresent(system, QStringLiteral("Reports"))) {
        if (reports->Updatable()) {
            modChangeFieldType::ChangeFieldType(system, reports->Name(), QStringLiteral("RptName"),
                                                dao::dbText, 120, true, true, 0);
            modChangeFieldType::ChangeFieldType(system, reports->Name(),
                                                QStringLiteral("Report_Description"), dao::dbText, 200, true,
                                                true, 0);
            modChangeFieldType::ChangeFieldType(system, reports->Name(), QStringLiteral("Report_Path"),
                                                dao::dbText, 80, true, true, 0);
        }
        fillWhereNull(system, QStringLiteral("Reports"), QStringLiteral("Report_Path"), QStringLiteral("'t'"));
    }

    if (queryStepFails(db, "qryReport_Commissions_DirectTV")) { return false; }
    if (queryStepFails(db, "qryReport_Commissions_DishNetwork")) { return false; }
    if (queryStepFails(db, "qryReport_Commissions_Pegasus")) { return false; }

    if (tableExists(system, QStringLiteral("Reports"))) { seedReports(system); }

    addFieldsWhenUpdatable(db, QStringLiteral("tblOrderHeader"),
                           {{"SubTotal", dao::dbCurrency},
                            {"TaxGroupCode", dao::dbText, 30, true},
                            {"TaxCode", dao::dbText, 30, true},
                            {"TaxRate", dao::dbDouble},
                            {"TaxAmount", dao::dbCurrency},
                            {"Balance", dao::dbCurrency}});

    // A new definition on a database open for writing is always updatable, so
    // the result needs no test here.
    QSet<QString> madeNow;
    const auto made = [&madeNow](NewTableResult result, const char* table) {
        if (result == NewTableResult::Created) { madeNow.insert(QLatin1String(table)); }
    };
    made(createTableIfMissing(db, QStringLiteral("tlkpTaxCodes"),
                         {{"TaxCode", dao::dbText, 20, true},
                          {"Description", dao::dbText, 50, true},
                          {"Taxable", dao::dbBoolean},
                          {"Status", dao::dbBoolean}},
                         QStringLiteral("Primary"), QStringLiteral("TaxCode")),
         "tlkpTaxCodes");
    made(createTableIfMissing(db, QStringLiteral("tlkpTaxGroup"),
                         {{"TaxGroupCode", dao::dbText, 30, false},
                          {"Description", dao::dbText, 50, true},
                          {"TotalTaxRate", dao::dbDouble},
                          {"Status", dao::dbBoolean}},
                         QStringLiteral("Primary"), QStringLiteral("TaxGroupCode")),
         "tlkpTaxGroup");
    made(createTableIfMissing(db, QStringLiteral("tlkpTaxGroupItems"),
                         {{"TaxGroupCode", dao::dbText, 30, false}, {"TaxItemCode", dao::dbText, 30, false}},
                         QStringLiteral("Primary"), QStringLiteral("TaxGroupCode;TaxItemCode")),
         "tlkpTaxGroupItems");
    made(createTableIfMissing(db, QStringLiteral("tlkpTaxItem"),
                         {{"TaxItemCode", dao::dbText, 30, true},
                          {"Description", dao::dbText, 50, true},
                          {"TaxRate", dao::dbDouble},
                          {"TaxAgency", dao::dbText, 50, true},
                          {"Status", dao::dbBoolean}},
                         QStringLiteral("Primary"), QStringLiteral("TaxItemCode")),
         "tlkpTaxItem");

    addFieldsWhenUpdatable(db, QStringLiteral("tblPromotion"), {{"TaxCode", dao::dbText, 30, true}});
    addFieldsWhenUpdatable(system, QStringLiteral("Defaults"),
                           {{"DoYouChargeSalesTax", dao::dbBoolean},
                            {"TaxGroupCode", dao::dbText, 30, true},
                            {"PaySalesTaxSchedule", dao::dbText, 30, true},
                            {"FilterInstallersBy", dao::dbText, 30, true},
                            {"ZipCodeRadius", dao::dbInteger}});
    addFieldsWhenUpdatable(db, QStringLiteral("tlkpInstaller"), {{"InstallationsPerDay", dao::dbInteger}});

    if (auto orders = tableIfPresent(db, QStringLiteral("tblOrderHeader"))) {
        addIndexIfMissing(*orders, QStringLiteral("InitInstDate"), QStringLiteral("InitialInstallationDate"));
    }
    if (auto installers = tableIfPresent(db, QStringLiteral("tlkpInstaller"))) {
        addIndexIfMissing(*installers, QStringLiteral("ZipCode"), QStringLiteral("ZipCode"));
    }
    if (auto zipCodes = tableIfPresent(db, QStringLiteral("tblZipCode"))) {
        for (const QString& field : {QStringLiteral("ZipCode"), QStringLiteral("Latitude"), QStringLiteral("Longitude")}) {
            addIndexIfMissing(*zipCodes, field, field);
        }
    }

    if (tableExists(db, QStringLiteral("tlkpSearchBy"))) { seedSearchFields(db); }
    if (tableExists(db, QStringLiteral("tlkpIncomeInCategoryCodes"))) { seedCategoryCodes(db); }
    seedTaxRows(db, madeNow);

    if (queryStepFails(db, "qryReport_Invoice")) { return false; }

    // Promotions without a tax code are taxable.
    if (tableExists(db, QStringLiteral("tblPromotion"))) {
        fillWhereNull(db, QStringLiteral("tblPromotion"), QStringLiteral("TaxCode"), QStringLiteral("'Tax'"));
    }
    return true;
}

} // namespace schema
