// Two workstations on one data file: one walks a listing of 10,000 rows over
// and over while the other commits 1,000 single-row writes. Reported: the
// writes refused, the time per write, the rows walked meanwhile, and the
// frames of the write-ahead log that a checkpoint could not copy back (a
// reader that holds its statement open keeps them).

#include "bench/RunBenchmarks.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <thread>

namespace {

constexpr int kListingRows = 10000;
// 100 when brief.
const int kWrites = bench::sized(1000, 100);

QString sharedFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("DATA.MDB"));
        auto db = dao::Database::open(file, false, true);
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum INTEGER PRIMARY KEY, LastName TEXT(30) COLLATE NOCASE,"
                                   " Notes TEXT(50) COLLATE NOCASE)"));
        db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO Customers SELECT i, 'Name' || i, NULL FROM n")
                        .arg(kListingRows),
                    dao::dbFailOnError);
        db->Close();
        return file;
    }();
    return path;
}

void BM_WritesWhileAnotherWorkstationWalks(benchmark::State& state)
{
    const QString file = sharedFile();
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::atomic<long> walked{0};
        std::thread walker([&] {
            auto db = dao::Database::open(file);
            while (!done) {
                auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY LastName"));
                for (; !rs->EOF_() && !done; rs->MoveNext()) {
                    benchmark::DoNotOptimize(rs->Fields(2).Value());
                    ++walked;
                }
            }
            db->Close();
        });
        auto writer = dao::Database::open(file);
        while (walked == 0) { std::this_thread::yield(); }
        const long walkedBefore = walked;
        long refused = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kWrites; ++i) {
            try {
                writer->Execute(QStringLiteral("UPDATE Customers SET Notes = 'write %1' WHERE CustNum = %2")
                                    .arg(i)
                                    .arg(i * 7 % kListingRows + 1),
                                dao::dbFailOnError);
            } catch (const AppError&) {
                ++refused;
            }
        }
        const double elapsedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const long walkedMeanwhile = walked - walkedBefore;
        // How much of the log a checkpoint can copy back while the other still walks.
        int logFrames = 0;
        int checkpointed = 0;
        sqlite3_wal_checkpoint_v2(dao::bare::handle(*writer), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
        done = true;
        walker.join();
        state.counters["refused"] = static_cast<double>(refused);
        state.counters["ms_per_write"] = elapsedMs / kWrites;
        state.counters["rows_walked_meanwhile"] = static_cast<double>(walkedMeanwhile);
        state.counters["log_frames_kept"] = static_cast<double>(logFrames - checkpointed);
        writer->Close();
    }
}
BENCHMARK(BM_WritesWhileAnotherWorkstationWalks)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3))->UseRealTime();

} // namespace
