// The viewer window as a person uses it: opened on an order's stored pages
// with the first shown, a page chosen with the left button or by Next,
// Previous and Goto Page, edited, deleted, turned in the large view,
// scanned from SANE's test device, printed to a PDF file and saved back.

#include "imaging/PageControls.h"
#include "imaging/PageImage.h"
#include "imaging/ScannerDialog.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "tests/imaging/ImagingFixture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/SaneTestDevice.h"

#include <QtGui/QAction>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>

using namespace imaging;

namespace {

const QString SelectTitle = QStringLiteral("Select Image:");

class Viewer : public ContractsFixture {
protected:
    void TearDown() override
    {
        frmTiffView::setScannerDialogRunner({});
        ContractsFixture::TearDown();
    }

    // Order 57 of location 2 with pages 0, 2 and 5.
    frmTiffView* openWithGaps()
    {
        for (int n : {0, 2, 5}) { storePage(2, 57, n, letterPage(60, unsigned(n + 1))); }
        return openViewer(2, 57);
    }

    static void click(frmTiffView* view, int index, Qt::MouseButton button = Qt::LeftButton)
    {
        ThumbnailControl* thumb = view->XpressThumb(index);
        ASSERT_NE(thumb, nullptr) << index;
        ASSERT_TRUE(thumb->isVisible()) << index;
        QTest::mouseClick(thumb, button);
    }

    // What the status bar says of the page shown.
    static QString pageText(frmTiffView* view)
    {
        const auto* label = view->findChild<QLabel*>(QStringLiteral("lblPage"));
        return label ? label->text() : QString();
    }

    static void run(frmTiffView* view, const char* name)
    {
        QAction* action = view->action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // The indexes of the thumbnails shown, left to right.
    static QList<int> shownThumbs(frmTiffView* view)
    {
        QList<std::pair<int, int>> byLeft;
        for (int index : view->pages().indexes()) {
            const ThumbnailControl* thumb = view->XpressThumb(index);
            if (thumb && thumb->isVisible()) { byLeft.append({thumb->x(), index}); }
        }
        std::sort(byLeft.begin(), byLeft.end());
        QList<int> out;
        for (const auto& [left, index] : byLeft) { out.append(index); }
        return out;
    }
};


TEST_P(Viewer, OpensOnTheOrdersPagesInTheirOrderShowingTheFirst)
{
    storePage(2, 57, 5, letterPage(60, 6));
    storePage(2, 57, 0, letterPage(60, 1));
    storePage(2, 57, 2, letterPage(60, 3));
    storePage(2, 58, 0, letterPage(60, 9));
    frmTiffView* view = openViewer(2, 57, QStringLiteral("Quenzar: Document Imaging - Order Num #: 57 - Customer: Bo Lee"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Quenzar: Document Imaging - Order Num #: 57 - Customer: Bo Lee"));
    EXPECT_EQ(shownThumbs(view), (QList<int>{0, 2, 5}));
    EXPECT_EQ(view->pages().pageCount(), 3);
    EXPECT_TRUE(samePixels(view->XpressThumb(2)->image(), letterPage(60, 3)));
    // The first page stands in the large view, chosen, and the status bar says so.
    EXPECT_EQ(view->pages().selected(), 0);
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), letterPage(60, 1)));
    EXPECT_EQ(view->XpressThumb(0)->selectionMark(), 3);
    for (int index : {2, 5}) { EXPECT_EQ(view->XpressThumb(index)->selectionMark(), 0); }
    EXPECT_EQ(pageText(view), "Page 1 of 3");
    // The first thumbnail sits at the strip's left, each next one to its right.
    EXPECT_EQ(view->XpressThumb(0)->pos(), QPoint(view->pixels(5), view->pixels(5)));
    EXPECT_GT(view->XpressThumb(2)->x(), view->XpressThumb(0)->geometry().right());

    // Opening the same order again is another window of its own.
    frmTiffView* second = openViewer(2, 57);
    EXPECT_NE(second, view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(Viewer, TheMenusOfferTheirCommandsAndDisableTheRest)
{
    frmTiffView* view = openViewer(2, 57);
    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Item items[] = {
        {"mnuFileAddPage", "Add Page", true},
        {"mnuFileSelectScanner", "Select Scanner", true},
        {"mnuFilePrint", "Print", true},
        {"mnuFilePrinterSetup", "Printer Setup", false},
        {"mnuFileFax", "Fax", false},
        {"mnuFileSendMail", "Send Mail", false},
        {"mnuFileSave", "Save", true},
        {"mnuFileSaveAndClose", "Save and Close", true},
        {"mnuFileClose", "Close", true},
        {"mnuView", "&View", false},
        {"mnuEditUndo", "Undo", true},
        {"mnuEditDeletePage", "Delete Page", true},
        {"mnuEditPageLocation", "Insert Page Location", false},
        {"mnuEditNextPage", "Next Page", false},
        {"mnuEditPreviousPage", "Previous Page", false},
        {"mnuEditGotoPage", "Goto Page", false},
        {"mnuImageInformation", "Image Information", false},
        {"mnuImageZoomtoWidth", "Zoom to Width", true},
        {"mnuImageZoomIn", "Zoom In", true},
        {"mnuImageZoomOut", "Zoom Out", false},
        {"mnuImageEnhanceImage", "Enhance Image", false},
        {"mnuRotateRight90", "Rotate Right 90 degrees", true},
        {"mnuImageFlip180", "Flip 180 degrees", true},
        {"mnuImageLighten", "Lighten", true},
        {"mnuImageDarken", "Darken", true},
        {"mnuImageStraighten", "Straighten", true},
        {"mnuImageAutoCrop", "AutoCrop", true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QAction* action = view->action(QLatin1String(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(item.caption));
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    QStringList top;
    for (const QAction* a : view->menuBar()->actions()) { top.append(a->text()); }
    EXPECT_EQ(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Edit"),
                                QStringLiteral("&Image")}));
}

TEST_P(Viewer, PageCommandsAskForAPageWhenTheOrderHasNoneAndTheLeftButtonChoosesOne)
{
    frmTiffView* view = openViewer(2, 57);
    EXPECT_EQ(pageText(view), "No pages");
    struct Command {
        const char* name;
        const char* prompt;
    };
    const Command commands[] = {
        {"mnuEditUndo", "Please Select Image to Undo."},
        {"mnuEditDeletePage", "Please Select Image to Delete."},
        {"mnuImageLighten", "Please Select Image to Lighten."},
        {"mnuImageDarken", "Please Select Image to Darken."},
        {"mnuImageStraighten", "Please Select Image to Straighten."},
        {"mnuImageAutoCrop", "Please Select Image to Crop."},
        {"mnuFilePrint", "Please Select Image to Print."},
    };
    const auto expectPrompts = [&] {
        for (const Command& c : commands) {
            SCOPED_TRACE(c.name);
            messages.clear();
            run(view, c.name);
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().text, QLatin1String(c.prompt));
            EXPECT_EQ(messages.last().title, SelectTitle);
            EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly | MsgButtons::Information);
        }
        EXPECT_EQ(view->pages().pageCount(), 0);
    };
    expectPrompts();
    view->close();

    view = openWithGaps();
    // The right button chooses nothing.
    click(view, 2, Qt::RightButton);
    EXPECT_EQ(view->pages().selected(), 0);
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), letterPage(60, 1)));

    // The left button chooses the page: marked, and shown whole in the large view.
    click(view, 2);
    EXPECT_EQ(view->pages().selected(), 2);
    EXPECT_EQ(view->XpressThumb(2)->selectionMark(), 3);
    EXPECT_EQ(view->XpressThumb(0)->selectionMark(), 0);
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), letterPage(60, 3)));
    EXPECT_EQ(pageText(view), "Page 2 of 3");
    // Fitted to the view's width (less a vertical scroll bar's room).
    const double shownWidth = view->XpressFull()->zoom() * letterPage(60, 3).width();
    EXPECT_LE(shownWidth, view->XpressFull()->maximumViewportSize().width());
    EXPECT_GT(shownWidth, view->XpressFull()->maximumViewportSize().width() - 40);
}

TEST_P(Viewer, TurningAndZoomingTheLargeViewNeverChangesThePage)
{
    frmTiffView* view = openWithGaps();
    const QImage page = letterPage(60, 3);
    click(view, 2);
    run(view, "mnuRotateRight90");
    EXPECT_EQ(view->XpressFull()->image().size(), page.size().transposed());
    run(view, "mnuImageFlip180");
    EXPECT_EQ(view->XpressFull()->quarterTurns(), 3);
    run(view, "mnuImageZoomtoWidth");
    const double fitted = view->XpressFull()->zoom();
    run(view, "mnuImageZoomIn");
    EXPECT_NEAR(view->XpressFull()->zoom(), fitted * 1.25, 1e-9);
    run(view, "mnuImageZoomtoWidth");
    EXPECT_NEAR(view->XpressFull()->zoom(), fitted, 1e-9);
    EXPECT_TRUE(samePixels(view->pages().image(2), page));

    // Choosing the page again shows it unturned; saving stores it unturned.
    click(view, 2);
    EXPECT_EQ(view->XpressFull()->quarterTurns(), 0);
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), page));
    run(view, "mnuRotateRight90");
    run(view, "mnuFileSave");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(samePixels(storedPage(2, 57, 2), page));
}

TEST_P(Viewer, EditsChangeThePageUndoPutsItBackAndSavingStoresWhatIsShown)
{
    frmTiffView* view = openWithGaps();
    const QImage page = letterPage(60, 1);
    click(view, 0);

    struct Edit {
        const char* command;
        std::function<QImage(const QImage&)> expected;
    };
    const Edit edits[] = {
        {"mnuImageLighten", [](const QImage& p) { return lighten(p, 30); }},
        {"mnuImageDarken", [](const QImage& p) { return darken(p); }},
        {"mnuImageStraighten", [](const QImage& p) { return straighten(p); }},
        {"mnuImageAutoCrop", [](const QImage& p) { return autoCrop(p, 15, 15, 0.005); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.command);
        const QImage before = view->pages().image(0);
        run(view, edit.command);
        EXPECT_TRUE(samePixels(view->pages().image(0), edit.expected(before)));
        // The large view shows the edited page.
        EXPECT_TRUE(samePixels(view->XpressFull()->image(), view->pages().image(0)));
        EXPECT_TRUE(samePixels(view->XpressThumb(0)->image(), view->pages().image(0)));
    }
    // The crop made the page smaller than it was.
    EXPECT_LT(view->pages().image(0).width(), page.width());

    run(view, "mnuEditUndo");
    run(view, "mnuEditUndo");
    const QImage lightenedThenDarkened = darken(lighten(page, 30));
    EXPECT_TRUE(samePixels(view->pages().image(0), lightenedThenDarkened));
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), lightenedThenDarkened));
    EXPECT_TRUE(messages.shown().isEmpty());

    run(view, "mnuFileSave");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(samePixels(storedPage(2, 57, 0), lightenedThenDarkened));
    // The other pages are stored as they were read.
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5}));
    EXPECT_TRUE(samePixels(storedPage(2, 57, 5), letterPage(60, 6)));
}

TEST_P(Viewer, DeletingPagesEmptiesPageZeroRemovesOthersAndShowsTheNextPage)
{
    frmTiffView* view = openWithGaps();
    click(view, 2);
    run(view, "mnuEditDeletePage");
    EXPECT_EQ(view->XpressThumb(2), nullptr);
    EXPECT_EQ(view->pages().pageCount(), 2);
    EXPECT_EQ(shownThumbs(view), (QList<int>{0, 5}));
    // The page after the deleted one takes its place in the view.
    EXPECT_EQ(view->pages().selected(), 5);
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), letterPage(60, 6)));
    EXPECT_EQ(pageText(view), "Page 2 of 2");
    run(view, "mnuImageLighten");
    EXPECT_TRUE(messages.shown().isEmpty());
    run(view, "mnuEditUndo");

    click(view, 0);
    run(view, "mnuEditDeletePage");
    ASSERT_NE(view->XpressThumb(0), nullptr);
    EXPECT_FALSE(view->XpressThumb(0)->isVisible());
    EXPECT_EQ(shownThumbs(view), (QList<int>{5}));
    EXPECT_EQ(view->pages().selected(), 5);
    EXPECT_EQ(pageText(view), "Page 1 of 1");
    // Nothing reaches the database before a save.
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5}));

    run(view, "mnuFileSave");
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{5}));

    // The last page deleted: nothing is shown, and the commands ask for a page.
    run(view, "mnuEditDeletePage");
    EXPECT_TRUE(shownThumbs(view).isEmpty());
    EXPECT_FALSE(view->XpressFull()->hasImage());
    EXPECT_EQ(pageText(view), "No pages");
    run(view, "mnuImageLighten");
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select Image to Lighten."));
    messages.clear();
    run(view, "mnuFileSaveAndClose");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(storedNumbers(2, 57).isEmpty());
    EXPECT_FALSE(view->isVisible());
}

TEST_P(Viewer, NextPreviousAndGotoPageMoveThroughThePagesAndSayWhichIsShown)
{
    frmTiffView* view = openWithGaps();
    const auto enabled = [&view](const char* name) { return view->action(QLatin1String(name))->isEnabled(); };
    struct Step {
        const char* command;  // nullptr: as opened
        int selected;
        int shade;            // the page's picture
        const char* text;
        bool previous, next;
    };
    const Step steps[] = {
        {nullptr, 0, 1, "Page 1 of 3", false, true},
        {"mnuEditNextPage", 2, 3, "Page 2 of 3", true, true},
        {"mnuEditNextPage", 5, 6, "Page 3 of 3", true, false},
        {"mnuEditPreviousPage", 2, 3, "Page 2 of 3", true, true},
        {"mnuEditPreviousPage", 0, 1, "Page 1 of 3", false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command ? step.command : "opened");
        if (step.command) { run(view, step.command); }
        EXPECT_EQ(view->pages().selected(), step.selected);
        EXPECT_EQ(view->XpressThumb(step.selected)->selectionMark(), 3);
        EXPECT_TRUE(samePixels(view->XpressFull()->image(), letterPage(60, unsigned(step.shade))));
        EXPECT_EQ(pageText(view), QLatin1String(step.text));
        EXPECT_EQ(enabled("mnuEditPreviousPage"), step.previous);
        EXPECT_EQ(enabled("mnuEditNextPage"), step.next);
        EXPECT_TRUE(enabled("mnuEditGotoPage"));
    }

    // Goto Page asks for the page's number among those shown.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->intMaximum(), 3);
        dialog->setIntValue(3);
        dialog->accept();
    });
    run(view, "mnuEditGotoPage");
    EXPECT_EQ(view->pages().selected(), 5);
    EXPECT_EQ(pageText(view), "Page 3 of 3");
    EXPECT_TRUE(messages.shown().isEmpty());

    // With one page there is nowhere to go.
    view->close();
    storePage(2, 58, 0, letterPage(60, 9));
    view = openViewer(2, 58);
    EXPECT_EQ(pageText(view), "Page 1 of 1");
    for (const char* name : {"mnuEditNextPage", "mnuEditPreviousPage", "mnuEditGotoPage"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
}

TEST_P(Viewer, CloseDropsTheChangesUnaskedAndAFailedSaveKeepsTheWindowAndItsPages)
{
    frmTiffView* view = openWithGaps();
    click(view, 5);
    run(view, "mnuEditDeletePage");
    run(view, "mnuFileClose");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5}));

    view = openViewer(2, 57);
    click(view, 0);
    run(view, "mnuImageDarken");
    failAddingPage(2);
    run(view, "mnuFileSaveAndClose");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("disk I/O error"))) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("The pages were not saved.")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->pages().pageCount(), 3);
    // The stored pages are those before the save.
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5}));
    EXPECT_TRUE(samePixels(storedPage(2, 57, 0), letterPage(60, 1)));
}

TEST_P(Viewer, TwoWindowsOnOneOrderDoNotWriteOverEachOtherUnasked)
{
    frmTiffView* first = openWithGaps();
    frmTiffView* second = openViewer(2, 57);
    click(first, 2);
    run(first, "mnuEditDeletePage");
    run(first, "mnuFileSave");
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 5}));

    // The second window read the pages before that save: it asks, and No keeps them.
    messages.queueAnswer(MsgAnswer::No);
    run(second, "mnuFileSave");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("saved from another window")));
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 5}));
    messages.queueAnswer(MsgAnswer::Yes);
    run(second, "mnuFileSave");
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5}));
    // Its own pages are now what it last saved: no question the next time.
    messages.clear();
    run(second, "mnuFileSave");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(Viewer, APageScannedFromTheTestDeviceIsAddedAfterTheHighestAndSaved)
{
    SaneTestDevice device({QStringLiteral("test-picture \"Grid\"")});
    frmTiffView* view = openWithGaps();
    click(view, 2);

    // Choose the second test device, gray at 100 dpi.
    frmTiffView::setScannerDialogRunner([](ScannerDialog& dialog) {
        EXPECT_EQ(dialog.lstScanners->count(), 2);
        dialog.lstScanners->setCurrentRow(1);
        dialog.cboScanAs->setCurrentIndex(dialog.cboScanAs->findText(QStringLiteral("Gray")));
        dialog.cboResolution->setCurrentIndex(dialog.cboResolution->findData(100));
        return int(QDialog::Accepted);
    });
    run(view, "mnuFileSelectScanner");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(ScannerChoice::load().device, QStringLiteral("test:1"));

    run(view, "mnuFileAddPage");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(view->pages().indexes(), (QList<int>{0, 2, 5, 6}));
    EXPECT_EQ(view->pages().pageCount(), 4);
    EXPECT_EQ(shownThumbs(view), (QList<int>{0, 2, 5, 6}));
    const QImage scanned = view->pages().image(6);
    EXPECT_EQ(scanned.size(), QSize(787, 787));
    EXPECT_EQ(scanned.format(), QImage::Format_Grayscale8);
    // The scanned page is in the large view and is the page chosen, so that
    // the page commands act on the page shown.
    EXPECT_TRUE(samePixels(view->XpressFull()->image(), scanned));
    EXPECT_EQ(view->pages().selected(), 6);
    EXPECT_EQ(pageText(view), "Page 4 of 4");

    run(view, "mnuFileSave");
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5, 6}));
    EXPECT_TRUE(samePixels(storedPage(2, 57, 6), scanned));
}

TEST_P(Viewer, ScanningThatDoesNotHappenSaysWhyAndAddsNoPage)
{
    SaneTestDevice device;
    // No scanner chosen yet: "Add Page" scans from the first one there is.
    QSettings().remove(QStringLiteral("Scanner"));
    frmTiffView* view = openViewer(2, 57);
    struct Case {
        const char* what;
        QStringList settings;
        bool backends;
        const char* command;
        std::function<int(ScannerDialog&)> dialog;
        const char* message;
    };
    const Case cases[] = {
        {"the scan cancelled", {QStringLiteral("read-status-code \"SANE_STATUS_CANCELLED\"")}, true, "mnuFileAddPage",
         {}, "Acquire was Cancelled"},
        {"the scanner jammed", {QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\"")}, true, "mnuFileAddPage", {},
         "TWAIN Error"},
        {"no scanner at all", {}, false, "mnuFileAddPage", {}, "Initialization Error"},
        {"the choice cancelled", {}, true, "mnuFileSelectScanner",
         [](ScannerDialog&) { return int(QDialog::Rejected); }, "Select was Cancelled"},
        {"nothing to choose from", {}, false, "mnuFileSelectScanner",
         [](ScannerDialog&) { return int(QDialog::Accepted); }, "Initialization Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.setSettings(c.settings);
        if (c.backends) {
            device.listTestBackend();
        } else {
            device.removeBackends();
        }
        frmTiffView::setScannerDialogRunner(c.dialog);
        messages.clear();
        run(view, c.command);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QLatin1String(c.message));
        EXPECT_EQ(messages.last().title, QStringLiteral("ImagXpress Twain Example"));
        EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly | MsgButtons::Critical);
        EXPECT_EQ(view->pages().pageCount(), 0);
        EXPECT_TRUE(shownThumbs(view).isEmpty());
    }

    // After all that, the first page scanned into an order without pages is page 0.
    device.listTestBackend();
    device.setSettings({});
    frmTiffView::setScannerDialogRunner({});
    messages.clear();
    run(view, "mnuFileAddPage");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(view->pages().indexes(), QList<int>{0});
    EXPECT_EQ(shownThumbs(view), QList<int>{0});
}

// The page printed by itself: its own image (not the turned view) in a box 7.5
// by 10 inches a quarter inch inside the printable area, which on the PDF
// file's letter paper lies half an inch inside the sheet.
TEST_P(Viewer, APagePrintsAloneOnItsPaperInThePrintBox)
{
    TempFolder out;
    print::ScopedPrinterOutput printer(std::make_shared<print::PdfOutput>(
        print::PdfOutput::defaultFormat(), print::PdfOutput::numberedFiles(out.path() + u'/', QStringLiteral("page"))));
    storePage(2, 57, 0, letterPage(100, 4));
    frmTiffView* view = openViewer(2, 57);
    click(view, 0);
    run(view, "mnuRotateRight90");
    run(view, "mnuFilePrint");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();

    const QString file = out.file(QStringLiteral("page-1.pdf"));
    const PdfInfo info = pdfInfo(file);
    ASSERT_EQ(info.pages, 1);
    EXPECT_EQ(info.pageSizes.value(0), QSizeF(612, 792));
    const QImage printed = pdfPagePicture(file, 1, 100);
    ASSERT_EQ(printed.size(), QSize(850, 1100));
    // Where the dark pixels are: the page's words (an inch inside the page's
    // own edges) scaled by 7.5 / 8.5 into the box, centred in its height.
    QRect dark;
    for (int y = 0; y < printed.height(); ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            if (qGray(printed.pixel(x, y)) < 128) { dark |= QRect(x, y, 1, 1); }
        }
    }
    const double scale = 7.5 / 8.5;
    const double top = 50 + (1000 - 1100 * scale) / 2;
    EXPECT_NEAR(dark.left(), 50 + 100 * scale, 4);
    EXPECT_NEAR(dark.top(), top + 100 * scale, 4);
    EXPECT_LE(dark.right(), 50 + 750);
    EXPECT_LE(dark.bottom(), 50 + 1000);
    // Unturned: the lines of words run across the page.
    EXPECT_GT(dark.height(), dark.width());
}

TEST_P(Viewer, APrinterThatFailsSaysSoAndPrintsNothing)
{
    TempFolder out;
    const QString missing = out.path() + QStringLiteral("/gone/");
    print::ScopedPrinterOutput printer(std::make_shared<print::PdfOutput>(
        print::PdfOutput::defaultFormat(), print::PdfOutput::numberedFiles(missing, QStringLiteral("page"))));
    storePage(2, 57, 0, letterPage(60, 4));
    frmTiffView* view = openViewer(2, 57);
    click(view, 0);
    run(view, "mnuFilePrint");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("There was a printer error.  Please make sure that your printer is "
                                                   "properly installed and connected."));
    EXPECT_EQ(messages.last().title, QStringLiteral("Printer Error"));
    EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly | MsgButtons::Critical);
    EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral("page-1.pdf")));
}

TEST_P(Viewer, TheStripAndLargeViewFollowTheWindowsSize)
{
    frmTiffView* view = openViewer(2, 57);
    // At the design size, the design's widths and height.
    EXPECT_EQ(view->measures(), (ViewerMeasures{9255, 4095}));
    struct Case {
        int width;
        int height;
        ViewerMeasures expected;
    };
    const ViewerMeasures design{9255, 4095};
    const Case cases[] = {
        {9600, 7040, design},
        {12000, 9000, {11655, 6055}},
        {4000, 9000, {9255, 6055}},     // not wider than 4000: widths stay
        {12000, 5000, {11655, 4095}},   // not higher than 5000: the height stays
        {4001, 5001, {3656, 2056}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(resized(design, c.width, c.height, false), c.expected);
        EXPECT_EQ(resized(design, c.width, c.height, true), design);
    }
    // The window itself, made larger.
    view->resize(view->width() + view->pixels(1440), view->height() + view->pixels(720));
    QCoreApplication::processEvents();
    EXPECT_NEAR(view->measures().controlWidth, 9255 + 1440, 30);
    EXPECT_NEAR(view->measures().largeViewHeight, 4095 + 720, 30);
    EXPECT_EQ(view->XpressFull()->width(), view->Picture1()->width());
}

TEST_P(Viewer, ThumbnailsThatDoNotFitScrollIntoSight)
{
    for (int n = 0; n < 12; ++n) { storePage(2, 57, n, letterPage(30, unsigned(n + 1))); }
    frmTiffView* view = openViewer(2, 57);
    QScrollBar* scroll = view->HScroll1();
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_GT(scroll->maximum(), 0);
    ThumbnailControl* last = view->XpressThumb(11);
    EXPECT_GT(last->geometry().right(), view->Picture1()->width());
    scroll->setValue(scroll->maximum());
    EXPECT_LE(last->geometry().right(), view->Picture1()->width());
    EXPECT_GE(last->x(), 0);
    click(view, 11);
    EXPECT_EQ(view->pages().selected(), 11);

    // Few pages fit: no scrolling.
    const StripLayout few = stripLayout(3, 9255, 0);
    EXPECT_EQ(few.scrollMaximum, 0);
    EXPECT_EQ(few.lefts, (QList<int>{5, 5 + 1440, 5 + 2880}));
}

// Pictures of the viewer as a person sees it, written as PNG files into the
// folder named by QUENZAR_SCREENSHOTS. Run by hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb build/tests/imaging/test_imaging
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_P(Viewer, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    SaneTestDevice device({QStringLiteral("test-picture \"Color pattern\"")});
    QSettings().remove(QStringLiteral("Scanner"));
    for (int n : {0, 1, 3}) { storePage(2, 57, n, skewedPage(letterPage(100, unsigned(n + 1)), n == 1 ? 2.5 : 0)); }
    frmTiffView* view = openViewer(2, 57, QStringLiteral("Quenzar: Document Imaging - Order Num #: 57 - Customer: Bo Lee"));
    const auto save = [&](QWidget* w, const char* name) {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        EXPECT_TRUE(w->grab().save(out + u'/' + QLatin1String(name)));
    };
    save(view, "viewer-open.png");
    click(view, 1);
    save(view, "viewer-selected.png");
    run(view, "mnuImageStraighten");
    save(view, "viewer-straightened.png");
    frmTiffView::setScannerDialogRunner([&](ScannerDialog& dialog) {
        dialog.lstScanners->setCurrentRow(0);
        dialog.cboScanAs->setCurrentIndex(dialog.cboScanAs->findText(QStringLiteral("Color")));
        dialog.cboResolution->setCurrentIndex(dialog.cboResolution->findData(100));
        dialog.show();
        save(&dialog, "scanner-dialog.png");
        return int(QDialog::Accepted);
    });
    run(view, "mnuFileSelectScanner");
    run(view, "mnuFileAddPage");
    save(view, "viewer-scanned.png");
    run(view, "mnuImageZoomIn");
    run(view, "mnuRotateRight90");
    save(view, "viewer-turned.png");
    view->resize(view->width() + 300, view->height() + 200);
    save(view, "viewer-larger.png");
    run(view, "mnuFileSave");
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 1, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Stores, Viewer, everyStore(), storeName);

} // namespace
