// Two workstations on one data file: two connections to the same file in one
// process, each with its recordsets and transactions.

#include "DaoTestSupport.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/Currency.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QSet>

#include <atomic>
#include <chrono>
#include <thread>

using namespace dao;

namespace {

QString notes(Recordset& rs) { return rs.Fields(QStringLiteral("Notes")).Value().toString(); }

class Workstations : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        addCustomers(1000);
        other = openStore();
    }

    std::shared_ptr<Database> other;
};

} // namespace

TEST_P(Workstations, WritesGoOnWhileARecordsetIsPartWayThroughItsRows)
{
    auto listing = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY LastName"));
    listing->Move(300);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 900"), dbFailOnError);

    // A write of this workstation, alone and inside a transaction that reads first.
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 1"), dbFailOnError);
    {
        Transaction transaction(*db);
        auto read = db->OpenRecordset(QStringLiteral("SELECT Balance FROM Customers WHERE CustNum = 2"));
        read->Edit();
        read->Fields(0).setValue(QVariant::fromValue(Currency::fromInteger(7)));
        read->Update();
        transaction.commit();
    }
    listing->Edit();
    listing->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("walked"));
    listing->Update();

    // The other workstation's change shows when its row is reached; every row once.
    QSet<int> seen;
    long rows = 0;
    for (listing->MoveFirst(); !listing->EOF_(); listing->MoveNext()) {
        seen.insert(custNum(*listing));
        ++rows;
        if (custNum(*listing) == 900) { EXPECT_EQ(notes(*listing), QStringLiteral("theirs")); }
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_EQ(count(QStringLiteral("Notes = 'mine' OR Notes = 'walked' OR Balance = 7")), 3);
}

TEST_P(Workstations, RowsAddedElsewhereWhileAListingPausesAreNotShownTwice)
{
    auto listing = db->OpenRecordset(QStringLiteral("SELECT CustNum FROM Customers ORDER BY CustNum DESC"));
    listing->Move(100);
    other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (5000, 'Late')"), dbFailOnError);
    QSet<int> seen;
    long rows = 0;
    for (listing->MoveFirst(); !listing->EOF_(); listing->MoveNext()) {
        seen.insert(custNum(*listing));
        ++rows;
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(seen.size(), 1000);
    listing->Requery();
    EXPECT_EQ(custNum(*listing), 5000);
}

// What another workstation does to a row that this one edits or deletes, and
// when: each is reported, and the other's work stays as it left it.
TEST_P(Workstations, ARowChangedOrDeletedElsewhereIsReportedNotOverwritten)
{
    enum When { BeforeEdit, BetweenEditAndUpdate };
    enum Operation { UpdateRow, DeleteRow };
    struct Case {
        const char* elsewhere;
        When when;
        Operation operation;
        long error;
        const char* left;   // what the other workstation left, counted afterwards
    };
    const Case cases[] = {
        {"DELETE FROM Customers WHERE CustNum = 500", BetweenEditAndUpdate, UpdateRow, Err::RecordDeleted,
         "CustNum = 500"},
        {"UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 500", BetweenEditAndUpdate, UpdateRow,
         Err::DataChanged, "CustNum = 500 AND Notes = 'theirs'"},
        {"UPDATE Customers SET Balance = 1 WHERE CustNum = 500", BetweenEditAndUpdate, UpdateRow, Err::DataChanged,
         "CustNum = 500 AND Balance = 1 AND Notes IS NULL"},
        {"DELETE FROM Customers WHERE CustNum = 500", BeforeEdit, UpdateRow, Err::RecordDeleted, "CustNum = 500"},
        {"UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 500", BeforeEdit, DeleteRow, Err::DataChanged,
         "CustNum = 500 AND Notes = 'theirs'"},
        {"DELETE FROM Customers WHERE CustNum = 500", BeforeEdit, DeleteRow, Err::RecordDeleted, "CustNum = 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        db->Execute(QStringLiteral("DELETE FROM Customers"));
        addCustomers(1000);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, Notes, Balance FROM Customers ORDER BY CustNum"));
        rs->setAbsolutePosition(499);
        ASSERT_EQ(custNum(*rs), 500);
        const long before = count(QString::fromUtf8(c.left));
        long error = 0;
        if (c.when == BeforeEdit) { other->Execute(QString::fromUtf8(c.elsewhere), dbFailOnError); }
        if (c.operation == UpdateRow) {
            error = errorNumberOf([&] {
                rs->Edit();
                rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
                if (c.when == BetweenEditAndUpdate) { other->Execute(QString::fromUtf8(c.elsewhere), dbFailOnError); }
                rs->Update();
            });
        } else {
            error = errorNumberOf([&] { rs->Delete(); });
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(count(QStringLiteral("Notes = 'mine'")), 0);
        EXPECT_EQ(count(QString::fromUtf8(c.left)), c.error == Err::RecordDeleted ? before - 1 : 1);
    }
}

// A dynaset shows a row as it stands when it is visited, whenever the row
// was read: with the rows read as the recordset opened, with those read on
// the way later, and with those read again going back. An edit of the row
// then starts from what the other workstation wrote, and is written.
TEST_P(Workstations, ARowIsShownAsItStandsWhenItIsVisitedWhenEverItWasRead)
{
    struct Case {
        const char* name;
        const char* source;
        long before;   // rows moved before the other workstation writes
        int changed;   // the CustNum it writes
        long to;       // the position then moved to
        bool edited = true;   // a table joined to itself has no row to write to
    };
    const Case cases[] = {
        {"read as it opened, five rows", "SELECT * FROM Customers WHERE CustNum <= 5 ORDER BY CustNum", 0, 3, 2},
        {"read as it opened, many rows", "SELECT * FROM Customers ORDER BY CustNum", 0, 3, 2},
        {"read on the way", "SELECT * FROM Customers ORDER BY CustNum", 100, 103, 102},
        {"read again going back", "SELECT * FROM Customers ORDER BY CustNum", 100, 3, 2},
        {"over a join", "SELECT c.CustNum, c.Notes, d.LastName FROM Customers c INNER JOIN Customers d"
                        " ON d.CustNum = c.CustNum ORDER BY c.CustNum", 0, 3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL"));
        auto rs = db->OpenRecordset(QString::fromUtf8(c.source));
        if (c.before > 0) { rs->Move(c.before); }
        ASSERT_FALSE(rs->EOF_());
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'by B' WHERE CustNum = %1").arg(c.changed),
                       dbFailOnError);
        rs->setAbsolutePosition(c.to);
        ASSERT_EQ(custNum(*rs), c.changed);
        EXPECT_EQ(notes(*rs), QStringLiteral("by B"));
        if (!c.edited) { continue; }
        EXPECT_EQ(errorNumberOf([&] {
            rs->Edit();
            EXPECT_EQ(notes(*rs), QStringLiteral("by B"));
            rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("by B, then A"));
            rs->Update();
        }), 0);
        EXPECT_EQ(count(QStringLiteral("Notes = 'by B, then A'")), 1);
    }
}

// Inside a transaction other workstations' writes wait for its end, so a
// list need not ask for them again; but what they wrote before the
// transaction began shows in it, whenever the list last asked.
TEST_P(Workstations, AWriteElsewhereBeforeATransactionBeganShowsInsideIt)
{
    const QString source = QStringLiteral("SELECT * FROM Customers ORDER BY CustNum");
    auto rs = db->OpenRecordset(source);
    rs->Move(1);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'by B' WHERE CustNum = 3"), dbFailOnError);
    {
        Transaction transaction(*db);
        // The transaction has read before the list moves.
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT count(*) FROM Customers"))->Fields(0).Value().toInt(), 1000);
        rs->setAbsolutePosition(2);
        ASSERT_EQ(custNum(*rs), 3);
        EXPECT_EQ(notes(*rs), QStringLiteral("by B"));
        // A list opened in it, and moved after a write of its own.
        auto inside = db->OpenRecordset(source);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 5"), dbFailOnError);
        inside->setAbsolutePosition(4);
        EXPECT_EQ(notes(*inside), QStringLiteral("mine"));
        transaction.commit();
    }
    // After it, their writes show again.
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'by B again' WHERE CustNum = 3"), dbFailOnError);
    {
        Transaction transaction(*db);
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT count(*) FROM Customers"))->Fields(0).Value().toInt(), 1000);
        rs->setAbsolutePosition(2);
        EXPECT_EQ(notes(*rs), QStringLiteral("by B again"));
        transaction.commit();
    }
}

// A list whose rows are read after a definition changed under it reads them
// by the statement the definitions now give, its keys where they now stand.
TEST_P(Workstations, AListReadsItsRowsAfterAColumnIsAddedToItsTable)
{
    // The shop's server lets no table change while a list reads it (3260).
    if (onServer()) { return; }
    const QString source = QStringLiteral("SELECT * FROM Customers ORDER BY CustNum");
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'late' WHERE CustNum = 501"), dbFailOnError);
    // A list before it has read the same rows by the same statements.
    db->OpenRecordset(source)->setAbsolutePosition(500);
    auto rs = db->OpenRecordset(source);
    ASSERT_EQ(custNum(*rs), 1);
    db->Execute(QStringLiteral("ALTER TABLE Customers ADD COLUMN Extra TEXT(20)"), dbFailOnError);
    rs->setAbsolutePosition(500);
    EXPECT_EQ(custNum(*rs), 501);
    EXPECT_EQ(notes(*rs), QStringLiteral("late"));
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 502);
}

TEST_P(Workstations, ASnapshotKeepsTheValuesItRead)
{
    for (const char* source : {"Customers", "SELECT CustNum, Notes FROM Customers WHERE CustNum <= 10 ORDER BY CustNum"}) {
        SCOPED_TRACE(source);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'before'"));
        auto snapshot = db->OpenRecordset(QString::fromUtf8(source), dbOpenSnapshot);
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'after' WHERE CustNum = 5"), dbFailOnError);
        other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 6"), dbFailOnError);
        for (int n = 1; n <= 10; ++n) {
            ASSERT_FALSE(snapshot->EOF_());
            EXPECT_EQ(custNum(*snapshot), n);
            EXPECT_EQ(notes(*snapshot), QStringLiteral("before"));
            snapshot->MoveNext();
        }
        snapshot->FindFirst(QStringLiteral("Notes = 'after'"));
        EXPECT_TRUE(snapshot->NoMatch());
        other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (6, 'Name6')"), dbFailOnError);
    }
}

TEST_P(Workstations, FindLandsOnTheRowWhoseValuesMatchAfterAChangeElsewhere)
{
    for (const char* source : {"SELECT CustNum, Notes FROM Customers ORDER BY LastName",
                               "SELECT c.CustNum, c.Notes FROM Customers c WHERE c.CustNum > 0"}) {
        SCOPED_TRACE(source);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL"));
        auto rs = db->OpenRecordset(QString::fromUtf8(source));
        rs->FindFirst(QStringLiteral("Notes = 'wanted'"));
        EXPECT_TRUE(rs->NoMatch());
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'wanted' WHERE CustNum IN (321, 654)"),
                       dbFailOnError);
        rs->FindFirst(QStringLiteral("Notes = 'wanted'"));
        ASSERT_FALSE(rs->NoMatch());
        const int first = custNum(*rs);
        EXPECT_TRUE(first == 321 || first == 654);
        EXPECT_EQ(notes(*rs), QStringLiteral("wanted"));
        // A later change elsewhere takes one of them out again.
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL WHERE CustNum = %1").arg(first == 321 ? 654 : 321),
                       dbFailOnError);
        rs->FindNext(QStringLiteral("Notes = 'wanted'"));
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(custNum(*rs), first);
    }
}

TEST_P(Workstations, ATransactionTakesTheWriteLockAtItsStart)
{
    other->setBusyTimeout(50);
    if (onServer()) {
        // The server locks rows as they are written, not the data as a
        // transaction starts: the other workstation writes other rows
        // meanwhile, and the row this one read and writes is guarded by its
        // values until it is written (3197), by its lock afterwards (3260).
        Transaction transaction(*db);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"));
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 2"), dbFailOnError);
        rs->Edit();
        rs->Fields(0).setValue(QStringLiteral("mine"));
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'early' WHERE CustNum = 1"), dbFailOnError);
        EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), Err::DataChanged);
        rs->CancelUpdate();
        rs->Edit();
        rs->Fields(0).setValue(QStringLiteral("mine"));
        rs->Update();
        EXPECT_EQ(errorNumberOf([&] {
            other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'late' WHERE CustNum = 1"), dbFailOnError);
        }), Err::RecordLocked);
        transaction.commit();
        EXPECT_EQ(count(QStringLiteral("Notes IN ('mine', 'theirs')")), 2);
        return;
    }
    db->BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"));
    // The other workstation cannot write between this one's read and its write...
    EXPECT_EQ(errorNumberOf([&] {
        other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 2"), dbFailOnError);
    }), Err::RecordLocked);
    rs->Edit();
    rs->Fields(0).setValue(QStringLiteral("mine"));
    rs->Update();
    db->CommitTrans();
    // ... and writes once it is done.
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 2"), dbFailOnError);
    EXPECT_EQ(count(QStringLiteral("Notes IN ('mine', 'theirs')")), 2);
}

// A transaction on this database alone, and (on files) one of a workspace over two files.
TEST_P(Workstations, ATransactionWaitsForAnotherWorkstationsWriteToEnd)
{
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Database> system;
    std::shared_ptr<Database> data;
    if (!onServer()) {
        workspace = engine().CreateWorkspace(QStringLiteral("Other"), QStringLiteral("User"), QString(), 0);
        system = workspace->CreateDatabase(folder.file(QStringLiteral("System.MDB")));
        system->Execute(QStringLiteral("CREATE TABLE Log (Note TEXT)"));
        data = workspace->OpenDatabase(db->Name());
    }
    for (const bool acrossFiles : {false, true}) {
        if (acrossFiles && !workspace) { continue; }
        SCOPED_TRACE(acrossFiles ? "workspace" : "database");
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = NULL"));
        // The other workstation holds the write lock for a moment.
        std::atomic<bool> holding{false};
        std::thread writer([&] {
            OtherWorkstation elsewhere(openStore());
            Transaction holds(elsewhere.db());
            elsewhere.execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 3"));
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holds.commit();
        });
        while (!holding) { std::this_thread::yield(); }
        EXPECT_EQ(errorNumberOf([&] {
            if (acrossFiles) {
                Transaction transaction(*workspace);
                data->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 4"), dbFailOnError);
                system->Execute(QStringLiteral("INSERT INTO Log VALUES ('mine')"), dbFailOnError);
                transaction.commit();
            } else {
                Transaction transaction(*db);
                db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 4"), dbFailOnError);
                transaction.commit();
            }
        }), 0);
        writer.join();
        EXPECT_EQ(count(QStringLiteral("Notes IN ('mine', 'theirs')")), 2);
    }
    if (workspace) { workspace->Close(); }
}

// A table opened by its name is the one there now: made by another
// workstation after this one read the tables, or dropped by it after this
// one read them again.
TEST_P(Workstations, ATableMadeOrDroppedElsewhereIsSeenAsItIsOpenedByItsName)
{
    EXPECT_FALSE(db->OpenRecordset(QStringLiteral("Customers"))->EOF_());
    other->Execute(QStringLiteral("CREATE TABLE Extras (ExtraID LONG PRIMARY KEY, Label TEXT(20))"), dbFailOnError);
    other->Execute(QStringLiteral("INSERT INTO Extras (ExtraID, Label) VALUES (1, 'dish')"), dbFailOnError);
    {
        auto extras = db->OpenRecordset(QStringLiteral("Extras"));
        ASSERT_FALSE(extras->EOF_());
        EXPECT_EQ(extras->Fields(QStringLiteral("Label")).Value().toString(), QStringLiteral("dish"));
    }
    // A definition of this workstation's own: the tables are read again, the new one with them.
    db->Execute(QStringLiteral("CREATE TABLE Mine (MineID LONG PRIMARY KEY)"), dbFailOnError);
    EXPECT_FALSE(db->OpenRecordset(QStringLiteral("Extras"))->EOF_());
    other->Execute(QStringLiteral("DROP TABLE Extras"), dbFailOnError);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("Extras")); }), Err::NoSuchObject);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("Extras"), dbOpenSnapshot); }), Err::NoSuchObject);
    EXPECT_FALSE(db->OpenRecordset(QStringLiteral("Customers"))->EOF_());
}

// A listing ordered by a column that holds each value once: its rows in
// that order, a row found far down in its place, and the rows another
// workstation added in theirs once it is read again.
TEST_P(Workstations, AListingByAColumnUniqueToEachRowListsAndPlacesItsRowsInThatOrder)
{
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX ByName ON Customers (LastName)"), dbFailOnError);
    const struct {
        const char* select;
        const char* order;
    } lists[] = {{"SELECT * FROM Customers", "LastName"},
                 {"SELECT * FROM Customers", "[Customers].[LastName] DESC"},
                 {"SELECT c.* FROM Customers AS c", "c.LastName ASC"},
                 {"SELECT CustNum, Balance AS LastName FROM Customers", "LastName DESC"}};
    int added = 5000;
    for (const auto& list : lists) {
        const QString sql = QString::fromLatin1(list.select) + QStringLiteral(" WHERE CustNum > 10 ORDER BY ")
                            + QString::fromLatin1(list.order);
        SCOPED_TRACE(sql.toStdString());
        auto inOrder = [&] {
            QList<int> numbers;
            for (auto copy = db->OpenRecordset(sql, dbOpenSnapshot); !copy->EOF_(); copy->MoveNext()) {
                numbers << custNum(*copy);
            }
            return numbers;
        };
        const QList<int> expected = inOrder();
        ASSERT_EQ(expected.size(), 990 + (added - 5000));

        auto listing = db->OpenRecordset(sql, dbOpenDynaset);
        listing->FindFirst(QStringLiteral("CustNum = %1").arg(expected[900]));
        ASSERT_FALSE(listing->NoMatch());
        EXPECT_EQ(custNum(*listing), expected[900]);
        EXPECT_EQ(listing->AbsolutePosition(), 900);
        listing->MovePrevious();
        EXPECT_EQ(custNum(*listing), expected[899]);
        listing->MoveNext();
        listing->MoveNext();
        EXPECT_EQ(custNum(*listing), expected[901]);
        QList<int> walked;
        for (listing->MoveFirst(); !listing->EOF_(); listing->MoveNext()) { walked << custNum(*listing); }
        EXPECT_EQ(walked, expected);

        other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Balance) VALUES (%1, 'Late%1', %1)").arg(++added),
                       dbFailOnError);
        listing->Requery();
        walked.clear();
        for (; !listing->EOF_(); listing->MoveNext()) { walked << custNum(*listing); }
        EXPECT_EQ(walked, inOrder());
        EXPECT_TRUE(walked.contains(added));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Workstations, everyStore(), storeName);
