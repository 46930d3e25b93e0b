#pragma once
// The image commands of a page: lighten, darken, straighten and automatic
// crop, each giving a new image and leaving its input as it was. A black-and-
// white page that is lightened or darkened becomes gray (it has no shades
// otherwise); straightening and cropping keep a page's kind.

#include <QtGui/QImage>

namespace imaging {

// Moves every pixel `percent` of its way towards white.
QImage lighten(const QImage& image, int percent = 30);
// Moves every pixel `percent` of its way towards black.
QImage darken(const QImage& image, int percent = 30);

// The angle in degrees (clockwise, within 15 either way) by which the lines of
// a page run from their level, found from where its dark pixels lie; 0 for a
// page without enough dark pixels to tell.
double skewAngle(const QImage& image);
// The page turned by its skew angle so that its lines run level, the same
// size, the corners that turn in filled with white. A page whose lines are
// level within a tenth of a degree is given back as it is.
QImage straighten(const QImage& image);

// The page without the even border around its contents: a row or column at an
// edge counts as border while no more than `noise` (a fraction) of its pixels
// differ from the border's shade by more than `tolerance` gray levels; the
// border's shade is that of most of the four corners. `margin` pixels of
// border are kept all round. A page that is border only is given back as it is.
QImage autoCrop(const QImage& image, int tolerance = 15, int margin = 15, double noise = 0.005);

// The image turned clockwise by a multiple of 90 degrees.
QImage turned(const QImage& image, int degrees);

// A gray picture of any page, for showing it scaled.
QImage toGray(const QImage& image);

} // namespace imaging
