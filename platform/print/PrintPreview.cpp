#include "platform/print/PrintPreview.h"

#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintDocument.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace print {

namespace {

constexpr int PaperGap = 16; // pixels of grey around the paper
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8;

const QList<int> ZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};

} // namespace

// One page of the document on its paper, at the window's zoom.
class PreviewPage : public QWidget {
public:
    explicit PreviewPage(const PrintDocument& document, QWidget* parent) : QWidget(parent), m_document(document)
    {
        setObjectName(QStringLiteral("pagePreview"));
        setAutoFillBackground(false);
    }

    void show(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSizeF paper = paperPixels();
        resize(static_cast<int>(std::ceil(paper.width())) + 2 * PaperGap,
               static_cast<int>(std::ceil(paper.height())) + 2 * PaperGap);
        update();
    }

    double pixelsPerInch() const { return logicalDpiX() * m_zoom; }
    QSizeF paperPixels() const { return m_document.format.paperSize() * (pixelsPerInch() / 1440.0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QRectF paper(QPointF(PaperGap, PaperGap), paperPixels());
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        if (m_page < 0 || m_page >= static_cast<int>(m_document.pages.size())) { return; }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setClipRect(paper);
        const double dpi = pixelsPerInch();
        const QPointF origin = paper.topLeft() + QPointF(m_document.format.margins.left() * dpi / 1440.0,
                                                         m_document.format.margins.top() * dpi / 1440.0);
        setTwipsTransform(painter, dpi, origin);
        paintPage(painter, m_document.pages[static_cast<std::size_t>(m_page)]);
    }

private:
    const PrintDocument& m_document;
    int m_page = 0;
    double m_zoom = 1;
};

PrintPreviewWindow::PrintPreviewWindow(std::shared_ptr<const PrintDocument> document,
                                       std::shared_ptr<PrintOutput> printOutput, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)),
      m_printOutput(printOutput ? std::move(printOutput) : Printer().output()), m_scroll(new QScrollArea(this)),
      m_view(new PreviewPage(*m_document, m_scroll)), m_pageBox(new QSpinBox(this)), m_pageCount(new QLabel(this)),
      m_zoomBox(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(m_document->title.isEmpty() ? QStringLiteral("Print Preview")
                                               : QStringLiteral("Print Preview - ") + m_document->title);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrPreview"));
    const auto addAction = [this, bar](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        auto* action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) { action->setShortcut(key); }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_first = addAction("actFirstPage", QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                        [this] { setCurrentPage(0); });
    m_previous = addAction("actPreviousPage", QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp),
                           [this] { setCurrentPage(m_page - 1); });
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(new QLabel(QStringLiteral(" Page "), this));
    bar->addWidget(m_pageBox);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    m_next = addAction("actNextPage", QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown),
                       [this] { setCurrentPage(m_page + 1); });
    m_last = addAction("actLastPage", QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End),
                       [this] { setCurrentPage(pageCount() - 1); });
    bar->addSeparator();
    addAction("actZoomOut", QStringLiteral("Zoom Out"), QKeySequence(QKeySequence::ZoomOut), [this] {
        const int percent = static_cast<int>(std::lround(m_zoom * 100));
        auto below = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(), [percent](int step) { return step < percent; });
        setZoom((below == ZoomSteps.rend() ? ZoomSteps.first() : *below) / 100.0);
    });
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->addItem(QStringLiteral("Fit Width"), -1);
    m_zoomBox->addItem(QStringLiteral("Whole Page"), -2);
    for (int step : ZoomSteps) { m_zoomBox->addItem(QString::number(step) + QLatin1Char('%'), step); }
    bar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int value = m_zoomBox->itemData(index).toInt();
        if (value == -1) {
            fitWidth();
        } else if (value == -2) {
            fitPage();
        } else {
            setZoom(value / 100.0);
        }
    });
    addAction("actZoomIn", QStringLiteral("Zoom In"), QKeySequence(QKeySequence::ZoomIn), [this] {
        const int percent = static_cast<int>(std::lround(m_zoom * 100));
        auto above = std::find_if(ZoomSteps.begin(), ZoomSteps.end(), [percent](int step) { return step > percent; });
        setZoom((above == ZoomSteps.end() ? ZoomSteps.last() : *above) / 100.0);
    });
    bar->addSeparator();
    addAction("actPrint", QStringLiteral("&Print..."), QKeySequence(QKeySequence::Print), [this] { printDocument(); });
    addAction("actSavePdf", QStringLiteral("Save as P&DF..."), QKeySequence(), [this] { savePdf(); });
    bar->addSeparator();
    addAction("actClose", QStringLiteral("&Close"), QKeySequence(Qt::Key_Escape), [this] { close(); });

    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    resize(800, 600);
    applyZoom(1, Fit::Width);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

int PrintPreviewWindow::pageCount() const
{
    return static_cast<int>(m_document->pages.size());
}

void PrintPreviewWindow::setCurrentPage(int page)
{
    const int last = std::max(0, pageCount() - 1);
    m_page = std::clamp(page, 0, last);
    m_view->show(m_page, m_zoom);
    m_scroll->verticalScrollBar()->setValue(0);
    showState();
}

void PrintPreviewWindow::setZoom(double zoom)
{
    applyZoom(zoom, Fit::None);
}

void PrintPreviewWindow::fitWidth()
{
    applyZoom(pageZoomFor(Fit::Width), Fit::Width);
}

void PrintPreviewWindow::fitPage()
{
    applyZoom(pageZoomFor(Fit::Page), Fit::Page);
}

double PrintPreviewWindow::pageZoomFor(Fit fit) const
{
    const QSizeF paperAtOne = m_document->format.paperSize() * (logicalDpiX() / 1440.0);
    // The room without scroll bars, whichever the zoom shown now needs: the
    // fit is the same from any zoom, and cannot bring up the scroll bar that
    // would make it fit differently. A pixel to spare, as the paper is
    // rounded up to whole pixels.
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * PaperGap + 1, 2 * PaperGap + 1);
    if (paperAtOne.isEmpty() || room.width() <= 0 || room.height() <= 0) { return m_zoom; }
    const double across = room.width() / paperAtOne.width();
    if (fit == Fit::Width) {
        // A paper higher than the room at that width brings the vertical
        // scroll bar, which takes its width from the paper's.
        if (paperAtOne.height() * across <= room.height()) { return std::max(MinZoom, across); }
        const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
        return std::max(MinZoom, (room.width() - bar) / paperAtOne.width());
    }
    return std::min(across, room.height() / paperAtOne.height());
}

void PrintPreviewWindow::applyZoom(double zoom, Fit fit)
{
    m_fit = fit;
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    m_view->show(m_page, m_zoom);
    showState();
}

void PrintPreviewWindow::refit()
{
    if (m_fit != Fit::None) { applyZoom(pageZoomFor(m_fit), m_fit); }
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize) { refit(); }
    return QWidget::eventFilter(watched, event);
}

void PrintPreviewWindow::showState()
{
    const int count = pageCount();
    const QSignalBlocker blockPage(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(QStringLiteral(" of ") + QString::number(count) + QLatin1Char(' '));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    const QSignalBlocker blockZoom(m_zoomBox);
    if (m_fit == Fit::Width) {
        m_zoomBox->setCurrentIndex(0);
    } else if (m_fit == Fit::Page) {
        m_zoomBox->setCurrentIndex(1);
    } else {
        const int percent = static_cast<int>(std::lround(m_zoom * 100));
        const int index = m_zoomBox->findData(percent);
        if (index >= 0) {
            m_zoomBox->setCurrentIndex(index);
        } else {
            m_zoomBox->setCurrentIndex(-1);
        }
    }
}

bool PrintPreviewWindow::printDocument()
{
    try {
        return print::printDocument(*m_document, *m_printOutput, DocumentRequest{m_document->title, 1, true});
    } catch (const AppError& error) {
        MsgBox(QStringLiteral("The document was not printed.") + QLatin1Char('\r') + error.description(),
               MsgButtons::Exclamation, windowTitle());
        return false;
    }
}

bool PrintPreviewWindow::savePdf()
{
    const std::optional<QString> path = printDialogs().pdfFileName(pdfFileNameFor(m_document->title));
    if (!path) { return false; }
    try {
        writePdf(*m_document, *path);
        return true;
    } catch (const AppError& error) {
        MsgBox(QStringLiteral("The document was not saved.") + QLatin1Char('\r') + error.description(),
               MsgButtons::Exclamation, windowTitle());
        return false;
    }
}

PrintPreviewWindow* showPrintPreview(std::shared_ptr<const PrintDocument> document, QSize size,
                                     std::shared_ptr<PrintOutput> printOutput, bool modal)
{
    auto* window = new PrintPreviewWindow(std::move(document), std::move(printOutput));
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) { window->setWindowModality(Qt::ApplicationModal); }
    if (size.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
        size = QSize(available.width() * 3 / 4, available.height() * 3 / 4);
    }
    window->resize(size);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace print
