// The national reference rows and the radius search over them:
// - loading the states, counties and zip code list into a new data database,
//   beside the bare prepared insert of the zip codes' text into a plain table,
//   and beside the bare load doing the same work (the three files, their
//   tables with indexes, numbers as numbers);
// - a whole new data folder with those rows, upgrade included;
// - the zip codes within 25 miles of a zip code over the full list (the box
//   of Distance through the Latitude and Longitude indexes), beside the bare
//   prepared query with the same bounds, and beside that query without the
//   indexes.

#include "bench/RunBenchmarks.h"
#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "core/calculators/Distance.h"
#include "reference/ReferenceRows.h"
#include "reference/ZipCodeQueries.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QList>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString kZipCodes = QStringLiteral("tblZipCode");

void BM_LoadReferenceRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        db->BeginTrans();
        schema::createBaseSchema(*db, schema::Db::Data);
        db->CommitTrans();
        state.ResumeTiming();
        reference::loadReferenceRows(*db);
        state.PauseTiming();
        db->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadReferenceRows)->Unit(benchmark::kMillisecond);

// Each line of a tab-separated text after its header through `stmt`, each
// value bound as text; with `textual`, an empty value is Null and a value of
// a column that is no text a number.
void insertLines(sqlite3_stmt* stmt, const QList<QByteArray>& lines, const QList<bool>* textual = nullptr)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) { continue; }
        const QList<QByteArray> values = lines[i].split('\t');
        for (int c = 0; c < values.size(); ++c) {
            const QByteArray& v = values[c];
            if (textual && v.isEmpty()) {
                sqlite3_bind_null(stmt, c + 1);
            } else if (textual && !textual->value(c)) {
                sqlite3_bind_double(stmt, c + 1, v.toDouble());
            } else {
                sqlite3_bind_text(stmt, c + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
}

// The same text split the same way and bound as text, into a table without
// types, indexes or conversions.
void BM_BareInsertOfZipCodeText(benchmark::State& state)
{
    const QByteArray text = reference::referenceDataFile(QStringLiteral("zipcodes.tsv"));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* h = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("bare.db")).toUtf8().constData(), &h);
        sqlite3_exec(h, "CREATE TABLE z (a, b, c, d, e, f, g, h, i)", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO z VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &stmt, nullptr);
        insertLines(stmt, text.split('\n'));
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareInsertOfZipCodeText)->Unit(benchmark::kMillisecond);

// The same work as the load, on the bare connection: the three files read
// (and unpacked) as the load reads them, each into its table of a new data
// database with the table's indexes, numbers bound as numbers where the
// table declares a number, an empty value as Null.
void BM_BareInsertOfReferenceRows(benchmark::State& state)
{
    const char* const files[][2] = {
        {"states.tsv", "tlkpState"}, {"counties.tsv", "tlkpCounty"}, {"zipcodes.tsv", "tblZipCode"}};
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DATA.MDB"));
        {
            auto db = dao::Database::open(path, false, true);
            db->BeginTrans();
            schema::createBaseSchema(*db, schema::Db::Data);
            db->CommitTrans();
            db->Close();
        }
        sqlite3* h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& file : files) {
            const QByteArray text = reference::referenceDataFile(QLatin1String(file[0]));
            const QList<QByteArray> lines = text.split('\n');
            const QList<QByteArray> names = lines.first().split('\t');
            // Which columns the table declares as text.
            QList<bool> textual;
            QByteArray columns;
            QByteArray marks;
            for (const QByteArray& name : names) {
                sqlite3_stmt* info = nullptr;
                const QByteArray ask = "SELECT type FROM pragma_table_info('" + QByteArray(file[1]) + "') WHERE name = ?";
                sqlite3_prepare_v2(h, ask.constData(), -1, &info, nullptr);
                sqlite3_bind_text(info, 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
                const QByteArray declared = sqlite3_step(info) == SQLITE_ROW
                    ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))).toUpper()
                    : QByteArray();
                sqlite3_finalize(info);
                textual.append(declared.contains("CHAR") || declared.contains("TEXT") || declared.contains("MEMO"));
                columns += (columns.isEmpty() ? "" : ", ") + ('"' + name + '"');
                marks += marks.isEmpty() ? "?" : ", ?";
            }
            sqlite3_stmt* stmt = nullptr;
            const QByteArray insert = "INSERT INTO \"" + QByteArray(file[1]) + "\" (" + columns + ") VALUES (" + marks + ")";
            sqlite3_prepare_v2(h, insert.constData(), -1, &stmt, nullptr);
            insertLines(stmt, lines, &textual);
            sqlite3_finalize(stmt);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareInsertOfReferenceRows)->Unit(benchmark::kMillisecond);

// What a first run waits for: the new folder with the reference rows, opened
// through the global data object, which upgrades it to the current version.
void BM_NewFolderWithReferenceRowsAndUpgrade(benchmark::State& state)
{
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    schema::installSchemaCheck();
    reference::installReferenceRows();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        schema::createNewDataFolder(folder, QStringLiteral("bench"));
        try {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            data->setDBPath(folder);
            data->setDBType(QStringLiteral("ACCESS"));
            data->dbOpenAccess();
            benchmark::DoNotOptimize(data->LocationNum());
        } catch (const ProgramEnded&) {
            state.SkipWithError("the new folder did not open");
            break;
        }
        gclsData.reset();
    }
    unregisterNewFolderRows(QStringLiteral("reference"));
    setSchemaCheck({});
    QSettings().remove(QStringLiteral("Database"));
}
BENCHMARK(BM_NewFolderWithReferenceRowsAndUpgrade)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3));

// The full list in a data database whose zip code table has its indexes, and
// the coordinates of every hundredth zip code to search around.
struct FullList {
    FullList()
    {
        db = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        createCatalogueTables(*db, {kZipCodes, QStringLiteral("tlkpState"), QStringLiteral("tlkpCounty")});
        reference::loadReferenceRows(*db);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Latitude, Longitude FROM tblZipCode ORDER BY ZipCode"),
                                    dao::dbOpenSnapshot);
        for (int i = 0; !rs->EOF_(); rs->MoveNext(), ++i) {
            if (i % 100 == 0) { starts.append({rs->Fields(0).Value().toDouble(), rs->Fields(1).Value().toDouble()}); }
        }
    }
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    QList<std::pair<double, double>> starts;
};

FullList& fullList()
{
    static FullList list;
    return list;
}

constexpr qint16 kRadiusMiles = 25;

void BM_ZipCodesWithin25Miles(benchmark::State& state)
{
    FullList& list = fullList();
    Distance distance;
    qsizetype next = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto& [latitude, longitude] = list.starts[next++ % list.starts.size()];
        distance.GetRadius(kRadiusMiles, latitude, longitude);
        auto found = reference::zipCodesInBox(*list.db, distance);
        for (; !found->EOF_(); found->MoveNext()) {
            benchmark::DoNotOptimize(found->Fields(2).Value());
            ++rows;
        }
    }
    state.counters["rows_per_search"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ZipCodesWithin25Miles)->Unit(benchmark::kMicrosecond);

void bareBoxQuery(benchmark::State& state, const char* sql)
{
    FullList& list = fullList();
    Distance distance;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(dao::bare::handle(*list.db), sql, -1, &stmt, nullptr);
    qsizetype next = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto& [latitude, longitude] = list.starts[next++ % list.starts.size()];
        distance.GetRadius(kRadiusMiles, latitude, longitude);
        sqlite3_bind_double(stmt, 1, distance.HighLatitude());
        sqlite3_bind_double(stmt, 2, distance.LowLatitude());
        sqlite3_bind_double(stmt, 3, distance.LowLongitude());
        sqlite3_bind_double(stmt, 4, distance.HighLongitude());
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 2));
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["rows_per_search"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_BareBoxQuery(benchmark::State& state)
{
    bareBoxQuery(state, "SELECT City, StateCode, ZipCode FROM tblZipCode WHERE Latitude <= ?1 AND Latitude >= ?2 "
                        "AND Longitude >= ?3 AND Longitude <= ?4 ORDER BY City, StateCode, ZipCode");
}
BENCHMARK(BM_BareBoxQuery)->Unit(benchmark::kMicrosecond);

void BM_BareBoxQueryWithoutIndexes(benchmark::State& state)
{
    bareBoxQuery(state, "SELECT City, StateCode, ZipCode FROM tblZipCode NOT INDEXED WHERE Latitude <= ?1 AND "
                        "Latitude >= ?2 AND Longitude >= ?3 AND Longitude <= ?4 ORDER BY City, StateCode, ZipCode");
}
BENCHMARK(BM_BareBoxQueryWithoutIndexes)->Unit(benchmark::kMicrosecond);

} // namespace
