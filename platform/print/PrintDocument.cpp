#include "platform/print/PrintDocument.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>

namespace print {

namespace {

constexpr double TwipsPerPoint = 20.0;

QPen penOf(const QColor& color, double width)
{
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Paints operations in order, changing the painter's pen and font only when
// an operation needs another one (every change is written into a PDF file).
struct OpPainter {
    QPainter& painter;
    QColor penColor = Qt::black;
    double penWidth = -1;

    void usePen(const QColor& color, double width)
    {
        if (color == penColor && width == penWidth) { return; }
        painter.setPen(penOf(color, width));
        penColor = color;
        penWidth = width;
    }

    void operator()(const TextOp& op)
    {
        if (painter.font() != op.font) { painter.setFont(op.font); }
        if (!op.transparent) { painter.fillRect(QRectF(op.topLeft, op.extent), Qt::white); }
        // Text takes only the pen's colour.
        usePen(op.color, penWidth < 0 ? 0 : penWidth);
        painter.drawText(QPointF(op.topLeft.x(), op.topLeft.y() + op.ascent), op.text);
    }
    void operator()(const LineOp& op)
    {
        usePen(op.color, op.penWidth);
        painter.drawLine(op.from, op.to);
    }
    void operator()(const RectOp& op)
    {
        if (op.filled) {
            painter.fillRect(op.rect, op.color);
            return;
        }
        usePen(op.color, op.penWidth);
        painter.drawRect(op.rect);
    }
    void operator()(const ImageOp& op) { painter.drawImage(op.rect, op.image); }
};

} // namespace

QSizeF PageFormat::paperSize() const
{
    // In the units the paper is defined in, so that A4's 210 by 297
    // millimetres are not first rounded to whole points.
    QSizeF twips;
    switch (paper.definitionUnits()) {
    case QPageSize::Millimeter: twips = paper.size(QPageSize::Millimeter) * (1440 / 25.4); break;
    case QPageSize::Inch: twips = paper.size(QPageSize::Inch) * 1440.0; break;
    default: twips = paper.size(QPageSize::Point) * TwipsPerPoint; break;
    }
    return orientation == OrientationLandscape ? twips.transposed() : twips;
}

QSizeF PageFormat::printableSize() const
{
    const QSizeF size = paperSize();
    return {size.width() - margins.left() - margins.right(), size.height() - margins.top() - margins.bottom()};
}

QPageLayout PageFormat::pageLayout() const
{
    return QPageLayout(paper, orientation == OrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       margins / TwipsPerPoint, QPageLayout::Point);
}

void paintPage(QPainter& painter, const Page& page)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    OpPainter paint{painter};
    for (const PageOp& op : page.ops) { std::visit(paint, op); }
    painter.restore();
}

QRectF pageBounds(const Page& page)
{
    QRectF bounds;
    const auto add = [&bounds](const QRectF& r) { bounds = bounds.isNull() ? r : bounds.united(r); };
    for (const PageOp& op : page.ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            add(QRectF(text->topLeft, text->extent));
        } else if (const auto* line = std::get_if<LineOp>(&op)) {
            const double half = line->penWidth / 2;
            add(QRectF(line->from, line->to).normalized().adjusted(-half, -half, half, half));
        } else if (const auto* rect = std::get_if<RectOp>(&op)) {
            add(rect->rect.normalized());
        } else if (const auto* image = std::get_if<ImageOp>(&op)) {
            add(image->rect.normalized());
        }
    }
    return bounds;
}

double fitScale(const Page& page, const QSizeF& printable)
{
    const QRectF bounds = pageBounds(page);
    // A twentieth of a point is within what any device rounds away.
    constexpr double Slack = 1;
    double scale = 1;
    if (bounds.right() > printable.width() + Slack && bounds.right() > 0) {
        scale = std::min(scale, printable.width() / bounds.right());
    }
    if (bounds.bottom() > printable.height() + Slack && bounds.bottom() > 0) {
        scale = std::min(scale, printable.height() / bounds.bottom());
    }
    return scale;
}

void setTwipsTransform(QPainter& painter, double dpi, QPointF originPixels)
{
    const double scale = dpi / 1440.0;
    painter.setWorldTransform(QTransform(scale, 0, 0, scale, originPixels.x(), originPixels.y()));
}

QImage renderPage(const PrintDocument& document, int pageIndex, double dpi)
{
    const QSizeF paper = document.format.paperSize() * (dpi / 1440.0);
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(document.pages.size())) { return image; }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF origin(document.format.margins.left() * dpi / 1440.0, document.format.margins.top() * dpi / 1440.0);
    setTwipsTransform(painter, dpi, origin);
    paintPage(painter, document.pages[static_cast<std::size_t>(pageIndex)]);
    return image;
}

} // namespace print
