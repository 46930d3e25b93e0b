#pragma once
// A page image as the complete bytes of one TIFF file, made and read in memory
// with libtiff. Black-and-white pages are stored 1 bit deep in CCITT Group 4,
// gray pages 8 bits deep and colour pages 24 bits deep, both LZW-compressed;
// the image's resolution goes with it. Reading takes any TIFF that libtiff
// reads (its first page).

#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace imaging {

// The error number of a page that cannot be made into, or read from, TIFF bytes.
constexpr long InvalidPicture = 481;

// Raises InvalidPicture for a null image.
QByteArray encodeTiff(const QImage& image);

// A 1-bit page comes back as QImage::Format_Mono, an 8-bit gray page as
// Format_Grayscale8, anything else as Format_RGB32. Raises InvalidPicture, with
// libtiff's own words, for bytes that are not a TIFF image it can read.
QImage decodeTiff(const QByteArray& bytes);

// Whether an image is black and white only (two colours, black and white).
bool isBilevel(const QImage& image);

} // namespace imaging
