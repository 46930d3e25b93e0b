// Pages as TIFF bytes: what is stored comes back pixel for pixel, with its
// resolution, and bytes that are not a page are refused with an error.

#include "imaging/TiffCodec.h"
#include "platform/runtime/AppError.h"
#include "tests/imaging/SamplePages.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

QImage bilevel(int w, int h, bool whiteFirst)
{
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable(whiteFirst ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                   : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) { image.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 1 : 0); }
    }
    return image;
}

QImage gray(int w, int h)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) { image.scanLine(y)[x] = uchar((x * 11 + y * 5) % 256); }
    }
    return image;
}

QImage colour(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) { image.setPixel(x, y, qRgb((x * 9) % 256, (y * 13) % 256, (x + y) % 256)); }
    }
    return image;
}

QImage withDpi(QImage image, int dpi)
{
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    return image;
}

} // namespace

TEST(TiffCodec, PagesComeBackPixelForPixelWithTheirKindAndResolution)
{
    struct Case {
        const char* what;
        QImage image;
        QImage::Format readAs;
    };
    const Case cases[] = {
        {"black and white, white first", withDpi(bilevel(203, 97, true), 200), QImage::Format_Mono},
        {"black and white, black first", withDpi(bilevel(64, 40, false), 300), QImage::Format_Mono},
        {"black and white, one pixel", withDpi(bilevel(1, 1, true), 200), QImage::Format_Mono},
        {"gray", withDpi(gray(131, 77), 150), QImage::Format_Grayscale8},
        {"colour", withDpi(colour(90, 61), 100), QImage::Format_RGB32},
        {"colour with alpha", withDpi(colour(33, 20).convertToFormat(QImage::Format_ARGB32), 72), QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = encodeTiff(c.image);
        ASSERT_TRUE(bytes.startsWith("II*") || bytes.startsWith("MM"));
        const QImage back = decodeTiff(bytes);
        EXPECT_EQ(back.format(), c.readAs);
        EXPECT_TRUE(samePixels(back, c.image));
        EXPECT_NEAR(back.dotsPerMeterX(), c.image.dotsPerMeterX(), 1);
        EXPECT_NEAR(back.dotsPerMeterY(), c.image.dotsPerMeterY(), 1);
    }
}

TEST(TiffCodec, ABlackAndWhitePageIsStoredFaxCompressed)
{
    const QImage page = letterPage(200);
    const QByteArray bytes = encodeTiff(page);
    // Uncompressed the page is 1700 / 8 * 2200 bytes.
    EXPECT_LT(bytes.size(), 213 * 2200 / 8);
    const QImage back = decodeTiff(bytes);
    EXPECT_TRUE(isBilevel(back));
    EXPECT_TRUE(samePixels(back, page));
}

TEST(TiffCodec, BytesThatAreNotAPageAreRefused)
{
    const QByteArray good = encodeTiff(letterPage(100));
    QByteArray badStrip = good;
    // The header and directory stay, the compressed picture is garbled.
    for (qsizetype i = 8; i < badStrip.size() / 2; ++i) { badStrip[i] = char(0); }
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"text", QByteArray("not a picture at all")},
        {"a header only", QByteArray("II*\0\x08\0\0\0", 8)},
        {"cut short", good.left(good.size() / 3)},
        {"garbled", badStrip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decodeTiff(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), InvalidPicture);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    EXPECT_THROW(encodeTiff(QImage()), AppError);
}
