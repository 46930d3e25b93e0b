// Upgrade steps 1 to 9 over the delivered base files: after each step the
// tables, fields, indexes and stored queries are those of the catalogue at that
// version, the seed rows hold their exact values, and running the step again
// changes nothing. Then the cases where a step meets data or schema it must
// respect: rows already there, a table of another layout, values that a field
// change must keep.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/StoredQueries.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/TestStores.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kBaseShop = addUpgradeBaseShop();

// ---------------------------------------------------------------------------
// Reading a database back

QString valueText(const QVariant& v)
{
    if (v.isNull()) { return QStringLiteral("<null>"); }
    return fieldText(v);
}

// Every row of a table as "a|b|c" in column order, sorted; the values as the
// tests write them on every store (a flag reads -1, not true).
QStringList rowsOf(dao::Database& db, const QString& table, const QString& columns = QStringLiteral("*"),
                   const QString& where = QString())
{
    const QString sql = QStringLiteral("SELECT %1 FROM [%2]%3")
                            .arg(columns, table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    QStringList rows;
    for (auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i) { values << valueText(rs->Fields(i).Value()); }
        rows << values.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QVariant firstValue(dao::Database& db, const QString& sql)
{
    const auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    if (rs->EOF_()) {
        ADD_FAILURE() << "no value from " << sql.toStdString();
        return {};
    }
    return rs->Fields(0).Value();
}

// The schema and rows of one database as lines of text, so that two states can
// be compared and a difference read in the failure message.
QStringList dump(dao::Database& db)
{
    QStringList lines;
    dao::TableDefs tables = db.TableDefs();
    tables.Refresh();
    for (const dao::TableDef& t : tables) {
        lines << QStringLiteral("table %1").arg(t.Name());
        for (const dao::FieldDef& f : t.Fields()) {
            lines << QStringLiteral("  field %1 %2 type %3 size %4 required %5 zero %6 attributes %7")
                         .arg(f.OrdinalPosition())
                         .arg(f.Name())
                         .arg(f.Type())
                         .arg(f.Size())
                         .arg(f.Required())
                         .arg(f.AllowZeroLength())
                         .arg(f.Attributes());
        }
        for (const dao::Index& i : t.Indexes()) {
            lines << QStringLiteral("  index %1 (%2) primary %3 unique %4 ignoreNulls %5")
                         .arg(i.Name(), i.FieldsText())
                         .arg(i.Primary())
                         .arg(i.Unique())
                         .arg(i.IgnoreNulls());
        }
        for (const QString& row : rowsOf(db, t.Name())) { lines << QStringLiteral("  row ") + row; }
    }
    dao::QueryDefs queries = db.QueryDefs();
    queries.Refresh();
    for (const dao::QueryDef& q : queries) {
        lines << QStringLiteral("query %1: %2").arg(q.Name(), q.SQL());
        for (const dao::Parameter& p : q.Parameters()) {
            lines << QStringLiteral("  parameter %1 type %2").arg(p.Name()).arg(p.Type());
        }
    }
    return lines;
}

// The lines of `a` that `b` lacks (as many times as they are missing).
QStringList linesNotIn(const QStringList& a, QStringList b)
{
    QStringList missing;
    for (const QString& line : a) {
        if (!b.removeOne(line)) { missing << line; }
    }
    return missing;
}

// ---------------------------------------------------------------------------
// The catalogue at a version against the files

dao::Database& databaseOf(clsData& data, schema::Db db)
{
    switch (db) {
    case schema::Db::Data: return *data.dbData();
    case schema::Db::System: return *data.dbSystem();
    case schema::Db::Contracts: return *data.dbContracts();
    }
    return *data.dbData();
}

QString indexFieldsText(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) { out << (f.startsWith(QLatin1Char('-')) ? f : QLatin1Char('+') + f); }
    return out.join(QLatin1Char(';'));
}

// Every difference between the catalogue's tables and queries at `version` and
// the three files.
QStringList differencesFromCatalogue(clsData& data, int version)
{
    QStringList problems;
    QSet<QString> expectedTables[3];
    for (const schema::CatalogueTable& ct : schema::schemaAtVersion(version)) {
        if (ct.engineOwned) { continue; }
        dao::Database& db = databaseOf(data, ct.db);
        expectedTables[static_cast<int>(ct.db)].insert(ct.name.toLower());
        auto table = db.TableDefs().find(ct.name);
        if (!table) {
            problems << QStringLiteral("missing table %1").arg(ct.name);
            continue;
        }
        QSet<QString> expectedFields;
        for (const schema::CatalogueField& cf : ct.fields) {
            expectedFields.insert(cf.name.toLower());
            auto field = table->Fields().find(cf.name);
            if (!field) {
                problems << QStringLiteral("missing field %1.%2").arg(ct.name, cf.name);
                continue;
            }
            if (field->Type() != cf.type) {
                problems << QStringLiteral("%1.%2 has type %3, not %4").arg(ct.name, cf.name).arg(field->Type()).arg(cf.type);
            } else if (dao::isTextType(cf.type) && cf.type != dao::dbMemo && field->Size() != cf.size) {
                problems << QStringLiteral("%1.%2 has size %3, not %4").arg(ct.name, cf.name).arg(field->Size()).arg(cf.size);
            }
            if (dao::isTextType(cf.type) && field->AllowZeroLength() != cf.allowZeroLength) {
                problems << QStringLiteral("%1.%2 AllowZeroLength %3, not %4")
                                .arg(ct.name, cf.name)
                                .arg(field->AllowZeroLength())
                                .arg(cf.allowZeroLength);
            }
        }
        for (const dao::FieldDef& f : table->Fields()) {
            if (!expectedFields.contains(f.Name().toLower())) {
                problems << QStringLiteral("unexpected field %1.%2").arg(ct.name, f.Name());
            }
        }
        for (const schema::CatalogueIndex& ci : ct.indexes) {
            if (ci.fields.isEmpty()) { continue; }  // an index the base files leave out
            auto index = table->Indexes().find(ci.name);
            if (!index) {
                problems << QStringLiteral("missing index %1.%2").arg(ct.name, ci.name);
                continue;
            }
            if (index->FieldsText().compare(indexFieldsText(ci.fields), Qt::CaseInsensitive) != 0
                || index->Primary() != ci.primary || index->Unique() != ci.unique) {
                problems << QStringLiteral("index %1.%2 is (%3) primary %4 unique %5")
                                .arg(ct.name, ci.name, index->FieldsText())
                                .arg(index->Primary())
                                .arg(index->Unique());
            }
        }
    }
    for (schema::Db db : {schema::Db::Data, schema::Db::System, schema::Db::Contracts}) {
        for (const dao::TableDef& t : databaseOf(data, db).TableDefs()) {
            const QString name = t.Name().toLower();
            if (!expectedTables[static_cast<int>(db)].contains(name)) {
                problems << QStringLiteral("unexpected table %1").arg(t.Name());
            }
        }
    }
    for (const schema::CatalogueQuery& cq : schema::queriesAtVersion(version)) {
        dao::Database& db = databaseOf(data, cq.db);
        auto query = db.QueryDefs().find(cq.name);
        if (!query) {
            problems << QStringLiteral("missing query %1").arg(cq.name);
            continue;
        }
        int lastSet = 0;
        for (int step : cq.sqlSetInSteps) {
            if (step <= version) { lastSet = std::max(lastSet, step); }
        }
        if (lastSet > 0 && query->SQL() != schema::storedQuerySql(cq.name, lastSet)) {
            problems << QStringLiteral("query %1 does not hold the text of step %2").arg(cq.name).arg(lastSet);
        }
        for (const schema::CatalogueParameter& cp : cq.parameters) {
            if (cp.addedInStep > version) { continue; }
            auto parameter = query->Parameters().find(cp.name);
            if (!parameter) {
                problems << QStringLiteral("query %1 lacks parameter %2").arg(cq.name, cp.name);
            } else if (parameter->Type() != cp.type) {
                problems << QStringLiteral("parameter %1.%2 has type %3").arg(cq.name, cp.name).arg(parameter->Type());
            }
        }
    }
    return problems;
}

// ---------------------------------------------------------------------------

class Steps01to09Test : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        folder = std::make_unique<UpgradeFolder>(GetParam());
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override { folder.reset(); }

    clsData& data() { return folder->data(); }
    dao::Database& db() { return *data().dbData(); }
    dao::Database& system() { return *data().dbSystem(); }

    // Runs one step inside a workspace transaction, as the driver does.
    bool run(int step) { return folder->runStep(step); }
    void runUpTo(int last)
    {
        for (int step = 1; step <= last; ++step) { ASSERT_TRUE(run(step)) << "step " << step; }
    }
    // Runs a step again and checks that the three files did not change.
    void expectRerunChangesNothing(int step)
    {
        const QStringList before = dump(db()) + dump(system()) + dump(*data().dbContracts());
        EXPECT_TRUE(run(step));
        const QStringList after = dump(db()) + dump(system()) + dump(*data().dbContracts());
        EXPECT_EQ(linesNotIn(before, after), QStringList()) << "lines the second run removed";
        EXPECT_EQ(linesNotIn(after, before), QStringList()) << "lines the second run added";
        EXPECT_EQ(before, after) << "order of fields or rows changed";
    }

    std::unique_ptr<UpgradeFolder> folder;
    ScopedScriptedMessages messages;
};

INSTANTIATE_TEST_SUITE_P(Stores, Steps01to09Test, everyStore(), storeName);

// ---------------------------------------------------------------------------

TEST_P(Steps01to09Test, EachStepBringsTheCatalogueOfItsVersionAndChangesNothingWhenRunAgain)
{
    EXPECT_EQ(differencesFromCatalogue(data(), 0), QStringList());
    // The base files hold the texts the steps write; a placeholder shows that
    // each step does write them.
    for (dao::QueryDef query : db().QueryDefs()) { query.setSQL(QStringLiteral("SELECT 1 AS Placeholder")); }
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(run(step));
        EXPECT_EQ(differencesFromCatalogue(data(), step), QStringList());
        // Step 1 sets every report's path before it adds its own report rows,
        // so its second run still gives those rows the path; from then on
        // nothing changes.
        if (step == 1) { ASSERT_TRUE(run(step)); }
        expectRerunChangesNothing(step);
    }
}

const char* const kCategoryCodes[] = {
    "1|5|123FREE|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|123FREE|PaysEquipmentReinbursement|25|0|2|-1|0",
    "1|5|123FREEIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|123FREEIN|PaysInstallation|26|0|2|-1|0",
    "1|5|123GRTTV|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|123GRTTV|PaysEquipmentReinbursement|14|0|2|-1|0",
    "1|5|123GRTTVIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|123GRTTVIN|PaysInstallation|15|0|2|-1|0",
    "1|5|ADDLACT230|dIncomeActivationCommissionNum|dIncomeActivationCommissionPaid|dIncomeActivationCommissionAmount|ADDLACT230|PaysActivation|13|0|2|0|0",
    "1|5|DHP2ND|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHP2ND|PaysEquipmentReinbursement|18|0|2|-1|0",
    "1|5|DHP2NDIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHP2NDIN|PaysInstallation|16|0|2|-1|0",
    "1|5|DHP3RD|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHP3RD|PaysEquipmentReinbursement|17|0|3|-1|0",
    "1|5|DHP3RDIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHP3RDIN|PaysInstallation|19|0|3|-1|0",
    "1|5|DHP4TH|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHP4TH|PaysEquipmentReinbursement|24|0|4|-1|0",
    "1|5|DHP4THIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHP4THIN|PaysInstallation|20|0|4|-1|0",
    "1|5|DHP-ADDL|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHP-ADDL|PaysEquipmentReinbursement|6|0|2|-1|0",
    "1|5|DHPADDL3|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHPADDL3|PaysEquipmentReinbursement|7|0|3|-1|0",
    "1|5|DHPADDL4|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHPADDL4|PaysEquipmentReinbursement|8|0|4|-1|0",
    "1|5|DHP-ADDLIN|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHP-ADDLIN|PaysInstallation|2|0|2|-1|0",
    "1|5|DHPADDLIN3|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHPADDLIN3|PaysInstallation|3|0|3|-1|0",
    "1|5|DHPADDLIN4|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|DHPADDLIN4|PaysInstallation|4|0|4|-1|0",
    "1|5|DHP-PRIM|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHP-PRIM|PaysEquipmentReinbursement|5|-1|1|-1|0",
    "1|5|DHPPRIM02|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHPPRIM02|PaysEquipmentReinbursement|23|0|1|-1|0",
    "1|5|DHPPRIMCD|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|DHPPRIMCD|PaysEquipmentReinbursement|27|0|1|-1|0",
    "1|5|DHPSWITCH|dIncomeQuadLBReinbursementNum|dIncomeQuadLBReinbursementPaid|dIncomeQuadLBReinbursementAmount|DHPSWITCH|PaysQuadLandB|12|0|3|0|0",
    "1|5|FREEDISH|dIncomeEquipmentReinbursementNum|dIncomeEquipmentReinbursementPaid|dIncomeEquipmentReinbursementAmount|FREEDISH|PaysEquipmentReinbursement|22|0|1|-1|0",
    "1|5|PRIMACT230|dIncomeActivationCommissionNum|dIncomeActivationCommissionPaid|dIncomeActivationCommissionAmount|PRIMACT230|PaysActivation|11|-1|1|-1|0",
    "1|5|QBEST FLEX|dIncomeBestFlexNum|dIncomeBestFlexPaid|dIncomeBestFlexAmount|QBEST FLEX|PaysBestFlex|9|-1|1|-1|1",
    "1|5|QFPI|dIncomeInstallationNum|dIncomeInstallationPaid|dIncomeInstallationAmount|QFPI|PaysInstallation|1|-1|1|-1|0",
    "1|5|QUAD LBR|dIncomeQuadLBReinbursementNum|dIncomeQuadLBReinbursementPaid|dIncomeQuadLBReinbursementAmount|QUAD LBR|PaysQuadLandB|10|0|3|0|0",
    "1|5|SWITCH|dIncomeQuadLBReinbursementNum|dIncomeQuadLBReinbursementPaid|dIncomeQuadLBReinbursementAmount|SWITCH|PaysQuadLandB|21|0|3|-1|0",
    "3|2|Free Installation|IncomeInstallationNum|IncomeInstallationPaid|IncomeInstallationTotal|Free Installation|PaysInstallation|1|0|1|0|0",
    "3|2|Primary Receiver|IncomeActivationCommissionNum|IncomeActivationCommissionPaid|IncomeActivationCommissionTotal|Two for One|PaysActivation|2|0|1|0|0",
    "4|2|Free Installation|IncomeInstallationNum|IncomeInstallationPaid|IncomeInstallationTotal|Free Installation|PaysInstallation|1|0|0|0|0",
    "4|2|Primary Receiver|IncomeInstallationNum|IncomeInstallationPaid|IncomeInstallationTotal|Primary Receiver|PaysInstallation|2|0|0|0|0",
    "4|2|Two For One|IncomeEquipmentReinbursementNum|IncomeEquipmentReinbursementPaid|IncomeEquipmentReinbursementTotal|Two for One|PaysEquipmentReinbursement|3|0|0|0|0",
    "5|3|Standard Account|dIncomeActivationCommissionNum|dIncomeActivationCommissionPaid|dIncomeActivationCommissionAmount|REG|PaysActivation|1|-1|1|-1|0",
    "8|2|IncomeActivationCommission|IncomeActivationCommissionNum|IncomeActivationCommissionPaid|IncomeActivationCommissionTotal|Activation Commission|PaysActivation|5|0|0|0|0",
    "8|2|IncomeBestFlex|IncomeBestFlexNum|IncomeBestFlexPaid|IncomeBestFlexTotal|Best Flex|PaysBestFlex|3|0|0|0|0",
    "8|2|IncomeEquipmentReinbursement|IncomeEquipmentReinbursementNum|IncomeEquipmentReinbursementPaid|IncomeEquipmentReinbursementTotal|Equipment Reinbursement|PaysEquipmentReinbursement|2|0|0|0|0",
    "8|2|IncomeInstallation|IncomeInstallationNum|IncomeInstallationPaid|IncomeInstallationTotal|Installation Amount|PaysInstallation|1|0|0|0|0",
    "8|2|IncomeQuadLBReinbursement|IncomeQuadLBReinbursementNum|IncomeQuadLBReinbursementPaid|IncomeQuadLBReinbursementTotal|Quad LB Reimbursement|PaysQuadLandB|4|0|0|0|0",
};

// The category codes and tax rows are the step's exact values; a store's own
// rows and its changes to them stay, through a second run as well.
TEST_P(Steps01to09Test, Step1SeedsCategoryCodesAndTaxRowsAndKeepsTheStoresOwn)
{
    db().Execute(QStringLiteral("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, "
                                "IncomeInPaymentTypeID, CategoryCode, FieldCaption) VALUES (9, 9, 'OLD', 'Kept')"));
    db().Execute(QStringLiteral("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, "
                                "IncomeInPaymentTypeID, CategoryCode, FieldCaption) VALUES (1, 5, '123FREE', 'Mine')"));
    ASSERT_TRUE(run(1));

    const QString columns = QStringLiteral("ProgrammingProviderID, IncomeInPaymentTypeID, CategoryCode, NumField, "
                                           "PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, "
                                           "PrimaryFilter, ReceiverCount, OverRideReceiverLineNumber, ReceiverCountLevel");
    const QStringList codes = rowsOf(db(), QStringLiteral("tlkpIncomeInCategoryCodes"), columns);
    EXPECT_EQ(codes.size(), 39);
    for (const char* row : kCategoryCodes) {
        const QString seed = QString::fromLatin1(row);
        if (seed.startsWith(QLatin1String("1|5|123FREE|"))) { continue; }
        EXPECT_TRUE(codes.contains(seed)) << row;
    }
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpIncomeInCategoryCodes"), QStringLiteral("FieldCaption"),
                     QStringLiteral("CategoryCode IN ('OLD', '123FREE')")),
              QStringList({"Kept", "Mine"}));

    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxCodes"), QStringLiteral("TaxCode, Description, Taxable, Status")),
              QStringList({"Non|Non-Taxable Sales|0|-1", "Tax|Taxable Sales|-1|-1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxGroup"),
                     QStringLiteral("TaxGroupCode, Description, TotalTaxRate, Status")),
              QStringList({"Non-Taxable Sales|Non-Taxable Sales|0|-1",
                           "Tarrant County Sales Tax|Texas Sales Tax, Tarrant County|8.25|-1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxItem"),
                     QStringLiteral("TaxItemCode, Description, TaxRate, TaxAgency, Status")),
              // A Yes/No field that a row gives no value reads False, as in the original engine.
              QStringList({"Assessment|City Tax|1.7|Comptroller of the Account|0",
                           "Tarrant County|Texas Sales Tax, Tarrant County|6.5|Comptroller of the Account|0"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxGroupItems"), QStringLiteral("TaxGroupCode, TaxItemCode")),
              QStringList({"Tarrant County Sales Tax|Assessment", "Tarrant County Sales Tax|Tarrant County"}));

    // The store's tax code and its own rate of a group stay through a second run.
    db().Execute(QStringLiteral("INSERT INTO tlkpTaxCodes (TaxCode, Description) VALUES ('Old', 'Old code')"));
    db().Execute(QStringLiteral("UPDATE tlkpTaxGroup SET TotalTaxRate = 9"));
    db().Execute(QStringLiteral("DELETE FROM tlkpTaxItem WHERE TaxItemCode = 'Assessment'"));
    ASSERT_TRUE(run(1));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxCodes"), QStringLiteral("TaxCode")),
              QStringList({"Non", "Old", "Tax"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxGroup"), QStringLiteral("TotalTaxRate")), QStringList({"9", "9"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpTaxItem"), QStringLiteral("TaxItemCode")),
              QStringList({"Tarrant County"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpIncomeInCategoryCodes"), columns).size(), 39);
}

TEST_P(Steps01to09Test, Step1SeedsReportAndSearchRowsOnlyWhereAbsent)
{
    system().Execute(QStringLiteral("INSERT INTO Reports (RptName, Report_Description) "
                                    "VALUES ('MCRDishbyOrderNew.Rpt', 'Kept as it was')"));
    db().Execute(QStringLiteral("INSERT INTO tlkpSearchBy ([Table], SearchBy, OrderBy, SearchTypeID) "
                                "VALUES ('OrderHeader', 'CLAIMIDNUM', 99, 1)"));
    db().Execute(QStringLiteral("INSERT INTO tblPromotion (PromoID) VALUES (1)"));
    ASSERT_TRUE(run(1));

    // Rows present before the step get the path "t"; the step's own rows get
    // none until it runs again.
    EXPECT_EQ(rowsOf(system(), QStringLiteral("Reports"),
                     QStringLiteral("RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                                    "DateRange, DateField, Report_Path")),
              QStringList({"InstalledCompletedMissingEquipment.Rpt|Installed Completed Missing Equipment|Data|Report|"
                           "User|DailyReports|0|<null>|<null>",
                           "InstalledCompletedOrders.Rpt|Installed Completed Orders|Data|Report|User|DailyReports|3|"
                           "{tblOrderHeader.OrderDate}|<null>",
                           "MCRDishbyOrderNew.Rpt|Kept as it was|<null>|<null>|<null>|<null>|<null>|<null>|t",
                           "PendingOrdersAssignedEquipment.Rpt|Pending Orders Assigned Equipment|Data|Report|User|"
                           "DailyReports|0|<null>|<null>",
                           "PendingOrdersNoAssignment.Rpt|Pending Orders No Equipment Assignment|Data|Report|User|"
                           "DailyReports|0|<null>|<null>"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpSearchBy"), QStringLiteral("[Table], SearchBy, OrderBy, SearchTypeID"),
                     QStringLiteral("OrderBy >= 10")),
              QStringList({"DishPayments|SubscriberID|10|1", "OrderHeader|ActivationDate|12|4",
                           "OrderHeader|CLAIMIDNUM|99|1", "OrderHeader|Comments|10|1",
                           "OrderHeader|PrimaryReceiverCardNumber|13|1", "OrderHeader|PrimaryReceiverSerialNumber|14|1",
                           "OrderHeader|SalesmanCode|15|1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblPromotion"), QStringLiteral("TaxCode")), QStringList({"Tax"}));

    ASSERT_TRUE(run(1));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("Reports"), QStringLiteral("DISTINCT Report_Path")), QStringList({"t"}));
}

TEST_P(Steps01to09Test, Step1LeavesAnIndexOfTheSameNameAsItIs)
{
    dao::TableDef zip = db().TableDefs().Item(QStringLiteral("tblZipCode"));
    dao::Index latitude = zip.CreateIndex(QStringLiteral("Latitude"));
    latitude.setFields(QStringLiteral("City"));
    zip.Indexes().Append(latitude);
    ASSERT_TRUE(run(1));
    EXPECT_EQ(db().TableDefs().Item(QStringLiteral("tblZipCode")).Indexes().Item(QStringLiteral("Latitude")).FieldsText(),
              QStringLiteral("+City"));
    EXPECT_EQ(db().TableDefs().Item(QStringLiteral("tblZipCode")).Indexes().Item(QStringLiteral("Longitude")).FieldsText(),
              QStringLiteral("+Longitude"));
}

TEST_P(Steps01to09Test, Step2NumbersEveryRowOfTheMainLocationAndStartsItsCounterOnce)
{
    runUpTo(1);
    db().Execute(QStringLiteral("INSERT INTO tblInventory (ItemNum) VALUES (1)"));
    db().Execute(QStringLiteral("INSERT INTO tblInventory (ItemNum) VALUES (2)"));
    db().Execute(QStringLiteral("INSERT INTO tblPurchases (PurchaseOrderNum) VALUES (7)"));
    db().Execute(QStringLiteral("INSERT INTO tlkpModel (ModelNumber) VALUES ('301')"));
    ASSERT_TRUE(run(2));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblInventory"), QStringLiteral("ItemNum, LocationNum")),
              QStringList({"1|1", "2|1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblPurchases"), QStringLiteral("LocationNum")), QStringList({"1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpModel"), QStringLiteral("BarCodeScanNum")), QStringList({"2"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpLocations")), QStringList({"1|Main Location"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblUniqueID"), QStringLiteral("UniqueIDCode, LastID"),
                     QStringLiteral("UniqueIDCode = 'LocationNum'")),
              QStringList({"LocationNum|1"}));

    // A location added since, and its counter moved on: a second run keeps both.
    db().Execute(QStringLiteral("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (2, 'North')"));
    db().Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = 2 WHERE UniqueIDCode = 'LocationNum'"));
    db().Execute(QStringLiteral("DELETE FROM tlkpLocations WHERE LocationNum = 1"));
    ASSERT_TRUE(run(2));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpLocations")), QStringList({"2|North"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblUniqueID"), QStringLiteral("UniqueIDCode, LastID"),
                     QStringLiteral("UniqueIDCode = 'LocationNum'")),
              QStringList({"LocationNum|2"}));
}

TEST_P(Steps01to09Test, Step4KeepsTheValuesOfTheFieldsItResizes)
{
    runUpTo(3);
    system().Execute(QStringLiteral("DELETE FROM DEFAULTS"));
    system().Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, AreaCode, StateCode, ZipCode) "
                                    "VALUES (1, '817', 'TX', '76102-1234')"));
    system().Execute(QStringLiteral("DELETE FROM Company_Info"));
    system().Execute(QStringLiteral("INSERT INTO Company_Info (RecordNum, ServicePhone) VALUES (1, '817-555-0100')"));
    ASSERT_TRUE(run(4));
    ASSERT_TRUE(run(4));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("DEFAULTS"), QStringLiteral("DefaultModule, AreaCode, StateCode, ZipCode")),
              QStringList({"1|817|TX|76102-1234"}));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("Company_Info"), QStringLiteral("ServicePhone")),
              QStringList({"817-555-0100"}));
}

TEST_P(Steps01to09Test, Step5SetsTheScanModeAndProviderOfThisLocationOnly)
{
    runUpTo(4);
    system().Execute(QStringLiteral("DELETE FROM DEFAULTS"));
    system().Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule) VALUES (1)"));
    system().Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule) VALUES (2)"));
    db().Execute(QStringLiteral("INSERT INTO tlkpScreenTranslation (ProgrammingProviderID) VALUES (1)"));
    db().Execute(QStringLiteral("INSERT INTO tlkpScreenTranslation (ProgrammingProviderID, SerialNum) VALUES (5, 'S')"));
    ASSERT_TRUE(run(5));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("DEFAULTS"),
                     QStringLiteral("DefaultModule, CheckOutInInvScan, DefaultProvider")),
              QStringList({"1|2|1", "2|<null>|<null>"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tlkpScreenTranslation"),
                     QStringLiteral("ProgrammingProviderID, ReceiverNum, SerialNum, CardNum")),
              QStringList({"1|Smart Card Number|Rcvr Serial Num|R00/CAID Num", "5|<null>|S|<null>"}));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("MergeDocumentType")),
              QStringList({"0|Form Letter", "1|Mailing Labels", "2|Envelopes", "3|Catalog"}));

    // The kinds are seeded with the table only.
    system().Execute(QStringLiteral("DELETE FROM MergeDocumentType WHERE MergeDocumentType > 0"));
    ASSERT_TRUE(run(5));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("MergeDocumentType")), QStringList({"0|Form Letter"}));
}

TEST_P(Steps01to09Test, Step5OverAnEmptyDefaultsAddsTheFieldsOnly)
{
    runUpTo(4);
    system().Execute(QStringLiteral("DELETE FROM DEFAULTS"));
    ASSERT_TRUE(run(5));
    EXPECT_TRUE(system().TableDefs().Item(QStringLiteral("DEFAULTS")).Fields().Contains(QStringLiteral("DefaultProvider")));
    EXPECT_EQ(firstValue(system(), QStringLiteral("SELECT count(*) FROM DEFAULTS")).toInt(), 0);
}

// The invoicing group becomes a mail-merge group when it has no mail merge of
// its own; one that has keeps it. No sample label definition comes with the
// step; a shop's own stays as it is.
TEST_P(Steps01to09Test, Step7AddsLabelRowsOnceAndGivesTheInvoicingGroupItsMailMerge)
{
    runUpTo(6);
    system().Execute(QStringLiteral("INSERT INTO Modules (Modules) VALUES ('Invoicing')"));
    ASSERT_TRUE(run(7));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("tlkpBarcodeLabel")), QStringList());
    system().Execute(QStringLiteral("UPDATE Modules SET MailMergeSQLedit = 'mine' WHERE Modules = 'Invoicing'"));
    system().Execute(QStringLiteral("INSERT INTO tlkpBarcodeLabel (BarcodeID, Description, Prefix, BarcodeLastNum, Suffix, "
                                    "RptName) VALUES (3, 'Receivers', 'RCV', 150, 'X', 'BARCODE5160.Rpt')"));
    db().Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = 5 WHERE UniqueIDCode = 'BarcodeID'"));
    ASSERT_TRUE(run(7));

    EXPECT_EQ(rowsOf(system(), QStringLiteral("Modules"),
                     QStringLiteral("Modules, MailMergeSQLselect, MailMergeSQLedit, MailMergeModule"),
                     QStringLiteral("Modules IN ('BarCodeLabel', 'Invoicing')")),
              QStringList({"BarCodeLabel|<null>|<null>|0", "Invoicing|qryReport_WordInvoice1|mine|-1"}));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("tlkpBarcodeLabel")), QStringList({"3|Receivers|RCV|150|X|BARCODE5160.Rpt"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblUniqueID"), QStringLiteral("UniqueIDCode, LastID"),
                     QStringLiteral("UniqueIDCode = 'BarcodeID'")),
              QStringList({"BarcodeID|5"}));
    EXPECT_EQ(rowsOf(system(), QStringLiteral("Reports"),
                     QStringLiteral("RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                                    "DateRange, DateField, NumOfLabels, MergeDocumentType"),
                     QStringLiteral("Module IN ('BarCodeLabel', 'Invoicing')")),
              QStringList({"BARCODE5160.Rpt|5160 - Barcode Generate |Data|Label|User|BarCodeLabel|0|<null>|30|<null>",
                           "BARCODE5161.Rpt|5161 - Barcode Generate |Data|Label|User|BarCodeLabel|0|<null>|20|<null>",
                           "DirectInv.dot|Direct TV Invoice|Data|MailMerge|User|Invoicing|<null>|<null>|<null>|0",
                           "DishInv.dot|Dish Network Invoice|Data|MailMerge|User|Invoicing|<null>|<null>|<null>|0",
                           "Service.dot|Service Work Order|Data|MailMerge|User|Invoicing|<null>|<null>|<null>|0"}));
}

TEST_P(Steps01to09Test, Step7WithoutReportsInsertsNoReportRows)
{
    runUpTo(6);
    system().TableDefs().Delete(QStringLiteral("Reports"));
    ASSERT_TRUE(run(7));
    EXPECT_FALSE(system().TableDefs().Contains(QStringLiteral("Reports")));
    EXPECT_TRUE(system().TableDefs().Contains(QStringLiteral("tlkpBarcodeLabel")));
}

TEST_P(Steps01to09Test, Step8KeepsMiddleInitialsAcrossTwoRuns)
{
    runUpTo(7);
    db().Execute(QStringLiteral("INSERT INTO tblCustomers (CustNum, MiddleInitial) VALUES (1, 'Q')"));
    ASSERT_TRUE(run(8));
    ASSERT_TRUE(run(8));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("tblCustomers"), QStringLiteral("CustNum, MiddleInitial")),
              QStringList({"1|Q"}));
    const dao::FieldDef middle =
        db().TableDefs().Item(QStringLiteral("tblCustomers")).Fields().Item(QStringLiteral("MiddleInitial"));
    EXPECT_EQ(middle.Type(), dao::dbText);
    EXPECT_EQ(middle.Size(), 100);
}

TEST_P(Steps01to09Test, Step9KeepsACustomerListOfAnotherLayout)
{
    runUpTo(8);
    db().Execute(QStringLiteral("CREATE TABLE qbQuickBooksCustomers (Name TEXT)"));
    ASSERT_TRUE(run(9));
    const dao::TableDef table = db().TableDefs().Item(QStringLiteral("qbQuickBooksCustomers"));
    EXPECT_EQ(table.Fields().Count(), 1);
    EXPECT_EQ(table.Indexes().Count(), 0);
}

TEST_P(Steps01to09Test, StepsOneAndTwoRewriteOnlyTheQueriesThatExist)
{
    for (const char* name : {"qryReport_Commissions_DirectTV", "sysQuery_InventoryStatus_Installer"}) {
        if (db().QueryDefs().Contains(QString::fromLatin1(name))) { db().QueryDefs().Delete(QString::fromLatin1(name)); }
    }
    runUpTo(2);
    EXPECT_FALSE(db().QueryDefs().Contains(QStringLiteral("qryReport_Commissions_DirectTV")));
    EXPECT_FALSE(db().QueryDefs().Contains(QStringLiteral("sysQuery_InventoryStatus_Installer")));
    ASSERT_TRUE(db().QueryDefs().Contains(QStringLiteral("qryReport_Invoice")));
    EXPECT_EQ(db().QueryDefs().Item(QStringLiteral("qryReport_Invoice")).SQL(),
              schema::storedQuerySql(QStringLiteral("qryReport_Invoice"), 1));
}

} // namespace
