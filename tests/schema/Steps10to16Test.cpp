// Upgrade steps 10 to 16, each run on the databases that the step before it
// leaves, and run twice: the second run must change nothing.

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Properties.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Relation.h"
#include "platform/dao/TableDef.h"
#include "schema/Catalogue.h"
#include "schema/StoredQueries.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSettings>
#include <gtest/gtest.h>

using namespace schema;

namespace {

const QString kBaseShop = addUpgradeBaseShop();

// The data object of the folder under test.
clsData* g_data = nullptr;

dao::Database& database(Db which)
{
    switch (which) {
    case Db::System: return *g_data->dbSystem();
    case Db::Contracts: return *g_data->dbContracts();
    case Db::Data: break;
    }
    return *g_data->dbData();
}

QString formatOf(const dao::FieldDef& field)
{
    const std::optional<dao::Property> format = field.Properties().find(QStringLiteral("Format"));
    return format ? format->Value().toString() : QString();
}

// A field's value as the tests write it on every store (a flag -1 or 0).
QString text(const QVariant& value)
{
    if (value.isNull()) { return QStringLiteral("<Null>"); }
    return fieldText(value);
}

// Everything a step can change in one database: tables with their fields,
// Formats, indexes and rows; stored queries; relations.
QStringList describe(dao::Database& db)
{
    QStringList out;
    for (const dao::TableDef& table : db.TableDefs()) {
        out << QStringLiteral("table ") + table.Name();
        for (const dao::FieldDef& f : table.Fields()) {
            out << QStringLiteral(" field %1 type %2 size %3 azl %4 format '%5'")
                       .arg(f.Name())
                       .arg(f.Type())
                       .arg(f.Size())
                       .arg(f.AllowZeroLength())
                       .arg(formatOf(f));
        }
        for (const dao::Index& i : table.Indexes()) {
            out << QStringLiteral(" index %1 %2 primary %3 unique %4").arg(i.Name(), i.FieldsText()).arg(i.Primary()).arg(i.Unique());
        }
        QStringList rows;
        const auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table.Name()), dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int c = 0; c < rs->FieldCount(); ++c) { values << text(rs->Fields(c).Value()); }
            rows << QStringLiteral(" row ") + values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    for (const dao::QueryDef& query : db.QueryDefs()) { out << QStringLiteral("query %1: %2").arg(query.Name(), query.SQL()); }
    for (const dao::Relation& r : db.Relations()) {
        out << QStringLiteral("relation %1 %2 -> %3").arg(r.Name(), r.Table(), r.ForeignTable());
    }
    return out;
}

QStringList describeAll()
{
    QStringList out;
    for (Db which : {Db::Data, Db::System, Db::Contracts}) { out << describe(database(which)); }
    return out;
}

class Steps10to16Test : public ::testing::TestWithParam<Store> {
protected:
    // A new data folder brought to version 9 by the steps before these.
    void SetUp() override
    {
        folder = std::make_unique<UpgradeFolder>(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        g_data = &folder->data();
        for (int n = 1; n <= 9; ++n) { ASSERT_TRUE(step(n)) << "step " << n; }
    }
    void TearDown() override { g_data = nullptr; }

    // Runs a step as the driver does: in one transaction, kept when it succeeds.
    bool step(int n) { return folder->runStep(n); }
    // Brings the databases from version 9 to `version`.
    void runStepsTo(int version)
    {
        for (int n = 10; n <= version; ++n) { ASSERT_TRUE(step(n)) << "step " << n; }
    }

    static void exec(Db which, const QString& sql) { database(which).Execute(sql, dao::dbFailOnError); }
    static QVariant scalar(Db which, const QString& sql)
    {
        const auto rs = database(which).OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }
    static QStringList column(Db which, const QString& sql)
    {
        QStringList out;
        const auto rs = database(which).OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int c = 0; c < rs->FieldCount(); ++c) { values << text(rs->Fields(c).Value()); }
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    static dao::TableDef table(Db which, const QString& name) { return database(which).TableDefs().Item(name); }
    static void appendPrimary(Db which, const char* tableName, const char* name, const char* fields)
    {
        dao::TableDef t = table(which, QLatin1String(tableName));
        dao::Index index = t.CreateIndex(QLatin1String(name));
        index.setFields(QLatin1String(fields));
        index.setPrimary(true);
        index.setUnique(true);
        t.Indexes().Append(index);
    }

    // Rows of version 9 that the steps read or rewrite.
    static void seedVersion9()
    {
        exec(Db::System, QStringLiteral("UPDATE DEFAULTS SET PrintInvoicesToScreen = -1 WHERE DefaultModule = 1"));
        exec(Db::System, QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, PrintInvoicesToScreen) VALUES (2, 0)"));
        exec(Db::System, QStringLiteral("INSERT INTO Users (UserID) VALUES ('tester')"));
        exec(Db::Data, QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, IncomeInPaymentType)"
                                      " VALUES (3, 2)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, IncomeInPaymentType)"
                                      " VALUES (5, 3)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, PromotionTypeID,"
                                      " PaysInstallation, PaysEquipmentReinbursement, PaysActivation) VALUES (10, 3, 2, -1, 0, 0)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, PromotionTypeID)"
                                      " VALUES (11, 5, Null)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblCustomers (CustNum, LastName) VALUES (27, 'Ames')"));
        // Order 1 is paid in full by category; order 2's installation is not
        // paid; order 3's promotion is gone; order 4 is closed already.
        exec(Db::Data, QStringLiteral("INSERT INTO tblOrderHeader (CustNum, OrderNum, PromoID, PromotionTypeID, IncomePaymentPaid,"
                                      " IncomeInstallationPaid, IncomeInstallationTotal) VALUES (27, 1, 10, 0, 0, -1, 30)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblOrderHeader (CustNum, OrderNum, PromoID, PromotionTypeID, IncomePaymentPaid,"
                                      " IncomeInstallationPaid, IncomeInstallationTotal) VALUES (27, 2, 10, 1, 0, 0, 30)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblOrderHeader (CustNum, OrderNum, PromoID, ProgrammingProviderID,"
                                      " IncomePaymentPaid) VALUES (27, 3, 99, 3, 0)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblOrderHeader (CustNum, OrderNum, PromoID, IncomePaymentPaid,"
                                      " IncomeInstallationPaid, IncomeInstallationTotal) VALUES (27, 4, 10, -1, -1, 30)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblOrderDetail (CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
                                      " ProductTypeCode) VALUES (27, 1, 1, 1, 'REC')"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber) VALUES (1, 1, 'DP301')"));
        exec(Db::Data, QStringLiteral("INSERT INTO tlkpModel (ModelID, ModelNumber) VALUES (1, 'DP301')"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblLoginLog (SessionNum, UserName) VALUES (1, 'admin')"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER)"
                                      " VALUES ('DIRECTPAY', 'DTV', 8)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER)"
                                      " VALUES ('DOWPAY', 'OLD', 41)"));
        exec(Db::Data, QStringLiteral("INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER)"
                                      " VALUES ('PEGPAY', 'PEG', 2)"));
        for (int n = 1; n <= 20; ++n) {
            exec(Db::Data, QStringLiteral("INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_DESC_NUM,"
                                          " TAG_FIELD_NUM, TAG_FIELD_NAME) VALUES ('DOWPAY', 1, 1, %1, 'OLD')")
                               .arg(n));
        }
        exec(Db::Contracts, QStringLiteral("INSERT INTO tblContracts (OrderNum, DocNum) VALUES (5, 1)"));
        exec(Db::Contracts, QStringLiteral("INSERT INTO tblContracts (OrderNum, DocNum) VALUES (5, 2)"));
    }

    std::unique_ptr<UpgradeFolder> folder;
};

INSTANTIATE_TEST_SUITE_P(Stores, Steps10to16Test, everyStore(), storeName);

// The tables, fields and keys of the catalogue at `version` are in the files.
void expectCatalogueVersion(int version)
{
    for (const CatalogueTable& t : schemaAtVersion(version)) {
        const std::optional<dao::TableDef> table = database(t.db).TableDefs().find(t.name);
        if (!table) {
            ADD_FAILURE() << "missing table " << t.name.toStdString();
            continue;
        }
        for (const CatalogueField& f : t.fields) {
            const std::optional<dao::FieldDef> field = table->Fields().find(f.name);
            if (!field) {
                ADD_FAILURE() << "missing field " << t.name.toStdString() << "." << f.name.toStdString();
                continue;
            }
            EXPECT_EQ(field->Type(), f.type) << t.name.toStdString() << "." << f.name.toStdString();
            if (f.type == dao::dbText) { EXPECT_EQ(field->Size(), f.size) << t.name.toStdString() << "." << f.name.toStdString(); }
            if (f.formatSetInStep > 9) { EXPECT_EQ(formatOf(*field), f.format) << t.name.toStdString() << "." << f.name.toStdString(); }
        }
        for (const CatalogueIndex& i : t.indexes) {
            if (i.fields.isEmpty() || !i.primary) { continue; }
            const std::optional<dao::Index> index = table->Indexes().find(i.name);
            if (!index) {
                ADD_FAILURE() << "missing index " << t.name.toStdString() << "." << i.name.toStdString();
                continue;
            }
            QStringList expected;
            for (const QString& f : i.fields) { expected << (f.startsWith(QLatin1Char('-')) ? f : QLatin1Char('+') + f); }
            EXPECT_EQ(index->FieldsText(), expected.join(QLatin1Char(';'))) << t.name.toStdString();
            EXPECT_TRUE(index->Primary()) << t.name.toStdString();
        }
    }
}

TEST_P(Steps10to16Test, EachStepFromThePreviousStepsStateRunsTwiceToTheSameEnd)
{
    seedVersion9();
    for (int n = 10; n <= 16; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(step(n));
        expectCatalogueVersion(n);
        const QStringList once = describeAll();
        ASSERT_TRUE(step(n));
        EXPECT_EQ(describeAll(), once);
    }
}

// ---- step 10 -------------------------------------------------------------------

TEST_P(Steps10to16Test, TheTwoDishNetworkTemplatesAreWrittenExactlyOnce)
{
    seedVersion9();
    ASSERT_TRUE(step(10));
    // The store's own DOWPAY template, header and lines, stays as it is.
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT TAG_TYPE, FILE_PREFIX, FILE_COUNTER FROM tblFileStructureHeader"
                                              " WHERE TAG_TYPE = 'DOWPAY'")),
              QStringList{QStringLiteral("DOWPAY|OLD|41")});
    EXPECT_EQ(scalar(Db::Data, QStringLiteral("SELECT COUNT(*) FROM tblFileStructureDetail WHERE TAG_TYPE = 'DOWPAY'")),
              QVariant(20));

    // Without one, the step writes its own.
    exec(Db::Data, QStringLiteral("DELETE FROM tblFileStructureHeader WHERE TAG_TYPE = 'DOWPAY'"));
    exec(Db::Data, QStringLiteral("DELETE FROM tblFileStructureDetail WHERE TAG_TYPE = 'DOWPAY'"));
    ASSERT_TRUE(step(10));
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT TAG_TYPE, FILE_PREFIX, FILE_COUNTER, UPDATE_TABLE, FIXED_FILE,"
                                              " DISCARD_HEADER, PREPROCESS, InputEndingPeriod, FileType, DELIMITER,"
                                              " PREPROCESS_START, PREPROCESS_END FROM tblFileStructureHeader ORDER BY TAG_TYPE")),
              (QStringList{QStringLiteral("DIRECTPAY|DTV|8|<Null>|0|0|0|0|1|<Null>|<Null>|<Null>"),
                           QStringLiteral("DOWPAY|DOW|3|tblPaymentsDishNetwork|0|-1|0|0|0|,|<Null>|<Null>"),
                           QStringLiteral("MIDSTATE|MDS|3|tblPaymentsDishNetwork|0|-1|0|0|0|,|<Null>|<Null>"),
                           QStringLiteral("PEGPAY|PEG|2|<Null>|0|0|0|0|0|<Null>|<Null>|<Null>")}));

    const QString details = QStringLiteral(
        "SELECT TAG_GROUP_NUM, TAG_GROUP, TAG_DESC_NUM, TAG_DESC, TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_POSITION,"
        " TAG_FIELD_LENGTH, TAG_FIELD_TYPE, TAG_FIELD_VALIDATE, TAG_PREPROCESS, TAG_COLUMN_NUM"
        " FROM tblFileStructureDetail WHERE TAG_TYPE = '%1' ORDER BY TAG_FIELD_NUM");
    EXPECT_EQ(column(Db::Data, details.arg(QStringLiteral("DOWPAY"))),
              (QStringList{
                  QStringLiteral("1|DET|1|DET|1|REFERENCENUMBER|1|25|<Null>|0|-1|0"),
                  QStringLiteral("1|DET|1|DET|2|PAYMENTMETHOD|26|25|<Null>|0|-1|1"),
                  QStringLiteral("1|DET|1|DET|3|FORPERIODENDING|51|10|CDATE|0|-1|2"),
                  QStringLiteral("1|DET|1|DET|4|DATEACTIVATED|61|10|CDATE|0|-1|3"),
                  QStringLiteral("1|DET|1|DET|5|REFERENCENUMBER2|71|80|<Null>|0|-1|4"),
                  QStringLiteral("1|DET|1|DET|6|RECEIVERSERIALNUM|151|50|<Null>|0|-1|5"),
                  QStringLiteral("1|DET|1|DET|7|CANUM|201|50|<Null>|0|-1|6"),
                  QStringLiteral("1|DET|1|DET|8|DATEQUALIFIED|251|10|CDATE|0|0|7"),
                  QStringLiteral("1|DET|1|DET|9|DATEDISQUALIFIED|261|10|CDATE|0|0|8"),
                  QStringLiteral("1|DET|1|DET|10|TOTALPAID|271|15|NUMBER|0|0|9"),
                  QStringLiteral("1|DET|1|DET|11|DESCRIPTION|286|80|<Null>|0|0|10"),
                  QStringLiteral("1|DET|1|DET|12|PAYMENTTYPE|366|50|<Null>|0|0|11"),
                  QStringLiteral("1|DET|1|DET|13|STATE|416|4|<Null>|0|0|12"),
                  QStringLiteral("1|DET|1|DET|14|ZIPCODE|420|10|<Null>|0|0|13"),
              }));
    EXPECT_EQ(column(Db::Data, details.arg(QStringLiteral("MIDSTATE"))),
              (QStringList{
                  QStringLiteral("1|DET|1|DET|1|CANUM|1|50|<Null>|0|-1|0"),
                  QStringLiteral("1|DET|1|DET|2|RECEIVERSERIALNUM|51|50|<Null>|0|-1|1"),
                  QStringLiteral("1|DET|1|DET|3|PAYMENTTYPE|101|50|<Null>|0|0|2"),
                  QStringLiteral("1|DET|1|DET|4|FORPERIODENDING|151|10|<Null>|0|-1|3"),
                  QStringLiteral("1|DET|1|DET|5|TOTALPAID|161|16|NUMBER|0|0|4"),
                  QStringLiteral("1|DET|1|DET|6|PAYMENTDATE|177|10|<Null>|0|-1|5"),
                  QStringLiteral("1|DET|1|DET|7|DATEQUALIFIED|187|10|<Null>|0|0|6"),
                  QStringLiteral("1|DET|1|DET|8|DATEDISQUALIFIED|197|10|<Null>|0|0|7"),
                  QStringLiteral("1|DET|1|DET|9|REFERENCENUMBER|207|25|<Null>|0|0|8"),
                  QStringLiteral("1|DET|1|DET|10|INVOICENUMBER|257|80|<Null>|0|0|9"),
              }));

    // An import raises the counter; a second run of the step keeps it, and
    // the template's lines.
    exec(Db::Data, QStringLiteral("UPDATE tblFileStructureHeader SET FILE_COUNTER = 4 WHERE TAG_TYPE = 'DOWPAY'"));
    ASSERT_TRUE(step(10));
    EXPECT_EQ(scalar(Db::Data, QStringLiteral("SELECT FILE_COUNTER FROM tblFileStructureHeader WHERE TAG_TYPE = 'DOWPAY'")),
              QVariant(4));
    EXPECT_EQ(scalar(Db::Data, QStringLiteral("SELECT COUNT(*) FROM tblFileStructureDetail WHERE TAG_TYPE = 'DOWPAY'")),
              QVariant(14));
}

TEST_P(Steps10to16Test, PromotionsAndOrdersWithoutATypeTakeOne)
{
    seedVersion9();
    ASSERT_TRUE(step(10));
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT PromoID, PromotionTypeID FROM tblPromotion ORDER BY PromoID")),
              (QStringList{QStringLiteral("10|2"), QStringLiteral("11|1")}));
    // Order 1 takes its promotion's type, 2 keeps its own, 3 has no promotion.
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT OrderNum, PromotionTypeID FROM tblOrderHeader ORDER BY OrderNum")),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|1"), QStringLiteral("3|<Null>"), QStringLiteral("4|2")}));
}

TEST_P(Steps10to16Test, StepTenAddsTheReportRowsOnceAndSetsOnlyQueriesThatExist)
{
    ASSERT_TRUE(database(Db::Data).QueryDefs().Contains(QStringLiteral("qryReport_PayInstaller")));
    database(Db::Data).QueryDefs().Delete(QStringLiteral("qryReport_PaySalesRep"));
    ASSERT_TRUE(step(10));
    ASSERT_TRUE(step(10));
    EXPECT_EQ(database(Db::Data).QueryDefs().Item(QStringLiteral("qryReport_PayInstaller")).SQL(),
              storedQuerySql(QStringLiteral("qryReport_PayInstaller"), 10));
    EXPECT_FALSE(database(Db::Data).QueryDefs().Contains(QStringLiteral("qryReport_PaySalesRep")));
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT Modules FROM Modules WHERE Modules IN ('Installer', 'SalesRep')"
                                                " ORDER BY Modules")),
              (QStringList{QStringLiteral("Installer"), QStringLiteral("SalesRep")}));
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT RptName, Report_Description, Database, ReportType, ReportUsage,"
                                                " Module, DateRange, DateField FROM Reports WHERE RptName LIKE 'payout%'")),
              QStringList{QStringLiteral("payoutinstallersummary.rpt|Payout Installer Summary|Data|Report|User|Installer|3|"
                                         "{tblPayoutInstaller.DatePaid}")});
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT PromotionTypeID, Description FROM tlkpPromotionType"
                                              " WHERE PromotionTypeID = 3")),
              QStringList{QStringLiteral("3|Service Call - Pay Installation Mgr via Sale Rep Module")});
}

// ---- steps 11 to 13 ------------------------------------------------------------

TEST_P(Steps10to16Test, StepElevenSeedsTheChecklistAndTheBatchCounterOnce)
{
    seedVersion9();
    runStepsTo(10);
    ASSERT_TRUE(step(11));
    exec(Db::System, QStringLiteral("DELETE FROM SetupCheckList"));
    ASSERT_TRUE(step(11));
    // A checklist that exists is left as it is, even without its row.
    EXPECT_EQ(scalar(Db::System, QStringLiteral("SELECT COUNT(*) FROM SetupCheckList")), QVariant(0));
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT UniqueIDCode, LastID FROM tblUniqueID WHERE UniqueIDCode = 'QBBatchNum'")),
              QStringList{QStringLiteral("QBBatchNum|0")});
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT DefaultModule, AccountingSystem FROM DEFAULTS ORDER BY DefaultModule")),
              (QStringList{QStringLiteral("1|0"), QStringLiteral("2|<Null>")}));
    EXPECT_EQ(database(Db::Data).QueryDefs().Item(QStringLiteral("sysQuery_PromotionLink")).SQL(),
              storedQuerySql(QStringLiteral("sysQuery_PromotionLink"), 11));
    EXPECT_EQ(table(Db::Data, QStringLiteral("tblPaymentsDishNetwork")).Fields().Item(QStringLiteral("PaymentType")).Size(), 80);
}

TEST_P(Steps10to16Test, StepTwelveCopiesProvidersAndClosesThePaidOrders)
{
    seedVersion9();
    runStepsTo(11);
    ASSERT_TRUE(step(12));
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT OrderNum, ProgrammingProviderID, IncomePaymentPaid, IncomeTotalPayment"
                                              " FROM tblOrderHeader ORDER BY OrderNum")),
              (QStringList{QStringLiteral("1|3|-1|30"), QStringLiteral("2|3|0|<Null>"),
                           QStringLiteral("3|3|0|<Null>"), QStringLiteral("4|3|-1|<Null>")}));
}

TEST_P(Steps10to16Test, StepTwelveOnADatabaseWithoutOrdersOnlyCopies)
{
    runStepsTo(11);
    EXPECT_TRUE(step(12));
}

TEST_P(Steps10to16Test, StepThirteenTurnsTheInvoiceFlagIntoACode)
{
    seedVersion9();
    runStepsTo(12);
    ASSERT_TRUE(step(13));
    EXPECT_EQ(table(Db::System, QStringLiteral("DEFAULTS")).Fields().Item(QStringLiteral("PrintInvoicesToScreen")).Type(),
              dao::dbInteger);
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT PrintInvoicesToScreen FROM DEFAULTS ORDER BY DefaultModule")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    // Once a code, a value is never read as a flag again.
    exec(Db::System, QStringLiteral("UPDATE DEFAULTS SET PrintInvoicesToScreen = -1 WHERE DefaultModule = 2"));
    ASSERT_TRUE(step(13));
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT PrintInvoicesToScreen FROM DEFAULTS ORDER BY DefaultModule")),
              (QStringList{QStringLiteral("1"), QStringLiteral("-1")}));
}

// ---- step 14 -------------------------------------------------------------------

TEST_P(Steps10to16Test, StepFourteenPutsEveryRowAtLocationOneUnderANewKey)
{
    seedVersion9();
    runStepsTo(13);
    dao::Database& data = database(Db::Data);
    auto relate = [&data](const char* name, const char* primary, const char* foreign, const char* field) {
        dao::Relation r = data.CreateRelation(QLatin1String(name), QLatin1String(primary), QLatin1String(foreign));
        r.Fields().Append(r.CreateField(QLatin1String(field), QLatin1String(field)));
        data.Relations().Append(r);
    };
    // A relation holds over the rows it relates: order 3's promotion is gone.
    exec(Db::Data, QStringLiteral("UPDATE tblOrderHeader SET PromoID = Null WHERE PromoID = 99"));
    relate("CustomersOrders", "tblCustomers", "tblOrderHeader", "CustNum");
    relate("ZipCodesCustomers", "tblZipCode", "tblCustomers", "ZipCode");
    relate("PromotionsOrders", "tblPromotion", "tblOrderHeader", "PromoID");
    relate("ProvidersPromotions", "tlkpProgrammingProviders", "tblPromotion", "ProgrammingProviderID");
    exec(Db::Data, QStringLiteral("INSERT INTO tlkpTaxGroup (TaxGroupCode) VALUES ('NY')"));
    table(Db::Data, QStringLiteral("tlkpTaxGroup")).Indexes().Delete(QStringLiteral("Primary"));
    appendPrimary(Db::Data, "tlkpTaxGroup", "PrimaryKey", "TaxGroupCode");

    ASSERT_TRUE(step(14));

    for (const char* name : {"tblCustomers", "tblOrderHeader", "tblOrderDetail", "tblInventory", "tlkpTaxGroup"}) {
        EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT DISTINCT LocationNum FROM %1").arg(QLatin1String(name))),
                  QStringList{QStringLiteral("1")})
            << name;
    }
    EXPECT_EQ(column(Db::System, QStringLiteral("SELECT UserID, LocationNum FROM Users WHERE UserID = 'tester'")), QStringList{QStringLiteral("tester|1")});
    EXPECT_EQ(scalar(Db::Data, QStringLiteral("SELECT COUNT(*) FROM tblLoginLog")), QVariant(0));
    QStringList relations;
    for (const dao::Relation& r : data.Relations()) { relations << r.Name(); }
    EXPECT_EQ(relations, QStringList{QStringLiteral("ProvidersPromotions")});
    EXPECT_FALSE(table(Db::Data, QStringLiteral("tlkpTaxGroup")).Indexes().Contains(QStringLiteral("PrimaryKey")));
    expectCatalogueVersion(14);

    // The same customer number can now be used at a second location.
    exec(Db::Data, QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum) VALUES (2, 27)"));
}

TEST_P(Steps10to16Test, AStepFourteenThatStoppedBetweenTwoKeysIsFinishedByTheNextRun)
{
    seedVersion9();
    runStepsTo(14);
    // As after a failure between removing the old keys and making the new ones.
    for (const auto& [which, name, index] :
         {std::tuple{Db::Data, "tblPayoutInstaller", "PrimaryKey"}, std::tuple{Db::Data, "tlkpTaxItem", "Primary"},
          std::tuple{Db::System, "Users", "PrimaryKey"}}) {
        table(which, QLatin1String(name)).Indexes().Delete(QLatin1String(index));
    }
    ASSERT_TRUE(step(14));
    expectCatalogueVersion(14);
}

// ---- steps 15 and 16 -----------------------------------------------------------

TEST_P(Steps10to16Test, StepSixteenAddsReplicationBulkInventoryAndDepartments)
{
    seedVersion9();
    runStepsTo(15);
    ASSERT_FALSE(database(Db::Data).QueryDefs().Contains(QStringLiteral("qryReport_InventoryUnion")));
    ASSERT_TRUE(step(16));
    ASSERT_TRUE(step(16));

    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT UniqueIDCode, LastID FROM tblUniqueID"
                                              " WHERE UniqueIDCode IN ('InventoryBulkNum', 'DeptNum') ORDER BY UniqueIDCode")),
              (QStringList{QStringLiteral("DeptNum|1"), QStringLiteral("InventoryBulkNum|1")}));
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT DepartmentID, Description FROM tlkpDepartments")),
              QStringList{QStringLiteral("1|Default")});
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT DISTINCT DepartmentID FROM tblOrderHeader")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT ItemType, ProductLineID FROM tlkpModel")),
              QStringList{QStringLiteral("Serialized|1")});
    EXPECT_EQ(column(Db::Data, QStringLiteral("SELECT Quantity FROM tblInventory")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(Db::Contracts, QStringLiteral("SELECT LocationNum, OrderNum, DocNum FROM tblContracts ORDER BY DocNum")),
              (QStringList{QStringLiteral("1|5|1"), QStringLiteral("1|5|2")}));
    EXPECT_EQ(database(Db::Data).QueryDefs().Item(QStringLiteral("qryReport_InventoryUnion")).SQL(),
              storedQuerySql(QStringLiteral("qryReport_InventoryUnion"), 16));
    EXPECT_EQ(formatOf(table(Db::Data, QStringLiteral("tblOrderHeader")).Fields().Item(QStringLiteral("CallTime"))),
              QStringLiteral("h:nn:ss ampm"));
    const dao::Index guid = table(Db::Data, QStringLiteral("tblChanges")).Indexes().Item(QStringLiteral("GUID"));
    EXPECT_EQ(guid.FieldsText(), QStringLiteral("+UniqueGUID"));
    EXPECT_FALSE(guid.Unique());
    EXPECT_FALSE(table(Db::System, QStringLiteral("Users")).Fields().Contains(QStringLiteral("InMaster")));
    expectCatalogueVersion(16);
}

TEST_P(Steps10to16Test, StepSixteenRebuildsTheContractKeyWhenTheOldOneIsGone)
{
    seedVersion9();
    runStepsTo(15);
    table(Db::Contracts, QStringLiteral("tblContracts")).Indexes().Delete(QStringLiteral("Primary"));
    ASSERT_TRUE(step(16));
    EXPECT_EQ(table(Db::Contracts, QStringLiteral("tblContracts")).Indexes().Item(QStringLiteral("Primary")).FieldsText(),
              QStringLiteral("+LocationNum;+OrderNum;+DocNum"));
}

} // namespace
