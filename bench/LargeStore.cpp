#include "bench/LargeStore.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"

namespace bench {

namespace {

void exec(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

// Rows 1..count of a table, each made by `select` from its number i.
void numberedRows(dao::Database& db, const char* table, const char* columns, const QString& select, int count)
{
    exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO %2 (%3) SELECT %4 FROM n")
                 .arg(count)
                 .arg(QLatin1String(table), QLatin1String(columns), select));
}
void numberedRows(dao::Database& db, const char* table, const char* columns, const char* select, int count)
{
    numberedRows(db, table, columns, QLatin1String(select), count);
}

} // namespace

QStringList orderWindowTables()
{
    return {QStringLiteral("tblOrderHeader"),     QStringLiteral("tblOrderDetail"),
            QStringLiteral("tlkpOrderStatusCodes"), QStringLiteral("tlkpDepartments"),
            QStringLiteral("tlkpSalesman"),       QStringLiteral("tlkpAdTracker"),
            QStringLiteral("tlkpInstallTime"),    QStringLiteral("tlkpInstaller"),
            QStringLiteral("tlkpState"),          QStringLiteral("tlkpCounty"),
            QStringLiteral("tlkpTypeofDwelling"), QStringLiteral("tlkpProgrammingProviders"),
            QStringLiteral("tlkpPymtType"),       QStringLiteral("tlkpCreditCardType"),
            QStringLiteral("tlkpInstallCode"),    QStringLiteral("tlkpTaxGroup"),
            QStringLiteral("tlkpTaxCodes")};
}

void addOrders(dao::Database& db, int count)
{
    numberedRows(db, "tblOrderHeader",
                 "LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, StateCode, ZipCode, CountyID, "
                 "HomePhoneNumber, SalesmanCode, InstallerID, EnteredBy, PromoID, PromoName, OrderStatusID, OrderDate, "
                 "CallDate, CallTime, TaxCode, TaxGroupCode, TaxRate, DueFromCustomerInstallation, "
                 "DueFromCustomerSystem, IncomeInstallationPrimary, PayoutInstallationPrimary, CreditCardNumber",
                 "1 + i % 3, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), i || ' MAIN ST', "
                 "'CITY' || (i % 60), 'NY', substr('00000' || (i % 99999), -5), 1 + i % 60, '(212) 555-0100', "
                 "'S' || (i % 40), 1 + i % 100, 'CLERK', 1 + i % 25, 'PROMO' || (i % 25), (i * 37) % 100, "
                 "date('2019-01-01', '+' || (i % 2000) || ' days'), date('2019-01-01', '+' || (i % 2000) || ' days'), "
                 "'1899-12-30 10:30:00', 'T', 'NYC', 8.25, 99.99, 49.5, 75, 60, '4111' || substr('000000000000' || i, -12)",
                 count);
}

void addTwoLinesPerOrder(dao::Database& db, int count, int without)
{
    // Row i is a line of order i \ 2 (the engine's integer division: its
    // "/" divides exactly).
    exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, "
                            "ReceiverLineNumber, ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, "
                            "PrimaryReceiver) "
                            "SELECT 1 + (i \\ 2) % 3, i \\ 2, i \\ 2, 1 + i % 2, 1 + i % 2, 'REC', 'M' || (i % 30), 'S' || i, "
                            "'C' || i, 'R' || i, CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END FROM n WHERE i \\ 2 <> %2")
                 .arg(2 * count + 1)
                 .arg(without));
}

void addOrderWindowLists(dao::Database& db)
{
    numberedRows(db, "tlkpOrderStatusCodes", "OrderStatusID, Description", "i, 'Status ' || i", 20);
    numberedRows(db, "tlkpDepartments", "DepartmentID, Description", "i, 'Department ' || i", 10);
    numberedRows(db, "tlkpSalesman", "LocationNum, SalesmanCode, SalesmanFullName, Active",
                 "1 + i % 3, 'S' || i, 'Rep ' || i, CASE WHEN i % 5 = 0 THEN 0 ELSE -1 END", 40);
    numberedRows(db, "tlkpAdTracker", "AdTrackerID, AdTrackerDescription, SaleType", "i, 'Ad ' || i, 1 + i % 2", 30);
    numberedRows(db, "tlkpInstallTime", "InstallTimeID, InstallDesc", "i, 'Slot ' || i", 6);
    numberedRows(db, "tlkpInstaller", "LocationNum, InstallerID, Installer, Active, StateCode",
                 "1 + i % 3, i, 'Installer ' || i, CASE WHEN i % 4 = 0 THEN 0 ELSE -1 END, 'NY'", 100);
    numberedRows(db, "tlkpState", "StateCode, Name", "char(65 + i / 26, 65 + i % 26), 'State ' || i", 60);
    exec(db, QStringLiteral("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York')"));
    numberedRows(db, "tlkpCounty", "CountyID, CountyDesc, StateCode",
                 "i, 'County ' || i, CASE WHEN i <= 60 THEN 'NY' ELSE char(65 + (i % 60) / 26, 65 + i % 26) END", 3000);
    numberedRows(db, "tlkpTypeofDwelling", "TypeofDwellingID, Description", "i, 'Dwelling ' || i", 6);
    numberedRows(db, "tlkpProgrammingProviders", "ProgrammingProviderID, ProgrammingProviderDescription",
                 "i, 'Provider ' || i", 4);
    numberedRows(db, "tlkpPymtType", "PaymentTypeID, Description, CreditCardValidation",
                 "i, 'Payment ' || i, -(i % 2)", 8);
    numberedRows(db, "tlkpCreditCardType", "CCTypeID, Description", "i, 'Card ' || i", 5);
    numberedRows(db, "tlkpInstallCode", "InstallationCode, Description", "'I' || i, 'Code ' || i", 12);
    numberedRows(db, "tlkpTaxGroup", "TaxGroupCode, Description, TotalTaxRate",
                 "CASE WHEN i = 1 THEN 'NYC' ELSE 'G' || i END, 'Group ' || i, 4 + i / 4.0", 15);
    numberedRows(db, "tlkpTaxCodes", "TaxCode, Description, Taxable",
                 "CASE WHEN i = 1 THEN 'T' ELSE 'X' || i END, 'Tax ' || i, -(i % 2)", 6);
}

void addInventoryUnits(dao::Database& db, int count, int orders)
{
    numberedRows(db, "tblInventory",
                 "LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, SerialNumber, CardNumber, "
                 "AssignedToCustomer, CheckedOutToInstaller, CheckedIn, OrderNum, InstallerID, PurchaseOrderNum",
                 QStringLiteral("1 + i % 3, i, 1, 'REC', 'DX-' || (i % 40), 'R' || (7000000 + i), 'C' || (9000000 + i), "
                                "CASE WHEN i % 5 = 0 THEN -1 ELSE 0 END, CASE WHEN i % 10 = 1 THEN -1 ELSE 0 END, 0, "
                                "CASE WHEN i % 5 = 0 THEN 1 + (i \\ 5) % %1 ELSE 0 END, "
                                "CASE WHEN i % 10 = 1 THEN 1 + i % 25 ELSE NULL END, 1 + i \\ 50")
                     .arg(orders),
                 count);
}

const QList<const char*>& orderHeaderZeroColumns()
{
    static const QList<const char*> columns = {
    "DepartmentID", "CustomerPurchasedWarranty", "OrderStatusID", "PromoCost", "PromotionTypeID",
    "PromotionTermsMonths", "Receivers", "ReferalSent", "CommissionPayingOrder", "MinMonthlyPayment", "NumTVs",
    "InitialInstallationTimeSlot", "InstallerID", "InstallationCompleted", "ActivationCompleted", "ClaimCodeRequired",
    "PaymentTypeID", "CCTypeID", "CreditCardRequired", "CustomerPayAmount", "DueFromCustomerSystem",
    "DueFromCustomerProgramming", "DueFromCustomerInstallation", "DueFromCustomerTripCharge",
    "DueFromCustomerCancellationFees", "DueFromCustomerOther", "SubTotal", "TaxRate", "TaxAmount", "Balance",
    "BankDepositVerified", "IncomeCommissionsCalculated", "IncomePaymentPaid", "IncomeTotalPayment",
    "IncomePaymentAdjustment", "IncomeInstallationPaid", "IncomeActivationCommissionPaid",
    "IncomeEquipmentReinbursementPaid", "IncomeBestFlexPaid", "IncomeQuadLBReinbursementPaid",
    "IncomeInstallationPrimary", "IncomeInstallationSecondary", "IncomeInstallationThird", "IncomeInstallationFourth",
    "IncomeActivationCommissionPrimary", "IncomeActivationCommissionSecondary", "IncomeActivationCommissionThird",
    "IncomeActivationCommissionFourth", "IncomeEquipmentReinbursementPrimary", "IncomeEquipmentReinbursementSecondary",
    "IncomeEquipmentReinbursementThird", "IncomeEquipmentReinbursementFourth", "IncomeBestFlex",
    "IncomeQuadLBReinbursement", "PayoutInstallerPaid", "PayoutInstallationCalculated", "PayoutInstallationPrimary",
    "PayoutInstallationSecondary", "PayoutInstallationThird", "PayoutInstallationFourth",
    "PayoutInstallationAdditional", "PayoutInstallationTripCharge", "PayoutInstallationAdjustment",
    "PayoutInstallationPossiblePrimary", "PayoutInstallationPossibleSecondary", "PayoutInstallationPossibleThird",
    "PayoutInstallationPossibleFourth", "PayoutInstallationPossibleAdditional", "PayoutInstallationTotalPaid",
    "PayoutSalesRepPaid", "PayoutSalesRepCommission", "PayoutSalesRepAdjustment", "PayoutSalesRepTotalPaid"};
    return columns;
}

const QList<const char*>& orderLineZeroColumns()
{
    static const QList<const char*> columns = {
    "PrimaryReceiver", "ProductLineID", "dIncomeInstallationNum", "dIncomeInstallationPaid", "dIncomeActivationCommissionNum",
    "dIncomeActivationCommissionPaid", "dIncomeEquipmentReinbursementNum", "dIncomeEquipmentReinbursementPaid",
    "dIncomeBestFlexNum", "dIncomeBestFlexPaid", "dIncomeQuadLBReinbursementNum", "dIncomeQuadLBReinbursementPaid",
    "IncomeInReconciled", "CBPaysInstallation", "CBPaysActivation", "CBPaysEquipmentReinbursement", "CBPaysBestFlex",
    "CBPaysQuadLandB", "CBdIncomeInstallationNum", "CBdIncomeInstallationPaid", "CBdIncomeActivationCommissionNum",
    "CBdIncomeActivationCommissionPaid", "CBdIncomeEquipmentReinbursementNum", "CBdIncomeEquipmentReinbursementPaid",
    "CBdIncomeBestFlexNum", "CBdIncomeBestFlexPaid", "CBdIncomeQuadLBReinbursementNum",
    "CBdIncomeQuadLBReinbursementPaid"};
    return columns;
}

QByteArray insertWithZeros(const char* table, const char* columns, const char* values, const QList<const char*>& zeros)
{
    QByteArray names = columns;
    QByteArray row = values;
    for (const char* zero : zeros) {
        names += QByteArray(", ") + zero;
        row += ", 0";
    }
    return QByteArray("INSERT INTO ") + table + " (" + names + ") VALUES (" + row + ")";
}

} // namespace bench
