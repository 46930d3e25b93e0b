// Posting 1,000 installer checks to a GnuCash book through the accounting
// link (a request set per check, each after its host query, carried out by
// the bridge program), beside a bare script that writes the same
// transactions over GnuCash's bindings in one interpreter. Both figures
// include starting Python and opening the book; each run starts from a fresh
// copy of the same book, on disk in the temporary folder.
//
// Run: build/bench/quenzar_accounting_bench

#include "accounting/clsQuickBooks.h"
#include "bench/RunBenchmarks.h"
#include "core/Globals.h"
#include "platform/accounting/BridgeProcess.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// 20 when brief.
const int kChecks = bench::sized(1000, 20);

QJsonObject runScript(const QStringList& arguments)
{
    QProcess python;
    python.start(accounting::defaultBridgeCommand().program,
                 QStringList{QStringLiteral("-I"), QStringLiteral(CHECKS_SCRIPT)} + arguments);
    python.waitForFinished(-1);
    if (python.exitCode() != 0) { qFatal("%s", python.readAllStandardError().right(2000).constData()); }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

struct Book {
    QTemporaryDir dir;
    QString templatePath;
    QString path;
    QJsonObject ids;

    explicit Book(bool sqlite)
    {
        templatePath = dir.filePath(sqlite ? QStringLiteral("template.gnucash") : QStringLiteral("template.xml"));
        path = dir.filePath(sqlite ? QStringLiteral("shop.gnucash") : QStringLiteral("shop.xml"));
        ids = runScript({QStringLiteral("make"), templatePath, sqlite ? QStringLiteral("sqlite") : QStringLiteral("xml")});
    }

    void fresh() const
    {
        QFile::remove(path);
        QFile::copy(templatePath, path);
    }

    QString id(const char* name) const { return ids.value(QLatin1String(name)).toString(); }
};

// The book of each kind (SQLite or XML), made once for both benchmarks.
const Book& bookOf(bool sqlite)
{
    static std::map<bool, std::unique_ptr<Book>> books;
    std::unique_ptr<Book>& book = books[sqlite];
    if (!book) { book = std::make_unique<Book>(sqlite); }
    return *book;
}

void BM_ChecksThroughTheLink(benchmark::State& state)
{
    const Book& book = bookOf(state.range(0) == 0);
    for (auto _ : state) {
        state.PauseTiming();
        book.fresh();
        gsQuickBooksFile = book.path;
        state.ResumeTiming();
        clsQuickBooks link;
        if (!link.OpenQuickBooks()) { state.SkipWithError("the book did not open"); break; }
        QString message;
        for (int i = 0; i < kChecks; ++i) {
            if (!link.PostCheck(book.id("Checking"), QDateTime(QDate(2024, 3, 14), QTime()), book.id("vendor"),
                                book.id("Installer Payouts"), QStringLiteral("Installs ending 03/10/2024"),
                                Currency::fromRaw((12345 + i) * 100), message)) {
                state.SkipWithError("a check was refused");
                break;
            }
        }
        link.CloseQuickBooks();
    }
    state.counters["checks/s"] = benchmark::Counter(double(kChecks) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ChecksByBareScript(benchmark::State& state)
{
    const Book& book = bookOf(state.range(0) == 0);
    for (auto _ : state) {
        state.PauseTiming();
        book.fresh();
        state.ResumeTiming();
        runScript({QStringLiteral("post"), book.path, book.id("Checking"), book.id("Installer Payouts"),
                   book.id("vendor"), QString::number(kChecks)});
    }
    state.counters["checks/s"] = benchmark::Counter(double(kChecks) * state.iterations(), benchmark::Counter::kIsRate);
}

// Argument 0: a SQLite book, written at each check; 1: an XML book, written at the end.
BENCHMARK(BM_ChecksThroughTheLink)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChecksByBareScript)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
