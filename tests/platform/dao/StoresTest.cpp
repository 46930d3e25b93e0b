// The engine layer over each of its stores: a database file, and a schema of
// the shop's PostgreSQL server the test program starts. The same test runs on
// both (a parameter of the fixture); other connections stand for the shop's
// other workstations.

#include "platform/dao/Counter.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Transaction.h"
#include "tests/platform/dao/DaoTestSupport.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QSet>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

enum class Store { File, Server };

std::string storeName(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::File ? "File" : "Server";
}

// A database of the shop's server as a new shop gets it: UTF-8 with ICU's
// root locale, so that case folding covers accented letters.
const QString& shopDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { return QString(); }
        return pg->createDatabase(QStringLiteral("shop"),
                                  QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'und'"));
    }();
    return name;
}

class EachStore : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
            ASSERT_FALSE(shopDatabase().isEmpty());
            settings.host = QStringLiteral("127.0.0.1");
            settings.port = PgCluster::instance()->port();
            settings.database = shopDatabase();
            settings.role = PgCluster::owner();
            settings.sslMode = QStringLiteral("disable");
            // A schema set of its own for each test of the program.
            static int tests = 0;
            const QString suffix = QString::number(++tests);
            settings.dataSchema = QStringLiteral("data") + suffix;
            settings.systemSchema = QStringLiteral("system") + suffix;
            settings.contractsSchema = QStringLiteral("contracts") + suffix;
            dao::server::PostgresConnection::prepareShopDatabase(settings);
        }
        db = openStore();
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum LONG PRIMARY KEY, LastName TEXT(40) NOT NULL, "
                                   "Active YESNO, Balance CURRENCY, Since DATETIME, Notes MEMO)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX Customers_LastName ON Customers (LastName)"), dao::dbFailOnError);
    }

    // Another connection to the same data: another workstation of the shop.
    std::shared_ptr<dao::Database> openStore()
    {
        if (GetParam() == Store::Server) {
            return dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
        }
        return dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
    }

    long count(dao::Database& on, const QString& where, const QVariantMap& values = {})
    {
        return on.firstValue(QStringLiteral("SELECT Count(*) FROM Customers WHERE ") + where, values)
            .value_or(QVariant())
            .toLongLong();
    }
    long count(const QString& where, const QVariantMap& values = {}) { return count(*db, where, values); }

    void add(int custNum, const QString& lastName)
    {
        db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (:n, :name)"),
                    {{QStringLiteral("n"), custNum}, {QStringLiteral("name"), lastName}});
    }

    TempFolder folder;
    dao::server::Settings settings;
    std::shared_ptr<dao::Database> db;
};

TEST_P(EachStore, ValuesAreBoundByNameAndByPositionAndKeepTheirTypes)
{
    const QString hostile = QStringLiteral("O'Brien'); DELETE FROM Customers; --");
    const QDateTime since(QDate(2024, 2, 29), QTime(13, 45, 10));
    EXPECT_EQ(db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since) "
                                         "VALUES (:n, :NAME, :active, :balance, :since)"),
                          {{QStringLiteral("N"), 1},
                           {QStringLiteral("name"), hostile},
                           {QStringLiteral("active"), true},
                           {QStringLiteral("balance"), QVariant::fromValue(Currency::fromRaw(123456789))},
                           {QStringLiteral("since"), since}}),
              1);
    const QList<long> changed = db->ExecuteEachByPosition(
        QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance) VALUES (?, ?, ?, ?)"),
        {{2, QStringLiteral("Baker"), false, QVariant::fromValue(Currency::fromRaw(1000))},
         {3, QStringLiteral("Carter"), true, QVariant::fromValue(Currency::fromRaw(2000))}});
    EXPECT_EQ(changed, (QList<long>{1, 1}));
    db->ExecuteEach(QStringLiteral("UPDATE Customers SET Notes = :notes WHERE CustNum = :n"),
                    {{{QStringLiteral("n"), 2}, {QStringLiteral("notes"), QStringLiteral("first")}},
                     {{QStringLiteral("n"), 3}, {QStringLiteral("notes"), QVariant()}}});

    // The text came back as it was typed; nothing of it ran.
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum = 1"))->toString(), hostile);
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 3);
    // Money is exact to four decimals, also summed; flags are -1/0; a date is the date it was.
    EXPECT_EQ(count(QStringLiteral("Balance = 12345.6789")), 1);
    EXPECT_EQ(count(QStringLiteral("Balance + 0.2 = 0.3")), 1);
    EXPECT_EQ(count(QStringLiteral("Active = True")), 2);
    EXPECT_EQ(count(QStringLiteral("Active = -1 AND CustNum = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("Active = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("Since = #2/29/2024 13:45:10#")), 1);
    EXPECT_EQ(count(QStringLiteral("Since = :since"), {{QStringLiteral("since"), since}}), 1);
    EXPECT_EQ(count(QStringLiteral("Notes IS NULL")), 2);

    // RecordsAffected follows the last statement.
    db->Execute(QStringLiteral("UPDATE Customers SET Active = False WHERE CustNum > 1"), dao::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    // A parameter without a value is the engine's 3061, and nothing runs.
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = :n"), QVariantMap{});
              }),
              3061);
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 3);
}

TEST_P(EachStore, TextComparesWithoutRegardToCase)
{
    add(1, QStringLiteral("adams"));
    add(2, QStringLiteral("Jones"));
    add(3, QStringLiteral("élan"));
    EXPECT_EQ(count(QStringLiteral("LastName = 'ADAMS'")), 1);
    EXPECT_EQ(count(QStringLiteral("LastName = :name"), {{QStringLiteral("name"), QStringLiteral("JONES")}}), 1);
    EXPECT_EQ(count(QStringLiteral("LastName IN ('jones', 'Adams')")), 2);
    EXPECT_EQ(count(QStringLiteral("LastName = 'ÉLAN'")), 1);
    // (Compared by code, "adams" would come after "Jones".)
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum < 3 ORDER BY LastName DESC"))
                  ->toString(),
              QStringLiteral("Jones"));
    // A unique index holds without regard to case too.
    EXPECT_EQ(errorNumberOf([&] { add(4, QStringLiteral("ADAMS")); }), 3022);
}

TEST_P(EachStore, ErrorsAreTheEngineNumbers)
{
    add(1, QStringLiteral("Adams"));
    struct Case {
        const char* what;
        const char* sql;
        long error;
    };
    const Case cases[] = {
        {"a duplicate key", "INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Other')", 3022},
        {"a Null in a required field", "INSERT INTO Customers (CustNum) VALUES (2)", 3314},
        {"a table that is not there", "SELECT * FROM NoSuchTable", 3078},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf([&] { db->Execute(QString::fromLatin1(c.sql), dao::dbFailOnError); }), c.error);
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 1);
}

TEST_P(EachStore, TransactionsNestAsSavepointsAndAFailedStatementLeavesTheRestStanding)
{
    {
        dao::Transaction outer(*db);
        add(1, QStringLiteral("Kept"));
        {
            dao::Transaction inner(*db);
            add(2, QStringLiteral("Undone"));
            inner.rollback();
        }
        // A statement that fails inside the transaction takes only itself back.
        EXPECT_EQ(errorNumberOf([&] { add(1, QStringLiteral("Duplicate")); }), 3022);
        add(3, QStringLiteral("After"));
        outer.commit();
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 2);
    EXPECT_EQ(count(QStringLiteral("CustNum = 2")), 0);
    {
        dao::Transaction whole(*db);
        db->Execute(QStringLiteral("DELETE FROM Customers"), dao::dbFailOnError);
        EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 0);
        // Not committed: rolled back as the guard goes.
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 2);
    EXPECT_EQ(db->transactionLevel(), 0);
}

TEST_P(EachStore, ALockAnotherWorkstationHoldsPastTheWaitIs3260)
{
    add(1, QStringLiteral("Held"));
    auto other = openStore();
    other->setBusyTimeout(200);
    {
        dao::Transaction holding(*db);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 1"), dao::dbFailOnError);
        EXPECT_EQ(errorNumberOf([&] {
                      other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"),
                                     dao::dbFailOnError);
                  }),
                  3260);
        holding.commit();
    }
    // Once the lock is let go, the other workstation writes, and sees what was committed.
    EXPECT_EQ(other->firstValue(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"))->toString(),
              QStringLiteral("mine"));
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"), dao::dbFailOnError);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"))->toString(),
              QStringLiteral("theirs"));
}

TEST_P(EachStore, CountersDrawnFromFourWorkstationsAtOnceGiveNoNumberTwice)
{
    db->Execute(QStringLiteral("CREATE TABLE Counters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Counters (CounterName, LastNum) VALUES ('Order', 0)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, Station LONG)"), dao::dbFailOnError);
    const dao::Counter orderCounter =
        dao::Counter::row(QStringLiteral("Counters"), QStringLiteral("LastNum"), QStringLiteral("CounterName"),
                          QStringLiteral("order"));
    const dao::Counter greatest = dao::Counter::greatest(QStringLiteral("Orders"), QStringLiteral("OrderNum"));

    constexpr int kStations = 4;
    constexpr int kDraws = 40;
    std::mutex mutex;
    QList<qint64> drawn;
    QStringList failures;
    std::atomic<int> ready{0};
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([&, s] {
            try {
                auto station = openStore();
                station->setBusyTimeout(30000);
                ++ready;
                while (ready < kStations) { std::this_thread::yield(); }
                for (int i = 0; i < kDraws; ++i) {
                    const qint64 first = station->DrawNumbers(orderCounter, 2);
                    // A number after the greatest in the table, written in the same transaction.
                    dao::Transaction t(*station);
                    const qint64 next = station->DrawNumbers(greatest);
                    station->Execute(QStringLiteral("INSERT INTO Orders (OrderNum, Station) VALUES (:n, :s)"),
                                     {{QStringLiteral("n"), next}, {QStringLiteral("s"), s}});
                    t.commit();
                    const std::lock_guard<std::mutex> lock(mutex);
                    drawn << first << first + 1;
                }
            } catch (const AppError& e) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << e.description();
            }
        });
    }
    for (std::thread& t : stations) { t.join(); }
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    const QSet<qint64> distinct(drawn.cbegin(), drawn.cend());
    EXPECT_EQ(distinct.size(), kStations * kDraws * 2);
    EXPECT_EQ(*std::max_element(drawn.cbegin(), drawn.cend()), kStations * kDraws * 2);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM Orders"))->toLongLong(), kStations * kDraws);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Max(OrderNum) FROM Orders"))->toLongLong(), kStations * kDraws);
}

TEST_P(EachStore, TheCatalogueListsTablesAndTheirColumns)
{
    EXPECT_TRUE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("CUSTOMERS")));
    EXPECT_FALSE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Suppliers")));
    QStringList columns = db->columnNames(QStringLiteral("customers"));
    for (QString& c : columns) { c = c.toLower(); }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("custnum"), QStringLiteral("lastname"), QStringLiteral("active"),
                                    QStringLiteral("balance"), QStringLiteral("since"), QStringLiteral("notes")}));
}

INSTANTIATE_TEST_SUITE_P(Stores, EachStore, ::testing::Values(Store::File, Store::Server), storeName);

// Recordsets over each store: the keyed walk, finds, bookmarks and writes.
class EachStoreRecordsets : public EachStore {
protected:
    void SetUp() override
    {
        EachStore::SetUp();
        if (HasFatalFailure()) { return; }
        QList<QVariantList> rows;
        for (int n = 1; n <= kRows; ++n) {
            rows.append({n, QStringLiteral("Name%1").arg(n, 3, 10, QLatin1Char('0')), n % 2 == 0,
                         QVariant::fromValue(Currency::fromRaw(n * 10001LL)), QDateTime(QDate(2024, 1, 1).addDays(n), QTime(9, 0))});
        }
        db->ExecuteEachByPosition(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since) "
                                                 "VALUES (?, ?, ?, ?, ?)"),
                                  rows);
    }

    static int custNum(dao::Recordset& rs) { return rs.Fields(QStringLiteral("CustNum")).Value().toInt(); }

    static constexpr int kRows = 120;
};

TEST_P(EachStoreRecordsets, AWalkFindsBookmarksAndCountsTheRows)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > :low ORDER BY CustNum DESC"),
                                dao::dbOpenDynaset, 0, {{QStringLiteral("low"), 20}});
    ASSERT_TRUE(rs->Updatable());
    std::vector<int> walked;
    for (; !rs->EOF_(); rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    ASSERT_EQ(walked.size(), std::size_t(kRows - 20));
    EXPECT_EQ(walked.front(), kRows);
    EXPECT_EQ(walked.back(), 21);
    EXPECT_EQ(rs->RecordCount(), kRows - 20);

    // The values come back in the engine's types.
    rs->FindFirst(QStringLiteral("LastName = 'NAME047'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 47);
    EXPECT_EQ(rs->Fields(QStringLiteral("Balance")).Value().value<Currency>(), Currency::fromRaw(47 * 10001LL));
    EXPECT_EQ(rs->Fields(QStringLiteral("Since")).Value().toDateTime(), QDateTime(QDate(2024, 2, 17), QTime(9, 0)));
    const QByteArray at47 = rs->Bookmark();
    // Found in the list's own order, from where the last look stopped.
    rs->FindNext(QStringLiteral("CustNum < 45 AND Balance > 40"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 44);
    rs->FindPrevious(QStringLiteral("Active <> 0 AND CustNum > 99"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 100);
    rs->FindFirst(QStringLiteral("CustNum = 5"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 100);
    rs->MoveFirst();
    rs->setBookmark(at47);
    EXPECT_EQ(custNum(*rs), 47);
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 46);
    // A clone's bookmarks are good in the list it came from.
    auto clone = rs->Clone();
    clone->MoveLast();
    EXPECT_EQ(custNum(*clone), 21);
    rs->setBookmark(clone->Bookmark());
    EXPECT_EQ(custNum(*rs), 21);
    rs->MovePrevious();
    EXPECT_EQ(custNum(*rs), 22);

    // A filter and a sort over the recordset's fields make a recordset of their own.
    rs->setFilter(QStringLiteral("LastName >= 'name100' AND Active = 0"));
    rs->setSort(QStringLiteral("LastName"));
    auto filtered = rs->OpenRecordset();
    std::vector<int> kept;
    for (; !filtered->EOF_(); filtered->MoveNext()) { kept.push_back(custNum(*filtered)); }
    EXPECT_EQ(kept, (std::vector<int>{101, 103, 105, 107, 109, 111, 113, 115, 117, 119}));

    // A table opened by its name, and a snapshot, count every row.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("customers"), dao::dbOpenTable)->RecordCount(), kRows);
    auto snapshot = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers WHERE Active <> 0"),
                                      dao::dbOpenSnapshot);
    snapshot->MoveLast();
    EXPECT_EQ(snapshot->RecordCount(), kRows / 2);
    EXPECT_FALSE(snapshot->Updatable());
}

TEST_P(EachStoreRecordsets, AddNewEditAndDeleteWriteTheirRows)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(500);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("O'Hara"));
    rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(Currency::fromRaw(123456789)));
    rs->Update();
    // The added row is listed last and is the current row's bookmark.
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(custNum(*rs), 500);
    rs->MoveLast();
    EXPECT_EQ(custNum(*rs), 500);
    EXPECT_EQ(rs->RecordCount(), kRows + 1);
    EXPECT_EQ(count(QStringLiteral("LastName = 'o''hara' AND Balance = 12345.6789")), 1);

    rs->MoveFirst();
    rs->Move(9);
    ASSERT_EQ(custNum(*rs), 10);
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("called back"));
    rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(Currency::fromRaw(5)));
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value().toString(), QStringLiteral("called back"));
    EXPECT_EQ(count(QStringLiteral("CustNum = 10 AND Notes = 'called back' AND Balance = 0.0005")), 1);

    // A duplicate key is the engine's 3022, and the row stays as it was.
    rs->Edit();
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("name011"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3022);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = 10 AND LastName = 'Name010'")), 1);

    rs->Delete();
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 11);
    EXPECT_EQ(count(QStringLiteral("CustNum = 10")), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), kRows);
}

TEST_P(EachStoreRecordsets, AnotherWorkstationsWritesAreSeenAndNeverOverwritten)
{
    auto other = openStore();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    // A conflicting edit: the other workstation changed the row after Edit read it.
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"), dao::dbFailOnError);
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = 1 AND Notes = 'theirs'")), 1);
    // Edited again, the row is read as it stands now and the write goes through.
    rs->Edit();
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value().toString(), QStringLiteral("theirs"));
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    rs->Update();
    EXPECT_EQ(count(*other, QStringLiteral("CustNum = 1 AND Notes = 'mine'")), 1);

    // A row deleted meanwhile.
    rs->MoveNext();
    ASSERT_EQ(custNum(*rs), 2);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 2"), dao::dbFailOnError);
    EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), 3167);
    EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), 3167);

    // A walk while the other workstation writes: the rows show what it
    // wrote, and the rows it deleted say so.
    rs->MoveNext();
    ASSERT_EQ(custNum(*rs), 3);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'later' WHERE CustNum IN (50, 90)"), dao::dbFailOnError);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 70"), dao::dbFailOnError);
    std::vector<int> walked;
    int deleted = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        if (errorNumberOf([&] { walked.push_back(custNum(*rs)); }) == 3167) {
            ++deleted;
            continue;
        }
        const QString notes = rs->Fields(QStringLiteral("Notes")).Value().toString();
        const int n = walked.back();
        EXPECT_EQ(notes, n == 50 || n == 90 ? QStringLiteral("later") : n == 1 ? QStringLiteral("mine") : QString()) << n;
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(walked.size(), std::size_t(kRows - 2));
    // The row another workstation changed is not overwritten by an edit that read it before.
    rs->MoveFirst();
    rs->Move(10);
    const int edited = custNum(*rs);
    rs->Edit();
    other->Execute(QStringLiteral("UPDATE Customers SET Balance = 1 WHERE CustNum = :n"), {{QStringLiteral("n"), edited}});
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("stale"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = :n AND Notes IS NULL AND Balance = 1"), {{QStringLiteral("n"), edited}}), 1);
}

TEST_P(EachStoreRecordsets, AnEditOfARowAnotherWorkstationHoldsIs3260)
{
    auto other = openStore();
    db->setBusyTimeout(200);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    dao::Transaction holding(*other);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'held' WHERE CustNum = 1"), dao::dbFailOnError);
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3260);
    rs->CancelUpdate();
    holding.commit();
    EXPECT_EQ(count(QStringLiteral("CustNum = 1 AND Notes = 'held'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, EachStoreRecordsets, ::testing::Values(Store::File, Store::Server), storeName);

TEST(ServerStore, ASecretNeverShowsInWhatIsToldAndNamesCannotAddOptions)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    dao::server::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = pg->port();
    settings.database = shopDatabase();
    settings.role = QStringLiteral("nosuchrole");
    settings.password = QStringLiteral("S3cret-Do-Not-Show");
    settings.sslMode = QStringLiteral("disable");
    try {
        dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
        ADD_FAILURE() << "a role the server does not know logged on";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3146);
        EXPECT_TRUE(e.description().contains(QStringLiteral("nosuchrole@127.0.0.1")));
        EXPECT_FALSE(e.description().contains(settings.password)) << e.description().toStdString();
    }
    // A schema name from the settings goes to the server as a name, or not at all.
    settings.role = PgCluster::owner();
    settings.dataSchema = QStringLiteral("data -c search_path=public");
    EXPECT_EQ(errorNumberOf([&] { dao::Database::openServer(settings, dao::server::ShopDatabase::Data); }), 3146);
    // What the server's store has no answer for yet says so, rather than doing something else.
    settings.dataSchema = QStringLiteral("quenzar_data");
    dao::server::PostgresConnection::prepareShopDatabase(settings);
    auto db = dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
    EXPECT_TRUE(db->onServer());
    EXPECT_EQ(errorNumberOf([&] { db->isOneReadingStatement(QStringLiteral("SELECT 1")); }), 3251);
    db->Close();
    EXPECT_EQ(errorNumberOf([&] { db->Execute(QStringLiteral("SELECT 1")); }), 3420);
}

} // namespace
