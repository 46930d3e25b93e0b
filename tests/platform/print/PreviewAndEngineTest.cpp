// The program's print preview on a laid-out document (paging, zoom, printing
// through the print dialog, saving as PDF) and the print engine of the
// columnar reports (lines, new lines, headings, page numbers, preview, print).

#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/SWBPrintEngine.h"
#include "platform/runtime/MessageService.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtPrintSupport/QPrinter>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

using namespace print;
using namespace printtest;

namespace {

// A document of `pages` pages, each with one line "Page n".
std::shared_ptr<PrintDocument> pagesDocument(int pages, int orientation = OrientationPortrait)
{
    auto document = std::make_shared<PrintDocument>();
    document->title = QStringLiteral("Inventory CheckIn Report - Error Log");
    document->format = letter(orientation);
    const QFont font = printFont(QStringLiteral("Arial"), 12, false);
    for (int i = 1; i <= pages; ++i) {
        Page page;
        page.ops.emplace_back(TextOp{QPointF(720, 720), QStringLiteral("Page %1").arg(i), font, Qt::black, 220,
                                     QSizeF(900, 270), true});
        page.ops.emplace_back(RectOp{QRectF(500, 500, 3000, 800), Qt::black, 6, false});
        document->pages.push_back(std::move(page));
    }
    return document;
}

QAction* action(QWidget& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

TEST(PrintPreview, PagesThroughTheDocumentAndZooms)
{
    PrintPreviewWindow window(pagesDocument(3));
    window.resize(900, 700);
    window.show();
    EXPECT_EQ(window.pageCount(), 3);
    EXPECT_EQ(window.currentPage(), 0);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblPageCount"))->text().trimmed(), QStringLiteral("of 3"));
    EXPECT_FALSE(action(window, "actPreviousPage")->isEnabled());

    action(window, "actNextPage")->trigger();
    EXPECT_EQ(window.currentPage(), 1);
    EXPECT_EQ(window.findChild<QSpinBox*>(QStringLiteral("spnPage"))->value(), 2);
    action(window, "actLastPage")->trigger();
    EXPECT_EQ(window.currentPage(), 2);
    EXPECT_FALSE(action(window, "actNextPage")->isEnabled());
    window.findChild<QSpinBox*>(QStringLiteral("spnPage"))->setValue(1);
    EXPECT_EQ(window.currentPage(), 0);

    // Fit Width makes the paper as wide as the window allows; the zoom steps go from there.
    const QWidget* page = window.findChild<QWidget*>(QStringLiteral("pagePreview"));
    const int fitted = page->width();
    EXPECT_LE(fitted, 900);
    EXPECT_GT(fitted, 600);
    window.setZoom(1);
    action(window, "actZoomIn")->trigger();
    EXPECT_DOUBLE_EQ(window.zoom(), 1.25);
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("cboZoom"))->currentText(), QStringLiteral("125%"));
    action(window, "actZoomOut")->trigger();
    action(window, "actZoomOut")->trigger();
    EXPECT_DOUBLE_EQ(window.zoom(), 0.75);
    window.fitPage();
    EXPECT_LE(page->height(), window.height());
}

TEST(PrintPreview, SavesTheDocumentAsPdfAndSaysWhenItCannot)
{
    TempFolder folder;
    ScopedScriptedPrintDialogs dialogs;
    ScopedScriptedMessages messages;
    PrintPreviewWindow window(pagesDocument(2, OrientationLandscape));

    dialogs.queuePdfFile(folder.file(QStringLiteral("saved.pdf")));
    EXPECT_TRUE(window.savePdf());
    EXPECT_EQ(dialogs.suggestedFiles().value(0), QStringLiteral("Inventory CheckIn Report - Error Log.pdf"));
    const PdfInfo info = pdfInfo(folder.file(QStringLiteral("saved.pdf")));
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(info.pageSizes.value(0), QSizeF(792, 612));
    const QStringList pages = pdfPages(folder.file(QStringLiteral("saved.pdf")));
    EXPECT_EQ(textLines(pages.value(1)), QStringList{QStringLiteral("Page 2")});
    EXPECT_TRUE(messages.shown().isEmpty());

    dialogs.queuePdfCancel();
    EXPECT_FALSE(window.savePdf());
    EXPECT_TRUE(messages.shown().isEmpty());

    dialogs.queuePdfFile(folder.file(QStringLiteral("missing/saved.pdf")));
    EXPECT_FALSE(window.savePdf());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("The document was not saved.")));
}

TEST(PrintPreview, PrintsThroughThePrintDialogOnItsOutput)
{
    // The print dialog itself, and its cancel, belong to the printer of
    // Printer Setup (see the PDF output's tests); here the outputs behind it.
    TempFolder folder;
    ScopedScriptedPrintDialogs dialogs;
    auto output = recording();
    PrintPreviewWindow window(pagesDocument(2), output);

    auto pdf = std::make_shared<PdfOutput>(letter(), PdfOutput::numberedFiles(folder.path(), "printed"));
    PrintPreviewWindow toPdf(pagesDocument(2), pdf);
    EXPECT_TRUE(toPdf.printDocument());
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    EXPECT_EQ(pdfInfo(pdf->writtenFiles().first()).pages, 2);

    EXPECT_TRUE(window.printDocument());
    ASSERT_EQ(output->documents().size(), 1u);
    EXPECT_TRUE(output->documents()[0].request.askPrinter);
    EXPECT_EQ(output->documents()[0].document.pages.size(), 2u);
}

TEST(PrintPreview, OpensAsAWindowOfItsOwnThatGoesWhenClosed)
{
    QPointer<PrintPreviewWindow> window = showPrintPreview(pagesDocument(1), QSize(640, 480), recording());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Print Preview - Inventory CheckIn Report - Error Log"));
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// ---- the print engine ----------------------------------------------------------

TEST(PrintEngine, NewLineMovesBelowWhatTheLineHoldsAndAtLeastOneSpacedLine)
{
    auto output = recording();
    SWBPrintEngine engine(output);
    engine.StartDoc();
    engine.setLineSpacing(1.3);
    engine.setFont(QStringLiteral("Arial"), 10, 0);
    engine.setCurrentY(1000);
    // Nothing on the line: one line of 10 points (230 twips) times 1.3.
    engine.NewLine();
    EXPECT_DOUBLE_EQ(engine.CurrentY(), 1299);
    // Text stands 50 below the line's top; a line drawn lower takes the next line down to it.
    engine.PrintText(100, QStringLiteral("cell"));
    engine.DrawLine(0, 1299, 5000, 1299);
    engine.DrawLine(0, 1299, 0, 1299 + 330);
    engine.NewLine();
    EXPECT_DOUBLE_EQ(engine.CurrentY(), 1299 + 330);
    // A tall text reaches lower than the spacing.
    engine.setFont(QStringLiteral("Arial"), 30, 1);
    engine.PrintText(100, QStringLiteral("tall"));
    engine.NewLine();
    EXPECT_DOUBLE_EQ(engine.CurrentY(), 1629 + 1.3 * 690);
    engine.EndDoc();
    const auto text = textOp(engine.document().pages.at(0), QStringLiteral("cell"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->topLeft, QPointF(100, 1349));
    EXPECT_EQ(pointSize(text->font), 10);
    EXPECT_TRUE(output->documents().empty());
}

TEST(PrintEngine, TitleAndSubTitleStandAboveTheFirstLineAndEveryPageIsNumbered)
{
    auto output = recording();
    SWBPrintEngine engine(output);
    engine.StartDoc();
    engine.setPageNumbers(true);
    engine.setTopLimit(360);
    engine.setBottomLimit(14400);
    engine.setTitle(QStringLiteral("Payment Reconciliation Exceptions"));
    engine.setSubTitle(QStringLiteral("Dish Network"));
    engine.setCurrentY(1831.5);
    engine.setFont(QStringLiteral("Arial"), 13, 1);
    engine.PrintText(720, QStringLiteral("Records:  2"));
    engine.NewPage();
    engine.setCurrentY(360);
    engine.PrintText(720, QStringLiteral("second page"));
    engine.EndDoc();

    const PrintDocument& document = engine.document();
    ASSERT_EQ(document.pages.size(), 2u);
    EXPECT_EQ(document.title, QStringLiteral("Payment Reconciliation Exceptions"));
    const auto title = textOp(document.pages[0], QStringLiteral("Payment Reconciliation Exceptions"));
    const auto subTitle = textOp(document.pages[0], QStringLiteral("Dish Network"));
    ASSERT_TRUE(title && subTitle);
    // Centred across the printable width (11520 twips), title above sub-title,
    // both between the top limit and the first line.
    EXPECT_DOUBLE_EQ(title->topLeft.x() * 2 + title->extent.width(), 11520);
    EXPECT_DOUBLE_EQ(subTitle->topLeft.x() * 2 + subTitle->extent.width(), 11520);
    EXPECT_GE(title->topLeft.y(), 360);
    EXPECT_LT(title->topLeft.y() + title->extent.height(), subTitle->topLeft.y());
    EXPECT_LE(subTitle->topLeft.y() + subTitle->extent.height(), 1831.5);
    EXPECT_FALSE(textOp(document.pages[1], QStringLiteral("Payment Reconciliation Exceptions")));
    for (int page = 0; page < 2; ++page) {
        const auto footer = textOp(document.pages[static_cast<std::size_t>(page)],
                                   QStringLiteral("Page %1 of 2").arg(page + 1));
        ASSERT_TRUE(footer);
        EXPECT_GT(footer->topLeft.y(), 14400);
        EXPECT_LE(footer->topLeft.y() + footer->extent.height(), 15840 - 720);
    }
}

TEST(PrintEngine, PrintsTheEndedDocumentOrShowsItInThePreview)
{
    ScopedScriptedPrintDialogs dialogs;
    auto output = recording();
    SWBPrintEngine engine(output);
    engine.StartDoc();
    engine.setCopies(2);
    engine.setTitle(QStringLiteral("QuickBooks Check Post Exception"));
    engine.setCurrentY(1461);
    engine.PrintText(720, QStringLiteral("Smith"));
    engine.EndDoc();

    engine.setPrintDialog(false);
    EXPECT_TRUE(engine.PrintOut());
    ASSERT_EQ(output->documents().size(), 1u);
    EXPECT_EQ(output->documents()[0].request.copies, 2);
    EXPECT_FALSE(output->documents()[0].request.askPrinter);
    EXPECT_EQ(output->documents()[0].request.title, QStringLiteral("QuickBooks Check Post Exception"));

    engine.setPreviewSettings(true, 7200, 9600, false, true, 0);
    engine.Preview();
    PrintPreviewWindow* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<PrintPreviewWindow*>(w); preview && preview->isVisible()) { shown = preview; }
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), engine.previewSize());
    EXPECT_EQ(textsOf(shown->document().pages.at(0)).count(QStringLiteral("Smith")), 1);
    shown->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Fit Width shows the whole width of the paper, portrait or landscape, as the
// preview opens, after the window is resized and when chosen again after a
// zoom: no horizontal scroll bar, and the paper as wide as the window allows.
TEST(PrintPreview, FitWidthShowsTheWholeWidthOfThePaper)
{
    for (int orientation : {OrientationPortrait, OrientationLandscape}) {
        for (const QSize size : {QSize(960, 600), QSize(900, 700), QSize(640, 900)}) {
            QPointer<PrintPreviewWindow> window = showPrintPreview(pagesDocument(2, orientation), size, recording());
            ASSERT_TRUE(window);
            const auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scrPages"));
            const QWidget* page = window->findChild<QWidget*>(QStringLiteral("pagePreview"));
            const auto* zoom = window->findChild<QComboBox*>(QStringLiteral("cboZoom"));
            const auto whole = [&](const char* when) {
                QCoreApplication::processEvents();
                const std::string where = std::string(orientation == OrientationLandscape ? "landscape " : "portrait ")
                    + std::to_string(window->width()) + "x" + std::to_string(window->height()) + " " + when;
                EXPECT_EQ(zoom->currentText(), QStringLiteral("Fit Width")) << where;
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << where;
                EXPECT_LE(page->width(), scroll->viewport()->width()) << where;
                EXPECT_GE(page->width(), scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width() - 2)
                    << where;
            };
            whole("as it opens");
            window->resize(size.width() + 200, size.height() - 100);
            whole("made larger");
            window->setZoom(2);
            window->fitWidth();
            whole("chosen again");
            window->close();
            QCoreApplication::processEvents();
        }
    }
}
