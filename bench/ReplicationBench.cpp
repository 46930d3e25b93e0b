// Replication with the stores' PostgreSQL master and between replicas: rows
// pushed by a store and pulled by a second one, beside COPY into PostgreSQL;
// an exchange of replicas, beside a bare SQLite changeset apply. Needs the
// PostgreSQL server programs (scripts/install-deps.sh); without them the
// benchmarks that need a master are skipped.
// The master's side is work of the server's processes, which the CPU column
// of this program does not see: the benchmarks that reach the master count
// it as server_cpu_s, the same way for ours and for COPY.
// Run: build/bench/quenzar_replication_bench

#include "bench/RunBenchmarks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/DateText.h"
#include "replication/MasterSchema.h"
#include "replication/clsJRO.h"
#include "replication/clsReplication.h"
#include "schema/Catalogue.h"
#include "tests/replication/PgServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>
// The session extension of Debian's SQLite, declared only when asked for.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

using namespace replication;

namespace {

const QDateTime kChanged(QDate(2003, 8, 2), QTime(12, 0));

// The fields of /proc/<pid>/stat after the command's name: [1] is the parent,
// [11] to [14] the CPU ticks of the process and of the children it waited for.
QList<QByteArray> statOf(const QByteArray& pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!f.open(QIODevice::ReadOnly)) { return {}; }
    const QByteArray stat = f.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

qint64 ticksOf(const QList<QByteArray>& stat)
{
    return stat.size() < 15 ? 0 : stat[11].toLongLong() + stat[12].toLongLong() + stat[13].toLongLong() + stat[14].toLongLong();
}

// The CPU seconds the master's server has spent so far: the postmaster's,
// the backends' it has waited for, and those of the processes still running.
double serverCpuSeconds(const PgServer& pg)
{
    QFile pidFile(pg.socketFolder() + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) { return 0; }
    const QByteArray postmaster = pidFile.readLine().trimmed();
    qint64 ticks = ticksOf(statOf(postmaster));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid) { continue; }
        const QList<QByteArray> stat = statOf(entry.toLatin1());
        if (stat.size() > 1 && stat[1] == postmaster) { ticks += ticksOf(stat); }
    }
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// A data file with the customers table as the catalogue defines it.
void makeStoreFile(const QString& file)
{
    // Made through the engine layer, which keeps the table definitions it reads.
    auto db = dao::Database::open(file, false, true);
    const schema::CatalogueTable* t = nullptr;
    static const QList<schema::CatalogueTable> tables = schema::schemaAtVersion(schema::kCurrentSchemaVersion);
    for (const schema::CatalogueTable& c : tables) {
        if (c.name == QLatin1String("tblCustomers")) { t = &c; }
    }
    QStringList columns;
    for (const schema::CatalogueField& f : t->fields) {
        columns.append(QStringLiteral("[%1] %2").arg(f.name, dao::declaredType(f.type, f.size)));
    }
    db->Execute(QStringLiteral("CREATE TABLE tblCustomers (%1)").arg(columns.join(QStringLiteral(", "))), dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON tblCustomers (LocationNum, CustNum)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE TABLE tblConflicts (SyncNum LONG, TableName TEXT(50), UniqueGUID TEXT(50), "
                               "DateOverWritten DATETIME, OriginalValue TEXT(255), NewValue TEXT(255), FieldName TEXT(255))"),
                dao::dbFailOnError);
    db->Close();
}

void addCustomers(const QString& file, int location, int from, int count)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, City, UniqueGUID, DateLastChanged, InMaster) "
                       "VALUES (?1, ?2, ?3, 'Springfield', ?4, '2003-08-02 12:00:00', 0)",
                       -1, &st, nullptr);
    for (int i = from; i < from + count; ++i) {
        sqlite3_bind_int(st, 1, location);
        sqlite3_bind_int(st, 2, i);
        const QByteArray name = QStringLiteral("O'Brien %1").arg(i).toUtf8();
        const QByteArray guid = QStringLiteral("{B-%1-%2}").arg(location).arg(i).toUtf8();
        sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, guid.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The rows of a pair with the master: two sizes ten times apart (the smaller
// 500 when brief), each run once, the median of three.
void masterSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(bench::sized(10000, 500))->Arg(100000)->Iterations(1)->Repetitions(bench::runs(3))->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

// Rows pushed by one store to the master and pulled by a second store.
void BM_PushToMasterAndPullIntoSecondStore(benchmark::State& state)
{
    PgServer* pg = PgServer::instance();
    if (!pg) {
        state.SkipWithError(("no PostgreSQL server: " + PgServer::failure()).toStdString().c_str());
        return;
    }
    const int rows = int(state.range(0));
    double server = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = pg->createMasterDatabase();
        MasterLink owner(pg->ownerSettings(db));
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.mdb")), b = dir.filePath(QStringLiteral("b.mdb"));
        makeStoreFile(a);
        makeStoreFile(b);
        addCustomers(a, 1, 1, rows);
        auto storeA = dao::Database::open(a), storeB = dao::Database::open(b);
        const double serverBefore = serverCpuSeconds(*pg);
        state.ResumeTiming();
        clsReplication push(pg->ownerSettings(db));
        push.useRemote(storeA, storeA);
        push.OpenConnectionToMaster();
        push.setReplicationDate(QDateTime::currentDateTime());
        const ReplicationResult pushed =
            push.ReplicateChangesFromRemote(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, kChanged.addDays(-1));
        clsReplication pull(pg->ownerSettings(db));
        pull.useRemote(storeB, storeB);
        pull.OpenConnectionToMaster();
        pull.setReplicationDate(QDateTime::currentDateTime());
        const ReplicationResult pulled =
            pull.ReplicateChangesFromMaster(QStringLiteral("dbData"), QStringLiteral("tblCustomers"), true, 1, kChanged.addDays(-1));
        server += serverCpuSeconds(*pg) - serverBefore;
        if (!pushed.ok || !pulled.ok || pushed.inserted != rows || pulled.inserted != rows) {
            state.SkipWithError((QStringLiteral("replication failed: ") + pushed.error + pulled.error).toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["server_cpu_s"] = benchmark::Counter(server, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PushToMasterAndPullIntoSecondStore)->Apply(masterSizes);

// The bare bulk load: the same rows by COPY into the master's table.
void BM_CopyIntoPostgres(benchmark::State& state)
{
    PgServer* pg = PgServer::instance();
    if (!pg) {
        state.SkipWithError(("no PostgreSQL server: " + PgServer::failure()).toStdString().c_str());
        return;
    }
    const int rows = int(state.range(0));
    double server = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = pg->createMasterDatabase();
        const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 sslmode=disable")
                                        .arg(pg->port())
                                        .arg(db, PgServer::owner())
                                        .toUtf8();
        PGconn* conn = PQconnectdb(conninfo.constData());
        const double serverBefore = serverCpuSeconds(*pg);
        state.ResumeTiming();
        PQclear(PQexec(conn, "COPY quenzar_data.tblcustomers (locationnum, custnum, lastname, city, uniqueguid, "
                             "datelastchanged, inmaster) FROM STDIN"));
        for (int i = 1; i <= rows; ++i) {
            const QByteArray line = QStringLiteral("1\t%1\tO'Brien %1\tSpringfield\t{B-1-%1}\t2003-08-02 12:00:00\t0\n").arg(i).toUtf8();
            PQputCopyData(conn, line.constData(), int(line.size()));
        }
        PQputCopyEnd(conn, nullptr);
        PQclear(PQgetResult(conn));
        PQfinish(conn);
        server += serverCpuSeconds(*pg) - serverBefore;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["server_cpu_s"] = benchmark::Counter(server, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CopyIntoPostgres)->Apply(masterSizes);

// 1,000 changes among four stores: a design master and three replicas, each
// replica exchanging twice so every change reaches every store.
void BM_ReplicaExchangeAmongFourStores(benchmark::State& state)
{
    const int changes = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString master = dir.filePath(QStringLiteral("DATA.MDB"));
        makeStoreFile(master);
        clsJRO jro;
        jro.MakeColumnLevelDesignMaster(master);
        QStringList replicas;
        for (int n = 1; n <= 3; ++n) {
            QDir().mkpath(dir.filePath(QString::number(n)));
            replicas.append(dir.filePath(QStringLiteral("%1/DATA.MDB").arg(n)));
            jro.MakeNewFullReplica(master, replicas.last(), QStringLiteral("Store %1").arg(n));
        }
        const int each = changes / 4;
        addCustomers(master, 1, 1, each);
        for (int n = 0; n < 3; ++n) { addCustomers(replicas[n], n + 2, 1, each); }
        state.ResumeTiming();
        for (int round = 0; round < 2; ++round) {
            for (const QString& r : replicas) { jro.TwoWayDirectSync(master, r); }
        }
    }
    state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_ReplicaExchangeAmongFourStores)->Arg(bench::sized(1000, 100))->Iterations(bench::runs(3))->Unit(benchmark::kMillisecond);

// The bare SQLite call: a changeset of the same number of new rows applied to a second file.
void BM_BareChangesetApply(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("a.db")).toUtf8().constData(), &src);
        sqlite3_open(dir.filePath(QStringLiteral("b.db")).toUtf8().constData(), &dst);
        const char* table = "PRAGMA journal_mode=WAL; CREATE TABLE c (LocationNum INTEGER, CustNum INTEGER, LastName TEXT, "
                            "City TEXT, UniqueGUID TEXT, DateLastChanged TEXT, InMaster INTEGER, PRIMARY KEY (LocationNum, CustNum))";
        sqlite3_exec(src, table, nullptr, nullptr, nullptr);
        sqlite3_exec(dst, table, nullptr, nullptr, nullptr);
        sqlite3_session* session = nullptr;
        sqlite3session_create(src, "main", &session);
        sqlite3session_attach(session, "c");
        sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(src, "INSERT INTO c VALUES (1, ?1, 'O''Brien', 'Springfield', 'g', '2003-08-02 12:00:00', 0)", -1, &st, nullptr);
        for (int i = 1; i <= rows; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
        int size = 0;
        void* changeset = nullptr;
        sqlite3session_changeset(session, &size, &changeset);
        state.ResumeTiming();
        sqlite3changeset_apply(dst, size, changeset, nullptr,
                               [](void*, int, sqlite3_changeset_iter*) { return SQLITE_CHANGESET_REPLACE; }, nullptr);
        state.PauseTiming();
        sqlite3_free(changeset);
        sqlite3session_delete(session);
        sqlite3_close(src);
        sqlite3_close(dst);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BareChangesetApply)->Arg(bench::sized(10000, 500))->Arg(100000)->Repetitions(bench::runs(3))->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace
