#pragma once
// A printed document as a list of pages, each a list of drawing operations in
// twips. The printer object, the print engine and the report engine all lay
// their pages out into this form; one piece of code paints a page onto any
// device: the printer, a PDF file, the preview window or a picture.
//
// Coordinates are printer coordinates: the origin is the top left corner of
// the printable area, which lies `PageFormat::margins` inside the paper.

#include <QtCore/QMarginsF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <variant>
#include <vector>

class QPainter;

namespace print {

// The printer object's orientation codes.
constexpr int OrientationPortrait = 1;
constexpr int OrientationLandscape = 2;

// The paper of a document and the part of it a device prints on.
struct PageFormat {
    QPageSize paper = QPageSize(QPageSize::Letter);
    int orientation = OrientationPortrait;
    // The unprintable edges of the paper, in twips.
    QMarginsF margins;
    // Device pixels per inch: the unit of the device's own measures (its
    // unprintable offsets, its pen widths).
    int dpi = 600;

    // The paper's width and height in twips, in the orientation.
    QSizeF paperSize() const;
    // The printable area's size in twips.
    QSizeF printableSize() const;
    QPageLayout pageLayout() const;
    bool operator==(const PageFormat&) const = default;
};

struct TextOp {
    QPointF topLeft;
    QString text;
    QFont font;
    QColor color;
    // The line's top to its baseline, and the text's extent, as measured when
    // the page was laid out.
    double ascent = 0;
    QSizeF extent;
    // False: the text is drawn over a white ground, hiding what lies under it.
    bool transparent = true;
};

struct LineOp {
    QPointF from;
    QPointF to;
    QColor color;
    double penWidth = 0; // twips; 0 is the thinnest line the device draws
};

struct RectOp {
    QRectF rect;
    QColor color;
    double penWidth = 0;
    bool filled = false; // filled with `color`; otherwise its outline only
};

struct ImageOp {
    QRectF rect;
    QImage image;
};

using PageOp = std::variant<TextOp, LineOp, RectOp, ImageOp>;

struct Page {
    std::vector<PageOp> ops;
};

struct PrintDocument {
    QString title;
    PageFormat format;
    std::vector<Page> pages;
    // Laid out on a label stock of the format's paper: printed at its places
    // on the sheet, never shrunk to a device's printable area.
    bool stock = false;
};

// Paints one page's operations with `painter` whose coordinates are twips at
// the printable area's origin.
void paintPage(QPainter& painter, const Page& page);
// What a page's operations cover, in twips from the printable area's origin
// (an empty rectangle for a page with nothing on it).
QRectF pageBounds(const Page& page);
// The factor (at most 1) that brings what a page covers within a printable
// area of that size: a page laid out for larger paper, or for a device that
// prints nearer the edges, is shrunk to the paper it is printed on rather
// than cut at its edge.
double fitScale(const Page& page, const QSizeF& printable);
// The transform from twips to a device's pixels, `dpi` pixels per inch, with
// the origin `originPixels` (the printable area's top left corner on the device).
void setTwipsTransform(QPainter& painter, double dpi, QPointF originPixels = {});

// Renders one page as a picture of the whole paper at `dpi`, on white.
QImage renderPage(const PrintDocument& document, int pageIndex, double dpi);

} // namespace print
