// Moving through, finding, editing and narrowing recordsets.

#include "DaoTestSupport.h"

#include "platform/dao/DaoError.h"

using namespace dao;

TEST_P(DaoFixture, NavigationOverEveryKindOfRecordset)
{
    addCustomers(5);
    struct Case { const char* source; int type; bool updatable; };
    const Case cases[] = {
        {"Customers", dbOpenTable, true},
        {"Customers", dbOpenDynaset, true},
        {"SELECT * FROM Customers c ORDER BY c.CustNum", dbOpenDynaset, true},
        {"SELECT CustNum, LastName FROM [Customers] WHERE CustNum > 0 ORDER BY CustNum;", dbOpenDynaset, true},
        {"Customers", dbOpenSnapshot, false},
        {"SELECT CustNum, count(*) AS n FROM Customers GROUP BY CustNum", dbOpenDynaset, false},
        {"SELECT DISTINCT CustNum FROM Customers ORDER BY 1", dbOpenDynaset, false},
        {"SELECT a.CustNum FROM Customers a JOIN Customers b ON a.CustNum = b.CustNum ORDER BY 1", dbOpenDynaset,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source), c.type);
        EXPECT_EQ(rs->Updatable(), c.updatable);
        EXPECT_FALSE(rs->BOF());
        EXPECT_EQ(custNum(*rs), 1);
        EXPECT_EQ(rs->AbsolutePosition(), 0);
        rs->MoveNext();
        rs->MoveNext();
        EXPECT_EQ(custNum(*rs), 3);
        rs->MovePrevious();
        EXPECT_EQ(custNum(*rs), 2);
        rs->Move(2);
        EXPECT_EQ(custNum(*rs), 4);
        rs->MoveLast();
        EXPECT_EQ(custNum(*rs), 5);
        EXPECT_EQ(rs->RecordCount(), 5);
        rs->MoveNext();
        EXPECT_TRUE(rs->EOF_());
        EXPECT_EQ(errorNumberOf([&] { rs->Fields(0).Value(); }), Err::NoCurrentRecord);
        EXPECT_EQ(errorNumberOf([&] { rs->MoveNext(); }), Err::NoCurrentRecord);
        rs->MovePrevious();
        EXPECT_EQ(custNum(*rs), 5);
        rs->MoveFirst();
        rs->MovePrevious();
        EXPECT_TRUE(rs->BOF());
        EXPECT_FALSE(rs->EOF_());
        rs->setAbsolutePosition(2);
        EXPECT_EQ(custNum(*rs), 3);
        if (!c.updatable) {
            EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), Err::NotUpdatable);
            EXPECT_EQ(errorNumberOf([&] { rs->AddNew(); }), Err::NotUpdatable);
        }
    }
}

TEST_P(DaoFixture, EmptyRecordsetIsAtBothEnds)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum = 99"));
    EXPECT_TRUE(rs->BOF());
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(errorNumberOf([&] { rs->MoveFirst(); }), Err::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("LastName")).Value(); }), Err::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), Err::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::UpdateWithoutEdit);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("x")); }),
              Err::UpdateWithoutEdit);
}

TEST_P(DaoFixture, EditAddNewDeleteWriteByRowid)
{
    addCustomers(3);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName, Balance * 2 AS Twice FROM Customers "
                                               "ORDER BY CustNum"));
    rs->MoveNext();
    rs->Edit();
    EXPECT_EQ(rs->EditMode(), dbEditInProgress);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Changed"));
    EXPECT_EQ(rs->Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Twice")).setValue(1); }), Err::FieldNotUpdatable);
    rs->Update();
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    EXPECT_EQ(rs->Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(count(QStringLiteral("CustNum = 2 AND LastName = 'Changed'")), 1);

    rs->Edit();
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Dropped"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Changed")));

    // A failed save keeps the edit so it can be corrected.
    rs->Edit();
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("NAME3"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::DuplicateKey);
    EXPECT_EQ(rs->EditMode(), dbEditInProgress);
    rs->CancelUpdate();

    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    rs->Fields(QStringLiteral("CustNum")).setValue(10);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Added"));
    rs->Update();
    EXPECT_EQ(custNum(*rs), 2);   // the current row stays where it was
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(custNum(*rs), 10);
    rs->MoveFirst();
    long rows = 0;
    for (; !rs->EOF_(); rs->MoveNext()) { ++rows; }
    EXPECT_EQ(rows, 4);           // the added row is listed once, after the others

    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(0).Value(); }), Err::RecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 3);
    rs->MovePrevious();
    EXPECT_EQ(custNum(*rs), 1);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_P(DaoFixture, UpdateRaisesForRequiredAndWithoutEdit)
{
    addCustomers(1);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::UpdateWithoutEdit);
    EXPECT_EQ(errorNumberOf([&] { rs->CancelUpdate(); }), Err::UpdateWithoutEdit);
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(5);
    try {
        rs->Update();
        ADD_FAILURE() << "saved a row without a name";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), Err::FieldRequired);
        EXPECT_TRUE(e.description().contains(QStringLiteral("LastName"), Qt::CaseInsensitive));
    }
}

TEST_P(DaoFixture, FindMovesToMatchingRowsInOrder)
{
    addCustomers(20);
    db->Execute(QStringLiteral("UPDATE Customers SET LastName = 'O''Brien' WHERE CustNum = 14"));
    db->Execute(QStringLiteral("CREATE INDEX Customers_Active ON Customers (Active)"));
    for (const char* source : {"SELECT * FROM Customers ORDER BY CustNum DESC",
                               "SELECT CustNum, Active, LastName FROM Customers GROUP BY CustNum ORDER BY CustNum DESC"}) {
        SCOPED_TRACE(source);
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        const QString even = QStringLiteral("Active <> 0 AND CustNum < 15");
        rs->FindFirst(even);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(custNum(*rs), 14);
        rs->FindNext(even);
        EXPECT_EQ(custNum(*rs), 12);
        rs->FindPrevious(even);
        EXPECT_EQ(custNum(*rs), 14);
        rs->FindLast(even);
        EXPECT_EQ(custNum(*rs), 2);
        rs->FindNext(even);
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(custNum(*rs), 2);   // unchanged when nothing matches
        rs->FindFirst(QStringLiteral("CustNum = 14 AND LastName = 'o''brien'"));
        EXPECT_FALSE(rs->NoMatch());
        EXPECT_EQ(custNum(*rs), 14);
        rs->FindFirst(QStringLiteral("CustNum = 99"));
        EXPECT_TRUE(rs->NoMatch());
    }
}

// A find in a copy of every column of a table without a key of one whole
// number (which the server numbers with a hidden key of its own) tests the
// columns the copy holds.
TEST_P(DaoFixture, FindsInACopyOfATableWithoutAWholeNumberKey)
{
    db->Execute(QStringLiteral("CREATE TABLE Units (Serial TEXT(20), Card TEXT(20), OrderNum LONG)"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Units (Serial, Card, OrderNum) VALUES ('R0012300', 'S1', 41), "
                               "('R4512399', 'S2', 42), ('R777', 'S3 X', Null)"),
                dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Units] ORDER BY OrderNum DESC"), dbOpenSnapshot);
    ASSERT_EQ(rs->FieldCount(), 3);
    rs->FindFirst(QStringLiteral("[Serial] LIKE '*123*'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("OrderNum")).Value().toInt(), 42);
    rs->FindNext(QStringLiteral("[Serial] LIKE '*123*'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("OrderNum")).Value().toInt(), 41);
    rs->FindFirst(QStringLiteral("[Card] LIKE '* *'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->Fields(QStringLiteral("OrderNum")).Value().isNull());
}

// Finds in a copy (a snapshot, a grouped list) test the values it copied:
// dates, money, flags, text without regard to case, Nulls, an aggregate's
// column by its name; forward and back, from either end.
TEST_P(DaoFixture, FindsInACopyTestTheValuesItCopied)
{
    addCustomers(40);
    db->Execute(QStringLiteral("UPDATE Customers SET Since = #3/15/2024#, Notes = 'Late' WHERE CustNum Mod 10 = 3"));
    struct Case {
        const char* source;
        const char* criteria;
        std::vector<int> found;   // the first field of the rows found, in order
    };
    const char* const all = "SELECT * FROM Customers ORDER BY CustNum";
    const char* const groups = "SELECT CustNum Mod 3 AS Part, Count(*) AS Rows_, Sum(Balance) AS Total FROM Customers "
                               "GROUP BY CustNum Mod 3 ORDER BY CustNum Mod 3";
    const Case cases[] = {
        {all, "Since = #3/15/2024# AND Notes = 'LATE'", {3, 13, 23, 33}},
        {all, "Balance > 45 AND Active <> 0", {38, 40}},
        {all, "Active = True AND CustNum < 7", {2, 4, 6}},
        {all, "IsNull(Since) AND CustNum > 37", {38, 39, 40}},
        {all, "Notes Like 'l*' AND CustNum > 20", {23, 33}},
        {all, "Since < #1/1/2024#", {}},
        {groups, "Rows_ = 13", {0, 2}},
        {groups, "Total > 350 AND Part > 0", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.criteria);
        const QString criteria = QString::fromUtf8(c.criteria);
        for (const int type : {dbOpenSnapshot, dbOpenDynaset}) {
            auto rs = db->OpenRecordset(QString::fromUtf8(c.source), type);
            std::vector<int> forward;
            for (rs->FindFirst(criteria); !rs->NoMatch(); rs->FindNext(criteria)) { forward.push_back(rs->Fields(0).Value().toInt()); }
            EXPECT_EQ(forward, c.found);
            std::vector<int> back;
            for (rs->FindLast(criteria); !rs->NoMatch(); rs->FindPrevious(criteria)) { back.push_back(rs->Fields(0).Value().toInt()); }
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back, c.found);
        }
    }
}

TEST_P(DaoFixture, BookmarksReturnToTheirRow)
{
    addCustomers(10);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY LastName"));
    rs->Move(3);
    const QByteArray mark = rs->Bookmark();
    const int at = custNum(*rs);
    rs->MoveLast();
    rs->setBookmark(mark);
    EXPECT_EQ(custNum(*rs), at);
    EXPECT_EQ(errorNumberOf([&] { rs->setBookmark(QByteArray("junk")); }), Err::InvalidBookmark);

    auto snapshot = db->OpenRecordset(QStringLiteral("SELECT CustNum FROM Customers GROUP BY CustNum"), dbOpenSnapshot);
    snapshot->Move(4);
    const QByteArray snapMark = snapshot->Bookmark();
    snapshot->MoveFirst();
    snapshot->setBookmark(snapMark);
    EXPECT_EQ(custNum(*snapshot), 5);

    // A row's place in one recordset names no row of another: a filtered
    // recordset's first row is not its parent's first row.
    snapshot->setFilter(QStringLiteral("CustNum > 7"));
    auto filtered = snapshot->OpenRecordset(dbOpenSnapshot);
    EXPECT_EQ(errorNumberOf([&] { snapshot->setBookmark(filtered->Bookmark()); }), Err::InvalidBookmark);
    EXPECT_EQ(custNum(*snapshot), 5);
}

TEST_P(DaoFixture, FilterAndSortMakeANewRecordset)
{
    addCustomers(10);
    for (const char* source : {"Customers", "SELECT CustNum, Active FROM Customers GROUP BY CustNum"}) {
        SCOPED_TRACE(source);
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        rs->setFilter(QStringLiteral("Active <> 0"));
        rs->setSort(QStringLiteral("CustNum DESC"));
        auto narrowed = rs->OpenRecordset();
        EXPECT_EQ(narrowed->Type(), rs->Type());
        EXPECT_EQ(custNum(*narrowed), 10);
        narrowed->MoveLast();
        EXPECT_EQ(narrowed->RecordCount(), 5);
        EXPECT_EQ(custNum(*narrowed), 2);
        EXPECT_EQ(custNum(*rs), 1);   // the original is unchanged
    }
}

// A criterion, a filter and a sort name the recordset's fields; over a join
// whose tables share a column name the field is the one the select list took
// (or named), whichever table it came from, and every way of finding,
// filtering and ordering reads it so.
TEST_P(DaoFixture, CriteriaOverAJoinNameTheFieldsAsTheRecordsetDoes)
{
    addCustomers(10);
    // A second table sharing CustNum and LastName, its rows numbered the other way round.
    db->Execute(QStringLiteral("CREATE TABLE Visits (VisitNum LONG PRIMARY KEY, CustNum LONG, LastName TEXT)"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Visits SELECT CustNum, 11 - CustNum, 'Visit' & CustNum FROM Customers"),
                dbFailOnError);
    struct Case {
        const char* source;
        const char* field;   // the field the criteria name
    };
    const Case cases[] = {
        {"SELECT c.CustNum, c.LastName FROM Customers c JOIN Customers d ON c.CustNum = d.CustNum ORDER BY c.CustNum",
         "CustNum"},
        {"SELECT c.CustNum, v.VisitNum FROM Customers c INNER JOIN Visits v ON c.CustNum = v.VisitNum ORDER BY c.CustNum",
         "CustNum"},
        {"SELECT c.*, v.VisitNum FROM Customers c INNER JOIN Visits v ON c.CustNum = v.VisitNum", "CustNum"},
        {"SELECT c.CustNum AS Num, v.CustNum AS Other FROM Customers c INNER JOIN Visits v ON c.CustNum = v.VisitNum "
         "ORDER BY c.CustNum",
         "Num"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString field = QLatin1String(c.field);
        const auto num = [&](dao::Recordset& rs) { return rs.Fields(field).Value().toInt(); };
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        rs->FindFirst(field + QStringLiteral(" = 5"));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(num(*rs), 5);
        rs->FindNext(field + QStringLiteral(" > 5"));
        EXPECT_EQ(num(*rs), 6);
        rs->FindLast(field + QStringLiteral(" < 5"));
        EXPECT_EQ(num(*rs), 4);
        rs->setFilter(field + QStringLiteral(" > 7"));
        rs->setSort(field + QStringLiteral(" DESC"));
        auto narrowed = rs->OpenRecordset();
        EXPECT_EQ(num(*narrowed), 10);
        narrowed->MoveLast();
        EXPECT_EQ(narrowed->RecordCount(), 3);
        EXPECT_EQ(num(*narrowed), 8);
        // The sorted recordset finds by the same names.
        narrowed->FindFirst(field + QStringLiteral(" = 9"));
        ASSERT_FALSE(narrowed->NoMatch());
        EXPECT_EQ(narrowed->AbsolutePosition(), 1);
    }
}

TEST_P(DaoFixture, RequeryShowsRowsWrittenSinceAndCloseEndsUse)
{
    addCustomers(2);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"), dbOpenSnapshot);
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (3, 'Three')"));
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Close();
    EXPECT_EQ(errorNumberOf([&] { rs->MoveFirst(); }), Err::ObjectClosed);

    auto open = db->OpenRecordset(QStringLiteral("Customers"));
    db->Close();
    EXPECT_EQ(errorNumberOf([&] { open->MoveNext(); }), Err::ObjectClosed);
}

TEST_P(DaoFileFixture, PropertiesOfFields)
{
    addCustomers(1);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    Field& name = rs->Fields(QStringLiteral("LastName"));
    EXPECT_EQ(name.Properties(QStringLiteral("Name")), QVariant(QStringLiteral("LastName")));
    EXPECT_EQ(name.Properties(QStringLiteral("type")).toInt(), dbText);
    EXPECT_EQ(name.SourceTable(), QStringLiteral("Customers"));
    EXPECT_FALSE(name.Required());   // no metadata for this table
    EXPECT_EQ(errorNumberOf([&] { name.Properties(QStringLiteral("Format")); }), Err::PropertyNotFound);
}

TEST_P(DaoFixture, ParametersAreBoundByName)
{
    addCustomers(5);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum >= :FromNum ORDER BY CustNum"),
                                dbOpenDynaset, 0, {{QStringLiteral("fromnum"), 4}});
    EXPECT_EQ(custNum(*rs), 4);
    rs->MoveNext();
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("seen"));
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value(), QVariant(QStringLiteral("seen")));
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum = :n")); }),
              Err::TooFewParameters);
}

// A list read past its first rows runs statements of its own (the moving
// statement, pages by key, the count before a found row, the seek after a far
// find), which carry the list's named parameters beside the layer's own.
TEST_P(DaoFixture, ParametersAreBoundByNameOnEveryWayTheRowsAreRead)
{
    addCustomers(3000);
    const QString inRange = QStringLiteral("CustNum BETWEEN 101 AND 2900");
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT * FROM Customers WHERE CustNum >= :FromNum AND CustNum <= :ToNum ORDER BY LastName"),
        dbOpenDynaset, 0, {{QStringLiteral("fromnum"), 101}, {QStringLiteral("ToNum"), 2900}});
    long forward = 0;
    for (; !rs->EOF_(); rs->MoveNext()) { ++forward; }
    long back = 0;
    for (rs->MoveLast(); !rs->BOF(); rs->MovePrevious()) { ++back; }
    EXPECT_EQ(forward, 2800);
    EXPECT_EQ(back, 2800);

    rs->FindFirst(QStringLiteral("CustNum = 2500"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 2500);
    EXPECT_EQ(rs->AbsolutePosition(), count(inRange + QStringLiteral(" AND LastName < 'Name2500'")));
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 2501);
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("far"));
    rs->Update();
    EXPECT_EQ(count(QStringLiteral("Notes = 'far' AND CustNum = 2501")), 1);

    rs->FindFirst(QStringLiteral("CustNum = 50"));   // outside the parameters' range
    EXPECT_TRUE(rs->NoMatch());
    rs->FindLast(QStringLiteral("CustNum < 150"));
    EXPECT_EQ(custNum(*rs), 149);
}

TEST_P(DaoFixture, LargeTableIsWalkedWithoutReadingAheadAndEditedAnywhere)
{
    addCustomers(100000);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    EXPECT_EQ(rs->RecordCount(), 1);   // only the first row has been read
    rs->FindFirst(QStringLiteral("LastName = 'Name99999'"));
    EXPECT_EQ(custNum(*rs), 99999);
    rs->MovePrevious();
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("near the end"));
    rs->Update();
    long rows = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) { ++rows; }
    EXPECT_EQ(rows, 100000);
    EXPECT_EQ(count(QStringLiteral("Notes = 'near the end' AND CustNum = 99998")), 1);
}

TEST_P(DaoFixture, ADatabaseNullIsNullNotEmpty)
{
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Nobody')"));
    for (int type : {dao::dbOpenDynaset, dao::dbOpenSnapshot}) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Balance, Since, Notes, NULL AS Absent FROM Customers"),
                                    type);
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            EXPECT_TRUE(v.isValid() && v.isNull()) << rs->Fields(i).Name().toStdString();
        }
    }
}
