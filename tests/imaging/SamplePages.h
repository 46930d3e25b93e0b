#pragma once
// Pages to scan, edit and store in the imaging tests and benchmarks: a letter
// page of text-like lines, black and white at a resolution, like a scanned
// contract.

#include <QtGui/QImage>

// A letter page (8.5 by 11 inches) at `dpi`: lines of words as black bars on
// white, laid out from `seed`.
QImage letterPage(int dpi = 200, unsigned seed = 1);

// The same page turned by `degrees` (clockwise), still black and white.
QImage skewedPage(const QImage& page, double degrees);

// Whether two pages show the same pixels, whatever their format.
bool samePixels(const QImage& a, const QImage& b);
