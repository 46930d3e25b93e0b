// Recordsets that read their rows as the caller goes, on the file's reading
// connection: what they must keep doing that the rows read at once did. Other
// workstations' changes are seen, writes during a walk land and show, a find
// lands on the row it found before, views are rows of their tables, and a
// snapshot keeps what the file held when it was opened.

#include "DaoTestSupport.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/RowSet.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

using namespace dao;

namespace {

QString notes(Recordset& rs) { return rs.Fields(QStringLiteral("Notes")).Value().toString(); }

class Reading : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        addCustomers(3000);
        // The walks below commit thousands of single writes: not each to the disk.
        if (!onServer()) { sqlite3_exec(dao::bare::handle(*db), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr); }
        other = openStore();
    }

    // Walks from the current row to the end: the customer numbers in order.
    static std::vector<int> walk(Recordset& rs)
    {
        std::vector<int> seen;
        for (; !rs.EOF_(); rs.MoveNext()) { seen.push_back(custNum(rs)); }
        return seen;
    }

    std::shared_ptr<Database> other;
};

// What only a database file has: its reading connection, the values SQLite
// keeps in another storage than the column's.
class ReadingFile : public Reading {};

} // namespace

TEST_P(ReadingFile, TheFileHasAReadingConnectionOfItsOwn)
{
    ASSERT_NE(dao::bare::readerHandle(*db), nullptr);
    EXPECT_NE(dao::bare::readerHandle(*db), dao::bare::handle(*db));
    // Inside a transaction the rows are read on the connection that wrote them.
    Transaction transaction(*db);
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (5000, 'Uncommitted')"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum FROM Customers WHERE CustNum > 2999 ORDER BY CustNum"));
    EXPECT_EQ(walk(*rs), (std::vector<int>{3000, 5000}));
}

// A FindNext loop asks the file whether another workstation wrote (a read
// transaction, locks taken and given back) only when something was committed
// to it since the last asking; a write of another workstation between two
// finds is still seen at the next one, and a find of its own row lands.
TEST_P(ReadingFile, AFindNextLoopAsksTheFileForOthersWritesOnlyAfterACommit)
{
    struct Asks {
        int count = 0;
        static int take(unsigned, void* context, void* statement, void*)
        {
            if (QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains(QLatin1String("data_version"))) {
                ++static_cast<Asks*>(context)->count;
            }
            return 0;
        }
    };
    sqlite3* own = dao::bare::handle(*db);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY LastName"));
    Asks asks;
    sqlite3_trace_v2(own, SQLITE_TRACE_STMT, &Asks::take, &asks);
    const auto untrace = qScopeGuard([own] { sqlite3_trace_v2(own, 0, nullptr, nullptr); });
    const QString criteria = QStringLiteral("Active <> 0");
    int finds = 0;
    for (rs->FindFirst(criteria); !rs->NoMatch() && finds < 500; rs->FindNext(criteria)) { ++finds; }
    ASSERT_EQ(finds, 500);
    EXPECT_LE(asks.count, 2) << "asked " << asks.count << " times in " << finds << " finds";

    // Another workstation makes the next row found inactive, and the one after
    // it changes: the loop passes the first and shows the second as it is now.
    const int passed = custNum(*rs);
    rs->FindNext(criteria);
    const int next = custNum(*rs);
    rs->FindNext(criteria);
    const int after = custNum(*rs);
    rs->FindFirst(criteria);
    while (!rs->NoMatch() && custNum(*rs) != passed) { rs->FindNext(criteria); }
    ASSERT_EQ(custNum(*rs), passed);
    other->Execute(QStringLiteral("UPDATE Customers SET Active = 0 WHERE CustNum = %1").arg(next), dbFailOnError);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'seen' WHERE CustNum = %1").arg(after), dbFailOnError);
    const int asked = asks.count;
    rs->FindNext(criteria);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), after);
    EXPECT_EQ(notes(*rs), QStringLiteral("seen"));
    EXPECT_GT(asks.count, asked);
}

// A list whose order no index gives is sorted whole by the statement that
// reads its first rows: that statement lists the rest too, rather than a
// statement on the reading connection sorting every row again. A list an
// index orders still reads the rows after its first ones as the walk goes.
TEST_P(ReadingFile, AListSortedWholeIsSortedOnce)
{
    struct Case {
        const char* source;
        bool sortedOnce;
    };
    const Case cases[] = {
        // Text ordered by the engine's collation, which no index of the file has.
        {"SELECT CustNum, LastName FROM Customers WHERE CustNum > 100 ORDER BY LastName DESC", true},
        {"SELECT CustNum, LastName FROM Customers WHERE Active <> 0 ORDER BY Balance, LastName", true},
        {"SELECT CustNum, LastName FROM Customers WHERE CustNum > 100 ORDER BY CustNum", false},
    };
    // The statements each connection runs.
    struct Runs {
        QStringList sql;
        static int take(unsigned, void* context, void* statement, void*)
        {
            static_cast<Runs*>(context)->sql << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
            return 0;
        }
        // The statements that read the customers in an order.
        long ordered() const
        {
            return std::count_if(sql.begin(), sql.end(), [](const QString& s) {
                return s.contains(QLatin1String("FROM Customers")) && s.contains(QLatin1String("ORDER BY"));
            });
        }
    };
    sqlite3* own = dao::bare::handle(*db);
    sqlite3* reader = dao::bare::readerHandle(*db);
    ASSERT_NE(reader, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromUtf8(c.source);
        std::vector<int> expected;
        {
            auto copy = db->OpenRecordset(source, dbOpenSnapshot);
            for (; !copy->EOF_(); copy->MoveNext()) { expected.push_back(custNum(*copy)); }
        }
        ASSERT_GT(expected.size(), 1000u);
        Runs onOwn;
        Runs onReader;
        sqlite3_trace_v2(own, SQLITE_TRACE_STMT, &Runs::take, &onOwn);
        sqlite3_trace_v2(reader, SQLITE_TRACE_STMT, &Runs::take, &onReader);
        std::vector<int> walked;
        long counted = 0;
        {
            auto rs = db->OpenRecordset(source);
            walked = walk(*rs);
            rs->MoveLast();
            counted = rs->RecordCount();
        }
        sqlite3_trace_v2(own, 0, nullptr, nullptr);
        sqlite3_trace_v2(reader, 0, nullptr, nullptr);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(counted, static_cast<long>(expected.size()));
        if (c.sortedOnce) {
            EXPECT_EQ(onOwn.ordered() + onReader.ordered(), 1) << (onOwn.sql + onReader.sql).join(u'\n').toStdString();
        } else {
            EXPECT_GE(onReader.ordered(), 1) << onReader.sql.join(u'\n').toStdString();
        }
    }
}

// A list opened again over a statement that sorts every row before its first
// one (its keys are then listed alone and its values read by key): the rows
// of a snapshot of the data as it stands, in the same order, what another
// workstation wrote between the openings, and finds that land on the rows
// that meet the criteria in that order.
TEST_P(Reading, AListOpenedAgainOverAStatementThatSortsEveryRowShowsTheDataAsItStands)
{
    const QString source =
        QStringLiteral("SELECT CustNum, LastName, Notes FROM Customers WHERE CustNum > 100 ORDER BY LastName DESC");
    const QString criteria = QStringLiteral("CustNum Mod 7 = 0");
    auto inOrder = [&] {
        std::vector<int> rows;
        auto copy = db->OpenRecordset(source, dbOpenSnapshot);
        for (; !copy->EOF_(); copy->MoveNext()) { rows.push_back(custNum(*copy)); }
        return rows;
    };
    auto meeting = [](std::vector<int> rows) {
        std::erase_if(rows, [](int n) { return n % 7 != 0; });
        return rows;
    };
    auto finds = [&](Recordset& rs) {
        std::vector<int> found;
        for (rs.FindFirst(criteria); !rs.NoMatch(); rs.FindNext(criteria)) { found.push_back(custNum(rs)); }
        return found;
    };
    {
        auto first = db->OpenRecordset(source);
        const std::vector<int> expected = inOrder();
        ASSERT_GT(expected.size(), 1000u);
        EXPECT_EQ(finds(*first), meeting(expected));
        first->MoveFirst();
        EXPECT_EQ(walk(*first), expected);
    }
    // Another workstation changes a row that meets the criteria, deletes one
    // and adds one that sorts first.
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 700"), dbFailOnError);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 1400"), dbFailOnError);
    other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active) VALUES (3003, 'Zed', 0)"),
                   dbFailOnError);
    const std::vector<int> expected = inOrder();
    ASSERT_EQ(expected.front(), 3003);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        auto again = db->OpenRecordset(source);
        EXPECT_EQ(custNum(*again), 3003);
        EXPECT_EQ(finds(*again), meeting(expected));
        again->FindFirst(QStringLiteral("CustNum = 700"));
        ASSERT_FALSE(again->NoMatch());
        EXPECT_EQ(notes(*again), QStringLiteral("theirs"));
        again->MoveFirst();
        EXPECT_EQ(walk(*again), expected);
    }
}

// Changes another workstation makes to rows ahead of a walk show when the walk
// reaches them, whichever way the rows are being read at that moment.
TEST_P(Reading, AnotherWorkstationsChangesAheadOfAWalkShowWhenReached)
{
    struct Case {
        const char* source;
        int firstMoves;     // straight steps before the other workstation writes
        bool backAndForth;  // the walk goes back to its first row before going on
    };
    const Case cases[] = {
        {"SELECT * FROM Customers", 300, false},
        {"SELECT * FROM Customers ORDER BY LastName DESC", 300, false},
        {"SELECT * FROM Customers", 300, true},
        {"Customers", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 after %2").arg(QLatin1String(c.source)).arg(c.firstMoves).toStdString());
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL"));
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        for (int i = 0; i < c.firstMoves; ++i) {
            static_cast<void>(custNum(*rs));
            rs->MoveNext();
        }
        const int position = static_cast<int>(rs->AbsolutePosition());
        // Rows well ahead: one changed, one deleted.
        std::vector<int> ahead;
        {
            auto order = db->OpenRecordset(QString::fromUtf8(c.source), dbOpenSnapshot);
            order->Move(position + 1000);
            ahead.push_back(custNum(*order));
            order->Move(500);
            ahead.push_back(custNum(*order));
        }
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = %1").arg(ahead[0]),
                       dbFailOnError);
        other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = %1").arg(ahead[1]), dbFailOnError);
        // A walk on the shop's server asks for other workstations' writes a
        // moment apart, not at every row: a moment passes before it goes on.
        if (onServer()) { QThread::msleep(dao::detail::kMillisecondsBetweenAsking + 50); }
        if (c.backAndForth) { rs->MoveFirst(); }
        bool changedSeen = false;
        long deletedReported = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const long error = errorNumberOf([&] {
                if (custNum(*rs) == ahead[0]) { changedSeen = notes(*rs) == QLatin1String("theirs"); }
            });
            if (error == Err::RecordDeleted) { ++deletedReported; }
            else { EXPECT_EQ(error, 0); }
        }
        EXPECT_TRUE(changedSeen);
        EXPECT_EQ(deletedReported, 1);
        other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active) VALUES (%1, 'Name%1', 0)")
                           .arg(ahead[1]),
                       dbFailOnError);
    }
}

// A walk that writes every row it passes: each row is written once, each
// value read back is the one written, and other rows of a join keep showing
// what the walk wrote to their shared table row.
TEST_P(Reading, AWalkThatWritesShowsWhatItWrote)
{
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, Notes FROM Customers"));
        long rows = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            rs->Edit();
            rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("walked %1").arg(custNum(*rs)));
            rs->Update();
            EXPECT_EQ(notes(*rs), QStringLiteral("walked %1").arg(custNum(*rs)));
            ++rows;
        }
        EXPECT_EQ(rows, 3000);
        EXPECT_EQ(count(QStringLiteral("Notes = 'walked ' || CustNum")), 3000);
    }
    // Several rows of the join share one customer: writing the customer's note
    // through the first shows on the rows the walk has not read yet.
    db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum INTEGER PRIMARY KEY, CustNum INTEGER)"));
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 + 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO Calls SELECT i, 1 + (i - 1) % 400 FROM n"),
                dbFailOnError);
    auto calls = db->OpenRecordset(QStringLiteral("SELECT Calls.CallNum, Customers.CustNum, Customers.Notes FROM Calls "
                                                  "INNER JOIN Customers ON Calls.CustNum = Customers.CustNum"));
    QSet<int> written;
    long checked = 0;
    for (; !calls->EOF_(); calls->MoveNext()) {
        const int customer = custNum(*calls);
        if (!written.contains(customer)) {
            calls->Edit();
            calls->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("call %1").arg(customer));
            calls->Update();
            written.insert(customer);
        } else {
            EXPECT_EQ(notes(*calls), QStringLiteral("call %1").arg(customer));
            ++checked;
        }
    }
    EXPECT_EQ(written.size(), 400);
    EXPECT_EQ(checked, 1600);
}

// The first row that meets a criterion, found by a statement and placed in
// the list without reading every row: the same row as the list's own walk
// finds, again after the list was read further or another workstation wrote
// elsewhere, and the list's row when the first match now is a row it does not
// hold.
TEST_P(Reading, AFindLandsOnTheRowAWalkWouldFind)
{
    if (onServer()) { GTEST_SKIP() << "a copy on the server lists rows without an order of their own as the server reads them, a dynaset by their keys"; }
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'wanted' WHERE CustNum IN (2500, 1700, 2999)"));
    for (const char* source : {"SELECT * FROM Customers", "SELECT * FROM Customers ORDER BY LastName DESC",
                               "SELECT CustNum AS Number, Notes FROM Customers"}) {
        SCOPED_TRACE(source);
        const QString criteria = QStringLiteral("Notes = 'wanted'");
        auto walked = db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot);
        long expected = -1;
        for (; !walked->EOF_() && expected < 0; walked->MoveNext()) {
            if (walked->Fields(QStringLiteral("Notes")).Value().toString() == QLatin1String("wanted")) {
                expected = walked->AbsolutePosition();
            }
        }
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        rs->FindFirst(criteria);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->AbsolutePosition(), expected);
        const QByteArray found = rs->Bookmark();
        const QVariant value = rs->Fields(0).Value();
        // Again, after the list was read to its end and another workstation
        // changed other rows.
        rs->MoveLast();
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'other' WHERE CustNum < 100"), dbFailOnError);
        rs->FindFirst(criteria);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Bookmark(), found);
        EXPECT_EQ(rs->Fields(0).Value(), value);
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL WHERE CustNum < 100"), dbFailOnError);
    }
    // A row added elsewhere after the list was opened meets the criterion
    // first: the list does not hold it, and finds the first of its own.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum DESC"));
    other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Notes) VALUES (9000, 'Late', 'wanted')"),
                   dbFailOnError);
    rs->FindFirst(QStringLiteral("Notes = 'wanted'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 2999);
}

// A recordset whose statement closed (its clone's owner closed it) finds its
// place again: every row once, in order.
TEST_P(Reading, AListWhoseStatementWasLetGoGoesOnWhereItStood)
{
    for (const char* source : {"SELECT * FROM Customers", "SELECT * FROM Customers ORDER BY LastName"}) {
        SCOPED_TRACE(source);
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        auto expected = walk(*db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot));
        rs->Move(700);
        auto clone = rs->Clone();
        clone->Move(700);
        rs->Close();
        // A row before the place and one after it go elsewhere meanwhile.
        other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = %1").arg(expected[10]), dbFailOnError);
        other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = %1").arg(expected[2000]), dbFailOnError);
        std::vector<int> seen;
        for (; !clone->EOF_(); clone->MoveNext()) {
            const int number = static_cast<int>(clone->AbsolutePosition());
            if (errorNumberOf([&] { seen.push_back(custNum(*clone)); }) == Err::RecordDeleted) {
                seen.push_back(expected[static_cast<std::size_t>(number)]);
            }
        }
        const std::vector<int> rest(expected.begin() + 700, expected.end());
        std::vector<int> withoutDeleted = rest;
        withoutDeleted.erase(std::remove(withoutDeleted.begin(), withoutDeleted.end(), expected[2000]),
                             withoutDeleted.end());
        EXPECT_TRUE(seen == rest || seen == withoutDeleted);
        EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), static_cast<qsizetype>(seen.size()));
        other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (%1, 'Name%1'), (%2, 'Name%2')")
                           .arg(expected[10])
                           .arg(expected[2000]),
                       dbFailOnError);
    }
}

// The rows of a join without an order of their own are listed by the keys of
// their tables (a table joined by LEFT JOIN with at most one row for each
// customer need not order them): every row once, in the same order on the
// first reading and after the statement was let go half-way.
TEST_P(Reading, AJoinIsListedInTheOrderOfItsKeys)
{
    db->Execute(QStringLiteral("CREATE TABLE Accounts (AcctNum INTEGER PRIMARY KEY, CustNum INTEGER)"));
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 + 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2900) "
                               "INSERT INTO Accounts SELECT 10000 - i, i FROM n"),
                dbFailOnError);
    // Several calls of one customer, added newest first.
    db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum INTEGER PRIMARY KEY, CustNum INTEGER)"));
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 + 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO Calls SELECT 5000 - i, 1 + i % 900 FROM n"),
                dbFailOnError);
    struct Case {
        const char* source;
        const char* second;   // the key of the joined table
    };
    const Case cases[] = {
        {"SELECT Customers.CustNum, Accounts.AcctNum AS Other FROM Customers LEFT JOIN Accounts "
         "ON Customers.CustNum = Accounts.CustNum",
         "Accounts.AcctNum"},
        {"SELECT Customers.CustNum, Calls.CallNum AS Other FROM Customers LEFT JOIN Calls "
         "ON Customers.CustNum = Calls.CustNum",
         "Calls.CallNum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::pair<int, int>> expected;
        {
            auto ordered = db->OpenRecordset(QStringLiteral("%1 ORDER BY Customers.CustNum, %2")
                                                 .arg(QLatin1String(c.source), QLatin1String(c.second)),
                                             dbOpenSnapshot);
            for (; !ordered->EOF_(); ordered->MoveNext()) {
                expected.emplace_back(custNum(*ordered), ordered->Fields(QStringLiteral("Other")).Value().toInt());
            }
        }
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        std::vector<std::pair<int, int>> seen;
        for (int i = 0; i < 700 && !rs->EOF_(); ++i, rs->MoveNext()) {
            seen.emplace_back(custNum(*rs), rs->Fields(QStringLiteral("Other")).Value().toInt());
        }
        auto clone = rs->Clone();
        clone->Move(700);
        rs->Close();
        for (; !clone->EOF_(); clone->MoveNext()) {
            seen.emplace_back(custNum(*clone), clone->Fields(QStringLiteral("Other")).Value().toInt());
        }
        EXPECT_EQ(seen, expected);
    }
}

// A view over tables is the rows of its tables: keyed, written back, found,
// counted, and filtered by its own column names.
TEST_P(ReadingFile, AViewIsTheRowsOfItsTables)
{
    db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum INTEGER PRIMARY KEY, CustNum INTEGER, Topic TEXT COLLATE NOCASE)"));
    db->Execute(QStringLiteral("INSERT INTO Calls VALUES (1, 5, 'Dish'), (2, 5, 'Bill'), (3, 7, 'Dish')"));
    db->CreateQueryDef(QStringLiteral("qryCustomerCalls"),
                       QStringLiteral("SELECT Customers.LastName, Customers.Notes, Calls.* FROM Customers LEFT JOIN "
                                      "Calls ON Customers.CustNum = Calls.CustNum"));
    auto rs = db->OpenRecordset(QStringLiteral("qryCustomerCalls"));
    EXPECT_TRUE(rs->Updatable());
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3001);
    auto filtered = db->OpenRecordset(QStringLiteral("SELECT * FROM qryCustomerCalls WHERE Topic = 'dish'"));
    EXPECT_EQ(filtered->countRows(), 2);
    filtered->FindFirst(QStringLiteral("LastName = 'NAME7'"));
    ASSERT_FALSE(filtered->NoMatch());
    filtered->Edit();
    filtered->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("through the view"));
    filtered->Fields(QStringLiteral("Topic")).setValue(QStringLiteral("Install"));
    filtered->Update();
    EXPECT_EQ(count(QStringLiteral("CustNum = 7 AND Notes = 'through the view'")), 1);
    auto topics = db->OpenRecordset(QStringLiteral("SELECT Topic FROM Calls WHERE CallNum = 3"), dbOpenSnapshot);
    EXPECT_EQ(topics->Fields(0).Value().toString(), QStringLiteral("Install"));
}

// A snapshot read as the caller goes still shows the file as it was when it
// was opened, far past the rows read at that moment.
TEST_P(Reading, ASnapshotReadAsItGoesShowsTheFileAsItWasOpened)
{
    for (const char* source : {"Customers", "SELECT CustNum, Notes FROM Customers ORDER BY LastName"}) {
        SCOPED_TRACE(source);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'before'"));
        auto snapshot = db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot);
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'after'"), dbFailOnError);
        db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum > 2500"), dbFailOnError);
        long rows = 0;
        for (; !snapshot->EOF_(); snapshot->MoveNext()) {
            EXPECT_EQ(notes(*snapshot), QStringLiteral("before"));
            ++rows;
        }
        EXPECT_EQ(rows, 3000);
        EXPECT_EQ(snapshot->RecordCount(), 3000);
        db->Execute(QStringLiteral("DELETE FROM Customers"));
        addCustomers(3000);
    }
}

// The count of a list not read to its end, for a listing's row count.
TEST_P(Reading, AListCountsItsRowsWithoutReadingThem)
{
    db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum INTEGER PRIMARY KEY, CustNum INTEGER)"));
    db->Execute(QStringLiteral("INSERT INTO Calls VALUES (1, 5), (2, 5), (3, 7)"));
    struct Case {
        const char* source;
        long rows;
    };
    const Case cases[] = {
        {"SELECT * FROM Customers", 3000},
        {"SELECT * FROM Customers WHERE Active <> 0", 1500},
        {"SELECT * FROM Customers LEFT JOIN Calls ON Customers.CustNum = Calls.CustNum", 3001},
        {"SELECT TOP 10 * FROM Customers ORDER BY LastName", 10},
        {"SELECT Active, Count(*) FROM Customers GROUP BY Active", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        EXPECT_EQ(rs->countRows(), c.rows);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), c.rows);
    }
}

// A list of the first rows of an order (TOP) holds those rows whichever way it
// is read: walked forward, counted, from its last row back, found in, and
// opened afresh and sent straight to its last row. Rows tied with the last
// one in the order come with it.
TEST_P(Reading, ATopListHoldsItsOwnRowsWhicheverWayItIsRead)
{
    struct Case {
        const char* source;
        std::vector<int> rows;   // in order, or as a set where the order ties them
        bool tied = false;
    };
    std::vector<int> lastTen;
    for (int n = 3000; n > 2990; --n) { lastTen.push_back(n); }
    std::vector<int> oddUpTo29;
    for (int n = 1; n < 30; n += 2) { oddUpTo29.push_back(n); }
    const Case cases[] = {
        {"SELECT TOP 10 * FROM Customers ORDER BY CustNum DESC", lastTen},
        {"SELECT TOP 10 CustNum, LastName FROM Customers WHERE CustNum > 2990 ORDER BY Balance DESC", lastTen},
        {"SELECT TOP 10 * FROM Customers WHERE CustNum <= 30 ORDER BY Active DESC", oddUpTo29, true},
    };
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const long n = static_cast<long>(c.rows.size());
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        const std::vector<int> forward = walk(*rs);
        EXPECT_EQ(c.tied ? sorted(forward) : forward, c.rows);
        EXPECT_EQ(rs->RecordCount(), n);
        rs->MoveLast();
        ASSERT_FALSE(forward.empty());
        EXPECT_EQ(custNum(*rs), forward.back());
        std::vector<int> backward;
        for (; !rs->BOF(); rs->MovePrevious()) { backward.push_back(custNum(*rs)); }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);
        // Opened afresh: counted, and straight to the last row.
        auto fresh = db->OpenRecordset(QString::fromUtf8(c.source));
        EXPECT_EQ(fresh->countRows(), n);
        fresh->MoveLast();
        EXPECT_EQ(custNum(*fresh), forward.back());
        EXPECT_EQ(fresh->RecordCount(), n);
        EXPECT_EQ(fresh->AbsolutePosition(), n - 1);
        // A row outside the first ones is not found; the last one is.
        auto found = db->OpenRecordset(QString::fromUtf8(c.source));
        found->FindFirst(QStringLiteral("CustNum = 2"));
        EXPECT_TRUE(found->NoMatch());
        found->FindFirst(QStringLiteral("CustNum = %1").arg(forward.back()));
        ASSERT_FALSE(found->NoMatch());
        EXPECT_EQ(found->AbsolutePosition(), n - 1);
        found->MoveNext();
        EXPECT_TRUE(found->EOF_());
    }
}

// A find that lands far ahead of the rows read so far places the row by
// counting the rows before it; those rows are read only when a move reaches
// them, from either side, and the list is the same list as a walk reads.
// Nulls among the order's values (the row found holding one or not) stand
// where the store lists them, going up and going down.
TEST_P(Reading, AFindFarAheadPlacesTheRowAndTheRowsBeforeItReadWhenReached)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'n' || (CustNum % 7) WHERE CustNum % 3 = 0"));
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'wanted' WHERE CustNum = 2500"));
    db->Execute(QStringLiteral("UPDATE Customers SET Since = DateSerial(2024, CustNum Mod 9 + 1, 15) WHERE CustNum Mod 4 = 0"));
    struct Case {
        const char* source;
        const char* criteria;
        int custNum;   // the row it finds
    };
    const Case cases[] = {
        {"SELECT * FROM Customers", "Notes = 'wanted'", 2500},
        {"SELECT * FROM Customers ORDER BY LastName DESC", "Notes = 'wanted'", 2500},
        {"SELECT * FROM Customers WHERE Active <> 0 ORDER BY Balance DESC, LastName", "Notes = 'wanted'", 2500},
        {"SELECT * FROM Customers ORDER BY Notes, LastName", "CustNum = 2501", 2501},
        {"SELECT * FROM Customers ORDER BY Notes DESC, LastName", "CustNum = 2501", 2501},
        {"SELECT * FROM Customers ORDER BY Notes, LastName", "CustNum = 2499", 2499},
        {"SELECT * FROM Customers ORDER BY Notes DESC, LastName", "CustNum = 2499", 2499},
        {"SELECT * FROM Customers ORDER BY Since DESC, LastName", "CustNum = 2500", 2500},
        {"SELECT * FROM Customers ORDER BY Since, LastName DESC", "CustNum = 2501", 2501},
    };
    // Every key read as a walk goes (a copy on the server lists rows without
    // an order of their own as the server reads them).
    const auto everyRow = [&](const Case& c) {
        return walk(*db->OpenRecordset(QString::fromUtf8(c.source), onServer() ? dbOpenDynaset : dbOpenSnapshot));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.criteria);
        const QString criteria = QString::fromUtf8(c.criteria);
        const std::vector<int> expected = everyRow(c);
        const auto at = static_cast<long>(std::find(expected.begin(), expected.end(), c.custNum) - expected.begin());
        ASSERT_GE(at, 40);
        ASSERT_LT(at + 1, static_cast<long>(expected.size()));
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        rs->FindFirst(criteria);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->AbsolutePosition(), at);
        EXPECT_EQ(custNum(*rs), c.custNum);
        const QByteArray found = rs->Bookmark();
        // Back into the rows not read yet, one at a time.
        for (long i = at - 1; i >= at - 40; --i) {
            rs->MovePrevious();
            ASSERT_EQ(custNum(*rs), expected[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(rs->AbsolutePosition(), i);
        }
        // The row found is where its bookmark says, and the list goes on after it.
        rs->setBookmark(found);
        EXPECT_EQ(custNum(*rs), c.custNum);
        rs->MoveNext();
        EXPECT_EQ(custNum(*rs), expected[static_cast<std::size_t>(at + 1)]);
        // A position in the middle of the rows still unread, then every row from the first.
        rs->setAbsolutePosition(at / 2);
        EXPECT_EQ(custNum(*rs), expected[static_cast<std::size_t>(at / 2)]);
        rs->MoveFirst();
        EXPECT_EQ(walk(*rs), expected);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), static_cast<long>(expected.size()));
        // The same find again lands on the same row.
        rs->FindFirst(criteria);
        EXPECT_EQ(rs->Bookmark(), found);
    }
    // The count, the last row and the next find straight after a far find,
    // before any move reads the rows left unread.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.criteria);
        const std::vector<int> expected = everyRow(c);
        const auto at = static_cast<long>(std::find(expected.begin(), expected.end(), c.custNum) - expected.begin());
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        rs->FindFirst(QString::fromUtf8(c.criteria));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_GE(rs->RecordCount(), at + 1);
        EXPECT_EQ(rs->countRows(), static_cast<long>(expected.size()));
        // The next row meeting a criterion the rows left unread hold too.
        rs->FindPrevious(QStringLiteral("CustNum <> %1").arg(c.custNum));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->AbsolutePosition(), at - 1);
        EXPECT_EQ(custNum(*rs), expected[static_cast<std::size_t>(at - 1)]);
        rs->FindNext(QStringLiteral("CustNum <> %1").arg(c.custNum));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->AbsolutePosition(), at + 1);
        EXPECT_EQ(custNum(*rs), expected[static_cast<std::size_t>(at + 1)]);
        rs->MoveLast();
        EXPECT_EQ(custNum(*rs), expected.back());
        EXPECT_EQ(rs->AbsolutePosition(), static_cast<long>(expected.size()) - 1);
        rs->Requery();
        EXPECT_EQ(walk(*rs), expected);
    }
}

// Another workstation adds and deletes rows among those a far find left
// unread: every row is still shown once, in the list's order, the deleted ones
// gone, and the row found keeps its bookmark and its neighbours.
TEST_P(Reading, RowsChangedElsewhereAmongTheUnreadRowsAreShownOnce)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'wanted' WHERE CustNum = 2500"));
    for (const char* source : {"SELECT * FROM Customers ORDER BY CustNum", "SELECT * FROM Customers ORDER BY LastName DESC"}) {
        for (const bool fromBelow : {false, true}) {
            SCOPED_TRACE(source);
            SCOPED_TRACE(fromBelow ? "read from the first row" : "read back from the row found");
            auto rs = db->OpenRecordset(QString::fromUtf8(source));
            rs->FindFirst(QStringLiteral("Notes = 'wanted'"));
            ASSERT_FALSE(rs->NoMatch());
            const QByteArray found = rs->Bookmark();
            other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum IN (1000, 1500, 2490)"), dbFailOnError);
            other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1500, 'Name1500')"),
                           dbFailOnError);
            const std::vector<int> now = walk(*db->OpenRecordset(QString::fromUtf8(source)));
            std::vector<int> withoutAdded = now;
            withoutAdded.erase(std::remove(withoutAdded.begin(), withoutAdded.end(), 1500), withoutAdded.end());
            std::vector<int> seen;
            auto take = [&] {
                if (errorNumberOf([&] { seen.push_back(custNum(*rs)); }) == Err::RecordDeleted) { seen.push_back(-1); }
            };
            if (fromBelow) {
                rs->MoveFirst();
                for (; !rs->EOF_(); rs->MoveNext()) { take(); }
            } else {
                for (; !rs->BOF(); rs->MovePrevious()) { take(); }
                std::reverse(seen.begin(), seen.end());
                rs->setBookmark(found);
                for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext()) { take(); }
            }
            // Rows reported gone are the deleted ones, still counted in the list.
            seen.erase(std::remove(seen.begin(), seen.end(), -1), seen.end());
            EXPECT_TRUE(seen == now || seen == withoutAdded) << seen.size() << " rows seen, " << now.size() << " now";
            rs->setBookmark(found);
            EXPECT_EQ(custNum(*rs), 2500);
            rs->MovePrevious();
            const auto at = std::find(now.begin(), now.end(), 2500) - now.begin();
            EXPECT_EQ(custNum(*rs), now[static_cast<std::size_t>(at - 1)]);
            other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 1500"), dbFailOnError);
            other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1000, 'Name1000'), "
                                          "(1500, 'Name1500'), (2490, 'Name2490')"),
                           dbFailOnError);
        }
    }
}

// After a far find the list goes on from the row found, by the values it is
// ordered by: the rows after it come once each, in the list's order, whether
// nothing changed or another workstation added and deleted rows after it;
// Nulls in the order and terms going down are read in the engine's order.
TEST_P(Reading, TheListGoesOnFromTheRowAFarFindPlaced)
{
    db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum INTEGER PRIMARY KEY, CustNum INTEGER)"));
    db->Execute(QStringLiteral("INSERT INTO Calls VALUES (1, 2600), (2, 2700), (3, 100)"));
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'n' || (CustNum % 7) WHERE CustNum % 3 = 0"));
    enum class Change { None, RowsAfterChanged };
    const char* const sources[] = {
        "SELECT * FROM Customers",
        "SELECT * FROM Customers ORDER BY LastName DESC",
        "SELECT * FROM Customers ORDER BY Notes, LastName",
        "SELECT * FROM Customers ORDER BY Notes DESC",
        "SELECT * FROM Customers WHERE Active <> 0 ORDER BY Balance DESC, LastName",
        "SELECT Customers.*, Calls.CallNum FROM Customers LEFT JOIN Calls ON Calls.CustNum = Customers.CustNum",
    };
    for (const char* source : sources) {
        for (const Change change : {Change::None, Change::RowsAfterChanged}) {
            SCOPED_TRACE(source);
            SCOPED_TRACE(static_cast<int>(change));
            db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'wanted' WHERE CustNum = 2500"));
            const std::vector<int> before = walk(*db->OpenRecordset(QString::fromUtf8(source)));
            auto rs = db->OpenRecordset(QString::fromUtf8(source));
            rs->FindFirst(QStringLiteral("Notes = 'wanted'"));
            ASSERT_FALSE(rs->NoMatch());
            ASSERT_EQ(custNum(*rs), 2500);
            if (change == Change::RowsAfterChanged) {
                other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum IN (2502, 2600, 2998)"), dbFailOnError);
                other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance) "
                                              "VALUES (3100, 'Name3100', -1, 3875)"),
                               dbFailOnError);
            }
            const std::vector<int> now = walk(*db->OpenRecordset(QString::fromUtf8(source)));
            std::vector<int> after;
            for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext()) {
                if (errorNumberOf([&] { after.push_back(custNum(*rs)); }) == Err::RecordDeleted) { continue; }
            }
            const auto at = std::find(before.begin(), before.end(), 2500) - before.begin();
            if (change == Change::None) {
                EXPECT_EQ(after, std::vector<int>(before.begin() + at + 1, before.end()));
            }
            // Every row of the list once, from the first, whatever changed.
            rs->MoveFirst();
            std::vector<int> every;
            for (; !rs->EOF_(); rs->MoveNext()) {
                if (errorNumberOf([&] { every.push_back(custNum(*rs)); }) == Err::RecordDeleted) { continue; }
            }
            std::vector<int> listed = every;
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a row listed twice";
            for (const int custNum : after) {
                EXPECT_NE(std::find(now.begin(), now.end(), custNum), now.end()) << custNum << " is no row of the list";
            }
            if (change == Change::None) {
                std::vector<int> expected = now;
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(listed, expected);
            }
            other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 3100"), dbFailOnError);
            other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum IN (2502, 2600, 2998)"), dbFailOnError);
            other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance) "
                                          "VALUES (2502, 'Name2502', -1, 3127.5), (2600, 'Name2600', -1, 3250), "
                                          "(2998, 'Name2998', -1, 3747.5)"),
                           dbFailOnError);
        }
    }
}

// Another workstation moves the last row listed elsewhere in the order, after
// a far find placed it or after the list's statement let go standing on it:
// the list goes on from the place the row had when it was listed, so the rows
// it moved past are still listed, and none twice. Terms going up and down,
// Nulls in the order (where no range of the first term holds the place), a
// move a little way, to the end and back.
TEST_P(Reading, TheLastRowListedMovedElsewhereLeavesNoRowOutAndNoneTwice)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'n' || (CustNum % 7) WHERE CustNum % 3 = 0"));
    enum class Placed { ByAFarFind, ByAWalkLetGo };
    struct Case {
        const char* source;
        long to;   // where in the list the row goes: just by the row this far from it
        const char* name = nullptr;   // or where this name places it
    };
    const Case cases[] = {
        {"SELECT * FROM Customers ORDER BY LastName DESC", 0, "Moved"},
        {"SELECT * FROM Customers ORDER BY LastName", 0, "Moved"},
        {"SELECT * FROM Customers ORDER BY LastName DESC", 200},
        {"SELECT * FROM Customers ORDER BY LastName DESC", 3000},
        {"SELECT * FROM Customers ORDER BY LastName DESC", -200},
        {"SELECT * FROM Customers ORDER BY LastName", 200},
        {"SELECT * FROM Customers ORDER BY LastName", -1330},
        {"SELECT * FROM Customers ORDER BY Notes, LastName", 200},
        {"SELECT * FROM Customers ORDER BY Notes, LastName", 3000},
        {"SELECT * FROM Customers ORDER BY Notes, LastName", -200},
        {"SELECT * FROM Customers ORDER BY Notes DESC, LastName", 200},
        {"SELECT * FROM Customers ORDER BY Notes DESC, LastName", -1000},
        {"SELECT * FROM Customers WHERE Active <> 0 ORDER BY Balance DESC, LastName", 200},
    };
    for (const Case& c : cases) {
        for (const Placed placed : {Placed::ByAFarFind, Placed::ByAWalkLetGo}) {
            // Read before the move, the row's values are read with a few rows
            // after it: then a row listed before the last one moves.
            for (const bool readBefore : {false, true}) {
                SCOPED_TRACE(c.source);
                SCOPED_TRACE(c.to);
                SCOPED_TRACE(placed == Placed::ByAFarFind ? "placed by a far find" : "listed by a walk let go");
                SCOPED_TRACE(readBefore ? "the rows after it listed" : "the last row listed");
                const std::vector<int> before = walk(*db->OpenRecordset(QString::fromUtf8(c.source), dbOpenSnapshot));
                const long at = std::min<long>(1330, static_cast<long>(before.size()) / 2);
                const int moved = before[static_cast<std::size_t>(at)];
                const long last = static_cast<long>(before.size()) - 1;
                const int by = before[static_cast<std::size_t>(std::clamp<long>(at + c.to, 0, last))];
                auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
                std::shared_ptr<Recordset> list = rs;
                if (placed == Placed::ByAFarFind) {
                    rs->FindFirst(QStringLiteral("CustNum = %1").arg(moved));
                    ASSERT_FALSE(rs->NoMatch());
                } else {
                    rs->Move(at);
                    // The owner closes; the clone goes on from the same row.
                    list = rs->Clone();
                    list->setBookmark(rs->Bookmark());
                    rs->Close();
                }
                ASSERT_EQ(list->AbsolutePosition(), at);
                if (readBefore) { ASSERT_EQ(custNum(*list), moved); }
                // Ordered just by the other row now (or by the name), far from where it was.
                const QString change =
                    c.name ? QStringLiteral("UPDATE Customers SET LastName = '%1' WHERE CustNum = %2")
                                 .arg(QString::fromUtf8(c.name))
                           : QStringLiteral("UPDATE Customers SET Notes = (SELECT Notes FROM Customers WHERE CustNum = %1), "
                                            "LastName = (SELECT LastName FROM Customers WHERE CustNum = %1) || 'x', "
                                            "Balance = (SELECT Balance FROM Customers WHERE CustNum = %1) WHERE CustNum = %2")
                                 .arg(by);
                other->Execute(change.arg(moved), dbFailOnError);
                const std::vector<int> now = walk(*db->OpenRecordset(QString::fromUtf8(c.source), dbOpenSnapshot));
                ASSERT_NE(std::find(now.begin(), now.end(), moved) - now.begin(), at) << "the row did not move";
                EXPECT_EQ(custNum(*list), moved);
                // The rows after its old place, each once, in order; then the
                // whole list is the list as it was, the row where it was listed.
                std::vector<int> after;
                for (list->MoveNext(); !list->EOF_(); list->MoveNext()) { after.push_back(custNum(*list)); }
                EXPECT_EQ(after, std::vector<int>(before.begin() + at + 1, before.end()));
                list->MoveFirst();
                EXPECT_EQ(walk(*list), before);
                list->MoveLast();
                EXPECT_EQ(list->RecordCount(), static_cast<long>(before.size()));
                other->Execute(QStringLiteral("UPDATE Customers SET LastName = 'Name' || CustNum, Balance = CustNum * 1.25, "
                                              "Notes = CASE WHEN CustNum % 3 = 0 THEN 'n' || (CustNum % 7) END "
                                              "WHERE CustNum = %1")
                                   .arg(moved),
                               dbFailOnError);
            }
        }
    }
    // A row the far find left unread moves later too, past the place the
    // list goes on from: every row is still listed, each once. A file's list
    // that SQLite sorts whole lists every row as it opens (none is left
    // unread): the row stays where it was listed; one an index orders is read
    // as the caller goes, as every list on the server is.
    db->Execute(QStringLiteral("CREATE INDEX Customers_Balance ON Customers (Balance)"), dbFailOnError);
    struct Far {
        const char* source;
        const char* move;   // the change that puts row %2 just after row %1
        bool sortedWhole;
    };
    const Far far[] = {
        {"SELECT * FROM Customers ORDER BY LastName DESC",
         "UPDATE Customers SET LastName = (SELECT LastName FROM Customers WHERE CustNum = %1) || 'x' WHERE CustNum = %2", true},
        {"SELECT * FROM Customers ORDER BY LastName",
         "UPDATE Customers SET LastName = (SELECT LastName FROM Customers WHERE CustNum = %1) || 'x' WHERE CustNum = %2", true},
        {"SELECT * FROM Customers ORDER BY Balance",
         "UPDATE Customers SET Balance = (SELECT Balance FROM Customers WHERE CustNum = %1) + 0.01 WHERE CustNum = %2", false},
    };
    for (const Far& f : far) {
        const char* source = f.source;
        SCOPED_TRACE(source);
        const std::vector<int> before = walk(*db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot));
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        rs->FindFirst(QStringLiteral("CustNum = %1").arg(before[1330]));
        ASSERT_FALSE(rs->NoMatch());
        for (const auto& [from, to] : {std::pair{1000, 2000}, std::pair{1330, 1500}}) {
            other->Execute(QString::fromUtf8(f.move)
                               .arg(before[static_cast<std::size_t>(to)])
                               .arg(before[static_cast<std::size_t>(from)]),
                           dbFailOnError);
        }
        std::vector<int> after;
        for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext()) { after.push_back(custNum(*rs)); }
        EXPECT_EQ(std::find(after.begin(), after.end(), before[1330]), after.end()) << "the row found listed again";
        if (f.sortedWhole && !onServer()) {
            EXPECT_EQ(after, std::vector<int>(before.begin() + 1331, before.end())) << "the rows listed as it opened";
        } else {
            EXPECT_NE(std::find(after.begin(), after.end(), before[1000]), after.end()) << "the unread row not listed after";
        }
        // Its serial among the unread rows is a row no longer there.
        std::vector<int> every;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) { errorNumberOf([&] { every.push_back(custNum(*rs)); }); }
        std::sort(every.begin(), every.end());
        EXPECT_EQ(std::adjacent_find(every.begin(), every.end()), every.end()) << "a row listed twice";
        EXPECT_EQ(every.size(), before.size());
        other->Execute(QStringLiteral("UPDATE Customers SET LastName = 'Name' || CustNum, Balance = CustNum * 1.25 "
                                      "WHERE CustNum IN (%1, %2)")
                           .arg(before[1000])
                           .arg(before[1330]),
                       dbFailOnError);
    }
}

// A far find places a row not read yet; another workstation then changes that
// row so that it sorts earlier (among the rows the find left unread, or among
// those read as the list opened), and the same list walks from its first row:
// a list is the set of keys it read, so the row stays at its place and every
// row comes once (a walk that prints or pays repeats none and skips none).
TEST_P(Reading, ARowAFarFindPlacedThatSortsEarlierSinceIsListedOnceAtItsPlace)
{
    for (const char* source : {"SELECT * FROM Customers ORDER BY LastName", "SELECT * FROM Customers ORDER BY LastName DESC",
                               "SELECT * FROM Customers WHERE Active <> 0 ORDER BY Balance DESC, LastName"}) {
        for (const long to : {1000L, 10L}) {
            SCOPED_TRACE(source);
            SCOPED_TRACE(to);
            const std::vector<int> before = walk(*db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot));
            const long at = static_cast<long>(before.size()) * 5 / 6;
            const int found = before[static_cast<std::size_t>(at)];
            const int by = before[static_cast<std::size_t>(to)];
            auto rs = db->OpenRecordset(QString::fromUtf8(source));
            rs->FindFirst(QStringLiteral("CustNum = %1").arg(found));
            ASSERT_FALSE(rs->NoMatch());
            ASSERT_EQ(rs->AbsolutePosition(), at);
            // Just by the other row now, far before its place.
            other->Execute(QStringLiteral("UPDATE Customers SET LastName = (SELECT LastName FROM Customers WHERE CustNum = %1) & 'x', "
                                          "Balance = (SELECT Balance FROM Customers WHERE CustNum = %1) WHERE CustNum = %2")
                               .arg(by)
                               .arg(found),
                           dbFailOnError);
            const std::vector<int> now = walk(*db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot));
            ASSERT_LT(std::find(now.begin(), now.end(), found) - now.begin(), at - 100) << "the row did not move";
            // The walk asks for other workstations' writes a moment apart.
            if (onServer()) { QThread::msleep(dao::detail::kMillisecondsBetweenAsking + 50); }
            rs->MoveFirst();
            const std::vector<int> seen = walk(*rs);
            std::vector<int> sorted = seen;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a row listed twice";
            EXPECT_EQ(seen, before);
            rs->MoveLast();
            EXPECT_EQ(rs->RecordCount(), static_cast<long>(before.size()));
            other->Execute(QStringLiteral("UPDATE Customers SET LastName = 'Name' & CustNum, Balance = CustNum * 1.25 "
                                          "WHERE CustNum = %1")
                               .arg(found),
                           dbFailOnError);
        }
    }
}

// Every kind of value a column can hold (and values SQLite keeps in another
// storage than the column's) reads the same whichever way the walk takes it:
// straight from the moving statement, from rows read by key after another
// workstation wrote or while going back, and from a snapshot's copy.
TEST_P(ReadingFile, EveryKindOfValueReadsTheSameOnEveryWayAWalkTakesIt)
{
    db->Execute(QStringLiteral("CREATE TABLE Kinds (Num INTEGER PRIMARY KEY, Whole %1, Name %2, Flag %3, Amount %4, "
                               "Stamp %5, Ratio %6, Memo %7, Big %8)")
                    .arg(declaredType(dbLong), declaredType(dbText, 40), declaredType(dbBoolean),
                         declaredType(dbCurrency), declaredType(dbDate), declaredType(dbDouble),
                         declaredType(dbMemo), declaredType(dbBigInt)));
    // Stored as written, bypassing the fields: whole numbers beyond 32 bits,
    // text in number columns, bytes in text columns, Nulls.
    const char* const kinds[] = {
        "1, 'Abc', -1, 1.25, '2004-02-29', 0.5, 'memo', 7",
        "3000000000, '', 0, 3, '2004-02-29 10:11:12', 2, NULL, -3000000000",
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "'12x', X'00FF', 1, 'x7.5', 38000, 'ratio', X'41', 'big'",
        "-2147483648, 'Ünïcødé €', -1, -0.0001, '1899-12-30 08:00:00', -1e300, '', 2147483648",
        "2147483647, 'Name', 0, 922337203685477.5807, 'not a date', 1, 'x', 0",
    };
    constexpr int kRows = 600;
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray insert = QStringLiteral("INSERT INTO Kinds VALUES (%1, %2)")
                                      .arg(i)
                                      .arg(QString::fromUtf8(kinds[i % kKinds]))
                                      .toUtf8();
        ASSERT_EQ(sqlite3_exec(dao::bare::handle(*db), insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << insert.constData();
    }
    const QString source = QStringLiteral("SELECT *, Num * 2 AS Twice, 'N' || Num AS Named FROM Kinds");
    using Row = std::vector<QVariant>;
    auto rowOf = [](Recordset& rs) {
        Row row;
        for (int i = 0; i < rs.FieldCount(); ++i) { row.push_back(rs.Fields(i).Value()); }
        return row;
    };
    // The copy: every value kept as it was read and converted when read.
    std::vector<Row> expected;
    {
        auto snapshot = db->OpenRecordset(source, dbOpenSnapshot);
        for (; !snapshot->EOF_(); snapshot->MoveNext()) { expected.push_back(rowOf(*snapshot)); }
    }
    ASSERT_EQ(static_cast<int>(expected.size()), kRows);
    // What the values are, as a field gives them.
    const Row& plain = expected[1 - 1];   // Num 1: kind 1
    EXPECT_EQ(plain[1].metaType().id(), QMetaType::LongLong) << "beyond 32 bits";
    EXPECT_EQ(plain[1].toLongLong(), 3000000000LL);
    EXPECT_EQ(plain[2], QVariant(QString()));
    EXPECT_EQ(plain[9], QVariant(2));
    EXPECT_EQ(plain[10], QVariant(QStringLiteral("N1")));
    const Row& odd = expected[3 - 1];   // kind 3
    EXPECT_EQ(odd[1], QVariant(QStringLiteral("12x")));
    EXPECT_EQ(odd[2], QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_EQ(odd[7], QVariant(QByteArray("A")));
    const Row& edge = expected[4 - 1];   // kind 4
    EXPECT_EQ(edge[1].metaType().id(), QMetaType::Int);
    EXPECT_EQ(edge[1].toInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(edge[2], QVariant(QStringLiteral("Ünïcødé €")));
    const Row& nulls = expected[2 - 1];   // kind 2
    for (int i = 1; i <= 8; ++i) { EXPECT_TRUE(nulls[static_cast<std::size_t>(i)].isNull()) << i; }
    const Row& typical = expected[6 - 1];   // kind 0
    EXPECT_EQ(typical[1], QVariant(1));
    EXPECT_EQ(typical[3], QVariant(true));
    EXPECT_EQ(typical[4].value<Currency>().raw(), 12500);
    EXPECT_EQ(typical[5], QVariant(QDateTime(QDate(2004, 2, 29), QTime(0, 0))));
    EXPECT_EQ(typical[6], QVariant(0.5));
    EXPECT_EQ(typical[7], QVariant(QStringLiteral("memo")));
    EXPECT_EQ(typical[8], QVariant(qlonglong(7)));

    struct Way {
        const char* name;
        int writeAt;      // another workstation writes a row when the walk stands here (-1: none)
        bool backward;    // the walk goes to the end first and comes back
    };
    const Way ways[] = {
        {"straight", -1, false},
        {"another workstation writes midway", 300, false},
        {"backward", -1, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto rs = db->OpenRecordset(source);
        std::vector<Row> seen;
        if (way.backward) {
            rs->MoveLast();
            for (; !rs->BOF(); rs->MovePrevious()) { seen.push_back(rowOf(*rs)); }
            std::reverse(seen.begin(), seen.end());
        } else {
            for (int at = 0; !rs->EOF_(); rs->MoveNext(), ++at) {
                if (at == way.writeAt) {
                    // The same value written again: the data changed, the rows did not.
                    other->Execute(QStringLiteral("UPDATE Kinds SET Ratio = Ratio WHERE Num = 1"), dbFailOnError);
                }
                seen.push_back(rowOf(*rs));
            }
        }
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t row = 0; row < seen.size(); ++row) {
            for (std::size_t column = 0; column < seen[row].size(); ++column) {
                const QVariant& got = seen[row][column];
                const QVariant& want = expected[row][column];
                EXPECT_TRUE(got.metaType() == want.metaType() && got == want)
                    << "row " << row + 1 << " column " << column << ": " << got.typeName() << " "
                    << got.toString().toStdString() << ", expected " << want.typeName() << " "
                    << want.toString().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Reading, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, ReadingFile, fileStoreOnly(), storeName);
