#include "imaging/PagePrint.h"

#include "platform/print/PrintOutput.h"

namespace imaging {

print::PrintDocument pagePrintDocument(const QImage& image, const print::PageFormat& format, const QString& title)
{
    // The page's size on paper by its resolution; by its pixels when it has none.
    QSizeF size(image.width(), image.height());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        size = QSizeF(image.width() / double(image.dotsPerMeterX()), image.height() / double(image.dotsPerMeterY()));
    }
    const double scale = std::min(PrintBox::Width / size.width(), PrintBox::Height / size.height());
    const QSizeF drawn = size * scale;
    const QRectF rect(PrintBox::Left + (PrintBox::Width - drawn.width()) / 2,
                      PrintBox::Top + (PrintBox::Height - drawn.height()) / 2, drawn.width(), drawn.height());

    print::PrintDocument document;
    document.title = title;
    document.format = format;
    print::Page page;
    page.ops.emplace_back(print::ImageOp{rect, image});
    document.pages.push_back(std::move(page));
    return document;
}

bool printPage(const QImage& image, print::PrintOutput& output, const QString& title)
{
    output.checkReady();
    const print::PrintDocument document = pagePrintDocument(image, output.pageFormat(), title);
    return print::printDocument(document, output, print::DocumentRequest{title, 1, false});
}

} // namespace imaging
