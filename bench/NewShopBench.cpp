// Making a new shop's data on the shop's PostgreSQL server (a server of the
// program's own, started as the tests start theirs), beside the bare
// statements that make the same schemas.
//
// Ours: shopServer::makeNewShop into a fresh shop database, reached through a
// TCP proxy that passes everything on at once and counts the exchanges (each
// one wait for the server's answer); and, as the tests make them, into
// schemas of their own in one database, each shop beside those made before.
// The bare side: a shop so made dumped once by pg_dump, then restored by
// pg_restore into a fresh database in one transaction. Each iteration's time
// is wall time; "cpu_s" is this program's processor time with that of the
// programs it ran and waited for, "server_cpu_s" that of the server's
// processes (its backends, ended or not), "exchanges" the waits for the
// server's answer and, for ours, "statements" how many statements the server
// ran (counted in its log in one run of their own, the log being off while
// the time is taken, or when brief in its one run; the log, with each
// statement's time, is kept where QUENZAR_BENCH_SERVER_LOG names).
// Run: build/bench/quenzar_new_shop_bench

#include "bench/CpuTime.h"
#include "bench/MadeOnce.h"
#include "bench/RunBenchmarks.h"
#include "maintenance/ServerTools.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/MessageService.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

struct Bench {
    QTemporaryDir dir;
    QString dump() const { return dir.filePath(QStringLiteral("shop.dump")); }
    // The database of the last shop a benchmark made as a new shop is made,
    // for the bare side to dump.
    QString made;
};

Bench* bench(QString* why)
{
    static bench::MadeOnce<Bench> made([](PgCluster&, QString&) {
        auto b = std::make_unique<Bench>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, b->dir.filePath(QStringLiteral("settings")));
        schema::installSchemaCheck();
        return b;
    });
    return made.get(why);
}

// Processor seconds of a process and of its ended children it waited for
// (fields 14 to 17 of /proc/PID/stat).
double processSeconds(const QString& pid, bool withChildren)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) { return 0; }
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold blanks: the fields after it count from 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    if (withChildren) { ticks += fields.value(13).toDouble() + fields.value(14).toDouble(); }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The processor time of the server: its first process, the backends and
// helpers it runs now, and those that ended.
double serverSeconds(const PgCluster& pg)
{
    QFile pidFile(pg.socketFolder() + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) { return 0; }
    const QString postmaster = QString::fromLatin1(pidFile.readLine().trimmed());
    double seconds = processSeconds(postmaster, true);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly)) { continue; }
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (QString::fromLatin1(fields.value(1)) == postmaster) { seconds += processSeconds(pid, false); }
    }
    return seconds;
}

// A fresh shop database, reached through `proxy`.
dao::server::Settings freshShop(PgCluster& pg, const DelayProxy& proxy)
{
    dao::server::Settings settings = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("newshop")));
    settings.port = proxy.port();
    return settings;
}

// Has the server log each statement run in the database of `settings`;
// answers where in its log the statements from now on begin.
qint64 logStatements(PgCluster& pg, const dao::server::Settings& settings)
{
    pg.runAsOwner(QStringLiteral("postgres"),
                  QStringLiteral("ALTER DATABASE %1 SET log_min_duration_statement = 0").arg(settings.database));
    return QFileInfo(pg.socketFolder() + QStringLiteral("/log")).size();
}

// The statements the server logged since `from` bytes of its log.
int loggedStatements(const PgCluster& pg, qint64 from)
{
    QFile log(pg.socketFolder() + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) { return -1; }
    int count = 0;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        if (line.contains(" ms  statement: ") || line.contains(" ms  execute ")) { ++count; }
    }
    return count;
}

void BM_MakeNewShop(benchmark::State& state)
{
    QString why;
    Bench* b = bench(&why);
    if (!b) { return state.SkipWithError(why.toStdString().c_str()); }
    PgCluster& pg = *PgCluster::instance();
    DelayProxy proxy(pg.port());
    ScopedScriptedMessages messages;
    double cpu = 0;
    double serverCpu = 0;
    quint64 exchanges = 0;
    qint64 logged = -1;
    for (auto _ : state) {
        state.PauseTiming();
        const dao::server::Settings settings = freshShop(pg, proxy);
        // A brief run counts the statements of its one run.
        if (bench::brief()) { logged = logStatements(pg, settings); }
        state.ResumeTiming();
        const quint64 exchangesBefore = proxy.exchanges();
        const double serverBefore = serverSeconds(pg);
        const double start = benchcpu::seconds();
        shopServer::makeNewShop(settings);
        cpu = benchcpu::seconds() - start;
        serverCpu = serverSeconds(pg) - serverBefore;
        exchanges = proxy.exchanges() - exchangesBefore;
        b->made = settings.database;
    }
    state.counters["cpu_s"] = cpu;
    state.counters["server_cpu_s"] = serverCpu;
    state.counters["exchanges"] = double(exchanges);

    // The statements, counted in the server's log in a run of their own.
    if (logged < 0) {
        const dao::server::Settings settings = freshShop(pg, proxy);
        logged = logStatements(pg, settings);
        shopServer::makeNewShop(settings);
        b->made = settings.database;
    }
    state.counters["statements"] = loggedStatements(pg, logged);
    // Each statement's time on the server, for a look at where it goes.
    if (const QString kept = qEnvironmentVariable("QUENZAR_BENCH_SERVER_LOG"); !kept.isEmpty()) {
        QFile::remove(kept);
        QFile::copy(pg.socketFolder() + QStringLiteral("/log"), kept);
    }
}

// Shops made one after the other in schemas of their own in one database, as
// the tests make them: each beside those made before.
void BM_MakeNewShopBesideOthers(benchmark::State& state)
{
    QString why;
    if (!bench(&why)) { return state.SkipWithError(why.toStdString().c_str()); }
    PgCluster& pg = *PgCluster::instance();
    ScopedScriptedMessages messages;
    const QString database = pg.createShopDatabase(QStringLiteral("beside"));
    double cpu = 0;
    double serverCpu = 0;
    for (auto _ : state) {
        const dao::server::Settings settings = pg.ownerSettings(database, QStringLiteral("beside_"));
        const double serverBefore = serverSeconds(pg);
        const double start = benchcpu::seconds();
        shopServer::makeNewShop(settings);
        cpu = benchcpu::seconds() - start;
        serverCpu = serverSeconds(pg) - serverBefore;
    }
    state.counters["cpu_s"] = cpu;
    state.counters["server_cpu_s"] = serverCpu;
}

void BM_BareRestoreOfTheSameShop(benchmark::State& state)
{
    QString why;
    Bench* b = bench(&why);
    if (!b) { return state.SkipWithError(why.toStdString().c_str()); }
    PgCluster& pg = *PgCluster::instance();
    using namespace maintenance::servertools;
    const ClientPrograms programs = findClientPrograms(15);
    if (!QFileInfo::exists(b->dump())) {
        // The shop a benchmark before made, or one made now.
        if (b->made.isEmpty()) {
            const dao::server::Settings made = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("made")));
            ScopedScriptedMessages messages;
            shopServer::makeNewShop(made);
            b->made = made.database;
        }
        const dao::server::Settings made = pg.ownerSettings(b->made);
        ServerRun env(made, QStringLiteral("bench"));
        const ProgramResult dumped = runProgram(
            programs.program("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + b->dump(),
             QStringLiteral("--schema=") + made.dataSchema, QStringLiteral("--schema=") + made.systemSchema,
             QStringLiteral("--schema=") + made.contractsSchema},
            env.environment());
        if (!dumped.ok) { return state.SkipWithError(dumped.errors.toStdString().c_str()); }
    }
    DelayProxy proxy(pg.port());
    double cpu = 0;
    double serverCpu = 0;
    quint64 exchanges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh database as a shop's is made, with the case-blind text type
        // and the engine's functions, and no schemas yet.
        dao::server::Settings fresh = freshShop(pg, proxy);
        dao::server::PostgresConnection::prepareShopDatabase(fresh);
        const QString dropped = pg.runAsOwner(fresh.database, QStringLiteral("DROP SCHEMA %1, %2, %3")
                                                                  .arg(fresh.dataSchema, fresh.systemSchema,
                                                                       fresh.contractsSchema));
        if (!dropped.isEmpty()) { return state.SkipWithError(dropped.toStdString().c_str()); }
        ServerRun env(fresh, QStringLiteral("bench"));
        state.ResumeTiming();
        const quint64 exchangesBefore = proxy.exchanges();
        const double serverBefore = serverSeconds(pg);
        const double start = benchcpu::seconds();
        const ProgramResult restored =
            runProgram(programs.program("pg_restore"),
                       {QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                        QStringLiteral("--dbname=") + fresh.database, b->dump()},
                       env.environment());
        cpu = benchcpu::seconds() - start;
        serverCpu = serverSeconds(pg) - serverBefore;
        exchanges = proxy.exchanges() - exchangesBefore;
        if (!restored.ok) { return state.SkipWithError(restored.errors.toStdString().c_str()); }
    }
    state.counters["cpu_s"] = cpu;
    state.counters["server_cpu_s"] = serverCpu;
    state.counters["exchanges"] = double(exchanges);
}

} // namespace

BENCHMARK(BM_MakeNewShop)->Iterations(bench::runs(3))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeNewShopBesideOthers)->Iterations(bench::runs(6))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRestoreOfTheSameShop)->Iterations(bench::runs(3))->UseRealTime()->Unit(benchmark::kMillisecond);
