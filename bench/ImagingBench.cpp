// Saving and loading an order of 20 scanned pages (letter size, 200 dpi, black
// and white) through the page store: every page made into TIFF bytes, the
// order's rows replaced in one transaction, and the rows read back into a page
// set. Beside it the bare work: libtiff writing and reading the same pages in
// memory (CCITT Group 4, one strip) and plain INSERT and SELECT statements of
// the same bytes on SQLite.

#include "imaging/PageSet.h"
#include "imaging/PageStore.h"
#include "imaging/TiffCodec.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "tests/imaging/SamplePages.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sstream>
#include <tiffio.hxx>
#include <vector>

namespace {

constexpr int Pages = 20;
const imaging::OrderPagesKey Order{QStringLiteral("tblContracts"), QStringLiteral("OrderNum"), 2, 57};

const std::vector<QImage>& scannedPages()
{
    static const std::vector<QImage> pages = [] {
        std::vector<QImage> out;
        for (int i = 0; i < Pages; ++i) { out.push_back(letterPage(200, unsigned(i + 1))); }
        return out;
    }();
    return pages;
}

// A contracts database with its page table in a folder of its own.
struct Contracts {
    Contracts()
    {
        db = dao::Database::open(dir.filePath(QStringLiteral("Contracts.MDB")), false, true);
        createContractsCatalogueTables(*db, {QStringLiteral("tblContracts")});
    }
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
};

std::shared_ptr<dao::Recordset> orderRows(dao::Database& db)
{
    auto rows = db.OpenRecordset(imaging::orderPagesSql(Order), dao::dbOpenDynaset);
    if (!(rows->BOF() && rows->EOF_())) {
        rows->MoveLast();
        rows->MoveFirst();
    }
    return rows;
}

imaging::PageSet scannedSet()
{
    imaging::PageSet set;
    for (const QImage& page : scannedPages()) { set.addScanned(page); }
    return set;
}

void BM_PageStore_SaveOrder(benchmark::State& state)
{
    Contracts contracts;
    const imaging::PageSet set = scannedSet();
    auto rows = orderRows(*contracts.db);
    imaging::PagesFingerprint stored = imaging::storedFingerprint(*contracts.db, Order);
    for (auto _ : state) {
        stored = imaging::ReplaceOrderPages(*contracts.db, *rows, Order, set, stored);
    }
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_PageStore_SaveOrder)->Unit(benchmark::kMillisecond);

void BM_PageStore_LoadOrder(benchmark::State& state)
{
    Contracts contracts;
    {
        auto rows = orderRows(*contracts.db);
        imaging::ReplaceOrderPages(*contracts.db, *rows, Order, scannedSet(), imaging::storedFingerprint(*contracts.db, Order));
    }
    for (auto _ : state) {
        auto rows = orderRows(*contracts.db);
        imaging::PageSet set;
        imaging::LoadOrderPages(*rows, set);
        benchmark::DoNotOptimize(set.pageCount());
    }
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_PageStore_LoadOrder)->Unit(benchmark::kMillisecond);

// Bare libtiff: one page in memory as a 1-bit Group 4 TIFF and back.
std::string bareEncode(const QImage& page)
{
    std::ostringstream out;
    TIFF* t = TIFFStreamOpen("page", static_cast<std::ostream*>(&out));
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(page.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(page.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height()));
    for (int y = 0; y < page.height(); ++y) {
        TIFFWriteScanline(t, const_cast<uchar*>(page.constScanLine(y)), uint32_t(y), 0);
    }
    TIFFClose(t);
    return out.str();
}

QImage bareDecode(const std::string& bytes)
{
    std::istringstream in(bytes);
    TIFF* t = TIFFStreamOpen("page", static_cast<std::istream*>(&in));
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    QImage page(int(width), int(height), QImage::Format_Mono);
    for (uint32_t y = 0; y < height; ++y) { TIFFReadScanline(t, page.scanLine(int(y)), y, 0); }
    TIFFClose(t);
    return page;
}

void check(int rc, int expected, sqlite3* db)
{
    if (rc != expected) { throw std::runtime_error(sqlite3_errmsg(db)); }
}

sqlite3_stmt* prepareInsert(sqlite3* db)
{
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO tblContracts (LocationNum, OrderNum, DocNum, DocImage) VALUES (2, 57, ?, ?)",
                             -1, &insert, nullptr),
          SQLITE_OK, db);
    return insert;
}

void BM_Bare_SaveOrder(benchmark::State& state)
{
    Contracts contracts;
    sqlite3* db = dao::bare::handle(*contracts.db);
    sqlite3_stmt* insert = prepareInsert(db);
    for (auto _ : state) {
        std::vector<std::string> encoded;
        for (const QImage& page : scannedPages()) { encoded.push_back(bareEncode(page)); }
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, db);
        check(sqlite3_exec(db, "DELETE FROM tblContracts WHERE LocationNum = 2 AND OrderNum = 57", nullptr, nullptr,
                           nullptr),
              SQLITE_OK, db);
        for (int i = 0; i < Pages; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_blob(insert, 2, encoded[size_t(i)].data(), int(encoded[size_t(i)].size()), SQLITE_STATIC);
            check(sqlite3_step(insert), SQLITE_DONE, db);
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, db);
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_Bare_SaveOrder)->Unit(benchmark::kMillisecond);

void BM_Bare_LoadOrder(benchmark::State& state)
{
    Contracts contracts;
    sqlite3* db = dao::bare::handle(*contracts.db);
    sqlite3_stmt* insert = prepareInsert(db);
    for (int i = 0; i < Pages; ++i) {
        const std::string bytes = bareEncode(scannedPages()[size_t(i)]);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_blob(insert, 2, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert), SQLITE_DONE, db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT DocNum, DocImage FROM tblContracts WHERE LocationNum = 2 AND OrderNum = 57",
                             -1, &select, nullptr),
          SQLITE_OK, db);
    for (auto _ : state) {
        std::vector<QImage> pages;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 1));
            pages.push_back(bareDecode(std::string(data, size_t(sqlite3_column_bytes(select, 1)))));
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(pages.size());
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_Bare_LoadOrder)->Unit(benchmark::kMillisecond);

} // namespace
