// The report engine: a 10,000-row report grouped by region with a money sum
// per group and for the report, written to a PDF file, beside the bare query
// and a bare QPainter loop drawing the same rows, headers and sums; and the
// formula evaluator testing a selection over 100,000 rows beside the same
// test written in C++.

#include "bench/RunBenchmarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/report/FormulaEval.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// 200 and 2,000 when brief.
const int ReportRows = bench::sized(10000, 200);
const int FormulaRows = bench::sized(100000, 2000);

const QString Regions[] = {QStringLiteral("East"), QStringLiteral("North"), QStringLiteral("South"),
                           QStringLiteral("West"), QStringLiteral("Central")};

const char* const ReportXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report format="1" title="Sales by Region">
  <page paper="Letter" orientation="portrait" left="720" top="720" right="720" bottom="720"/>
  <table alias="tblSales" database="Data"/>
  <group field="{tblSales.Region}" order="ascending"/>
  <sort field="{tblSales.SaleNum}" order="ascending"/>
  <section kind="pageHeader" height="700">
    <text x="0" y="0" width="6000" height="400" size="14" bold="true">Sales by Region</text>
    <special field="PageNofM" x="8600" y="60" width="2200" height="300" align="right"/>
  </section>
  <section kind="groupHeader" group="1" height="360">
    <field source="{tblSales.Region}" x="0" y="40" width="4000" height="300" bold="true"/>
  </section>
  <section kind="details" height="260">
    <field source="{tblSales.SaleNum}" x="200" y="0" width="1200" height="260"/>
    <field source="{tblSales.Customer}" x="1500" y="0" width="4000" height="260"/>
    <field source="{tblSales.Amount}" format="#,##0.00" x="7000" y="0" width="1800" height="260" align="right"/>
  </section>
  <section kind="groupFooter" group="1" height="360">
    <summary operation="sum" source="{tblSales.Amount}" group="1" format="#,##0.00" x="7000" y="40" width="1800" height="260" align="right" bold="true"/>
  </section>
  <section kind="reportFooter" height="400">
    <summary operation="sum" source="{tblSales.Amount}" format="#,##0.00" x="7000" y="80" width="1800" height="260" align="right" bold="true"/>
  </section>
</report>
)";

class SalesStore {
public:
    SalesStore()
    {
        db = dao::Database::open(dir.filePath(QStringLiteral("sales.db")), false, true);
        db->Execute(QStringLiteral("CREATE TABLE tblSales (SaleNum INTEGER PRIMARY KEY, Region TEXT(10) COLLATE NOCASE, "
                                   "Customer TEXT(40) COLLATE NOCASE, Amount CURRENCY)"));
        db->BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("tblSales"), dao::dbOpenDynaset);
        for (int i = 1; i <= ReportRows; ++i) {
            rs->AddNew();
            rs->Fields(QStringLiteral("SaleNum")).setValue(i);
            rs->Fields(QStringLiteral("Region")).setValue(Regions[i % 5]);
            rs->Fields(QStringLiteral("Customer")).setValue(QStringLiteral("Customer %1").arg(i * 7919 % 100000));
            rs->Fields(QStringLiteral("Amount"))
                .setValue(QVariant::fromValue(Currency::fromRaw(static_cast<qint64>(i % 997) * 10000 + 9900)));
            rs->Update();
        }
        db->CommitTrans();
        QFile file(dir.filePath(QStringLiteral("sales.rpt")));
        file.open(QIODevice::WriteOnly);
        file.write(ReportXml);
    }

    report::DatabaseResolver resolver() const
    {
        auto keep = db;
        return [keep](const QString&) { return keep; };
    }

    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
};

SalesStore& store()
{
    static SalesStore s;
    return s;
}

void BM_GroupedReportToPdf(benchmark::State& state)
{
    SalesStore& s = store();
    const QString pdf = s.dir.filePath(QStringLiteral("engine.pdf"));
    for (auto _ : state) {
        report::Application application(s.resolver());
        application.OpenReport(s.dir.filePath(QStringLiteral("sales.rpt")))->ExportToPdf(pdf);
    }
    state.SetItemsProcessed(state.iterations() * ReportRows);
}
BENCHMARK(BM_GroupedReportToPdf)->Unit(benchmark::kMillisecond);

// The same pages drawn by hand: the query sorted by region, a heading per
// region, a line per row, the region's and the whole sum in exact money.
void BM_BareQueryAndPainter(benchmark::State& state)
{
    SalesStore& s = store();
    const QString pdf = s.dir.filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)));
        writer.setResolution(600);
        QPainter painter(&writer);
        const int line = 600 * 260 / 1440;
        const int bottom = painter.viewport().height() - line;
        int y = 0;
        int page = 1;
        const auto advance = [&](int height) {
            if (y + height > bottom) {
                writer.newPage();
                y = 0;
                ++page;
            }
            const int at = y;
            y += height;
            return at;
        };
        painter.drawText(QRect(0, advance(line * 2), 3600, line), QStringLiteral("Sales by Region"));
        auto rs = s.db->OpenRecordset(
            QStringLiteral("SELECT SaleNum, Region, Customer, Amount FROM tblSales ORDER BY Region, SaleNum"),
            dao::dbOpenSnapshot);
        QString region;
        Currency regionSum;
        Currency total;
        const auto footer = [&] {
            painter.drawText(QRect(4200, advance(line), 1080, line), Qt::AlignRight, regionSum.toString());
        };
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString r = rs->Fields(1).Value().toString();
            if (r != region) {
                if (!region.isEmpty()) { footer(); }
                region = r;
                regionSum = Currency();
                painter.drawText(QRect(0, advance(line), 2400, line), region);
            }
            const Currency amount = rs->Fields(3).Value().value<Currency>();
            regionSum += amount;
            total += amount;
            const int at = advance(line);
            painter.drawText(QRect(120, at, 720, line), rs->Fields(0).Value().toString());
            painter.drawText(QRect(900, at, 2400, line), rs->Fields(2).Value().toString());
            painter.drawText(QRect(4200, at, 1080, line), Qt::AlignRight, amount.toString());
        }
        footer();
        painter.drawText(QRect(4200, advance(line), 1080, line), Qt::AlignRight, total.toString());
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations() * ReportRows);
}
BENCHMARK(BM_BareQueryAndPainter)->Unit(benchmark::kMillisecond);

// Rows of a region, an amount and a date, as the evaluator holds them.
struct FormulaRowsData {
    FormulaRowsData()
    {
        values.reserve(static_cast<std::size_t>(FormulaRows) * 3);
        for (int i = 0; i < FormulaRows; ++i) {
            values.push_back(report::Value::string(Regions[i % 5]));
            values.push_back(report::Value::money(Currency::fromRaw(static_cast<qint64>(i % 997) * 10000)));
            values.push_back(report::Value::date(QDate(2024, 1, 1).addDays(i % 366)));
        }
    }
    std::vector<report::Value> values;
};

const FormulaRowsData& formulaRows()
{
    static const FormulaRowsData rows;
    return rows;
}

void BM_FormulaSelection(benchmark::State& state)
{
    const FormulaRowsData& rows = formulaRows();
    static const report::FunctionRegistry functions = report::FunctionRegistry::builtIn();
    const report::Formula formula = report::Formula::parse(
        QStringLiteral("{t.Region} in [\"East\", \"West\"] and {t.Amount} >= 250 and "
                       "{t.SaleDate} in Date(2024, 3, 1) to Date(2024, 9, 30)"));
    report::BindScope scope;
    scope.functions = &functions;
    scope.columnOf = [](const QString&, const QString& field) {
        const QString names[] = {QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("SaleDate")};
        for (int i = 0; i < 3; ++i) {
            if (names[i].compare(field, Qt::CaseInsensitive) == 0) { return i; }
        }
        return -1;
    };
    scope.formulaOf = [](const QString&) -> const report::Formula* { return nullptr; };
    report::bindFormula(formula, scope);
    for (auto _ : state) {
        int kept = 0;
        report::EvalContext context;
        for (int i = 0; i < FormulaRows; ++i) {
            context.row = rows.values.data() + static_cast<std::ptrdiff_t>(i) * 3;
            kept += report::selects(formula, context) ? 1 : 0;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * FormulaRows);
}
BENCHMARK(BM_FormulaSelection)->Unit(benchmark::kMillisecond);

void BM_SameSelectionInCpp(benchmark::State& state)
{
    const FormulaRowsData& rows = formulaRows();
    const Currency least = Currency::fromRaw(250 * 10000);
    const QDate from(2024, 3, 1);
    const QDate to(2024, 9, 30);
    for (auto _ : state) {
        int kept = 0;
        for (int i = 0; i < FormulaRows; ++i) {
            const report::Value* row = rows.values.data() + static_cast<std::ptrdiff_t>(i) * 3;
            const QString& region = row[0].asString();
            const QDate date = row[2].asDate();
            kept += (region.compare(QLatin1String("East"), Qt::CaseInsensitive) == 0 ||
                     region.compare(QLatin1String("West"), Qt::CaseInsensitive) == 0) &&
                            row[1].asCurrency() >= least && date >= from && date <= to
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * FormulaRows);
}
BENCHMARK(BM_SameSelectionInCpp)->Unit(benchmark::kMillisecond);

} // namespace
