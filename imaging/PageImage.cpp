#include "imaging/PageImage.h"

#include "imaging/TiffCodec.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace imaging {

namespace {

using Table = std::array<uchar, 256>;

// Every sample of the page through the table: gray pages stay gray, colour
// pages keep their colours channel by channel.
QImage mapped(const QImage& image, const Table& table)
{
    const bool gray = isBilevel(image) || image.isGrayscale();
    QImage out = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const int samples = gray ? out.width() : out.width() * 4;
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int i = 0; i < samples; ++i) { row[i] = table[row[i]]; }
    }
    return out;
}

QImage gray8(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

// Black and white again, white where the gray is light.
QImage bilevelOf(const QImage& image)
{
    const QImage g = gray8(image);
    QImage out(g.size(), QImage::Format_Mono);
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    out.fill(0);
    for (int y = 0; y < g.height(); ++y) {
        const uchar* in = g.constScanLine(y);
        uchar* bits = out.scanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            if (in[x] < 128) { bits[x >> 3] |= uchar(0x80 >> (x & 7)); }
        }
    }
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

struct Point {
    float x;
    float y;
};

// How sharply the dark pixels gather into rows when the page is turned back by
// `degrees`: the sum of the squared changes between neighbouring rows' counts.
double rowSharpness(const std::vector<Point>& points, double degrees, int extent)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double s = std::sin(a);
    const double c = std::cos(a);
    std::vector<int> rows(size_t(3 * extent + 2), 0);
    for (const Point& p : points) {
        const long r = std::lround(p.y * c - p.x * s) + extent;
        if (r >= 0 && r < long(rows.size())) { ++rows[size_t(r)]; }
    }
    double sum = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const double d = rows[i] - rows[i - 1];
        sum += d * d;
    }
    return sum;
}

} // namespace

QImage lighten(const QImage& image, int percent)
{
    Table table{};
    for (int v = 0; v < 256; ++v) { table[size_t(v)] = uchar(v + ((255 - v) * percent + 50) / 100); }
    return mapped(image, table);
}

QImage darken(const QImage& image, int percent)
{
    Table table{};
    for (int v = 0; v < 256; ++v) { table[size_t(v)] = uchar((v * (100 - percent) + 50) / 100); }
    return mapped(image, table);
}

QImage toGray(const QImage& image)
{
    return gray8(image);
}

double skewAngle(const QImage& image)
{
    if (image.isNull()) { return 0; }
    // A page about 1000 pixels across tells the angle as well as the whole one.
    QImage g = gray8(image);
    if (g.width() > 1000) { g = g.scaledToWidth(1000, Qt::SmoothTransformation); }
    std::vector<Point> points;
    for (int y = 0; y < g.height(); ++y) {
        const uchar* row = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            if (row[x] < 128) { points.push_back({float(x), float(y)}); }
        }
    }
    const size_t all = size_t(g.width()) * size_t(g.height());
    if (points.size() < 50 || points.size() > all * 3 / 5) { return 0; }
    if (points.size() > 200000) {
        const size_t step = points.size() / 200000 + 1;
        std::vector<Point> fewer;
        for (size_t i = 0; i < points.size(); i += step) { fewer.push_back(points[i]); }
        points.swap(fewer);
    }
    const int extent = std::max(g.width(), g.height());
    const auto best = [&](double from, double to, double step) {
        double bestAngle = 0;
        double bestScore = -1;
        for (double a = from; a <= to + step / 2; a += step) {
            const double score = rowSharpness(points, a, extent);
            // Level wins a tie.
            if (score > bestScore || (score == bestScore && std::abs(a) < std::abs(bestAngle))) {
                bestScore = score;
                bestAngle = a;
            }
        }
        return bestAngle;
    };
    const double coarse = best(-15, 15, 0.5);
    return std::round(best(coarse - 0.5, coarse + 0.5, 0.05) * 100) / 100;
}

QImage straighten(const QImage& image)
{
    const double angle = skewAngle(image);
    if (std::abs(angle) < 0.1) { return image; }
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(image.width() / 2.0, image.height() / 2.0);
        painter.rotate(-angle);
        painter.translate(-image.width() / 2.0, -image.height() / 2.0);
        painter.drawImage(0, 0, isBilevel(image) ? gray8(image) : image);
    }
    canvas.setDotsPerMeterX(image.dotsPerMeterX());
    canvas.setDotsPerMeterY(image.dotsPerMeterY());
    if (isBilevel(image)) { return bilevelOf(canvas); }
    if (image.isGrayscale()) { return gray8(canvas); }
    return canvas;
}

QImage autoCrop(const QImage& image, int tolerance, int margin, double noise)
{
    if (image.isNull()) { return image; }
    const QImage g = gray8(image);
    const int w = g.width();
    const int h = g.height();
    const std::array<int, 4> corners{g.constScanLine(0)[0], g.constScanLine(0)[w - 1], g.constScanLine(h - 1)[0],
                                     g.constScanLine(h - 1)[w - 1]};
    int shade = corners[0];
    int agreeing = 0;
    for (int c : corners) {
        const int n = int(std::count_if(corners.begin(), corners.end(),
                                        [&](int other) { return std::abs(other - c) <= tolerance; }));
        if (n > agreeing) {
            agreeing = n;
            shade = c;
        }
    }
    const auto differs = [&](int x, int y) { return std::abs(g.constScanLine(y)[x] - shade) > tolerance; };
    const auto rowIsBorder = [&](int y, int left, int right) {
        int count = 0;
        for (int x = left; x <= right; ++x) { count += differs(x, y) ? 1 : 0; }
        return count <= noise * (right - left + 1);
    };
    const auto columnIsBorder = [&](int x, int top, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) { count += differs(x, y) ? 1 : 0; }
        return count <= noise * (bottom - top + 1);
    };
    int top = 0;
    while (top < h && rowIsBorder(top, 0, w - 1)) { ++top; }
    if (top == h) { return image; }
    int bottom = h - 1;
    while (bottom > top && rowIsBorder(bottom, 0, w - 1)) { --bottom; }
    int left = 0;
    while (left < w - 1 && columnIsBorder(left, top, bottom)) { ++left; }
    int right = w - 1;
    while (right > left && columnIsBorder(right, top, bottom)) { --right; }
    top = std::max(0, top - margin);
    left = std::max(0, left - margin);
    bottom = std::min(h - 1, bottom + margin);
    right = std::min(w - 1, right + margin);
    return image.copy(QRect(left, top, right - left + 1, bottom - top + 1));
}

QImage turned(const QImage& image, int degrees)
{
    if (image.isNull() || degrees % 360 == 0) { return image; }
    const QImage source = isBilevel(image) ? gray8(image) : image;
    return source.transformed(QTransform().rotate(degrees));
}

} // namespace imaging
