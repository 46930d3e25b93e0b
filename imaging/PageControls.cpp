#include "imaging/PageControls.h"

#include "imaging/PageImage.h"
#include "imaging/TiffCodec.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace imaging {

namespace {

constexpr double MaxZoom = 16;
constexpr double MinZoom = 0.02;

// Black-and-white pages are shown through gray, so that they read well when scaled down.
QImage forDisplay(const QImage& image)
{
    return isBilevel(image) ? toGray(image) : image;
}

} // namespace

ThumbnailControl::ThumbnailControl(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setObjectName(QStringLiteral("XpressThumb%1").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void ThumbnailControl::setImage(const QImage& image)
{
    m_image = image;
    m_scaled = QImage();
    update();
}

void ThumbnailControl::setSelectionMark(int mark)
{
    if (m_mark == mark) { return; }
    m_mark = mark;
    update();
}

void ThumbnailControl::resizeEvent(QResizeEvent* event)
{
    m_scaled = QImage();
    QWidget::resizeEvent(event);
}

void ThumbnailControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    if (!m_image.isNull() && inner.isValid()) {
        if (m_scaled.isNull()) {
            m_scaled = forDisplay(m_image).scaled(inner.size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(devicePixelRatioF());
        }
        const QSizeF shown = m_scaled.deviceIndependentSize();
        const QPointF at(inner.x() + (inner.width() - shown.width()) / 2, inner.y() + (inner.height() - shown.height()) / 2);
        painter.fillRect(QRectF(at, shown), Qt::white);
        painter.drawImage(at, m_scaled);
    }
    if (m_mark == 3) {
        painter.setPen(QPen(palette().highlight(), 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    } else {
        painter.setPen(QPen(palette().mid(), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().text(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void ThumbnailControl::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown(m_index, event->button());
    event->accept();
}

void ThumbnailControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) { Q_EMIT clicked(m_index); }
    event->accept();
}

void ThumbnailControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT mouseDown(m_index, Qt::LeftButton);
        Q_EMIT clicked(m_index);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The large view's picture at its zoom. Zoomed out, it draws a copy scaled
// once; zoomed in, the part on the screen.
class LargeViewCanvas : public QWidget {
public:
    explicit LargeViewCanvas(LargeView& view) : QWidget(&view), m_view(view) {}
    void invalidate()
    {
        m_scaled = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        const QImage& image = m_view.m_image;
        if (image.isNull()) { return; }
        const double zoom = m_view.m_zoom;
        if (zoom < 1) {
            if (m_scaled.isNull()) {
                m_scaled = image.scaled(size() * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaled.setDevicePixelRatio(devicePixelRatioF());
            }
            painter.drawImage(QPointF(0, 0), m_scaled);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(zoom, zoom);
        const QRectF source = QRectF(event->rect()).adjusted(-zoom, -zoom, zoom, zoom);
        const QRectF pixels(source.x() / zoom, source.y() / zoom, source.width() / zoom, source.height() / zoom);
        painter.drawImage(pixels, image, pixels);
    }

private:
    LargeView& m_view;
    QImage m_scaled;
};

LargeView::LargeView(QWidget* parent) : QScrollArea(parent), m_canvas(new LargeViewCanvas(*this))
{
    setObjectName(QStringLiteral("XpressFull"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setWidget(m_canvas);
    m_canvas->resize(0, 0);
}

void LargeView::setImage(const QImage& image)
{
    m_image = forDisplay(image);
    m_quarterTurns = 0;
    setZoom(m_zoom);
}

void LargeView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    const QSize size = m_image.isNull() ? QSize(0, 0)
                                        : QSize(std::max(1, int(m_image.width() * m_zoom)),
                                                std::max(1, int(m_image.height() * m_zoom)));
    m_canvas->resize(size);
    static_cast<LargeViewCanvas*>(m_canvas)->invalidate();
}

void LargeView::zoomToWidth()
{
    if (m_image.isNull()) { return; }
    int width = maximumViewportSize().width();
    // A page taller than the view at that width needs the vertical scroll bar's room.
    if (double(m_image.height()) * width / m_image.width() > maximumViewportSize().height()) {
        width -= verticalScrollBar()->sizeHint().width();
    }
    setZoom(double(std::max(1, width)) / m_image.width());
}

void LargeView::zoomBy(double factor)
{
    setZoom(m_zoom * factor);
}

void LargeView::turn(int degrees)
{
    if (m_image.isNull()) { return; }
    m_image = turned(m_image, degrees);
    m_quarterTurns = (m_quarterTurns + degrees / 90) % 4;
    setZoom(m_zoom);
}

} // namespace imaging
