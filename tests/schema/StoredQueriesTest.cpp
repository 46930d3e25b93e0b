#include "schema/StoredQueries.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace {

// ---------------------------------------------------------------------------
// A DATA.MDB at the current version, reduced to the tables the stored queries
// read, each with every field the catalogue gives it (so that a name left
// unqualified in a text is caught when two joined tables share it). Flags and
// numbers are NUMERIC, dates DATETIME, texts compare without regard to case.

const char* const kSchema = R"sql(
CREATE TABLE tblOrderHeader (
  LocationNum INTEGER, CustNum INTEGER, OrderNum INTEGER,
  NamePrefix TEXT COLLATE NOCASE, FirstName TEXT COLLATE NOCASE, MiddleInitial TEXT COLLATE NOCASE,
  LastName TEXT COLLATE NOCASE, NameSuffix TEXT COLLATE NOCASE, Address1 TEXT COLLATE NOCASE,
  Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE, StateCode TEXT COLLATE NOCASE,
  ZipCode TEXT COLLATE NOCASE, CountyID NUMERIC, TypeofDwellingID NUMERIC, HomePhoneNumber TEXT COLLATE NOCASE,
  WorkPhoneNumber TEXT COLLATE NOCASE, AlternativePhoneNumber TEXT COLLATE NOCASE,
  SocialSecurityNumber TEXT COLLATE NOCASE, DriversLicenseNumber TEXT COLLATE NOCASE,
  DriversLicenseStateCode TEXT COLLATE NOCASE, SubscriberDOB DATETIME, AdTrackerID NUMERIC,
  SalesmanCode TEXT COLLATE NOCASE, EnteredBy TEXT COLLATE NOCASE, CallDate DATETIME, CallTime DATETIME,
  ShipAddress1 TEXT COLLATE NOCASE, ShipAddress2 TEXT COLLATE NOCASE, ShipCity TEXT COLLATE NOCASE,
  ShipStateCode TEXT COLLATE NOCASE, ShipZipCode TEXT COLLATE NOCASE, EmailAddress TEXT COLLATE NOCASE,
  Directions TEXT COLLATE NOCASE, WorkOrderComments TEXT COLLATE NOCASE, DepartmentID NUMERIC,
  ProviderAccountNumber TEXT COLLATE NOCASE, CustomerPurchasedWarranty NUMERIC, WarrantyTypeID NUMERIC,
  OrderDate DATETIME, OrderStatusID NUMERIC, CustomerStatus TEXT COLLATE NOCASE, ProgrammingProviderID NUMERIC,
  PromoID NUMERIC, PromoName TEXT COLLATE NOCASE, PromoCost NUMERIC, PromotionTypeID NUMERIC,
  PromotionTermsMonths NUMERIC, Receivers NUMERIC, ReferenceNumber TEXT COLLATE NOCASE,
  AccountType TEXT COLLATE NOCASE, ActivationKey TEXT COLLATE NOCASE, SalesType TEXT COLLATE NOCASE,
  TerritoryCode TEXT COLLATE NOCASE, ZoneID NUMERIC, ReferredBy TEXT COLLATE NOCASE, ReferalSent NUMERIC,
  CommissionPayingOrder NUMERIC, Comments TEXT COLLATE NOCASE, MinMonthlyPayment NUMERIC, NumTVs NUMERIC,
  InvoiceNotes TEXT COLLATE NOCASE, DeActivationDate DATETIME,
  InitialInstallationDate DATETIME, InitialInstallationTimeSlot NUMERIC, InstallerID NUMERIC,
  InstallationCode TEXT COLLATE NOCASE, InstallationDate DATETIME, InstallationCompleted NUMERIC,
  ActivationDate DATETIME, ActivationCompleted NUMERIC, PrimaryReceiverSerialNumber TEXT COLLATE NOCASE,
  PrimaryReceiverCardNumber TEXT COLLATE NOCASE, ClaimCodeRequired NUMERIC, ClaimIDNum TEXT COLLATE NOCASE,
  HappyCallDate DATETIME, HappyCallPerson TEXT COLLATE NOCASE, HappyCallComments TEXT COLLATE NOCASE,
  PaymentTypeID NUMERIC, CCTypeID NUMERIC, CreditCardNumber TEXT COLLATE NOCASE, NameonCC TEXT COLLATE NOCASE,
  CCExpirationDate TEXT COLLATE NOCASE, CCSecurityCode TEXT COLLATE NOCASE, CreditCardRequired NUMERIC,
  CollectedBy TEXT COLLATE NOCASE, CustomerPayAmount NUMERIC, DueFromCustomerSystem NUMERIC,
  DueFromCustomerProgramming NUMERIC, DueFromCustomerInstallation NUMERIC, DueFromCustomerTripCharge NUMERIC,
  DueFromCustomerCancellationFees NUMERIC, DueFromCustomerOther NUMERIC,
  SubTotal NUMERIC, TaxGroupCode TEXT COLLATE NOCASE, TaxCode TEXT COLLATE NOCASE, TaxRate NUMERIC,
  TaxAmount NUMERIC, Balance NUMERIC, BankDepositVerified NUMERIC, DepositDate DATETIME,
  IncomeCommissionsCalculated NUMERIC, IncomePaymentNum NUMERIC, IncomePaymentPaid NUMERIC,
  IncomeTotalPayment NUMERIC, IncomePaymentAdjustment NUMERIC,
  IncomeInstallationNum NUMERIC, IncomeInstallationPaid NUMERIC, IncomeInstallationTotal NUMERIC,
  IncomeActivationCommissionNum NUMERIC, IncomeActivationCommissionPaid NUMERIC,
  IncomeActivationCommissionTotal NUMERIC, IncomeEquipmentReinbursementNum NUMERIC,
  IncomeEquipmentReinbursementPaid NUMERIC, IncomeEquipmentReinbursementTotal NUMERIC,
  IncomeBestFlexNum NUMERIC, IncomeBestFlexPaid NUMERIC, IncomeBestFlexTotal NUMERIC,
  IncomeQuadLBReinbursementNum NUMERIC, IncomeQuadLBReinbursementPaid NUMERIC,
  IncomeQuadLBReinbursementTotal NUMERIC,
  IncomeInstallationPrimary NUMERIC, IncomeInstallationSecondary NUMERIC, IncomeInstallationThird NUMERIC,
  IncomeInstallationFourth NUMERIC, IncomeActivationCommissionPrimary NUMERIC,
  IncomeActivationCommissionSecondary NUMERIC, IncomeActivationCommissionThird NUMERIC,
  IncomeActivationCommissionFourth NUMERIC, IncomeEquipmentReinbursementPrimary NUMERIC,
  IncomeEquipmentReinbursementSecondary NUMERIC, IncomeEquipmentReinbursementThird NUMERIC,
  IncomeEquipmentReinbursementFourth NUMERIC, IncomeBestFlex NUMERIC, IncomeQuadLBReinbursement NUMERIC,
  IncomeEquipmentReinbursement NUMERIC,
  PayoutInstallerNum NUMERIC, PayoutInstallerPaid NUMERIC, PayoutInstallationCalculated NUMERIC,
  PayoutInstallationPrimary NUMERIC, PayoutInstallationSecondary NUMERIC, PayoutInstallationThird NUMERIC,
  PayoutInstallationFourth NUMERIC, PayoutInstallationAdditional NUMERIC, PayoutInstallationTripCharge NUMERIC,
  PayoutInstallationAdjustment NUMERIC, PayoutInstallationPossiblePrimary NUMERIC,
  PayoutInstallationPossibleSecondary NUMERIC, PayoutInstallationPossibleThird NUMERIC,
  PayoutInstallationPossibleFourth NUMERIC, PayoutInstallationPossibleAdditional NUMERIC,
  PayoutInstallationTotalPaid NUMERIC,
  PayoutSalesRepNum NUMERIC, PayoutSalesRepPaid NUMERIC, PayoutSalesRepCommission NUMERIC,
  PayoutSalesRepAdjustment NUMERIC, PayoutSalesRepTotalPaid NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tblOrderDetail (
  LocationNum INTEGER, CustNum INTEGER, OrderNum INTEGER, OrderLineItem INTEGER,
  ReceiverLineNumber NUMERIC, PrimaryReceiver NUMERIC, ModelNumber TEXT COLLATE NOCASE, ProductLineID NUMERIC,
  ProductTypeCode TEXT COLLATE NOCASE, SerialNumber TEXT COLLATE NOCASE, CardNumber TEXT COLLATE NOCASE,
  ReceiverNumber TEXT COLLATE NOCASE, OtherNumber TEXT COLLATE NOCASE, Warranty TEXT COLLATE NOCASE,
  ClaimCode TEXT COLLATE NOCASE, Activated NUMERIC, ActivationDate DATETIME,
  PaysInstallation NUMERIC, PaysActivation NUMERIC, PaysEquipmentReinbursement NUMERIC, PaysBestFlex NUMERIC,
  PaysQuadLandB NUMERIC,
  dIncomeInstallationNum NUMERIC, dIncomeInstallationPaid NUMERIC, dIncomeInstallationAmount NUMERIC,
  dIncomeActivationCommissionNum NUMERIC, dIncomeActivationCommissionPaid NUMERIC,
  dIncomeActivationCommissionAmount NUMERIC, dIncomeEquipmentReinbursementNum NUMERIC,
  dIncomeEquipmentReinbursementPaid NUMERIC, dIncomeEquipmentReinbursementAmount NUMERIC,
  dIncomeBestFlexNum NUMERIC, dIncomeBestFlexPaid NUMERIC, dIncomeBestFlexAmount NUMERIC,
  dIncomeQuadLBReinbursementNum NUMERIC, dIncomeQuadLBReinbursementPaid NUMERIC,
  dIncomeQuadLBReinbursementAmount NUMERIC, IncomeInReconciled NUMERIC,
  CBPaysInstallation NUMERIC, CBPaysActivation NUMERIC, CBdIncomeInstallationNum NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tblPromotion (
  PromoID NUMERIC, PromoName TEXT COLLATE NOCASE, ProgrammingProviderID NUMERIC, PromotionTypeID NUMERIC,
  PromotionActive NUMERIC, EffDate DATETIME, ExpDate DATETIME, PromotionTermMonths NUMERIC,
  AccountType TEXT COLLATE NOCASE, Receivers NUMERIC, SupportsMultiReceivers NUMERIC,
  ReceiverModelIDPrimary TEXT COLLATE NOCASE, ReceiverModelIDSecondary TEXT COLLATE NOCASE,
  ReceiverModelIDThird TEXT COLLATE NOCASE, ReceiverModelIDFourth TEXT COLLATE NOCASE,
  CommissionPayingPromotion NUMERIC, ClaimCodeRequired NUMERIC, CreditCardRequired NUMERIC,
  DuefromCustomerSystem NUMERIC, DuefromCustomerProgramming NUMERIC, DuefromCustomerInstallation NUMERIC,
  DuefromCustomerCancellationFees NUMERIC, DuefromCustomerOther NUMERIC,
  PaysInstallation NUMERIC, PaysActivation NUMERIC, PaysEquipmentReinbursement NUMERIC, PaysBestFlex NUMERIC,
  PaysQuadLandB NUMERIC, PaysatReceiverLevel NUMERIC,
  IncomeInstallationPrimary NUMERIC, IncomeInstallationSecondary NUMERIC, IncomeInstallationThird NUMERIC,
  IncomeInstallationFourth NUMERIC, IncomeActivationCommissionPrimary NUMERIC,
  IncomeActivationCommissionSecondary NUMERIC, IncomeActivationCommissionThird NUMERIC,
  IncomeActivationCommissionFourth NUMERIC, IncomeEquipmentReinbursementPrimary NUMERIC,
  IncomeEquipmentReinbursementSecondary NUMERIC, IncomeEquipmentReinbursementThird NUMERIC,
  IncomeEquipmentReinbursementFourth NUMERIC, IncomeBestFlex NUMERIC, IncomeQuadLBReinbursement NUMERIC,
  PayoutInstallationPrimary NUMERIC, PayoutInstallationSecondary NUMERIC, PayoutInstallationThird NUMERIC,
  PayoutInstallationFourth NUMERIC, PayoutInstallationAdditional NUMERIC, PayoutSalesRepCommission NUMERIC,
  TaxCode TEXT COLLATE NOCASE, MinMonthlyPayment NUMERIC, NumTVs NUMERIC
);
CREATE TABLE tblPromotionDetail (
  PromoID NUMERIC, ReceiverNum NUMERIC, PaysInstallation NUMERIC, PaysActivation NUMERIC,
  PaysEquipmentReinbursement NUMERIC, PaysBestFlex NUMERIC, PaysQuadLandB NUMERIC
);
CREATE TABLE tlkpInstaller (
  LocationNum INTEGER, InstallerID NUMERIC, Installer TEXT COLLATE NOCASE, CompanyName TEXT COLLATE NOCASE,
  Address1 TEXT COLLATE NOCASE, Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE,
  StateCode TEXT COLLATE NOCASE, ZipCode TEXT COLLATE NOCASE, MainPhone TEXT COLLATE NOCASE,
  AltPhone TEXT COLLATE NOCASE, MobilePhone TEXT COLLATE NOCASE, FaxPhone TEXT COLLATE NOCASE,
  EIN_SSN TEXT COLLATE NOCASE, DriversLicenseNumber TEXT COLLATE NOCASE,
  DriversLicenseStateCode TEXT COLLATE NOCASE, DateHired DATETIME, ACTIVE NUMERIC, CommissionRate NUMERIC,
  UseCommissionScale NUMERIC, CommissionScaleID NUMERIC, OverridePromotion NUMERIC,
  InstallationsPerDay NUMERIC, QBListID TEXT COLLATE NOCASE, UseManagerPaid NUMERIC, PaymentLevel NUMERIC,
  ReportsToInstallerID NUMERIC, ReportsToLocationNum NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tlkpSalesman (
  LocationNum INTEGER, SalesmanCode TEXT COLLATE NOCASE, SALESMANFULLNAME TEXT COLLATE NOCASE,
  CompanyName TEXT COLLATE NOCASE, SalesmanTypeID NUMERIC, Address1 TEXT COLLATE NOCASE,
  Address2 TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE, StateCode TEXT COLLATE NOCASE,
  ZipCode TEXT COLLATE NOCASE, MainPhone TEXT COLLATE NOCASE, AltPhone TEXT COLLATE NOCASE,
  MobilePhone TEXT COLLATE NOCASE, FaxPhone TEXT COLLATE NOCASE, EIN_SSN TEXT COLLATE NOCASE,
  DateHired DATETIME, ACTIVE NUMERIC, CommissionRate NUMERIC, UseCommissionScale NUMERIC,
  CommissionScaleID NUMERIC, OverridePromotion NUMERIC, QBListID TEXT COLLATE NOCASE, UseManagerPaid NUMERIC,
  PaymentLevel NUMERIC, ReportsToSalesmanCode TEXT COLLATE NOCASE, ReportsToLocationNum NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tlkpProgrammingProviders (
  ProgrammingProviderID NUMERIC, ProgrammingProviderDescription TEXT COLLATE NOCASE,
  Contact TEXT COLLATE NOCASE, Address1 TEXT COLLATE NOCASE, Address2 TEXT COLLATE NOCASE,
  City TEXT COLLATE NOCASE, StateCode TEXT COLLATE NOCASE, ZipCode TEXT COLLATE NOCASE,
  MainPhone TEXT COLLATE NOCASE, AltPhone TEXT COLLATE NOCASE, FaxPhone TEXT COLLATE NOCASE,
  CustomerServicePhone TEXT COLLATE NOCASE, EmailAddress TEXT COLLATE NOCASE,
  PaymentTemplate TEXT COLLATE NOCASE, IncomeInPaymentType NUMERIC, StartofWeekID NUMERIC,
  AutomatedReconciliation NUMERIC, OverRidePayments NUMERIC, UseWordInvoice NUMERIC,
  WordInvoiceDoc TEXT COLLATE NOCASE, PrintOurContract NUMERIC, WordContractDoc TEXT COLLATE NOCASE,
  ServiceDoc TEXT COLLATE NOCASE, UseBuyDown NUMERIC, BuyDownDays NUMERIC
);
CREATE TABLE tlkpInstallTime (InstallTimeID NUMERIC, InstallDesc TEXT COLLATE NOCASE);
CREATE TABLE tlkpCreditCardType (CCTypeID NUMERIC, Description TEXT COLLATE NOCASE);
CREATE TABLE tlkpTypeofDwelling (TypeofDwellingID NUMERIC, Description TEXT COLLATE NOCASE);
CREATE TABLE tlkpPromotionType (PromotionTypeID NUMERIC, Description TEXT COLLATE NOCASE);
CREATE TABLE tblInventory (
  LocationNum INTEGER, ItemNum NUMERIC, ModelNumber TEXT COLLATE NOCASE, ProductLineID NUMERIC,
  ProductTypeCode TEXT COLLATE NOCASE, SerialNumber TEXT COLLATE NOCASE, CardNumber TEXT COLLATE NOCASE,
  ReceiverNumber TEXT COLLATE NOCASE, OtherNumber TEXT COLLATE NOCASE, Warranty TEXT COLLATE NOCASE,
  PurchaseOrderNum NUMERIC, InvoiceNum TEXT COLLATE NOCASE, DateReceived DATETIME,
  CheckedOutToInstaller NUMERIC, InstallerID NUMERIC, InvCheckOutNum NUMERIC, DateCheckedOut DATETIME,
  CheckedIn NUMERIC, DateCheckedIn DATETIME, AssignedToCustomer NUMERIC, OrderNum NUMERIC,
  DateAssigned DATETIME, PrimaryReceiver NUMERIC, PurchaseDate DATETIME, BuyDownDate DATETIME,
  ReturnReason TEXT COLLATE NOCASE, Quantity NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tblInventoryBulk (
  LocationNum INTEGER, ItemNum NUMERIC, ProductLineID NUMERIC, ProductTypeCode TEXT COLLATE NOCASE,
  ModelNumber TEXT COLLATE NOCASE, Quantity NUMERIC, InvCheckOutNum NUMERIC, PurchaseOrderNum NUMERIC,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tblPayoutInstallerOther (
  LocationNum INTEGER, RecordNum NUMERIC, PayoutInstallerNum NUMERIC, CustNum NUMERIC, OrderNum NUMERIC,
  LastName TEXT COLLATE NOCASE, FirstName TEXT COLLATE NOCASE, ActivationDate DATETIME,
  InstallationDate DATETIME, Receivers NUMERIC, InstallerID NUMERIC, PayoutInstallationTotalPaid NUMERIC,
  PromoName TEXT COLLATE NOCASE, InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
CREATE TABLE tblPayoutSalesRepOther (
  LocationNum INTEGER, RecordNum NUMERIC, PayoutSalesRepNum NUMERIC, CustNum NUMERIC, OrderNum NUMERIC,
  LastName TEXT COLLATE NOCASE, FirstName TEXT COLLATE NOCASE, ActivationDate DATETIME,
  InstallationDate DATETIME, Receivers NUMERIC, SalesmanCode TEXT COLLATE NOCASE,
  PayoutSalesRepCommission NUMERIC, PromoName TEXT COLLATE NOCASE,
  InMaster NUMERIC, DateLastChanged DATETIME, UniqueGUID TEXT COLLATE NOCASE
);
)sql";

// ---------------------------------------------------------------------------
// Minimal stand-ins for the engine functions the texts call; the real ones are
// registered by the engine layer.

bool isTrue(sqlite3_value* v)
{
    return sqlite3_value_type(v) != SQLITE_NULL && sqlite3_value_double(v) != 0.0;
}

void iifFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isTrue(argv[0]) ? argv[1] : argv[2]);
}

void trimFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    QByteArray trimmed = text;
    while (trimmed.startsWith(' '))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(' '))
        trimmed.chop(1);
    sqlite3_result_text(ctx, trimmed.constData(), int(trimmed.size()), SQLITE_TRANSIENT);
}

// Only the one pattern the texts use: a canonical date shown as mm/dd/yyyy.
void formatFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    QString out = value;
    if (pattern == QLatin1String("mm/dd/yyyy") && value.size() >= 10)
        out = value.mid(5, 2) + '/' + value.mid(8, 2) + '/' + value.left(4);
    const QByteArray utf8 = out.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

using Row = QVariantList;

class QueryDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        sqlite3_create_function_v2(m_db, "IIf", 3, flags, nullptr, iifFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_db, "Trim", 1, flags, nullptr, trimFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_db, "Format", 2, flags, nullptr, formatFunction, nullptr, nullptr, nullptr);
        exec(kSchema);
    }

    void TearDown() override { sqlite3_close(m_db); }

    void exec(const QString& sql)
    {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql.toStdString();
    }

    // Prepares a statement, or records a failure naming the SQLite error.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.toStdString();
            return nullptr;
        }
        EXPECT_TRUE(QByteArray(tail).trimmed().isEmpty()) << "text holds more than one statement";
        return stmt;
    }

    static QStringList columnNames(sqlite3_stmt* stmt)
    {
        QStringList names;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        return names;
    }

    // Runs a query with named parameters and returns its rows.
    QList<Row> rows(const QString& sql, const std::map<QString, QVariant>& params = {})
    {
        QList<Row> out;
        sqlite3_stmt* stmt = prepare(sql);
        if (!stmt)
            return out;
        for (const auto& [name, value] : params) {
            const int index = sqlite3_bind_parameter_index(stmt, (':' + name).toUtf8().constData());
            EXPECT_GT(index, 0) << "no parameter " << name.toStdString();
            if (value.isNull())
                sqlite3_bind_null(stmt, index);
            else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, index, value.toLongLong());
            else
                sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(stmt, i))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(stmt, i)); break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
                }
            }
            out << row;
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        return out;
    }

    // The rows of one column, by name, of a query's result.
    QVariantList column(const QString& sql, const QString& name, const std::map<QString, QVariant>& params = {})
    {
        sqlite3_stmt* stmt = prepare(sql);
        if (!stmt)
            return {};
        const QStringList names = columnNames(stmt);
        sqlite3_finalize(stmt);
        int index = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        }
        EXPECT_GE(index, 0) << "no column " << name.toStdString();
        QVariantList values;
        for (const Row& row : rows(sql, params))
            values << row.value(index);
        return values;
    }

    sqlite3* m_db = nullptr;
};

// A stored text used as a sub-select, the way a view or a report reads it.
QString from(const QString& sql, const char* rest)
{
    return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") ") + QLatin1String(rest);
}

QString textOf(const char* name, int step)
{
    const QString sql = schema::storedQuerySql(QLatin1String(name), step);
    EXPECT_FALSE(sql.isNull()) << name << " has no text of step " << step;
    return sql;
}

// ---------------------------------------------------------------------------
// The output columns of every text, as the readers (report files, merge
// documents, windows) expect them.

QStringList invoiceColumns()
{
    return {"CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial", "NameSuffix",
            "Address1", "Address2", "City", "StateCode", "ZipCode", "CountyID", "ZoneID", "TerritoryCode",
            "TypeofDwellingID", "HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber",
            "DriversLicenseNumber", "DriversLicenseStateCode", "SocialSecurityNumber", "SubscriberDOB", "SalesType",
            "SalesmanCode", "ReferredBy", "ReferalSent", "EnteredBy", "AdTrackerID", "Comments", "CallDate",
            "CallTime", "OrderStatusID", "OrderDate", "PromoID", "PromoName", "Receivers", "ProgrammingProviderID",
            "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "AccountType", "CreditCardRequired",
            "PromotionTermsMonths", "ClaimCodeRequired", "DueFromCustomerInstallation", "DueFromCustomerSystem",
            "DueFromCustomerProgramming", "DueFromCustomerOther", "DueFromCustomerCancellationFees",
            "DueFromCustomerTripCharge", "PromoCost", "CustomerPayAmount", "PaymentTypeID", "CCTypeID",
            "NameonCC", "CreditCardNumber", "CCExpirationDate", "CollectedBy", "ReferenceNumber",
            "InitialInstallationDate", "InitialInstallationTimeSlot", "InstallerID", "InstallationCode",
            "InstallationCompleted", "InstallationDate", "ActivationCompleted", "ActivationDate", "ActivationKey",
            "CustomerStatus", "HappyCallDate", "HappyCallPerson", "SubTotal", "TaxGroupCode", "TaxRate",
            "TaxAmount", "Balance", "TaxCode"};
}

QStringList wordInvoiceColumns()
{
    QStringList c = {"CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial", "NameSuffix",
                     "Address1", "Address2", "City", "StateCode", "ZipCode", "HomePhoneNumber", "WorkPhoneNumber",
                     "AlternativePhoneNumber", "DriversLicenseNumber", "DriversLicenseStateCode",
                     "SocialSecurityNumber", "SubscriberDOB", "EnteredBy", "TypeofDwelling", "Comments",
                     "fmtOrderDate", "PromoName", "Receivers", "ProgrammingProviderDescription", "PromotionType",
                     "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "ClaimIDNum",
                     "DueFromCustomerInstallation", "DueFromCustomerSystem", "DueFromCustomerProgramming",
                     "DueFromCustomerOther", "DueFromCustomerCancellationFees", "DueFromCustomerTripCharge",
                     "PromoCost", "SubTotal", "TaxAmount", "Balance", "NumTVs", "MinMonthlyPayment",
                     "CustomerPayAmount", "PromotionTermsMonths", "NameonCC", "CreditCardNumber", "CCExpirationDate",
                     "CCSecurityCode", "ReferenceNumber", "fmtInitialInstallationDate", "InstallationCode",
                     "fmtInstallationDate", "fmtActivationDate", "InstallTimeDesc", "CreditCardType",
                     "InstallerName", "SalesmanFullName"};
    for (const char* group : {"301", "301 System", "501", "501 System"}) {
        const QString total = QLatin1String(group);
        const QString prefix = total.endsWith(QLatin1String("System")) ? total.left(3) + 'S' : total;
        c << total << prefix + 'a' << prefix + 'b' << prefix + 'c' << prefix + 'd';
    }
    return c;
}

QStringList wordInvoiceColumnsByLocation()
{
    return QStringList{"LocationNum"} + wordInvoiceColumns()
        + QStringList{"HappyCallComments", "Directions", "WorkOrderComments"};
}

QStringList wordInvoice3Columns()
{
    return wordInvoiceColumnsByLocation()
        + QStringList{"OrderLineItem", "ProductLineID", "ProductTypeCode", "ModelNumber", "SerialNumber",
                      "CardNumber", "ReceiverNumber", "Warranty", "ClaimCode"};
}

QStringList dishNetworkColumns()
{
    return {"CustNum", "OrderNum", "ClaimIDNum", "PromoID", "LastName", "FirstName", "HomePhoneNumber",
            "InstallationDate", "ActivationDate", "Receivers", "IncomeCommissionsCalculated",
            "IncomeInstallationPrimary", "IncomeInstallationSecondary", "PrimaryReceiverSerialNumber",
            "PrimaryReceiverCardNumber", "ModelNumber", "ReceiverLineNumber", "SerialNum", "CardNum",
            "ReceiverNumber", "PrimaryReceiver", "dPays", "dPayNum", "dPayPaid", "dPayAmount", "PayType"};
}

QStringList directTvColumns()
{
    return {"CustNum", "OrderNum", "PromoID", "LastName", "FirstName", "InstallationDate", "ActivationDate",
            "Receivers", "IncomeCommissionsCalculated", "IncomeInstallationPrimary", "IncomeInstallationSecondary",
            "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "ModelNumber", "ReceiverLineNumber",
            "SerialNum", "CardNum", "ReceiverNumber", "PrimaryReceiver", "dPays", "dPayNum", "dPayPaid",
            "dPayAmount", "PayType"};
}

QStringList pegasusColumns()
{
    return {"CustNum", "OrderNum", "LastName", "FirstName", "InstallationDate", "ActivationDate", "Receivers",
            "IncomeCommissionsCalculated", "IncomePaymentNum", "IncomePaymentPaid", "IncomeTotalPayment",
            "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "PayNum", "PayPaid", "PayAmount",
            "PayType", "ZipCode"};
}

QStringList inventoryStatusColumns()
{
    return {"LastName", "FirstName", "ItemNum", "ProductLineID", "ProductTypeCode", "ModelNumber", "SerialNumber",
            "CardNumber", "ReceiverNumber", "OtherNumber", "Warranty", "AssignedToCustomer", "OrderNum",
            "DateAssigned", "PurchaseOrderNum", "DateReceived", "InvoiceNum", "CheckedoutToInstaller",
            "InvCheckOutNum", "DateCheckedOut", "CheckedIn", "DateCheckedIn", "LocationNum"};
}

QStringList payInstallerColumns()
{
    return {"CustNum", "OrderNum", "LastName", "FirstName", "ActivationDate", "InstallationDate", "Receivers",
            "InstallerID", "PayoutInstallationTotalPaid", "PromoName", "PayoutInstallerNum", "RecordNum"};
}

QStringList paySalesRepColumns()
{
    return {"CustNum", "OrderNum", "LastName", "FirstName", "ActivationDate", "InstallationDate", "Receivers",
            "SalesmanCode", "PayoutSalesRepCommission", "PromoName", "PayoutSalesRepNum", "RecordNum"};
}

QStringList promotionLinkColumns()
{
    return {"PromoID", "ReceiverNum", "PaysBestFlex", "PaysInstallation", "PaysActivation",
            "PaysEquipmentReinbursement", "PaysQuadLandB", "IncomeInstallationPrimary", "IncomeInstallationSecondary",
            "IncomeInstallationThird", "IncomeInstallationFourth", "IncomeEquipmentReinbursementPrimary",
            "IncomeEquipmentReinbursementSecondary", "IncomeEquipmentReinbursementThird",
            "IncomeEquipmentReinbursementFourth", "IncomeQuadLBReinbursement", "IncomeBestFlex",
            "IncomeActivationCommissionPrimary", "IncomeActivationCommissionSecondary",
            "IncomeActivationCommissionThird", "IncomeActivationCommissionFourth"};
}

struct ColumnCase {
    const char* name;
    int step;
    QStringList columns;
    QStringList parameters;
};

QList<ColumnCase> columnCases()
{
    const QStringList loc{"LocationNum"};
    return {
        {"qryReport_Commissions_DirectTV", 1, directTvColumns(), {}},
        {"qryReport_Commissions_DishNetwork", 1, dishNetworkColumns(), {}},
        {"qryReport_Commissions_Pegasus", 1, pegasusColumns(), {}},
        {"qryReport_Invoice", 1, invoiceColumns(), {}},
        {"sysQuery_InventoryStatus", 2, inventoryStatusColumns(), {}},
        {"sysQuery_InventoryStatus_Installer", 2, inventoryStatusColumns(), {}},
        {"qryReport_WordInvoice1", 6, wordInvoiceColumns(), {"parmCustNum", "parmOrderNum"}},
        {"qryReport_WordInvoice1ForEditing", 6, wordInvoiceColumns(), {}},
        {"qryReport_PayInstaller", 10, payInstallerColumns(), {}},
        {"qryReport_PaySalesRep", 10, paySalesRepColumns(), {}},
        {"sysQuery_PromotionLink", 11, promotionLinkColumns(), {}},
        {"qryReport_Commissions_DirectTV", 16, loc + directTvColumns(), {}},
        {"qryReport_Commissions_DishNetwork", 16, loc + dishNetworkColumns(), {}},
        {"qryReport_Commissions_Pegasus", 16, loc + pegasusColumns(), {}},
        {"qryReport_Invoice", 16, loc + invoiceColumns() + QStringList{"HappyCallComments", "Directions",
                                                                         "WorkOrderComments"}, {}},
        {"qryReport_PayInstaller", 16, payInstallerColumns() + loc, {}},
        {"qryReport_PaySalesRep", 16, paySalesRepColumns() + loc, {}},
        {"qryReport_WordInvoice1", 16, wordInvoiceColumnsByLocation(),
         {"parmCustNum", "parmOrderNum", "parmLocationNum"}},
        {"sysQuery_InventoryStatus", 16, inventoryStatusColumns(), {}},
        {"sysQuery_InventoryStatus_Installer", 16, inventoryStatusColumns(), {}},
        {"sysQuery_PromotionLink", 16, promotionLinkColumns(), {}},
        {"qryReport_InventoryUnion", 16,
         {"LocationNum", "InvCheckOutNum", "ItemNum", "ProductLineID", "ProductTypeCode", "ModelNumber",
          "SerialNumber", "CardNumber", "Quantity", "PurchaseOrderNum", "ItemType"}, {}},
        {"qryReport_WordInvoice3", 17, wordInvoice3Columns(), {}},
        {"qryReport_WordInvoice3ForEditing", 17, wordInvoice3Columns(), {}},
        {"qryReport_Commissions_DishNetwork_All", 19,
         QStringList{"OrderDate", "LocationNum"} + dishNetworkColumns(), {}},
        {"qryReport_Invoice", 20,
         loc + invoiceColumns()
             + QStringList{"HappyCallComments", "Directions", "WorkOrderComments", "InvoiceNotes"}, {}},
    };
}

// Column names compare without regard to case, as every reader of them does.
void expectSameNames(const QStringList& actual, const QStringList& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what << ": " << actual.join(", ").toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual.at(i).toLower(), expected.at(i).toLower()) << what << ", column " << i + 1;
}

TEST(StoredQueryColumnLists, HaveTheWidthsTheReadersExpect)
{
    // Guards the expected lists above against a slip in this file.
    EXPECT_EQ(invoiceColumns().size(), 77);
    EXPECT_EQ(wordInvoiceColumns().size(), 77);
    EXPECT_EQ(wordInvoiceColumnsByLocation().size(), 81);
    EXPECT_EQ(wordInvoice3Columns().size(), 90);
}

TEST(StoredQueries, EveryStepSetsTheQueriesItNames)
{
    const std::map<int, QStringList> expected = {
        {1, {"qryReport_Commissions_DirectTV", "qryReport_Commissions_DishNetwork", "qryReport_Commissions_Pegasus",
             "qryReport_Invoice"}},
        {2, {"sysQuery_InventoryStatus", "sysQuery_InventoryStatus_Installer"}},
        {6, {"qryReport_WordInvoice1", "qryReport_WordInvoice1ForEditing"}},
        {10, {"qryReport_PayInstaller", "qryReport_PaySalesRep"}},
        {11, {"sysQuery_PromotionLink"}},
        {16, {"qryReport_Commissions_DirectTV", "qryReport_Commissions_DishNetwork", "qryReport_Commissions_Pegasus",
              "qryReport_Invoice", "qryReport_PayInstaller", "qryReport_PaySalesRep", "qryReport_WordInvoice1",
              "sysQuery_InventoryStatus", "sysQuery_InventoryStatus_Installer", "sysQuery_PromotionLink",
              "qryReport_InventoryUnion"}},
        {17, {"qryReport_WordInvoice3", "qryReport_WordInvoice3ForEditing"}},
        {19, {"qryReport_Commissions_DishNetwork_All"}},
        {20, {"qryReport_Invoice"}},
    };
    std::map<int, QStringList> actual;
    int previousStep = 0;
    for (const schema::StoredQueryText& text : schema::storedQueryTexts()) {
        EXPECT_GE(text.step, previousStep) << "texts out of step order at " << text.name.toStdString();
        previousStep = text.step;
        actual[text.step] << text.name;
    }
    EXPECT_EQ(actual, expected);

    // Lookup ignores the letter case of the name and answers only for the step asked.
    EXPECT_EQ(schema::storedQuerySql("QRYREPORT_INVOICE", 20), schema::storedQuerySql("qryReport_Invoice", 20));
    EXPECT_NE(schema::storedQuerySql("qryReport_Invoice", 16), schema::storedQuerySql("qryReport_Invoice", 20));
    EXPECT_TRUE(schema::storedQuerySql("qryReport_Invoice", 17).isNull());
    EXPECT_TRUE(schema::storedQuerySql("qryReport_NoSuchQuery", 16).isNull());
}

TEST(StoredQueries, TextsAreWrittenInSQLiteDialect)
{
    // What the original engine's dialect would leave behind: date and text
    // delimiters, the & operator, TOP, declarations, boolean literals, the
    // IsNull function, and a statement separator that would break a view.
    const QList<QRegularExpression> forbidden = {
        QRegularExpression("#"), QRegularExpression("\""), QRegularExpression("&"),
        QRegularExpression("\\bTOP\\b", QRegularExpression::CaseInsensitiveOption),
        QRegularExpression("\\bPARAMETERS\\b", QRegularExpression::CaseInsensitiveOption),
        QRegularExpression("\\b(TRUE|FALSE)\\b", QRegularExpression::CaseInsensitiveOption),
        QRegularExpression("\\bisnull\\s*\\(", QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(";"),
    };
    for (const schema::StoredQueryText& text : schema::storedQueryTexts()) {
        for (const QRegularExpression& re : forbidden) {
            EXPECT_FALSE(re.match(text.sql).hasMatch())
                << text.name.toStdString() << " (step " << text.step << ") contains " << re.pattern().toStdString();
        }
        EXPECT_FALSE(text.note.isEmpty()) << text.name.toStdString();
    }
}

TEST_F(QueryDb, EveryTextCompilesWithItsColumnsAndParameters)
{
    const QList<ColumnCase> cases = columnCases();
    ASSERT_EQ(cases.size(), schema::storedQueryTexts().size());
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(c.step));
        const schema::StoredQueryText* text = nullptr;
        for (const schema::StoredQueryText& t : schema::storedQueryTexts()) {
            if (t.name == QLatin1String(c.name) && t.step == c.step)
                text = &t;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->parameters, c.parameters);

        sqlite3_stmt* stmt = prepare(text->sql);
        ASSERT_NE(stmt, nullptr);
        expectSameNames(columnNames(stmt), c.columns, "statement");
        QStringList boundNames;
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
            boundNames << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
        // Callers bind by name; SQLite numbers the names in order of use.
        QStringList declared = c.parameters;
        boundNames.sort();
        declared.sort();
        EXPECT_EQ(boundNames, declared);
        sqlite3_finalize(stmt);

        // A parameterless text becomes a view of the same name after the last step.
        if (c.parameters.isEmpty()) {
            const QString view = QStringLiteral("v%1_%2").arg(c.step).arg(QLatin1String(c.name));
            exec(QStringLiteral("CREATE VIEW [%1] AS %2").arg(view, text->sql));
            QStringList viewColumns;
            for (const Row& row : rows(QStringLiteral("PRAGMA table_info([%1])").arg(view)))
                viewColumns << row.value(1).toString();
            expectSameNames(viewColumns, c.columns, "view");
            rows(QStringLiteral("SELECT * FROM [%1]").arg(view));  // runs over empty tables
        }
    }
}

// ---------------------------------------------------------------------------
// Row-level checks of the texts whose logic is not plain.

class WordInvoiceRows : public QueryDb {
protected:
    void SetUp() override
    {
        QueryDb::SetUp();
        // Locations 1 and 2 each have installer 3 and sales rep S1 under other names,
        // and an order 100 of customer 7.
        exec(R"sql(
INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, PromotionTypeID, ReceiverModelIDPrimary,
  ReceiverModelIDSecondary, ReceiverModelIDThird, ReceiverModelIDFourth)
  VALUES (10, 1, 2, '301  ', '301 System', ' 301 SYSTEM', NULL);
INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES (1, 'Dish');
INSERT INTO tlkpPromotionType (PromotionTypeID, Description) VALUES (2, 'Upgrade');
INSERT INTO tlkpInstallTime (InstallTimeID, InstallDesc) VALUES (1, 'Morning');
INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES (1, 3, 'Ann'), (2, 3, 'Bob');
INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME) VALUES (1, 'S1', 'Sam'), (2, 'S1', 'Sue');
INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID, InstallerID, SalesmanCode, OrderDate,
  InitialInstallationTimeSlot, LastName)
  VALUES (1, 7, 100, 10, 3, 'S1', '2024-03-05', 1, 'North'), (2, 7, 100, 10, 3, 's1', '2024-04-06', NULL, 'South');
)sql");
    }
};

TEST_F(WordInvoiceRows, OneOrderGivesOneRowWithItsOwnLocationsInstallerAndSalesRep)
{
    const QString sql = textOf("qryReport_WordInvoice1", 16);
    struct Case { int location; const char* lastName; const char* installer; const char* salesRep;
                  const char* orderDate; QVariant timeSlot; };
    const Case cases[] = {
        {1, "North", "Ann", "Sam", "03/05/2024", "Morning"},
        {2, "South", "Bob", "Sue", "04/06/2024", QVariant()},  // no time slot: the order still shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const std::map<QString, QVariant> params = {
            {"parmCustNum", 7}, {"parmOrderNum", 100}, {"parmLocationNum", c.location}};
        const QList<Row> result = rows(sql, params);
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(column(sql, "LastName", params), QVariantList{c.lastName});
        EXPECT_EQ(column(sql, "InstallerName", params), QVariantList{c.installer});
        EXPECT_EQ(column(sql, "SalesmanFullName", params), QVariantList{c.salesRep});
        EXPECT_EQ(column(sql, "fmtOrderDate", params), QVariantList{c.orderDate});
        EXPECT_EQ(column(sql, "InstallTimeDesc", params), QVariantList{c.timeSlot});
    }
}

TEST_F(WordInvoiceRows, ReceiverModelCountersCompareTrimmedTextsWithoutCase)
{
    const QString sql = textOf("qryReport_WordInvoice1", 16);
    const std::map<QString, QVariant> params = {{"parmCustNum", 7}, {"parmOrderNum", 100}, {"parmLocationNum", 1}};
    // Slots: '301  ', '301 System', ' 301 SYSTEM', Null.
    const std::pair<const char*, int> expected[] = {
        {"301", 1}, {"301a", 1}, {"301b", 0}, {"301c", 0}, {"301d", 0},
        {"301 System", 2}, {"301Sa", 0}, {"301Sb", 1}, {"301Sc", 1}, {"301Sd", 0},
        {"501", 0}, {"501 System", 0},
    };
    for (const auto& [name, count] : expected)
        EXPECT_EQ(column(sql, name, params), QVariantList{qlonglong(count)}) << name;
}

TEST_F(WordInvoiceRows, MissingPromotionOrProviderDropsTheOrder)
{
    const QString sql = textOf("qryReport_WordInvoice1", 16);
    const std::map<QString, QVariant> params = {{"parmCustNum", 7}, {"parmOrderNum", 100}, {"parmLocationNum", 1}};
    exec("DELETE FROM tlkpProgrammingProviders");
    EXPECT_TRUE(rows(sql, params).isEmpty());
}

TEST_F(WordInvoiceRows, StepSixTextTakesNoLocationButJoinsLookupsByTheOrdersLocation)
{
    // Before step 16 the query names no location: both orders 100 of customer 7
    // come back, each with the installer of its own location.
    const QString sql = textOf("qryReport_WordInvoice1", 6);
    const std::map<QString, QVariant> params = {{"parmCustNum", 7}, {"parmOrderNum", 100}};
    QVariantList installers = column(sql, "InstallerName", params);
    std::sort(installers.begin(), installers.end(),
              [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
    EXPECT_EQ(installers, (QVariantList{"Ann", "Bob"}));

    EXPECT_EQ(rows(textOf("qryReport_WordInvoice1ForEditing", 6)).size(), 1);
}

TEST_F(WordInvoiceRows, InvoiceThreeGivesARowPerLineAndOneForAnOrderWithoutLines)
{
    exec(R"sql(
INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, SerialNumber)
  VALUES (1, 7, 100, 1, 'R1'), (1, 7, 100, 2, 'R2');
INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID) VALUES (1, 8, 200, 99);
)sql");
    const QString sql = from(textOf("qryReport_WordInvoice3", 17), "ORDER BY LocationNum, OrderLineItem");
    // Location 1 has two lines, location 2 none; order 200 has no promotion row.
    EXPECT_EQ(column(sql, "LocationNum"), (QVariantList{qlonglong(1), qlonglong(1), qlonglong(2)}));
    EXPECT_EQ(column(sql, "SerialNumber"), (QVariantList{"R1", "R2", QVariant()}));
    EXPECT_EQ(column(sql, "InstallerName"), (QVariantList{"Ann", "Ann", "Bob"}));
    EXPECT_EQ(rows(textOf("qryReport_WordInvoice3ForEditing", 17)).size(), 1);
}

class CommissionRows : public QueryDb {
protected:
    void SetUp() override
    {
        QueryDb::SetUp();
        // Two locations each hold order 100 of customer 7 for provider 1; only
        // location 1's order has a receiver line, paying installation and activation.
        exec(R"sql(
INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, ProgrammingProviderID, CommissionPayingOrder,
  ActivationCompleted, LastName) VALUES (1, 7, 100, 1, -1, -1, 'North'), (2, 7, 100, 1, -1, -1, 'South');
INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ProductTypeCode, PaysInstallation,
  PaysActivation, PaysEquipmentReinbursement, PaysBestFlex, PaysQuadLandB, dIncomeInstallationNum,
  dIncomeInstallationPaid, dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid)
  VALUES (1, 7, 100, 1, 'rec', -1, -1, 0, 0, 0, NULL, 0, 0, NULL);
)sql");
    }

    QStringList payTypes(const QString& sql)
    {
        QStringList out;
        for (const QVariant& v : column(from(sql, "ORDER BY PayType"), "PayType"))
            out << v.toString();
        return out;
    }
};

TEST_F(CommissionRows, DishNetworkListsEachOpenIncomeOfTheLinesOfTheOrdersOwnLocation)
{
    const QString sql = textOf("qryReport_Commissions_DishNetwork", 16);
    // The activation income has number 0 and an unset paid flag: still open.
    EXPECT_EQ(payTypes(sql), (QStringList{"Activation Commission", "Installation"}));
    EXPECT_EQ(column(sql, "LastName"), (QVariantList{"North", "North"}));

    exec("UPDATE tblOrderDetail SET dIncomeInstallationNum = 1");
    EXPECT_EQ(payTypes(sql), (QStringList{"Activation Commission"}));
    exec("UPDATE tblOrderDetail SET dIncomeInstallationNum = NULL, dIncomeActivationCommissionPaid = -1");
    EXPECT_EQ(payTypes(sql), (QStringList{"Installation"}));

    // The "all" union lists paying lines whether or not their income came in.
    EXPECT_EQ(payTypes(textOf("qryReport_Commissions_DishNetwork_All", 19)),
              (QStringList{"Activation Commission", "Installation"}));

    exec("UPDATE tblOrderHeader SET CommissionPayingOrder = 0");
    EXPECT_TRUE(payTypes(sql).isEmpty());
}

TEST_F(CommissionRows, DishNetworkCollapsesIdenticalRowsOfOneBranch)
{
    exec(R"sql(INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ProductTypeCode,
                 PaysInstallation, dIncomeInstallationPaid) VALUES (1, 7, 100, 2, 'REC', -1, 0))sql");
    EXPECT_EQ(payTypes(textOf("qryReport_Commissions_DishNetwork", 16)),
              (QStringList{"Activation Commission", "Installation"}));
}

TEST_F(CommissionRows, DirectTvListsAnActivationWithoutAPaymentNumberBelowOne)
{
    exec("UPDATE tblOrderHeader SET ProgrammingProviderID = 5");
    const QString sql = textOf("qryReport_Commissions_DirectTV", 16);
    struct Case { QVariant num; QVariant paid; int rowCount; };
    const Case cases[] = {
        {QVariant(), 0, 1}, {0, 0, 1}, {0, QVariant(), 1}, {1, 0, 0}, {QVariant(), -1, 0},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE tblOrderDetail SET dIncomeActivationCommissionNum = %1,"
                            " dIncomeActivationCommissionPaid = %2")
                 .arg(c.num.isNull() ? QStringLiteral("NULL") : c.num.toString(),
                      c.paid.isNull() ? QStringLiteral("NULL") : c.paid.toString()));
        EXPECT_EQ(rows(sql).size(), c.rowCount) << c.num.toString().toStdString() << "/"
                                                << c.paid.toString().toStdString();
    }
}

TEST_F(CommissionRows, PegasusListsEveryOpenIncomeOfTheOrderHeader)
{
    exec("DELETE FROM tblOrderHeader WHERE LocationNum = 2");
    exec("UPDATE tblOrderHeader SET ProgrammingProviderID = 4, IncomeInstallationPaid = 0,"
         " IncomeActivationCommissionNum = 0, IncomeEquipmentReinbursementNum = NULL");
    const QString sql = textOf("qryReport_Commissions_Pegasus", 16);
    EXPECT_EQ(payTypes(sql), (QStringList{"Activation", "Equipment", "Installation"}));
    exec("UPDATE tblOrderHeader SET IncomeActivationCommissionPaid = -1, IncomeInstallationNum = 3");
    EXPECT_EQ(payTypes(sql), (QStringList{"Equipment"}));
}

TEST_F(QueryDb, InventoryStatusNamesOnlyTheOrderOfTheUnitsOwnLocation)
{
    exec(R"sql(
INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName) VALUES (1, 7, 100, 'North');
INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, InstallerID) VALUES (1, 1, 100, 3), (2, 2, 100, 3);
INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES (1, 3, 'Ann');
)sql");
    EXPECT_EQ(column(from(textOf("sysQuery_InventoryStatus", 16), "ORDER BY LocationNum"), "LastName"),
              (QVariantList{"North", QVariant()}));
    EXPECT_EQ(column(from(textOf("sysQuery_InventoryStatus_Installer", 16), "ORDER BY LocationNum"), "FirstName"),
              (QVariantList{"Ann", QVariant()}));
}

TEST_F(QueryDb, InventoryUnionListsSerializedAndBulkStock)
{
    exec(R"sql(
INSERT INTO tblInventory (LocationNum, ItemNum, SerialNumber, CardNumber, Quantity) VALUES (1, 1, 'S1', 'C1', 1);
INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity) VALUES (1, 1, 'Dish 500', 20);
)sql");
    const QList<Row> result = rows(from(textOf("qryReport_InventoryUnion", 16), "ORDER BY ItemType"));
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].mid(6), (Row{"", "", qlonglong(20), QVariant(), "Bulk"}));
    EXPECT_EQ(result[1].mid(6), (Row{"S1", "C1", qlonglong(1), QVariant(), "Receiver/Serialized"}));
}

TEST_F(QueryDb, PayoutReportsJoinTheOrdersOfAPayoutWithItsOtherLines)
{
    exec(R"sql(
INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PayoutInstallerNum, PayoutSalesRepNum)
  VALUES (1, 7, 100, 5, 6), (1, 8, 101, 9, 9);
INSERT INTO tblPayoutInstallerOther (LocationNum, RecordNum, PayoutInstallerNum, PayoutInstallationTotalPaid)
  VALUES (1, 44, 5, -25);
INSERT INTO tblPayoutSalesRepOther (LocationNum, RecordNum, PayoutSalesRepNum) VALUES (1, 55, 6);
)sql");
    EXPECT_EQ(column(from(textOf("qryReport_PayInstaller", 16), "WHERE PayoutInstallerNum = 5 ORDER BY RecordNum"),
                     "RecordNum"),
              (QVariantList{qlonglong(44), qlonglong(100)}));
    EXPECT_EQ(column(from(textOf("qryReport_PaySalesRep", 16), "WHERE PayoutSalesRepNum = 6 ORDER BY RecordNum"),
                     "RecordNum"),
              (QVariantList{qlonglong(55), qlonglong(100)}));
}

TEST_F(QueryDb, PromotionLinkGivesOneRowPerReceiverPosition)
{
    exec(R"sql(
INSERT INTO tblPromotion (PromoID, IncomeBestFlex) VALUES (10, 12.5), (11, 0);
INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysActivation) VALUES (10, 1, -1), (10, 2, 0);
)sql");
    for (int step : {11, 16}) {
        const QString sql = from(textOf("sysQuery_PromotionLink", step), "ORDER BY ReceiverNum");
        EXPECT_EQ(column(sql, "ReceiverNum"), (QVariantList{qlonglong(1), qlonglong(2)})) << step;
        EXPECT_EQ(column(sql, "IncomeBestFlex"), (QVariantList{12.5, 12.5})) << step;
    }
}

} // namespace
