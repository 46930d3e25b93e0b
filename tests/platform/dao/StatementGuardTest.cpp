// A person's statements weighed before they run, on each store: what they
// would do is told without carrying out any of it, and what is never let
// through (the store's settings, its own catalogue, the engine's metadata) is
// refused in words, leaving the connection as it was.

#include "platform/dao/StatementGuard.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/dao/StoreFixture.h"

namespace {

class StatementPlans : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        db = openStore();
        db->Execute(QStringLiteral("CREATE TABLE Sales (Customer TEXT(40), Qty LONG)"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Sales VALUES ('Ames', 1)"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Sales VALUES ('Bell', 2)"), dao::dbFailOnError);
    }

    qint64 sum() { return db->firstValue(QStringLiteral("SELECT Sum(Qty) FROM Sales")).value_or(QVariant()).toLongLong(); }

    // The connection still writes, and its catalogue is the store's own
    // again: nothing a refused statement said took effect.
    void expectConnectionAsItWas()
    {
        EXPECT_NO_THROW(db->Execute(QStringLiteral("UPDATE Sales SET Qty = Qty + 10"), dao::dbFailOnError));
        EXPECT_EQ(sum(), 23);
        db->Execute(QStringLiteral("UPDATE Sales SET Qty = Qty - 10"), dao::dbFailOnError);
        if (!onServer()) {
            EXPECT_EQ(db->firstValue(QStringLiteral("PRAGMA writable_schema")).value_or(QVariant()).toInt(), 0);
            EXPECT_EQ(db->firstValue(QStringLiteral("PRAGMA query_only")).value_or(QVariant()).toInt(), 0);
        }
    }

    std::shared_ptr<dao::Database> db;
};

// What each statement would do, told without running it.
TEST_P(StatementPlans, APlanTellsWhatAStatementWouldDoAndRunsNoneOfIt)
{
    struct Case {
        const char* sql;
        unsigned changes;  // what it changes: rows, tables; a statement that changes nothing reads
        QStringList changed;
        QStringList schema;
    };
    const Case cases[] = {
        {"SELECT * FROM Sales WHERE Qty > 1", 0, {}, {}},
        {"UPDATE Sales SET Qty = 9", dao::ChangeRows, {QStringLiteral("Sales")}, {}},
        {"DELETE * FROM Sales WHERE Qty = 1", dao::ChangeRows, {QStringLiteral("Sales")}, {}},
        {"INSERT INTO Sales (Customer, Qty) VALUES ('Cole', 3)", dao::ChangeRows, {QStringLiteral("Sales")}, {}},
        {"CREATE TABLE Notes (Note TEXT(50))", dao::ChangeTables, {}, {QStringLiteral("table Notes will be created")}},
        // Its rows go with it, with no change of rows of their own.
        {"DROP TABLE Sales", dao::ChangeTables | dao::ChangeRows, {}, {QStringLiteral("table Sales will be dropped")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const dao::StatementActions plan = dao::planStatements(*db, QLatin1String(c.sql));
        EXPECT_TRUE(plan.refused.isEmpty()) << plan.refused.toStdString();
        EXPECT_EQ(plan.kinds & (dao::ChangeRows | dao::ChangeTables), c.changes);
        if (c.changes == 0) { EXPECT_EQ(plan.kinds, unsigned(dao::ReadRows)); }
        EXPECT_EQ(plan.changedTables, c.changed);
        EXPECT_EQ(plan.schemaChanges, c.schema);
        EXPECT_EQ(sum(), 3);
    }
    EXPECT_TRUE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Sales")));
    EXPECT_FALSE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Notes")));
}

// The store's settings of the connection, its own catalogue and the engine
// layer's metadata are never reached: refused in words by the plan (and so
// before anything is asked), and the connection works on as it did. A
// setting is the store's own by nature: a pragma of the file, a SET or
// set_config of the server.
TEST_P(StatementPlans, WhatIsNeverLetThroughIsRefusedWithoutTakingEffect)
{
    struct Case {
        QString sql;
        QString refused;  // words of the refusal
    };
    QList<Case> cases = {
        {QStringLiteral("UPDATE qz_properties SET Value = 'x'"), QStringLiteral("engine's own table qz_properties")},
        {QStringLiteral("INSERT INTO qz_querydefs (Name) VALUES ('q')"), QStringLiteral("engine's own table qz_querydefs")},
    };
    if (onServer()) {
        cases += {
            {QStringLiteral("SET default_transaction_read_only = on"), QStringLiteral("setting")},
            {QStringLiteral("SELECT Customer FROM Sales; SET search_path = public"), QStringLiteral("setting")},
            {QStringLiteral("SELECT set_config('default_transaction_read_only', 'on', false)"), QStringLiteral("set_config")},
            {QStringLiteral("UPDATE pg_catalog.pg_class SET relname = relname WHERE 1 = 0"),
             QStringLiteral("server's own catalogue (pg_class)")},
            {QStringLiteral("DELETE FROM pg_class WHERE 1 = 0"), QStringLiteral("server's own catalogue (pg_class)")},
            {QStringLiteral("SELECT * FROM information_schema.tables"), QStringLiteral("server's own catalogue")},
            {QStringLiteral("UPDATE %1.Sales SET Qty = 0").arg(settings.systemSchema), settings.systemSchema},
            {QStringLiteral("DROP TABLE qz_properties"), QStringLiteral("engine's own table qz_properties")},
            {QStringLiteral("GRANT ALL ON Sales TO PUBLIC"), QStringLiteral("a GRANT statement")},
        };
    } else {
        cases += {
            {QStringLiteral("PRAGMA writable_schema = ON"), QStringLiteral("pragma writable_schema = ON")},
            {QStringLiteral("PRAGMA query_only = ON"), QStringLiteral("pragma query_only = ON")},
            {QStringLiteral("pragma main.query_only(1)"), QStringLiteral("pragma query_only = 1")},
            {QStringLiteral("SELECT Customer FROM Sales; PRAGMA query_only = 1"), QStringLiteral("pragma query_only")},
            {QStringLiteral("EXPLAIN PRAGMA writable_schema = 1"), QStringLiteral("pragma writable_schema")},
            {QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE Sales (garbage' WHERE name = 'Sales'"),
             QStringLiteral("engine's own table sqlite_master")},
            {QStringLiteral("DELETE FROM sqlite_schema WHERE name = 'Sales'"), QStringLiteral("engine's own table sqlite_schema")},
            {QStringLiteral("CREATE TRIGGER Spoil AFTER INSERT ON Sales BEGIN UPDATE sqlite_master SET sql = 'x'; END"),
             QStringLiteral("engine's own table sqlite_master")},
        };
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_TRUE(dao::refusedByWords(*db, c.sql).contains(c.refused, Qt::CaseInsensitive))
            << dao::refusedByWords(*db, c.sql).toStdString();
        const dao::StatementActions plan = dao::planStatements(*db, c.sql);
        EXPECT_TRUE(plan.refused.startsWith(QStringLiteral("it "))) << plan.refused.toStdString();
        EXPECT_TRUE(plan.refused.contains(c.refused, Qt::CaseInsensitive)) << plan.refused.toStdString();
        expectConnectionAsItWas();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StatementPlans, everyStore(), storeName);

} // namespace
