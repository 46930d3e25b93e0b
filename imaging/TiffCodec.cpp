#include "imaging/TiffCodec.h"

#include "platform/runtime/AppError.h"

#include <tiffio.h>

#include <QtCore/QString>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace imaging {

namespace {

const QString TiffSource = QStringLiteral("Pagelift");

// The largest page read: 60 inches square at 1200 dots per inch, far beyond
// any scanner's bed, so that damaged bytes cannot ask for unbounded memory.
constexpr qint64 MaxPixels = qint64(72000) * 72000;
constexpr tmsize_t MaxSingleAllocation = tmsize_t(1) << 30;

// A TIFF file in memory: read from `input`, or written into `output`.
struct MemoryFile {
    const QByteArray* input = nullptr;
    QByteArray* output = nullptr;
    qint64 position = 0;
    QString error;

    qint64 size() const { return input ? input->size() : output->size(); }
};

tmsize_t readProc(thandle_t h, void* buffer, tmsize_t length)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->input || f->position >= f->size()) { return 0; }
    const qint64 n = std::min<qint64>(length, f->size() - f->position);
    std::memcpy(buffer, f->input->constData() + f->position, size_t(n));
    f->position += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t h, void* buffer, tmsize_t length)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->output || length < 0) { return -1; }
    const qint64 end = f->position + length;
    if (end > f->output->size()) { f->output->resize(end); }
    std::memcpy(f->output->data() + f->position, buffer, size_t(length));
    f->position = end;
    return length;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    qint64 base = 0;
    if (whence == SEEK_CUR) {
        base = f->position;
    } else if (whence == SEEK_END) {
        base = f->size();
    }
    const qint64 target = base + qint64(offset);
    if (target < 0) { return toff_t(-1); }
    // Writing past the end leaves a gap of zeros, as a file would.
    if (f->output && target > f->output->size()) { f->output->resize(target, '\0'); }
    f->position = target;
    return toff_t(target);
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t h) { return toff_t(static_cast<MemoryFile*>(h)->size()); }

// Reading maps the bytes as they are, without a copy.
int mapProc(thandle_t h, void** base, toff_t* size)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->input) { return 0; }
    *base = const_cast<char*>(f->input->constData());
    *size = toff_t(f->input->size());
    return 1;
}

void unmapProc(thandle_t, void*, toff_t) {}

int errorProc(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* f = static_cast<MemoryFile*>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (f->error.isEmpty()) {
        f->error = module && *module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                                     : QString::fromLocal8Bit(text);
    }
    return 1;
}

int warningProc(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle openMemory(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorProc, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningProc, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxSingleAllocation);
    TIFF* tif = TIFFClientOpenExt("page", mode, &file, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                  unmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tif);
}

[[noreturn]] void fail(const MemoryFile& file, const QString& what)
{
    throw AppError(InvalidPicture, TiffSource,
                   file.error.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, file.error));
}

void writeResolution(TIFF* tif, const QImage& image)
{
    if (image.dotsPerMeterX() <= 0 || image.dotsPerMeterY() <= 0) { return; }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.dotsPerMeterX() * 0.0254));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.dotsPerMeterY() * 0.0254));
}

void readResolution(TIFF* tif, QImage& image)
{
    float x = 0;
    float y = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) { return; }
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!(x > 0 && y > 0 && x < 100000 && y < 100000) || unit == RESUNIT_NONE) { return; }
    const double perMeter = unit == RESUNIT_CENTIMETER ? 100.0 : 1 / 0.0254;
    image.setDotsPerMeterX(int(std::lround(x * perMeter)));
    image.setDotsPerMeterY(int(std::lround(y * perMeter)));
}

bool isWhite(QRgb c) { return (c & 0xffffff) == 0xffffff; }
bool isBlack(QRgb c) { return (c & 0xffffff) == 0; }

} // namespace

bool isBilevel(const QImage& image)
{
    if (image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB) { return false; }
    const QList<QRgb> table = image.colorTable();
    return table.size() == 2
           && ((isWhite(table[0]) && isBlack(table[1])) || (isBlack(table[0]) && isWhite(table[1])));
}

QByteArray encodeTiff(const QImage& source)
{
    if (source.isNull()) { throw AppError(InvalidPicture, TiffSource, QStringLiteral("There is no picture to store.")); }
    QByteArray bytes;
    MemoryFile file;
    file.output = &bytes;
    {
        TiffHandle tif = openMemory(file, "w");
        if (!tif) { fail(file, QStringLiteral("The page could not be stored as TIFF")); }
        TIFF* t = tif.get();

        // The size first: the strip size below is reckoned from it.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(source.width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(source.height()));
        QImage image;
        if (isBilevel(source)) {
            image = source.format() == QImage::Format_Mono ? source : source.convertToFormat(QImage::Format_Mono);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            // A set bit is black when the first colour is white.
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                         isWhite(image.colorTable().at(0)) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(source.height()));
        } else {
            const bool gray = source.isGrayscale();
            image = source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, gray ? 1 : 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        }
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        writeResolution(t, image);
        // libtiff may change the line it is given (the predictor works in place),
        // and the image shares its pixels with the caller's: each line is copied.
        std::vector<uchar> line(size_t(image.bytesPerLine()));
        for (int y = 0; y < image.height(); ++y) {
            std::copy_n(image.constScanLine(y), line.size(), line.begin());
            if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0) {
                fail(file, QStringLiteral("The page could not be stored as TIFF"));
            }
        }
        if (!TIFFWriteDirectory(t)) { fail(file, QStringLiteral("The page could not be stored as TIFF")); }
    }
    if (!file.error.isEmpty()) { fail(file, QStringLiteral("The page could not be stored as TIFF")); }
    return bytes;
}

QImage decodeTiff(const QByteArray& bytes)
{
    MemoryFile file;
    file.input = &bytes;
    TiffHandle tif = openMemory(file, "rm");
    const QString unreadable = QStringLiteral("The page is not a TIFF image that can be read");
    if (!tif) { fail(file, unreadable); }
    TIFF* t = tif.get();

    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (width == 0 || height == 0 || qint64(width) * height > MaxPixels || width > 0x7fffffu / 4
        || height > 0x7fffffu) {
        fail(file, unreadable);
    }

    const bool singleBand = samples == 1 && !TIFFIsTiled(t)
                            && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
    QImage image;
    if (singleBand && (bits == 1 || bits == 8)) {
        image = QImage(int(width), int(height), bits == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8);
        if (image.isNull()) { fail(file, QStringLiteral("The page is too large to show")); }
        if (bits == 1) {
            image.setColorTable(photometric == PHOTOMETRIC_MINISWHITE
                                    ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                    : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
        }
        if (TIFFScanlineSize(t) > image.bytesPerLine()) { fail(file, unreadable); }
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(t, image.scanLine(int(y)), y, 0) < 0) { fail(file, unreadable); }
        }
        // The decoders report codes they cannot read without failing the line.
        if (!file.error.isEmpty()) { fail(file, unreadable); }
        if (bits == 8 && photometric == PHOTOMETRIC_MINISWHITE) { image.invertPixels(); }
    } else {
        // Everything else through libtiff's general reader, as 8-bit RGBA.
        image = QImage(int(width), int(height), QImage::Format_RGBA8888);
        if (image.isNull()) { fail(file, QStringLiteral("The page is too large to show")); }
        if (!TIFFReadRGBAImageOriented(t, width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                       ORIENTATION_TOPLEFT, 0)) {
            fail(file, unreadable);
        }
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    readResolution(t, image);
    return image;
}

} // namespace imaging
