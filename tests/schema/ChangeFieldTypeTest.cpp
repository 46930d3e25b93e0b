// Changing a field's type in place: data, position, indexes and relations come
// through; a failure names its stage and leaves the table exactly as it was.
// On a folder's file and on a schema of the shop's server, as the upgrade
// steps that change types run on both.

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Relation.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "schema/ChangeFieldType.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dao;
using modChangeFieldType::ChangeFieldType;

namespace {

class ChangeFieldTypeTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            makeOwnServerSchemas(m_server);
            if (HasFatalFailure()) { return; }
        }
        db = openShopDatabase(GetParam(), m_folder.path(), m_server, dao::server::ShopDatabase::Data);
        // Orders keyed by customer and order number (OrderNum descending), an
        // index on Name, and a relation from tblCustomers to the orders.
        TableDef customers = db->CreateTableDef(QStringLiteral("tblCustomers"));
        customers.Fields().Append(customers.CreateField(QStringLiteral("CustNum"), dbLong));
        customers.Fields().Append(customers.CreateField(QStringLiteral("LastName"), dbText, 30));
        db->TableDefs().Append(customers);
        Index custKey = customers.CreateIndex(QStringLiteral("PrimaryKey"));
        custKey.setFields(QStringLiteral("CustNum"));
        custKey.setPrimary(true);
        custKey.setUnique(true);
        customers.Indexes().Append(custKey);

        TableDef orders = db->CreateTableDef(QStringLiteral("tblOrders"));
        orders.Fields().Append(orders.CreateField(QStringLiteral("CustNum"), dbLong));
        orders.Fields().Append(orders.CreateField(QStringLiteral("OrderNum"), dbLong));
        FieldDef name = orders.CreateField(QStringLiteral("Name"), dbText, 10);
        name.setAllowZeroLength(true);
        orders.Fields().Append(name);
        orders.Fields().Append(orders.CreateField(QStringLiteral("Taxable"), dbBoolean));
        orders.Fields().Append(orders.CreateField(QStringLiteral("Notes"), dbText, 50));
        db->TableDefs().Append(orders);
        Index key = orders.CreateIndex(QStringLiteral("PrimaryKey"));
        key.setFields(QStringLiteral("CustNum;-OrderNum"));
        key.setPrimary(true);
        key.setUnique(true);
        orders.Indexes().Append(key);
        Index byName = orders.CreateIndex(QStringLiteral("Name"));
        byName.setFields(QStringLiteral("Name"));
        orders.Indexes().Append(byName);

        Relation rel = db->CreateRelation(QStringLiteral("CustomersOrders"), QStringLiteral("tblCustomers"),
                                          QStringLiteral("tblOrders"), dbRelationUpdateCascade);
        rel.Fields().Append(rel.CreateField(QStringLiteral("CustNum"), QStringLiteral("CustNum")));
        db->Relations().Append(rel);

        db->Execute(QStringLiteral("INSERT INTO tblCustomers VALUES (1, 'Ames'), (2, 'Bell')"), dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO tblOrders VALUES (1, 10, 'short', -1, 'a'), "
                                   "(1, 11, 'tenletters', 0, 'b'), (2, 12, NULL, -1, NULL)"),
                    dbFailOnError);
    }

    TableDef orders()
    {
        db->TableDefs().Refresh();
        TableDef t = db->TableDefs().Item(QStringLiteral("tblOrders"));
        t.Fields().Refresh();
        t.Indexes().Refresh();
        return t;
    }

    QStringList fieldNames()
    {
        QStringList names;
        for (const FieldDef& f : orders().Fields()) { names << f.Name(); }
        return names;
    }

    QStringList indexSummary()
    {
        QStringList list;
        for (const Index& ix : orders().Indexes()) {
            list << QStringLiteral("%1 %2 p%3 u%4").arg(ix.Name(), ix.FieldsText()).arg(ix.Primary()).arg(ix.Unique());
        }
        list.sort();
        return list;
    }

    QStringList relationSummary()
    {
        QStringList list;
        db->Relations().Refresh();
        for (const Relation& r : db->Relations()) {
            QString text = QStringLiteral("%1 %2->%3 a%4").arg(r.Name(), r.Table(), r.ForeignTable()).arg(r.Attributes());
            for (const RelationField& f : r.Fields()) { text += QLatin1Char(' ') + f.Name() + QLatin1Char('=') + f.ForeignName(); }
            list << text;
        }
        return list;
    }

    QStringList rows(const QString& column)
    {
        QStringList values;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM tblOrders ORDER BY OrderNum").arg(column),
                                    dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QVariant v = rs->Fields(0).Value();
            values << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("<null>"));
        }
        rs->Close();
        return values;
    }

    // Runs a change that must fail and returns its error.
    AppError failure(const QString& table, const QString& field, int type, long size)
    {
        try {
            ChangeFieldType(*db, table, field, type, size, true, true, 0);
        } catch (const AppError& error) {
            return error;
        }
        ADD_FAILURE() << "ChangeFieldType did not fail";
        return AppError(0, QString(), QString());
    }

    TempFolder m_folder;
    dao::server::Settings m_server;
    std::shared_ptr<Database> db;
};

INSTANTIATE_TEST_SUITE_P(, ChangeFieldTypeTest, everyStore(), storeName);

TEST_P(ChangeFieldTypeTest, FieldOutsideIndexesAndRelationsKeepsItsPlaceAndData)
{
    const QStringList before = fieldNames();
    const QStringList indexes = indexSummary();
    ChangeFieldType(*db, QStringLiteral("tblOrders"), QStringLiteral("Notes"), dbText, 120, true, true, 0);
    EXPECT_EQ(fieldNames(), before);
    FieldDef notes = orders().Fields().Item(QStringLiteral("Notes"));
    EXPECT_EQ(notes.Type(), dbText);
    EXPECT_EQ(notes.Size(), 120);
    EXPECT_TRUE(notes.AllowZeroLength());
    EXPECT_FALSE(notes.Required());
    EXPECT_EQ(rows(QStringLiteral("Notes")), (QStringList{"a", "b", "<null>"}));
    EXPECT_EQ(indexSummary(), indexes);
    EXPECT_EQ(db->transactionLevel(), 0);
}

TEST_P(ChangeFieldTypeTest, IndexedFieldInARelationIsRebuiltWithBothIndexFieldsAndBothEnds)
{
    const QStringList indexes = indexSummary();
    const QStringList relations = relationSummary();
    ASSERT_EQ(relations.size(), 1);
    // Names in another letter case find the same table, field, index and
    // relation. (A whole number still: the server keeps a relation only
    // between ends whose values it can compare.)
    ChangeFieldType(*db, QStringLiteral("TBLORDERS"), QStringLiteral("custnum"), dbInteger, 0, false, true, 0);
    EXPECT_EQ(orders().Fields().Item(QStringLiteral("CustNum")).Type(), dbInteger);
    EXPECT_EQ(orders().Fields().Item(QStringLiteral("CustNum")).OrdinalPosition(), 0);
    EXPECT_EQ(indexSummary(), indexes);
    EXPECT_EQ(orders().Indexes().Item(QStringLiteral("PrimaryKey")).FieldsText(), QStringLiteral("+CustNum;-OrderNum"));
    EXPECT_EQ(relationSummary(), relations);
    EXPECT_EQ(rows(QStringLiteral("CustNum")), (QStringList{"1", "1", "2"}));
    // The rebuilt key still refuses a duplicate.
    EXPECT_THROW(db->Execute(QStringLiteral("INSERT INTO tblOrders (CustNum, OrderNum) VALUES (1, 10)"), dbFailOnError),
                 AppError);
}

// A counter becomes a plain whole number and back, keeping its place and
// its numbers; a counter made of numbers counts on after the greatest.
TEST_P(ChangeFieldTypeTest, ACounterAndAWholeNumberTurnIntoEachOtherInPlace)
{
    TableDef t = db->CreateTableDef(QStringLiteral("tblNumbered"));
    FieldDef id = t.CreateField(QStringLiteral("ID"), dbLong);
    id.setAttributes(dbAutoIncrField);
    t.Fields().Append(id);
    t.Fields().Append(t.CreateField(QStringLiteral("Label"), dbText, 10));
    db->TableDefs().Append(t);
    db->Execute(QStringLiteral("INSERT INTO tblNumbered (ID, Label) VALUES (5, 'five'), (9, 'nine')"), dbFailOnError);

    struct Case {
        long attributes;
        const char* added;   // the number a row added without one gets
    };
    for (const Case& c : {Case{0, "<null>"}, Case{dbAutoIncrField, "10"}}) {
        SCOPED_TRACE(c.attributes);
        ChangeFieldType(*db, QStringLiteral("tblNumbered"), QStringLiteral("ID"), dbLong, 0, false, true, c.attributes);
        db->TableDefs().Refresh();
        TableDef numbered = db->TableDefs().Item(QStringLiteral("tblNumbered"));
        numbered.Fields().Refresh();
        QStringList fields;
        for (const FieldDef& f : numbered.Fields()) { fields << f.Name(); }
        EXPECT_EQ(fields, (QStringList{"ID", "Label"}));
        EXPECT_EQ(numbered.Fields().Item(QStringLiteral("ID")).Attributes() & dbAutoIncrField, c.attributes);
        db->Execute(QStringLiteral("INSERT INTO tblNumbered (Label) VALUES ('added')"), dbFailOnError);
        QStringList rows;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ID, Label FROM tblNumbered ORDER BY Label"), dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QVariant v = rs->Fields(0).Value();
            rows << (v.isNull() ? QStringLiteral("<null>") : v.toString()) + u' ' + rs->Fields(1).Value().toString();
        }
        rs->Close();
        EXPECT_EQ(rows, (QStringList{QLatin1String(c.added) + QStringLiteral(" added"), "5 five", "9 nine"}));
        db->Execute(QStringLiteral("DELETE FROM tblNumbered WHERE Label = 'added'"), dbFailOnError);
    }
}

TEST_P(ChangeFieldTypeTest, YesNoFieldBecomesAnIntegerHoldingMinusOneAndZero)
{
    ChangeFieldType(*db, QStringLiteral("tblOrders"), QStringLiteral("Taxable"), dbInteger, 0, false, true, 0);
    EXPECT_EQ(orders().Fields().Item(QStringLiteral("Taxable")).Type(), dbInteger);
    EXPECT_EQ(rows(QStringLiteral("Taxable")), (QStringList{"-1", "0", "-1"}));
}

TEST_P(ChangeFieldTypeTest, TemporaryNameSkipsTheXxxFieldsTheTableHas)
{
    db->Execute(QStringLiteral("ALTER TABLE tblOrders ADD COLUMN XXX1 TEXT(5)"), dbFailOnError);
    db->Execute(QStringLiteral("ALTER TABLE tblOrders ADD COLUMN xxx2 TEXT(5)"), dbFailOnError);
    db->Execute(QStringLiteral("UPDATE tblOrders SET XXX1 = 'one', xxx2 = 'two'"), dbFailOnError);
    const AppError error = failure(QStringLiteral("tblOrders"), QStringLiteral("Name"), dbText, 5);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Error Copying data from XXX3 to Name\r\nError ")))
        << error.description().toStdString();

    ChangeFieldType(*db, QStringLiteral("tblOrders"), QStringLiteral("Name"), dbText, 40, true, true, 0);
    EXPECT_EQ(rows(QStringLiteral("XXX1")), (QStringList{"one", "one", "one"}));
    EXPECT_EQ(rows(QStringLiteral("xxx2")), (QStringList{"two", "two", "two"}));
    EXPECT_FALSE(orders().Fields().Contains(QStringLiteral("XXX3")));
}

TEST_P(ChangeFieldTypeTest, ValueThatDoesNotFitFailsAtTheCopyAndLeavesTheTableAsItWas)
{
    const QStringList fields = fieldNames();
    const QStringList indexes = indexSummary();
    const QStringList relations = relationSummary();
    // An outer transaction, as an upgrade step holds one: the change is undone
    // inside it and the outer work goes on.
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblCustomers VALUES (3, 'Cole')"), dbFailOnError);

    const AppError error = failure(QStringLiteral("tblOrders"), QStringLiteral("Name"), dbText, 5);
    EXPECT_EQ(error.number(), modChangeFieldType::ChangeFieldTypeError);
    EXPECT_EQ(error.source(), QStringLiteral("ChangeFieldType"));
    const QStringList lines = error.description().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << error.description().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Error Copying data from XXX1 to Name"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Error 3"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String(" ("))) << lines[1].toStdString();

    EXPECT_EQ(db->transactionLevel(), 1);
    db->CommitTrans();
    EXPECT_EQ(fieldNames(), fields);
    FieldDef name = orders().Fields().Item(QStringLiteral("Name"));
    EXPECT_EQ(name.Type(), dbText);
    EXPECT_EQ(name.Size(), 10);
    EXPECT_EQ(indexSummary(), indexes);
    EXPECT_EQ(relationSummary(), relations);
    EXPECT_EQ(rows(QStringLiteral("Name")), (QStringList{"short", "tenletters", "<null>"}));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblCustomers"), dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 3);
}

TEST_P(ChangeFieldTypeTest, FailureMessagesNameTheStage)
{
    struct Case {
        const char* table;
        const char* field;
        const char* firstLine;
    };
    const Case cases[] = {
        {"tblOrders", "NoSuchField", "Error Renaming field"},
        {"tblNoSuchTable", "Name", "Error Removing indexes on [tblNoSuchTable]![Name]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const AppError error = failure(QLatin1String(c.table), QLatin1String(c.field), dbText, 20);
        EXPECT_EQ(error.number(), 55555);
        EXPECT_EQ(error.description().split(QStringLiteral("\r\n")).first(), QLatin1String(c.firstLine))
            << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QStringLiteral("\r\nError 3265")))
            << error.description().toStdString();
    }
    EXPECT_EQ(db->transactionLevel(), 0);
}

} // namespace
