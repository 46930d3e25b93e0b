// Upgrade steps 17 to 22.
//
// Every change is guarded or replaces what is there, so that a step can run
// again over its own changes after a later step failed: fields through
// CreateTableField, indexes only when missing (or deleted only when present),
// query texts replaced whole, catalogue rows inserted only after a look-up.

#include "schema/steps/Steps17to22.h"

#include "core/ItemExists.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "schema/steps/StepTools.h"

namespace schema {

namespace {

using dao::Database;

using steps::addIndexIfMissing;
using steps::tableIfPresent;

// Gives a query the text the step sets: the existing definition of that name,
// or a new one created under it (and stored at once). False when an existing
// definition cannot be changed, which ends the step.
bool setQueryText(Database& db, const QString& name, int step, bool createWhenMissing)
{
    return steps::setQueryText(db, name, step, createWhenMissing) != steps::QuerySetResult::NotUpdatable;
}

// A SQL text literal of a fixed value of this file.
QString quoted(const char* text)
{
    return QLatin1Char('\'') + QString::fromLatin1(text).replace(QLatin1Char('\''), QLatin1String("''"))
        + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------
// Step 18: the indexes of the base files that nothing searches on, and six
// that the serial-number and payment searches need.

struct IndexCleanUp {
    bool system;                      // System.MDB, else DATA.MDB
    const char* table;
    std::initializer_list<const char*> deleted;
    std::initializer_list<const char*> added;  // each on the field of its name
};

const IndexCleanUp kStep18Indexes[] = {
    {false, "tblCustomers", {"CountyID", "DriversLicenseStateCode", "TerritoryID", "TypeofDwellingID"}, {}},
    {false, "tblFileStructureDetail", {"TAG_COLUMN_NUM", "TAG_DESC_NUM", "TAG_FIELD_NUM", "TAG_GROUP_NUM"}, {}},
    {false, "tblIncomePayments", {"DatePaid", "InstallerID", "PayoutInstallerNum"},
     {"PeriodEndingDate", "ProgrammingProviderID"}},
    {false, "tblInvCheckOut", {"DatePaid", "InstallerID", "PayoutInstallerNum"}, {}},
    {false, "tblInventory", {}, {"SerialNumber", "CardNumber"}},
    {false, "tblInventoryActivity", {"ActivityNum"}, {}},
    {false, "tblLoginLog", {"SessionNum"}, {}},
    {false, "tblOrderDetail", {"ClaimID", "CustNum", "OrderNum", "ProductLineID", "ProductTypeCode"},
     {"SerialNumber", "CardNumber"}},
    {false, "tblOrderHeader",
     {"CCSecurityCode", "CCTypeID", "ClaimIDNum", "DriversLicenseStateCode", "InitInstDate", "InstallationCode",
      "OrderNum", "OrderStatusID", "PaymentTypeID", "PayoutSalesRepTotalPaid", "ProgrammingProviderID", "StateCode",
      "TypeofDwellingID"},
     {}},
    {false, "tblPayments", {"DatePaid", "InstallerID", "NumberofPaymetns", "PayoutInstallerNum"}, {}},
    {false, "tblPaymentsDirectTV", {"BatchNum", "UniqueID"}, {}},
    {false, "tblPaymentsDishNetwork", {"BatchPaymentNum", "OrderNum", "ReceiverSerialNum", "UniqueID", "ZipCode"}, {}},
    {false, "tblPayoutInstaller", {"DatePaid", "InstallerID", "PayoutInstallerNum"}, {}},
    {false, "tblPayoutInstallerOther",
     {"CustNum", "DatePaid", "NumberofInstallations", "OrderNum", "PayNum", "RecordNum", "SalesmanCode"}, {}},
    {false, "tblPayoutSalesRep", {"DatePaid", "InstallerID", "PayoutInstallerNum"}, {}},
    {false, "tblPayoutSalesRepOther",
     {"CustNum", "DatePaid", "NumberofInstallations", "OrderNum", "PayNum", "RecordNum", "SalesmanCode"}, {}},
    {false, "tblPromotion", {"ProgrammingProviderID", "Promo_ID", "ReceiverID"}, {}},
    {false, "tblPromotionDetail", {"PromoID", "ReceiverNum"}, {}},
    {false, "tblPurchases",
     {"DistributorID", "InstallerID", "InvoiceNum", "ManufacturerID", "ProductLineID", "PurchaseOrderNum"}, {}},
    {false, "tblUniqueID", {"LastID"}, {}},
    {false, "tlkpAdTracker", {"AdTrakerID"}, {}},
    {false, "tlkpCommissionScale", {"ScaleID", "ScaleNum"}, {}},
    {false, "tlkpCommissionScaleHeader", {"ScaleID"}, {}},
    {false, "tlkpDistributor", {"ProgramProviderID", "StateCode", "ZipCode"}, {}},
    {false, "tlkpIncomeInCategoryCodes",
     {"IncomeInPaymentTypeID", "NumField", "ProgrammingProviderID", "SortOrderNum"}, {}},
    {false, "tlkpIncomeInPaymentType", {"PaymentTypeID"}, {}},
    {false, "tlkpInstaller", {"CommissionScaleID", "DriversLicenseStateCode", "Installer", "InstallerID", "StatusID"},
     {}},
    {false, "tlkpManufacturer", {"ProgramProviderID", "StateCode", "ZipCode"}, {}},
    {false, "tlkpModel", {"ManufacturerID", "ProductTypeCode", "ProgrammingProviderID"}, {}},
    {false, "tlkpOrderStatusCodes", {"OrderStatusID"}, {}},
    {false, "tlkpProductLine", {"ProductLineID"}, {}},
    {false, "tlkpProgrammingProviders", {"StateCode"}, {}},
    {false, "tlkpPromotionType", {"TypeofDwellingID"}, {}},
    {false, "tlkpPymtType", {"ID"}, {}},
    {false, "tlkpSalesman", {"CommissionScaleID", "SalemanID", "SalesmanTypeID", "StateCode", "StatusID", "ZipCode"},
     {}},
    {false, "tlkpSalesmanType", {"SalesmanTypeID"}, {}},
    {false, "tlkpScreenTranslation",
     {"CardNum", "ProductLineID", "ProductTypeCode", "ProgrammingProviderID", "SerialNum", "TheirCustNum"}, {}},
    {false, "tlkpSearchBy", {"SearchTypeID"}, {}},
    {false, "tlkpSearchType", {"SearchTypeID"}, {}},
    {false, "tlkpStartofWeekID", {"StartofWeekID"}, {}},
    {false, "tlkpState", {"NAME"}, {}},
    {false, "tlkpTypeofDwelling", {"TypeofDwellingID"}, {}},
    {true, "Company_Info", {"ZipCode"}, {}},
    {true, "Databases", {"Database Name"}, {}},
    {true, "Defaults", {"AreaCode", "StateCode", "ZipCode"}, {}},
    {true, "Modules", {"Modules"}, {}},
    {true, "Users", {"ShipFrom_AddressNum"}, {}},
};

// ---------------------------------------------------------------------------
// Step 20: report page settings and the order indexes.

struct ReportNameTest {
    bool pattern;       // LIKE with % for any run of characters, else =
    const char* name;
};

// The reports that print landscape; the original matched three groups by
// pattern ("MCR*.rpt", "SalesListingWithDetail*.rpt", "schinst*.rpt").
const ReportNameTest kLandscapeReports[] = {
    {false, "ExpectedPaymentsDishNetworkbyOrder.rpt"},
    {false, "Happyc.rpt"},
    {false, "Happycall.rpt"},
    {false, "happycdt.rpt"},
    {false, "InstalledCompletedMissingEquipment.rpt"},
    {false, "InstalledCompletedOrders.rpt"},
    {false, "InstallerListing.rpt"},
    {false, "InstLst.rpt"},
    {false, "InventoryCheckOut.rpt"},
    {false, "Invoice.rpt"},
    {false, "InvWork.rpt"},
    {true, "MCR%.rpt"},
    {false, "PayInstaller.rpt"},
    {false, "PaySalesRep.rpt"},
    {false, "PendingOrdersAssignedEquipment.rpt"},
    {false, "PendingOrdersNoAssignment.rpt"},
    {false, "SalesComm.rpt"},
    {true, "SalesListingWithDetail%.rpt"},
    {false, "SalesRep.rpt"},
    {false, "SalesRepListing.rpt"},
    {false, "SalesSum.rpt"},
    {true, "schinst%.rpt"},
};

struct NamedIndex {
    const char* table;
    const char* index;
    const char* field;
};

// On tblOrderDetail the index names lack the leading "d" of their fields.
const NamedIndex kStep20Indexes[] = {
    {"tblCustomers", "AdTrackerID", "AdTrackerID"},
    {"tblCustomers", "SalesmanCode", "SalesmanCode"},
    {"tblCustomers", "StateCode", "StateCode"},
    {"tblCustomers", "ZipCode", "ZipCode"},
    {"tblOrderDetail", "IncomeActivationCommissionNum", "dIncomeActivationCommissionNum"},
    {"tblOrderDetail", "IncomeBestFlexNum", "dIncomeBestFlexNum"},
    {"tblOrderDetail", "IncomeEquipmentReinbursementNum", "dIncomeEquipmentReinbursementNum"},
    {"tblOrderDetail", "IncomeInstallationNum", "dIncomeInstallationNum"},
    {"tblOrderDetail", "IncomeQuadLBReinbursementNum", "dIncomeQuadLBReinbursementNum"},
    {"tblOrderHeader", "AdTrackerID", "AdTrackerID"},
    {"tblOrderHeader", "SalesmanCode", "SalesmanCode"},
    {"tblOrderHeader", "InstallerID", "InstallerID"},
    {"tblOrderHeader", "PromoID", "PromoID"},
    {"tblOrderHeader", "IncomeActivationCommissionNum", "IncomeActivationCommissionNum"},
    {"tblOrderHeader", "IncomeBestFlexNum", "IncomeBestFlexNum"},
    {"tblOrderHeader", "IncomeEquipmentReinbursementNum", "IncomeEquipmentReinbursementNum"},
    {"tblOrderHeader", "IncomeInstallationNum", "IncomeInstallationNum"},
    {"tblOrderHeader", "IncomeQuadLBReinbursementNum", "IncomeQuadLBReinbursementNum"},
};

// ---------------------------------------------------------------------------
// Step 21: report catalogue entries, each added only when missing.

struct ReportEntry {
    const char* rptName;
    const char* description;
    const char* database;
    const char* reportUsage;
    const char* module;
    int dateRange;
    const char* dateField;    // nullptr: Null
    const char* orientation;  // nullptr: Null (prints portrait)
};

const ReportEntry kStep21Reports[] = {
    {"ExpectedPaymentsDishNetworkbyOrder.rpt", "Expect Payments Dish Network by Order", "Data", "User",
     "DailyReports", 3, "{qryReport_Commissions_DishNetwork.OrderDate}", "Landscape"},
    {"InstallerListing.rpt", "Installer Listing", "Data", "User", "DailyReports", 0, nullptr, nullptr},
    {"ordersbyadall.rpt", "Orders by Advertising - Date Range (All Orders)", "Data", "User", "DailyReports", 3,
     "{tblOrderHeader.ActivationDate}", nullptr},
    {"salescomm.rpt", "Sales Commission Report", "Data", "User", "DailyReports", 3, "{tblOrderHeader.OrderDate}",
     "Landscape"},
    {"saleslistingwithdetailall.rpt", "Sales Listing With Detail - All Orders", "Data", "User", "DailyReports", 3,
     "{tblOrderHeader.ActivationDate}", "Landscape"},
    {"salesrep.rpt", "Monthly Sales Report", "Data", "User", "DailyReports", 3, "{tblOrderHeader.OrderDate}",
     "Landscape"},
    {"SalesRepListing.rpt", "Sales Rep Listing", "Data", "User", "DailyReports", 0, nullptr, "Landscape"},
    {"salessum.rpt", "Sales Summary Report", "Data", "User", "DailyReports", 3, "{tblOrderHeader.OrderDate}",
     "Landscape"},
    {"invoice.rpt", "Invoice Report", "System", "System", "Sales", 0, nullptr, "Landscape"},
    {"invwork.rpt", "Work Order Report", "System", "System", "Sales", 0, nullptr, "Landscape"},
    {"happycdt.rpt", "Happy Call By Date Range", "Data", "User", "DailyReports", 3,
     "{tblOrderHeader.InstallationDate}", "Landscape"},
};

QString nullOrQuoted(const char* text)
{
    return text ? quoted(text) : QStringLiteral("Null");
}

QString reportInsert(const ReportEntry& r)
{
    const QStringList values = {
        quoted(r.rptName), quoted(r.description), quoted(r.database), quoted("Report"), quoted(r.reportUsage),
        quoted(r.module), QString::number(r.dateRange), nullOrQuoted(r.dateField), QStringLiteral("0"),
        quoted("LaserPrinter"), nullOrQuoted(r.orientation), quoted("t"),
    };
    return QStringLiteral(
               "INSERT INTO [Reports] ([RptName],[Report_Description],[Database],[ReportType],[ReportUsage],"
               "[Module],[DateRange],[DateField],[NumOfLabels],[PrinterType],[Orientation],[Report_Path])"
               " VALUES (")
        + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

namespace steps17to22 {

bool step17(StepDatabases db)
{
    // The location setting: an order line needs a serial number besides the card.
    if (auto defaults = tableIfPresent(db.system, QStringLiteral("Defaults"))) {
        if (defaults->Updatable()) {
            CreateTableField(*defaults, QStringLiteral("MatchOnID"), dao::dbInteger, 0, false);
        }
        // Every location without the setting gets 1.
        steps::fillWhereNull(db.system, QStringLiteral("Defaults"), QStringLiteral("MatchOnID"), QStringLiteral("1"),
                             QString(), dao::dbSeeChanges);
    }

    for (const char* name : {"qryReport_WordInvoice3", "qryReport_WordInvoice3ForEditing"}) {
        if (!setQueryText(db.data, QLatin1String(name), 17, true)) { return false; }
    }
    return true;
}

bool step18(StepDatabases db)
{
    for (const IndexCleanUp& row : kStep18Indexes) {
        Database& file = row.system ? db.system : db.data;
        auto table = tableIfPresent(file, QLatin1String(row.table));
        if (!table) { continue; }
        // Found and deleted by name only, whatever fields they cover.
        for (const char* name : row.deleted) {
            dao::Indexes indexes = table->Indexes();
            if (ItemExists(indexes, QLatin1String(name))) { indexes.Delete(QLatin1String(name)); }
        }
        for (const char* field : row.added) { addIndexIfMissing(*table, QLatin1String(field), QLatin1String(field)); }
    }
    return true;
}

bool step19(StepDatabases db)
{
    if (auto header = tableIfPresent(db.data, QStringLiteral("tblOrderHeader")); header && header->Updatable()) {
        CreateTableField(*header, QStringLiteral("InvoiceNotes"), dao::dbText, 255, true);
        CreateTableField(*header, QStringLiteral("DeActivationDate"), dao::dbDate, 0, false);
    }
    return setQueryText(db.data, QStringLiteral("qryReport_Commissions_DishNetwork_All"), 19, true);
}

bool step20(StepDatabases db)
{
    // Only reports without an orientation or printer type get one: a report
    // the store has set up keeps its own.
    for (const ReportNameTest& report : kLandscapeReports) {
        steps::fillWhereNull(db.system, QStringLiteral("Reports"), QStringLiteral("Orientation"),
                             QStringLiteral("'Landscape'"),
                             QStringLiteral("Reports.RptName ") + (report.pattern ? QStringLiteral("LIKE ") : QStringLiteral("= "))
                                 + quoted(report.name),
                             dao::dbSeeChanges);
    }
    steps::fillWhereNull(db.system, QStringLiteral("Reports"), QStringLiteral("PrinterType"),
                         QStringLiteral("'LaserPrinter'"), QString(), dao::dbSeeChanges);

    if (auto users = tableIfPresent(db.system, QStringLiteral("Users")); users && users->Updatable()) {
        CreateTableField(*users, QStringLiteral("DefaultPrinterActive"), dao::dbBoolean, 0, false);
    }

    for (const NamedIndex& ix : kStep20Indexes) {
        if (auto table = tableIfPresent(db.data, QLatin1String(ix.table))) {
            addIndexIfMissing(*table, QLatin1String(ix.index), QLatin1String(ix.field));
        }
    }

    // Only rewritten when the file has it; this step never creates it.
    return setQueryText(db.data, QStringLiteral("qryReport_Invoice"), 20, false);
}

bool step21(StepDatabases db)
{
    for (const ReportEntry& report : kStep21Reports) {
        auto existing = db.system.OpenRecordset(
            QStringLiteral("SELECT * FROM [Reports] WHERE [RptName] = ") + quoted(report.rptName), dao::dbOpenSnapshot);
        const bool missing = existing->BOF() && existing->EOF_();
        existing->Close();
        if (missing) { db.system.Execute(reportInsert(report)); }
    }

    auto payments = tableIfPresent(db.data, QStringLiteral("tblPayments"));
    if (!payments) { return true; }
    if (payments->Updatable()) { CreateTableField(*payments, QStringLiteral("Reconciled"), dao::dbBoolean, 0, false); }
    return true;
}

bool step22(StepDatabases db)
{
    if (auto model = tableIfPresent(db.data, QStringLiteral("tlkpModel")); model && model->Updatable()) {
        addIndexIfMissing(*model, QStringLiteral("ModelNumber"), QStringLiteral("ModelNumber"));
    }
    return true;
}

} // namespace steps17to22

namespace {

StepDatabases databasesOf(clsData& data)
{
    return StepDatabases{*data.dbSystem(), *data.dbData()};
}

} // namespace

bool DBVersion17(clsData& data) { return steps17to22::step17(databasesOf(data)); }
bool DBVersion18(clsData& data) { return steps17to22::step18(databasesOf(data)); }
bool DBVersion19(clsData& data) { return steps17to22::step19(databasesOf(data)); }
bool DBVersion20(clsData& data) { return steps17to22::step20(databasesOf(data)); }
bool DBVersion21(clsData& data) { return steps17to22::step21(databasesOf(data)); }
bool DBVersion22(clsData& data) { return steps17to22::step22(databasesOf(data)); }

void registerSteps17to22(StepTable& table)
{
    table.steps[17] = DBVersion17;
    table.steps[18] = DBVersion18;
    table.steps[19] = DBVersion19;
    table.steps[20] = DBVersion20;
    table.steps[21] = DBVersion21;
    // The original required version 21 and never ran step 22; this program's
    // own step 23 reaches its version through it.
    table.steps[22] = DBVersion22;
}

} // namespace schema
