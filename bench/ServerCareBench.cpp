// The backup and the restore of a shop whose data is on its PostgreSQL
// server (a server of the program's own, started as the tests start theirs)
// beside bare pg_dump and pg_restore of the same three schemas (with their
// masked views).
//
// The program's backup is pg_dump of the three schemas and then the archive
// read back whole (pg_restore of every entry to nothing), synced and renamed;
// the bare one is pg_dump alone. The program's restore tests the archive the
// same way, then streams pg_restore's script into one psql transaction that
// sets the shop's schemas aside and drops them at its end; the bare one is
// pg_restore --clean --single-transaction straight into the database.
// One run of each (the work is long and the server's own); wall time counts
// the programs and the server, which do nearly all of it.
// The shop: a new shop as the program makes one, with QUENZAR_BENCH_ORDERS
// orders (default 100,000; 1,000 when brief), two lines each, and a few rows
// of the system and contracts databases (5,000 contracts; 50 when brief).
// Run: build/bench/quenzar_server_care_bench

#include "bench/MadeOnce.h"
#include "bench/RunBenchmarks.h"
#include "maintenance/ServerArchive.h"
#include "maintenance/ServerTools.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "schema/NewShop.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

struct Shop {
    dao::server::Settings settings;
    QTemporaryDir folder;
    QString archive() const { return folder.filePath(QStringLiteral("shop.qzb")); }
    QString bareArchive() const { return folder.filePath(QStringLiteral("bare.dump")); }
    maintenance::servertools::ClientPrograms programs;
};

bool run(PGconn* conn, const QString& sql, QString* why)
{
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) { *why = QString::fromUtf8(PQresultErrorMessage(r)); }
    PQclear(r);
    return ok;
}

int orders()
{
    return qEnvironmentVariableIsSet("QUENZAR_BENCH_ORDERS") ? qEnvironmentVariableIntValue("QUENZAR_BENCH_ORDERS")
                                                             : bench::sized(100000, 1000);
}

// The shop, made once as the program makes a new one (the restore takes
// nothing else); its rows made by the server itself (filling is not what is
// measured).
Shop* shop(QString* why)
{
    static bench::MadeOnce<Shop> made([](PgCluster& pg, QString& failure) -> std::unique_ptr<Shop> {
        auto s = std::make_unique<Shop>();
        s->settings = pg.ownerSettings(pg.createShopDatabase(QStringLiteral("care")));
        shopServer::makeNewShop(s->settings);
        PGconn* conn = dao::server::connectLibpq(s->settings, "-c client_min_messages=warning", &failure);
        if (!conn) { return nullptr; }
        const QString data = s->settings.dataSchema.toLower();
        const bool ok =
            run(conn,
                QStringLiteral("INSERT INTO %1.tblorderheader (locationnum, custnum, ordernum, lastname, city, calldate, "
                               "balance, workordercomments) SELECT 1, mod(i, 20000), i, 'Name' || i, 'Springfield', "
                               "timestamp '2004-01-01' + mod(i, 3000) * interval '1 day', i * 1.25, "
                               "repeat('a note of the order ', 1 + mod(i, 5)) FROM generate_series(1, %2) i")
                    .arg(data)
                    .arg(orders()),
                &failure)
            && run(conn,
                   QStringLiteral("INSERT INTO %1.tblorderdetail (locationnum, custnum, ordernum, orderlineitem, "
                                  "modelnumber, serialnumber, dincomeinstallationamount) SELECT 1, mod(o, 20000), o, "
                                  "l, 'Receiver model ' || l, 'R' || lpad((o * 2 + l)::text, 10, '0'), 199.99 "
                                  "FROM generate_series(1, %2) o, generate_series(1, 2) l")
                       .arg(data)
                       .arg(orders()),
                   &failure)
            && run(conn,
                   QStringLiteral("INSERT INTO %1.users (locationnum, userid, firstname, lastname) SELECT 1, 'USER' || i, "
                                  "'First', 'Last' || i FROM generate_series(1, 20) i")
                       .arg(s->settings.systemSchema.toLower()),
                   &failure)
            && run(conn,
                   QStringLiteral("INSERT INTO %1.tblcontracts (locationnum, ordernum, docnum, docimage) SELECT 1, i, 1, "
                                  "decode(repeat(to_hex(mod(i, 256)), 200), 'hex') FROM generate_series(1, %2) i")
                       .arg(s->settings.contractsSchema.toLower())
                       .arg(bench::sized(5000, 50)),
                   &failure)
            && run(conn, QStringLiteral("VACUUM ANALYZE"), &failure);
        PQfinish(conn);
        if (!ok) { return nullptr; }
        s->programs = maintenance::servertools::findClientPrograms(15);
        return s;
    });
    return made.get(why);
}

// A bare client program with the shop's server in its environment.
bool runBare(const Shop& s, const char* program, const QStringList& arguments, QString* why)
{
    maintenance::servertools::ServerRun env(s.settings, QStringLiteral("bench"));
    const maintenance::servertools::ProgramResult result =
        maintenance::servertools::runProgram(s.programs.program(program), arguments, env.environment());
    if (!result.ok) { *why = result.errors; }
    return result.ok;
}

// The shop's three schemas and the schemas of their masked views, which
// depend on the tables: pg_restore --clean drops the views before the tables
// only when the archive holds them too.
QStringList schemaArguments(const Shop& s)
{
    QStringList arguments;
    for (const QString& schema : {s.settings.dataSchema, s.settings.systemSchema, s.settings.contractsSchema}) {
        arguments << QStringLiteral("--schema=") + schema.toLower()
                  << QStringLiteral("--schema=") + dao::server::maskedSchemaOf(schema);
    }
    return arguments;
}

void report(benchmark::State& state, const QString& archive)
{
    state.counters["orders"] = orders();
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / (1 << 20);
}

void BM_ServerBackup(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    for (auto _ : state) { maintenance::BackupShopServer(s->settings, s->archive()); }
    report(state, s->archive());
}

void BM_BarePgDump(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    for (auto _ : state) {
        if (!runBare(*s, "pg_dump",
                     QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + s->bareArchive()}
                         + schemaArguments(*s),
                     &why)) {
            return state.SkipWithError(why.toStdString().c_str());
        }
    }
    report(state, s->bareArchive());
}

void BM_ServerRestore(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    if (!QFileInfo::exists(s->archive())) { maintenance::BackupShopServer(s->settings, s->archive()); }
    for (auto _ : state) {
        maintenance::ServerRestore restore(s->settings, s->archive());
        if (!restore.test().ok()) { return state.SkipWithError("the archive did not test whole"); }
        restore.restore();
    }
    report(state, s->archive());
}

void BM_BarePgRestore(benchmark::State& state)
{
    QString why;
    Shop* s = shop(&why);
    if (!s) { return state.SkipWithError(why.toStdString().c_str()); }
    // Dumped again as the shop stands now: the program's restore before made
    // its tables anew, and the functions of their masked views are named by them.
    if (!runBare(*s, "pg_dump",
                    QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + s->bareArchive()}
                        + schemaArguments(*s),
                    &why)) {
        return state.SkipWithError(why.toStdString().c_str());
    }
    for (auto _ : state) {
        if (!runBare(*s, "pg_restore",
                     {QStringLiteral("--no-owner"), QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                      QStringLiteral("--single-transaction"), QStringLiteral("--dbname=") + s->settings.database,
                      s->bareArchive()},
                     &why)) {
            return state.SkipWithError(why.toStdString().c_str());
        }
    }
    report(state, s->bareArchive());
}

} // namespace

BENCHMARK(BM_ServerBackup)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePgDump)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerRestore)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePgRestore)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
