// Moving a large data folder to the shop's PostgreSQL server (a server of the
// program's own, started as the tests start theirs), beside the bare
// pg_restore of the same rows.
//
// The folder: QUENZAR_BENCH_ORDERS orders (default 300,000; 1,000 when brief)
// with two lines each (bench/LargeStore.h), in a new data folder brought to
// the current version. The program's move makes a new shop at the current version in
// schemas beside the shop's, copies every table of the folder in through the
// server's COPY, counts each table on both sides and swaps the schemas in.
// The bare side: the moved result dumped once by pg_dump, then restored by
// pg_restore into a fresh set of schemas of a fresh database in one
// transaction. One run of each (the work is long and mostly the server's);
// the time is wall time, and "cpu_s" this program's processor time with
// that of the programs it ran and waited for (the server's own is in
// neither); the move's "*_s" counters are the wall time from its start to
// the end of each of its parts (the new shop made, every table copied and
// counted, the schemas swapped, the transaction committed).
// Run: build/bench/quenzar_move_bench

#include "bench/CpuTime.h"
#include "bench/LargeStore.h"
#include "bench/MadeOnce.h"
#include "bench/RunBenchmarks.h"
#include "core/NewFolderRows.h"
#include "core/clsData.h"
#include "maintenance/FolderMove.h"
#include "maintenance/ServerTools.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

int orders()
{
    return qEnvironmentVariableIsSet("QUENZAR_BENCH_ORDERS") ? qEnvironmentVariableIntValue("QUENZAR_BENCH_ORDERS")
                                                             : bench::sized(300000, 1000);
}

struct Shop {
    QTemporaryDir dir;
    QString folder;
    dao::server::Settings settings;
    QString dump() const { return dir.filePath(QStringLiteral("moved.dump")); }
};

// The folder and the server's database, made once (making them is not what
// is measured).
Shop* shop(QString* why)
{
    static bench::MadeOnce<Shop> made([](PgCluster& pg, QString&) {
        auto s = std::make_unique<Shop>();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s->dir.filePath(QStringLiteral("settings")));
        s->folder = s->dir.filePath(QStringLiteral("data/"));
        s->settings = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("move")));
        schema::installSchemaCheck();
        // The national zip code list plays no part in what is measured.
        unregisterNewFolderRows(QStringLiteral("reference"));
        schema::createNewDataFolder(s->folder, QStringLiteral("bench"));
        {
            auto data = std::make_shared<clsData>();
            data->setDBPath(s->folder);
            data->setDBType(QStringLiteral("ACCESS"));
            data->dbOpenAccess();
            bench::addOrders(*data->dbData(), orders());
            bench::addTwoLinesPerOrder(*data->dbData(), orders());
        }
        return s;
    });
    return made.get(why);
}

void report(benchmark::State& state, double cpu)
{
    state.counters["orders"] = orders();
    state.counters["cpu_s"] = cpu;
}

void BM_MoveFolderToServer(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    double cpu = 0;
    // The wall time to the end of each part of the move: the new shop made
    // beside the shop's, every table copied, counted, and swapped in.
    QElapsedTimer wall;
    QMap<QString, double> reached;
    maintenance::setFolderMoveHook([&](const QString& stage) {
        if (!stage.startsWith(QLatin1String("copy "))) { reached.insert(stage, wall.elapsed() / 1000.0); }
    });
    for (auto _ : state) {
        wall.start();
        const double start = benchcpu::seconds();
        maintenance::MoveFolderToServer(s->folder, s->settings);
        cpu = benchcpu::seconds() - start;
        reached.insert(QStringLiteral("committed"), wall.elapsed() / 1000.0);
    }
    maintenance::setFolderMoveHook({});
    report(state, cpu);
    state.counters["shop_made_s"] = reached.value(QStringLiteral("shop made"));
    state.counters["counted_s"] = reached.value(QStringLiteral("counted"));
    state.counters["swapped_s"] = reached.value(QStringLiteral("swapped"));
    state.counters["committed_s"] = reached.value(QStringLiteral("committed"));
}

void BM_BarePgRestore(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    using namespace maintenance::servertools;
    const ClientPrograms programs = findClientPrograms(15);
    if (!QFileInfo::exists(s->dump())) {
        if (!maintenance::serverHoldsShop(s->settings)) { maintenance::MoveFolderToServer(s->folder, s->settings); }
        ServerRun env(s->settings, QStringLiteral("bench"));
        const ProgramResult dumped = runProgram(
            programs.program("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + s->dump(),
             QStringLiteral("--schema=") + s->settings.dataSchema, QStringLiteral("--schema=") + s->settings.systemSchema,
             QStringLiteral("--schema=") + s->settings.contractsSchema},
            env.environment());
        if (!dumped.ok) { return state.SkipWithError(dumped.errors.toStdString().c_str()); }
    }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh database as a shop's is made, with the case-blind text type
        // and the engine's functions the tables use, and no schemas yet.
        PgCluster* pg = PgCluster::instance();
        dao::server::Settings fresh = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("bare")));
        dao::server::PostgresConnection::prepareShopDatabase(fresh);
        const QString dropped = pg->runAsOwner(fresh.database, QStringLiteral("DROP SCHEMA %1, %2, %3")
                                                                    .arg(fresh.dataSchema, fresh.systemSchema,
                                                                         fresh.contractsSchema));
        if (!dropped.isEmpty()) { return state.SkipWithError(dropped.toStdString().c_str()); }
        ServerRun env(fresh, QStringLiteral("bench"));
        state.ResumeTiming();
        const double start = benchcpu::seconds();
        const ProgramResult restored =
            runProgram(programs.program("pg_restore"),
                       {QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                        QStringLiteral("--dbname=") + fresh.database, s->dump()},
                       env.environment());
        cpu = benchcpu::seconds() - start;
        if (!restored.ok) { return state.SkipWithError(restored.errors.toStdString().c_str()); }
    }
    report(state, cpu);
}

} // namespace

BENCHMARK(BM_MoveFolderToServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePgRestore)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
