// Upgrade steps 17 to 25 on files built from the catalogue at the version before
// each step: every step must leave exactly the catalogue of its own version,
// again when it runs a second time, and keep to its guards and exits.

#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "schema/Catalogue.h"
#include "schema/steps/Step23.h"
#include "schema/steps/Step24.h"
#include "schema/steps/Step25.h"
#include "schema/steps/Step26.h"
#include "schema/steps/Steps17to22.h"
#include "schema/StoredQueries.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/CatalogueFiles.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace schema;
using schematest::buildFromCatalogue;
using schematest::differencesFromCatalogue;

namespace {

using StepBody = bool (*)(StepDatabases);

StepBody stepBody(int n)
{
    switch (n) {
    case 17: return steps17to22::step17;
    case 18: return steps17to22::step18;
    case 19: return steps17to22::step19;
    case 20: return steps17to22::step20;
    case 21: return steps17to22::step21;
    case 22: return steps17to22::step22;
    case 23: return step23::step23;
    case 24: return step24::run;
    case 25: return step25::run;
    case 26: return step26::run;
    }
    return nullptr;
}

// The system and data databases of a store, built from the catalogue.
class StepDatabasesOnStore : public ::testing::Test {
protected:
    // System.MDB and DATA.MDB as the catalogue has them after `version`: the
    // files, or schemas of the test's own on the server.
    void buildAt(int version)
    {
        system.reset();
        data.reset();
        folder = std::make_unique<TempFolder>();
        if (store == Store::Server) {
            makeOwnServerSchemas(server);
            ASSERT_FALSE(HasFatalFailure());
        }
        system = openShopDatabase(store, folder->path(), server, dao::server::ShopDatabase::System);
        data = openShopDatabase(store, folder->path(), server, dao::server::ShopDatabase::Data);
        buildFromCatalogue(*system, Db::System, version);
        buildFromCatalogue(*data, Db::Data, version);
    }

    // Runs a step as the upgrade runs it: query definitions kept as text while
    // it runs, views made afterwards.
    bool run(int n)
    {
        system->schema().setViewsDeferred(true);
        data->schema().setViewsDeferred(true);
        const bool result = stepBody(n)(StepDatabases{*system, *data});
        system->schema().materializeViews();
        data->schema().materializeViews();
        return result;
    }

    QStringList differences(int version)
    {
        return differencesFromCatalogue(*system, Db::System, version)
            + differencesFromCatalogue(*data, Db::Data, version);
    }

    // Whether the case can open the data read-only: else it is skipped.
    bool canOpenReadOnly() const { return store == Store::File; }
    static constexpr const char* kNoReadOnly =
        "a data file is opened read-only by its engine; the shop's server gives each workstation's role its "
        "rights to the schemas, and a connection has no read-only opening";

    void reopenDataReadOnly()
    {
        data->Close();
        data = dao::Database::open(folder->file(QStringLiteral("DATA.MDB")), true);
    }

    QVariantList column(dao::Database& db, const QString& sql)
    {
        QVariantList values;
        auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
        while (!rs->EOF_()) {
            values << rs->Fields(0).Value();
            rs->MoveNext();
        }
        return values;
    }

    long count(dao::Database& db, const QString& sql) { return long(column(db, sql).size()); }

    bool hasIndex(dao::Database& db, const QString& table, const QString& index)
    {
        db.TableDefs().Refresh();
        return db.TableDefs().Item(table).Indexes().Contains(index);
    }

    Store store = Store::File;
    std::unique_ptr<TempFolder> folder;
    dao::server::Settings server;
    std::shared_ptr<dao::Database> system;
    std::shared_ptr<dao::Database> data;
};

// ---------------------------------------------------------------------------
// Each step from the catalogue of the version before it to that of its own.

class StepFiles : public StepDatabasesOnStore, public ::testing::WithParamInterface<Store> {
protected:
    StepFiles() { store = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Stores, StepFiles, everyStore(), storeName);

class EachStep : public StepFiles {};

// Each step on databases of its own, built at the version before it.
TEST_P(EachStep, LeavesTheCatalogueOfItsVersionAndChangesNothingWhenRunAgain)
{
    for (int n = 17; n <= 26; ++n) {
        SCOPED_TRACE(n);
        buildAt(n - 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run(n));
        EXPECT_EQ(differences(n), QStringList()) << "after step " << n;
        ASSERT_TRUE(run(n));
        EXPECT_EQ(differences(n), QStringList()) << "after step " << n << " ran again";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps17to25, EachStep, everyStore(), storeName);

TEST(StepTable, RegistersSteps17To22)
{
    const StepTable& table = upgradeSteps();
    for (int n = 17; n <= 22; ++n) { EXPECT_TRUE(bool(table.steps[std::size_t(n)])) << "step " << n; }
}

// ---------------------------------------------------------------------------
// Step 17

TEST_P(StepFiles, Step17GivesEveryLocationWithoutTheSettingMatchOnIdOne)
{
    buildAt(16);
    system->Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule) VALUES (1), (2)"), dao::dbFailOnError);
    ASSERT_TRUE(run(17));
    const dao::FieldDef field = system->TableDefs().Item(QStringLiteral("DEFAULTS")).Fields().Item(QStringLiteral("MatchOnID"));
    EXPECT_EQ(field.Type(), dao::dbInteger);
    EXPECT_EQ(column(*system, QStringLiteral("SELECT MatchOnID FROM DEFAULTS ORDER BY DefaultModule")),
              (QVariantList{1, 1}));

    // A value chosen since stays through a repeated run; a location added
    // without one gets 1.
    system->Execute(QStringLiteral("UPDATE DEFAULTS SET MatchOnID = 0 WHERE DefaultModule = 2"), dao::dbFailOnError);
    system->Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule) VALUES (3)"), dao::dbFailOnError);
    ASSERT_TRUE(run(17));
    EXPECT_EQ(column(*system, QStringLiteral("SELECT MatchOnID FROM DEFAULTS ORDER BY DefaultModule")),
              (QVariantList{1, 0, 1}));
}

TEST_P(StepFiles, Step17WithoutSettingsTableStillDefinesTheQueries)
{
    buildAt(16);
    system->TableDefs().Delete(QStringLiteral("DEFAULTS"));
    ASSERT_TRUE(run(17));
    EXPECT_EQ(data->QueryDefs().Item(QStringLiteral("qryReport_WordInvoice3ForEditing")).SQL(),
              storedQuerySql(QStringLiteral("qryReport_WordInvoice3ForEditing"), 17));
}

TEST_P(StepFiles, Step17EndsWithFalseWhenTheInvoiceQueryCannotBeChanged)
{
    if (!canOpenReadOnly()) { GTEST_SKIP() << kNoReadOnly; }
    buildAt(16);
    data->CreateQueryDef(QStringLiteral("qryReport_WordInvoice3"), QStringLiteral("SELECT 1 AS Old"));
    reopenDataReadOnly();

    EXPECT_FALSE(steps17to22::step17(StepDatabases{*system, *data}));
    // What came before the failing query stays; the second query is not made.
    EXPECT_TRUE(system->TableDefs().Item(QStringLiteral("DEFAULTS")).Fields().Contains(QStringLiteral("MatchOnID")));
    EXPECT_EQ(data->QueryDefs().Item(QStringLiteral("qryReport_WordInvoice3")).SQL(), QStringLiteral("SELECT 1 AS Old"));
    EXPECT_FALSE(data->QueryDefs().Contains(QStringLiteral("qryReport_WordInvoice3ForEditing")));
}

// ---------------------------------------------------------------------------
// Step 18

TEST_P(StepFiles, Step18DeletesIndexesByNameWhateverTheyCoverAndKeepsAnAddedNameThatIsTaken)
{
    buildAt(17);
    dao::TableDef customers = data->TableDefs().Item(QStringLiteral("tblCustomers"));
    dao::Index territory = customers.CreateIndex(QStringLiteral("TerritoryID"));
    territory.setFields(QStringLiteral("LastName"));
    customers.Indexes().Append(territory);
    dao::TableDef inventory = data->TableDefs().Item(QStringLiteral("tblInventory"));
    dao::Index serial = inventory.CreateIndex(QStringLiteral("SerialNumber"));
    serial.setFields(QStringLiteral("ItemNum"));
    inventory.Indexes().Append(serial);

    ASSERT_TRUE(run(18));
    EXPECT_FALSE(hasIndex(*data, QStringLiteral("tblCustomers"), QStringLiteral("TerritoryID")));
    data->TableDefs().Refresh();
    EXPECT_EQ(data->TableDefs().Item(QStringLiteral("tblInventory")).Indexes().Item(QStringLiteral("SerialNumber")).FieldsText(),
              QStringLiteral("+ItemNum"));
    EXPECT_TRUE(hasIndex(*data, QStringLiteral("tblInventory"), QStringLiteral("CardNumber")));
}

TEST_P(StepFiles, Step18SkipsAMissingTableAndTidiesTheOthers)
{
    buildAt(17);
    data->TableDefs().Delete(QStringLiteral("tblCustomers"));
    system->TableDefs().Delete(QStringLiteral("Company_Info"));
    ASSERT_TRUE(run(18));

    EXPECT_EQ(differences(18), (QStringList{QStringLiteral("System.MDB!Company_Info: table missing"),
                                            QStringLiteral("DATA.MDB!tblCustomers: table missing")}));
}

// ---------------------------------------------------------------------------
// Step 19

TEST_P(StepFiles, Step19ListsEveryPayingReceiverLineOfProviderOnePaidOrNot)
{
    buildAt(18);
    ASSERT_TRUE(run(19));
    const dao::FieldDef notes =
        data->TableDefs().Item(QStringLiteral("tblOrderHeader")).Fields().Item(QStringLiteral("InvoiceNotes"));
    EXPECT_EQ(notes.Type(), dao::dbText);
    EXPECT_EQ(notes.Size(), 255);
    EXPECT_TRUE(notes.AllowZeroLength());

    data->Execute(QStringLiteral(
                      "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, ProgrammingProviderID,"
                      " CommissionPayingOrder, ActivationCompleted) VALUES"
                      " (1, 7, 100, 1, -1, 0), (1, 7, 101, 1, -1, -1), (1, 8, 102, 5, -1, -1)"),
                  dao::dbFailOnError);
    data->Execute(QStringLiteral(
                      "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ProductTypeCode,"
                      " PaysInstallation, PaysActivation, dIncomeInstallationPaid, dIncomeInstallationNum) VALUES"
                      " (1, 7, 100, 1, 'REC', -1, -1, -1, 4),"   // paid already: still listed
                      " (1, 7, 100, 2, 'DISH', -1, -1, 0, NULL),"  // not a receiver
                      " (1, 8, 102, 1, 'REC', -1, -1, 0, NULL)"),  // another provider
                  dao::dbFailOnError);
    EXPECT_EQ(column(*data, QStringLiteral("SELECT PayType FROM qryReport_Commissions_DishNetwork_All"
                                           " ORDER BY OrderNum, PayType")),
              (QVariantList{QStringLiteral("Activation Commission"), QStringLiteral("Installation")}));
}

// ---------------------------------------------------------------------------
// Step 20

// Reports without an orientation or printer type get them; a report that has
// its own keeps it.
TEST_P(StepFiles, Step20SetsLandscapeByNameAndPatternTheLaserPrinterWhereNoneAndTheUsersFlagFalse)
{
    buildAt(19);
    system->Execute(QStringLiteral(
                        "INSERT INTO Reports (RptName, Orientation, PrinterType) VALUES"
                        " ('MCR100.rpt', 'Portrait', 'LabelPrinter'), ('mcrWeekly.RPT', NULL, NULL),"
                        " ('MCR100.txt', NULL, NULL), ('installerlisting.rpt', NULL, NULL),"
                        " ('SalesListingWithDetailAll.rpt', NULL, NULL), ('SchInst2.rpt', NULL, NULL),"
                        " ('Other.rpt', 'Portrait', NULL)"),
                    dao::dbFailOnError);
    system->Execute(QStringLiteral("INSERT INTO Users (LocationNum, UserID) VALUES (1, 'ann')"), dao::dbFailOnError);
    ASSERT_TRUE(run(20));
    // The user's new flag reads False, not Null, as a Yes/No field of the original engine does.
    EXPECT_EQ(column(*system, QStringLiteral("SELECT DefaultPrinterActive FROM Users")), QVariantList{false});

    EXPECT_EQ(column(*system, QStringLiteral("SELECT RptName FROM Reports WHERE Orientation = 'Landscape'"
                                             " ORDER BY RptName")),
              (QVariantList{QStringLiteral("installerlisting.rpt"), QStringLiteral("mcrWeekly.RPT"),
                            QStringLiteral("SalesListingWithDetailAll.rpt"), QStringLiteral("SchInst2.rpt")}));
    EXPECT_EQ(column(*system, QStringLiteral("SELECT Orientation FROM Reports WHERE RptName = 'MCR100.rpt'")),
              QVariantList{QStringLiteral("Portrait")});
    EXPECT_EQ(count(*system, QStringLiteral("SELECT RptName FROM Reports WHERE RptName = 'MCR100.txt' AND "
                                            "Orientation IS NULL")),
              1);
    EXPECT_EQ(column(*system, QStringLiteral("SELECT RptName FROM Reports WHERE Nz(PrinterType, '') <> 'LaserPrinter'")),
              QVariantList{QStringLiteral("MCR100.rpt")});
}

TEST_P(StepFiles, Step20CreatesNoInvoiceQueryWhenTheFileHasNone)
{
    buildAt(19);
    data->QueryDefs().Delete(QStringLiteral("qryReport_Invoice"));
    ASSERT_TRUE(run(20));
    EXPECT_FALSE(data->QueryDefs().Contains(QStringLiteral("qryReport_Invoice")));
    EXPECT_TRUE(hasIndex(*data, QStringLiteral("tblOrderDetail"), QStringLiteral("IncomeBestFlexNum")));
}

TEST_P(StepFiles, Step20EndsWithFalseWhenTheInvoiceQueryCannotBeChanged)
{
    if (!canOpenReadOnly()) { GTEST_SKIP() << kNoReadOnly; }
    // The indexes are there from an earlier run that failed at the query, so
    // the read-only file is only asked for the query.
    buildAt(20);
    reopenDataReadOnly();
    EXPECT_FALSE(steps17to22::step20(StepDatabases{*system, *data}));
    EXPECT_TRUE(system->TableDefs().Item(QStringLiteral("Users")).Fields().Contains(QStringLiteral("DefaultPrinterActive")));
}

// ---------------------------------------------------------------------------
// Step 21

TEST_P(StepFiles, Step21AddsOnlyTheReportEntriesThatAreMissingWhateverTheirCase)
{
    buildAt(20);
    system->Execute(QStringLiteral("INSERT INTO Reports (RptName, Orientation) VALUES ('SalesComm.rpt', 'Portrait')"),
                    dao::dbFailOnError);
    ASSERT_TRUE(run(21));
    EXPECT_EQ(count(*system, QStringLiteral("SELECT RptName FROM Reports")), 11);
    EXPECT_EQ(column(*system, QStringLiteral("SELECT Orientation FROM Reports WHERE RptName = 'salescomm.rpt'")),
              (QVariantList{QStringLiteral("Portrait")}));

    auto listing = system->OpenRecordset(
        QStringLiteral("SELECT * FROM Reports WHERE RptName = 'InstallerListing.rpt'"), dao::dbOpenSnapshot);
    ASSERT_FALSE(listing->EOF_());
    EXPECT_EQ(listing->Fields(QStringLiteral("Report_Description")).Value(), QVariant(QStringLiteral("Installer Listing")));
    EXPECT_EQ(listing->Fields(QStringLiteral("DateRange")).Value().toInt(), 0);
    EXPECT_TRUE(listing->Fields(QStringLiteral("DateField")).Value().isNull());
    EXPECT_TRUE(listing->Fields(QStringLiteral("Orientation")).Value().isNull());
    EXPECT_EQ(listing->Fields(QStringLiteral("PrinterType")).Value(), QVariant(QStringLiteral("LaserPrinter")));
    EXPECT_EQ(listing->Fields(QStringLiteral("Report_Path")).Value(), QVariant(QStringLiteral("t")));
    listing->Close();

    ASSERT_TRUE(run(21));
    EXPECT_EQ(count(*system, QStringLiteral("SELECT RptName FROM Reports")), 11);
}

TEST_P(StepFiles, Step21WithoutPaymentBatchesStillAddsTheReports)
{
    buildAt(20);
    data->TableDefs().Delete(QStringLiteral("tblPayments"));
    ASSERT_TRUE(run(21));
    EXPECT_EQ(count(*system, QStringLiteral("SELECT RptName FROM Reports")), 11);
}

// ---------------------------------------------------------------------------
// Step 22

TEST_P(StepFiles, Step22AddsTheModelNumberIndexAndNothingElse)
{
    buildAt(21);
    ASSERT_TRUE(run(22));
    EXPECT_EQ(differences(22), QStringList());
    EXPECT_EQ(data->TableDefs().Item(QStringLiteral("tlkpModel")).Indexes().Item(QStringLiteral("ModelNumber")).FieldsText(),
              QStringLiteral("+ModelNumber"));

    data->TableDefs().Delete(QStringLiteral("tlkpModel"));
    EXPECT_TRUE(run(22));
}

} // namespace

// ---------------------------------------------------------------------------
// Step 23

namespace {

TEST_P(StepFiles, Step23KeepsTheStatementDigestOfABatchAndGivesTheDirecTVWorkbookItsTemplate)
{
    buildAt(22);
    ASSERT_TRUE(run(23));
    EXPECT_EQ(differences(23), QStringList());
    EXPECT_TRUE(hasIndex(*data, QStringLiteral("tblPayments"), QStringLiteral("StatementDigest")));
    EXPECT_EQ(column(*data, QStringLiteral("SELECT TAG_TYPE & '|' & FILE_PREFIX & '|' & UPDATE_TABLE & '|' & FileType & "
                                           "'|' & InputEndingPeriod & '|' & DISCARD_HEADER & '|' & DELIMITER FROM tblFileStructureHeader")),
              QVariantList{QStringLiteral("DIRECTPAY|DTV|tblPaymentsDirectTV|1|-1|-1|")});
    EXPECT_EQ(column(*data, QStringLiteral("SELECT TAG_FIELD_NAME & ' ' & TAG_COLUMN_NUM & ' ' & TAG_PREPROCESS FROM "
                                           "tblFileStructureDetail WHERE TAG_TYPE = 'DIRECTPAY' ORDER BY TAG_FIELD_NUM")),
              (QVariantList{QStringLiteral("ACCOUNT 0 -1"), QStringLiteral("SUBSCRIBER 1 0"),
                            QStringLiteral("ACCESSCARD 2 -1"), QStringLiteral("PAYMENTTYPE 3 -1"),
                            QStringLiteral("AMOUNT 4 0"), QStringLiteral("COMMISSIONDATE 5 0"),
                            QStringLiteral("STATUS 6 0"), QStringLiteral("REASONCODE 7 0")}));

    // A shop's own DIRECTPAY stays as the shop made it.
    data->Execute(QStringLiteral("DELETE FROM tblFileStructureDetail"), dao::dbFailOnError);
    data->Execute(QStringLiteral("UPDATE tblFileStructureHeader SET FILE_PREFIX = 'OWN'"), dao::dbFailOnError);
    ASSERT_TRUE(run(23));
    EXPECT_EQ(column(*data, QStringLiteral("SELECT FILE_PREFIX FROM tblFileStructureHeader")),
              QVariantList{QStringLiteral("OWN")});
    EXPECT_EQ(count(*data, QStringLiteral("SELECT TAG_TYPE FROM tblFileStructureDetail")), 0);
}

// Payment batches that cannot be changed end the step.
TEST_P(StepFiles, Step23EndsWithFalseWhenThePaymentBatchesCannotBeChanged)
{
    if (!canOpenReadOnly()) { GTEST_SKIP() << kNoReadOnly; }
    buildAt(22);
    ASSERT_TRUE(run(23));
    reopenDataReadOnly();
    EXPECT_FALSE(step23::step23(StepDatabases{*system, *data}));
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Step 24

TEST_P(StepFiles, Step24MakesThePostingJournalAndKeepsItsRows)
{
    buildAt(23);
    ASSERT_TRUE(run(24));
    data->Execute(QStringLiteral("INSERT INTO tblQBPostJournal (PostingKey, BatchType, LocationNum, PayoutNum, "
                                 "QBBatchNum, PostingState) VALUES ('{K}', 'INSTALLER', 1, 12, 3, 2)"));
    // Run again, the journal keeps what it holds.
    ASSERT_TRUE(run(24));
    EXPECT_EQ(differences(24), QStringList());
    EXPECT_EQ(column(*data, QStringLiteral("SELECT PayoutNum FROM tblQBPostJournal")), QVariantList{12});
    EXPECT_TRUE(hasIndex(*data, QStringLiteral("tblQBPostJournal"), QStringLiteral("Payout")));
    // A posting key is written once.
    EXPECT_THROW(data->Execute(QStringLiteral("INSERT INTO tblQBPostJournal (PostingKey, BatchType) VALUES ('{K}', "
                                              "'SALESREP')"),
                               dao::dbFailOnError),
                 AppError);
}

// The engine's error leaves the step for the driver to report.
TEST_P(StepFiles, Step24OnADataFileThatCannotBeChangedRaisesTheEnginesErrorAndMakesNothing)
{
    if (!canOpenReadOnly()) { GTEST_SKIP() << kNoReadOnly; }
    buildAt(23);
    reopenDataReadOnly();
    try {
        step24::run(StepDatabases{*system, *data});
        ADD_FAILURE() << "step 24 ran on a read-only file";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3027);
    }
    EXPECT_FALSE(data->TableDefs().Contains(QStringLiteral("tblQBPostJournal")));
}

// ---------------------------------------------------------------------------
// Step 25

TEST_P(StepFiles, Step25GivesTheCustomersTheirIndexByNameAndKeepsThem)
{
    buildAt(24);
    data->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, FirstName, LastName) VALUES "
                                 "(1, 1, 'Ann', 'Baker'), (1, 2, 'Al', 'baker'), (2, 1, 'Bo', 'Abel')"));
    EXPECT_FALSE(hasIndex(*data, QStringLiteral("tblCustomers"), QStringLiteral("LastName")));
    ASSERT_TRUE(run(25));
    EXPECT_TRUE(hasIndex(*data, QStringLiteral("tblCustomers"), QStringLiteral("LastName")));
    const dao::Index byName = data->TableDefs().Item(QStringLiteral("tblCustomers")).Indexes().Item(QStringLiteral("LastName"));
    EXPECT_FALSE(byName.Unique());
    EXPECT_EQ(column(*data, QStringLiteral("SELECT FirstName FROM tblCustomers WHERE LastName Like 'bak*' "
                                           "ORDER BY LastName, FirstName")),
              (QVariantList{QStringLiteral("Al"), QStringLiteral("Ann")}));
}

// ---------------------------------------------------------------------------
// Step 26

TEST_P(StepFiles, Step26GivesTheConflictLogItsFieldNamesAndKeepsItsRows)
{
    buildAt(25);
    data->Execute(QStringLiteral("INSERT INTO tblConflicts (SyncNum, TableName, UniqueGUID, DateOverWritten, OriginalValue, "
                                 "NewValue) VALUES (3, 'tblCustomers', '{ROSA}', #2024-03-01 10:00:00#, 'Denton', 'Keller')"));
    ASSERT_TRUE(run(26));
    data->Execute(QStringLiteral("UPDATE tblConflicts SET FieldName = 'City' WHERE SyncNum = 3"));
    EXPECT_EQ(column(*data, QStringLiteral("SELECT OriginalValue & '|' & NewValue & '|' & FieldName FROM tblConflicts")),
              (QVariantList{QStringLiteral("Denton|Keller|City")}));
}

} // namespace
