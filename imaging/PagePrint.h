#pragma once
// A page printed by itself: one printed page with the page's own image (as it
// would be saved, never the turned or zoomed view) in a box 7.5 inches wide
// and 10 inches high whose top left corner lies a quarter inch inside the
// printable area, as large as the box holds it with its proportions, centred.

#include "platform/print/PrintDocument.h"

namespace print {
class PrintOutput;
}

namespace imaging {

namespace PrintBox {
constexpr double Left = 360;
constexpr double Top = 360;
constexpr double Width = 10800;
constexpr double Height = 14400;
}

// The document of one page on paper of that format.
print::PrintDocument pagePrintDocument(const QImage& image, const print::PageFormat& format, const QString& title);

// Prints the page on an output; false when the person cancelled (the choice of
// a PDF file). Raises when printing fails.
bool printPage(const QImage& image, print::PrintOutput& output, const QString& title);

} // namespace imaging
