// The row list of a recordset: walks that write, joins written back to their
// tables, clones, bookmarks, finds, field names and types.

#include "DaoTestSupport.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <functional>
#include <sqlite3.h>

using namespace dao;

namespace {

// Orders with their lines; order 3 has none.
class Orders : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        db->Execute(QStringLiteral("CREATE TABLE Headers (OrderNum LONG NOT NULL UNIQUE, Customer TEXT(20), Primary_ TEXT(20))"),
                    dbFailOnError);
        // No key of one whole number: the rows are told apart by the store's own.
        db->Execute(QStringLiteral("CREATE TABLE Lines (OrderNum LONG NOT NULL, LineNum LONG NOT NULL, Serial TEXT(20),"
                                   " Paid YESNO, UNIQUE (OrderNum, LineNum), UNIQUE (Serial))"),
                    dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Headers VALUES (1, 'Ann', NULL), (2, 'Bob', NULL), (3, 'Cy', NULL)"));
        db->Execute(QStringLiteral("INSERT INTO Lines VALUES (1, 1, 'S11', 0), (1, 2, 'S12', 0), (2, 1, 'S21', 0)"));
    }

    long rows(const QString& sql)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + sql, dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }

    static constexpr const char* kJoin =
        "SELECT Headers.OrderNum AS OrderNum, Customer, Primary_, LineNum, Serial AS SerialNum, Paid"
        " FROM Headers LEFT JOIN Lines ON (Headers.OrderNum = Lines.OrderNum) ORDER BY Headers.OrderNum, LineNum";
};

} // namespace

TEST_P(DaoFixture, AWalkThatEditsTheColumnItIsOrderedByVisitsEachRowOnce)
{
    addCustomers(600);
    for (const char* source : {"SELECT * FROM Customers ORDER BY Balance", "SELECT * FROM Customers ORDER BY 4 DESC",
                               "Customers"}) {
        SCOPED_TRACE(source);
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        QSet<int> seen;
        long visits = 0;
        for (; !rs->EOF_() && visits <= 1200; rs->MoveNext()) {
            seen.insert(custNum(*rs));
            ++visits;
            rs->Edit();
            const Currency balance = rs->Fields(QStringLiteral("Balance")).Value().value<Currency>();
            rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(balance + Currency::fromInteger(10000)));
            // The key itself moves too.
            rs->Fields(QStringLiteral("CustNum")).setValue(custNum(*rs) + 100000);
            rs->Update();
        }
        EXPECT_EQ(visits, 600);
        EXPECT_EQ(seen.size(), 600);
        EXPECT_EQ(count(QStringLiteral("CustNum > 100000")), 600);
        db->Execute(QStringLiteral("UPDATE Customers SET CustNum = CustNum - 100000"));
    }
}

TEST_P(DaoFixture, RowsAddedToAHalfReadSetAreListedOnceAfterTheOthers)
{
    addCustomers(1000);
    db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 5"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > 10 ORDER BY LastName"));
    rs->Move(5);
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(5);   // outside the recordset's own condition
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("AAA"));
    rs->Update();
    const QByteArray added = rs->LastModified();
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(2000);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("ZZZ"));
    rs->Update();

    QList<int> walked;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) { walked << custNum(*rs); }
    ASSERT_EQ(walked.size(), 992);
    EXPECT_EQ(walked.mid(990), (QList<int>{5, 2000}));
    EXPECT_EQ(QSet<int>(walked.begin(), walked.end()).size(), 992);
    EXPECT_EQ(rs->RecordCount(), 992);
    rs->setBookmark(added);
    EXPECT_EQ(custNum(*rs), 5);
}

TEST_P(DaoFixture, BookmarkOfTheLastRowAddedOnAnUnreadSet)
{
    addCustomers(50000);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY LastName DESC"));
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(60000);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("New"));
    rs->Update();
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(custNum(*rs), 60000);
    EXPECT_EQ(rs->AbsolutePosition(), 50000);
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Name1")));
}

TEST_P(Orders, AJoinWritesEachColumnToItsOwnTable)
{
    auto rs = db->OpenRecordset(QString::fromUtf8(kJoin));
    ASSERT_TRUE(rs->Updatable());
    rs->FindFirst(QStringLiteral("SerialNum = 's12'"));
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    rs->Fields(QStringLiteral("Primary_")).setValue(QStringLiteral("S12"));
    rs->Fields(QStringLiteral("Paid")).setValue(true);
    rs->Fields(QStringLiteral("LineNum")).setValue(1);   // taken by line S11: the whole save fails
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::DuplicateKey);
    EXPECT_EQ(rows(QStringLiteral("Headers WHERE Primary_ IS NOT NULL")), 0);
    rs->Fields(QStringLiteral("LineNum")).setValue(3);
    rs->Update();
    EXPECT_EQ(rows(QStringLiteral("Headers WHERE OrderNum = 1 AND Primary_ = 'S12'")), 1);
    EXPECT_EQ(rows(QStringLiteral("Lines WHERE Serial = 'S12' AND Paid = -1 AND LineNum = 3")), 1);
    // The other line of the order shows the order's new value.
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("SerialNum")).Value(), QVariant(QStringLiteral("S11")));
    EXPECT_EQ(rs->Fields(QStringLiteral("Primary_")).Value(), QVariant(QStringLiteral("S12")));

    // An order without lines: its line columns have no row to go to.
    rs->FindFirst(QStringLiteral("OrderNum = 3"));
    rs->Edit();
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Paid")).setValue(true); }), Err::FieldNotUpdatable);
    rs->Fields(QStringLiteral("Customer")).setValue(QStringLiteral("Cyd"));
    rs->Update();
    EXPECT_EQ(rows(QStringLiteral("Headers WHERE Customer = 'Cyd'")), 1);
    EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), Err::OperationNotSupported);
}

// Matching statement rows to lines as the reconciliation does: find a line by
// its values, renumber another line of its order by a statement, then write
// the line and its order through the recordset and read them back.
TEST_P(Orders, FoundLinesAreWrittenAfterStatementsChangedTheirNeighbours)
{
    auto lines = db->OpenRecordset(QString::fromUtf8(kJoin));
    struct Match { const char* serial; int position; };
    const Match matches[] = {{"S12", 1}, {"s21", 1}, {"S11", 2}};
    for (const Match& m : matches) {
        SCOPED_TRACE(m.serial);
        lines->FindFirst(QStringLiteral("SerialNum = '%1' AND OrderNum > 0").arg(QLatin1String(m.serial)));
        ASSERT_FALSE(lines->NoMatch());
        const int order = lines->Fields(QStringLiteral("OrderNum")).Value().toInt();
        db->Execute(QStringLiteral("UPDATE Lines SET LineNum = LineNum + 10 WHERE OrderNum = %1 AND LineNum = %2")
                        .arg(order)
                        .arg(m.position),
                    dbFailOnError);
        lines->Edit();
        lines->Fields(QStringLiteral("LineNum")).setValue(m.position);
        lines->Fields(QStringLiteral("Paid")).setValue(true);
        lines->Fields(QStringLiteral("Primary_")).setValue(QString::fromLatin1(m.serial).toUpper());
        lines->Update();
        EXPECT_EQ(lines->Fields(QStringLiteral("LineNum")).Value(), QVariant(m.position));
        EXPECT_EQ(lines->Fields(QStringLiteral("Primary_")).Value(), QVariant(QString::fromLatin1(m.serial).toUpper()));
    }
    EXPECT_EQ(rows(QStringLiteral("Lines WHERE Paid = -1")), 3);
    EXPECT_EQ(rows(QStringLiteral("Lines WHERE Serial = 'S11' AND LineNum = 2")), 1);
    EXPECT_EQ(rows(QStringLiteral("Headers WHERE OrderNum = 1 AND Primary_ = 'S11'")), 1);
}

TEST_P(Orders, AddNewOnAJoinAddsToTheTablesWhoseColumnsWereSet)
{
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT Headers.OrderNum AS HeaderOrder, Customer, Lines.OrderNum AS LineOrder, LineNum, Serial"
        " FROM Headers INNER JOIN Lines ON Headers.OrderNum = Lines.OrderNum"));
    rs->AddNew();
    rs->Fields(QStringLiteral("LineOrder")).setValue(2);
    rs->Fields(QStringLiteral("LineNum")).setValue(2);
    rs->Fields(QStringLiteral("Serial")).setValue(QStringLiteral("S22"));
    rs->Update();
    EXPECT_EQ(rows(QStringLiteral("Headers")), 3);
    EXPECT_EQ(rows(QStringLiteral("Lines WHERE OrderNum = 2")), 2);
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->Fields(QStringLiteral("Customer")).Value(), QVariant(QStringLiteral("Bob")));

    rs->AddNew();
    rs->Fields(QStringLiteral("HeaderOrder")).setValue(4);
    rs->Fields(QStringLiteral("Customer")).setValue(QStringLiteral("Dee"));
    rs->Fields(QStringLiteral("LineOrder")).setValue(4);
    rs->Fields(QStringLiteral("LineNum")).setValue(1);
    rs->Fields(QStringLiteral("Serial")).setValue(QStringLiteral("S11"));   // taken: neither row is added
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::DuplicateKey);
    EXPECT_EQ(rows(QStringLiteral("Headers")), 3);
    rs->Fields(QStringLiteral("Serial")).setValue(QStringLiteral("S41"));
    rs->Update();
    EXPECT_EQ(rows(QStringLiteral("Headers JOIN Lines USING (OrderNum) WHERE Customer = 'Dee' AND Serial = 'S41'")), 1);
}

TEST_P(Orders, AClonesWalkWritesWhileTheOriginalStaysWhereItIs)
{
    auto grid = db->OpenRecordset(QString::fromUtf8(kJoin));
    grid->MoveLast();
    auto clone = grid->Clone();
    EXPECT_EQ(clone->Fields(QStringLiteral("SerialNum")).Value(), QVariant(QStringLiteral("S11")));
    long walked = 0;
    for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext()) {
        ++walked;
        if (clone->Fields(QStringLiteral("LineNum")).Value().isNull()) { continue; }
        clone->Edit();
        clone->Fields(QStringLiteral("Paid")).setValue(true);
        clone->Update();
    }
    EXPECT_EQ(walked, 4);
    EXPECT_EQ(grid->Fields(QStringLiteral("OrderNum")).Value(), QVariant(3));
    EXPECT_EQ(rows(QStringLiteral("Lines WHERE Paid = -1")), 3);

    // Bookmarks of either are good in both.
    clone->FindFirst(QStringLiteral("SerialNum = 'S21'"));
    grid->setBookmark(clone->Bookmark());
    EXPECT_EQ(grid->Fields(QStringLiteral("SerialNum")).Value(), QVariant(QStringLiteral("S21")));
    // (A flag; the server gives it as the whole number it holds.)
    EXPECT_NE(grid->Fields(QStringLiteral("Paid")).Value().toInt(), 0);
    grid->MoveFirst();
    clone->setBookmark(grid->Bookmark());
    EXPECT_EQ(clone->Fields(QStringLiteral("SerialNum")).Value(), QVariant(QStringLiteral("S11")));

    // A row one of them deletes is deleted for the other.
    auto lines = db->OpenRecordset(QStringLiteral("SELECT * FROM Lines ORDER BY Serial"));
    auto lineClone = lines->Clone();
    lineClone->Delete();
    EXPECT_EQ(errorNumberOf([&] { lines->Fields(QStringLiteral("Serial")).Value(); }), Err::RecordDeleted);
    lines->MoveNext();
    EXPECT_EQ(lines->Fields(QStringLiteral("Serial")).Value(), QVariant(QStringLiteral("S12")));
    EXPECT_EQ(errorNumberOf([&] { grid->setBookmark(lines->Bookmark()); }), Err::InvalidBookmark);
}

TEST_P(DaoFixture, AFindNextLoopThatWritesFindsEachMatchOnce)
{
    addCustomers(3000);
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL"));
        auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, Active, Notes FROM Customers ORDER BY LastName"),
                                    type);
        const QString criteria = QStringLiteral("Active <> 0 AND CustNum > 2000");
        long found = 0;
        QSet<int> seen;
        for (rs->FindFirst(criteria); !rs->NoMatch(); rs->FindNext(criteria)) {
            ++found;
            seen.insert(custNum(*rs));
            if (type == dbOpenDynaset) {
                rs->Edit();
                rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("found"));
                rs->Update();
            }
        }
        EXPECT_EQ(found, 500);
        EXPECT_EQ(seen.size(), 500);
        for (const int n : seen) { EXPECT_TRUE(n % 2 == 0 && n > 2000) << n; }
        EXPECT_EQ(count(QStringLiteral("Notes = 'found'")), type == dbOpenDynaset ? 500 : 0);
    }
}

TEST_P(Orders, JoinFieldsAreNamedByTableWhereTheirNamesRepeat)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Headers h INNER JOIN Lines ON h.OrderNum = Lines.OrderNum"));
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i) { names << rs->Fields(i).Name(); }
    // Named as the tables' definitions wrote them, on every store.
    QStringList expected{"OrderNum", "Customer", "Primary_", "OrderNum", "LineNum", "Serial", "Paid"};
    expected[0].prepend(QStringLiteral("h."));
    expected[3].prepend(QStringLiteral("Lines."));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("OrderNum")); }), Err::ItemNotFound);
    struct Case { const char* name; int column; };
    const Case cases[] = {{"h.OrderNum", 0}, {"Headers.ordernum", 0}, {"LINES.OrderNum", 3}, {"Lines.Serial", 5},
                          {"serial", 5}, {"h.Customer", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&rs->Fields(QString::fromUtf8(c.name)), &rs->Fields(c.column));
    }
}

TEST_P(DaoFixture, ComputedColumnsReportTheTypeOfWhatTheyCompute)
{
    addCustomers(8);
    db->Execute(QStringLiteral("UPDATE Customers SET Since = DateSerial(2024, CustNum, 15)"));
    db->Execute(QStringLiteral("UPDATE Customers SET Balance = 0.1"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Max(Since) AS Latest, Min(c.Since) AS Earliest, Sum(Balance) AS"
                                               " Total, Avg(Balance) AS Mean, Count(*) AS Rows_, Sum(CustNum) AS Nums"
                                               " FROM Customers c"));
    auto text = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
        if (v.metaType().id() == QMetaType::QDateTime) { return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")); }
        return v.toString();
    };
    struct Case { const char* name; int type; const char* value; };
    const Case cases[] = {
        {"Latest", dbDate, "2024-08-15 00:00"},
        {"Earliest", dbDate, "2024-01-15 00:00"},
        {"Total", dbCurrency, "0.8"},
        {"Mean", dbCurrency, "0.1"},
        {"Rows_", dbLong, "8"},
        {"Nums", dbLong, "36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field& f = rs->Fields(QString::fromUtf8(c.name));
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(text(f.Value()), QString::fromUtf8(c.value));
    }
}

TEST_P(DaoFileFixture, FieldPropertiesAreReadOncePerTable)
{
    TableDef wide = db->CreateTableDef(QStringLiteral("Wide"));
    for (int i = 0; i < 100; ++i) {
        FieldDef field = wide.CreateField(QStringLiteral("C%1").arg(i), i % 2 ? dbText : dbLong, 10);
        field.setRequired(i == 1);
        wide.Fields().Append(field);
    }
    db->TableDefs().Append(wide);
    db->Execute(QStringLiteral("INSERT INTO Wide (C0, C1) VALUES (1, 'x')"));

    int metadataReads = 0;
    sqlite3_trace_v2(
        dao::bare::handle(*db), SQLITE_TRACE_STMT,
        [](unsigned, void* counter, void*, void* sql) {
            if (QByteArray(static_cast<const char*>(sql)).contains("qz_fields")) { ++*static_cast<int*>(counter); }
            return 0;
        },
        &metadataReads);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT w.*, c.LastName FROM Wide w, Customers c"));
    auto table = db->OpenRecordset(QStringLiteral("Wide"));
    for (int i = 0; i < rs->FieldCount(); ++i) {
        Field& f = rs->Fields(i);
        f.Type();
        f.Required();
        f.Size();
        f.AllowZeroLength();
    }
    for (int i = 0; i < table->FieldCount(); ++i) { table->Fields(i).Required(); }
    sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr);
    // Wide and Customers for the first; the second finds Wide's kept with the connection.
    EXPECT_EQ(metadataReads, 2);
    EXPECT_TRUE(rs->Fields(QStringLiteral("C1")).Required());
    EXPECT_EQ(rs->Fields(QStringLiteral("C1")).Size(), 10);
}

// A table "Notes" whose text field "Said" a test gives properties, and what
// a recordset opened now tells of that field.
class FieldPropertiesFixture : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        if (HasFatalFailure()) { return; }
        TableDef table = db->CreateTableDef(QStringLiteral("Notes"));
        table.Fields().Append(table.CreateField(QStringLiteral("ID"), dbLong, 0));
        table.Fields().Append(table.CreateField(QStringLiteral("Said"), dbText, 40));
        db->TableDefs().Append(table);
    }
    static FieldDef said(Database& on)
    {
        return on.TableDefs().Item(QStringLiteral("Notes")).Fields().Item(QStringLiteral("Said"));
    }
    QVariant format()
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ID, Said FROM Notes"), dbOpenDynaset);
        return rs->Fields(QStringLiteral("Said")).ownProperty(QStringLiteral("Format")).value_or(QStringLiteral("none"));
    }
    bool required()
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ID, Said FROM Notes"), dbOpenDynaset);
        return rs->Fields(QStringLiteral("Said")).Required();
    }
};

// The fields' rules and properties are kept with the connection, and read
// again once they changed here or a rollback undid them.
TEST_P(FieldPropertiesFixture, ARecordsetTellsFieldPropertiesAsTheyStandNow)
{
    ASSERT_EQ(format(), QVariant(QStringLiteral("none")));
    EXPECT_FALSE(required());
    FieldDef field = said(*db);
    field.Properties().Append(field.CreateProperty(QStringLiteral("Format"), dbText, QStringLiteral(">")));
    EXPECT_EQ(format(), QVariant(QStringLiteral(">")));
    said(*db).setRequired(true);
    EXPECT_TRUE(required());

    db->BeginTrans();
    said(*db).Properties().Item(QStringLiteral("Format")).setValue(QStringLiteral("@"));
    EXPECT_EQ(format(), QVariant(QStringLiteral("@")));
    db->Rollback();
    EXPECT_EQ(format(), QVariant(QStringLiteral(">")));
}

class FieldPropertiesFileFixture : public FieldPropertiesFixture {};

// Another workstation's change of a property or a rule is seen by the next
// recordset opened on the file.
TEST_P(FieldPropertiesFileFixture, ARecordsetTellsFieldPropertiesAnotherWorkstationChanged)
{
    FieldDef field = said(*db);
    field.Properties().Append(field.CreateProperty(QStringLiteral("Format"), dbText, QStringLiteral(">")));
    ASSERT_EQ(format(), QVariant(QStringLiteral(">")));
    // The other workstation's program writes the property on its own connection.
    const std::shared_ptr<Database> other = openStore();
    ASSERT_EQ(sqlite3_exec(bare::handle(*other), "UPDATE qz_properties SET value = '<' WHERE name = 'Format'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(format(), QVariant(QStringLiteral("<")));
    said(*other).setRequired(true);
    EXPECT_TRUE(required());
}

INSTANTIATE_TEST_SUITE_P(Stores, FieldPropertiesFixture, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, FieldPropertiesFileFixture, fileStoreOnly(), storeName);

TEST_P(DaoFixture, AForwardOnlyRecordsetOnlyMovesForward)
{
    addCustomers(5);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), dbOpenForwardOnly);
    rs->MoveFirst();
    rs->MoveNext();
    rs->Move(2);
    EXPECT_EQ(custNum(*rs), 4);
    struct Case { const char* what; std::function<void()> call; long error; };
    const Case cases[] = {
        {"MovePrevious", [&] { rs->MovePrevious(); }, Err::InvalidOperation},
        {"MoveFirst", [&] { rs->MoveFirst(); }, Err::InvalidOperation},
        {"MoveLast", [&] { rs->MoveLast(); }, Err::InvalidOperation},
        {"Move back", [&] { rs->Move(-1); }, Err::InvalidOperation},
        {"AbsolutePosition", [&] { rs->setAbsolutePosition(0); }, Err::InvalidOperation},
        {"FindFirst", [&] { rs->FindFirst(QStringLiteral("CustNum = 1")); }, Err::OperationNotSupported},
        {"Bookmark", [&] { rs->Bookmark(); }, Err::OperationNotSupported},
        {"Clone", [&] { rs->Clone(); }, Err::OperationNotSupported},
        {"Edit", [&] { rs->Edit(); }, Err::NotUpdatable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf(c.call), c.error);
    }
    EXPECT_FALSE(rs->Bookmarkable());
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 5);
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
}

TEST_P(DaoFixture, TheLargestCurrencyAmountsAreKeptExactly)
{
    addCustomers(2);
    const Currency largest = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency smallest = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    for (const Currency amount : {largest, smallest, Currency::fromInteger(-1), Currency::parse(u"0.0001").value()}) {
        SCOPED_TRACE(amount.toString().toStdString());
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Balance FROM Customers WHERE CustNum = 1"));
        rs->Edit();
        rs->Fields(0).setValue(QVariant::fromValue(amount));
        rs->Update();
        for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
            auto again = db->OpenRecordset(QStringLiteral("SELECT Balance FROM Customers WHERE CustNum = 1"), type);
            EXPECT_EQ(again->Fields(0).Value().value<Currency>(), amount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Orders, everyStore(), storeName);
