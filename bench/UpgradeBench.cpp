// What opening a data folder costs at start-up once the schema is current (the
// global data object's whole open, with the check finding nothing to do), and
// what the last steps of the upgrade, 17 to 21, cost on a folder that stands at
// version 16. The whole road from a new folder is measured beside the check
// alone in SchemaBench.cpp. And the start up to the login window (the global
// data object's open: the workgroup logon, the checks of the files, the schema
// check and the location's settings) on a fresh folder and on one of 300,000
// orders with two lines each.

#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Every file of a folder, the workgroup's key with the databases.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) { QFile::copy(from + name, to + name); }
}

class QuietStart {
public:
    QuietStart()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
    ~QuietStart()
    {
        setSchemaCheck({});
        QSettings().remove(QStringLiteral("Database"));
    }

private:
    QTemporaryDir m_settings;
    ScopedScriptedMessages m_messages;
    ScopedEndProgramThrows m_ends;
};

// Opens the folder as start-up does; the object is released at once.
bool openOnce(const QString& folder)
{
    auto data = std::make_shared<clsData>();
    gclsData = data;
    data->setDBPath(folder);
    data->setDBType(QStringLiteral("ACCESS"));
    try {
        data->dbOpenAccess();
    } catch (const ProgramEnded&) {
        gclsData.reset();
        return false;
    }
    benchmark::DoNotOptimize(data->MatchOnID());
    gclsData.reset();
    return true;
}

// A new folder brought up to `version` by the program's own steps. Below the
// version whose settings start-up reads, the open ends after the check has
// stored the version; what counts is the version stored.
bool folderAt(const QString& folder, int version)
{
    schema::createNewDataFolder(folder, QStringLiteral("bench"));
    static schema::StepTable steps;
    steps = schema::StepTable{};
    for (int n = 1; n <= version; ++n) { steps.steps[std::size_t(n)] = schema::upgradeSteps().steps[std::size_t(n)]; }
    setSchemaCheck([](clsData& data) { schema::CheckDatabaseVersion(data, steps); });
    openOnce(folder);
    setSchemaCheck({});
    auto system = dao::Database::open(folder + QStringLiteral("System.MDB"));
    auto rs = system->OpenRecordset(QStringLiteral("SELECT DBVersion FROM DBVersion"), dao::dbOpenSnapshot);
    const bool reached = !rs->EOF_() && rs->Fields(0).Value().toInt() == version;
    rs->Close();
    system->Close();
    return reached;
}

// A current folder with `orders` orders of two lines each, made once per count.
QString currentFolder(int orders)
{
    static QTemporaryDir dir;
    static std::map<int, QString> folders;
    QString& folder = folders[orders];
    if (folder.isEmpty()) {
        const QString made = dir.path() + QStringLiteral("/orders%1/").arg(orders);
        if (!folderAt(made, schema::kSystemDBVersion)) { return QString(); }
        if (orders > 0) {
            auto data = dao::Database::open(made + QStringLiteral("DATA.MDB"));
            bench::addOrders(*data, orders);
            bench::addTwoLinesPerOrder(*data, orders);
            data->Close();
        }
        folder = made;
    }
    return folder;
}

// The whole open with the installed check (argument 1) and without any (0):
// the difference is what the check and the view triggers add to a start-up.
void BM_OpenCurrentFolder(benchmark::State& state)
{
    QuietStart quiet;
    // A brief run opens the fresh folder the start to the login window opens
    // too, sparing the making of one.
    QTemporaryDir dir;
    const QString folder = bench::brief() ? currentFolder(0) : dir.path() + QLatin1Char('/');
    if (folder.isEmpty() || (!bench::brief() && !folderAt(folder, schema::kSystemDBVersion))) {
        state.SkipWithError("the upgrade did not finish");
        return;
    }
    if (state.range(0) != 0) { schema::installSchemaCheck(); }
    for (auto _ : state) {
        if (!openOnce(folder)) {
            state.SkipWithError("the open failed");
            break;
        }
    }
}
BENCHMARK(BM_OpenCurrentFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Steps17To21FromVersion16(benchmark::State& state)
{
    QuietStart quiet;
    QTemporaryDir dir;
    const QString at16 = dir.path() + QStringLiteral("/at16/");
    if (!folderAt(at16, 16)) {
        state.SkipWithError("the upgrade to version 16 did not finish");
        return;
    }
    schema::installSchemaCheck();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = dir.path() + QStringLiteral("/run%1/").arg(++round);
        copyFolder(at16, folder);
        state.ResumeTiming();
        if (!openOnce(folder)) {
            state.SkipWithError("steps 17 to 21 did not finish");
            break;
        }
    }
}
BENCHMARK(BM_Steps17To21FromVersion16)->Unit(benchmark::kMillisecond);

// From the start to the login window: a fresh folder (0) and one of 300,000
// orders, each closed as the program closes it before the next start (the
// first start, untimed, finds it as the folder was made).
void BM_StartToLoginWindow(benchmark::State& state)
{
    QuietStart quiet;
    const QString folder = currentFolder(static_cast<int>(state.range(0)));
    if (folder.isEmpty()) {
        state.SkipWithError("the upgrade did not finish");
        return;
    }
    schema::installSchemaCheck();
    if (!openOnce(folder)) {
        state.SkipWithError("the open failed");
        return;
    }
    for (auto _ : state) {
        if (!openOnce(folder)) {
            state.SkipWithError("the open failed");
            break;
        }
    }
}
BENCHMARK(BM_StartToLoginWindow)->Arg(0)->Arg(300000)->Unit(benchmark::kMillisecond);

} // namespace
