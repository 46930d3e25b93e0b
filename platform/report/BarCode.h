#pragma once
// Bar codes drawn by libzint: the dark bars (or modules) of a symbol for some
// data, as rectangles scaled into an area of the page.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace report {

// The symbologies a report can print: code128, code39, ean13, upca, i2of5,
// qr, datamatrix, pdf417 (names read without regard to case).
QStringList barCodeSymbologies();
bool isBarCodeSymbology(const QString& name);

// The symbol's dark rectangles filling `area` (two-dimensional symbols keep
// their squares and are centred). Raises a formula error (20515) naming the
// data when the symbology cannot encode it (a letter in an EAN, ...).
std::vector<QRectF> barCodeBars(const QString& symbology, const QString& data, const QRectF& area);

} // namespace report
