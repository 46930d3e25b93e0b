// The image commands of a page: lighten and darken by the amount, straighten
// by the angle its lines run at, and crop to its contents.

#include "imaging/PageImage.h"
#include "imaging/TiffCodec.h"
#include "tests/imaging/SamplePages.h"

#include <QtGui/QPainter>
#include <gtest/gtest.h>

using namespace imaging;

namespace {

QImage grayOf(std::initializer_list<int> values)
{
    QImage image(int(values.size()), 1, QImage::Format_Grayscale8);
    int x = 0;
    for (int v : values) { image.scanLine(0)[x++] = uchar(v); }
    return image;
}

QImage page(QSize size, QColor ground, QRect mark, QColor ink = Qt::black)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.fillRect(mark, ink);
    return image;
}

} // namespace

TEST(PageImage, LightenAndDarkenMoveEachShadeByTheirShare)
{
    struct Case {
        const char* what;
        QImage (*command)(const QImage&, int);
        int percent;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"lighten 30", &lighten, 30, {77, 147, 255}},
        {"darken 30", &darken, 30, {0, 70, 179}},
        {"lighten 0", &lighten, 0, {0, 100, 255}},
        {"darken 100", &darken, 100, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage out = c.command(grayOf({0, 100, 255}), c.percent);
        ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
        for (int x = 0; x < 3; ++x) { EXPECT_EQ(out.constScanLine(0)[x], c.expected[size_t(x)]) << x; }
    }

    // A colour keeps its hue; black and white becomes gray.
    QImage colour(1, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(200, 100, 0));
    EXPECT_EQ(lighten(colour, 30).pixel(0, 0) & 0xffffff, qRgb(217, 147, 77) & 0xffffff);
    const QImage lightened = lighten(letterPage(50), 30);
    EXPECT_EQ(lightened.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(lightened.pixelColor(50, 50).red(), 77);
}

TEST(PageImage, StraightenFindsTheAngleOfTheLinesAndLevelsThem)
{
    const QImage level = letterPage(100, 7);
    for (double degrees : {-6.0, -2.5, 0.0, 1.0, 4.0}) {
        SCOPED_TRACE(degrees);
        const QImage skewed = degrees == 0 ? level : skewedPage(level, degrees);
        EXPECT_NEAR(skewAngle(skewed), degrees, 0.3);
        const QImage straight = straighten(skewed);
        EXPECT_EQ(straight.size(), skewed.size());
        EXPECT_TRUE(isBilevel(straight));
        EXPECT_NEAR(skewAngle(straight), 0, 0.3);
    }
    // Nothing to go by: left as it is.
    QImage blank(300, 200, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_EQ(skewAngle(blank), 0);
    EXPECT_EQ(straighten(blank).cacheKey(), blank.cacheKey());
}

TEST(PageImage, AutoCropKeepsTheContentsWithAMarginOfBorder)
{
    QImage specks = page(QSize(400, 300), Qt::white, QRect(100, 80, 50, 40));
    // Fewer stray dots in a row or column than the noise allowed.
    specks.setPixel(5, 290, qRgb(0, 0, 0));
    specks.setPixel(390, 7, qRgb(0, 0, 0));
    QImage lid = page(QSize(400, 300), Qt::black, QRect(40, 30, 300, 200), Qt::white);
    {
        QPainter painter(&lid);
        painter.fillRect(QRect(100, 100, 20, 20), Qt::black);
    }
    const struct {
        const char* what;
        QImage image;
        QRect kept;
    } cases[] = {
        {"a mark on white", page(QSize(400, 300), Qt::white, QRect(100, 80, 50, 40)), QRect(85, 65, 80, 70)},
        {"a mark at the edge", page(QSize(400, 300), Qt::white, QRect(0, 290, 30, 10)), QRect(0, 275, 45, 25)},
        {"stray dots", specks, QRect(85, 65, 80, 70)},
        {"a page on the scanner's black lid", lid, QRect(25, 15, 330, 230)},
        {"a blank page", page(QSize(400, 300), Qt::white, QRect()), QRect(0, 0, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage cropped = autoCrop(c.image, 15, 15, 0.005);
        EXPECT_EQ(cropped.size(), c.kept.size());
        EXPECT_EQ(cropped, c.image.copy(c.kept));
    }
    // A black-and-white page stays black and white.
    EXPECT_TRUE(isBilevel(autoCrop(letterPage(50))));
    EXPECT_LT(autoCrop(letterPage(50)).width(), letterPage(50).width());
}

TEST(PageImage, TurningSwapsTheSidesOfAQuarterTurn)
{
    const QImage image = page(QSize(40, 20), Qt::white, QRect(0, 0, 10, 5));
    const QImage quarter = turned(image, 90);
    EXPECT_EQ(quarter.size(), QSize(20, 40));
    // The top left corner goes to the top right.
    EXPECT_EQ(quarter.pixel(19, 0) & 0xffffff, 0u);
    EXPECT_EQ(quarter.pixel(0, 0) & 0xffffff, 0xffffffu);
    EXPECT_EQ(turned(image, 180).pixel(39, 19) & 0xffffff, 0u);
    EXPECT_EQ(turned(image, 360), image);
}
