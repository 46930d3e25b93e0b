// The schema objects (table, field, index, relation and query definitions,
// properties) on each store: a database file, and a schema of the shop's
// server the test program starts (a parameter of the fixture). What only a
// file has (SQLite's own messages, its rebuilt tables, plain-SQL views read
// back) is tested on a file alone.

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/platform/dao/StoreFixture.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QUuid>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

using namespace dao;

namespace {

long errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

FieldDef field(const TableDef& t, const char* name, int type, int size = 0, bool azl = false)
{
    FieldDef f = t.CreateField(QLatin1String(name), type, size);
    f.setAllowZeroLength(azl);
    return f;
}

// A customers table as the upgrade steps find it: a key on CustNum (the rows
// are the fixture's to add).
TableDef customersTable(Schema& schema, const QString& name)
{
    TableDef t = schema.CreateTableDef(name);
    t.Fields().Append(field(t, "CustNum", dbLong));
    t.Fields().Append(field(t, "LastName", dbText, 30));
    t.Fields().Append(field(t, "Amount", dbCurrency));
    schema.TableDefs().Append(t);
    Index key = t.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("CustNum"));
    key.setPrimary(true);
    key.setUnique(true);
    t.Indexes().Append(key);
    return t;
}

// One database file, opened on its own connection, that a test can close and
// open again to see what was really stored.
class SchemaFileTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }

    void open()
    {
        m_connection = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_folder.file(QStringLiteral("DATA.MDB")));
        ASSERT_TRUE(db.open());
        schema = std::make_unique<Schema>(db);
    }

    void close()
    {
        schema.reset();
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    void reopen()
    {
        close();
        open();
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

    // Runs SQL on the test's connection; returns SQLite's message on failure, "" on success.
    QString sql(const QString& text)
    {
        QSqlQuery q(db());
        return q.exec(text) ? QString() : q.lastError().databaseText();
    }

    QVariant scalar(const QString& text)
    {
        QSqlQuery q(db());
        if (!q.exec(text)) {
            ADD_FAILURE() << text.toStdString() << ": " << q.lastError().databaseText().toStdString();
            return {};
        }
        return q.next() ? q.value(0) : QVariant();
    }

    // The customers table with a few rows.
    TableDef makeCustomers(const QString& name = QStringLiteral("tblCustomers"))
    {
        TableDef t = customersTable(*schema, name);
        EXPECT_EQ(sql(QStringLiteral("INSERT INTO %1 (CustNum, LastName, Amount) VALUES "
                                     "(1, 'Adams', 10.5), (2, 'Baker', 20), (3, 'Clark', NULL)").arg(name)), QString());
        return t;
    }

    QStringList columnNames(const QString& table)
    {
        QStringList names;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        while (q.next()) { names << q.value(0).toString(); }
        return names;
    }

    std::unique_ptr<Schema> schema;

private:
    TempFolder m_folder;
    QString m_connection;
};

// One database of the engine on each store, which a test can close and open
// again to see what was really stored.
class SchemaTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        open();
    }
    void TearDown() override { close(); }

    void open()
    {
        db = openStore();
        schema = &db->schema();
    }

    void close()
    {
        schema = nullptr;
        if (db) { db->Close(); }
        db.reset();
    }

    void reopen()
    {
        close();
        open();
    }

    // Runs a statement of the engine's dialect whole: 0, or the engine's error number.
    long run(const QString& text)
    {
        return errorOf([&] { db->Execute(text, dbFailOnError); });
    }

    // The same, with the error's number and description when it fails, "" when it runs.
    QString sql(const QString& text)
    {
        try {
            db->Execute(text, dbFailOnError);
        } catch (const AppError& e) {
            return QString::number(e.number()) + u' ' + e.description();
        }
        return QString();
    }

    QVariant scalar(const QString& text)
    {
        try {
            return db->firstValue(text).value_or(QVariant());
        } catch (const AppError& e) {
            ADD_FAILURE() << text.toStdString() << ": " << e.description().toStdString();
        }
        return {};
    }

    // The customers table with a few rows.
    TableDef makeCustomers(const QString& name = QStringLiteral("tblCustomers"))
    {
        TableDef t = customersTable(*schema, name);
        for (const char* row : {"1, 'Adams', 10.5", "2, 'Baker', 20", "3, 'Clark', NULL"}) {
            EXPECT_EQ(sql(QStringLiteral("INSERT INTO %1 (CustNum, LastName, Amount) VALUES (%2)")
                              .arg(name, QLatin1String(row))),
                      QString());
        }
        return t;
    }

    // The customers, and order headers related to them by CustNum with
    // `attributes` (the relation appended).
    Relation makeOrdersOfCustomers(int attributes)
    {
        makeCustomers();
        TableDef orders = schema->CreateTableDef(QStringLiteral("tblOrderHeader"));
        orders.Fields().Append(field(orders, "OrderNum", dbLong));
        orders.Fields().Append(field(orders, "CustNum", dbLong));
        schema->TableDefs().Append(orders);
        Relation r = schema->CreateRelation(QStringLiteral("tblCustomerstblOrderHeader"), QStringLiteral("tblCustomers"),
                                            QStringLiteral("tblOrderHeader"), attributes);
        r.Fields().Append(r.CreateField(QStringLiteral("CustNum"), QStringLiteral("CustNum")));
        schema->Relations().Append(r);
        return r;
    }

    // The store's columns of a table in order, in lower case (a server folds them).
    QString columnNames(const QString& table) { return db->columnNames(table).join(u',').toLower(); }

    std::shared_ptr<Database> db;
    Schema* schema = nullptr;
};

TEST_P(SchemaTest, TableDefinitionReadsBackAfterReopeningTheFile)
{
    struct Case { const char* name; int type; int size; bool required; bool azl; int expectedSize; };
    const Case cases[] = {
        {"Flag", dbBoolean, 0, false, false, 1},   {"Small", dbInteger, 0, true, false, 2},
        {"Number", dbLong, 0, false, false, 4},    {"Money", dbCurrency, 0, false, false, 8},
        {"Ratio", dbDouble, 0, false, false, 8},   {"When", dbDate, 0, false, false, 8},
        {"Code", dbText, 20, true, false, 20},     {"Note", dbText, 255, false, true, 255},
        {"Memo", dbMemo, 0, false, true, 0},       {"Tiny", dbByte, 0, false, false, 1},
    };
    TableDef t = schema->CreateTableDef(QStringLiteral("tblMixed"));
    for (const Case& c : cases) {
        FieldDef f = t.CreateField(QLatin1String(c.name), c.type, c.size);
        f.setRequired(c.required);
        f.setAllowZeroLength(c.azl);
        t.Fields().Append(f);
    }
    FieldDef when = t.Fields().Item(QStringLiteral("When"));
    Property format = when.CreateProperty(QStringLiteral("Format"), dbText, QStringLiteral("mm/dd/yyyy hh:nn:ss"));
    when.Properties().Append(format);
    t.Properties().Append(t.CreateProperty(QStringLiteral("Description"), dbText, QStringLiteral("All kinds")));
    schema->TableDefs().Append(t);
    t.Fields().Item(QStringLiteral("Code")).Properties().Append(
        t.CreateProperty(QStringLiteral("Caption"), dbText, QStringLiteral("Item code")));

    reopen();
    TableDef back = schema->TableDefs().Item(QStringLiteral("TBLMIXED"));
    EXPECT_EQ(back.Name(), QStringLiteral("tblMixed"));
    EXPECT_TRUE(back.Updatable());
    ASSERT_EQ(back.Fields().Count(), int(std::size(cases)));
    int position = 0;
    for (const Case& c : cases) {
        FieldDef f = back.Fields().Item(QLatin1String(c.name));
        EXPECT_EQ(f.Type(), c.type) << c.name;
        EXPECT_EQ(f.Size(), c.expectedSize) << c.name;
        EXPECT_EQ(f.Required(), c.required) << c.name;
        EXPECT_EQ(f.AllowZeroLength(), c.azl) << c.name;
        EXPECT_EQ(f.OrdinalPosition(), position++) << c.name;
    }
    EXPECT_EQ(back.Fields().Item(QStringLiteral("when")).Properties().Item(QStringLiteral("format")).Value(),
              QVariant(QStringLiteral("mm/dd/yyyy hh:nn:ss")));
    EXPECT_EQ(back.Fields().Item(QStringLiteral("Code")).Properties().Item(QStringLiteral("Caption")).Value(),
              QVariant(QStringLiteral("Item code")));
    EXPECT_EQ(back.Properties().Item(QStringLiteral("Description")).Value(), QVariant(QStringLiteral("All kinds")));

    if (!onServer()) {
        // The recordset side reads the same through the metadata interface.
        const auto meta = readFieldMeta(bare::connection(*db), QStringLiteral("TBLMIXED"), QStringLiteral("code"));
        ASSERT_TRUE(meta.has_value());
        EXPECT_EQ(meta->type, dbText);
        EXPECT_EQ(meta->size, 20);
        EXPECT_TRUE(meta->required);
        EXPECT_FALSE(meta->allowZeroLength);
        EXPECT_EQ(meta->ordinalPosition, 6);
        EXPECT_EQ(meta->properties.value(QStringLiteral("Caption")), QVariant(QStringLiteral("Item code")));
        EXPECT_EQ(readFieldMeta(bare::connection(*db), QStringLiteral("tblMixed"), QStringLiteral("When"))
                      ->properties.value(QStringLiteral("Format")),
                  QVariant(QStringLiteral("mm/dd/yyyy hh:nn:ss")));
    }
    // A recordset's fields tell their table's rules and properties, from the
    // file's catalogue or the server's.
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblMixed"), dbOpenDynaset);
        const Field code = rs->Fields(QStringLiteral("Code"));
        EXPECT_TRUE(code.Required());
        EXPECT_FALSE(code.AllowZeroLength());
        EXPECT_TRUE(rs->Fields(QStringLiteral("Note")).AllowZeroLength());
        EXPECT_FALSE(rs->Fields(QStringLiteral("Note")).Required());
        EXPECT_EQ(code.Properties(QStringLiteral("Caption")), QVariant(QStringLiteral("Item code")));
        EXPECT_EQ(rs->Fields(QStringLiteral("when")).Properties(QStringLiteral("FORMAT")),
                  QVariant(QStringLiteral("mm/dd/yyyy hh:nn:ss")));
        EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("Note")).Properties(QStringLiteral("Caption")); }),
                  Err::PropertyNotFound);
        // A Null for a required field is refused before anything is written.
        rs->AddNew();
        rs->Fields(QStringLiteral("Small")).setValue(7);
        rs->Fields(QStringLiteral("Code")).setValue(QVariant());
        EXPECT_EQ(errorOf([&] { rs->Update(); }), Err::FieldRequired);
        rs->CancelUpdate();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblMixed")).toInt(), 0);
    }

    // A recordset's fields have their columns' properties on every store: a
    // window shows a time of day by its field's Format.
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT [When], Code FROM tblMixed"), dbOpenDynaset);
    EXPECT_EQ(rs->Fields(QStringLiteral("When")).Properties(QStringLiteral("Format")),
              QVariant(QStringLiteral("mm/dd/yyyy hh:nn:ss")));
    EXPECT_EQ(rs->Fields(QStringLiteral("Code")).Properties(QStringLiteral("Caption")), QVariant(QStringLiteral("Item code")));

    // Text compares without regard to case, as the engine did.
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblMixed (Small, Code) VALUES (1, 'AbC')")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblMixed WHERE Code = 'abc'")).toInt(), 1);
    // The field's rules hold on every store, with the engine's numbers.
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblMixed (Small, Code) VALUES (2, '')")), Err::ZeroLengthString);
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblMixed (Small, Code) VALUES (2, '123456789012345678901')")),
              Err::FieldTooSmall);
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblMixed (Code) VALUES ('x')")), Err::FieldRequired);

    // A Yes/No column reads as a flag on every store, in a table's rows and
    // in a statement's: a grid ticks it, a report's formula tests it.
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblMixed SET Flag = True WHERE Small = 1")), QString());
    for (const int type : {dbOpenDynaset, dbOpenSnapshot}) {
        const auto flags = db->OpenRecordset(QStringLiteral("SELECT Flag, Small FROM tblMixed WHERE Small = 1"), type);
        EXPECT_EQ(flags->Fields(QStringLiteral("Flag")).Type(), dbBoolean) << type;
        EXPECT_EQ(flags->Fields(QStringLiteral("Flag")).Value(), QVariant(true)) << type;
        EXPECT_EQ(flags->Fields(QStringLiteral("Small")).Value(), QVariant(1)) << type;
    }
}

TEST_P(SchemaTest, TableNamesAreUniqueWithoutRegardToCaseAndMetadataStaysHidden)
{
    makeCustomers();
    TableDef again = schema->CreateTableDef(QStringLiteral("TBLCUSTOMERS"));
    again.Fields().Append(field(again, "X", dbLong));
    EXPECT_EQ(errorOf([&] { schema->TableDefs().Append(again); }), Err::ObjectExists);
    EXPECT_EQ(errorOf([&] { schema->TableDefs().Item(QStringLiteral("tblNothing")); }), Err::ItemNotFound);
    TableDef empty = schema->CreateTableDef(QStringLiteral("tblEmpty"));
    EXPECT_EQ(errorOf([&] { schema->TableDefs().Append(empty); }), Err::NoFieldDefined);

    QStringList names;
    for (const TableDef& t : schema->TableDefs()) { names << t.Name(); }
    EXPECT_EQ(names, QStringList{QStringLiteral("tblCustomers")});

    // A table made by plain SQL shows up without an explicit Refresh.
    ASSERT_EQ(sql(QStringLiteral("CREATE TABLE tblLater (a INTEGER PRIMARY KEY, b TEXT, c CURRENCY, d DATETIME)")),
              QString());
    EXPECT_TRUE(schema->TableDefs().Contains(QStringLiteral("TBLLATER")));
    EXPECT_EQ(schema->TableDefs().Count(), 2);
    // Its fields have the engine's types its statement named.
    QList<int> types;
    for (const FieldDef& f : schema->TableDefs().Item(QStringLiteral("tblLater")).Fields()) { types << f.Type(); }
    EXPECT_EQ(types, (QList<int>{dbLong, dbText, dbCurrency, dbDate}));
}

TEST_P(SchemaTest, ColumnsAndIndexesTheServerKeepsForItselfAreNoFields)
{
    if (!onServer()) { GTEST_SKIP() << "only the server's tables have a hidden key"; }
    makeCustomers();
    // Made without a whole-number key in its statement, the table has the
    // store's own (the index below is made on it).
    ASSERT_EQ(sql(QStringLiteral("CREATE UNIQUE INDEX tblCustomers__qz_key ON tblCustomers (__qz_key)")), QString());
    reopen();
    TableDef t = schema->TableDefs().Item(QStringLiteral("tblCustomers"));
    QStringList names;
    for (const FieldDef& f : t.Fields()) { names << f.Name(); }
    EXPECT_EQ(names, (QStringList{"CustNum", "LastName", "Amount"}));
    EXPECT_EQ(t.Indexes().Count(), 1);
    // Fields still come and go beside it.
    t.Fields().Append(field(t, "Region", dbText, 10, true));
    t.Fields().Delete(QStringLiteral("Amount"));
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")), QStringLiteral("custnum,lastname,region"));
    EXPECT_EQ(t.Fields().Count(), 3);
}

TEST_P(SchemaTest, IndexNamesRepeatAcrossTablesAndReadBack)
{
    makeCustomers();
    TableDef orders = schema->CreateTableDef(QStringLiteral("tblOrderHeader"));
    orders.Fields().Append(field(orders, "CustNum", dbLong));
    orders.Fields().Append(field(orders, "OrderNum", dbLong));
    Index key = orders.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("+CustNum;-OrderNum"));
    key.setPrimary(true);
    orders.Indexes().Append(key);   // appended with the table
    schema->TableDefs().Append(orders);
    Index byOrder = orders.CreateIndex(QStringLiteral("OrderNum"));
    IndexField f = byOrder.CreateField(QStringLiteral("OrderNum"));
    byOrder.Fields().Append(f);
    byOrder.setIgnoreNulls(true);
    orders.Indexes().Append(byOrder);

    reopen();
    Index customersKey = schema->TableDefs().Item(QStringLiteral("tblCustomers")).Indexes().Item(QStringLiteral("primarykey"));
    Index ordersKey = schema->TableDefs().Item(QStringLiteral("tblOrderHeader")).Indexes().Item(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(customersKey.Name(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(ordersKey.Name(), QStringLiteral("PrimaryKey"));
    EXPECT_NE(customersKey.sqlName(), ordersKey.sqlName());
    EXPECT_EQ(ordersKey.sqlName().toLower(), QStringLiteral("tblorderheader__primarykey"));
    EXPECT_TRUE(ordersKey.Primary());
    EXPECT_TRUE(ordersKey.Unique());
    EXPECT_FALSE(ordersKey.Foreign());
    EXPECT_EQ(ordersKey.FieldsText(), QStringLiteral("+CustNum;-OrderNum"));
    ASSERT_EQ(ordersKey.Fields().Count(), 2);
    EXPECT_EQ(ordersKey.Fields().Item(1).Attributes(), dbDescending);
    Index other = schema->TableDefs().Item(QStringLiteral("tblOrderHeader")).Indexes().Item(QStringLiteral("OrderNum"));
    EXPECT_FALSE(other.Unique());
    EXPECT_TRUE(other.IgnoreNulls());
    EXPECT_EQ(other.Properties().Item(QStringLiteral("Fields")).Value(), QVariant(QStringLiteral("+OrderNum")));
}

TEST_P(SchemaTest, PrimaryIndexIsRebuiltByDroppingAndCreatingIt)
{
    TableDef t = makeCustomers();
    // What the location step does: a new key field, a value for every row, a new key.
    t.Fields().Append(t.CreateField(QStringLiteral("LocationNum"), dbInteger));
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblCustomers SET LocationNum = 1")), QString());
    ASSERT_TRUE(t.Indexes().Contains(QStringLiteral("PrimaryKey")));
    t.Indexes().Delete(QStringLiteral("PrimaryKey"));
    EXPECT_FALSE(t.Indexes().Contains(QStringLiteral("PrimaryKey")));
    Index key = t.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("LocationNum;CustNum"));
    key.setUnique(true);
    key.setPrimary(true);
    key.setIgnoreNulls(false);
    t.Indexes().Append(key);

    reopen();
    TableDef back = schema->TableDefs().Item(QStringLiteral("tblCustomers"));
    EXPECT_EQ(back.RecordCount(), 3);
    EXPECT_EQ(back.Indexes().Count(), 1);
    EXPECT_EQ(back.Indexes().Item(QStringLiteral("PrimaryKey")).FieldsText(), QStringLiteral("+LocationNum;+CustNum"));
    // The same customer number may now exist once per location.
    EXPECT_EQ(sql(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum) VALUES (2, 1)")), QString());
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum) VALUES (2, 1)")), Err::DuplicateKey);
}

TEST_P(SchemaTest, IndexCreationRefusals)
{
    TableDef t = makeCustomers();
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblCustomers (CustNum, LastName) VALUES (4, 'adams')")), QString());
    auto index = [&](const char* name, const char* fields, bool unique, bool primary) {
        Index idx = t.CreateIndex(QLatin1String(name));
        idx.setFields(QLatin1String(fields));
        idx.setUnique(unique);
        idx.setPrimary(primary);
        return errorOf([&] { t.Indexes().Append(idx); });
    };
    EXPECT_EQ(index("LastName", "LastName", true, false), Err::DuplicateKey);   // Adams and adams
    EXPECT_FALSE(t.Indexes().Contains(QStringLiteral("LastName")));
    EXPECT_EQ(index("primarykey", "LastName", false, false), Err::IndexExists);
    EXPECT_EQ(index("Second", "LastName", true, true), Err::PrimaryKeyExists);
    EXPECT_EQ(index("Nothing", "", false, false), Err::NoFieldDefined);
    EXPECT_EQ(index("Missing", "NoSuchField", false, false), Err::ItemNotFound);
    EXPECT_EQ(index("LastName", "LastName", false, false), 0);
    Index appended = t.Indexes().Item(QStringLiteral("LastName"));
    EXPECT_EQ(errorOf([&] { appended.setUnique(true); }), Err::InvalidOperation);
    EXPECT_EQ(errorOf([&] { t.Indexes().Delete(QStringLiteral("NoSuchIndex")); }), Err::ItemNotFound);
}

TEST_P(SchemaTest, FieldTypeChangeInPlace)
{
    // The steps of an in-place type change, as the upgrade uses this layer:
    // rename out of the way, add the new field at the old position, copy, drop.
    TableDef t = makeCustomers();
    FieldDef old = t.Fields().Item(QStringLiteral("LastName"));
    const int position = old.OrdinalPosition();
    old.setName(QStringLiteral("XXX1"));
    FieldDef wider = t.CreateField(QStringLiteral("LastName"), dbText, 50);
    wider.setAllowZeroLength(true);
    wider.setOrdinalPosition(position);
    t.Fields().Append(wider);
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblCustomers SET LastName = XXX1")), QString());
    t.Fields().Delete(QStringLiteral("XXX1"));
    // The field keeps the old one's place on every store, and its own rules.
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")), QStringLiteral("custnum,lastname,amount"));
    EXPECT_EQ(t.Fields().Item(QStringLiteral("LastName")).OrdinalPosition(), 1);
    EXPECT_EQ(t.Fields().Item(QStringLiteral("LastName")).Size(), 50);
    {
        const auto all = db->OpenRecordset(QStringLiteral("SELECT * FROM tblCustomers"), dbOpenSnapshot);
        EXPECT_EQ(all->Fields(1).Name(), QStringLiteral("LastName"));
    }
    EXPECT_EQ(sql(QStringLiteral("INSERT INTO tblCustomers VALUES (4, '', 1)")), QString());
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblCustomers VALUES (5, '%1', 1)").arg(QString(51, u'x'))),
              Err::FieldTooSmall);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LastName FROM tblCustomers WHERE CustNum = 2")).toString(),
              QStringLiteral("Baker"));

    // Narrowing below the data: the copy fails on the long value.
    t.Fields().Item(QStringLiteral("LastName")).setName(QStringLiteral("XXX1"));
    t.Fields().Append(t.CreateField(QStringLiteral("LastName"), dbText, 3));
    EXPECT_EQ(run(QStringLiteral("UPDATE tblCustomers SET LastName = XXX1")), Err::FieldTooSmall);
}

// Names are the person's text: a "%1" in a field's name is part of the name
// wherever a statement carries it (the text field's size check, a counter
// taking its column's place and numbering on from its greatest number).
TEST_P(SchemaTest, FieldsNamedWithAPercentAndADigitAreMadeAndMovedAsNamed)
{
    TableDef t = schema->CreateTableDef(QStringLiteral("tblTickets"));
    t.Fields().Append(field(t, "No%1", dbLong));
    FieldDef name = t.CreateField(QStringLiteral("Name%1"), dbText, 5);
    t.Fields().Append(name);
    schema->TableDefs().Append(t);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblTickets ([No%1], [Name%1]) VALUES (7, 'Adams')")), QString());
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblTickets ([No%1], [Name%1]) VALUES (9, 'Baker')")), QString());
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblTickets ([No%1], [Name%1]) VALUES (10, 'Cooper')")), Err::FieldTooSmall);

    // The number becomes a counter at its own place, as the upgrade changes a type.
    FieldDef old = t.Fields().Item(QStringLiteral("No%1"));
    old.setName(QStringLiteral("XXX1"));
    FieldDef counter = t.CreateField(QStringLiteral("No%1"), dbLong);
    counter.setAttributes(dbAutoIncrField);
    counter.setOrdinalPosition(0);
    t.Fields().Append(counter);
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblTickets SET [No%1] = XXX1")), QString());
    t.Fields().Delete(QStringLiteral("XXX1"));
    EXPECT_EQ(columnNames(QStringLiteral("tblTickets")), QStringLiteral("no%1,name%1"));
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblTickets ([Name%1]) VALUES ('Clark')")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT [No%1] FROM tblTickets WHERE [Name%1] = 'Clark'")).toInt(), 10);
}

TEST_P(SchemaTest, ChangingARuleOfAStoredFieldKeepsItsDataAndIndexes)
{
    TableDef t = makeCustomers();
    FieldDef amount = t.Fields().Item(QStringLiteral("Amount"));
    EXPECT_EQ(errorOf([&] { amount.setRequired(true); }), Err::FieldRequired);   // Clark has none
    EXPECT_FALSE(amount.Required());
    EXPECT_EQ(t.Indexes().Count(), 1);
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblCustomers SET Amount = 0 WHERE Amount IS NULL")), QString());
    amount.setRequired(true);
    EXPECT_TRUE(amount.Required());
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblCustomers (CustNum) VALUES (9)")), Err::FieldRequired);
    EXPECT_EQ(t.Indexes().Item(QStringLiteral("PrimaryKey")).FieldsText(), QStringLiteral("+CustNum"));
    EXPECT_EQ(errorOf([&] { amount.setType(dbDouble); }), Err::InvalidOperation);
    EXPECT_EQ(errorOf([&] { amount.setSize(4); }), Err::InvalidOperation);

    FieldDef name = t.Fields().Item(QStringLiteral("LastName"));
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblCustomers (CustNum, LastName, Amount) VALUES (6, '', 1)")),
              Err::ZeroLengthString);
    name.setAllowZeroLength(true);
    EXPECT_EQ(sql(QStringLiteral("INSERT INTO tblCustomers (CustNum, LastName, Amount) VALUES (5, '', 1)")), QString());
}

TEST_P(SchemaTest, SchemaChangesRollBackWithTheCallersTransaction)
{
    TableDef t = makeCustomers();
    db->BeginTrans();
    FieldDef first = field(t, "First", dbLong);
    first.setOrdinalPosition(0);
    t.Fields().Append(first);
    t.Fields().Item(QStringLiteral("Amount")).setName(QStringLiteral("Total"));
    db->Rollback();
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")), QStringLiteral("custnum,lastname,amount"));
    TableDef back = schema->TableDefs().Item(QStringLiteral("tblCustomers"));
    EXPECT_FALSE(back.Fields().Contains(QStringLiteral("First")));
    EXPECT_TRUE(back.Fields().Contains(QStringLiteral("Amount")));
    EXPECT_EQ(back.Indexes().Count(), 1);
}

TEST_P(SchemaTest, PropertiesNotFoundExistsAndBuiltIns)
{
    TableDef t = makeCustomers();
    FieldDef amount = t.Fields().Item(QStringLiteral("Amount"));
    // The set-or-create idiom of the upgrade steps.
    auto setProperty = [](auto object, const QString& name, int type, const QVariant& value) {
        try {
            object.Properties().Item(name).setValue(value);
        } catch (const AppError& e) {
            ASSERT_EQ(e.number(), Err::PropertyNotFound);
            object.Properties().Append(object.CreateProperty(name, type, value));
        }
    };
    setProperty(amount, QStringLiteral("Format"), dbText, QStringLiteral("h:nn:ss ampm"));
    setProperty(amount, QStringLiteral("format"), dbText, QStringLiteral("mm/dd/yyyy hh:nn:ss"));
    EXPECT_EQ(errorOf([&] { amount.Properties().Item(QStringLiteral("Caption")); }), Err::PropertyNotFound);
    EXPECT_EQ(errorOf([&] {
                  amount.Properties().Append(amount.CreateProperty(QStringLiteral("FORMAT"), dbText, QStringLiteral("x")));
              }), Err::PropertyExists);
    EXPECT_EQ(errorOf([&] {
                  amount.Properties().Append(amount.CreateProperty(QStringLiteral("Size"), dbLong, 4));
              }), Err::PropertyExists);

    // Built-in properties read and set through the collection.
    Properties props = t.Fields().Item(QStringLiteral("LastName")).Properties();
    EXPECT_EQ(props.Item(QStringLiteral("Size")).Value().toInt(), 30);
    EXPECT_EQ(props.Item(QStringLiteral("Type")).Value().toInt(), dbText);
    EXPECT_TRUE(props.Item(QStringLiteral("Required")).isBuiltIn());
    props.Item(QStringLiteral("AllowZeroLength")).setValue(true);
    EXPECT_TRUE(t.Fields().Item(QStringLiteral("LastName")).AllowZeroLength());
    EXPECT_EQ(t.Properties().Item(QStringLiteral("RecordCount")).Value().toInt(), 3);

    // Database properties, typed values.
    schema->Properties().Append(schema->CreateProperty(QStringLiteral("StartupDone"), dbBoolean, true));
    schema->Properties().Append(schema->CreateProperty(QStringLiteral("Seats"), dbLong, 12));

    reopen();
    TableDef back = schema->TableDefs().Item(QStringLiteral("tblCustomers"));
    EXPECT_EQ(back.Fields().Item(QStringLiteral("Amount")).Properties().Item(QStringLiteral("Format")).Value(),
              QVariant(QStringLiteral("mm/dd/yyyy hh:nn:ss")));
    EXPECT_TRUE(back.Fields().Item(QStringLiteral("LastName")).AllowZeroLength());
    EXPECT_EQ(schema->Properties().Item(QStringLiteral("startupdone")).Value(), QVariant(true));
    EXPECT_EQ(schema->Properties().Item(QStringLiteral("Seats")).Value(), QVariant(12));
    schema->Properties().Delete(QStringLiteral("Seats"));
    EXPECT_EQ(errorOf([&] { schema->Properties().Item(QStringLiteral("Seats")); }), Err::PropertyNotFound);
    EXPECT_EQ(errorOf([&] { schema->Properties().Delete(QStringLiteral("Name")); }), Err::InvalidOperation);
}

TEST_P(SchemaTest, QueryDefinitionsWithAndWithoutViews)
{
    makeCustomers();
    schema->CreateQueryDef(QStringLiteral("qryAll"), QStringLiteral("SELECT CustNum, LastName FROM tblCustomers"));
    QueryDef byNum = schema->CreateQueryDef(QStringLiteral("qryByNum"),
                                            QStringLiteral("SELECT * FROM tblCustomers WHERE CustNum = :pNum "
                                                           "AND LastName <> ':notAParameter'"));
    QueryDef broken = schema->CreateQueryDef(QStringLiteral("qryBroken"),
                                             QStringLiteral("SELECT Nonsense FROM tblNowhere"));
    QueryDef update = schema->CreateQueryDef(QStringLiteral("qryBump"),
                                             QStringLiteral("UPDATE tblCustomers SET Amount = Amount + 1"));

    EXPECT_TRUE(schema->QueryDefs().Item(QStringLiteral("QRYALL")).hasView());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qryAll")).toInt(), 3);
    EXPECT_FALSE(byNum.hasView());
    ASSERT_EQ(byNum.Parameters().Count(), 1);
    EXPECT_EQ(byNum.Parameters().Item(0).Name(), QStringLiteral("pNum"));
    byNum.Parameters().Item(QStringLiteral("pnum")).setType(dbLong);
    byNum.Parameters().Item(QStringLiteral("pNum")).setValue(2);
    EXPECT_EQ(byNum.parameterValues().value(QStringLiteral("pNum")), QVariant(2));
    EXPECT_FALSE(broken.hasView());
    EXPECT_EQ(broken.SQL(), QStringLiteral("SELECT Nonsense FROM tblNowhere"));
    EXPECT_FALSE(update.hasView());
    EXPECT_EQ(update.Type(), dbQUpdate);
    EXPECT_EQ(schema->QueryDefs().Item(QStringLiteral("qryAll")).Type(), dbQSelect);
    EXPECT_TRUE(update.Updatable());
    // Stored queries open and run by name, with or without a view.
    auto all = db->OpenRecordset(QStringLiteral("QRYALL"), dbOpenSnapshot);
    all->MoveLast();
    EXPECT_EQ(all->RecordCount(), 3);
    all->Close();
    auto second = db->OpenRecordset(QStringLiteral("qryByNum"), dbOpenSnapshot, 0, {{QStringLiteral("pNum"), 2}});
    ASSERT_FALSE(second->EOF_());
    EXPECT_EQ(second->Fields(QStringLiteral("LastName")).Value().toString(), QStringLiteral("Baker"));
    second->Close();
    db->Execute(QStringLiteral("qryBump"), dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE Amount = 21 AND CustNum = 2")).toInt(), 1);
    EXPECT_EQ(errorOf([&] { schema->CreateQueryDef(QStringLiteral("QRYALL"), QStringLiteral("SELECT 1")); }),
              Err::RelationshipExists);
    EXPECT_EQ(errorOf([&] { schema->CreateQueryDef(QStringLiteral("tblCustomers"), QStringLiteral("SELECT 1")); }),
              Err::RelationshipExists);

    // Setting the text replaces the view; a text that becomes valid gets one.
    schema->QueryDefs().Item(QStringLiteral("qryAll")).setSQL(
        QStringLiteral("SELECT CustNum FROM tblCustomers WHERE CustNum > 1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qryAll")).toInt(), 2);
    broken.setSQL(QStringLiteral("SELECT count(*) AS n FROM qryAll"));
    EXPECT_TRUE(broken.hasView());

    // A temporary definition named and appended afterwards.
    QueryDef later = schema->CreateQueryDef(QString(), QStringLiteral("SELECT LastName FROM tblCustomers"));
    EXPECT_FALSE(later.isAppended());
    later.setName(QStringLiteral("qryNames"));
    schema->QueryDefs().Append(later);
    EXPECT_TRUE(later.hasView());

    reopen();
    QueryDefs queries = schema->QueryDefs();
    EXPECT_EQ(queries.Count(), 5);
    EXPECT_EQ(queries.Item(QStringLiteral("qryByNum")).Parameters().Item(QStringLiteral("pNum")).Type(), dbLong);
    if (!onServer()) {
        EXPECT_EQ(readQueryDefSql(bare::connection(*db), QStringLiteral("QRYBROKEN")),
                  std::optional<QString>(QStringLiteral("SELECT count(*) AS n FROM qryAll")));
        EXPECT_EQ(readQueryDefSql(bare::connection(*db), QStringLiteral("qryNone")), std::nullopt);
    }
    queries.Delete(QStringLiteral("qryNames"));
    EXPECT_FALSE(queries.Contains(QStringLiteral("qryNames")));
    EXPECT_NE(sql(QStringLiteral("SELECT * FROM qryNames")), QString());
    EXPECT_EQ(errorOf([&] { queries.Delete(QStringLiteral("qryNames")); }), Err::ItemNotFound);
}

TEST_P(SchemaTest, ViewsDeferredWhileColumnsChangeThenMaterialised)
{
    TableDef t = makeCustomers();
    schema->CreateQueryDef(QStringLiteral("qryAmounts"), QStringLiteral("SELECT CustNum, Amount FROM tblCustomers"));
    schema->CreateQueryDef(QStringLiteral("qryTotal"), QStringLiteral("SELECT sum(Amount) AS s FROM qryAmounts"));
    ASSERT_TRUE(schema->QueryDefs().Item(QStringLiteral("qryTotal")).hasView());

    schema->setViewsDeferred(true);
    EXPECT_FALSE(schema->QueryDefs().Item(QStringLiteral("qryAmounts")).hasView());
    t.Fields().Item(QStringLiteral("Amount")).setName(QStringLiteral("Total"));
    schema->QueryDefs().Item(QStringLiteral("qryTotal")).setSQL(QStringLiteral("SELECT sum(Total) AS s FROM qryAmounts"));
    EXPECT_FALSE(schema->QueryDefs().Item(QStringLiteral("qryTotal")).hasView());
    schema->QueryDefs().Item(QStringLiteral("qryAmounts")).setSQL(
        QStringLiteral("SELECT CustNum, Total FROM tblCustomers"));
    schema->materializeViews();
    EXPECT_FALSE(schema->viewsDeferred());
    EXPECT_TRUE(schema->QueryDefs().Item(QStringLiteral("qryAmounts")).hasView());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qryTotal WHERE s = 30.5")).toInt(), 1);

    // Without deferral a change under a view still goes through; the view
    // that no longer compiles is dropped and its text kept.
    t.Fields().Item(QStringLiteral("Total")).setName(QStringLiteral("Amount"));
    EXPECT_FALSE(schema->QueryDefs().Item(QStringLiteral("qryTotal")).hasView());
    EXPECT_EQ(schema->QueryDefs().Item(QStringLiteral("qryTotal")).SQL(),
              QStringLiteral("SELECT sum(Total) AS s FROM qryAmounts"));
    t.Fields().Delete(QStringLiteral("Amount"));
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")), QStringLiteral("custnum,lastname"));
}

TEST_P(SchemaTest, RelationsAreSavedAndReadBack)
{
    Relation r = makeOrdersOfCustomers(dbRelationUpdateCascade);
    EXPECT_EQ(errorOf([&] { r.setAttributes(0); }), Err::InvalidOperation);

    Relation dup = schema->CreateRelation(QStringLiteral("TBLCUSTOMERSTBLORDERHEADER"), QStringLiteral("tblCustomers"),
                                          QStringLiteral("tblOrderHeader"));
    dup.Fields().Append(dup.CreateField(QStringLiteral("CustNum"), QStringLiteral("CustNum")));
    EXPECT_EQ(errorOf([&] { schema->Relations().Append(dup); }), Err::RelationshipExists);
    Relation nowhere = schema->CreateRelation(QStringLiteral("rel2"), QStringLiteral("tblCustomers"),
                                              QStringLiteral("tblNowhere"));
    nowhere.Fields().Append(nowhere.CreateField(QStringLiteral("CustNum"), QStringLiteral("CustNum")));
    EXPECT_EQ(errorOf([&] { schema->Relations().Append(nowhere); }), Err::ItemNotFound);

    reopen();
    ASSERT_EQ(schema->Relations().Count(), 1);
    Relation back = schema->Relations().Item(0);
    EXPECT_EQ(back.Name(), QStringLiteral("tblCustomerstblOrderHeader"));
    EXPECT_EQ(back.Table(), QStringLiteral("tblCustomers"));
    EXPECT_EQ(back.ForeignTable(), QStringLiteral("tblOrderHeader"));
    EXPECT_EQ(back.Attributes(), int(dbRelationUpdateCascade));
    ASSERT_EQ(back.Fields().Count(), 1);
    EXPECT_EQ(back.Fields().Item(0).ForeignName(), QStringLiteral("CustNum"));

    // Where the store enforces the relation, an order needs its customer and
    // follows a change of the customer's number.
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblOrderHeader (OrderNum, CustNum) VALUES (1, 2)")), QString());
    EXPECT_EQ(run(QStringLiteral("INSERT INTO tblOrderHeader (OrderNum, CustNum) VALUES (2, 99)")) != 0, onServer());
    ASSERT_EQ(sql(QStringLiteral("UPDATE tblCustomers SET CustNum = 20 WHERE CustNum = 2")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CustNum FROM tblOrderHeader WHERE OrderNum = 1")).toInt(),
              onServer() ? 20 : 2);

    // A relation keeps its fields and tables from being dropped.
    TableDef foreign = schema->TableDefs().Item(QStringLiteral("tblOrderHeader"));
    EXPECT_EQ(errorOf([&] { foreign.Fields().Delete(QStringLiteral("CustNum")); }), Err::CannotDeleteFieldInIndex);
    EXPECT_EQ(errorOf([&] { schema->TableDefs().Delete(QStringLiteral("tblOrderHeader")); }), Err::InRelationship);
    // Renaming a field carries the relation along.
    foreign.Fields().Item(QStringLiteral("CustNum")).setName(QStringLiteral("CustomerNum"));
    EXPECT_EQ(schema->Relations().Item(0).Fields().Item(0).ForeignName(), QStringLiteral("CustomerNum"));

    schema->Relations().Delete(QStringLiteral("tblcustomerstblorderheader"));
    EXPECT_EQ(schema->Relations().Count(), 0);
    EXPECT_EQ(sql(QStringLiteral("INSERT INTO tblOrderHeader (OrderNum, CustomerNum) VALUES (3, 99)")), QString());
    schema->TableDefs().Delete(QStringLiteral("tblOrderHeader"));
    EXPECT_FALSE(schema->TableDefs().Contains(QStringLiteral("tblOrderHeader")));
    EXPECT_EQ(errorOf([&] { schema->TableDefs().Delete(QStringLiteral("tblOrderHeader")); }), Err::ItemNotFound);
}

// A write that breaks an enforced relation fails with the engine's numbers
// for related records, whether a statement or a recordset makes it, and
// writes nothing: 3201 naming the table whose row is missing, 3200 naming the
// table whose rows still refer to the row. A file keeps its relations as
// definitions and enforces none: the same writes go through there.
TEST_P(SchemaTest, ABrokenRelationIsTheEnginesErrorForRelatedRecords)
{
    makeOrdersOfCustomers(0);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblOrderHeader (OrderNum, CustNum) VALUES (1, 2)")), QString());

    struct Case {
        const char* what;
        std::function<void()> write;
        long error;
        const char* table;   // the table the server's error names
    };
    // (The recordsets' first: on a file, where each goes through, their rows are still there.)
    const Case cases[] = {
        {"an order of a customer who is not there added through a recordset",
         [&] {
             auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader"), dbOpenDynaset);
             rs->AddNew();
             rs->Fields(QStringLiteral("OrderNum")).setValue(3);
             rs->Fields(QStringLiteral("CustNum")).setValue(97);
             rs->Update();
         },
         Err::RelatedRecordRequired, "tblcustomers"},
        {"a customer who has orders deleted through a recordset",
         [&] {
             auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblCustomers WHERE CustNum = 2"), dbOpenDynaset);
             rs->Delete();
         },
         Err::HasRelatedRecords, "tblorderheader"},
        {"an order of a customer who is not there",
         [&] { db->Execute(QStringLiteral("INSERT INTO tblOrderHeader (OrderNum, CustNum) VALUES (2, 99)"), dbFailOnError); },
         Err::RelatedRecordRequired, "tblcustomers"},
        {"an order moved to a customer who is not there",
         [&] { db->Execute(QStringLiteral("UPDATE [tblOrderHeader] SET CustNum = 98 WHERE OrderNum = 1"), dbFailOnError); },
         Err::RelatedRecordRequired, "tblcustomers"},
        {"a customer who has orders deleted",
         [&] { db->Execute(QStringLiteral("DELETE FROM tblCustomers WHERE CustNum = 2"), dbFailOnError); },
         Err::HasRelatedRecords, "tblorderheader"},
        {"the number of a customer who has orders changed",
         [&] { db->Execute(QStringLiteral("UPDATE tblCustomers SET CustNum = 20 WHERE CustNum = 2"), dbFailOnError); },
         Err::HasRelatedRecords, "tblorderheader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rowsBefore = scalar(QStringLiteral("SELECT Count(*) & '/' & Sum(CustNum) FROM tblOrderHeader")).toString()
                                   + scalar(QStringLiteral("SELECT Count(*) & '/' & Sum(CustNum) FROM tblCustomers")).toString();
        try {
            c.write();
            EXPECT_FALSE(onServer()) << "the write went through";
            continue;
        } catch (const AppError& e) {
            ASSERT_TRUE(onServer()) << e.description().toStdString();
            EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("'%1'").arg(QLatin1String(c.table)))) << e.description().toStdString();
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) & '/' & Sum(CustNum) FROM tblOrderHeader")).toString()
                      + scalar(QStringLiteral("SELECT Count(*) & '/' & Sum(CustNum) FROM tblCustomers")).toString(),
                  rowsBefore);
    }
}

// A window that shows a wide table's fields reads each field's properties
// in turn: each field has its own back, and on the server the table's fields
// have theirs read together, not a wait for each field.
TEST_P(SchemaTest, AWideTablesFieldPropertiesAreReadTogether)
{
    constexpr int kFields = 60;
    TableDef t = schema->CreateTableDef(QStringLiteral("tblWide"));
    for (int i = 0; i < kFields; ++i) { t.Fields().Append(field(t, QStringLiteral("F%1").arg(i).toLatin1().constData(), dbLong)); }
    schema->TableDefs().Append(t);
    for (int i = 0; i < kFields; i += 2) {
        FieldDef f = t.Fields().Item(i);
        f.Properties().Append(f.CreateProperty(QStringLiteral("Caption"), dbText, QStringLiteral("Field %1").arg(i)));
        if (i % 4 == 0) { f.Properties().Append(f.CreateProperty(QStringLiteral("Format"), dbText, QStringLiteral("0.00"))); }
    }

    reopen();
    TableDef back = schema->TableDefs().Item(QStringLiteral("tblWide"));
    ASSERT_EQ(back.Fields().Count(), kFields);
    const quint64 before = db->serverRoundTrips();
    for (int i = 0; i < kFields; ++i) {
        SCOPED_TRACE(i);
        const Properties properties = back.Fields().Item(i).Properties();
        EXPECT_EQ(properties.Contains(QStringLiteral("Caption")), i % 2 == 0);
        EXPECT_EQ(properties.Contains(QStringLiteral("Format")), i % 4 == 0);
        if (i % 2 == 0) {
            EXPECT_EQ(properties.Item(QStringLiteral("Caption")).Value(), QVariant(QStringLiteral("Field %1").arg(i)));
        }
    }
    EXPECT_LE(db->serverRoundTrips() - before, 3u);
    // A property added afterwards is the field's alone.
    FieldDef first = back.Fields().Item(1);
    first.Properties().Append(first.CreateProperty(QStringLiteral("Caption"), dbText, QStringLiteral("Second")));
    reopen();
    back = schema->TableDefs().Item(QStringLiteral("tblWide"));
    EXPECT_EQ(back.Fields().Item(1).Properties().Item(QStringLiteral("Caption")).Value(), QVariant(QStringLiteral("Second")));
    EXPECT_FALSE(back.Fields().Item(3).Properties().Contains(QStringLiteral("Caption")));
}

TEST_P(SchemaTest, CollectionsLookUpWithoutRegardToCase)
{
    TableDef t = makeCustomers();
    schema->CreateQueryDef(QStringLiteral("qryAll"), QStringLiteral("SELECT * FROM tblCustomers"));
    EXPECT_TRUE(schema->TableDefs().Contains(QStringLiteral("TBLCUSTOMERS")));
    EXPECT_TRUE(t.Fields().Contains(QStringLiteral("lastname")));
    EXPECT_TRUE(t.Indexes().Contains(QStringLiteral("PRIMARYKEY")));
    EXPECT_TRUE(schema->QueryDefs().Contains(QStringLiteral("QRYALL")));
    EXPECT_TRUE(t.Properties().Contains(QStringLiteral("name")));
    EXPECT_FALSE(schema->Relations().Contains(QStringLiteral("anything")));
    EXPECT_EQ(schema->Relations().Count(), 0);
    EXPECT_EQ(errorOf([&] { schema->Relations().Item(QStringLiteral("anything")); }), Err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { t.Fields().Item(3); }), Err::ItemNotFound);
    EXPECT_EQ(t.Fields()(QStringLiteral("CUSTNUM")).Name(), QStringLiteral("CustNum"));
    QStringList names;
    for (const FieldDef& f : t.Fields()) { names << f.Name(); }
    EXPECT_EQ(names, (QStringList{"CustNum", "LastName", "Amount"}));
}

TEST_P(SchemaTest, HandlesOutlivingTheSchemaReportAClosedObject)
{
    TableDef t = makeCustomers();
    FieldDef f = t.Fields().Item(QStringLiteral("Amount"));
    close();
    EXPECT_EQ(errorOf([&] { f.setName(QStringLiteral("Other")); }), Err::ObjectClosed);
    EXPECT_EQ(errorOf([&] { t.Fields().Refresh(); t.Fields().Count(); }), Err::ObjectClosed);
}

// A value as a test compares it across stores: its kind and its text.
QString kindAndText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { return QStringLiteral("Null"); }
    const QString kind = QString::fromLatin1(v.metaType().name());
    if (v.metaType() == QMetaType::fromType<Currency>()) { return kind + u':' + v.value<Currency>().toString(); }
    if (v.metaType().id() == QMetaType::QDateTime) { return kind + u':' + DateText::toCanonical(v.toDateTime()); }
    if (v.metaType().id() == QMetaType::QByteArray) { return kind + u':' + QString::fromLatin1(v.toByteArray().toHex()); }
    return kind + u':' + v.toString();
}

// Columns made by statement text, as the data manager's SQL runner makes
// them, are of the engine's type its name stands for on every store: the
// table's definition, a recordset's fields and a value written and read back
// tell the same, made with the table or added to it afterwards.
TEST_P(SchemaTest, ColumnsMadeByStatementTextHaveTheEnginesTypesOnEveryStore)
{
    struct Case {
        const char* column;
        const char* declared;
        int type;
        int size;
        QVariant value;
    };
    const QString memo(1000, u'm');
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    const QDateTime when(QDate(2024, 3, 15), QTime(10, 30, 5));
    const QVariant money = QVariant::fromValue(*Currency::parse(QStringLiteral("1234.5678")));
    const Case cases[] = {
        {"FlagBit", "BIT", dbBoolean, 1, true},
        {"FlagYesNo", "YESNO", dbBoolean, 1, true},
        {"FlagLogical", "LOGICAL", dbBoolean, 1, true},
        {"FlagBoolean", "BOOLEAN", dbBoolean, 1, false},
        {"Tiny", "BYTE", dbByte, 1, 200},
        {"Short", "SHORT", dbInteger, 2, -1234},
        {"SmallInt", "SMALLINT", dbInteger, 2, 1234},
        {"Long", "LONG", dbLong, 4, 123456789},
        {"Integer", "INTEGER", dbLong, 4, -123456789},
        {"Int", "INT", dbLong, 4, 42},
        {"Currency", "CURRENCY", dbCurrency, 8, money},
        {"Money", "MONEY", dbCurrency, 8, money},
        {"Single", "SINGLE", dbSingle, 4, 1.5},
        {"Real", "REAL", dbSingle, 4, -2.25},
        {"IeeeSingle", "IEEESINGLE", dbSingle, 4, 0.5},
        {"Double", "DOUBLE", dbDouble, 8, 0.1},
        {"Float", "FLOAT", dbDouble, 8, 1e300},
        {"Number", "NUMBER", dbDouble, 8, -0.375},
        {"DateTime", "DATETIME", dbDate, 8, when},
        {"Date", "DATE", dbDate, 8, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"Time", "TIME", dbDate, 8, QDateTime(QDate(1899, 12, 30), QTime(17, 45))},
        {"Text", "TEXT", dbText, 255, QStringLiteral("Evans Household")},
        {"Text20", "TEXT(20)", dbText, 20, QStringLiteral("Frank's Bar")},
        {"VarChar30", "VARCHAR(30)", dbText, 30, QStringLiteral("Receiver")},
        {"Char10", "CHAR(10)", dbText, 10, QStringLiteral("RCV-500")},
        {"String", "STRING", dbText, 255, QStringLiteral("12")},
        {"Memo", "MEMO", dbMemo, 0, memo},
        {"LongText", "LONGTEXT", dbMemo, 0, memo},
        {"LongChar", "LONGCHAR", dbMemo, 0, QStringLiteral("a note")},
        {"Note", "NOTE", dbMemo, 0, QStringLiteral("another note")},
        {"Binary8", "BINARY(8)", dbBinary, 8, bytes},
        {"LongBinary", "LONGBINARY", dbLongBinary, 0, bytes},
        {"OleObject", "OLEOBJECT", dbLongBinary, 0, bytes},
        {"Guid", "GUID", dbGUID, 16, QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
    };
    QStringList definitions;
    for (const Case& c : cases) { definitions << QStringLiteral("[%1] %2").arg(QLatin1String(c.column), QLatin1String(c.declared)); }
    ASSERT_EQ(sql(QStringLiteral("CREATE TABLE tblMade (RowNum LONG PRIMARY KEY, %1)").arg(definitions.join(QStringLiteral(", ")))),
              QString());
    ASSERT_EQ(sql(QStringLiteral("CREATE TABLE tblAdded (RowNum LONG PRIMARY KEY)")), QString());
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        // With the word COLUMN and without it.
        ASSERT_EQ(sql(QStringLiteral("ALTER TABLE tblAdded ADD %1%2").arg(i % 2 ? QStringLiteral("COLUMN ") : QString(),
                                                                           definitions[i])),
                  QString());
    }
    for (const char* table : {"tblMade", "tblAdded"}) {
        const QString name = QLatin1String(table);
        {
            auto rs = db->OpenRecordset(name, dbOpenDynaset);
            rs->AddNew();
            rs->Fields(QStringLiteral("RowNum")).setValue(1);
            for (const Case& c : cases) { rs->Fields(QLatin1String(c.column)).setValue(c.value); }
            rs->Update();
        }
        // A Yes/No literal written by a statement reads as a flag too.
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO %1 (RowNum, FlagBit, FlagYesNo) VALUES (2, True, False)").arg(name)),
                  QString());
        reopen();
        TableDef t = schema->TableDefs().Item(name);
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY RowNum").arg(name), dbOpenDynaset);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + " " + c.declared);
            const FieldDef defined = t.Fields().Item(QLatin1String(c.column));
            // Named as the statement wrote them, as fields appended are.
            EXPECT_EQ(defined.Name(), QLatin1String(c.column));
            EXPECT_EQ(defined.Type(), c.type);
            EXPECT_EQ(defined.Size(), c.size);
            const Field read = rs->Fields(QLatin1String(c.column));
            EXPECT_EQ(read.Name(), QLatin1String(c.column));
            EXPECT_EQ(read.Type(), c.type);
            EXPECT_EQ(read.Size(), c.size);
            EXPECT_EQ(kindAndText(read.Value()), kindAndText(c.value));
        }
        rs->MoveNext();
        EXPECT_EQ(kindAndText(rs->Fields(QStringLiteral("FlagBit")).Value()), QStringLiteral("bool:true"));
        EXPECT_EQ(kindAndText(rs->Fields(QStringLiteral("FlagYesNo")).Value()), QStringLiteral("bool:false"));
    }
    // A column renamed keeps the new name as written, a change of case alone too.
    {
        TableDef t = schema->TableDefs().Item(QStringLiteral("tblMade"));
        t.Fields().Item(QStringLiteral("Tiny")).setName(QStringLiteral("TinyCount"));
        t.Fields().Item(QStringLiteral("Short")).setName(QStringLiteral("SHORT"));
    }
    reopen();
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblMade"), dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(QStringLiteral("tinycount")).Name(), QStringLiteral("TinyCount"));
    EXPECT_EQ(rs->Fields(QStringLiteral("short")).Name(), QStringLiteral("SHORT"));
    EXPECT_EQ(schema->TableDefs().Item(QStringLiteral("tblMade")).Fields().Item(QStringLiteral("short")).Name(),
              QStringLiteral("SHORT"));
}

// A counter made by statement text numbers the rows added without it, with
// its key or alone; a file has no counter beside another key.
TEST_P(SchemaTest, ACounterMadeByStatementTextNumbersTheRows)
{
    for (const char* definition : {"Num COUNTER PRIMARY KEY, Name TEXT(10)", "Name TEXT(10), Num AUTOINCREMENT",
                                   "Num COUNTER CONSTRAINT NumKey PRIMARY KEY, Name TEXT(10)"}) {
        SCOPED_TRACE(definition);
        ASSERT_EQ(sql(QStringLiteral("CREATE TABLE tblCounted (%1)").arg(QLatin1String(definition))), QString());
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblCounted (Name) VALUES ('first')")), QString());
        {
            auto rs = db->OpenRecordset(QStringLiteral("tblCounted"), dbOpenDynaset);
            rs->AddNew();
            rs->Fields(QStringLiteral("Name")).setValue(QStringLiteral("second"));
            rs->Update();
        }
        reopen();
        const FieldDef num = schema->TableDefs().Item(QStringLiteral("tblCounted")).Fields().Item(QStringLiteral("Num"));
        EXPECT_EQ(num.Type(), dbLong);
        EXPECT_EQ(num.Size(), 4);
        EXPECT_TRUE(num.Attributes() & dbAutoIncrField);
        QStringList rows;
        for (auto rs = db->OpenRecordset(QStringLiteral("SELECT Num, Name FROM tblCounted ORDER BY Num"), dbOpenSnapshot);
             !rs->EOF_(); rs->MoveNext()) {
            rows << kindAndText(rs->Fields(0).Value()) + u' ' + rs->Fields(1).Value().toString();
        }
        EXPECT_EQ(rows, (QStringList{"int:1 first", "int:2 second"}));
        ASSERT_EQ(sql(QStringLiteral("DROP TABLE tblCounted")), QString());
    }
    if (!onServer()) {
        EXPECT_EQ(run(QStringLiteral("CREATE TABLE tblTwoKeys (Code TEXT(5) PRIMARY KEY, Num COUNTER)")), Err::SyntaxError);
        ASSERT_EQ(sql(QStringLiteral("CREATE TABLE tblLater (Code TEXT(5))")), QString());
        EXPECT_EQ(run(QStringLiteral("ALTER TABLE tblLater ADD COLUMN Num COUNTER")), Err::SyntaxError);
    }
}

// A stored union's columns have its first part's types, as a file gives them:
// a Yes/No column reads as a flag, and a selection compares it with False.
TEST_P(SchemaTest, AStoredUnionsColumnsHaveItsFirstPartsTypes)
{
    TableDef t = schema->CreateTableDef(QStringLiteral("tblIncome"));
    t.Fields().Append(field(t, "Num", dbLong));
    t.Fields().Append(field(t, "Paid", dbBoolean));
    t.Fields().Append(field(t, "Note", dbText, 20, true));
    schema->TableDefs().Append(t);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblIncome (Num, Paid, Note) VALUES (1, True, 'one')")), QString());
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO tblIncome (Num, Paid, Note) VALUES (2, False, 'two')")), QString());
    QueryDef both = schema->CreateQueryDef(QStringLiteral("qryIncomes"),
                                           QStringLiteral("SELECT Num, Paid, Note FROM tblIncome WHERE Num = 1 "
                                                          "UNION SELECT Num + 10, Paid, Note FROM tblIncome"));
    EXPECT_TRUE(both.hasView());
    reopen();
    const auto open = db->OpenRecordset(QStringLiteral("SELECT * FROM qryIncomes WHERE Paid = False"), dbOpenSnapshot);
    ASSERT_FALSE(open->EOF_());
    EXPECT_EQ(open->Fields(QStringLiteral("Num")).Value().toInt(), 12);
    EXPECT_EQ(open->Fields(QStringLiteral("Paid")).Type(), dbBoolean);
    EXPECT_EQ(kindAndText(open->Fields(QStringLiteral("Paid")).Value()), QStringLiteral("bool:false"));
    EXPECT_EQ(open->Fields(QStringLiteral("Note")).Type(), dbText);
    EXPECT_EQ(open->Fields(QStringLiteral("Note")).Size(), 20);
    open->MoveNext();
    EXPECT_TRUE(open->EOF_());
    const auto paid = db->OpenRecordset(QStringLiteral("qryIncomes"), dbOpenSnapshot);
    int flags = 0;
    for (; !paid->EOF_(); paid->MoveNext()) {
        if (paid->Fields(QStringLiteral("Paid")).Value() == QVariant(true)) { ++flags; }
    }
    EXPECT_EQ(flags, 2);
}

TEST_P(SchemaTest, AStoredQuerysFieldsAreNamedAsWrittenOnEveryStore)
{
    // The engine's catalogue, a stored query's own fields and a select over
    // it name the fields alike: a table's column as its table defines it
    // (however the query writes it), an alias, a computed column, and a
    // query over another query.
    makeCustomers();
    schema->CreateQueryDef(QStringLiteral("qryNames"),
                           QStringLiteral("SELECT tblCustomers.CustNum, [lastname], Amount * 2 AS DoubleAmount, "
                                          "LastName & '!' AS Shout FROM tblCustomers"));
    schema->CreateQueryDef(QStringLiteral("qryOnNames"), QStringLiteral("SELECT Shout, CustNum AS CustomerNo FROM qryNames"));
    const QStringList names{"CustNum", "LastName", "DoubleAmount", "Shout"};
    const QStringList onNames{"Shout", "CustomerNo"};
    reopen();
    db->ensureSystemCatalogue();
    struct Case { const char* query; QStringList fields; };
    for (const Case& c : {Case{"qryNames", names}, Case{"qryOnNames", onNames}}) {
        SCOPED_TRACE(c.query);
        QStringList listed;
        const auto catalogue = db->OpenRecordset(
            QStringLiteral("SELECT MSysQueries.Expression FROM MSysObjects INNER JOIN MSysQueries "
                           "ON MSysObjects.Id = MSysQueries.ObjectId WHERE MSysQueries.Attribute = 6 "
                           "AND MSysObjects.Name = '%1'").arg(QLatin1String(c.query)),
            dbOpenSnapshot);
        for (; !catalogue->EOF_(); catalogue->MoveNext()) { listed << catalogue->Fields(0).Value().toString(); }
        listed.sort();
        QStringList sorted = c.fields;
        sorted.sort();
        EXPECT_EQ(listed, sorted);

        const auto all = db->OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.query)), dbOpenSnapshot);
        QStringList selected;
        for (int i = 0; i < all->FieldCount(); ++i) { selected << all->Fields(i).Name(); }
        EXPECT_EQ(selected, c.fields);
    }
    // The catalogue's own fields are named as the engine names them.
    const auto objects = db->OpenRecordset(QStringLiteral("SELECT * FROM MSysQueries"), dbOpenSnapshot);
    QStringList fields;
    for (int i = 0; i < objects->FieldCount(); ++i) { fields << objects->Fields(i).Name(); }
    EXPECT_EQ(fields, (QStringList{"ObjectId", "Attribute", "Expression", "Name1", "Name2"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, SchemaTest, everyStore(), storeName);

TEST_F(SchemaFileTest, RequiredAllowZeroLengthSizeAndNumbersAreEnforced)
{
    TableDef t = schema->CreateTableDef(QStringLiteral("tblRules"));
    FieldDef code = field(t, "Code", dbText, 5);
    code.setRequired(true);
    t.Fields().Append(code);
    t.Fields().Append(field(t, "Loose", dbText, 10, true));
    t.Fields().Append(field(t, "Qty", dbInteger));
    schema->TableDefs().Append(t);

    struct Case { const char* values; long error; const char* field; };
    const Case cases[] = {
        {"('AB', '', 1)", 0, ""},
        {"(NULL, 'x', 1)", Err::FieldRequired, "Code"},
        {"('', 'x', 1)", Err::ZeroLengthString, "Code"},
        {"('ABCDEF', 'x', 1)", Err::FieldTooSmall, "Code"},
        {"('AB', 'x', 'many')", Err::DataTypeConversion, "Qty"},
        {"('AB', 'x', '12')", 0, ""},
    };
    for (const Case& c : cases) {
        const QString message = sql(QStringLiteral("INSERT INTO tblRules (Code, Loose, Qty) VALUES %1")
                                        .arg(QLatin1String(c.values)));
        if (c.error == 0) {
            EXPECT_EQ(message, QString()) << c.values;
            continue;
        }
        const auto failure = constraintFailure(message);
        ASSERT_TRUE(failure.has_value()) << c.values << " " << message.toStdString();
        EXPECT_EQ(failure->number, c.error) << c.values;
        EXPECT_EQ(failure->field, QLatin1String(c.field)) << c.values;
    }
    // Without the fail-on-error option a statement skips the rows that break a rule.
    EXPECT_EQ(sql(QStringLiteral("INSERT OR IGNORE INTO tblRules (Code) VALUES ('OK'), (''), (NULL), ('FINE')")),
              QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblRules")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(Qty) FROM tblRules WHERE Qty = 12")).toString(),
              QStringLiteral("integer"));
}

TEST_F(SchemaFileTest, FieldRenameAddAtPositionAndDelete)
{
    TableDef t = makeCustomers();
    Index byName = t.CreateIndex(QStringLiteral("LastName"));
    byName.setFields(QStringLiteral("LastName"));
    t.Indexes().Append(byName);
    FieldDef amount = t.Fields().Item(QStringLiteral("Amount"));
    amount.Properties().Append(amount.CreateProperty(QStringLiteral("Format"), dbText, QStringLiteral("Currency")));

    // Rename: the data, the index and the properties follow the field.
    t.Fields().Item(QStringLiteral("LastName")).setName(QStringLiteral("Surname"));
    EXPECT_EQ(t.Indexes().Item(QStringLiteral("LastName")).FieldsText(), QStringLiteral("+Surname"));
    EXPECT_EQ(errorOf([&] { t.Fields().Item(QStringLiteral("Surname")).setName(QStringLiteral("CUSTNUM")); }),
              Err::FieldDefinedTwice);

    // A field at position 1 rebuilds the table, keeping rows, indexes and metadata.
    FieldDef region = field(t, "Region", dbText, 10);
    region.setRequired(true);
    region.setDefaultValue(QStringLiteral("\"North\""));
    region.setOrdinalPosition(1);
    t.Fields().Append(region);
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")),
              (QStringList{"CustNum", "Region", "Surname", "Amount"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Region || ':' || Surname, ',') FROM tblCustomers")).toString(),
              QStringLiteral("North:Adams,North:Baker,North:Clark"));
    EXPECT_EQ(t.Fields().Item(QStringLiteral("Region")).OrdinalPosition(), 1);
    EXPECT_EQ(t.Fields().Item(QStringLiteral("Amount")).OrdinalPosition(), 3);

    // A Required field without a default cannot be added to rows that have none.
    FieldDef strict = field(t, "Strict", dbLong);
    strict.setRequired(true);
    EXPECT_EQ(errorOf([&] { t.Fields().Append(strict); }), Err::FieldRequired);
    EXPECT_FALSE(t.Fields().Contains(QStringLiteral("Strict")));

    // An indexed field cannot be deleted; an unindexed one can.
    EXPECT_EQ(errorOf([&] { t.Fields().Delete(QStringLiteral("surname")); }), Err::CannotDeleteFieldInIndex);
    t.Fields().Delete(QStringLiteral("Region"));
    EXPECT_EQ(errorOf([&] { t.Fields().Delete(QStringLiteral("Region")); }), Err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { t.Fields().Append(field(t, "amount", dbLong)); }), Err::FieldDefinedTwice);

    reopen();
    TableDef back = schema->TableDefs().Item(QStringLiteral("tblCustomers"));
    EXPECT_EQ(columnNames(QStringLiteral("tblCustomers")), (QStringList{"CustNum", "Surname", "Amount"}));
    EXPECT_EQ(back.Indexes().Count(), 2);
    EXPECT_EQ(back.Fields().Item(QStringLiteral("Surname")).Size(), 30);
    EXPECT_EQ(back.Fields().Item(QStringLiteral("Amount")).Properties().Item(QStringLiteral("Format")).Value(),
              QVariant(QStringLiteral("Currency")));
    EXPECT_EQ(back.RecordCount(), 3);
}

TEST_F(SchemaFileTest, TableMadeByPlainSqlKeepsItsKeyAsAnIndex)
{
    ASSERT_EQ(sql(QStringLiteral("CREATE TABLE Users (UserID TEXT(5), Name TEXT, Level INTEGER, "
                                 "PRIMARY KEY (UserID))")), QString());
    // Rows that SQLite let in although they break the declared size and type.
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO Users VALUES ('a', 'Ann', 1), ('b', 'Bob', 'high'), "
                                 "('a-much-longer-id', '', 2)")), QString());
    TableDef users = schema->TableDefs().Item(QStringLiteral("Users"));
    ASSERT_TRUE(users.Indexes().Contains(QStringLiteral("PrimaryKey")));
    EXPECT_TRUE(users.Indexes().Item(QStringLiteral("PrimaryKey")).Primary());
    EXPECT_FALSE(readFieldMeta(db(), QStringLiteral("Users"), QStringLiteral("UserID")).has_value());

    users.Fields().Append(users.CreateField(QStringLiteral("LocationNum"), dbInteger));
    ASSERT_EQ(sql(QStringLiteral("UPDATE Users SET LocationNum = 1")), QString());
    users.Indexes().Delete(QStringLiteral("PrimaryKey"));
    Index key = users.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("LocationNum;UserID"));
    key.setPrimary(true);
    users.Indexes().Append(key);
    EXPECT_EQ(users.Indexes().Count(), 1);
    EXPECT_EQ(users.Indexes().Item(0).FieldsText(), QStringLiteral("+LocationNum;+UserID"));
    EXPECT_EQ(users.RecordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Level FROM Users WHERE UserID = 'B'")).toString(), QStringLiteral("high"));
}

TEST_F(SchemaFileTest, ViewMadeByPlainSqlIsAQueryDefinition)
{
    makeCustomers();
    ASSERT_EQ(sql(QStringLiteral("CREATE VIEW qryPlain AS SELECT LastName FROM tblCustomers")), QString());
    QueryDef plain = schema->QueryDefs().Item(QStringLiteral("QRYPLAIN"));
    EXPECT_EQ(plain.SQL(), QStringLiteral("SELECT LastName FROM tblCustomers"));
    EXPECT_EQ(readQueryDefSql(db(), QStringLiteral("qryplain")),
              std::optional<QString>(QStringLiteral("SELECT LastName FROM tblCustomers")));
    // It survives a change of the table it reads.
    schema->TableDefs().Item(QStringLiteral("tblCustomers")).Fields().Append(
        schema->TableDefs().Item(QStringLiteral("tblCustomers")).CreateField(QStringLiteral("Extra"), dbLong));
    EXPECT_TRUE(plain.hasView());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qryPlain")).toInt(), 3);
}

} // namespace
