#include "tests/imaging/SamplePages.h"

#include <QtGui/QPainter>
#include <random>

QImage letterPage(int dpi, unsigned seed)
{
    const int width = int(8.5 * dpi);
    const int height = 11 * dpi;
    QImage page(width, height, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    page.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    page.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    std::mt19937 random(seed);
    const int margin = dpi;
    const int lineHeight = dpi / 6;
    const int letter = std::max(2, dpi / 20);
    for (int y = margin; y + lineHeight < height - margin; y += lineHeight) {
        int x = margin;
        while (true) {
            const int word = letter * int(2 + random() % 9);
            if (x + word > width - margin) { break; }
            for (int row = y; row < y + letter * 2; ++row) {
                uchar* bits = page.scanLine(row);
                for (int col = x; col < x + word; ++col) { bits[col >> 3] |= uchar(0x80 >> (col & 7)); }
            }
            x += word + letter * 2;
        }
    }
    return page;
}

QImage skewedPage(const QImage& page, double degrees)
{
    QImage canvas(page.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.translate(page.width() / 2.0, page.height() / 2.0);
        painter.rotate(degrees);
        painter.translate(-page.width() / 2.0, -page.height() / 2.0);
        painter.drawImage(0, 0, page.convertToFormat(QImage::Format_RGB32));
    }
    QImage out = canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    out.setDotsPerMeterX(page.dotsPerMeterX());
    out.setDotsPerMeterY(page.dotsPerMeterY());
    return out;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}
