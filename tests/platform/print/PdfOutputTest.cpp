// Printed documents written as real PDF files, read back with poppler's
// tools: the texts and their order on each page, the page count and size, the
// printer of Printer Setup when it saves PDF files, and the failures that are
// said rather than taken for printed.

#include "platform/print/PrintDialogs.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/TextMetrics.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtPrintSupport/QPrinter>
#include <gtest/gtest.h>

using namespace print;
using namespace printtest;

namespace {

// Prints three pages of two lines each in `orientation` with the printer object.
void printThreePages(PrinterObject& printer)
{
    printer.setFontName(QStringLiteral("arial"));
    printer.setFontSize(12);
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) { printer.NewPage(); }
        printer.setCurrentX(720);
        printer.setCurrentY(720);
        printer.Print(QStringLiteral("Page %1 first").arg(page));
        printer.setCurrentX(720);
        printer.setCurrentY(1440);
        printer.Print(QStringLiteral("Page %1 second").arg(page));
    }
    printer.EndDoc();
}

TEST(PdfOutput, PagesTextsAndPaperComeOutAsPrintedInEitherOrientation)
{
    struct Case {
        const char* name;
        int orientation;
        QSizeF pagePoints;
    };
    const Case cases[] = {
        {"portrait", OrientationPortrait, QSizeF(612, 792)},
        {"landscape", OrientationLandscape, QSizeF(792, 612)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto pdf = std::make_shared<PdfOutput>(letter(c.orientation), PdfOutput::numberedFiles(folder.path(), "doc"));
        PrinterObject printer(pdf);
        printThreePages(printer);
        ASSERT_EQ(pdf->writtenFiles().size(), 1);
        const QString file = pdf->writtenFiles().first();
        const PdfInfo info = pdfInfo(file);
        EXPECT_EQ(info.pages, 3);
        ASSERT_EQ(info.pageSizes.size(), 3);
        EXPECT_EQ(info.pageSizes[2], c.pagePoints);
        const QStringList pages = pdfPages(file);
        ASSERT_EQ(pages.size(), 3);
        for (int page = 1; page <= 3; ++page) {
            EXPECT_EQ(textLines(pages[page - 1]),
                      (QStringList{QStringLiteral("Page %1 first").arg(page), QStringLiteral("Page %1 second").arg(page)}));
        }
    }
}

TEST(PdfOutput, TextTakesTheRoomItWasMeasuredToTake)
{
    // Each text is printed at a known point; its word boxes in the file start
    // there and end where TextWidth said, to a hundredth of an inch.
    struct Case {
        double points;
        bool bold;
    };
    const Case cases[] = {{8, false}, {10, false}, {13, true}, {20, false}};
    TempFolder folder;
    auto pdf = std::make_shared<PdfOutput>(letter(), PdfOutput::numberedFiles(folder.path(), "measure"));
    PrinterObject printer(pdf);
    printer.setFontName(QStringLiteral("arial"));
    QList<double> widths;
    QList<double> heights;
    double y = 0;
    for (const Case& c : cases) {
        printer.setFontSize(c.points);
        printer.setFontBold(c.bold);
        const QString text = QStringLiteral("Serial%1Wide").arg(c.points);
        widths.append(printer.TextWidth(text));
        heights.append(printer.TextHeight(text));
        printer.setCurrentX(1000);
        printer.setCurrentY(y);
        printer.Print(text);
        y += 1440;
    }
    printer.EndDoc();
    const QList<PdfWord> words = pdfWords(pdf->writtenFiles().value(0));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].points);
        const auto found = pdfWordsReading(words, QStringLiteral("Serial%1Wide").arg(cases[i].points));
        ASSERT_EQ(found.size(), 1);
        const double quarterInch = 18; // the PDF's unprintable edge, in points
        EXPECT_NEAR(found[0].xMin, quarterInch + 1000 / 20.0, 1);
        EXPECT_NEAR(found[0].xMax - found[0].xMin, widths[i] / 20.0, 0.72);
        EXPECT_NEAR(found[0].yMin, quarterInch + i * 72.0, 1);
        EXPECT_NEAR(found[0].yMax - found[0].yMin, heights[i] / 20.0, 0.72);
    }
}

TEST(PdfOutput, AFileThatCannotBeWrittenIsAnErrorAndNothingIsLeft)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("no such folder/report.pdf"));
    auto pdf = std::make_shared<PdfOutput>(letter(), [path](const DocumentRequest&) { return path; });
    PrinterObject printer(pdf);
    try {
        printer.Print(QStringLiteral("never written"));
        FAIL() << "the document began";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), PrintError::FileAccess);
        EXPECT_TRUE(error.description().contains(path));
    }
    // The rest of that document is dropped without raising again, and its
    // EndDoc ends it quietly: the failure was said once.
    printer.Print(QStringLiteral("dropped"));
    printer.NewPage();
    printer.EndDoc();
    EXPECT_FALSE(printer.documentOpen());
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// The printer of Printer Setup, set to save PDF files, for one test; put back afterwards.
class SetupPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = std::make_unique<QPrinter>();
        copy(printerSettings(), *m_saved);
        printerSettings().setOutputFormat(QPrinter::PdfFormat);
        printerSettings().setOutputFileName(QString());
        printerSettings().setPageSize(QPageSize(QPageSize::Letter));
        printerSettings().setPageOrientation(QPageLayout::Portrait);
        printerSettings().setCopyCount(1);
    }
    void TearDown() override { copy(*m_saved, printerSettings()); }

    static void copy(const QPrinter& from, QPrinter& to)
    {
        to.setOutputFormat(from.outputFormat());
        if (from.outputFormat() == QPrinter::NativeFormat) { to.setPrinterName(from.printerName()); }
        to.setOutputFileName(from.outputFileName());
        to.setPageLayout(from.pageLayout());
        to.setCopyCount(from.copyCount());
    }

    TempFolder folder;
    ScopedScriptedPrintDialogs dialogs;

private:
    std::unique_ptr<QPrinter> m_saved;
};

TEST_F(SetupPrinter, APrinterSavingPdfFilesAsksForEachFileAndACancelPrintsNothing)
{
    PrinterOutput output(printerSettings());
    PrinterObject printer(std::make_shared<PrinterOutput>(printerSettings()));
    printer.setDocName(QStringLiteral("Inventory Receiving Report - Error Log"));
    printer.setOrientation(OrientationLandscape);
    dialogs.queuePdfFile(folder.file(QStringLiteral("first.pdf")));
    dialogs.queuePdfCancel();

    printThreePages(printer);
    printThreePages(printer);

    EXPECT_EQ(dialogs.suggestedFiles(),
              (QList<QString>{QStringLiteral("Inventory Receiving Report - Error Log.pdf"),
                              QStringLiteral("Inventory Receiving Report - Error Log.pdf")}));
    const PdfInfo info = pdfInfo(folder.file(QStringLiteral("first.pdf")));
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.pageSizes.value(0), QSizeF(792, 612));
    EXPECT_EQ(textLines(pdfPages(folder.file(QStringLiteral("first.pdf"))).value(1)),
              (QStringList{QStringLiteral("Page 2 first"), QStringLiteral("Page 2 second")}));
    // The cancelled document left no file and no document open.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("first.pdf")});
    EXPECT_FALSE(printer.documentOpen());
    // The quarter inch every PDF has, as the device's offset.
    EXPECT_EQ(GetDeviceCaps(printer.hdc(), PHYSICALOFFSETX), GetDeviceCaps(printer.hdc(), LOGPIXELSX) / 4);
}

TEST_F(SetupPrinter, WhatThePrintDialogChangesHoldsForThatDocumentOnly)
{
    PrinterOutput output(printerSettings());
    PrintDocument document{QStringLiteral("Exceptions"), letter(), {Page{}, Page{}}};
    document.pages[0].ops.emplace_back(TextOp{QPointF(0, 0), QStringLiteral("Exceptions"),
                                              printFont(QStringLiteral("Arial"), 12, false), Qt::black, 200,
                                              QSizeF(1000, 260), true});
    const QString chosen = folder.file(QStringLiteral("chosen.pdf"));
    dialogs.queuePrinterChoice([chosen](QPrinter& printer) {
        printer.setOutputFileName(chosen);
        printer.setCopyCount(3);
        printer.setPageOrientation(QPageLayout::Landscape);
    });
    ASSERT_TRUE(printDocument(document, output, DocumentRequest{document.title, 1, true}));
    EXPECT_EQ(dialogs.printDialogsShown(), 1);
    EXPECT_EQ(pdfInfo(chosen).pages, 2);
    EXPECT_EQ(textLines(pdfPages(chosen).value(0)), QStringList{QStringLiteral("Exceptions")});
    // Printer Setup's choices are as they were.
    EXPECT_TRUE(printerSettings().outputFileName().isEmpty());
    EXPECT_EQ(printerSettings().copyCount(), 1);
    EXPECT_EQ(printerSettings().pageLayout().orientation(), QPageLayout::Portrait);

    // A cancelled print dialog prints nothing and is no failure.
    dialogs.queuePrinterCancel();
    EXPECT_FALSE(printDocument(document, output, DocumentRequest{document.title, 1, true}));
}

// A page laid out wider (or longer) than the paper it is printed on, or for a
// device that prints nearer the edge (Letter pages, a scanned contract, on an
// A4 sheet), is shrunk into the printable area instead of running off the
// edge; a page that fits is printed as laid out; a document on a label stock
// keeps its places (and its stock's paper) whatever the output's paper.
TEST(PdfOutput, PagesArePrintedWithinThePrintableAreaOfThePaperTheyArePrintedOn)
{
    PageFormat a4 = letter();
    a4.paper = QPageSize(QPageSize::A4);
    const QFont font = printFont(QStringLiteral("arial"), 10, false);
    const FontTextMetrics metrics;
    const auto word = [&](const QString& text, double x, double y) {
        TextOp op;
        op.topLeft = QPointF(x, y);
        op.text = text;
        op.font = font;
        op.color = Qt::black;
        op.ascent = metrics.ascent(font);
        op.extent = QSizeF(metrics.width(font, text), metrics.height(font, QString()));
        return op;
    };
    struct Case {
        const char* name;
        double rightX;  // where the right-hand word begins, twips from the printable area's left
        double bottomY; // where the lowest word begins
        bool stock;
        bool fits;
    };
    const Case cases[] = {
        {"a Letter page's right edge past A4's", 11000, 7000, false, false},
        {"a Letter page's foot past A4's", 5000, 16000, false, false},
        {"a page within A4", 9000, 14000, false, true},
        {"a label sheet on Letter stock, reaching past the printable area", 10840, 7000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        PdfOutput pdf(a4, PdfOutput::numberedFiles(folder.path(), "page"));
        PrintDocument document;
        document.format = a4;
        document.stock = c.stock;
        Page page;
        page.ops.emplace_back(word(QStringLiteral("Leftmost"), 0, 0));
        page.ops.emplace_back(word(QStringLiteral("Rightmost"), c.rightX, 3000));
        page.ops.emplace_back(word(QStringLiteral("Lowest"), 0, c.bottomY));
        document.pages.push_back(page);
        DocumentRequest request{QStringLiteral("Contract"), 1, false};
        if (c.stock) { request.paper = QPageSize(QPageSize::Letter); }
        ASSERT_TRUE(printDocument(document, pdf, request));
        const QString file = pdf.writtenFiles().first();
        const QSizeF paper = pdfInfo(file).pageSizes.value(0);
        EXPECT_EQ(paper, c.stock ? QSizeF(612, 792) : QSizeF(595, 842)) << "the stock's paper, else the output's";
        const QList<PdfWord> words = pdfWords(file);
        const QList<PdfWord> right = pdfWordsReading(words, QStringLiteral("Rightmost"));
        const QList<PdfWord> lowest = pdfWordsReading(words, QStringLiteral("Lowest"));
        ASSERT_EQ(right.size(), 1);
        ASSERT_EQ(lowest.size(), 1);
        // The printable area: a quarter inch (18 points) in from each edge; a
        // label sheet prints at its places on the stock even past it.
        if (!c.stock) {
            EXPECT_LE(right.first().xMax, paper.width() - 18 + 0.5);
            EXPECT_LE(lowest.first().yMax, paper.height() - 18 + 0.5);
        }
        const PdfWord left = pdfWordsReading(words, QStringLiteral("Leftmost")).value(0);
        EXPECT_NEAR(left.xMin, 18, 1) << "the printable area's corner stays where it is";
        if (c.fits) {
            EXPECT_NEAR(right.first().xMin, 18 + c.rightX / 20, 1) << "a page that fits is not shrunk";
        } else {
            EXPECT_LT(right.first().xMin, 18 + c.rightX / 20 - 1);
        }
    }
}

} // namespace
