#include "platform/print/PrintOutput.h"

#include "platform/print/PrintDialogs.h"
#include "platform/print/TextMetrics.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

namespace print {

namespace {

constexpr double QuarterInch = 360;

int checkedOrientation(int orientation)
{
    if (orientation != OrientationPortrait && orientation != OrientationLandscape) {
        raisePrintError(PrintError::InvalidValue);
    }
    return orientation;
}

// Sets a printer up as Printer Setup chose: the printer or PDF files, the
// paper and the orientation. A PDF file has no edge it cannot print on; it
// gets the quarter inch of PdfOutput, so that both ways of saving a PDF give
// the same pages.
void configure(QPrinter& printer, const QPrinter& settings)
{
    if (settings.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setPrinterName(settings.printerName());
    }
    printer.setFullPage(false);
    printer.setPageSize(settings.pageLayout().pageSize());
    printer.setPageOrientation(settings.pageLayout().orientation());
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageMargins(QMarginsF(QuarterInch, QuarterInch, QuarterInch, QuarterInch) / 20.0,
                               QPageLayout::Point);
    }
}

// Paints pages on a device. The derived sinks own the device, so each of them
// abandons an unfinished document in its own destructor, while the device lives.
class PainterSink : public PageSink {
public:
    void addPage(const Page& page) override
    {
        if (m_pages > 0 && !nextPage()) { raisePrintError(PrintError::PrinterError, m_detail); }
        ++m_pages;
        setTwipsTransform(m_painter, m_dpi);
        // Kept within the part of the paper the device prints on; a page
        // laid out on a label stock keeps its places on the sheet.
        const double scale = m_fit ? fitScale(page, m_printable) : 1.0;
        if (scale < 1) { m_painter.scale(scale, scale); }
        paintPage(m_painter, page);
    }

protected:
    void begin(QPaintDevice& device, int dpi, const QSizeF& printable, long error, const QString& detail)
    {
        m_dpi = dpi;
        m_printable = printable;
        m_detail = detail;
        if (!m_painter.begin(&device)) { raisePrintError(error, detail); }
        m_painter.setRenderHint(QPainter::Antialiasing);
    }
    virtual bool nextPage() = 0;
    virtual void abandon() { m_painter.end(); }

    QPainter m_painter;
    QString m_detail;
    int m_dpi = 600;
    QSizeF m_printable; // twips
    bool m_fit = true;
    int m_pages = 0;
};

class PrinterSink : public PainterSink {
public:
    PrinterSink(std::unique_ptr<QPrinter> printer, bool fit) : m_printer(std::move(printer))
    {
        m_fit = fit;
        const QString where = m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName()
                                                                               : m_printer->printerName();
        begin(*m_printer, m_printer->resolution(), m_printer->pageLayout().paintRect(QPageLayout::Point).size() * 20.0,
              PrintError::PrinterError, where);
    }
    ~PrinterSink() override
    {
        if (m_painter.isActive()) { abandon(); }
    }

    void finish() override
    {
        if (m_pages == 0) { addPage(Page{}); }
        const bool ended = m_painter.end();
        const auto state = m_printer->printerState();
        if (!ended || state == QPrinter::Error || state == QPrinter::Aborted) {
            raisePrintError(PrintError::PrinterError, m_detail);
        }
    }

private:
    bool nextPage() override { return m_printer->newPage(); }
    void abandon() override
    {
        m_printer->abort();
        m_painter.end();
        if (m_printer->outputFormat() == QPrinter::PdfFormat) { QFile::remove(m_printer->outputFileName()); }
    }

    std::unique_ptr<QPrinter> m_printer;
};

class PdfSink : public PainterSink {
public:
    PdfSink(const QString& path, const PageFormat& format, const QString& title, bool fit = true)
        : m_path(path), m_writer(path)
    {
        m_fit = fit;
        m_writer.setResolution(format.dpi);
        m_writer.setPageLayout(format.pageLayout());
        m_writer.setTitle(title);
        m_writer.setCreator(QStringLiteral("Quenzar"));
        begin(m_writer, format.dpi, format.printableSize(), PrintError::FileAccess, path);
    }
    ~PdfSink() override
    {
        if (m_painter.isActive()) { abandon(); }
    }

    void finish() override
    {
        if (m_pages == 0) { addPage(Page{}); }
        if (!m_painter.end() || QFileInfo(m_path).size() == 0) { raisePrintError(PrintError::FileAccess, m_path); }
    }

private:
    bool nextPage() override { return m_writer.newPage(); }
    void abandon() override
    {
        PainterSink::abandon();
        QFile::remove(m_path);
    }

    QString m_path;
    QPdfWriter m_writer;
};

class RecordingSink : public PageSink {
public:
    RecordingSink(std::vector<RecordingOutput::Recorded>& into, RecordingOutput::Recorded document)
        : m_into(into), m_document(std::move(document))
    {
    }
    void addPage(const Page& page) override { m_document.document.pages.push_back(page); }
    void finish() override
    {
        if (m_document.document.pages.empty()) { m_document.document.pages.emplace_back(); }
        m_into.push_back(std::move(m_document));
    }

private:
    std::vector<RecordingOutput::Recorded>& m_into;
    RecordingOutput::Recorded m_document;
};

} // namespace

void raisePrintError(long number, const QString& detail)
{
    QString description;
    switch (number) {
    case PrintError::FileAccess: description = QStringLiteral("Path/File access error"); break;
    case PrintError::PrinterError: description = QStringLiteral("Printer error"); break;
    case PrintError::NoPrinter:
        description = QStringLiteral("Problem getting printer information from the system. Make sure the printer is "
                                     "set up correctly.");
        break;
    case PrintError::InvalidValue: description = QStringLiteral("Invalid property value"); break;
    default: description = runtimeErrorDescription(number); break;
    }
    if (!detail.isEmpty()) { description += QStringLiteral(" (") + detail + QLatin1Char(')'); }
    throw AppError(number, QStringLiteral("Quenzar"), description);
}

QString pdfFileNameFor(const QString& title)
{
    QString name = title.trimmed();
    static const QString notInNames = QStringLiteral("/\\:*?\"<>|");
    for (QChar& ch : name) {
        if (notInNames.contains(ch) || ch.unicode() < 32) { ch = QLatin1Char('_'); }
    }
    if (name.isEmpty()) { name = QStringLiteral("Quenzar"); }
    return name + QStringLiteral(".pdf");
}

std::shared_ptr<const TextMetrics> fontMetrics()
{
    static const auto metrics = std::make_shared<const FontTextMetrics>();
    return metrics;
}

PrintOutput::PrintOutput(std::shared_ptr<const TextMetrics> metrics)
    : m_metrics(metrics ? std::move(metrics) : fontMetrics())
{
}

PrintOutput::~PrintOutput() = default;

// ---- the printer of Printer Setup -------------------------------------------

PrinterOutput::PrinterOutput(QPrinter& settings) : m_settings(settings) {}
PrinterOutput::~PrinterOutput() = default;

int PrinterOutput::orientation() const
{
    return m_settings.pageLayout().orientation() == QPageLayout::Landscape ? OrientationLandscape
                                                                           : OrientationPortrait;
}

void PrinterOutput::setOrientation(int orientation)
{
    m_settings.setPageOrientation(checkedOrientation(orientation) == OrientationLandscape ? QPageLayout::Landscape
                                                                                           : QPageLayout::Portrait);
}

PageFormat PrinterOutput::pageFormat() const
{
    // Setting a printer up asks the print system; the answer is kept while
    // Printer Setup's choice stays the same.
    const QPageLayout chosen = m_settings.pageLayout();
    const QString key = QString::number(m_settings.outputFormat()) + QLatin1Char('|') + m_settings.printerName() +
                        QLatin1Char('|') + chosen.pageSize().key() + QLatin1Char('|') +
                        QString::number(chosen.orientation());
    if (key == m_formatKey) { return m_format; }
    QPrinter printer(QPrinter::HighResolution);
    configure(printer, m_settings);
    const QPageLayout layout = printer.pageLayout();
    PageFormat format;
    format.paper = layout.pageSize();
    format.orientation = orientation();
    format.margins = layout.margins(QPageLayout::Point) * 20.0;
    format.dpi = printer.resolution();
    m_formatKey = key;
    m_format = format;
    return format;
}

void PrinterOutput::checkReady() const
{
    if (m_settings.outputFormat() == QPrinter::PdfFormat) { return; }
    const QString name =
        m_settings.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : m_settings.printerName();
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) { raisePrintError(PrintError::NoPrinter, name); }
}

std::unique_ptr<PageSink> PrinterOutput::beginDocument(const DocumentRequest& request)
{
    checkReady();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    configure(*printer, m_settings);
    printer->setDocName(request.title);
    printer->setCreator(QStringLiteral("Quenzar"));
    printer->setCopyCount(std::max(1, request.copies));
    if (printer->outputFormat() == QPrinter::PdfFormat) { printer->setOutputFileName(m_settings.outputFileName()); }
    if (request.paper) { printer->setPageSize(*request.paper); }
    if (request.askPrinter && !printDialogs().choosePrinter(*printer)) { return nullptr; }
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        const std::optional<QString> path = printDialogs().pdfFileName(pdfFileNameFor(request.title));
        if (!path) { return nullptr; }
        printer->setOutputFileName(*path);
    }
    return std::make_unique<PrinterSink>(std::move(printer), !request.paper);
}

// ---- PDF files ---------------------------------------------------------------

PageFormat PdfOutput::defaultFormat()
{
    PageFormat format;
    format.paper = QPageSize(QPageSize::Letter);
    format.margins = QMarginsF(QuarterInch, QuarterInch, QuarterInch, QuarterInch);
    format.dpi = 600;
    return format;
}

std::optional<QString> PdfOutput::askFileName(const DocumentRequest& request)
{
    return printDialogs().pdfFileName(pdfFileNameFor(request.title));
}

PdfOutput::FileNamer PdfOutput::numberedFiles(const QString& folder, const QString& baseName)
{
    auto counter = std::make_shared<int>(0);
    return [folder, baseName, counter](const DocumentRequest&) -> std::optional<QString> {
        return folder + baseName + QLatin1Char('-') + QString::number(++*counter) + QStringLiteral(".pdf");
    };
}

PdfOutput::PdfOutput(PageFormat format, FileNamer fileName, std::shared_ptr<const TextMetrics> metrics)
    : PrintOutput(std::move(metrics)), m_format(std::move(format)), m_fileName(std::move(fileName))
{
}

void PdfOutput::setOrientation(int orientation)
{
    m_format.orientation = checkedOrientation(orientation);
}

namespace {

// Records the file once its document is finished.
class PdfFileSink : public PageSink {
public:
    PdfFileSink(QStringList& written, const QString& path, const PageFormat& format, const QString& title, bool fit)
        : m_written(written), m_path(path), m_sink(path, format, title, fit)
    {
    }
    void addPage(const Page& page) override { m_sink.addPage(page); }
    void finish() override
    {
        m_sink.finish();
        m_written.append(m_path);
    }

private:
    QStringList& m_written;
    QString m_path;
    PdfSink m_sink;
};

} // namespace

std::unique_ptr<PageSink> PdfOutput::beginDocument(const DocumentRequest& request)
{
    const std::optional<QString> path = m_fileName ? m_fileName(request) : std::nullopt;
    if (!path) { return nullptr; }
    PageFormat format = m_format;
    if (request.paper) { format.paper = *request.paper; }
    return std::make_unique<PdfFileSink>(m_written, *path, format, request.title, !request.paper);
}

// ---- recording ---------------------------------------------------------------

RecordingOutput::RecordingOutput(PageFormat format, std::shared_ptr<const TextMetrics> metrics)
    : PrintOutput(std::move(metrics)), m_format(std::move(format))
{
}

void RecordingOutput::setOrientation(int orientation)
{
    m_format.orientation = checkedOrientation(orientation);
}

std::unique_ptr<PageSink> RecordingOutput::beginDocument(const DocumentRequest& request)
{
    ++m_begun;
    PageFormat format = m_format;
    if (request.paper) { format.paper = *request.paper; }
    Recorded recorded{PrintDocument{request.title, format, {}, request.paper.has_value()}, request};
    return std::make_unique<RecordingSink>(m_documents, std::move(recorded));
}

// ---- laid-out documents ----------------------------------------------------

bool printDocument(const PrintDocument& document, PrintOutput& output, const DocumentRequest& request)
{
    std::unique_ptr<PageSink> sink = output.beginDocument(request);
    if (!sink) { return false; }
    for (const Page& page : document.pages) { sink->addPage(page); }
    sink->finish();
    return true;
}

void writePdf(const PrintDocument& document, const QString& path)
{
    PdfSink sink(path, document.format, document.title, !document.stock);
    for (const Page& page : document.pages) { sink.addPage(page); }
    sink.finish();
}

} // namespace print
