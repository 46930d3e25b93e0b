#include "platform/print/PrinterObject.h"

#include "platform/print/PrintOutput.h"
#include "platform/print/TextMetrics.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QLocale>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>
#include <cmath>

namespace print {

namespace {

// Twips per unit of a scale mode, across (horizontal) or down.
double twipsPerUnit(int scale, bool across, int dpi)
{
    switch (scale) {
    case Scale::Twips: return 1;
    case Scale::Points: return 20;
    case Scale::Pixels: return 1440.0 / dpi;
    case Scale::Characters: return across ? 120 : 240;
    case Scale::Inches: return 1440;
    case Scale::Millimeters: return 1440 / 25.4;
    case Scale::Centimeters: return 1440 / 2.54;
    default: raisePrintError(PrintError::InvalidValue);
    }
}

int toPixels(double twips, int dpi)
{
    return static_cast<int>(std::nearbyint(twips * dpi / 1440.0));
}

} // namespace

int GetDeviceCaps(const DeviceContext& hdc, int index)
{
    switch (index) {
    case HORZRES: return hdc.printableWidth;
    case VERTRES: return hdc.printableHeight;
    case LOGPIXELSX: return hdc.dpiX;
    case LOGPIXELSY: return hdc.dpiY;
    case PHYSICALWIDTH: return hdc.physicalWidth;
    case PHYSICALHEIGHT: return hdc.physicalHeight;
    case PHYSICALOFFSETX: return hdc.physicalOffsetX;
    case PHYSICALOFFSETY: return hdc.physicalOffsetY;
    default: return 0;
    }
}

PrinterObject::PrinterObject(std::shared_ptr<PrintOutput> output) : m_output(std::move(output)) {}

PrinterObject::~PrinterObject() = default;

void PrinterObject::setOutput(std::shared_ptr<PrintOutput> output)
{
    KillDoc();
    m_output = std::move(output);
}

void PrinterObject::checkReady() const
{
    if (!documentOpen()) { m_output->checkReady(); }
}

void PrinterObject::setScaleMode(int mode)
{
    checkReady();
    if (mode != Scale::Twips) { raisePrintError(PrintError::InvalidValue); }
    m_scaleMode = mode;
}

void PrinterObject::setPrintQuality(int quality)
{
    checkReady();
    m_printQuality = quality;
}

int PrinterObject::Orientation() const
{
    return m_output->orientation();
}

void PrinterObject::setOrientation(int orientation)
{
    checkReady();
    m_output->setOrientation(orientation);
}

void PrinterObject::setDrawWidth(int width)
{
    checkReady();
    if (width < 1) { raisePrintError(PrintError::InvalidValue); }
    m_drawWidth = width;
}

void PrinterObject::setFontName(const QString& name)
{
    checkReady();
    m_fontName = name;
    m_font.reset();
}

void PrinterObject::setFontSize(double points)
{
    checkReady();
    if (!(points > 0) || points > 2160) { raisePrintError(PrintError::InvalidValue); }
    m_fontSize = points;
    m_font.reset();
}

void PrinterObject::setFontBold(bool bold)
{
    checkReady();
    m_fontBold = bold;
    m_font.reset();
}

void PrinterObject::setFontTransparent(bool transparent)
{
    checkReady();
    m_fontTransparent = transparent;
}

void PrinterObject::setForeColor(const QColor& color)
{
    checkReady();
    m_foreColor = color;
}

const QFont& PrinterObject::font() const
{
    if (!m_font) { m_font = printFont(m_fontName, m_fontSize, m_fontBold); }
    return *m_font;
}

DeviceContext PrinterObject::hdc() const
{
    const PageFormat format = m_output->pageFormat();
    const QSizeF paper = format.paperSize();
    const QSizeF printable = format.printableSize();
    DeviceContext dc;
    dc.dpiX = dc.dpiY = format.dpi;
    dc.physicalWidth = toPixels(paper.width(), format.dpi);
    dc.physicalHeight = toPixels(paper.height(), format.dpi);
    dc.physicalOffsetX = toPixels(format.margins.left(), format.dpi);
    dc.physicalOffsetY = toPixels(format.margins.top(), format.dpi);
    dc.printableWidth = toPixels(printable.width(), format.dpi);
    dc.printableHeight = toPixels(printable.height(), format.dpi);
    return dc;
}

int PrinterObject::Width() const
{
    return static_cast<int>(std::nearbyint(m_output->pageFormat().paperSize().width()));
}

int PrinterObject::Height() const
{
    return static_cast<int>(std::nearbyint(m_output->pageFormat().paperSize().height()));
}

double PrinterObject::ScaleX(double value, int fromScale, int toScale) const
{
    const int dpi = (fromScale == Scale::Pixels || toScale == Scale::Pixels) ? m_output->pageFormat().dpi : 1440;
    return value * twipsPerUnit(fromScale, true, dpi) / twipsPerUnit(toScale, true, dpi);
}

double PrinterObject::ScaleY(double value, int fromScale, int toScale) const
{
    const int dpi = (fromScale == Scale::Pixels || toScale == Scale::Pixels) ? m_output->pageFormat().dpi : 1440;
    return value * twipsPerUnit(fromScale, false, dpi) / twipsPerUnit(toScale, false, dpi);
}

double PrinterObject::TextWidth(const QString& text) const
{
    return m_output->metrics().width(font(), text);
}

double PrinterObject::TextHeight(const QString& text) const
{
    return m_output->metrics().height(font(), text);
}

double PrinterObject::pixelsToTwips(double pixels) const
{
    const int dpi = m_documentDpi > 0 ? m_documentDpi : m_output->pageFormat().dpi;
    return pixels * 1440.0 / dpi;
}

bool PrinterObject::ensureDocument()
{
    if (m_sink) { return true; }
    if (m_discarding) { return false; }
    m_page = Page{};
    m_pagesDone = 0;
    m_documentDpi = m_output->pageFormat().dpi;
    try {
        m_sink = m_output->beginDocument(DocumentRequest{m_docName, 1, false});
    } catch (...) {
        // The document cannot come out: the failure is raised once, and the
        // rest of the document's output is dropped until its EndDoc.
        m_discarding = true;
        throw;
    }
    m_discarding = !m_sink;
    return !m_discarding;
}

void PrinterObject::Print(const QString& text)
{
    const double height = TextHeight(text);
    if (ensureDocument()) {
        const TextMetrics& metrics = m_output->metrics();
        const QFont& f = font();
        const double lineHeight = metrics.height(f, QString());
        const double ascent = metrics.ascent(f);
        double y = m_currentY;
        for (const QString& line : splitLines(text)) {
            m_page.ops.emplace_back(TextOp{QPointF(m_currentX, y), line, f, m_foreColor, ascent,
                                           QSizeF(metrics.width(f, line), lineHeight), m_fontTransparent});
            y += lineHeight;
        }
    }
    m_currentX = 0;
    m_currentY += height;
}

void PrinterObject::Print(const QVariant& value)
{
    Print(vb::IsNull(value) || vb::IsEmpty(value) ? QString() : vb::CStr(value));
}

void PrinterObject::Line(double x1, double y1, double dx, double dy, LineForm form)
{
    if (ensureDocument()) {
        const double pen = pixelsToTwips(m_drawWidth);
        const QPointF from(x1, y1);
        const QPointF to(x1 + dx, y1 + dy);
        if (form == LineForm::Line) {
            m_page.ops.emplace_back(LineOp{from, to, m_foreColor, pen});
        } else {
            m_page.ops.emplace_back(RectOp{QRectF(from, to).normalized(), m_foreColor, pen,
                                           form == LineForm::FilledBox});
        }
    }
    m_currentX = x1 + dx;
    m_currentY = y1 + dy;
}

void PrinterObject::NewPage()
{
    if (!ensureDocument()) { return; }
    try {
        m_sink->addPage(m_page);
    } catch (...) {
        // As a failed beginning: raised once, the rest dropped until EndDoc.
        m_sink.reset();
        m_discarding = true;
        m_page = Page{};
        throw;
    }
    m_page = Page{};
    ++m_pagesDone;
    m_currentX = 0;
    m_currentY = 0;
}

void PrinterObject::EndDoc()
{
    if (!documentOpen()) { return; }
    std::unique_ptr<PageSink> sink = std::move(m_sink);
    Page last = std::move(m_page);
    m_discarding = false;
    m_documentDpi = 0;
    m_page = Page{};
    m_pagesDone = 0;
    m_currentX = 0;
    m_currentY = 0;
    if (sink) {
        // A failure destroys the sink unfinished, which abandons the document.
        sink->addPage(last);
        sink->finish();
    }
}

void PrinterObject::KillDoc()
{
    m_sink.reset();
    m_discarding = false;
    m_documentDpi = 0;
    m_page = Page{};
    m_pagesDone = 0;
}

void PrinterObject::reset()
{
    KillDoc();
    m_scaleMode = 1;
    m_printQuality = -3;
    m_drawWidth = 1;
    m_fontName = QStringLiteral("Arial");
    m_fontSize = 10;
    m_fontBold = false;
    m_fontTransparent = true;
    m_foreColor = Qt::black;
    m_currentX = 0;
    m_currentY = 0;
    m_docName = QStringLiteral("Quenzar");
    m_font.reset();
}

QPageSize::PageSizeId localePaper(const QLocale& locale)
{
    // Where letter paper is the office stock; the C locale of a machine set
    // up without one counts as the United States, whose shops this is for.
    static const QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,     QLocale::PuertoRico,
        QLocale::Philippines,  QLocale::Chile,      QLocale::Colombia,   QLocale::CostaRica,
        QLocale::Guatemala,    QLocale::Panama,     QLocale::Venezuela,  QLocale::DominicanRepublic,
        QLocale::ElSalvador,   QLocale::Nicaragua,  QLocale::AnyTerritory,
    };
    if (locale.language() == QLocale::C) { return QPageSize::Letter; }
    for (QLocale::Territory territory : letter) {
        if (locale.territory() == territory) { return QPageSize::Letter; }
    }
    return QPageSize::A4;
}

QPrinter& printerSettings()
{
    static QPrinter settings;
    // Without a printer of its own (Save as PDF), the paper is the locale's
    // rather than the A4 that Qt's PDF output starts with.
    static const bool paperChosen = [] {
        if (settings.outputFormat() == QPrinter::PdfFormat || settings.printerName().isEmpty()) {
            settings.setPageSize(QPageSize(localePaper(QLocale::system())));
        }
        return true;
    }();
    Q_UNUSED(paperChosen);
    return settings;
}

PrinterObject& Printer()
{
    static PrinterObject printer(std::make_shared<PrinterOutput>(printerSettings()));
    return printer;
}

ScopedPrinterOutput::ScopedPrinterOutput(std::shared_ptr<PrintOutput> output) : m_previous(Printer().output())
{
    Printer().reset();
    Printer().setOutput(std::move(output));
}

ScopedPrinterOutput::~ScopedPrinterOutput()
{
    Printer().reset();
    Printer().setOutput(m_previous);
}

} // namespace print
