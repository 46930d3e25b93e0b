// The table catalogue must be a consistent, buildable schema at every version:
// the upgrade steps, repair and replication build and compare tables from it.

#include "platform/dao/FieldTypes.h"
#include "schema/Catalogue.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

using namespace schema;
using namespace dao;

namespace {

QString where(const CatalogueTable& t)
{
    return databaseFileName(t.db) + QLatin1Char('!') + t.name;
}

QString stripDescending(const QString& field)
{
    return field.startsWith(QLatin1Char('-')) ? field.mid(1) : field;
}

const CatalogueTable* tableAt(const QList<CatalogueTable>& schema, Db db, const QString& name)
{
    for (const CatalogueTable& t : schema) {
        if (t.db == db && t.name.compare(name, Qt::CaseInsensitive) == 0) { return &t; }
    }
    return nullptr;
}

const CatalogueIndex* primaryOf(const CatalogueTable& t)
{
    for (const CatalogueIndex& ix : t.indexes) {
        if (ix.primary) { return &ix; }
    }
    return nullptr;
}

bool validType(int type)
{
    static const QSet<int> valid = {dbBoolean, dbByte,     dbInteger, dbLong,      dbCurrency, dbSingle,
                                    dbDouble,  dbDate,     dbBinary,  dbText,      dbLongBinary, dbMemo,
                                    dbGUID,    dbBigInt,   dbVarBinary, dbChar,    dbNumeric,  dbDecimal,
                                    dbFloat,   dbTime,     dbTimeStamp};
    return valid.contains(type);
}

} // namespace

TEST(SchemaCatalogue, NamesAreUniqueWithoutRegardToCase)
{
    QSet<QString> tables;
    for (const CatalogueTable& t : catalogueTables()) {
        EXPECT_FALSE(tables.contains(where(t).toLower())) << "table twice: " << where(t).toStdString();
        tables.insert(where(t).toLower());

        QSet<QString> fields;
        for (const CatalogueField& f : t.fields) {
            EXPECT_FALSE(fields.contains(f.name.toLower()))
                << "field twice: " << where(t).toStdString() << "." << f.name.toStdString();
            fields.insert(f.name.toLower());
        }
    }
    // An index name may come back after a step removed it (a rebuilt key), but
    // two live indexes of one table never share a name.
    for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
        for (const CatalogueTable& t : schemaAtVersion(version)) {
            QSet<QString> indexes;
            for (const CatalogueIndex& ix : t.indexes) {
                EXPECT_FALSE(indexes.contains(ix.name.toLower()))
                    << "index twice at version " << version << ": " << where(t).toStdString() << "."
                    << ix.name.toStdString();
                indexes.insert(ix.name.toLower());
            }
        }
    }
    QSet<QString> queries;
    for (const CatalogueQuery& q : catalogueQueries()) {
        const QString key = databaseFileName(q.db).toLower() + QLatin1Char('!') + q.name.toLower();
        EXPECT_FALSE(queries.contains(key)) << "query twice: " << q.name.toStdString();
        queries.insert(key);
        EXPECT_EQ(findTable(q.db, q.name), nullptr) << "a query named like a table: " << q.name.toStdString();
    }
}

TEST(SchemaCatalogue, EveryIndexCoversFieldsOfItsTableAtEveryVersion)
{
    for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
        for (const CatalogueTable& t : schemaAtVersion(version)) {
            int primaries = 0;
            for (const CatalogueIndex& ix : t.indexes) {
                const std::string at = where(t).toStdString() + "." + ix.name.toStdString() + " at version " +
                                       std::to_string(version);
                if (ix.primary) {
                    ++primaries;
                    EXPECT_TRUE(ix.unique) << at;
                    EXPECT_FALSE(ix.fields.isEmpty()) << at;
                }
                // Only an index that a step removes by name may be of unknown fields.
                if (ix.fields.isEmpty()) {
                    EXPECT_EQ(ix.addedInStep, 0) << at;
                    EXPECT_GT(ix.removedInStep, 0) << at;
                }
                for (const QString& field : ix.fields) {
                    bool found = false;
                    for (const CatalogueField& f : t.fields) {
                        found = found || f.name.compare(stripDescending(field), Qt::CaseInsensitive) == 0;
                    }
                    EXPECT_TRUE(found) << at << " names a missing field " << field.toStdString();
                }
            }
            EXPECT_LE(primaries, 1) << where(t).toStdString() << " at version " << version;
        }
    }
}

TEST(SchemaCatalogue, TypesAreEngineTypesAndTextHasAWidth)
{
    for (const CatalogueTable& t : catalogueTables()) {
        EXPECT_FALSE(t.fields.isEmpty()) << where(t).toStdString();
        EXPECT_FALSE(t.purpose.isEmpty()) << where(t).toStdString();
        for (const CatalogueField& f : t.fields) {
            const std::string at = where(t).toStdString() + "." + f.name.toStdString();
            EXPECT_TRUE(validType(f.type)) << at;
            EXPECT_TRUE(validType(f.baseType)) << at;
            for (auto [type, size] : {std::pair{f.type, f.size}, std::pair{f.baseType, f.baseSize}}) {
                if (type == dbText) {
                    EXPECT_GE(size, 1) << at;
                    EXPECT_LE(size, 255) << at;
                } else {
                    EXPECT_EQ(size, defaultSize(type)) << at;
                }
            }
            if (!isTextType(f.type)) { EXPECT_FALSE(f.allowZeroLength) << at; }
            const bool changed = f.type != f.baseType || f.size != f.baseSize;
            EXPECT_EQ(changed, f.changedInStep != 0) << at;
        }
    }
}

TEST(SchemaCatalogue, StepsOfEveryItemLieWithinTheUpgrade)
{
    auto inRange = [](int step) { return step >= 0 && step <= kCurrentSchemaVersion; };
    auto lifetime = [&](int added, int removed, const std::string& at) {
        EXPECT_TRUE(inRange(added)) << at;
        EXPECT_TRUE(inRange(removed)) << at;
        if (removed != 0) { EXPECT_GT(removed, added) << at; }
    };
    for (const CatalogueTable& t : catalogueTables()) {
        lifetime(t.addedInStep, t.removedInStep, where(t).toStdString());
        for (const CatalogueField& f : t.fields) {
            const std::string at = where(t).toStdString() + "." + f.name.toStdString();
            lifetime(f.addedInStep, f.removedInStep, at);
            EXPECT_GE(f.addedInStep, t.addedInStep) << at;
            EXPECT_TRUE(inRange(f.changedInStep)) << at;
            EXPECT_TRUE(inRange(f.formatSetInStep)) << at;
            if (f.changedInStep != 0) { EXPECT_GT(f.changedInStep, f.addedInStep) << at; }
            if (f.formatSetInStep != 0) { EXPECT_GE(f.formatSetInStep, f.addedInStep) << at; }
            EXPECT_EQ(f.format.isEmpty(), f.formatSetInStep == 0) << at;
        }
        for (const CatalogueIndex& ix : t.indexes) {
            const std::string at = where(t).toStdString() + "." + ix.name.toStdString();
            lifetime(ix.addedInStep, ix.removedInStep, at);
            EXPECT_GE(ix.addedInStep, t.addedInStep) << at;
        }
    }
    for (const CatalogueQuery& q : catalogueQueries()) {
        const std::string at = q.name.toStdString();
        EXPECT_TRUE(inRange(q.addedInStep)) << at;
        EXPECT_FALSE(q.sqlSetInSteps.isEmpty()) << at;
        for (int step : q.sqlSetInSteps) {
            EXPECT_GE(step, std::max(1, q.addedInStep)) << at;
            EXPECT_LE(step, kCurrentSchemaVersion) << at;
        }
        if (q.addedInStep != 0) { EXPECT_TRUE(q.sqlSetInSteps.contains(q.addedInStep)) << at; }
        for (const CatalogueParameter& p : q.parameters) {
            EXPECT_GE(p.addedInStep, q.addedInStep) << at;
            EXPECT_TRUE(validType(p.type)) << at;
        }
    }
}

TEST(SchemaCatalogue, BaseFilesHoldNoItemOfAStepAndShowBaseTypes)
{
    for (const CatalogueTable& t : schemaAtVersion(0)) {
        EXPECT_EQ(t.addedInStep, 0) << where(t).toStdString();
        EXPECT_FALSE(t.engineOwned) << where(t).toStdString();
        for (const CatalogueField& f : t.fields) {
            EXPECT_EQ(f.addedInStep, 0) << where(t).toStdString() << "." << f.name.toStdString();
            EXPECT_EQ(f.changedInStep, 0) << where(t).toStdString() << "." << f.name.toStdString();
            EXPECT_EQ(f.formatSetInStep, 0) << where(t).toStdString() << "." << f.name.toStdString();
        }
        for (const CatalogueIndex& ix : t.indexes) {
            EXPECT_EQ(ix.addedInStep, 0) << where(t).toStdString() << "." << ix.name.toStdString();
        }
    }

    struct Case {
        int version;
        Db db;
        const char* table;
        const char* field;
        int type; // 0: the field does not exist at that version
        int size;
        const char* format;
    };
    const Case cases[] = {
        {0, Db::System, "Reports", "RptName", dbText, 50, ""},
        {1, Db::System, "Reports", "RptName", dbText, 120, ""},
        {0, Db::System, "Reports", "Report_Description", dbText, 50, ""},
        {21, Db::System, "Reports", "Report_Path", dbText, 80, ""},
        {6, Db::System, "Reports", "BarCodePrefix", dbText, 50, ""},
        {7, Db::System, "Reports", "BarCodePrefix", 0, 0, ""},
        {3, Db::System, "Defaults", "AreaCode", dbText, 50, ""},
        {4, Db::System, "Defaults", "AreaCode", dbText, 3, ""},
        {4, Db::System, "Defaults", "PrintInvoicesToScreen", 0, 0, ""},
        {12, Db::System, "Defaults", "PrintInvoicesToScreen", dbBoolean, 1, ""},
        {13, Db::System, "Defaults", "PrintInvoicesToScreen", dbInteger, 2, ""},
        {3, Db::System, "Company_Info", "ServicePhone", dbText, 50, ""},
        {4, Db::System, "Company_Info", "ServicePhone", dbText, 15, ""},
        {7, Db::Data, "tblOrderHeader", "MiddleInitial", dbText, 50, ""},
        {8, Db::Data, "tblOrderHeader", "MiddleInitial", dbText, 100, ""},
        {10, Db::Data, "tblPaymentsDishNetwork", "PaymentType", dbText, 50, ""},
        {11, Db::Data, "tlkpIncomeInCategory", "FieldCaption", dbText, 80, ""},
        {9, Db::Data, "tblCustomers", "LocationNum", 0, 0, ""},
        {10, Db::Data, "tblCustomers", "LocationNum", dbInteger, 2, ""},
        {1, Db::Data, "tblInventory", "LocationNum", 0, 0, ""},
        {2, Db::Data, "tblInventory", "LocationNum", dbInteger, 2, ""},
        {13, Db::System, "Users", "LocationNum", 0, 0, ""},
        {14, Db::System, "Users", "LocationNum", dbInteger, 2, ""},
        {15, Db::Data, "tblCustomers", "CallTime", dbDate, 8, ""},
        {16, Db::Data, "tblCustomers", "CallTime", dbDate, 8, "h:nn:ss ampm"},
        {16, Db::Data, "tblOrderDetail", "DateLastChanged", dbDate, 8, "mm/dd/yyyy hh:nn:ss"},
        {15, Db::Contracts, "tblContracts", "UniqueGUID", 0, 0, ""},
        {16, Db::Contracts, "tblContracts", "UniqueGUID", dbText, 50, ""},
        {18, Db::Data, "tblOrderHeader", "InvoiceNotes", 0, 0, ""},
        {19, Db::Data, "tblOrderHeader", "InvoiceNotes", dbText, 255, ""},
        {20, Db::Data, "tblPayments", "Reconciled", 0, 0, ""},
        {21, Db::Data, "tblPayments", "Reconciled", dbBoolean, 1, ""},
        {16, Db::System, "Defaults", "MatchOnID", 0, 0, ""},
        {17, Db::System, "Defaults", "MatchOnID", dbInteger, 2, ""},
        {21, Db::System, "Users", "DefaultPrinterActive", dbBoolean, 1, ""},
    };
    for (const Case& c : cases) {
        const QList<CatalogueTable> schema = schemaAtVersion(c.version);
        const CatalogueTable* t = tableAt(schema, c.db, QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr) << c.table << " at " << c.version;
        const CatalogueField* f = findField(*t, QString::fromLatin1(c.field));
        const std::string at = std::string(c.table) + "." + c.field + " at version " + std::to_string(c.version);
        if (c.type == 0) {
            EXPECT_EQ(f, nullptr) << at;
            continue;
        }
        ASSERT_NE(f, nullptr) << at;
        EXPECT_EQ(f->type, c.type) << at;
        EXPECT_EQ(f->size, c.size) << at;
        EXPECT_EQ(f->format, QString::fromLatin1(c.format)) << at;
    }
}

TEST(SchemaCatalogue, TablesComeAndGoWithTheirSteps)
{
    struct Case {
        Db db;
        const char* table;
        int firstVersion;
        int goneFromVersion; // 0: never
    };
    const Case cases[] = {
        {Db::System, "DBVersion", 0, 0},
        {Db::System, "Merge_Code", 0, 6},
        {Db::System, "Merge_Document", 0, 6},
        {Db::System, "UniqueID", 0, 6},
        {Db::Data, "tlkpTaxCodes", 1, 0},
        {Db::Data, "tlkpLocations", 2, 0},
        {Db::Data, "tblPromotionSalesReps", 2, 0},
        {Db::System, "MergeDocumentType", 5, 0},
        {Db::System, "tmpGenerateBarCodeLabels", 5, 0},
        {Db::Data, "tblPromotionInstaller", 5, 0},
        {Db::System, "tlkpBarcodeLabel", 7, 0},
        {Db::Data, "qbQuickBooksCustomers", 9, 0},
        {Db::Data, "tlkpInstallerZipCodes", 10, 0},
        {Db::Data, "tblQBPostBatches", 11, 0},
        {Db::System, "SetupCheckList", 11, 0},
        {Db::Data, "tblChanges", 16, 0},
        {Db::Data, "tblInventoryBulk", 16, 0},
        {Db::Data, "tlkpDepartments", 16, 0},
    };
    for (const Case& c : cases) {
        for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
            const bool expected = version >= c.firstVersion && (c.goneFromVersion == 0 || version < c.goneFromVersion);
            EXPECT_EQ(tableAt(schemaAtVersion(version), c.db, QString::fromLatin1(c.table)) != nullptr, expected)
                << c.table << " at version " << version;
        }
    }
    // The engine's own tables are listed but never part of a schema to build.
    ASSERT_NE(findTable(Db::Data, QStringLiteral("MSysObjects")), nullptr);
    EXPECT_TRUE(findTable(Db::Data, QStringLiteral("MSysObjects"))->engineOwned);
    EXPECT_EQ(tableAt(schemaAtVersion(kCurrentSchemaVersion), Db::Data, QStringLiteral("MSysObjects")), nullptr);
}

TEST(SchemaCatalogue, KnownKeysAndLookupsWithoutRegardToCase)
{
    struct Case {
        Db db;
        const char* lookedUpAs;
        const char* table;
        const char* primaryName;
        const char* keyBeforeStep14; // "" when the table has no key at version 13
        const char* key;             // at the current version
    };
    const Case cases[] = {
        {Db::Data, "tblOrderHeader", "tblOrderHeader", "PrimaryKey", "CustNum;OrderNum", "LocationNum;CustNum;OrderNum"},
        {Db::Data, "TBLCUSTOMERS", "tblCustomers", "PrimaryKey", "CustNum", "LocationNum;CustNum"},
        {Db::Data, "tblOrderDetail", "tblOrderDetail", "PrimaryKey", "CustNum;OrderNum;OrderLineItem",
         "LocationNum;CustNum;OrderNum;OrderLineItem"},
        {Db::Data, "tblUniqueID", "tblUniqueID", "PrimaryKey", "UniqueIDCode", "UniqueIDCode"},
        {Db::System, "Defaults", "DEFAULTS", "PrimaryKey", "DefaultModule", "DefaultModule"},
        {Db::System, "Users", "Users", "PrimaryKey", "UserID", "LocationNum;UserID"},
        {Db::System, "tlkpBarCodeLabel", "tlkpBarcodeLabel", "Primary", "BarcodeID", "BarcodeID"},
        {Db::Data, "tlkpTypeOfDwelling", "tlkpTypeofDwelling", "PrimaryKey", "TypeofDwellingID", "TypeofDwellingID"},
        {Db::Data, "tlkpSalesManType", "tlkpSalesmanType", "PrimaryKey", "SalesManTypeID", "SalesManTypeID"},
        {Db::Data, "tlkpTaxGroup", "tlkpTaxGroup", "Primary", "TaxGroupCode", "LocationNum;TaxGroupCode"},
        {Db::Data, "tblPromotionSalesReps", "tblPromotionSalesReps", "Primary", "PromoID;SalesmanCode",
         "LocationNum;PromoID;SalesmanCode"},
        {Db::Data, "tblLoginLog", "tblLoginLog", "PrimaryKey", "SessionNum", "LocationNum;SessionNum"},
        {Db::Data, "tblChanges", "tblChanges", "PrimaryKey", "", "TableName;LocationNum;FieldName;DateLastChanged"},
        {Db::Data, "tblDeletedRecords", "tblDeletedRecords", "PrimaryKey", "", "LocationNum;TableName;DateLastChanged"},
        {Db::Data, "tblInventoryBulk", "tblInventoryBulk", "PrimaryKey", "", "LocationNum;ItemNum"},
        {Db::Contracts, "tblContracts", "tblContracts", "Primary", "OrderNum;DocNum", "LocationNum;OrderNum;DocNum"},
        {Db::Data, "tlkpSearchBy", "tlkpSearchBy", "PrimaryKey", "Table;SearchBy", "Table;SearchBy"},
    };
    for (const Case& c : cases) {
        const CatalogueTable* t = findTable(c.db, QString::fromLatin1(c.lookedUpAs));
        ASSERT_NE(t, nullptr) << c.lookedUpAs;
        EXPECT_EQ(t->name, QString::fromLatin1(c.table));

        const QList<CatalogueTable> current = schemaAtVersion(kCurrentSchemaVersion);
        const CatalogueTable* now = tableAt(current, c.db, t->name);
        ASSERT_NE(now, nullptr) << c.table;
        const CatalogueIndex* key = primaryOf(*now);
        ASSERT_NE(key, nullptr) << c.table;
        EXPECT_EQ(key->name, QString::fromLatin1(c.primaryName)) << c.table;
        EXPECT_EQ(key->fields.join(QLatin1Char(';')), QString::fromLatin1(c.key)) << c.table;

        const QList<CatalogueTable> atVersion13 = schemaAtVersion(13);
        const CatalogueTable* before = tableAt(atVersion13, c.db, t->name);
        const CatalogueIndex* oldKey = before ? primaryOf(*before) : nullptr;
        EXPECT_EQ(oldKey ? oldKey->fields.join(QLatin1Char(';')) : QString(), QString::fromLatin1(c.keyBeforeStep14))
            << c.table;
    }
    EXPECT_EQ(findTable(Db::Data, QStringLiteral("Users")), nullptr);
    EXPECT_EQ(findTable(Db::System, QStringLiteral("tblOrderHeader")), nullptr);
}

TEST(SchemaCatalogue, KnownFieldsOfTheCounterAndVersionTables)
{
    const CatalogueTable* counters = findTable(Db::Data, QStringLiteral("tblUniqueID"));
    ASSERT_NE(counters, nullptr);
    ASSERT_EQ(counters->fields.size(), 2);
    EXPECT_EQ(counters->fields[0].type, dbText);
    // The steps write the counter as `LastId`.
    const CatalogueField* last = findField(*counters, QStringLiteral("LastId"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, dbLong);

    const CatalogueTable* version = findTable(Db::System, QStringLiteral("DBVersion"));
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(version->fields.size(), 2);
    EXPECT_EQ(version->fields[0].name, QStringLiteral("RecordNum"));
    EXPECT_EQ(version->fields[1].name, QStringLiteral("DBVersion"));
    EXPECT_EQ(version->fields[0].type, dbInteger);
    EXPECT_EQ(version->fields[1].type, dbInteger);
    EXPECT_TRUE(version->indexes.isEmpty());
}

// Every table keyed by location in step 14 (but the login log and the users),
// the contract pages and the bulk stock carry the three replication fields from
// step 16 on, and no other table does.
TEST(SchemaCatalogue, ReplicatedTablesCarryTheReplicationFieldsFromStep16)
{
    const QList<CatalogueTable> before = schemaAtVersion(15);
    const QList<CatalogueTable> after = schemaAtVersion(16);
    QStringList replicated;
    for (const CatalogueTable& t : after) {
        const bool has = findField(t, QStringLiteral("InMaster")) && findField(t, QStringLiteral("UniqueGUID")) &&
                         findField(t, QStringLiteral("DateLastChanged"));
        if (!has) { continue; }
        replicated.append(t.name);
        EXPECT_EQ(findField(t, QStringLiteral("DateLastChanged"))->format, QStringLiteral("mm/dd/yyyy hh:nn:ss"))
            << t.name.toStdString();
        if (const CatalogueTable* old = tableAt(before, t.db, t.name)) {
            EXPECT_EQ(findField(*old, QStringLiteral("UniqueGUID")), nullptr) << t.name.toStdString();
        }
    }
    replicated.sort(Qt::CaseInsensitive);
    const QStringList expected = {
        "tblContracts",          "tblCustomers",           "tblInvCheckOut",
        "tblInventory",     "tblInventoryActivity",  "tblInventoryBulk",       "tblOrderDetail",
        "tblOrderHeader",   "tblPayoutInstaller",    "tblPayoutInstallerOther", "tblPayoutSalesRep",
        "tblPayoutSalesRepOther", "tblPromotionInstaller", "tblPromotionSalesReps", "tblPurchases",
        "tlkpInstaller",    "tlkpInstallerZipCodes", "tlkpSalesman",           "tlkpTaxGroup",
        "tlkpTaxGroupItems", "tlkpTaxItem",
    };
    EXPECT_EQ(replicated, expected);
}

// A seed row that does not fit its field is refused without a word by the
// steps' inserts (they run without the fail-on-error option); the widths must
// hold the values the steps and the statement templates write.
TEST(SchemaCatalogue, FieldsHoldTheValuesTheStepsWrite)
{
    struct Case {
        int version; // the step that writes the value
        Db db;
        const char* table;
        const char* field;
        int length;
    };
    const Case cases[] = {
        {10, Db::Data, "tlkpPromotionType", "Description",
         int(qstrlen("Service Call - Pay Installation Mgr via Sale Rep Module"))},
        {1, Db::System, "Reports", "DateField", int(qstrlen("{qryReport_Commissions_DishNetwork.ActivationDate}"))},
        {1, Db::System, "Reports", "Report_Description",
         int(qstrlen("Dish Network Commission Research (Export to Excel)"))},
        {21, Db::System, "Reports", "RptName", int(qstrlen("ExpectedPaymentsDishNetworkbyOrder.rpt"))},
        {1, Db::Data, "tlkpIncomeInCategoryCodes", "AmountField", int(qstrlen("dIncomeEquipmentReinbursementAmount"))},
        {1, Db::Data, "tlkpIncomeInCategoryCodes", "CategoryCode", int(qstrlen("IncomeEquipmentReinbursement"))},
        {1, Db::Data, "tlkpTaxGroup", "TaxGroupCode", int(qstrlen("Tarrant County Sales Tax"))},
        {1, Db::Data, "tlkpTaxGroup", "Description", int(qstrlen("Texas Sales Tax, Tarrant County"))},
        {1, Db::Data, "tlkpSearchBy", "SearchBy", int(qstrlen("PrimaryReceiverSerialNumber"))},
        {7, Db::System, "Modules", "MailMergeSQLedit", int(qstrlen("qryReport_WordInvoice1ForEditing"))},
        {11, Db::Data, "tblUniqueID", "UniqueIDCode", int(qstrlen("PayoutInstallerOtherNum"))},
        {10, Db::Data, "tblFileStructureHeader", "UPDATE_TABLE", int(qstrlen("tblPaymentsDishNetwork"))},
        {10, Db::Data, "tblPaymentsDishNetwork", "ReferenceNumber2", 80},
        {10, Db::Data, "tblPaymentsDishNetwork", "Description", 80},
        {10, Db::Data, "tblPaymentsDishNetwork", "InvoiceNumber", 80},
        {10, Db::Data, "tblPaymentsDishNetwork", "CANum", 50},
        {10, Db::Data, "tblPaymentsDishNetwork", "PaymentType", 50},
        {16, Db::Data, "tlkpModel", "ItemType", int(qstrlen("Serialized"))},
    };
    for (const Case& c : cases) {
        const QList<CatalogueTable> schema = schemaAtVersion(c.version);
        const CatalogueTable* t = tableAt(schema, c.db, QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        const CatalogueField* f = findField(*t, QString::fromLatin1(c.field));
        ASSERT_NE(f, nullptr) << c.table << "." << c.field;
        EXPECT_EQ(f->type, dbText) << c.table << "." << c.field;
        EXPECT_GE(f->size, c.length) << c.table << "." << c.field << " at version " << c.version;
    }
}

TEST(SchemaCatalogue, StoredQueriesAppearWithTheirStepsAndParameters)
{
    EXPECT_EQ(findQuery(Db::Data, QStringLiteral("QRYREPORT_INVOICE"))->sqlSetInSteps, (QList<int>{1, 16, 20}));
    EXPECT_EQ(findQuery(Db::Data, QStringLiteral("sysQuery_PromotionLink"))->addedInStep, 11);

    auto namesAt = [](int version) {
        QStringList names;
        for (const CatalogueQuery& q : queriesAtVersion(version)) { names.append(q.name); }
        return names;
    };
    EXPECT_TRUE(namesAt(0).contains(QStringLiteral("qryReport_PayInstaller")));
    EXPECT_FALSE(namesAt(5).contains(QStringLiteral("qryReport_WordInvoice1")));
    EXPECT_FALSE(namesAt(18).contains(QStringLiteral("qryReport_Commissions_DishNetwork_All")));
    EXPECT_TRUE(namesAt(19).contains(QStringLiteral("qryReport_Commissions_DishNetwork_All")));

    auto parametersAt = [](int version) {
        QStringList names;
        for (const CatalogueQuery& q : queriesAtVersion(version)) {
            if (q.name != QStringLiteral("qryReport_WordInvoice1")) { continue; }
            for (const CatalogueParameter& p : q.parameters) {
                EXPECT_EQ(p.type, dbLong);
                names.append(p.name);
            }
        }
        return names;
    };
    EXPECT_EQ(parametersAt(6), (QStringList{"parmCustNum", "parmOrderNum"}));
    EXPECT_EQ(parametersAt(16), (QStringList{"parmCustNum", "parmOrderNum", "parmLocationNum"}));

    for (const QString& name : namesOutsideCatalogue()) {
        EXPECT_EQ(findTable(Db::Data, name), nullptr) << name.toStdString();
        EXPECT_EQ(findQuery(Db::Data, name), nullptr) << name.toStdString();
    }
}

TEST(SchemaCatalogue, DatabaseFileNames)
{
    EXPECT_EQ(databaseFileName(Db::Data), QStringLiteral("DATA.MDB"));
    EXPECT_EQ(databaseFileName(Db::System), QStringLiteral("System.MDB"));
    EXPECT_EQ(databaseFileName(Db::Contracts), QStringLiteral("Contracts.MDB"));
}
