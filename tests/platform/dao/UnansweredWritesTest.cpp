// Definitions written on the shop's server without waiting for each answer
// (UnansweredWrites.h), as a new shop is made: what they make is what the
// same definitions make one by one, a failure among them still fails the
// transaction whole, and a level rolled back takes back those written in it.

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Schema.h"
#include "platform/dao/postgres/UnansweredWrites.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/dao/StoreFixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace dao;

namespace {

FieldDef field(const TableDef& t, const char* name, int type, int size = 0)
{
    return t.CreateField(QLatin1String(name), type, size);
}

Index index(const TableDef& t, const char* name, const char* fields, bool primary, bool unique)
{
    Index i = t.CreateIndex(QLatin1String(name));
    i.setFields(QLatin1String(fields));
    i.setPrimary(primary);
    i.setUnique(unique || primary);
    return i;
}

// A few tables of the kinds a new shop has, in one transaction: fields of the
// engine's types and rules, keys and indexes (prefix indexes with them), a
// relation, a stored query, a field added and an index dropped afterwards.
void makeDefinitions(Database& db)
{
    db.BeginTrans();
    Schema& schema = db.schema();
    TableDef customers = schema.CreateTableDef(QStringLiteral("tblCustomers"));
    FieldDef number = field(customers, "CustNum", dbLong);
    number.setAttributes(dbAutoIncrField);
    customers.Fields().Append(number);
    FieldDef last = field(customers, "LastName", dbText, 30);
    last.setRequired(true);
    customers.Fields().Append(last);
    customers.Fields().Append(field(customers, "Active", dbBoolean));
    customers.Fields().Append(field(customers, "Balance", dbCurrency));
    customers.Fields().Append(field(customers, "Notes", dbMemo));
    schema.TableDefs().Append(customers);
    customers.Indexes().Append(index(customers, "PrimaryKey", "CustNum", true, true));
    customers.Indexes().Append(index(customers, "LastName", "LastName", false, false));

    TableDef orders = schema.CreateTableDef(QStringLiteral("tblOrderHeader"));
    orders.Fields().Append(field(orders, "OrderNum", dbLong));
    orders.Fields().Append(field(orders, "CustNum", dbLong));
    orders.Fields().Append(field(orders, "SerialNumber", dbText, 20));
    schema.TableDefs().Append(orders);
    orders.Indexes().Append(index(orders, "PrimaryKey", "OrderNum", true, true));
    orders.Indexes().Append(index(orders, "SerialNumber", "SerialNumber", false, false));
    Relation r = schema.CreateRelation(QStringLiteral("tblCustomerstblOrderHeader"), QStringLiteral("tblCustomers"),
                                       QStringLiteral("tblOrderHeader"), 0);
    r.Fields().Append(r.CreateField(QStringLiteral("CustNum"), QStringLiteral("CustNum")));
    schema.Relations().Append(r);
    schema.CreateQueryDef(QStringLiteral("qryOrders"),
                          QStringLiteral("SELECT tblOrderHeader.OrderNum, tblCustomers.LastName FROM tblCustomers "
                                         "INNER JOIN tblOrderHeader ON tblCustomers.CustNum = tblOrderHeader.CustNum"));

    orders.Fields().Append(field(orders, "Installer", dbText, 50));
    orders.Indexes().Append(index(orders, "Installer", "Installer", false, false));
    orders.Indexes().Delete(QStringLiteral("SerialNumber"));
    db.CommitTrans();
}

// What the store holds of the data schema, told without the schema's name
// and the numbers the server gives its objects: columns with their types,
// comments and defaults, indexes as made (the store's prefix indexes among
// them), constraints, views and the layer's metadata rows.
QString storeContents(Database& db)
{
    server::PostgresConnection* server = server::serverOf(db);
    if (!server) { return QStringLiteral("not on the server"); }
    QStringList lines;
    const char* const readings[] = {
        "SELECT c.relname::text || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' "
        "|| a.attnotnull::text || ' ' || coalesce(col_description(c.oid, a.attnum), '') || ' ' "
        "|| coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v') ORDER BY 1",
        "SELECT tablename::text || ' ' || regexp_replace(replace(indexdef, current_schema() || '.', ''), "
        "'INDEX [^ ]+ ON', 'INDEX ON') FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1",
        "SELECT conrelid::regclass::text || ' ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
        "WHERE connamespace = current_schema()::regnamespace ORDER BY 1",
        "SELECT viewname::text || ' ' || definition FROM pg_views WHERE schemaname = current_schema() ORDER BY 1",
        "SELECT tbl || ' ' || name || ' ' || required || allowZeroLength || attributes || ' ' "
        "|| coalesce(defaultValue, '') FROM qz_fields ORDER BY 1",
        "SELECT tbl || ' ' || name || ' ' || sqlName || isPrimary || isUnique FROM qz_indexes ORDER BY 1",
        "SELECT name || ' ' || tbl || ' ' || foreignTable || attributes FROM qz_relations ORDER BY 1",
        "SELECT name || ' ' || sql FROM qz_querydefs ORDER BY 1",
        "SELECT name || ' ' || attributes FROM qz_tables ORDER BY 1",
    };
    for (const char* reading : readings) {
        for (const QStringList& row : server->catalogueRows(reading, {})) { lines << row.value(0); }
    }
    return lines.join(u'\n');
}

class UnansweredWritesTest : public StoreTest {
protected:
    std::shared_ptr<Database> openOwn(dao::server::Settings& own)
    {
        makeOwnServerSchemas(own);
        return openShopDatabase(Store::Server, folder.path(), own, server::ShopDatabase::Data);
    }
};

TEST_P(UnansweredWritesTest, DefinitionsMakeWhatTheyMakeOneByOne)
{
    if (HasFatalFailure()) { return; }
    server::Settings waited;
    auto oneByOne = openOwn(waited);
    ASSERT_TRUE(oneByOne);
    const quint64 first = oneByOne->serverRoundTrips();
    makeDefinitions(*oneByOne);
    const quint64 waitedExchanges = oneByOne->serverRoundTrips() - first;

    server::Settings unansweredSettings;
    auto together = openOwn(unansweredSettings);
    ASSERT_TRUE(together);
    const quint64 before = together->serverRoundTrips();
    {
        const server::UnansweredWrites unanswered;
        makeDefinitions(*together);
    }
    const quint64 exchanges = together->serverRoundTrips() - before;

    const QString expected = storeContents(*oneByOne);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(storeContents(*together), expected);
    // The same definitions read back through the engine's objects.
    together->TableDefs().Refresh();
    TableDef orders = together->TableDefs().Item(QStringLiteral("tblOrderHeader"));
    EXPECT_TRUE(orders.Fields().Contains(QStringLiteral("Installer")));
    EXPECT_FALSE(orders.Indexes().Contains(QStringLiteral("SerialNumber")));
    EXPECT_EQ(orders.Fields().Item(QStringLiteral("SerialNumber")).Size(), 20);
    // Written unanswered, the definitions took far fewer waits for the server.
    EXPECT_LT(exchanges * 2, waitedExchanges);
}

TEST_P(UnansweredWritesTest, AWriteThatFailsFailsTheTransactionWhole)
{
    if (HasFatalFailure()) { return; }
    server::Settings own;
    auto db = openOwn(own);
    ASSERT_TRUE(db);
    makeDefinitions(*db);
    for (const char* row : {"'Adams'", "'Adams'"}) {
        db->Execute(QStringLiteral("INSERT INTO tblCustomers (LastName) VALUES (%1)").arg(QLatin1String(row)),
                    dbFailOnError);
    }
    long failure = 0;
    {
        const server::UnansweredWrites unanswered;
        try {
            db->BeginTrans();
            TableDef extra = db->CreateTableDef(QStringLiteral("tblExtra"));
            extra.Fields().Append(field(extra, "ExtraID", dbLong));
            db->TableDefs().Append(extra);
            // Two customers of one name: a unique index on it cannot be made.
            TableDef customers = db->TableDefs().Item(QStringLiteral("tblCustomers"));
            customers.Indexes().Append(index(customers, "OneName", "LastName", false, true));
            db->CommitTrans();
        } catch (const AppError& e) {
            failure = e.number();
            db->Rollback();
        }
    }
    EXPECT_EQ(failure, Err::DuplicateKey);
    db->TableDefs().Refresh();
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("tblExtra")));
    EXPECT_FALSE(db->TableDefs().Item(QStringLiteral("tblCustomers")).Indexes().Contains(QStringLiteral("OneName")));
    // The connection goes on working.
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers")).value_or(QVariant()).toInt(), 2);
}

TEST_P(UnansweredWritesTest, ALevelRolledBackTakesBackWhatWasWrittenInItAlone)
{
    if (HasFatalFailure()) { return; }
    server::Settings own;
    auto db = openOwn(own);
    ASSERT_TRUE(db);
    {
        const server::UnansweredWrites unanswered;
        db->BeginTrans();
        TableDef kept = db->CreateTableDef(QStringLiteral("tblKept"));
        kept.Fields().Append(field(kept, "KeptID", dbLong));
        db->TableDefs().Append(kept);
        db->BeginTrans();
        TableDef undone = db->CreateTableDef(QStringLiteral("tblUndone"));
        undone.Fields().Append(field(undone, "UndoneID", dbLong));
        db->TableDefs().Append(undone);
        db->Rollback();
        // Read inside the transaction, the table written unanswered is there.
        EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM tblKept")).value_or(QVariant()).toInt(), 0);
        db->CommitTrans();
    }
    db->TableDefs().Refresh();
    EXPECT_TRUE(db->TableDefs().Contains(QStringLiteral("tblKept")));
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("tblUndone")));
}

INSTANTIATE_TEST_SUITE_P(Stores, UnansweredWritesTest, ::testing::Values(Store::Server), storeName);

} // namespace
