// Numbers drawn from counters, rows held for a transaction's writes, and the
// one transaction guard, with two workstations on one file: each has its own
// connection through the engine layer, and the other one waits only briefly
// for this one's lock, so that a wait shows as 3260 instead of a hang.

#include "DaoTestSupport.h"

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/KeyLock.h"
#include "platform/dao/Transaction.h"
#include "tests/support/FailureLogLines.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QStringList>

using namespace dao;

namespace {

class TwoWorkstations : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        addCustomers(5);
        db->Execute(QStringLiteral("CREATE TABLE tblUniqueID (UniqueIDCode TEXT(50) PRIMARY KEY, LastID LONG)"),
                    dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO tblUniqueID VALUES ('OrderNum', 100), ('Labels', NULL)"), dbFailOnError);
        other = std::make_unique<OtherWorkstation>(openStore(), 50);
    }
    void TearDown() override { other.reset(); }

    QVariant lastId(const char* code)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = :code"),
                                    dbOpenSnapshot, 0, {{QStringLiteral("code"), QLatin1String(code)}});
        return rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(0).Value();
    }

    std::unique_ptr<OtherWorkstation> other;
};

} // namespace

// Each kind of counter, drawn by this workstation inside a transaction while
// the other workstation tries too: the other waits for this one's numbers to
// be committed and numbers on after them, never from the same place.
TEST_P(TwoWorkstations, NumbersDrawnAtOnceAreNeverDrawnTwice)
{
    Counter nullCounter = Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"),
                                       QStringLiteral("UniqueIDCode"), QStringLiteral("labels"));
    nullCounter.nullCountsAsZero = true;
    struct Case {
        const char* name;
        Counter counter;
        qint64 first;          // of the three this workstation draws
        qint64 otherFirst;     // of the two the other draws afterwards
        bool insertsRows;      // the numbers are the greatest key's: the caller adds the rows
    };
    const Case cases[] = {
        {"a counter's row", Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"),
                                         QStringLiteral("UniqueIDCode"), QStringLiteral("OrderNum")), 101, 104, false},
        {"a counter that held Null", nullCounter, 1, 4, false},
        {"the greatest key of a table", Counter::greatest(QStringLiteral("Customers"), QStringLiteral("CustNum")), 6, 9,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Transaction mine(*db);
            const qint64 first = db->DrawNumbers(c.counter, 3);
            EXPECT_EQ(first, c.first);
            if (c.insertsRows) {
                for (qint64 n = first; n < first + 3; ++n) {
                    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (%1, 'New%1')").arg(n),
                                dbFailOnError);
                }
            }
            // The other workstation cannot draw until this one's numbers are its own.
            EXPECT_EQ(errorNumberOf([&] {
                Transaction theirs(other->db());
                other->db().DrawNumbers(c.counter, 2);
                theirs.commit();
            }), Err::RecordLocked);
            mine.commit();
        }
        Transaction theirs(other->db());
        EXPECT_EQ(other->db().DrawNumbers(c.counter, 2), c.otherFirst);
        theirs.commit();
    }
    EXPECT_EQ(lastId("OrderNum").toLongLong(), 105);
    EXPECT_EQ(lastId("Labels").toLongLong(), 5);
}

// What a draw refuses, and what it gives back.
TEST_P(TwoWorkstations, ADrawThatCannotBeMadeDrawsNothing)
{
    const Counter orders = Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"),
                                        QStringLiteral("UniqueIDCode"), QStringLiteral("OrderNum"));
    // A rolled-back transaction gives its numbers back.
    {
        Transaction mine(*db);
        EXPECT_EQ(db->DrawNumbers(orders, 10), 101);
    }
    EXPECT_EQ(db->DrawNumbers(orders), 101);
    struct Case {
        const char* name;
        Counter counter;
        long error;
    };
    const Case cases[] = {
        {"no row", Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"), QStringLiteral("UniqueIDCode"),
                                QStringLiteral("Missing")), Err::NoCurrentRecord},
        {"a Null counter", Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"),
                                        QStringLiteral("UniqueIDCode"), QStringLiteral("Labels")), Err::NoCurrentRecord},
        {"the greatest key outside a transaction", Counter::greatest(QStringLiteral("Customers"), QStringLiteral("CustNum")),
         Err::NoTransaction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumberOf([&] { db->DrawNumbers(c.counter); }), c.error);
    }
    EXPECT_TRUE(lastId("Labels").isNull());
    EXPECT_EQ(lastId("OrderNum").toLongLong(), 101);
}

// A transaction that reads a row and writes by what it read holds the row
// from the read on: the other workstation's write waits for it to end.
TEST_P(TwoWorkstations, RowsReadForATransactionsWritesAreHeldUntilItEnds)
{
    const QString read = QStringLiteral("SELECT Balance FROM Customers WHERE CustNum = 3");
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(read, dbOpenSnapshot, dbLockRows); }), Err::InvalidOperation);
    {
        Transaction mine(*db);
        auto rs = db->OpenRecordset(read, dbOpenSnapshot, dbLockRows);
        const QString balance = rs->Fields(0).Value().toString();
        EXPECT_FALSE(other->tryExecute(QStringLiteral("UPDATE Customers SET Balance = 0 WHERE CustNum = 3")));
        db->Execute(QStringLiteral("UPDATE Customers SET Balance = Balance + 1 WHERE CustNum = 3"), dbFailOnError);
        mine.commit();
        EXPECT_EQ(balance, QStringLiteral("3.75"));
    }
    EXPECT_TRUE(other->tryExecute(QStringLiteral("UPDATE Customers SET Balance = Balance * 2 WHERE CustNum = 3")));
    EXPECT_EQ(count(QStringLiteral("CustNum = 3 AND Balance = 9.5")), 1);
}

// A lock named by the caller holds for as long as the transaction that took
// it: the other workstation cannot have it meanwhile (on a file it cannot
// even begin, as the file's write lock is held from the start), has it once
// the transaction committed or rolled back, and on the server takes another
// name at once.
TEST_P(TwoWorkstations, ANamedLockIsHeldUntilTheTransactionEnds)
{
    EXPECT_EQ(errorNumberOf([&] { lockKey(*db, QStringLiteral("pass:1")); }), Err::NoTransaction);
    const auto otherTakes = [&](const QString& key) {
        return errorNumberOf([&] {
            Transaction theirs(other->db());
            lockKey(other->db(), key);
            theirs.commit();
        });
    };
    struct Case {
        const char* name;
        const char* key;
        long whileHeld;
    };
    const Case cases[] = {
        {"the same name", "pass:1", Err::RecordLocked},
        {"another name", "pass:2", onServer() ? 0 : Err::RecordLocked},
    };
    for (const Case& c : cases) {
        for (const bool commits : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (commits ? ", committed" : ", rolled back"));
            {
                Transaction mine(*db);
                lockKey(*db, QStringLiteral("pass:1"));
                EXPECT_EQ(otherTakes(QLatin1String(c.key)), c.whileHeld);
                if (commits) { mine.commit(); }
            }
            EXPECT_EQ(otherTakes(QLatin1String(c.key)), 0);
        }
    }
}

// The store may end a transaction under its guards itself (as it does after
// some failures, a full disk among them); an inner level's rollback then
// fails. However the guard meets that, the failure is told (raised, or in the
// failure log where it cannot be raised), nothing of the work stays, no level
// is left open for later work to land in, and the outer level's commit says
// that the transaction is gone.
TEST_P(DaoFixture, ARollbackThatFailsIsToldAndLeavesNothingOpen)
{
    enum Way { RolledBackByHand, LeftByAnError, LeftWithoutCommit };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"rolled back by hand", RolledBackByHand},
        {"left by an error", LeftByAnError},
        {"left without commit", LeftWithoutCommit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailureLogLines log;
        long raised = 0;
        long committed = 0;
        {
            Transaction outer(*db);
            db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Outer')"), dbFailOnError);
            raised = errorNumberOf([&] {
                Transaction inner(*db);
                db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (2, 'Inner')"), dbFailOnError);
                db->Execute(QStringLiteral("ROLLBACK"));
                if (c.way == RolledBackByHand) { inner.rollback(); }
                if (c.way == LeftByAnError) { raise(Err::InvalidOperation); }
            });
            EXPECT_EQ(db->transactionLevel(), 0);
            committed = errorNumberOf([&] { outer.commit(); });
        }
        EXPECT_EQ(raised, c.way == LeftWithoutCommit ? 0 : c.way == LeftByAnError ? Err::InvalidOperation : Err::ReservedError);
        EXPECT_EQ(committed, Err::NoTransaction);
        EXPECT_EQ(log.lines().size(), c.way == RolledBackByHand ? 0 : 1) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(count(), 0);
        // Later work is a transaction of its own again.
        {
            Transaction next(*db);
            db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (3, 'Next')"), dbFailOnError);
            next.commit();
        }
        EXPECT_EQ(count(), 1);
        db->Execute(QStringLiteral("DELETE FROM Customers"), dbFailOnError);
    }
}

// A workspace's rollback rolls back every database of the level, also after
// one of them failed (the store ended its transaction under the level).
TEST_P(DaoFileFixture, AWorkspaceRollsBackEveryDatabaseWhenOneFails)
{
    auto workspace = engine().CreateWorkspace(QStringLiteral("Both"), QStringLiteral("User"), QString(), 0);
    auto data = workspace->OpenDatabase(db->Name());
    auto system = workspace->CreateDatabase(folder.file(QStringLiteral("System.MDB")));
    system->Execute(QStringLiteral("CREATE TABLE Log (Note TEXT)"));
    FailureLogLines log;
    {
        Transaction both(*workspace);
        system->Execute(QStringLiteral("INSERT INTO Log VALUES ('outer')"), dbFailOnError);
        {
            Transaction step(*workspace);
            data->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Data')"), dbFailOnError);
            system->Execute(QStringLiteral("INSERT INTO Log VALUES ('inner')"), dbFailOnError);
            data->Execute(QStringLiteral("ROLLBACK"));
        }
        EXPECT_EQ(errorNumberOf([&] { both.commit(); }), Err::NoTransaction);
    }
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(data->transactionLevel(), 0);
    EXPECT_EQ(system->transactionLevel(), 0);
    EXPECT_EQ(system->OpenRecordset(QStringLiteral("SELECT count(*) FROM Log"), dbOpenSnapshot)->Fields(0).Value().toInt(), 0);
    workspace->Close();
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoWorkstations, everyStore(), storeName);
