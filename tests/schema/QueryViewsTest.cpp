// The stored queries of DATA.MDB at the current version, read back through the
// engine layer the way reports, merge documents and windows read them: each
// parameterless query is a view with the columns its readers expect, the Word
// invoice opens with its parameters bound, and the promotion link can be
// written through.

#include "platform/runtime/VbValue.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/runtime/AppError.h"
#include "schema/Catalogue.h"
#include "schema/QueryViews.h"
#include "tests/schema/CatalogueFiles.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace schema;

namespace {

// ---------------------------------------------------------------------------
// The columns each reader expects, in order.

QStringList prefixed(const QString& prefix, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) { out << prefix + n; }
    return out;
}

const QStringList kInvoice = {
    "LocationNum", "CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial", "NameSuffix",
    "Address1", "Address2", "City", "StateCode", "ZipCode", "CountyID", "ZoneID", "TerritoryCode", "TypeofDwellingID",
    "HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber", "DriversLicenseNumber", "DriversLicenseStateCode",
    "SocialSecurityNumber", "SubscriberDOB", "SalesType", "SalesmanCode", "ReferredBy", "ReferalSent", "EnteredBy",
    "AdTrackerID", "Comments", "CallDate", "CallTime", "OrderStatusID", "OrderDate", "PromoID", "PromoName",
    "Receivers", "ProgrammingProviderID", "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "AccountType",
    "CreditCardRequired", "PromotionTermsMonths", "ClaimCodeRequired", "DueFromCustomerInstallation",
    "DueFromCustomerSystem", "DueFromCustomerProgramming", "DueFromCustomerOther", "DueFromCustomerCancellationFees",
    "DueFromCustomerTripCharge", "PromoCost", "CustomerPayAmount", "PaymentTypeID", "CCTypeID", "NameonCC",
    "CreditCardNumber", "CCExpirationDate", "CollectedBy", "ReferenceNumber", "InitialInstallationDate",
    "InitialInstallationTimeSlot", "InstallerID", "InstallationCode", "InstallationCompleted", "InstallationDate",
    "ActivationCompleted", "ActivationDate", "ActivationKey", "CustomerStatus", "HappyCallDate", "HappyCallPerson",
    "SubTotal", "TaxGroupCode", "TaxRate", "TaxAmount", "Balance", "TaxCode", "HappyCallComments", "Directions",
    "WorkOrderComments", "InvoiceNotes"};

QStringList receiverModelGroups()
{
    QStringList c;
    for (const char* group : {"301", "301 System", "501", "501 System"}) {
        const QString total = QLatin1String(group);
        const QString prefix = total.endsWith(QLatin1String("System")) ? total.left(3) + 'S' : total;
        c << total << prefix + 'a' << prefix + 'b' << prefix + 'c' << prefix + 'd';
    }
    return c;
}

// The Word invoice's order columns, without the location and the comment columns.
QStringList wordInvoiceCore()
{
    return QStringList{"CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial", "NameSuffix",
                       "Address1", "Address2", "City", "StateCode", "ZipCode", "HomePhoneNumber", "WorkPhoneNumber",
                       "AlternativePhoneNumber", "DriversLicenseNumber", "DriversLicenseStateCode",
                       "SocialSecurityNumber", "SubscriberDOB", "EnteredBy", "TypeofDwelling", "Comments",
                       "fmtOrderDate", "PromoName", "Receivers", "ProgrammingProviderDescription", "PromotionType",
                       "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "ClaimIDNum",
                       "DueFromCustomerInstallation", "DueFromCustomerSystem", "DueFromCustomerProgramming",
                       "DueFromCustomerOther", "DueFromCustomerCancellationFees", "DueFromCustomerTripCharge",
                       "PromoCost", "SubTotal", "TaxAmount", "Balance", "NumTVs", "MinMonthlyPayment",
                       "CustomerPayAmount", "PromotionTermsMonths", "NameonCC", "CreditCardNumber",
                       "CCExpirationDate", "CCSecurityCode", "ReferenceNumber", "fmtInitialInstallationDate",
                       "InstallationCode", "fmtInstallationDate", "fmtActivationDate", "InstallTimeDesc",
                       "CreditCardType", "InstallerName", "SalesmanFullName"}
        + receiverModelGroups();
}

QStringList wordInvoiceByLocation()
{
    return QStringList{"LocationNum"} + wordInvoiceCore()
        + QStringList{"HappyCallComments", "Directions", "WorkOrderComments"};
}

const QStringList kLineIncome = {"PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "ModelNumber",
                                 "ReceiverLineNumber", "SerialNum", "CardNum", "ReceiverNumber", "PrimaryReceiver",
                                 "dPays", "dPayNum", "dPayPaid", "dPayAmount", "PayType"};

QStringList dishNetwork()
{
    return QStringList{"CustNum", "OrderNum", "ClaimIDNum", "PromoID", "LastName", "FirstName", "HomePhoneNumber",
                       "InstallationDate", "ActivationDate", "Receivers", "IncomeCommissionsCalculated",
                       "IncomeInstallationPrimary", "IncomeInstallationSecondary"}
        + kLineIncome;
}

const QStringList kInventoryStatus = {
    "LastName", "FirstName", "ItemNum", "ProductLineID", "ProductTypeCode", "ModelNumber", "SerialNumber",
    "CardNumber", "ReceiverNumber", "OtherNumber", "Warranty", "AssignedToCustomer", "OrderNum", "DateAssigned",
    "PurchaseOrderNum", "DateReceived", "InvoiceNum", "CheckedoutToInstaller", "InvCheckOutNum", "DateCheckedOut",
    "CheckedIn", "DateCheckedIn", "LocationNum"};

QStringList payout(const char* payee, const char* amount, const char* number)
{
    return {"CustNum", "OrderNum", "LastName", "FirstName", "ActivationDate", "InstallationDate", "Receivers",
            payee, amount, "PromoName", number, "RecordNum", "LocationNum"};
}

struct ExpectedColumns {
    const char* query;
    QStringList columns;
};

QList<ExpectedColumns> expectedColumns()
{
    const QStringList lines = {"OrderLineItem", "ProductLineID", "ProductTypeCode", "ModelNumber", "SerialNumber",
                               "CardNumber", "ReceiverNumber", "Warranty", "ClaimCode"};
    return {
        {"qryReport_Commissions_DirectTV",
         QStringList{"LocationNum", "CustNum", "OrderNum", "PromoID", "LastName", "FirstName", "InstallationDate",
                     "ActivationDate", "Receivers", "IncomeCommissionsCalculated", "IncomeInstallationPrimary",
                     "IncomeInstallationSecondary"}
             + kLineIncome},
        {"qryReport_Commissions_DishNetwork", QStringList{"LocationNum"} + dishNetwork()},
        {"qryReport_Commissions_DishNetwork_All", QStringList{"OrderDate", "LocationNum"} + dishNetwork()},
        {"qryReport_Commissions_Pegasus",
         {"LocationNum", "CustNum", "OrderNum", "LastName", "FirstName", "InstallationDate", "ActivationDate",
          "Receivers", "IncomeCommissionsCalculated", "IncomePaymentNum", "IncomePaymentPaid", "IncomeTotalPayment",
          "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "PayNum", "PayPaid", "PayAmount", "PayType",
          "ZipCode"}},
        {"qryReport_Invoice", kInvoice},
        {"qryReport_PayInstaller", payout("InstallerID", "PayoutInstallationTotalPaid", "PayoutInstallerNum")},
        {"qryReport_PaySalesRep", payout("SalesmanCode", "PayoutSalesRepCommission", "PayoutSalesRepNum")},
        {"qryReport_InventoryUnion",
         {"LocationNum", "InvCheckOutNum", "ItemNum", "ProductLineID", "ProductTypeCode", "ModelNumber",
          "SerialNumber", "CardNumber", "Quantity", "PurchaseOrderNum", "ItemType"}},
        {"qryReport_WordInvoice1", wordInvoiceByLocation()},
        {"qryReport_WordInvoice1ForEditing", wordInvoiceCore()},
        {"qryReport_WordInvoice3", wordInvoiceByLocation() + lines},
        {"qryReport_WordInvoice3ForEditing", wordInvoiceByLocation() + lines},
        {"sysQuery_InventoryStatus", kInventoryStatus},
        {"sysQuery_InventoryStatus_Installer", kInventoryStatus},
        {"sysQuery_PromotionLink",
         QStringList{"PromoID", "ReceiverNum", "PaysBestFlex", "PaysInstallation", "PaysActivation",
                     "PaysEquipmentReinbursement", "PaysQuadLandB"}
             + prefixed("Income", {"InstallationPrimary", "InstallationSecondary", "InstallationThird",
                                   "InstallationFourth", "EquipmentReinbursementPrimary",
                                   "EquipmentReinbursementSecondary", "EquipmentReinbursementThird",
                                   "EquipmentReinbursementFourth", "QuadLBReinbursement", "BestFlex",
                                   "ActivationCommissionPrimary", "ActivationCommissionSecondary",
                                   "ActivationCommissionThird", "ActivationCommissionFourth"})},
    };
}

// ---------------------------------------------------------------------------

// On a folder's file and on a schema of the shop's server.
class CurrentQueries : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (store() == Store::Server) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        data = openShopDatabase(store(), folder.path(), server, dao::server::ShopDatabase::Data);
        schematest::buildFromCatalogue(*data, Db::Data, kCurrentSchemaVersion);
    }
    Store store() const { return GetParam(); }

    void exec(const QString& sql) { data->Execute(sql, dao::dbFailOnError); }

    QList<QVariantList> rows(const QString& source, const QStringList& columns, const QVariantMap& params = {})
    {
        QList<QVariantList> out;
        auto rs = data->OpenRecordset(source, dao::dbOpenSnapshot, 0, params);
        while (!rs->EOF_()) {
            QVariantList row;
            for (const QString& c : columns) { row << rs->Fields(c).Value(); }
            out << row;
            rs->MoveNext();
        }
        return out;
    }

    // Column names compare without regard to case, as the engine's do.
    static QStringList fieldNames(dao::Recordset& rs)
    {
        QStringList names;
        for (int i = 0; i < rs.FieldCount(); ++i) { names << rs.Fields(i).Name().toLower(); }
        return names;
    }

    static QStringList lower(const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names) { out << n.toLower(); }
        return out;
    }

    TempFolder folder;
    dao::server::Settings server;
    std::shared_ptr<dao::Database> data;
};

INSTANTIATE_TEST_SUITE_P(, CurrentQueries, everyStore(), storeName);

TEST_P(CurrentQueries, EachQueryGivesItsReadersColumnsInOrder)
{
    const QVariantMap params = {{"parmCustNum", 0}, {"parmOrderNum", 0}, {"parmLocationNum", 0}};
    for (const ExpectedColumns& expected : expectedColumns()) {
        const QString name = QLatin1String(expected.query);
        auto rs = data->OpenRecordset(name, dao::dbOpenSnapshot, 0, params);
        EXPECT_EQ(fieldNames(*rs), lower(expected.columns)) << expected.query;
    }
    // Every query of the current version is listed above.
    EXPECT_EQ(queriesAtVersion(kCurrentSchemaVersion).size(), expectedColumns().size());
}

TEST_P(CurrentQueries, ParameterlessQueriesAreViewsForReportsAndAdHocSql)
{
    for (const CatalogueQuery& q : queriesAtVersion(kCurrentSchemaVersion)) {
        const dao::QueryDef def = data->QueryDefs().Item(q.name);
        EXPECT_EQ(def.hasView(), q.parameters.isEmpty()) << q.name.toStdString();
    }
    auto rs = data->OpenRecordset(QStringLiteral("SELECT count(*) FROM qryReport_WordInvoice3 WHERE LocationNum = 1"),
                                  dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 0);
}

// Two locations that both have order 100 of customer 7, each with its own
// installer 3 and sales rep "AB".
class TwoLocations : public CurrentQueries {
protected:
    void SetUp() override
    {
        CurrentQueries::SetUp();
        if (HasFatalFailure()) { return; }
        exec(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription)"
                            " VALUES (1, 'Provider One'), (5, 'Provider Five')"));
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, ReceiverModelIDPrimary,"
                            " ReceiverModelIDSecondary, ReceiverModelIDThird) VALUES"
                            " (10, 1, '301  ', '301 System', '501'), (11, 99, NULL, NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES"
                            " (1, 3, 'North Crew'), (2, 3, 'South Crew')"));
        exec(QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName) VALUES"
                            " (1, 'AB', 'Ann North'), (2, 'AB', 'Al South')"));
        exec(QStringLiteral(
            "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, PromoID, InstallerID, SalesmanCode,"
            " OrderDate, ProgrammingProviderID, CommissionPayingOrder, ActivationCompleted) VALUES"
            " (1, 7, 100, 'North', 10, 3, 'AB', '2024-03-05', 5, -1, -1),"
            " (2, 7, 100, 'South', 10, 3, 'AB', '2024-03-06', 5, -1, -1),"
            " (1, 8, 101, 'NoPromotion', 11, 3, 'AB', '2024-03-07', 5, -1, -1)"));
        exec(QStringLiteral(
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ProductTypeCode, SerialNumber,"
            " PaysActivation, dIncomeActivationCommissionPaid, dIncomeActivationCommissionNum) VALUES"
            " (1, 7, 100, 1, 'REC', 'N-1', -1, 0, NULL), (1, 7, 100, 2, 'REC', 'N-2', -1, 0, 0),"
            " (2, 7, 100, 1, 'REC', 'S-1', -1, 0, 3)"));
    }
};

INSTANTIATE_TEST_SUITE_P(, TwoLocations, everyStore(), storeName);

TEST_P(TwoLocations, WordInvoiceOpensWithItsParametersBoundAndJoinsInstallersAndRepsOfTheOrdersLocation)
{
    const QStringList columns = {"LocationNum", "LastName", "InstallerName", "SalesmanFullName", "fmtOrderDate",
                                 "ProgrammingProviderDescription"};
    const QVariantList south = {2, QStringLiteral("South"), QStringLiteral("South Crew"), QStringLiteral("Al South"),
                                QStringLiteral("03/06/2024"), QStringLiteral("Provider One")};
    EXPECT_EQ(rows(QStringLiteral("qryReport_WordInvoice1"), columns,
                   {{"parmCustNum", 7}, {"parmOrderNum", 100}, {"parmLocationNum", 2}}),
              QList<QVariantList>{south});

    // The values set on the definition's parameters, as the order window sets them by name.
    dao::QueryDef def = data->QueryDefs().Item(QStringLiteral("qryReport_WordInvoice1"));
    def.Parameters().Item(QStringLiteral("parmCustNum")).setValue(7);
    def.Parameters().Item(QStringLiteral("parmOrderNum")).setValue(100);
    def.Parameters().Item(QStringLiteral("parmLocationNum")).setValue(2);
    EXPECT_EQ(rows(def.Name(), columns, def.parameterValues()), QList<QVariantList>{south});

    // An order whose promotion has no provider row has no invoice row.
    EXPECT_TRUE(rows(QStringLiteral("qryReport_WordInvoice1"), columns,
                     {{"parmCustNum", 8}, {"parmOrderNum", 101}, {"parmLocationNum", 1}})
                    .isEmpty());
}

TEST_P(TwoLocations, WordInvoiceWithoutParametersIsRefused)
{
    try {
        data->OpenRecordset(QStringLiteral("qryReport_WordInvoice1"), dao::dbOpenSnapshot);
        FAIL() << "opened without its parameters";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3061);
    }
}

TEST_P(TwoLocations, ThirdWordInvoiceGivesOneRowPerLineAndCountsTrimmedReceiverModels)
{
    const QStringList columns = {"LocationNum", "SerialNumber", "InstallerName", "301", "301a", "301 System",
                                 "301Sb", "501", "501 System"};
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM qryReport_WordInvoice3 ORDER BY LocationNum, SerialNumber"), columns),
              (QList<QVariantList>{{1, QStringLiteral("N-1"), QStringLiteral("North Crew"), 1, 1, 1, 1, 1, 0},
                                   {1, QStringLiteral("N-2"), QStringLiteral("North Crew"), 1, 1, 1, 1, 1, 0},
                                   {2, QStringLiteral("S-1"), QStringLiteral("South Crew"), 1, 1, 1, 1, 1, 0}}));

    // An order without lines still gives its one row, with empty line columns.
    exec(QStringLiteral("DELETE FROM tblOrderDetail WHERE LocationNum = 2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM qryReport_WordInvoice3 WHERE LocationNum = 2"),
                   {"LastName", "OrderLineItem", "SerialNumber"}),
              (QList<QVariantList>{{QStringLiteral("South"), vb::Null(), vb::Null()}}));
    EXPECT_EQ(rows(QStringLiteral("qryReport_WordInvoice3ForEditing"), {"LocationNum"}).size(), 1);
}

TEST_P(TwoLocations, CommissionQueriesPairEachOrderWithTheLinesOfItsOwnLocation)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM qryReport_Commissions_DirectTV ORDER BY SerialNum"),
                   {"LocationNum", "LastName", "SerialNum", "PayType"}),
              (QList<QVariantList>{{1, QStringLiteral("North"), QStringLiteral("N-1"),
                                    QStringLiteral("Activation Commission")},
                                   {1, QStringLiteral("North"), QStringLiteral("N-2"),
                                    QStringLiteral("Activation Commission")}}));

    exec(QStringLiteral("UPDATE tblOrderHeader SET ProgrammingProviderID = 1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM qryReport_Commissions_DishNetwork_All ORDER BY SerialNum"),
                   {"LocationNum", "LastName", "SerialNum"}),
              (QList<QVariantList>{{1, QStringLiteral("North"), QStringLiteral("N-1")},
                                   {1, QStringLiteral("North"), QStringLiteral("N-2")},
                                   {2, QStringLiteral("South"), QStringLiteral("S-1")}}));
}

TEST_P(TwoLocations, InventoryStatusNamesOnlyTheCustomerOfTheUnitsOwnLocation)
{
    exec(QStringLiteral("INSERT INTO tblInventory (LocationNum, ItemNum, OrderNum, SerialNumber) VALUES"
                        " (1, 1, 100, 'A'), (3, 2, 100, 'B')"));
    exec(QStringLiteral("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity) VALUES"
                        " (1, 1, 'Cable', 40)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM sysQuery_InventoryStatus ORDER BY ItemNum"), {"ItemNum", "LastName"}),
              (QList<QVariantList>{{1, QStringLiteral("North")}, {2, vb::Null()}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM qryReport_InventoryUnion WHERE ItemType = 'Bulk'"),
                   {"ModelNumber", "SerialNumber", "CardNumber", "Quantity"}),
              (QList<QVariantList>{{QStringLiteral("Cable"), QString(), QString(), 40}}));
}

// ---------------------------------------------------------------------------
// The promotion pays window writes through sysQuery_PromotionLink as through an
// updatable join: flags to the receiver position, amounts to the promotion.

class PromotionLink : public CurrentQueries {
protected:
    void SetUp() override
    {
        CurrentQueries::SetUp();
        if (HasFatalFailure()) { return; }
        ASSERT_TRUE(makeQueryViewsWritable(*data));
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, IncomeBestFlex) VALUES (10, 25), (11, 30)"));
        exec(QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES"
                            " (10, 1, 0), (10, 2, 0), (11, 1, 0)"));
    }

    QList<QVariantList> flags()
    {
        return rows(QStringLiteral("SELECT * FROM tblPromotionDetail ORDER BY PromoID, ReceiverNum"),
                    {"PromoID", "ReceiverNum", "PaysInstallation", "PaysBestFlex"});
    }

    // The amounts as text ("Null" for none), so that money compares exactly.
    QList<QVariantList> amounts(const QString& source = QStringLiteral("SELECT * FROM tblPromotion ORDER BY PromoID"))
    {
        QList<QVariantList> out = rows(source, {"PromoID", "IncomeBestFlex", "IncomeInstallationSecondary"});
        for (QVariantList& row : out) {
            for (qsizetype i = 1; i < row.size(); ++i) {
                row[i] = row[i].isNull() ? QStringLiteral("Null") : vb::CStr(row[i]);
            }
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, PromotionLink, everyStore(), storeName);

TEST_P(PromotionLink, PaysFlagsWrittenThroughTheJoinReachTheirPosition)
{
    for (int options : {0, int(dao::dbFailOnError)}) {
        data->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET PaysInstallation = -1, PaysBestFlex = -1"
                                     " WHERE PromoID = 10 AND ReceiverNum = 2"),
                      options);
        EXPECT_EQ(flags(),
                  (QList<QVariantList>{{10, 1, false, false}, {10, 2, true, true}, {11, 1, false, false}}));
    }
}

TEST_P(PromotionLink, AmountsWrittenThroughTheJoinReachThePromotionOnly)
{
    const QList<QVariantList> before = flags();
    data->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET IncomeBestFlex = 99.5,"
                                 " IncomeInstallationSecondary = 12.25 WHERE PromoID = 10 AND ReceiverNum = 2"),
                  dao::dbFailOnError);
    EXPECT_EQ(amounts(), (QList<QVariantList>{{10, "99.5", "12.25"}, {11, "30", "Null"}}));
    EXPECT_EQ(flags(), before);
    // The other position of the promotion shows the same amounts.
    EXPECT_EQ(amounts(QStringLiteral("SELECT * FROM sysQuery_PromotionLink WHERE PromoID = 10 ORDER BY ReceiverNum")),
              (QList<QVariantList>{{10, "99.5", "12.25"}, {10, "99.5", "12.25"}}));
}

TEST_P(PromotionLink, AChangeOfTheKeyIsRefusedAndChangesNothing)
{
    const QList<QVariantList> before = flags();
    const QList<QVariantList> amountsBefore = amounts();
    for (const char* set : {"ReceiverNum = 5", "IncomeBestFlex = 99, ReceiverNum = 5", "PromoID = 11"}) {
        const QString sql =
            QStringLiteral("UPDATE sysQuery_PromotionLink SET %1 WHERE PromoID = 10").arg(QLatin1String(set));
        long refused = 0;
        try {
            data->Execute(sql, dao::dbFailOnError);
        } catch (const AppError& e) {
            refused = e.number();
        }
        EXPECT_EQ(refused, dao::Err::ValidationRule) << set;
        // Without the fail-on-error option the refused rows are skipped, as
        // every statement skips the rows that break a rule.
        EXPECT_NO_THROW(data->Execute(sql)) << set;
    }
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(amounts(), amountsBefore);
}

TEST_P(PromotionLink, ANewRowIsANewPositionOfAnExistingPromotion)
{
    data->Execute(QStringLiteral("INSERT INTO sysQuery_PromotionLink (PromoID, ReceiverNum, PaysInstallation,"
                                 " PaysBestFlex, IncomeBestFlex) VALUES (11, 3, -1, 0, 77)"),
                  dao::dbFailOnError);
    EXPECT_EQ(flags().last(), (QVariantList{11, 3, true, false}));
    // The promotion's amounts are not part of a new position.
    EXPECT_EQ(amounts(), (QList<QVariantList>{{10, "25", "Null"}, {11, "30", "Null"}}));

    const QList<QVariantList> before = flags();
    for (const char* values : {"11, 3", "12, 1"}) {  // a position taken; a promotion that does not exist
        EXPECT_THROW(data->Execute(QStringLiteral("INSERT INTO sysQuery_PromotionLink (PromoID, ReceiverNum)"
                                                  " VALUES (%1)").arg(QLatin1String(values)),
                                   dao::dbFailOnError),
                     AppError)
            << values;
    }
    EXPECT_EQ(flags(), before);
}

TEST_P(PromotionLink, ComesBackAfterTheViewIsMadeAgain)
{
    dao::QueryDef def = data->QueryDefs().Item(QStringLiteral("sysQuery_PromotionLink"));
    def.setSQL(def.SQL());  // the engine layer makes the view anew, without its trigger
    EXPECT_THROW(data->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET PaysInstallation = -1"),
                               dao::dbFailOnError),
                 AppError);

    EXPECT_TRUE(makeQueryViewsWritable(*data));
    EXPECT_TRUE(makeQueryViewsWritable(*data));
    data->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET PaysInstallation = -1 WHERE PromoID = 11"));
    EXPECT_EQ(flags().last(), (QVariantList{11, 1, true, false}));
}

TEST_P(PromotionLink, AFolderWithTheFormerFlagsOnlyTriggerGetsTheWholeWrite)
{
    if (GetParam() == Store::Server) { GTEST_SKIP() << "only folders of earlier versions have the former trigger"; }
    dao::QueryDef def = data->QueryDefs().Item(QStringLiteral("sysQuery_PromotionLink"));
    def.setSQL(def.SQL());
    exec(QStringLiteral("CREATE TRIGGER qz_write_sysQuery_PromotionLink INSTEAD OF UPDATE ON sysQuery_PromotionLink"
                        " BEGIN SELECT RAISE(ABORT, 'flags only') WHERE NEW.IncomeBestFlex IS NOT OLD.IncomeBestFlex;"
                        " UPDATE tblPromotionDetail SET PaysInstallation = NEW.PaysInstallation"
                        " WHERE PromoID = OLD.PromoID AND ReceiverNum = OLD.ReceiverNum; END"));

    EXPECT_TRUE(makeQueryViewsWritable(*data));
    data->Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET IncomeBestFlex = 5 WHERE PromoID = 11"),
                  dao::dbFailOnError);
    EXPECT_EQ(amounts().last(), (QVariantList{11, "5", "Null"}));
}

TEST_P(PromotionLink, WithoutItsViewNothingIsMade)
{
    data->QueryDefs().Delete(QStringLiteral("sysQuery_PromotionLink"));
    EXPECT_FALSE(makeQueryViewsWritable(*data));
}

} // namespace
