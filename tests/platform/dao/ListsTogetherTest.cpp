// The look-up lists a window reads together as it opens (ListsTogether), the
// indexes a window makes sure of, and what a listing read alone costs on the
// shop's server: each list has the rows it would have had read alone, a list
// that fails fails where it opens, a write or another workstation's change
// is seen by a list opened after it, and on the server the lists, the
// index made sure of again and a listing's first rows each take one wait for
// the server's answer, or none.

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/ListsTogether.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/dao/StoreFixture.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class ListsTogetherTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        db = openStore();
        for (const char* sql : {"CREATE TABLE Colors (ColorID LONG PRIMARY KEY, Name TEXT(20))",
                                "CREATE TABLE Sizes (SizeID LONG PRIMARY KEY, Name TEXT(20))",
                                "INSERT INTO Colors (ColorID, Name) VALUES (1, 'Red'), (2, 'Green'), (3, 'Blue')",
                                "INSERT INTO Sizes (SizeID, Name) VALUES (1, 'Small'), (2, 'Large')"}) {
            db->Execute(QString::fromLatin1(sql), dao::dbFailOnError);
        }
    }

    // The names a list shows, in its order.
    static QStringList names(dao::Database& on, const QString& sql)
    {
        QStringList out;
        for (auto rs = on.OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            out << rs->Fields(QStringLiteral("Name")).Value().toString();
        }
        return out;
    }

    static long errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const AppError& e) {
            return e.number();
        }
        return 0;
    }

    std::shared_ptr<dao::Database> db;
    const QString colors = QStringLiteral("SELECT ColorID, Name FROM Colors ORDER BY ColorID");
    const QString sizes = QStringLiteral("SELECT SizeID, Name FROM [Sizes] ORDER BY [Name] DESC");
    const QString missing = QStringLiteral("SELECT Name FROM NoSuchTable");
};

TEST_P(ListsTogetherTest, EachListHasItsRowsAndAFailingListFailsWhereItOpens)
{
    const long refused = errorOf([&] { names(*db, missing); });
    EXPECT_EQ(refused, dao::Err::NoSuchObject);
    // The workstation has read these tables' columns before, as a window
    // opened again has.
    names(*db, colors);
    names(*db, sizes);

    const quint64 before = db->serverRoundTrips();
    const dao::ListsTogether together(db, {colors, missing, sizes, colors});
    EXPECT_EQ(names(*db, colors), (QStringList{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}));
    EXPECT_EQ(errorOf([&] { names(*db, missing); }), refused);
    EXPECT_EQ(names(*db, sizes), (QStringList{QStringLiteral("Small"), QStringLiteral("Large")}));
    // The same list twice has its rows twice.
    EXPECT_EQ(names(*db, colors).size(), 3);
    // On the server: the lists together, and the failing one asked again.
    if (onServer()) { EXPECT_EQ(db->serverRoundTrips() - before, 2u); }
}

TEST_P(ListsTogetherTest, AListOpenedAfterAWriteOrAnotherWorkstationsChangeHasIt)
{
    {
        // A write of this workstation's between.
        const dao::ListsTogether together(db, {colors, sizes});
        db->Execute(QStringLiteral("INSERT INTO Colors (ColorID, Name) VALUES (4, 'Black')"), dao::dbFailOnError);
        EXPECT_EQ(names(*db, colors).size(), 4);
        EXPECT_EQ(names(*db, sizes).size(), 2);
    }
    {
        // Another workstation's, once the server is asked again.
        const dao::ListsTogether together(db, {colors});
        openStore()->Execute(QStringLiteral("INSERT INTO Colors (ColorID, Name) VALUES (5, 'White')"), dao::dbFailOnError);
        QThread::msleep(2 * 100);
        EXPECT_EQ(names(*db, colors).size(), 5);
    }
    {
        // Inside a transaction the lists read what it wrote.
        db->BeginTrans();
        db->Execute(QStringLiteral("INSERT INTO Colors (ColorID, Name) VALUES (6, 'Grey')"), dao::dbFailOnError);
        const dao::ListsTogether together(db, {colors});
        EXPECT_EQ(names(*db, colors).size(), 6);
        db->Rollback();
    }
    // What no list took goes with the reading: a list opened later, even a
    // moment later, reads the data as it is then.
    auto other = openStore();
    {
        const dao::ListsTogether together(db, {colors});
    }
    other->Execute(QStringLiteral("DELETE FROM Colors WHERE ColorID = 5"), dao::dbFailOnError);
    EXPECT_EQ(names(*db, colors).size(), 4);
}

// A window makes sure of its indexes each time it opens: made once, made
// again when dropped, and not kept for made when the transaction that made
// it was rolled back.
TEST_P(ListsTogetherTest, AnIndexMadeSureOfIsThereAfterADropAndAfterARollback)
{
    const QString ensure = QStringLiteral("CREATE INDEX IF NOT EXISTS Colors_Name ON Colors (Name)");
    const auto indexed = [&] {
        return db->objectNames(dao::Database::ObjectKind::Index).contains(QStringLiteral("Colors_Name"), Qt::CaseInsensitive);
    };
    db->Execute(ensure, dao::dbFailOnError);
    const quint64 before = db->serverRoundTrips();
    db->Execute(ensure, dao::dbFailOnError);
    if (onServer()) { EXPECT_EQ(db->serverRoundTrips(), before) << "made sure of again"; }
    EXPECT_TRUE(indexed());

    db->Execute(QStringLiteral("DROP INDEX Colors_Name"), dao::dbFailOnError);
    EXPECT_FALSE(indexed());
    db->Execute(ensure, dao::dbFailOnError);
    EXPECT_TRUE(indexed());

    db->Execute(QStringLiteral("DROP INDEX Colors_Name"), dao::dbFailOnError);
    db->BeginTrans();
    db->Execute(ensure, dao::dbFailOnError);
    db->Rollback();
    db->Execute(ensure, dao::dbFailOnError);
    EXPECT_TRUE(indexed());
}

// Workstations run in one program on threads of their own (each with its own
// connection) open their lists at the same moment: each list has its rows, and
// the program goes on (the lists' worked-out layouts are kept for the whole
// program, more statements than it keeps).
TEST_P(ListsTogetherTest, WorkstationsOnThreadsOfTheirOwnOpenListsAtOnce)
{
    constexpr int kWorkstations = 4;
    constexpr int kLists = 400;
    std::vector<std::shared_ptr<dao::Database>> stations;
    for (int w = 0; w < kWorkstations; ++w) { stations.push_back(openStore()); }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < (onServer() ? kLists / 4 : kLists); ++i) {
                // Statements of their own and statements every workstation opens.
                const QString sql = i % 2 ? QStringLiteral("SELECT ColorID, Name FROM Colors WHERE ColorID < %1")
                                                .arg(10 + w * 1000 + i)
                                          : QStringLiteral("SELECT ColorID, Name FROM Colors WHERE ColorID <= %1").arg(i % 3);
                try {
                    long count = 0;
                    for (auto rs = stations[w]->OpenRecordset(sql, dao::dbOpenDynaset); !rs->EOF_(); rs->MoveNext()) {
                        ++count;
                    }
                    if (count != (i % 2 ? 3 : i % 3)) { ++wrong; }
                } catch (const AppError&) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads) { t.join(); }
    EXPECT_EQ(wrong.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, ListsTogetherTest, everyStore(), storeName);

// The same through the tests' delaying proxy, as a workstation 5 ms from
// the server has it: each exchange on the wire is one the layer waits for.
class ListsTogetherOnANetwork : public ListsTogetherTest {
protected:
    void SetUp() override
    {
        ListsTogetherTest::SetUp();
        if (HasFatalFailure()) { return; }
        proxy = std::make_unique<DelayProxy>(PgCluster::instance()->port());
        through = settings;
        through.port = proxy->port();
        through.answerWait = 2;
        station = dao::Database::openServer(through, dao::server::ShopDatabase::Data);
        proxy->setDelay(5);
        quiet = std::make_unique<PgCluster::QuietWhile>(PgCluster::instance());
    }

    void TearDown() override
    {
        quiet.reset();
        ListsTogetherTest::TearDown();
    }

    // Ten thousand calls numbered 0 to 9999, every tenth about a dish.
    void fillCalls()
    {
        db->Execute(QStringLiteral("CREATE TABLE Digits (D LONG PRIMARY KEY)"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Digits (D) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE TABLE Calls (CallNum LONG PRIMARY KEY, Topic TEXT(20))"), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Calls (CallNum, Topic) SELECT a.D * 1000 + b.D * 100 + c.D * 10 + d.D, "
                                   "IIf(d.D = 0, 'Dish', 'Bill') FROM Digits AS a, Digits AS b, Digits AS c, Digits AS d"),
                    dao::dbFailOnError);
    }

    std::unique_ptr<DelayProxy> proxy;
    dao::server::Settings through;
    std::shared_ptr<dao::Database> station;
    std::unique_ptr<PgCluster::QuietWhile> quiet;
};

TEST_P(ListsTogetherOnANetwork, ListsTakeOneExchangeAndAListingReadAloneOne)
{
    // Counted on a workstation that waits long for an answer before it looks
    // from a connection of its own whether the server still works on it: on
    // a busy machine that look would be an exchange of its own.
    through.answerWait = 60;
    station = dao::Database::openServer(through, dao::server::ShopDatabase::Data);
    const QString listing = QStringLiteral("SELECT * FROM Colors ORDER BY Name");
    const auto readListing = [&] {
        QStringList shown;
        auto rs = station->OpenRecordset(listing, dao::dbOpenDynaset);
        for (; !rs->EOF_(); rs->MoveNext()) { shown << rs->Fields(QStringLiteral("Name")).Value().toString(); }
        return shown;
    };
    // What the workstation learns of the tables once; the end of the
    // listing's reading transaction, sent without a wait, has passed the
    // proxy when the counting starts.
    names(*station, colors);
    names(*station, sizes);
    readListing();
    proxy->waitUntilQuiet(50);
    // The proxy tells exchanges apart by an answer that came back between a
    // workstation's packets: counted as a workstation farther away has it,
    // the readings the layer sends together all leave before the first
    // answer is back, however long a busy machine keeps it from sending the
    // last of them.
    proxy->setDelay(50);

    quint64 wire = proxy->exchanges();
    quint64 layer = station->serverRoundTrips();
    {
        const dao::ListsTogether together(station, {colors, sizes, colors, sizes});
        for (const QString& sql : {colors, sizes, colors, sizes}) { EXPECT_FALSE(names(*station, sql).isEmpty()); }
    }
    EXPECT_EQ(station->serverRoundTrips() - layer, 1u);
    EXPECT_EQ(proxy->exchanges() - wire, 1u);

    // A listing that no other listing reads beside looks for other
    // workstations' changes in the exchange that reads its rows; its
    // reading transaction ends without a wait when it is read to its end.
    wire = proxy->exchanges();
    layer = station->serverRoundTrips();
    EXPECT_EQ(readListing(), (QStringList{QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("Red")}));
    EXPECT_EQ(station->serverRoundTrips() - layer, 1u);
    EXPECT_LE(proxy->exchanges() - wire, 2u);
}

// A listing's row count on the server is the server's count of its rows, in
// the transaction the listing reads its rows in: one exchange, none of the
// rows' keys on the wire, and the count the listing shows when read to its
// end, another workstation's change since it opened left out as its rows
// leave it out.
TEST_P(ListsTogetherOnANetwork, AListingsCountIsTheServersCountWithoutTheRowsKeys)
{
    fillCalls();
    struct Case {
        const char* source;
        long rows;
    };
    const Case cases[] = {
        {"SELECT * FROM Calls ORDER BY CallNum DESC", 10000},
        {"SELECT CallNum, Topic FROM Calls WHERE Topic = 'bill' ORDER BY Topic, CallNum", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = station->OpenRecordset(QString::fromLatin1(c.source), dao::dbOpenDynaset);
        for (int i = 0; i < 30 && !rs->EOF_(); ++i, rs->MoveNext()) { rs->Fields(0).Value(); }
        // Another workstation's change after the listing opened.
        db->Execute(QStringLiteral("DELETE FROM Calls WHERE CallNum < 100"), dao::dbFailOnError);
        const quint64 wire = proxy->exchanges();
        const quint64 bytes = proxy->bytesFromServer();
        EXPECT_EQ(rs->countRows(), c.rows);
        EXPECT_EQ(proxy->exchanges() - wire, 1u);
        // A key alone takes more than a byte on the wire.
        EXPECT_LT(proxy->bytesFromServer() - bytes, quint64(c.rows) / 10);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), c.rows);
        rs->Close();
        db->Execute(QStringLiteral("INSERT INTO Calls (CallNum, Topic) SELECT D * 10, 'Dish' FROM Digits"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Calls (CallNum, Topic) SELECT a.D * 10 + b.D, 'Bill' FROM Digits AS a, "
                                   "Digits AS b WHERE b.D > 0"),
                    dao::dbFailOnError);
    }
}

// A search that finds a row far down a listing places it by the server's
// count of the rows before it: none of those rows' keys on the wire, the row
// at the place a walk through the listing gives it, and the rows around it
// read as a move reaches them.
TEST_P(ListsTogetherOnANetwork, AFindFarDownAListingCountsTheRowsBeforeItWithoutTheirKeys)
{
    fillCalls();
    struct Case {
        const char* source;
        qint64 found;                 // the call the search finds
        long at;                      // where it stands in the listing
        qint64 before, after;         // the calls listed on either side of it
        long rows;
    };
    const Case cases[] = {
        {"SELECT * FROM Calls ORDER BY CallNum DESC", 150, 9849, 151, 149, 10000},
        // 901 calls about a dish among the calls numbered up to 9001.
        {"SELECT CallNum, Topic FROM Calls WHERE Topic = 'bill' ORDER BY Topic, CallNum", 9001, 8100, 8999, 9002, 9000},
    };
    const auto callNum = [](dao::Recordset& rs) { return rs.Fields(QStringLiteral("CallNum")).Value().toLongLong(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = station->OpenRecordset(QString::fromLatin1(c.source), dao::dbOpenDynaset);
        for (int i = 0; i < 30 && !rs->EOF_(); ++i, rs->MoveNext()) { rs->Fields(0).Value(); }
        const quint64 bytes = proxy->bytesFromServer();
        rs->FindFirst(QStringLiteral("CallNum = %1").arg(c.found));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->AbsolutePosition(), c.at);
        EXPECT_EQ(callNum(*rs), c.found);
        // A key alone takes more than a byte on the wire: fewer bytes than
        // rows, the statements' descriptions and the rows shown around the
        // row found included.
        EXPECT_LT(proxy->bytesFromServer() - bytes, quint64(c.rows));
        EXPECT_GE(rs->RecordCount(), c.at + 1);
        rs->MovePrevious();
        EXPECT_EQ(callNum(*rs), c.before);
        rs->Move(2);
        EXPECT_EQ(callNum(*rs), c.after);
        EXPECT_EQ(rs->AbsolutePosition(), c.at + 1);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), c.rows);
        EXPECT_EQ(rs->AbsolutePosition(), c.rows - 1);
        rs->Close();
    }
}

// The network goes silent while the lists are read: the wait ends as a lost
// connection, and the next opening reads them on a new one.
TEST_P(ListsTogetherOnANetwork, ListsReadWhenTheNetworkWentSilentAreReadAgainOnTheNextOpening)
{
    names(*station, colors);
    proxy->setSilent(true);
    const long lost = errorOf([&] { const dao::ListsTogether together(station, {colors, sizes}); });
    proxy->setSilent(false);
    EXPECT_EQ(lost, dao::server::kConnectionLost);
    {
        const dao::ListsTogether together(station, {colors, sizes});
        EXPECT_EQ(names(*station, colors).size(), 3);
        EXPECT_EQ(names(*station, sizes).size(), 2);
    }
    // A connection the server ended between two openings is made again without a word.
    ASSERT_EQ(PgCluster::instance()->runAsOwner(
                  settings.database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                    "WHERE application_name LIKE 'Quenzar %' AND pid <> pg_backend_pid()")),
              QString());
    const dao::ListsTogether together(station, {colors, sizes});
    EXPECT_EQ(names(*station, sizes).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, ListsTogetherOnANetwork, ::testing::Values(Store::Server), storeName);

} // namespace
