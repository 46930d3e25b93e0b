#include "platform/print/SWBPrintEngine.h"

#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/TextMetrics.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <algorithm>
#include <cmath>

namespace print {

namespace {

constexpr double LinePen = 6; // twips: a hairline on paper that every printer shows
const QString HeadingFont = QStringLiteral("Arial");
constexpr double TitlePoints = 16;
constexpr double SubTitlePoints = 12;
constexpr double FooterPoints = 8;
constexpr double HeadingGap = 60;
constexpr double FooterGap = 200;

// The output's page format turned to an orientation: the paper turns and the
// unprintable edges with it.
PageFormat turned(PageFormat format, int orientation)
{
    if (format.orientation != orientation) {
        const QMarginsF m = format.margins;
        format.margins = orientation == OrientationLandscape ? QMarginsF(m.top(), m.right(), m.bottom(), m.left())
                                                             : QMarginsF(m.bottom(), m.left(), m.top(), m.right());
        format.orientation = orientation;
    }
    return format;
}

} // namespace

SWBPrintEngine::SWBPrintEngine(std::shared_ptr<PrintOutput> output)
    : m_fixedOutput(std::move(output)), m_output(m_fixedOutput ? m_fixedOutput : Printer().output()),
      m_document(std::make_shared<PrintDocument>())
{
}

SWBPrintEngine::~SWBPrintEngine() = default;

void SWBPrintEngine::StartDoc()
{
    m_output = m_fixedOutput ? m_fixedOutput : Printer().output();
    m_document = std::make_shared<PrintDocument>();
    m_document->format = turned(m_output->pageFormat(), m_orientation);
    m_document->pages.emplace_back();
    m_ended = false;
    m_title.clear();
    m_subTitle.clear();
    m_currentX = 0;
    m_currentY = m_topLimit;
    m_lineBottom = m_currentY;
    m_firstLineY.reset();
}

void SWBPrintEngine::ensureDocument()
{
    if (m_document->pages.empty() || m_ended) { StartDoc(); }
}

void SWBPrintEngine::setUnit(int unit)
{
    if (unit != 1) { raisePrintError(PrintError::InvalidValue); }
}

void SWBPrintEngine::setOrientation(int orientation)
{
    if (orientation != OrientationPortrait && orientation != OrientationLandscape) {
        raisePrintError(PrintError::InvalidValue);
    }
    m_orientation = orientation;
    if (!m_document->pages.empty() && !m_ended) {
        m_document->format = turned(m_output->pageFormat(), m_orientation);
    }
}

void SWBPrintEngine::setCopies(int copies)
{
    m_copies = std::max(1, copies);
}

void SWBPrintEngine::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing > 0 ? spacing : 1;
}

void SWBPrintEngine::setPageNumbers(bool on)
{
    m_pageNumbers = on;
}

void SWBPrintEngine::setFontName(const QString& name)
{
    m_fontName = name;
    m_font.reset();
}

void SWBPrintEngine::setFontSize(double points)
{
    if (!(points > 0)) { raisePrintError(PrintError::InvalidValue); }
    m_fontSize = points;
    m_font.reset();
}

void SWBPrintEngine::setFontBold(int bold)
{
    m_fontBold = bold != 0;
    m_font.reset();
}

void SWBPrintEngine::setFont(const QString& name, double points, int bold)
{
    setFontName(name);
    setFontSize(points);
    setFontBold(bold);
}

void SWBPrintEngine::setTopLimit(double y)
{
    m_topLimit = y;
}

void SWBPrintEngine::setBottomLimit(double y)
{
    m_bottomLimit = y;
}

void SWBPrintEngine::setTitle(const QString& title)
{
    m_title = title;
    m_document->title = title;
}

void SWBPrintEngine::setSubTitle(const QString& subTitle)
{
    m_subTitle = subTitle;
}

const QFont& SWBPrintEngine::font() const
{
    if (!m_font) { m_font = printFont(m_fontName, m_fontSize, m_fontBold); }
    return *m_font;
}

Page& SWBPrintEngine::page()
{
    ensureDocument();
    return m_document->pages.back();
}

void SWBPrintEngine::reach(double y)
{
    m_lineBottom = std::max(m_lineBottom, y);
}

double SWBPrintEngine::TextWidth(const QString& text) const
{
    return m_output->metrics().width(font(), text);
}

double SWBPrintEngine::TextHeight(const QString& text) const
{
    return m_output->metrics().height(font(), text);
}

void SWBPrintEngine::PrintText(double x, const QVariant& value)
{
    const QString text = vb::IsNull(value) || vb::IsEmpty(value) ? QString() : vb::CStr(value);
    Page& target = page();
    if (!m_firstLineY && m_document->pages.size() == 1) { m_firstLineY = m_currentY; }
    const TextMetrics& metrics = m_output->metrics();
    const QFont& f = font();
    const double height = metrics.height(f, text);
    const QPointF topLeft(x, m_currentY + TextTopGap);
    target.ops.emplace_back(
        TextOp{topLeft, text, f, Qt::black, metrics.ascent(f), QSizeF(metrics.width(f, text), height), true});
    reach(topLeft.y() + height);
}

void SWBPrintEngine::DrawLine(double x1, double y1, double x2, double y2)
{
    page().ops.emplace_back(LineOp{QPointF(x1, y1), QPointF(x2, y2), Qt::black, LinePen});
    if (y1 >= m_currentY || y2 >= m_currentY) { reach(std::max(y1, y2)); }
}

void SWBPrintEngine::NewLine()
{
    ensureDocument();
    m_currentY = std::max(m_currentY + m_lineSpacing * TextHeight(QString()), m_lineBottom);
    m_lineBottom = m_currentY;
    m_currentX = 0;
}

void SWBPrintEngine::NewPage()
{
    ensureDocument();
    m_document->pages.emplace_back();
    m_lineBottom = m_currentY;
    m_currentX = 0;
}

void SWBPrintEngine::placeHeadings()
{
    const TextMetrics& metrics = m_output->metrics();
    const double width = m_document->format.printableSize().width();
    const auto centred = [&](Page& on, const QString& text, const QFont& f, double top) {
        const double textWidth = metrics.width(f, text);
        on.ops.emplace_back(TextOp{QPointF(std::max(0.0, (width - textWidth) / 2), top), text, f, Qt::black,
                                   metrics.ascent(f), QSizeF(textWidth, metrics.height(f, text)), true});
    };

    const QString subTitle = m_subTitle.trimmed().isEmpty() ? QString() : m_subTitle;
    if (!m_title.isEmpty() || !subTitle.isEmpty()) {
        const QFont titleFont = printFont(HeadingFont, TitlePoints, true);
        const QFont subFont = printFont(HeadingFont, SubTitlePoints, false);
        const double titleHeight = m_title.isEmpty() ? 0 : metrics.height(titleFont, m_title);
        const double subHeight = subTitle.isEmpty() ? 0 : metrics.height(subFont, subTitle);
        const double block = titleHeight + subHeight + (titleHeight > 0 && subHeight > 0 ? HeadingGap : 0);
        // Centred in the room between the top limit and the first line, never above the top limit.
        const double room = m_firstLineY.value_or(m_topLimit + block) - m_topLimit;
        double top = m_topLimit + std::max(0.0, (room - block) / 2);
        Page& first = m_document->pages.front();
        if (!m_title.isEmpty()) {
            centred(first, m_title, titleFont, top);
            top += titleHeight + HeadingGap;
        }
        if (!subTitle.isEmpty()) { centred(first, subTitle, subFont, top); }
    }

    if (m_pageNumbers) {
        const QFont footFont = printFont(HeadingFont, FooterPoints, false);
        const double footHeight = metrics.height(footFont, QString());
        const double lowest = m_document->format.printableSize().height() - footHeight;
        const double top = std::min(m_bottomLimit + FooterGap, lowest);
        const int count = static_cast<int>(m_document->pages.size());
        for (int i = 0; i < count; ++i) {
            centred(m_document->pages[static_cast<std::size_t>(i)],
                    QStringLiteral("Page %1 of %2").arg(i + 1).arg(count), footFont, top);
        }
    }
}

void SWBPrintEngine::EndDoc()
{
    ensureDocument();
    placeHeadings();
    m_ended = true;
}

void SWBPrintEngine::setPreviewSettings(bool sized, int heightTwips, int widthTwips, bool modal, bool, int zoomPercent)
{
    m_previewSized = sized;
    m_previewTwips = QSize(widthTwips, heightTwips);
    m_previewModal = modal;
    m_previewZoom = zoomPercent;
}

QSize SWBPrintEngine::previewSize() const
{
    if (!m_previewSized || m_previewTwips.isEmpty()) { return {}; }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96;
    return QSize(static_cast<int>(std::lround(m_previewTwips.width() * dpi / 1440.0)),
                 static_cast<int>(std::lround(m_previewTwips.height() * dpi / 1440.0)));
}

void SWBPrintEngine::Preview()
{
    if (!m_ended) { EndDoc(); }
    PrintPreviewWindow* window = showPrintPreview(m_document, previewSize(), m_output, m_previewModal);
    if (m_previewZoom > 0) { window->setZoom(m_previewZoom / 100.0); }
}

bool SWBPrintEngine::PrintOut()
{
    if (!m_ended) { EndDoc(); }
    return printDocument(*m_document, *m_output, DocumentRequest{m_document->title, m_copies, m_printDialog});
}

void SWBPrintEngine::Close()
{
    m_document = std::make_shared<PrintDocument>();
    m_ended = false;
}

} // namespace print
