// Backup and restore of a data folder beside the zip and unzip programs on
// the same folder, at two sizes ten times apart, and the export of 100,000
// rows to a workbook beside a bare libxlsxwriter loop over the same rows.
//
// The large folder holds 300,000 orders with their lines, about 1.2 GB in
// all, the small one a tenth of it; set QUENZAR_BENCH_FOLDER_MB to another
// size of the large one (the orders scale with it) for a quicker run. Each
// run makes the folders once, in the system's temporary folder. The backup,
// the restore and the programs are timed in processor time, the programs'
// own included (bench/CpuTime.h): one iteration each, their medians from
// repetitions.

#include "bench/CpuTime.h"
#include "bench/RunBenchmarks.h"
#include "core/DataFileCheck.h"
#include "core/clsData.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/SpreadsheetExport.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/zip/ZipArchive.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

constexpr int ExportRows = 100000;

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        qFatal("%s: %s", sql, message);
    }
}

// The restore takes a database of the archive for one of this program's by
// the tables the program installs at its start with its schema check; they
// are installed here as there, so that the restore is timed with the checks
// it makes in the program whatever ran before it. The check of an opened
// folder's schema is not the restore's and is left out.
void installFileChecks()
{
    schema::installSchemaCheck();
    setSchemaCheck({});
}

// The data folder: a new one as the program makes it (the three databases,
// the workgroup file and its key), so that the restore takes its archive for
// a folder of this program; its data database then holds the orders, two
// lines each, and a note per order in a table of the shop's own (one the
// program does not know, which a backup and a restore carry like any other)
// that brings the folder to its size.
class LargeFolder {
public:
    // The folder of about `mb` megabytes, made at its first use.
    static LargeFolder& of(int mb)
    {
        static std::map<int, std::unique_ptr<LargeFolder>> folders;
        std::unique_ptr<LargeFolder>& folder = folders[mb];
        if (!folder) { folder.reset(new LargeFolder(mb)); }
        return *folder;
    }
    // The size of the large folder (10 MB when brief); the small one is a
    // tenth of it.
    static int largeMb()
    {
        return qEnvironmentVariableIsSet("QUENZAR_BENCH_FOLDER_MB") ? qEnvironmentVariableIntValue("QUENZAR_BENCH_FOLDER_MB")
                                                                    : bench::sized(1024, 10);
    }
    QString path() const { return m_dir.path() + u'/'; }
    QString work() const { return m_work.path() + u'/'; }
    qint64 bytes() const { return m_bytes; }
    int orders() const { return m_orders; }

private:
    explicit LargeFolder(int mb)
    {
        m_orders = int(300000LL * mb / 1024);
        installFileChecks();
        schema::createNewDataFolder(path(), QStringLiteral("bench"));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path() + QStringLiteral("DATA.MDB")).constData(), &db);
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "CREATE TABLE OrderNotes (CustNum INTEGER, OrderNum INTEGER, Notes LONGTEXT)");
        const QByteArray orders = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tblOrderHeader (CustNum, OrderNum, LastName, FirstName, Address1, City, OrderDate, "
            "CustomerPayAmount) SELECT i, i, 'Customer' || i, 'Pat', i || ' Main St', 'Brooklyn', "
            "date('2020-01-01', '+' || (i % 1500) || ' days'), (i % 997) * 1.25 FROM n")
                                      .arg(m_orders)
                                      .toLatin1();
        exec(db, "BEGIN");
        exec(db, orders.constData());
        exec(db, "INSERT INTO tblOrderDetail (CustNum, OrderNum, OrderLineItem, ModelNumber, SerialNumber) "
                 "SELECT CustNum, OrderNum, 1, 'Receiver', 'R' || OrderNum FROM tblOrderHeader UNION ALL "
                 "SELECT CustNum, OrderNum, 2, 'Dish', 'D' || OrderNum FROM tblOrderHeader");
        // Notes of printable text that compresses as a shop's notes do, about
        // half: the rest of each order's share of the folder's size.
        exec(db, "INSERT INTO OrderNotes SELECT CustNum, OrderNum, substr(replace(hex(randomblob(1000)), 'A', "
                 "' customer called about the dish '), 1, 3200) FROM tblOrderHeader");
        exec(db, "COMMIT");
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
        for (const QFileInfo& file : QDir(path()).entryInfoList(QDir::Files)) { m_bytes += file.size(); }
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_work;
    qint64 m_bytes = 0;
    int m_orders = 0;
};

void runProgram(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& in)
{
    QProcess process;
    process.setWorkingDirectory(in);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + process.readAllStandardError()));
    }
}

// The folder of the benchmark's size.
LargeFolder& folderOf(const benchmark::State& state)
{
    return LargeFolder::of(int(state.range(0)));
}

void reportBytes(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    state.SetBytesProcessed(state.iterations() * folder.bytes());
    state.counters["orders"] = folder.orders();
    state.counters["MB"] = double(folder.bytes()) / (1024 * 1024);
}

// Both sizes, each benchmark timed once per repetition.
void folderSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(LargeFolder::largeMb() / 10)->Arg(LargeFolder::largeMb())->Iterations(1)->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}

QString ourArchive(const LargeFolder& folder) { return folder.work() + QStringLiteral("backup.qzb"); }
QString zipArchive(const LargeFolder& folder) { return folder.work() + QStringLiteral("zip.zip"); }

void zipFolder(benchmark::State& state, const LargeFolder& folder)
{
    runProgram(state, QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), zipArchive(folder), QStringLiteral(".")},
               folder.path());
}

void BM_BackupDataFolder(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    for (auto _ : state) {
        benchcpu::measure(state, [&] { maintenance::BackupDataFolder(folder.path(), ourArchive(folder)); });
    }
    reportBytes(state);
    state.counters["archive MB"] = double(QFileInfo(ourArchive(folder)).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupDataFolder)->Apply(folderSizes);

void BM_ZipProgram(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    for (auto _ : state) {
        // zip adds to an archive that is there; each run makes a new one.
        QFile::remove(zipArchive(folder));
        benchcpu::measure(state, [&] { zipFolder(state, folder); });
    }
    reportBytes(state);
    state.counters["archive MB"] = double(QFileInfo(zipArchive(folder)).size()) / (1024 * 1024);
}
BENCHMARK(BM_ZipProgram)->Apply(folderSizes);

void BM_RestoreDataFolder(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    if (!QFile::exists(ourArchive(folder))) { maintenance::BackupDataFolder(folder.path(), ourArchive(folder)); }
    // One iteration: the folder it fills is made beforehand and removed afterwards.
    QTemporaryDir target(folder.work() + QStringLiteral("restore-XXXXXX"));
    for (auto _ : state) {
        benchcpu::measure(state, [&] {
            maintenance::DataFolderRestore restore(ourArchive(folder));
            if (!restore.test().ok()) { state.SkipWithError("the archive did not test sound"); }
            restore.restoreInto(target.path());
        });
    }
    reportBytes(state);
}
BENCHMARK(BM_RestoreDataFolder)->Apply(folderSizes);

void BM_UnzipProgram(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    if (!QFile::exists(zipArchive(folder))) { zipFolder(state, folder); }
    QTemporaryDir target(folder.work() + QStringLiteral("unzip-XXXXXX"));
    for (auto _ : state) {
        benchcpu::measure(state, [&] {
            runProgram(state, QStringLiteral("unzip"),
                       {QStringLiteral("-q"), zipArchive(folder), QStringLiteral("-d"), target.path()}, folder.path());
        });
    }
    reportBytes(state);
}
BENCHMARK(BM_UnzipProgram)->Apply(folderSizes);

// The steps of the backup and the restore that their bare sides do not take,
// each alone: the archive read back through every checksum (the backup's
// test before the archive takes its name, and the restore's test before
// anything is extracted) and the quick check of an archived database before
// it takes the place of the folder's.
void BM_ArchiveReadBack(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    if (!QFile::exists(ourArchive(folder))) { maintenance::BackupDataFolder(folder.path(), ourArchive(folder)); }
    for (auto _ : state) {
        benchcpu::measure(state, [&] {
            if (!ziparchive::Reader(ourArchive(folder)).test().ok()) { state.SkipWithError("the archive did not test sound"); }
        });
    }
    reportBytes(state);
}
BENCHMARK(BM_ArchiveReadBack)->Apply(folderSizes);

void BM_ArchivedDatabaseCheck(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    for (auto _ : state) {
        benchcpu::measure(state, [&] { DataFileCheck::check(folder.path() + QStringLiteral("DATA.MDB"), {}); });
    }
    reportBytes(state);
}
BENCHMARK(BM_ArchivedDatabaseCheck)->Apply(folderSizes);

// The restore's extraction alone: every entry inflated through its checksum
// into a new folder and each file synced, as the restore stages them before
// the checks and the renames that put them in place.
void BM_ArchiveExtract(benchmark::State& state)
{
    const LargeFolder& folder = folderOf(state);
    if (!QFile::exists(ourArchive(folder))) { maintenance::BackupDataFolder(folder.path(), ourArchive(folder)); }
    QTemporaryDir target(folder.work() + QStringLiteral("extract-XXXXXX"));
    for (auto _ : state) {
        benchcpu::measure(state, [&] { ziparchive::Reader(ourArchive(folder)).extractTo(target.path()); });
    }
    reportBytes(state);
}
BENCHMARK(BM_ArchiveExtract)->Apply(folderSizes);

// The rows of the export: the first 100,000 orders of the folder.
const char* const ExportSql = "SELECT OrderNum, LastName, City, OrderDate, CustomerPayAmount FROM tblOrderHeader "
                              "WHERE OrderNum <= 100000 ORDER BY OrderNum";

void BM_ExportWorkbook(benchmark::State& state)
{
    const LargeFolder& folder = LargeFolder::of(LargeFolder::largeMb());
    auto db = dao::Database::open(folder.path() + QStringLiteral("DATA.MDB"), true);
    const QString path = folder.work() + QStringLiteral("export.xlsx");
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QLatin1String(ExportSql), dao::dbOpenSnapshot);
        maintenance::writeWorkbook(*rs, path);
    }
    state.SetItemsProcessed(state.iterations() * std::min(ExportRows, folder.orders()));
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

// The same rows, read by bare SQLite calls and written cell by cell.
void BM_BareXlsxLoop(benchmark::State& state)
{
    const LargeFolder& folder = LargeFolder::of(LargeFolder::largeMb());
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.path() + QStringLiteral("DATA.MDB")).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    const QByteArray path = QFile::encodeName(folder.work() + QStringLiteral("bare.xlsx"));
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format* date = workbook_add_format(workbook);
        format_set_num_format(date, "mm/dd/yyyy");
        for (lxw_col_t c = 0; c < 5; ++c) { worksheet_write_string(sheet, 0, c, "field", nullptr); }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, ExportSql, -1, &stmt, nullptr);
        lxw_row_t row = 1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            worksheet_write_number(sheet, row, 0, sqlite3_column_double(stmt, 0), nullptr);
            worksheet_write_string(sheet, row, 1, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), nullptr);
            worksheet_write_string(sheet, row, 2, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), nullptr);
            const char* day = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            lxw_datetime moment{atoi(day), atoi(day + 5), atoi(day + 8), 0, 0, 0};
            worksheet_write_datetime(sheet, row, 3, &moment, date);
            worksheet_write_number(sheet, row, 4, sqlite3_column_double(stmt, 4), nullptr);
            ++row;
        }
        sqlite3_finalize(stmt);
        workbook_close(workbook);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * std::min(ExportRows, folder.orders()));
}
BENCHMARK(BM_BareXlsxLoop)->Unit(benchmark::kMillisecond);

} // namespace
