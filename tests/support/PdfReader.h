#pragma once
// Reads printed PDF files back with poppler's own tools (Debian package
// poppler-utils): the text of each page as pdftotext lays it out, the words
// with their boxes, the page count and size, and a page as a picture.

#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

// One word on a page, its box in points from the page's top left corner.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfInfo {
    int pages = 0;
    // Every page's size in points, in order.
    QList<QSizeF> pageSizes;
};

// The text of each page, as `pdftotext -layout` lays it out (lines kept in
// their places, columns by spaces). A file the tool cannot read fails the test.
QStringList pdfPages(const QString& path);
// The page count and page sizes.
PdfInfo pdfInfo(const QString& path);
// Every word with its box, page by page, in the order the pages give them.
QList<PdfWord> pdfWords(const QString& path);
// The words of one page that read as `text` (a single word).
QList<PdfWord> pdfWordsReading(const QList<PdfWord>& words, const QString& text, int page = 0);
// One page (from 1) rendered by pdftoppm at `dpi`.
QImage pdfPagePicture(const QString& path, int page, int dpi = 100);
// The non-blank lines of a page's text, each with its runs of blanks made one.
QStringList textLines(const QString& pageText);
