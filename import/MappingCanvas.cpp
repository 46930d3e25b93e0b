#include "import/MappingCanvas.h"

#include "import/FieldMapping.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGraphicsLineItem>

namespace qximport {

namespace {
// The colours of the model are the original's, blue in the high byte.
QColor colorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

MappingCanvas::MappingCanvas(QWidget* page) : QGraphicsView(page)
{
    setObjectName(QStringLiteral("MappingCanvas"));
    setScene(&m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setRenderHint(QPainter::Antialiasing);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->installEventFilter(this);
    setGeometry(page->rect());
    m_scene.setSceneRect(page->rect());
    raise();
}

bool MappingCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_scene.setSceneRect(parentWidget()->rect());
    }
    return QGraphicsView::eventFilter(watched, event);
}

void MappingCanvas::sync(const FieldMapper& model)
{
    m_scene.clear();
    auto drawConnector = [this](const Connector& c) {
        if (!c.visible()) { return; }
        QPen pen(colorOf(c.color()), 2);
        for (int i = 0; i < 7; ++i) {
            const LineSegment& s = c.lines()[i];
            auto* item = m_scene.addLine(s.x1 / TwipsPerPixel, s.y1 / TwipsPerPixel, s.x2 / TwipsPerPixel,
                                         s.y2 / TwipsPerPixel, pen);
            item->setData(0, c.lineNames().value(i));
        }
    };
    for (const auto& mapping : model.mappings()) { drawConnector(*mapping.connector); }
    if (model.dragConnector()) { drawConnector(*model.dragConnector()); }
    raise();
}

QList<QGraphicsItem*> MappingCanvas::lineItems() const
{
    return m_scene.items(Qt::AscendingOrder);
}

} // namespace qximport
