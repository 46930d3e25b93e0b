#include "platform/report/ReportEngine.h"

#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/TextMetrics.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportXml.h"

#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

namespace report {

namespace {

constexpr int RecordsetData = 3;
constexpr int ReportFileFormat = 2048;

// An output printed on in another orientation than its own: the paper and
// its unprintable edges turn, and a document begun on it is begun on the
// output turned for that moment. A report laid out on a label stock prints on
// the stock's paper, whatever paper the output is set to.
class OrientedOutput : public print::PrintOutput {
public:
    OrientedOutput(std::shared_ptr<print::PrintOutput> inner, int orientation, std::optional<QPageSize> stock = {})
        : print::PrintOutput(std::shared_ptr<const print::TextMetrics>(inner, &inner->metrics())),
          m_inner(std::move(inner)), m_orientation(orientation), m_stock(std::move(stock))
    {
    }

    int orientation() const override { return m_orientation; }
    void setOrientation(int orientation) override { m_orientation = orientation; }
    print::PageFormat pageFormat() const override
    {
        print::PageFormat format = m_inner->pageFormat();
        if (format.orientation != m_orientation) {
            const QMarginsF m = format.margins;
            format.margins = m_orientation == print::OrientationLandscape
                                 ? QMarginsF(m.top(), m.right(), m.bottom(), m.left())
                                 : QMarginsF(m.bottom(), m.left(), m.top(), m.right());
            format.orientation = m_orientation;
        }
        if (m_stock) { format.paper = *m_stock; }
        return format;
    }
    void checkReady() const override { m_inner->checkReady(); }
    std::unique_ptr<print::PageSink> beginDocument(const print::DocumentRequest& asked) override
    {
        print::DocumentRequest request = asked;
        if (m_stock) { request.paper = m_stock; }
        const int own = m_inner->orientation();
        if (own == m_orientation) { return m_inner->beginDocument(request); }
        m_inner->setOrientation(m_orientation);
        try {
            std::unique_ptr<print::PageSink> sink = m_inner->beginDocument(request);
            m_inner->setOrientation(own);
            return sink;
        } catch (...) {
            m_inner->setOrientation(own);
            throw;
        }
    }

private:
    std::shared_ptr<print::PrintOutput> m_inner;
    int m_orientation;
    std::optional<QPageSize> m_stock;
};

[[noreturn]] void outOfRange(const QString& what, int index, int count)
{
    raise(ReportError::SubscriptOutOfRange,
          QStringLiteral("Subscript out of range: %1 %2 of %3.").arg(what).arg(index).arg(count));
}

} // namespace

struct Report::Shared {
    ReportDefinition root;
    QString fileName;
    DatabaseResolver resolver;
    // The printer selected for a print run, and the program's output over it.
    std::unique_ptr<QPrinter> printer;
    std::shared_ptr<print::PrintOutput> printerOutput;
    QString printerOutputName;
};

// ---- tables -----------------------------------------------------------------

DataTable& ReportTable::table() const
{
    return m_report->m_def->tables[static_cast<std::size_t>(m_index)];
}

QString ReportTable::Name() const { return table().alias; }
QString ReportTable::Location() const { return table().source; }
void ReportTable::setLocation(const QString& source) { table().source = source; }
QString ReportTable::DllName() const { return table().driver; }
QString ReportTable::LogOnServerName() const { return table().server; }
QString ReportTable::LogOnDatabaseName() const { return table().logonDatabase; }
QString ReportTable::LogOnUserID() const { return table().logonUser; }

void ReportTable::SetLogOnInfo(const QString& server, const QString& database, const QString& user, const QString&)
{
    DataTable& t = table();
    t.server = server;
    t.logonDatabase = database;
    t.logonUser = user;
}

void ReportTable::SetSessionInfo(const QString& user, const QString&)
{
    table().logonUser = user;
}

void ReportTable::SetPrivateData(int dataKind, std::shared_ptr<dao::Recordset> rows)
{
    if (dataKind != RecordsetData || !rows) {
        raise(ReportError::InvalidValue,
              QStringLiteral("A table takes its rows as an open recordset (data kind 3), not data kind %1.").arg(dataKind));
    }
    auto& fed = m_report->m_callerRows;
    std::erase_if(fed, [this](const auto& entry) { return entry.first == m_index; });
    fed.emplace_back(m_index, std::move(rows));
}

int ReportTables::Count() const
{
    return static_cast<int>(m_report->m_def->tables.size());
}

ReportTable ReportTables::Item(int index) const
{
    if (index < 1 || index > Count()) { outOfRange(QStringLiteral("table"), index, Count()); }
    return ReportTable(m_report, index - 1);
}

void ReportDatabase::Verify()
{
    verifyReport(*m_report->m_def, m_report->m_shared->resolver);
}

void ReportDatabase::LogOnServer(const QString&, const QString& server, const QString& database, const QString& user,
                                 const QString& password)
{
    const ReportTables tables = Tables();
    for (int i = 1; i <= tables.Count(); ++i) {
        ReportTable table = tables.Item(i);
        if (table.LogOnServerName().compare(server, Qt::CaseInsensitive) == 0) {
            table.SetLogOnInfo(server, database, user, password);
        }
    }
}

// ---- formula fields -----------------------------------------------------------

QString FormulaFieldItem::Name() const
{
    return m_report->m_def->formulas[static_cast<std::size_t>(m_index)].name;
}

QString FormulaFieldItem::Text() const
{
    return m_report->m_def->formulas[static_cast<std::size_t>(m_index)].text;
}

void FormulaFieldItem::setText(const QString& text)
{
    m_report->m_def->formulas[static_cast<std::size_t>(m_index)].text = text;
}

int FormulaFieldList::Count() const
{
    return static_cast<int>(m_report->m_def->formulas.size());
}

FormulaFieldItem FormulaFieldList::Item(int index) const
{
    if (index < 1 || index > Count()) { outOfRange(QStringLiteral("formula field"), index, Count()); }
    return FormulaFieldItem(m_report, index - 1);
}

// ---- the report -------------------------------------------------------------------

Report::Report(std::shared_ptr<Shared> shared, ReportDefinition* def) : m_shared(std::move(shared)), m_def(def) {}

Report::~Report() = default;

QString Report::FileName() const { return m_shared->fileName; }

QString Report::ReportTitle() const
{
    if (!m_def->title.isEmpty()) { return m_def->title; }
    return QFileInfo(m_shared->fileName).completeBaseName();
}

void Report::setReportTitle(const QString& title) { m_def->title = title; }

QString Report::RecordSelectionFormula() const { return m_def->selection; }

void Report::setRecordSelectionFormula(const QString& formula) { m_def->selection = formula; }

void Report::SelectPrinter(const QString&, const QString& name, const QString&)
{
    m_printerName = name;
}

int Report::PaperOrientation() const { return m_def->page.orientation; }

void Report::setPaperOrientation(int orientation)
{
    if (orientation != print::OrientationPortrait && orientation != print::OrientationLandscape) {
        raise(ReportError::InvalidValue, QStringLiteral("The orientation %1 is neither 1 (portrait) nor 2 (landscape).").arg(orientation));
    }
    m_def->page.orientation = orientation;
}

std::shared_ptr<print::PrintOutput> Report::output() const
{
    // The printer selected for the run (or named in the file), when it is
    // installed; the program's printer otherwise.
    std::shared_ptr<print::PrintOutput> base = print::Printer().output();
    const QString name = !m_printerName.trimmed().isEmpty() ? m_printerName.trimmed() : m_def->printer.trimmed();
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull()) {
        Shared& shared = *m_shared;
        if (shared.printerOutputName != name || !shared.printerOutput) {
            shared.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            shared.printer->setPrinterName(name);
            shared.printer->setPageSize(print::printerSettings().pageLayout().pageSize());
            shared.printerOutput = std::make_shared<print::PrinterOutput>(*shared.printer);
            shared.printerOutputName = name;
        }
        base = shared.printerOutput;
    }
    std::optional<QPageSize> stock;
    if (m_def->page.stock && paperNamed(m_def->page.paper).isValid()) { stock = paperNamed(m_def->page.paper); }
    return std::make_shared<OrientedOutput>(base, m_def->page.orientation, stock);
}

RunInputs Report::inputs() const
{
    RunInputs inputs;
    inputs.callerRows = m_callerRows;
    inputs.resolver = m_shared->resolver;
    return inputs;
}

print::PrintDocument Report::render(const print::PageFormat& format, const print::TextMetrics& metrics) const
{
    print::PrintDocument document = renderReport(*m_def, inputs(), format, metrics);
    document.title = ReportTitle();
    return document;
}

print::PrintDocument Report::render() const
{
    const std::shared_ptr<print::PrintOutput> out = output();
    return render(out->pageFormat(), out->metrics());
}

print::PrintPreviewWindow* Report::Preview(const QString& title)
{
    const std::shared_ptr<print::PrintOutput> out = output();
    auto document = std::make_shared<print::PrintDocument>(render(out->pageFormat(), out->metrics()));
    if (!title.isEmpty()) { document->title = title; }
    print::PrintPreviewWindow* window = print::showPrintPreview(document, QSize(), out);
    window->setWindowTitle(document->title);
    window->showMaximized();
    return window;
}

bool Report::PrintOut(bool promptUser, int copies, bool)
{
    const std::shared_ptr<print::PrintOutput> out = output();
    out->checkReady();
    const print::PrintDocument document = render(out->pageFormat(), out->metrics());
    return print::printDocument(document, *out, print::DocumentRequest{document.title, std::max(1, copies), promptUser});
}

void Report::ExportToPdf(const QString& path)
{
    const std::shared_ptr<print::PrintOutput> out = output();
    print::writePdf(render(out->pageFormat(), out->metrics()), path);
}

ReportRows Report::ExportRows() const
{
    return reportRows(*m_def, inputs());
}

std::shared_ptr<Report> Report::OpenSubreport(const QString& name)
{
    for (ReportItem* item : m_def->subreportItems()) {
        if (item->name.compare(name, Qt::CaseInsensitive) == 0 && item->subreportDefinition()) {
            return std::shared_ptr<Report>(new Report(m_shared, item->subreportDefinition()));
        }
    }
    raise(ReportError::SubscriptOutOfRange, QStringLiteral("The report has no subreport named %1.").arg(name));
}

void Report::SaveAs(const QString& path, int fileFormat)
{
    if (fileFormat != ReportFileFormat) {
        raise(ReportError::InvalidValue, QStringLiteral("Reports are saved in file format 2048, not %1.").arg(fileFormat));
    }
    writeReportFile(m_shared->root, path);
    m_shared->fileName = path;
}

// ---- the application ------------------------------------------------------------

Application::Application() : m_resolver([](const QString& name) {
    const DatabaseResolver resolver = databaseResolver();
    return resolver ? resolver(name) : nullptr;
}) {}

Application::Application(DatabaseResolver resolver) : m_resolver(std::move(resolver)) {}

std::shared_ptr<Report> Application::OpenReport(const QString& path, int)
{
    auto shared = std::make_shared<Report::Shared>();
    shared->root = readReportFile(path);
    shared->fileName = path;
    shared->resolver = m_resolver;
    return std::shared_ptr<Report>(new Report(shared, &shared->root));
}

std::shared_ptr<Report> Application::NewReport()
{
    auto shared = std::make_shared<Report::Shared>();
    shared->resolver = m_resolver;
    ReportSection details;
    details.kind = SectionKind::Details;
    details.height = 300;
    shared->root.sections.push_back(details);
    return std::shared_ptr<Report>(new Report(shared, &shared->root));
}

} // namespace report
