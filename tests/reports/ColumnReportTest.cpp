// The columnar batch report on the print engine: its layout on a recording
// with fixed metrics, the choice between the preview and the printer, its
// failures, and real PDF files read back.

#include "platform/print/PrintPreview.h"
#include "platform/print/SWBPrintEngine.h"
#include "reports/cPrintColumnCollectionSWB.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

using namespace print;
using namespace printtest;

namespace {

const QString CheckInTitle = QStringLiteral("Inventory CheckIn Report - Error Log");
const QString CheckInSubTitle = QStringLiteral("Already Assigned/Not Found Equipment");
const QString NoticeTitle = QStringLiteral("Missing Equipment Report Generated:");

class ColumnReport : public ReportFixture {
protected:
    cPrintColumnCollectionSWB report;

    // The check-in error log's columns: 30, 30 and 40 per cent; printed
    // without the print dialog and the notice after it.
    void checkInColumns()
    {
        report.setReportTitle(CheckInTitle);
        report.setPaperOrientation(OrientationPortrait);
        report.setSkipPrintDialog(true);
        report.AddColumn(QStringLiteral("SerialNum"), QStringLiteral("Serial Number"), 0, 30, 10);
        report.AddColumn(QStringLiteral("CardNum"), QStringLiteral("Card Number"), 1, 30, 10);
        report.AddColumn(QStringLiteral("Assignment"), QStringLiteral("Assignment"), 2, 40, 10);
    }
    void addRow(int row, const QVariant& serial, const QVariant& card, const QVariant& assignment)
    {
        report.AddRow(QStringLiteral("SerialNum"), row, serial);
        report.AddRow(QStringLiteral("CardNum"), row, card);
        report.AddRow(QStringLiteral("Assignment"), row, assignment);
    }
    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i) {
            addRow(i, QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("S%1").arg(i),
                   QStringLiteral("Item Not FOUND"));
        }
    }
    void toScreen(int value) { setDefault(QStringLiteral("PrintErrorReportsToScreen"), value); }

    // The preview windows open now.
    static QList<PrintPreviewWindow*> previews()
    {
        QList<PrintPreviewWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<PrintPreviewWindow*>(w); preview && preview->isVisible()) {
                found.append(preview);
            }
        }
        return found;
    }
    static void closePreviews()
    {
        for (PrintPreviewWindow* preview : previews()) { preview->close(); }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TearDown() override
    {
        closePreviews();
        ReportFixture::TearDown();
    }
};

// On letter paper with a quarter inch offset the columns share 10440 twips
// from LeftMargin 360; fixed metrics give 10-point lines 230 high and 12-point
// bold captions 276.
TEST_P(ColumnReport, TheHeaderCaptionRowAndRowsStandWhereTheLayoutPutsThem)
{
    auto output = record();
    checkInColumns();
    report.setSubTitle(CheckInSubTitle);
    addRow(1, QStringLiteral("R00001"), QStringLiteral("S1"), QStringLiteral("Item Not FOUND"));
    addRow(2, QStringLiteral("R00002"), QStringLiteral("S2"),
           QStringLiteral("Already Checked Out to Installer at the north warehouse"));
    report.PrintBatch(1, 0, QString(), QString());
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(output->documents().size(), 1u);
    const PrintDocument& document = output->documents()[0].document;
    ASSERT_EQ(document.pages.size(), 1u);
    const Page& page = document.pages[0];

    // Columns of 30, 30 and 40 per cent.
    const auto columns = report.NewEnum();
    EXPECT_EQ(columns[0]->ColumnWidth(), 3132);
    EXPECT_EQ(columns[1]->ColumnXstartingPoint(), 3492);
    EXPECT_EQ(columns[2]->ColumnXstartingPoint(), 6624);
    EXPECT_EQ(columns[2]->ColumnWidth(), 4176);

    // The record count right-aligned on the first line (1831.5 with a
    // sub-title), text 50 below the line's top, 13 points bold.
    const auto records = textOp(page, QStringLiteral("Records:  2"));
    ASSERT_TRUE(records);
    EXPECT_EQ(records->topLeft, QPointF(10800 - 11 * 11 * 13, 1881.5));
    EXPECT_TRUE(records->font.bold());
    // The caption row one spaced line lower (1.3 times 299), captions 12 bold, centred.
    const double captionY = 1831.5 + 1.3 * 299;
    const auto serialCaption = textOp(page, QStringLiteral("Serial Number"));
    ASSERT_TRUE(serialCaption);
    EXPECT_NEAR(serialCaption->topLeft.y(), captionY + 50, 1e-6);
    EXPECT_EQ(serialCaption->topLeft.x(), 360 + 1566 - 858);
    EXPECT_EQ(pointSize(serialCaption->font), 12);
    // Row 1 starts at the caption row's bottom, 376 below it.
    const double row1 = captionY + 376;
    const auto first = textOp(page, QStringLiteral("R00001"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->topLeft.y(), row1 + 50, 1e-6);
    EXPECT_EQ(first->topLeft.x(), 435);
    EXPECT_EQ(pointSize(first->font), 10);
    EXPECT_FALSE(first->font.bold());
    // Row 2's reason is wider than its column less 150 (4026, room for 40
    // characters): it wraps there, and the row is as tall as its lines (the
    // empty last one too) plus 100.
    const double row2 = row1 + 330;
    const auto wrapped = textOp(page, QStringLiteral("Already Checked Out to Installer at the"));
    const auto rest = textOp(page, QStringLiteral(" north warehouse"));
    ASSERT_TRUE(wrapped && rest);
    EXPECT_NEAR(wrapped->topLeft.y(), row2 + 50, 1e-6);
    EXPECT_NEAR(rest->topLeft.y(), row2 + 50 + 230, 1e-6);
    EXPECT_EQ(rest->topLeft.x(), 6699);
    EXPECT_NEAR(textOp(page, QStringLiteral("R00002"))->topLeft.y(), row2 + 50, 1e-6);

    // The lines: every row's bottom across the whole width, its edges and
    // separators from the bottom of the row before.
    const auto lines = opsOf<LineOp>(page);
    const auto hasLine = [&lines](QPointF from, QPointF to) {
        for (const LineOp& line : lines) {
            if (std::abs(line.from.x() - from.x()) < 1e-6 && std::abs(line.from.y() - from.y()) < 1e-6 &&
                std::abs(line.to.x() - to.x()) < 1e-6 && std::abs(line.to.y() - to.y()) < 1e-6) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasLine({360, captionY}, {10800, captionY}));
    EXPECT_TRUE(hasLine({360, row1}, {10800, row1}));
    EXPECT_TRUE(hasLine({360, row1 + 330}, {10800, row1 + 330}));
    EXPECT_TRUE(hasLine({6624, std::round(row1 + 330)}, {6624, row2 + 790}));
    EXPECT_TRUE(hasLine({10800, std::round(row1 + 330)}, {10800, row2 + 790}));
    EXPECT_TRUE(hasLine({360, row2 + 790}, {10800, row2 + 790}));
    EXPECT_EQ(lines.size(), 4u + 2 + 2 * (5u));
}

TEST_P(ColumnReport, ColumnsShareThePrintableWidthByTheirPercentages)
{
    // Paper 11800 twips wide: 10000 twips between LeftMargin and PrintWidth.
    PageFormat format = letter();
    format.paper = QPageSize(QSizeF(590, 792), QPageSize::Point);
    auto output = record(format);
    report.setPaperOrientation(OrientationPortrait);
    const double percents[] = {18, 18, 24, 12, 15, 13};
    for (int i = 0; i < 6; ++i) {
        report.AddColumn(QStringLiteral("C%1x").arg(i), QStringLiteral("C%1").arg(i), i, percents[i], 10);
    }
    report.PrintBatch(1, 0, QString(), QString());
    const int widths[] = {1800, 1800, 2400, 1200, 1500, 1300};
    const int starts[] = {0, 1800, 3600, 6000, 7200, 8700};
    const auto columns = report.NewEnum();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(columns[static_cast<std::size_t>(i)]->ColumnWidth(), widths[i]);
        EXPECT_EQ(columns[static_cast<std::size_t>(i)]->ColumnXstartingPoint(), 360 + starts[i]);
    }

    // Shares that leave some of the width over: the box still ends at PrintWidth.
    cPrintColumnCollectionSWB narrow;
    narrow.setPaperOrientation(OrientationPortrait);
    narrow.AddColumn(QStringLiteral("A"), QStringLiteral("A"), 0, 30, 10);
    narrow.AddColumn(QStringLiteral("B"), QStringLiteral("B"), 1, 30, 10);
    narrow.PrintBatch(1, 0, QString(), QString());
    const auto lines = opsOf<LineOp>(output->documents().at(1).document.pages.at(0));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].to.x(), 10360);
}

TEST_P(ColumnReport, TheFirstLineAndTheBatchLineFollowTheSubTitleAndTheChoice)
{
    struct Case {
        const char* name;
        QString subTitle;
        int printOther;
        double firstLine;
        bool batch;
        bool period;
    };
    const Case cases[] = {
        {"a sub-title", CheckInSubTitle, 0, 1831.5, false, false},
        {"a sub-title of blanks counts as none", QStringLiteral("   "), 0, 1461, false, false},
        {"the batch line with its period", QString(), 1, 1461, true, true},
        {"the batch number alone", QString(), 2, 1461, true, false},
        {"no batch line for any other value", QString(), 3, 1461, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPrintColumnCollectionSWB batch;
        auto output = record();
        batch.setReportTitle(QStringLiteral("Payment Reconciliation Exceptions"));
        batch.setPaperOrientation(OrientationPortrait);
        batch.setSubTitle(c.subTitle);
        batch.AddColumn(QStringLiteral("Name"), QStringLiteral("Name"), 0, 100, 10);
        batch.PrintBatch(1, c.printOther, QStringLiteral("4711"), QStringLiteral("03/31/2024"));
        const Page& page = output->documents().at(0).document.pages.at(0);
        EXPECT_EQ(textOp(page, QStringLiteral("Records:  0"))->topLeft.y(), c.firstLine + 50);
        EXPECT_EQ(textOp(page, QStringLiteral("   ")).has_value(), false);
        const auto batchLine = textOp(page, QStringLiteral("Batch #: 4711"));
        EXPECT_EQ(batchLine.has_value(), c.batch);
        if (batchLine) {
            EXPECT_NEAR(batchLine->topLeft.y(), c.firstLine + 1.3 * 299 + 50, 1e-6);
            EXPECT_EQ(batchLine->topLeft.x(), 360);
        }
        const auto period = textOp(page, QStringLiteral("Ending Period: 03/31/2024"));
        EXPECT_EQ(period.has_value(), c.period);
        if (period) { EXPECT_EQ(period->topLeft.x() + period->extent.width(), 10800); }
        // The caption row comes one new line after the last header line, in every case.
        const double lines = c.batch ? 2 : 1;
        EXPECT_NEAR(textOp(page, QStringLiteral("Name"))->topLeft.y(), c.firstLine + lines * 1.3 * 299 + 50, 1e-6);
        EXPECT_EQ(textOp(page, QStringLiteral("Payment Reconciliation Exceptions")).has_value(), true);
    }
}

TEST_P(ColumnReport, CellsAreMeasuredInTheFontTheyArePrintedIn)
{
    // Whatever font the printer object was left with, the rows measure in
    // the engine's 10 points: single lines, rows of 330.
    auto output = record();
    print::Printer().setFontSize(40);
    print::Printer().setFontBold(true);
    checkInColumns();
    addRows(2);
    report.PrintBatch(1, 0, QString(), QString());
    const Page& page = output->documents().at(0).document.pages.at(0);
    const double first = textOp(page, QStringLiteral("R00001"))->topLeft.y();
    EXPECT_NEAR(textOp(page, QStringLiteral("R00002"))->topLeft.y(), first + 330, 1e-6);
    EXPECT_EQ(textOp(page, QStringLiteral("Item Not FOUND"))->topLeft.x(), 6699);
}

TEST_P(ColumnReport, ANullCellPrintsEmptyWithoutAnError)
{
    auto output = record();
    checkInColumns();
    addRow(1, QStringLiteral("R00001"), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("Item Not FOUND"));
    addRow(2, QStringLiteral("R00002"), QStringLiteral("S2"), 42);
    report.PrintBatch(1, 0, QString(), QString());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    const Page& page = output->documents().at(0).document.pages.at(0);
    const double first = textOp(page, QStringLiteral("R00001"))->topLeft.y();
    EXPECT_NEAR(textOp(page, QStringLiteral("R00002"))->topLeft.y(), first + 330, 1e-6);
    EXPECT_TRUE(textOp(page, QStringLiteral("42")));
}

TEST_P(ColumnReport, RowsThatDoNotFitGoOnANewPageUnderTheCaptionRowAgain)
{
    auto output = record();
    checkInColumns();
    addRows(45);
    report.PrintBatch(1, 0, QString(), QString());
    const auto& pages = output->documents().at(0).document.pages;
    ASSERT_EQ(pages.size(), 2u);
    // Rows of 330 from the caption row's bottom (1461 + 388.7 + 376 = 2225.7):
    // row k fits while its top plus 330 plus 200 stays within 14400.
    const double firstRow = 1461 + 1.3 * 299 + 376;
    const int onFirstPage = static_cast<int>((14400 - 530 - firstRow) / 330) + 1;
    const QString lastOnFirst = QStringLiteral("R%1").arg(onFirstPage, 5, 10, QLatin1Char('0'));
    const QString firstOnSecond = QStringLiteral("R%1").arg(onFirstPage + 1, 5, 10, QLatin1Char('0'));
    EXPECT_TRUE(textOp(pages[0], lastOnFirst));
    EXPECT_FALSE(textOp(pages[0], firstOnSecond));
    // Page 2: the caption row at the top margin, no record count, no title.
    EXPECT_EQ(textOp(pages[1], QStringLiteral("Serial Number"))->topLeft.y(), 360 + 50);
    EXPECT_NEAR(textOp(pages[1], firstOnSecond)->topLeft.y(), 360 + 376 + 50, 1e-6);
    EXPECT_FALSE(textOp(pages[1], QStringLiteral("Records:  45")));
    EXPECT_FALSE(textOp(pages[1], CheckInTitle));
    EXPECT_TRUE(textOp(pages[0], QStringLiteral("Page 1 of 2")));
    EXPECT_TRUE(textOp(pages[1], QStringLiteral("Page 2 of 2")));
}

TEST_P(ColumnReport, ARowWithoutACellEndsTheRowsButTheReportStillComesOut)
{
    auto output = record();
    checkInColumns();
    addRows(2);
    report.AddRow(QStringLiteral("SerialNum"), 3, QStringLiteral("R00003"));
    report.AddRow(QStringLiteral("Assignment"), 3, QStringLiteral("no card"));
    addRow(4, QStringLiteral("R00004"), QStringLiteral("S4"), QStringLiteral("Item Not FOUND"));
    report.PrintBatch(1, 0, QString(), QString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("clsPrintComm.PrintRecords")));
    ASSERT_EQ(output->documents().size(), 1u);
    const Page& page = output->documents()[0].document.pages.at(0);
    EXPECT_TRUE(textOp(page, QStringLiteral("R00002")));
    EXPECT_FALSE(textOp(page, QStringLiteral("R00003")));
    EXPECT_FALSE(textOp(page, QStringLiteral("R00004")));
}

TEST_P(ColumnReport, TheLocationsSettingChoosesThePreviewOrThePrinter)
{
    struct Case {
        const char* name;
        int toScreen;
        bool skipPrintDialog;
        bool previewed;
        bool printed;
        bool notice;
    };
    const Case cases[] = {
        {"to the screen", -1, false, true, false, false},
        {"to the screen, dialog skipped", -1, true, true, false, false},
        {"to the printer", 0, false, false, true, true},
        {"to the printer without dialog or notice", 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        toScreen(c.toScreen);
        auto output = record();
        cPrintColumnCollectionSWB batch;
        batch.setReportTitle(CheckInTitle);
        batch.setPaperOrientation(OrientationPortrait);
        batch.setSkipPrintDialog(c.skipPrintDialog);
        batch.AddColumn(QStringLiteral("SerialNum"), QStringLiteral("Serial Number"), 0, 100, 10);
        batch.AddRow(QStringLiteral("SerialNum"), 1, QStringLiteral("R00001"));
        batch.PrintBatch(1, 0, QString(), QString());

        const QList<PrintPreviewWindow*> shown = previews();
        EXPECT_EQ(shown.size(), c.previewed ? 1 : 0);
        if (!shown.isEmpty()) {
            // Three quarters of the screen each way.
            const QSize screen = QGuiApplication::primaryScreen()->size();
            EXPECT_NEAR(shown[0]->width(), screen.width() * 0.75, 1);
            EXPECT_NEAR(shown[0]->height(), screen.height() * 0.75, 1);
            EXPECT_EQ(textsOf(shown[0]->document().pages.at(0)).count(QStringLiteral("R00001")), 1);
        }
        closePreviews();
        EXPECT_EQ(output->documents().size(), c.printed ? 1u : 0u);
        if (c.printed) { EXPECT_EQ(output->documents()[0].request.askPrinter, !c.skipPrintDialog); }
        if (c.notice) {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().title, NoticeTitle);
            EXPECT_EQ(messages.last().buttons, 64);
            EXPECT_EQ(messages.last().text,
                      QStringLiteral("All Equipment that was Included in the Automatic Payment was not matched "
                                     "against the Quenzar Orders\n\nPlease Check your Default Printer for the "
                                     "Missing Equipment Report"));
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
        }
        // The printer object keeps the report's orientation for the next report.
        EXPECT_EQ(print::Printer().Orientation(), OrientationPortrait);
    }
}

TEST_P(ColumnReport, WhatKeepsTheReportFromComingOutIsSaidAndNoNoticeFollows)
{
    struct Case {
        const char* name;
        std::function<void(cPrintColumnCollectionSWB&)> arrange;
        QString box;
    };
    const Case cases[] = {
        {"no setting row for the location", [](cPrintColumnCollectionSWB&) { gclsData->setLocationNum(9); },
         QStringLiteral("clsPrintComm.PrintBatch")},
        {"no orientation", [](cPrintColumnCollectionSWB& r) { r.setPaperOrientation(0); },
         QStringLiteral("clsPrintComm.PrintBatch")},
        {"no data folder open", [](cPrintColumnCollectionSWB&) { gclsData.reset(); }, QStringLiteral("clsPrintComm.PrintBatch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openShop();
        messages.clear();
        auto output = record();
        report.Clear();
        checkInColumns();
        addRows(1);
        c.arrange(report);
        report.PrintBatch(1, 0, QString(), QString());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(c.box));
        EXPECT_NE(messages.last().title, NoticeTitle);
        EXPECT_TRUE(output->documents().empty());
        EXPECT_TRUE(previews().isEmpty());
    }
}

TEST_P(ColumnReport, ACancelledOrFailedPrintIsNotTakenForPrinted)
{
    // The printer of Printer Setup, saving PDF files, behind the print dialog;
    // put back as it was however the test ends.
    struct Restore {
        QPrinter::OutputFormat format = printerSettings().outputFormat();
        QString file = printerSettings().outputFileName();
        ~Restore()
        {
            printerSettings().setOutputFormat(format);
            printerSettings().setOutputFileName(file);
        }
    } restore;
    printerSettings().setOutputFormat(QPrinter::PdfFormat);
    printerSettings().setOutputFileName(QString());
    printer.emplace(std::make_shared<PrinterOutput>(printerSettings()));
    checkInColumns();
    report.setSkipPrintDialog(false);
    addRows(1);

    dialogs.queuePrinterCancel();
    report.PrintBatch(1, 0, QString(), QString());
    EXPECT_EQ(dialogs.printDialogsShown(), 1);
    EXPECT_TRUE(messages.shown().isEmpty());

    const QString unwritable = pdfs.file(QStringLiteral("missing/report.pdf"));
    dialogs.queuePrinterChoice([unwritable](QPrinter& chosen) { chosen.setOutputFileName(unwritable); });
    report.PrintBatch(1, 0, QString(), QString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("clsPrintComm.PrintBatch")));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Printer error")));

    const QString good = pdfs.file(QStringLiteral("report.pdf"));
    dialogs.queuePrinterChoice([good](QPrinter& chosen) { chosen.setOutputFileName(good); });
    report.PrintBatch(1, 0, QString(), QString());
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.last().title, NoticeTitle);
    EXPECT_EQ(pdfInfo(good).pages, 1);
    printer.reset();
}

// ---- real PDF files --------------------------------------------------------

TEST_P(ColumnReport, PrintedPdfPagesReadBackInOrder)
{
    toScreen(0);
    const QString wrapped =
        QStringLiteral("Already Checked Out to Installer at the north warehouse on Tuesday morning before nine again");
    struct Case {
        const char* name;
        int orientation;
        int rows;
        QString assignment;
        int pages;
        QSizeF pagePoints;
    };
    const Case cases[] = {
        {"empty report", OrientationPortrait, 0, QString(), 1, {612, 792}},
        {"one row, landscape", OrientationLandscape, 1, QStringLiteral("Item Not FOUND"), 1, {792, 612}},
        {"a row wrapped over three lines", OrientationPortrait, 1, wrapped, 1, {612, 792}},
        {"rows that do not fit the page, portrait", OrientationPortrait, 60, QStringLiteral("Item Not FOUND"), 2,
         {612, 792}},
        {"rows that do not fit the page, landscape", OrientationLandscape, 60, QStringLiteral("Item Not FOUND"), 3,
         {792, 612}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto pdf = toPdf(QStringLiteral("columns"), letter(c.orientation));
        cPrintColumnCollectionSWB batch;
        batch.setReportTitle(CheckInTitle);
        batch.setSubTitle(CheckInSubTitle);
        batch.setPaperOrientation(c.orientation);
        batch.setSkipPrintDialog(true);
        batch.AddColumn(QStringLiteral("SerialNum"), QStringLiteral("Serial Number"), 0, 30, 10);
        batch.AddColumn(QStringLiteral("CardNum"), QStringLiteral("Card Number"), 1, 30, 10);
        batch.AddColumn(QStringLiteral("Assignment"), QStringLiteral("Assignment"), 2, 40, 10);
        QStringList serials;
        for (int i = 1; i <= c.rows; ++i) {
            serials.append(QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
            batch.AddRow(QStringLiteral("SerialNum"), i, serials.last());
            batch.AddRow(QStringLiteral("CardNum"), i, QStringLiteral("S%1").arg(i));
            batch.AddRow(QStringLiteral("Assignment"), i, c.assignment);
        }
        batch.PrintBatch(1, 0, QString(), QString());
        ASSERT_TRUE(messages.shown().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(pdf->writtenFiles().size(), 1);
        const QString file = pdf->writtenFiles()[0];
        const PdfInfo info = pdfInfo(file);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_EQ(info.pageSizes.value(0), c.pagePoints);
        const QStringList pages = pdfPages(file);
        ASSERT_EQ(pages.size(), c.pages);

        const QStringList first = textLines(pages[0]);
        ASSERT_GE(first.size(), 4);
        EXPECT_EQ(first[0], CheckInTitle);
        EXPECT_EQ(first[1], CheckInSubTitle);
        EXPECT_EQ(first[2], QStringLiteral("Records: %1").arg(c.rows));
        EXPECT_EQ(first[3], QStringLiteral("Serial Number Card Number Assignment"));
        EXPECT_EQ(first.last(), QStringLiteral("Page 1 of %1").arg(c.pages));

        QStringList printed;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = textLines(pages[p]);
            if (p > 0) {
                EXPECT_EQ(lines.value(0), QStringLiteral("Serial Number Card Number Assignment"));
                EXPECT_FALSE(pages[p].contains(QStringLiteral("Records:")));
                EXPECT_EQ(lines.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(c.pages));
            }
            for (const QString& line : lines) {
                if (line.startsWith(QLatin1Char('R')) && !line.startsWith(QStringLiteral("Records"))) {
                    printed.append(line.section(QLatin1Char(' '), 0, 0));
                }
            }
        }
        EXPECT_EQ(printed, serials);

        if (c.assignment == wrapped) {
            const QList<PdfWord> words = pdfWords(file);
            const auto row = pdfWordsReading(words, QStringLiteral("R00001"));
            ASSERT_EQ(row.size(), 1);
            QStringList reasonWords;
            QList<double> lineTops;
            const double columnLeft = 18 + 6624 / 20.0;
            const double textRight = 18 + (6624 + 4176 - 75) / 20.0;
            for (const PdfWord& word : words) {
                if (word.yMin < row[0].yMin - 1 || word.xMin < columnLeft || word.text.startsWith(QStringLiteral("Page"))) {
                    continue;
                }
                reasonWords.append(word.text);
                EXPECT_LE(word.xMax, textRight);
                if (lineTops.isEmpty() || std::abs(lineTops.last() - word.yMin) > 2) { lineTops.append(word.yMin); }
            }
            EXPECT_EQ(reasonWords.join(QLatin1Char(' ')), wrapped);
            EXPECT_EQ(lineTops.size(), 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ColumnReport, everyStore(), storeName);

} // namespace
