// The two list printers writing 10,000 rows to a PDF file through the
// printer object (layout, wrapping, measuring, frames and shading included),
// beside a bare loop that draws the same strings at the same places with
// QPainter on a QPdfWriter.

#include "bench/RunBenchmarks.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "reports/cPrintColumnCollectionSWB.h"
#include "reports/colcPrintInvMatched.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 200 when brief.
const int Rows = bench::sized(10000, 200);

// Reasons of one, two and three lines in the list report's third column.
const QString Reasons[] = {
    QStringLiteral("Item Not FOUND"),
    QStringLiteral("Already Checked Out to Installer"),
    QStringLiteral("Already Assigned to Customer at the north warehouse"),
};

void fillList(colcPrintInvMatched& list)
{
    list.setReportTitle(QStringLiteral("Inventory Checkout Report - Error Log"));
    for (int i = 1; i <= Rows; ++i) {
        list.Add(QStringLiteral("R%1").arg(7000000 + i), QStringLiteral("C%1").arg(9000000 + i), Reasons[i % 3]);
    }
}

void printList(colcPrintInvMatched& list)
{
    list.PrintBatch(QStringLiteral("03/14/2024"), QStringLiteral("Already Assigned/Not Found Equipment"), 1, 2,
                    QStringLiteral("CO-2291"), QString());
}

void fillColumns(cPrintColumnCollectionSWB& report)
{
    report.setReportTitle(QStringLiteral("Payment Reconciliation Exceptions"));
    report.setSubTitle(QStringLiteral("Residual Income"));
    report.setPaperOrientation(print::OrientationPortrait);
    report.setSkipPrintDialog(true);
    report.AddColumn(QStringLiteral("SerialNum"), QStringLiteral("Serial Num"), 0, 18, 10);
    report.AddColumn(QStringLiteral("CardNum"), QStringLiteral("Card Num"), 1, 18, 10);
    report.AddColumn(QStringLiteral("CustName"), QStringLiteral("Customer"), 2, 24, 10);
    report.AddColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 3, 12, 10);
    report.AddColumn(QStringLiteral("TransType"), QStringLiteral("T-Type"), 4, 15, 10);
    report.AddColumn(QStringLiteral("Matched"), QStringLiteral("Matched"), 5, 13, 10);
    const QString names[] = {QStringLiteral("Smith, Pat"), QStringLiteral("Okonkwo-Larsen, Maria Theresa"),
                             QStringLiteral("Nguyen, Bao")};
    for (int i = 1; i <= Rows; ++i) {
        report.AddRow(QStringLiteral("SerialNum"), i, QStringLiteral("R%1").arg(7000000 + i));
        report.AddRow(QStringLiteral("CardNum"), i, QStringLiteral("C%1").arg(9000000 + i));
        report.AddRow(QStringLiteral("CustName"), i, names[i % 3]);
        report.AddRow(QStringLiteral("Amount"), i, QStringLiteral("%1.50").arg(i % 500));
        report.AddRow(QStringLiteral("TransType"), i, i % 4 ? QStringLiteral("PAYMENT") : QStringLiteral("CHARGE BACK"));
        report.AddRow(QStringLiteral("Matched"), i, i % 4 ? QStringLiteral("No") : QStringLiteral("Yes"));
    }
}

// A data folder open as the global data object, for the columnar report's
// setting; its location prints (does not preview) error reports.
class OpenFolder {
public:
    OpenFolder()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        schema::installSchemaCheck();
        const QString folder = m_dir.path() + QStringLiteral("/data/");
        schema::createNewDataFolder(folder, QStringLiteral("bench"));
        gclsData = std::make_shared<clsData>();
        gclsData->setDBPath(folder);
        gclsData->setDBType(QStringLiteral("ACCESS"));
        gclsData->dbOpenAccess();
    }
    ~OpenFolder()
    {
        gclsData.reset();
        setSchemaCheck({});
        QSettings().remove(QStringLiteral("Database"));
    }

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_dir;
    ScopedEndProgramThrows m_ends;
};

// The folder, made for the first benchmark that needs it and kept for the
// others: making it takes longer than a brief run of each. Let go as the
// application ends, while the Qt its databases use is still there.
void openFolder()
{
    static std::unique_ptr<OpenFolder> folder;
    if (!folder) {
        folder = std::make_unique<OpenFolder>();
        qAddPostRoutine([] { folder.reset(); });
    }
}

// The PDF file every run writes over, and the program's printer pointed at it.
class PdfFile {
public:
    PdfFile()
        : m_path(m_dir.filePath(QStringLiteral("report.pdf"))),
          m_output(std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                      [this](const print::DocumentRequest&) { return m_path; })),
          m_scoped(m_output)
    {
    }
    const QString& path() const { return m_path; }
    int pages() const { return m_pages; }
    void count(const print::PrintDocument& document) { m_pages = static_cast<int>(document.pages.size()); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<print::PdfOutput> m_output;
    print::ScopedPrinterOutput m_scoped;
    int m_pages = 0;
};

// The strings of a laid-out document and where they stand.
struct PlacedText {
    int page;
    QPointF baseline;
    QString text;
    QFont font;
};

// Lays a report out once on a recording with the fonts' own metrics, and
// keeps its strings for the bare loop.
template <class Print>
std::pair<print::PrintDocument, std::vector<PlacedText>> laidOut(Print print)
{
    auto recording = std::make_shared<print::RecordingOutput>(print::PdfOutput::defaultFormat());
    {
        print::ScopedPrinterOutput scoped(recording);
        print();
    }
    print::PrintDocument document = recording->documents().at(0).document;
    std::vector<PlacedText> texts;
    for (int p = 0; p < static_cast<int>(document.pages.size()); ++p) {
        for (const print::PageOp& op : document.pages[static_cast<std::size_t>(p)].ops) {
            if (const auto* text = std::get_if<print::TextOp>(&op)) {
                texts.push_back({p, QPointF(text->topLeft.x(), text->topLeft.y() + text->ascent), text->text,
                                 text->font});
            }
        }
    }
    return {std::move(document), std::move(texts)};
}

void drawBare(const QString& path, const print::PageFormat& format, const std::vector<PlacedText>& texts)
{
    QPdfWriter writer(path);
    writer.setResolution(format.dpi);
    writer.setPageLayout(format.pageLayout());
    QPainter painter(&writer);
    painter.scale(format.dpi / 1440.0, format.dpi / 1440.0);
    int page = 0;
    for (const PlacedText& text : texts) {
        if (text.page != page) {
            writer.newPage();
            page = text.page;
        }
        if (painter.font() != text.font) { painter.setFont(text.font); }
        painter.drawText(text.baseline, text.text);
    }
}

void report(benchmark::State& state, const QString& path, int pages)
{
    state.counters["pages"] = pages;
    state.counters["KiB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}

// ---- the list report ---------------------------------------------------------

void BM_ListReportToPdf(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    colcPrintInvMatched list;
    fillList(list);
    PdfFile file;
    for (auto _ : state) { printList(list); }
    file.count(laidOut([&list] { printList(list); }).first);
    report(state, file.path(), file.pages());
    if (!messages.shown().isEmpty()) { state.SkipWithError(messages.last().text.toStdString().c_str()); }
}
BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond);

// The same report laid out into a recording only: what of the time is layout
// (measuring, wrapping, placing) rather than writing the PDF.
void BM_ListReportLaidOut(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    colcPrintInvMatched list;
    fillList(list);
    for (auto _ : state) { benchmark::DoNotOptimize(laidOut([&list] { printList(list); }).second.size()); }
}
BENCHMARK(BM_ListReportLaidOut)->Unit(benchmark::kMillisecond);

void BM_BareListStringsToPdf(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    colcPrintInvMatched list;
    fillList(list);
    const auto [document, texts] = laidOut([&list] { printList(list); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) { drawBare(path, document.format, texts); }
    report(state, path, static_cast<int>(document.pages.size()));
    state.counters["strings"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_BareListStringsToPdf)->Unit(benchmark::kMillisecond);

// ---- the columnar report ------------------------------------------------------

void BM_ColumnReportToPdf(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    openFolder();
    cPrintColumnCollectionSWB columns;
    fillColumns(columns);
    PdfFile file;
    for (auto _ : state) { columns.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024")); }
    file.count(laidOut([&columns] { columns.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024")); })
                   .first);
    report(state, file.path(), file.pages());
    if (!messages.shown().isEmpty()) { state.SkipWithError(messages.last().text.toStdString().c_str()); }
}
BENCHMARK(BM_ColumnReportToPdf)->Unit(benchmark::kMillisecond);

void BM_ColumnReportLaidOut(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    openFolder();
    cPrintColumnCollectionSWB columns;
    fillColumns(columns);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            laidOut([&columns] { columns.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024")); })
                .second.size());
    }
}
BENCHMARK(BM_ColumnReportLaidOut)->Unit(benchmark::kMillisecond);

void BM_BareColumnStringsToPdf(benchmark::State& state)
{
    ScopedScriptedMessages messages;
    openFolder();
    cPrintColumnCollectionSWB columns;
    fillColumns(columns);
    const auto [document, texts] =
        laidOut([&columns] { columns.PrintBatch(1, 1, QStringLiteral("88412"), QStringLiteral("03/31/2024")); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) { drawBare(path, document.format, texts); }
    report(state, path, static_cast<int>(document.pages.size()));
    state.counters["strings"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_BareColumnStringsToPdf)->Unit(benchmark::kMillisecond);

} // namespace
