// The engine layer on the shop's PostgreSQL server (a server of the program's
// own, started as the tests start theirs) beside bare libpq doing the same
// reads and writes on a connection of its own: a dynaset walk, opening and
// finding a row far down, a listing's first screen of 40 rows at two sizes,
// a search of 300,000 orders by the start of the customer's name, drawing a
// counter, saving a new order with four lines, and changing rows that the
// replication marks as they are written.
// The server's work is in its own processes: the CPU column counts only this
// program's side, the wall time counts both; compare pairs by both.
// Needs the PostgreSQL server programs (scripts/install-deps.sh); without them
// every benchmark is skipped.
// Run: build/bench/quenzar_server_engine_bench

#include "bench/MadeOnce.h"
#include "bench/RunBenchmarks.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Counter.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/Currency.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <string>
#include <memory>

namespace {

// The numbers drawn by a run; 100 when brief.
const int kCounterDraws = bench::sized(1000, 100);
// Orders of the search by the start of a name; 10,000 when brief, of which
// one has the name searched for.
const int kSearchedOrders = bench::sized(300000, 10000);
// Rows of the marked table, each changed once by a run; 100 when brief.
const int kMarkedRows = bench::sized(1000, 100);
// The smaller customers' table (1,000 rows when brief), its name on the
// server, and a name near its end.
const int kCustomers = bench::sized(100000, 1000);
const QByteArray kCustomersTable = "customers" + QByteArray::number(kCustomers);
const QByteArray kNameNearEnd = "Name" + QByteArray::number(kCustomers - 10);
// The smaller units' table: 200 when brief, still more than a screen in stock.
const int kUnits = bench::sized(20000, 200);

struct Server {
    dao::server::Settings settings;
    std::shared_ptr<dao::Database> db;
    PGconn* bare = nullptr;
    // The large tables filled so far (by their names on the server).
    QSet<QString> filled;
};

// Runs `sql` on the bare connection; false (with the server's message in the
// benchmark's error) when it fails.
bool runBare(PGconn* conn, const char* sql, benchmark::State* state = nullptr)
{
    PGresult* r = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && state) { state->SkipWithError(PQresultErrorMessage(r)); }
    PQclear(r);
    return ok;
}

// The shop's database on the server, made once: its tables, the counters,
// empty orders and their lines, and the marked rows; the large tables
// (customers of 100,000 and 1,000,000 rows, units of 20,000 and 200,000, the
// searched orders; the smaller tables fewer when brief) are filled by the first benchmark that reads them
// (serverOrSkip). Null (with why) when no server could start.
Server* server(QString* why)
{
    static bench::MadeOnce<Server> made([](PgCluster& pg, QString& failure) -> std::unique_ptr<Server> {
        auto s = std::make_unique<Server>();
        s->settings = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("bench")));
        dao::server::PostgresConnection::prepareShopDatabase(s->settings);
        s->db = dao::Database::openServer(s->settings, dao::server::ShopDatabase::Data);
        auto& db = *s->db;
        for (int rows : {kCustomers, 1000000}) {
            db.Execute(QStringLiteral("CREATE TABLE Customers%1 (CustNum LONG PRIMARY KEY, LastName TEXT(30), Active YESNO, "
                                      "Balance CURRENCY, Since DATETIME)")
                           .arg(rows),
                       dao::dbFailOnError);
        }
        for (int units : {kUnits, 200000}) {
            db.Execute(QStringLiteral("CREATE TABLE Units%1 (UnitID LONG PRIMARY KEY, SerialNum TEXT(30) NOT NULL, "
                                      "ModelID LONG, Status TEXT(20), Received DATETIME, Cost CURRENCY)")
                           .arg(units),
                       dao::dbFailOnError);
            db.Execute(QStringLiteral("CREATE UNIQUE INDEX Units%1_Serial ON Units%1 (SerialNum)").arg(units),
                       dao::dbFailOnError);
        }
        db.Execute(QStringLiteral("CREATE TABLE Counters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"),
                   dao::dbFailOnError);
        db.Execute(QStringLiteral("INSERT INTO Counters (CounterName, LastNum) VALUES ('Order', 0)"), dao::dbFailOnError);
        db.Execute(QStringLiteral("INSERT INTO Counters (CounterName, LastNum) VALUES ('Bare', 0)"), dao::dbFailOnError);
        db.Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, CustNum LONG, OrderDate DATETIME, "
                                  "Total CURRENCY)"),
                   dao::dbFailOnError);
        db.Execute(QStringLiteral("CREATE TABLE OrderLines (LineID LONG PRIMARY KEY, OrderNum LONG, SerialNum TEXT(30), "
                                  "Price CURRENCY)"),
                   dao::dbFailOnError);
        // Searched by the customer's name, as the orders' listing does.
        db.Execute(QStringLiteral("CREATE TABLE SearchedOrders (OrderNum LONG PRIMARY KEY, CustName TEXT(40), "
                                  "Total CURRENCY)"),
                   dao::dbFailOnError);
        db.Execute(QStringLiteral("CREATE INDEX SearchedOrders_Cust ON SearchedOrders (CustName)"), dao::dbFailOnError);

        // Rows marked for the stores' master as they are written, and their
        // twin without the marks for the bare side.
        for (const char* table : {"Marked", "Unmarked"}) {
            db.Execute(QStringLiteral("CREATE TABLE %1 (CustNum LONG PRIMARY KEY, City TEXT(30), InMaster YESNO, "
                                      "DateLastChanged DATETIME, UniqueGUID TEXT(50))")
                           .arg(QLatin1String(table)),
                       dao::dbFailOnError);
            if (qstrcmp(table, "Marked") == 0) { dao::ensureChangeMarks(db); }
        }

        // The rows go in through the bare connection: filling is not what is measured.
        s->bare = dao::server::connectLibpq(s->settings, "-c client_min_messages=warning", &failure);
        if (!s->bare) { return nullptr; }
        const QByteArray path = "SET search_path = " + s->settings.dataSchema.toLower().toUtf8() + ", public";
        bool ok = runBare(s->bare, path.constData());
        for (const char* table : {"marked", "unmarked"}) {
            ok = ok && runBare(s->bare, QStringLiteral("INSERT INTO %1 SELECT i, 'City', -1, '2004-02-29', "
                                                       "'{' || upper(gen_random_uuid()::text) || '}' "
                                                       "FROM generate_series(1, %2) i")
                                            .arg(QLatin1String(table))
                                            .arg(kMarkedRows)
                                            .toUtf8()
                                            .constData());
        }
        ok = ok && runBare(s->bare, "VACUUM ANALYZE");
        if (!ok) {
            failure = QString::fromUtf8(PQerrorMessage(s->bare));
            return nullptr;
        }
        return s;
    });
    return made.get(why);
}

// The statement that fills the large table `table` (as the server names it).
QByteArray fillingOf(const QString& table)
{
    static const QRegularExpression sized(QStringLiteral("^(customers|units)(\\d+)$"));
    const QRegularExpressionMatch match = sized.match(table);
    if (match.hasMatch() && match.captured(1) == QLatin1String("customers")) {
        return QStringLiteral("INSERT INTO %1 SELECT i, 'Name' || i, -(i % 2), i * 1.25, '2004-02-29' "
                              "FROM generate_series(1, %2) i")
            .arg(table, match.captured(2))
            .toUtf8();
    }
    if (match.hasMatch()) {
        return QStringLiteral("INSERT INTO %1 SELECT i, 'SN' || lpad(i::text, 9, '0'), i % 40, "
                              "CASE WHEN i % 4 = 0 THEN 'Sold' ELSE 'In stock' END, '2004-02-29', 99.5 "
                              "FROM generate_series(1, %2) i")
            .arg(table, match.captured(2))
            .toUtf8();
    }
    if (table == QLatin1String("searchedorders")) {
        return QStringLiteral("INSERT INTO searchedorders SELECT i, 'Customer ' || (i % 8) || '-' || i, 79.96 "
                              "FROM generate_series(1, %1) i")
            .arg(kSearchedOrders)
            .toUtf8();
    }
    qFatal("no filling of %s", qPrintable(table));
}

// The server, with the large table `table` (when given) filled: a run of
// other benchmarks spares filling it. Null, the benchmark skipped with why,
// when there is no server or the table could not be filled.
Server* serverOrSkip(benchmark::State& state, const QString& table = QString())
{
    QString why;
    Server* s = server(&why);
    if (!s) {
        const std::string message = ("no PostgreSQL server: " + why).toStdString();
        state.SkipWithError(message.c_str());
        return nullptr;
    }
    if (!table.isEmpty() && !s->filled.contains(table)) {
        if (!runBare(s->bare, fillingOf(table).constData(), &state)
            || !runBare(s->bare, ("VACUUM ANALYZE " + table.toUtf8()).constData(), &state)) {
            return nullptr;
        }
        s->filled.insert(table);
    }
    return s;
}

// The bare side's result, checked.
PGresult* query(PGconn* conn, const char* sql, int n = 0, const char* const* values = nullptr)
{
    return PQexecParams(conn, sql, n, nullptr, values, nullptr, nullptr, 0);
}

// Walks every row of a dynaset reading two fields, as a listing does.
void BM_ServerDynasetWalk(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("customers%1").arg(state.range(0)));
    if (!s) { return; }
    const QString table = QStringLiteral("Customers%1").arg(state.range(0));
    for (auto _ : state) {
        auto rs = s->db->OpenRecordset(table, dao::dbOpenDynaset);
        qint64 sum = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            sum += rs->Fields(0).Value().toInt();
            benchmark::DoNotOptimize(rs->Fields(1).Value());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ServerDynasetWalk)->Arg(kCustomers)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows in one statement, in text, made into Qt's types as a field
// gives them.
void BM_BareLibpqWalk(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("customers%1").arg(state.range(0)));
    if (!s) { return; }
    const QByteArray sql = QStringLiteral("SELECT * FROM customers%1").arg(state.range(0)).toUtf8();
    for (auto _ : state) {
        PGresult* r = query(s->bare, sql.constData());
        qint64 sum = 0;
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            const QVariant number(QByteArray::fromRawData(PQgetvalue(r, i, 0), PQgetlength(r, i, 0)).toInt());
            sum += number.toInt();
            benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1))));
        }
        PQclear(r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareLibpqWalk)->Arg(kCustomers)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a dynaset and finding a row near the end by a column without an index.
void BM_ServerOpenAndFindFirst(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QString::fromLatin1(kCustomersTable));
    if (!s) { return; }
    const quint64 tripsBefore = s->db->serverRoundTrips();
    for (auto _ : state) {
        auto rs = s->db->OpenRecordset(QString::fromLatin1(kCustomersTable), dao::dbOpenDynaset);
        rs->FindFirst(QStringLiteral("LastName = '%1'").arg(QLatin1String(kNameNearEnd)));
        benchmark::DoNotOptimize(rs->Fields(0).Value());
    }
    state.counters["round_trips"] =
        benchmark::Counter(double(s->db->serverRoundTrips() - tripsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServerOpenAndFindFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLibpqFindFirst(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QString::fromLatin1(kCustomersTable));
    if (!s) { return; }
    const QByteArray sql = "SELECT * FROM " + kCustomersTable + " WHERE lastname = '" + kNameNearEnd + "' LIMIT 1";
    for (auto _ : state) {
        PGresult* r = query(s->bare, sql.constData());
        if (PQntuples(r) > 0) { benchmark::DoNotOptimize(QByteArray(PQgetvalue(r, 0, 0))); }
        PQclear(r);
    }
}
BENCHMARK(BM_BareLibpqFindFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the engine cannot leave out of the same find: a dynaset stands on its
// first row once open, the row found is the first in the list's order (by
// the key here), not any that matches, and its place in the list is counted
// (the rows before it) so that the list can go on from it. Three waits.
void BM_BareLibpqFindFirstInOrder(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QString::fromLatin1(kCustomersTable));
    if (!s) { return; }
    const QByteArray firstSql = "SELECT * FROM " + kCustomersTable + " ORDER BY custnum LIMIT 1";
    const QByteArray foundSql =
        "SELECT * FROM " + kCustomersTable + " WHERE lastname = '" + kNameNearEnd + "' ORDER BY custnum LIMIT 1";
    const QByteArray placeSql = "SELECT count(*) FROM " + kCustomersTable + " WHERE custnum < $1";
    for (auto _ : state) {
        PGresult* first = query(s->bare, firstSql.constData());
        if (PQntuples(first) > 0) { benchmark::DoNotOptimize(QByteArray(PQgetvalue(first, 0, 0))); }
        PQclear(first);
        PGresult* found = query(s->bare, foundSql.constData());
        if (PQntuples(found) > 0) {
            const char* const key[] = {PQgetvalue(found, 0, 0)};
            PGresult* place = query(s->bare, placeSql.constData(), 1, key);
            benchmark::DoNotOptimize(QByteArray(PQgetvalue(place, 0, 0)));
            PQclear(place);
            benchmark::DoNotOptimize(QByteArray(PQgetvalue(found, 0, 0)));
        }
        PQclear(found);
    }
}
BENCHMARK(BM_BareLibpqFindFirstInOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

// A listing's first screen: the first 40 units in stock by serial number.
void BM_ServerListingFirstScreen(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("units%1").arg(state.range(0)));
    if (!s) { return; }
    const QString sql =
        QStringLiteral("SELECT * FROM Units%1 WHERE Status = 'In stock' ORDER BY SerialNum").arg(state.range(0));
    const quint64 tripsBefore = s->db->serverRoundTrips();
    for (auto _ : state) {
        auto rs = s->db->OpenRecordset(sql, dao::dbOpenDynaset);
        for (int i = 0; i < 40 && !rs->EOF_(); ++i, rs->MoveNext()) {
            benchmark::DoNotOptimize(rs->Fields(0).Value());
            benchmark::DoNotOptimize(rs->Fields(1).Value());
            benchmark::DoNotOptimize(rs->Fields(5).Value());
        }
    }
    state.counters["round_trips"] =
        benchmark::Counter(double(s->db->serverRoundTrips() - tripsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServerListingFirstScreen)->Arg(kUnits)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLibpqListingFirstScreen(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("units%1").arg(state.range(0)));
    if (!s) { return; }
    const QByteArray sql =
        QStringLiteral("SELECT * FROM units%1 WHERE status = 'In stock' ORDER BY serialnum LIMIT 40").arg(state.range(0)).toUtf8();
    for (auto _ : state) {
        PGresult* r = query(s->bare, sql.constData());
        for (int i = 0; i < PQntuples(r); ++i) {
            benchmark::DoNotOptimize(QVariant(QByteArray(PQgetvalue(r, i, 0)).toInt()));
            benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(r, i, 1))));
            benchmark::DoNotOptimize(QVariant(QByteArray(PQgetvalue(r, i, 5))));
        }
        PQclear(r);
    }
}
BENCHMARK(BM_BareLibpqListingFirstScreen)->Arg(kUnits)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the engine cannot leave out of the same screen: each row's key with
// it (a dynaset's rows are told by their keys; a serial number is unique, so
// the order need not go on by the key), the rows read through a cursor in a
// read-only transaction that sees one moment of the data (the list goes on
// from there), and that moment's snapshot (other workstations' writes are
// told by it). One exchange, as the reading connection sends them, the
// transaction's end sent without waiting and answered in the next one.
void BM_BareLibpqListingFirstScreenInCursor(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("units%1").arg(state.range(0)));
    if (!s) { return; }
    const QByteArray declare = QStringLiteral("DECLARE c NO SCROLL CURSOR FOR SELECT *, unitid AS k FROM units%1 "
                                              "WHERE status = 'In stock' ORDER BY serialnum")
                                   .arg(state.range(0))
                                   .toUtf8();
    const char* const commands[] = {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "SELECT pg_current_snapshot()::text",
                                    declare.constData(), "FETCH FORWARD 64 FROM c"};
    // Every answer of one sync: each command's result, then the sync's.
    auto answered = [&](int commandsSent, auto take) {
        for (int i = 0; i < commandsSent; ++i) {
            PGresult* r = PQgetResult(s->bare);
            take(i, r);
            PQclear(r);
            while (PGresult* end = PQgetResult(s->bare)) { PQclear(end); }
        }
        PQclear(PQgetResult(s->bare));   // the sync
    };
    PQenterPipelineMode(s->bare);
    bool commitSent = false;
    for (auto _ : state) {
        for (const char* command : commands) { PQsendQueryParams(s->bare, command, 0, nullptr, nullptr, nullptr, nullptr, 0); }
        PQpipelineSync(s->bare);
        if (commitSent) { answered(1, [](int, PGresult*) {}); }
        answered(4, [&](int i, PGresult* r) {
            if (i != 3) { return; }
            for (int row = 0; row < 40 && row < PQntuples(r); ++row) {
                benchmark::DoNotOptimize(QVariant(QByteArray(PQgetvalue(r, row, 0)).toInt()));
                benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(r, row, 1))));
                benchmark::DoNotOptimize(QVariant(QByteArray(PQgetvalue(r, row, 5))));
                benchmark::DoNotOptimize(QByteArray(PQgetvalue(r, row, 6)).toLongLong());
            }
        });
        PQsendQueryParams(s->bare, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(s->bare);
        commitSent = true;
    }
    if (commitSent) { answered(1, [](int, PGresult*) {}); }
    PQexitPipelineMode(s->bare);
}
BENCHMARK(BM_BareLibpqListingFirstScreenInCursor)->Arg(kUnits)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search of the orders by the start of the customer's name, as typed into
// a listing's search (a mix of cases), its first screen of rows in name
// order: the pattern written into the statement (0) or bound to it (1).
void BM_ServerPrefixSearch(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("searchedorders"));
    if (!s) { return; }
    const bool bound = state.range(0) == 1;
    const QString sql = bound ? QStringLiteral("SELECT * FROM SearchedOrders WHERE CustName Like :p ORDER BY CustName")
                              : QStringLiteral("SELECT * FROM SearchedOrders WHERE CustName Like 'cUSTOMER 0-777*' "
                                               "ORDER BY CustName");
    const QVariantMap values{{QStringLiteral("p"), QStringLiteral("cUSTOMER 0-777*")}};
    int found = 0;
    for (auto _ : state) {
        auto rs = s->db->OpenRecordset(sql, dao::dbOpenDynaset, 0, bound ? values : QVariantMap());
        found = 0;
        for (; found < 40 && !rs->EOF_(); ++found, rs->MoveNext()) { benchmark::DoNotOptimize(rs->Fields(1).Value()); }
    }
    state.counters["rows"] = found;
}
BENCHMARK(BM_ServerPrefixSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same screen through the same index of the name's lower case (1), and,
// for the figure before that index, through the case-blind type's own Like,
// which no index serves (0).
void BM_BareLibpqPrefixSearch(benchmark::State& state)
{
    Server* s = serverOrSkip(state, QStringLiteral("searchedorders"));
    if (!s) { return; }
    const char* sql = state.range(0) == 1
                          ? "SELECT * FROM searchedorders WHERE lower(custname::text) LIKE lower('cUSTOMER 0-777%') "
                            "ORDER BY custname LIMIT 40"
                          : "SELECT * FROM searchedorders WHERE custname LIKE 'cUSTOMER 0-777%' ORDER BY custname LIMIT 40";
    int found = 0;
    for (auto _ : state) {
        PGresult* r = query(s->bare, sql);
        found = PQntuples(r);
        for (int i = 0; i < found; ++i) { benchmark::DoNotOptimize(QVariant(QString::fromUtf8(PQgetvalue(r, i, 1)))); }
        PQclear(r);
    }
    state.counters["rows"] = found;
}
BENCHMARK(BM_BareLibpqPrefixSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing a counter 1,000 times, each draw its own transaction.
void BM_ServerDrawNumbers(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    const dao::Counter counter = dao::Counter::row(QStringLiteral("Counters"), QStringLiteral("LastNum"),
                                                   QStringLiteral("CounterName"), QStringLiteral("Order"));
    for (auto _ : state) {
        qint64 last = 0;
        for (int i = 0; i < kCounterDraws; ++i) { last = s->db->DrawNumbers(counter); }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * kCounterDraws);
}
BENCHMARK(BM_ServerDrawNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLibpqUpdateReturning(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    PQclear(PQprepare(s->bare, "draw", "UPDATE counters SET lastnum = lastnum + 1 WHERE countername = $1 RETURNING lastnum", 1,
                      nullptr));
    const char* const values[] = {"Bare"};
    for (auto _ : state) {
        qint64 last = 0;
        for (int i = 0; i < kCounterDraws; ++i) {
            PGresult* r = PQexecPrepared(s->bare, "draw", 1, values, nullptr, nullptr, 0);
            if (PQntuples(r) > 0) { last = QByteArray(PQgetvalue(r, 0, 0)).toLongLong(); }
            PQclear(r);
        }
        benchmark::DoNotOptimize(last);
    }
    PQclear(PQexec(s->bare, "DEALLOCATE draw"));
    state.SetItemsProcessed(state.iterations() * kCounterDraws);
}
BENCHMARK(BM_BareLibpqUpdateReturning)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new order with four lines saved in one transaction through recordsets
// opened on no row, as the order window adds them.
void BM_ServerOrderSave(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    static int orderNum = 0;
    static int lineId = 0;
    const quint64 tripsBefore = s->db->serverRoundTrips();
    for (auto _ : state) {
        ++orderNum;
        dao::Transaction transaction(*s->db);
        auto header = s->db->OpenRecordset(QStringLiteral("SELECT * FROM Orders WHERE OrderNum = :n"), dao::dbOpenDynaset, 0,
                                           {{QStringLiteral("n"), orderNum}});
        header->AddNew();
        header->Fields(QStringLiteral("OrderNum")).setValue(orderNum);
        header->Fields(QStringLiteral("CustNum")).setValue(42);
        header->Fields(QStringLiteral("OrderDate")).setValue(QDateTime(QDate(2004, 2, 29), QTime(10, 0)));
        header->Fields(QStringLiteral("Total")).setValue(QVariant::fromValue(Currency::fromRaw(3980000)));
        header->Update();
        auto lines = s->db->OpenRecordset(QStringLiteral("SELECT * FROM OrderLines WHERE OrderNum = :n"), dao::dbOpenDynaset, 0,
                                          {{QStringLiteral("n"), orderNum}});
        for (int i = 0; i < 4; ++i) {
            lines->AddNew();
            lines->Fields(QStringLiteral("LineID")).setValue(++lineId);
            lines->Fields(QStringLiteral("OrderNum")).setValue(orderNum);
            lines->Fields(QStringLiteral("SerialNum")).setValue(QStringLiteral("SN%1").arg(lineId, 9, 10, QLatin1Char('0')));
            lines->Fields(QStringLiteral("Price")).setValue(QVariant::fromValue(Currency::fromRaw(995000)));
            lines->Update();
        }
        transaction.commit();
    }
    // The bare side waits seven times an order.
    state.counters["round_trips"] =
        benchmark::Counter(double(s->db->serverRoundTrips() - tripsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServerOrderSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows as five prepared INSERTs with bound values in one transaction.
void BM_BareLibpqOrderSave(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    PQclear(PQprepare(s->bare, "header", "INSERT INTO orders VALUES ($1, $2, $3, $4)", 4, nullptr));
    PQclear(PQprepare(s->bare, "line", "INSERT INTO orderlines VALUES ($1, $2, $3, $4)", 4, nullptr));
    static int orderNum = 1000000000;
    static int lineId = 1000000000;
    for (auto _ : state) {
        ++orderNum;
        runBare(s->bare, "BEGIN", &state);
        const QByteArray order = QByteArray::number(orderNum);
        const char* const header[] = {order.constData(), "42", "2004-02-29 10:00:00", "398.0000"};
        PQclear(PQexecPrepared(s->bare, "header", 4, header, nullptr, nullptr, 0));
        for (int i = 0; i < 4; ++i) {
            const QByteArray id = QByteArray::number(++lineId);
            const QByteArray serial = QStringLiteral("SN%1").arg(lineId, 9, 10, QLatin1Char('0')).toUtf8();
            const char* const line[] = {id.constData(), order.constData(), serial.constData(), "99.5000"};
            PQclear(PQexecPrepared(s->bare, "line", 4, line, nullptr, nullptr, 0));
        }
        runBare(s->bare, "COMMIT", &state);
    }
    PQclear(PQexec(s->bare, "DEALLOCATE header"));
    PQclear(PQexec(s->bare, "DEALLOCATE line"));
}
BENCHMARK(BM_BareLibpqOrderSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Each row of a table with the replication's marks changed by a statement
// of its own, in one transaction: the server marks every row as it writes it.
void BM_ServerMarkedUpdates(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    int round = 0;
    for (auto _ : state) {
        const QString city = QStringLiteral("City %1").arg(++round);
        dao::Transaction transaction(*s->db);
        for (int n = 1; n <= kMarkedRows; ++n) {
            s->db->Execute(QStringLiteral("UPDATE Marked SET City = :city WHERE CustNum = :n"),
                           {{QStringLiteral("city"), city}, {QStringLiteral("n"), n}});
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kMarkedRows);
}
BENCHMARK(BM_ServerMarkedUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same changes on the twin table without the marks, the mark's fields
// set by the statement itself, through bare libpq.
void BM_BareLibpqUpdatesSettingTheMarks(benchmark::State& state)
{
    Server* s = serverOrSkip(state);
    if (!s) { return; }
    PQclear(PQprepare(s->bare, "mark",
                      "UPDATE unmarked SET city = $1, inmaster = 0, datelastchanged = "
                      "date_trunc('second', statement_timestamp()::timestamp) WHERE custnum = $2::integer",
                      2, nullptr));
    int round = 0;
    for (auto _ : state) {
        const QByteArray city = "City " + QByteArray::number(++round);
        runBare(s->bare, "BEGIN");
        for (int n = 1; n <= kMarkedRows; ++n) {
            const QByteArray key = QByteArray::number(n);
            const char* const values[] = {city.constData(), key.constData()};
            PQclear(PQexecPrepared(s->bare, "mark", 2, values, nullptr, nullptr, 0));
        }
        runBare(s->bare, "COMMIT");
    }
    PQclear(PQexec(s->bare, "DEALLOCATE mark"));
    state.SetItemsProcessed(state.iterations() * kMarkedRows);
}
BENCHMARK(BM_BareLibpqUpdatesSettingTheMarks)->Unit(benchmark::kMillisecond)->UseRealTime();
