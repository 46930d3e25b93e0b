#include "core/ProgramIcon.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // A rounded tile of deep blue.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 62, 122));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The dish, tilted up to the right, on its post.
    p.setBrush(QColor(235, 238, 242));
    p.save();
    p.translate(28, 34);
    p.rotate(-35);
    QPainterPath dish;
    dish.moveTo(-20, 0);
    dish.quadTo(0, 26, 20, 0);
    dish.closeSubpath();
    p.drawPath(dish);
    p.setPen(QPen(QColor(235, 238, 242), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 10), QPointF(0, -14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 196, 40));
    p.drawEllipse(QPointF(0, -16), 4, 4);
    p.restore();
    p.setBrush(QColor(235, 238, 242));
    p.drawRect(QRectF(25, 40, 6, 14));
    p.drawRoundedRect(QRectF(17, 52, 22, 5), 2, 2);

    // Three waves from the signal.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 196, 40), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double r = 8 + i * 6;
        p.drawArc(QRectF(46 - r, 14 - r, 2 * r, 2 * r), 200 * 16, 70 * 16);
    }
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) { icon.addPixmap(drawIcon(size)); }
    return icon;
}
