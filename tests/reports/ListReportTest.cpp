// The inventory list report printed straight on the program's printer: its
// page layout on a recording with fixed metrics, then real PDF files read back.

#include "platform/runtime/AppError.h"
#include "reports/colcPrintInvMatched.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QFile>

using namespace print;
using namespace printtest;

namespace {

const QString Title = QStringLiteral("Inventory Receiving Report - Error Log");
const QString SubTitle = QStringLiteral("Equipment Already in Inventory");
const QString Date = QStringLiteral("01/02/2024");

class ListReport : public ReportFixture {
protected:
    colcPrintInvMatched report;

    void SetUp() override
    {
        ReportFixture::SetUp();
        report.setReportTitle(Title);
    }
    void addLines(int count, const QString& assignment = QStringLiteral("Item Not FOUND"))
    {
        for (int i = 1; i <= count; ++i) {
            report.Add(QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("S%1").arg(i), assignment);
        }
    }
    void printBatch(int copies = 1, int printOther = 2)
    {
        report.PrintBatch(Date, SubTitle, copies, printOther, QStringLiteral("PO-77"), QStringLiteral("12/31/2023"));
    }
};

// On letter paper with a quarter inch offset: LeftMargin and TopMargin 360,
// PrintWidth 10800, PrintHeight 14400. Fixed metrics: a character is 10
// twips a point wide (bold 11), a line 23 twips a point high.
TEST_P(ListReport, HeaderColumnsAndRowsStandWhereTheLayoutPutsThem)
{
    auto output = record();
    report.Add(QStringLiteral("R00001"), QStringLiteral("S1"), QStringLiteral("Not Found"));
    report.Add(QStringLiteral("R00002"), QStringLiteral("S2"), QStringLiteral("Item Already in Inventory"));
    printBatch();
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(output->documents().size(), 1u);
    EXPECT_EQ(output->documents()[0].request.title, Title);
    const Page& page = output->documents()[0].document.pages.at(0);

    struct Expected {
        QString text;
        QPointF at;
        double points;
        bool bold;
    };
    const Expected texts[] = {
        {Title, {360, 360}, 20, false},
        // 10 characters at 15 points, ending at PrintWidth.
        {QStringLiteral("Records: 2"), {9300, 360}, 15, false},
        {SubTitle, {360, 870}, 15, false},
        {QStringLiteral("Date: 01/02/2024"), {8400, 870}, 15, false},
        {QStringLiteral("Batch #: PO-77"), {360, 1265}, 15, false},
        // Captions centred in columns of 40, 40 and 20 per cent of 10440.
        {QStringLiteral("Serial Number"), {1518, 1710}, 13, true},
        {QStringLiteral("Card Number"), {5838, 1710}, 13, true},
        {QStringLiteral("Assignment"), {9041, 1710}, 13, true},
        // Cells 75 right of their column and 50 below their row.
        {QStringLiteral("R00001"), {435, 2109}, 10, false},
        {QStringLiteral("S1"), {4611, 2109}, 10, false},
        {QStringLiteral("Not Found"), {8787, 2109}, 10, false},
        // The third column has room for 19 characters: the reason wraps.
        {QStringLiteral("Item Already in"), {8787, 2439}, 10, false},
        {QStringLiteral(" Inventory"), {8787, 2669}, 10, false},
    };
    for (const Expected& e : texts) {
        SCOPED_TRACE(e.text.toStdString());
        const auto op = textOp(page, e.text);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->topLeft, e.at);
        EXPECT_EQ(pointSize(op->font), e.points);
        EXPECT_EQ(op->font.bold(), e.bold);
    }

    // The header box, then one frame per row: the first plain, the second
    // filled grey under its outline, each as tall as its tallest cell plus 100.
    const auto boxes = opsOf<RectOp>(page);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].rect, QRectF(360, 1660, 10800, 399));
    EXPECT_EQ(boxes[1].rect, QRectF(360, 2059, 10800, 330));
    EXPECT_FALSE(boxes[1].filled);
    EXPECT_EQ(boxes[2].rect, QRectF(360, 2389, 10800, 790));
    EXPECT_TRUE(boxes[2].filled);
    EXPECT_EQ(boxes[2].color, QColor(192, 192, 192));
    EXPECT_EQ(boxes[3].rect, boxes[2].rect);
    EXPECT_FALSE(boxes[3].filled);
    EXPECT_EQ(boxes[3].color, QColor(Qt::black));
    // Lines between the columns, in the header and in each row.
    const auto lines = opsOf<LineOp>(page);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].from, QPointF(4536, 1660));
    EXPECT_EQ(lines[0].to, QPointF(4536, 2059));
    EXPECT_EQ(lines[5].from, QPointF(8712, 2389));
    EXPECT_EQ(lines[5].to, QPointF(8712, 3179));
}

TEST_P(ListReport, TheBatchLineFollowsTheChoice)
{
    struct Case {
        int printOther;
        bool batch;
        bool period;
        double headerY;
    };
    const Case cases[] = {{0, false, false, 1265}, {1, true, true, 1660}, {2, true, false, 1660}, {3, false, false, 1265}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printOther);
        auto output = record();
        printBatch(1, c.printOther);
        const Page& page = output->documents().at(0).document.pages.at(0);
        EXPECT_EQ(textOp(page, QStringLiteral("Batch #: PO-77")).has_value(), c.batch);
        const auto period = textOp(page, QStringLiteral("Ending Period: 12/31/2023"));
        EXPECT_EQ(period.has_value(), c.period);
        if (period) { EXPECT_EQ(period->topLeft, QPointF(10800 - 25 * 150, 1265)); }
        EXPECT_EQ(opsOf<RectOp>(page).at(0).rect.top(), c.headerY);
        // No lines: the header and no rows, one page.
        EXPECT_EQ(opsOf<RectOp>(page).size(), 1u);
        EXPECT_EQ(textOp(page, QStringLiteral("Records: 0"))->topLeft, QPointF(9300, 360));
    }
}

TEST_P(ListReport, ASubTitleAsWideAsTheRoomBesideTheDateStaysOnOneLine)
{
    // 12 twips a character per point: the date takes 16 characters of 180,
    // leaving room for 42 beside it.
    const auto metrics = std::make_shared<FixedTextMetrics>(12, 23, 13);
    const QString fits = QStringLiteral("Already Assigned/Not Found Equipment today");
    ASSERT_EQ(fits.size(), 42);
    struct Case {
        QString subTitle;
        QStringList lines;
        double dateY;
    };
    const Case cases[] = {
        {fits, {fits}, 870},
        {fits + QLatin1Char('s'), {QStringLiteral("Already Assigned/Not Found Equipment"), QStringLiteral(" todays"), QString()}, 870},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subTitle.toStdString());
        auto output = record(letter(), metrics);
        report.PrintBatch(Date, c.subTitle, 1, 0, QString(), QString());
        const Page& page = output->documents().at(0).document.pages.at(0);
        // The lines one under the other, 50 apart; the date level with the first.
        double y = 870;
        for (const QString& line : c.lines) {
            const auto op = textOp(page, line);
            ASSERT_TRUE(op) << line.toStdString();
            EXPECT_EQ(op->topLeft, QPointF(360, y));
            y += 345 + 50;
        }
        EXPECT_EQ(textOp(page, QStringLiteral("Date: 01/02/2024"))->topLeft.y(), c.dateY);
        // The column header follows the sub-title's lines, their gaps not counted.
        EXPECT_EQ(opsOf<RectOp>(page).at(0).rect.top(), 870 + 345 * c.lines.size() + 50);
    }
}

TEST_P(ListReport, RowsMoveToANewPageHeadedByTheColumnsAndShadingRunsOn)
{
    auto output = record();
    addLines(40);
    printBatch();
    ASSERT_EQ(output->documents().size(), 1u);
    const auto& pages = output->documents()[0].document.pages;
    ASSERT_EQ(pages.size(), 2u);
    // Rows of 330 from 2059: row 36 starts at 13609 and ends 530 above the
    // bottom limit; row 37 at 13939 would leave less than 200 below it.
    const auto serialsOn = [](const Page& page) {
        QStringList serials;
        for (const QString& text : textsOf(page)) {
            if (text.startsWith(QLatin1Char('R')) && text != QStringLiteral("Records: 40")) { serials.append(text); }
        }
        return serials;
    };
    EXPECT_EQ(serialsOn(pages[0]).size(), 36);
    EXPECT_EQ(serialsOn(pages[0]).last(), QStringLiteral("R00036"));
    EXPECT_EQ(serialsOn(pages[1]), (QStringList{"R00037", "R00038", "R00039", "R00040"}));
    // The new page begins with the column header at the top margin, not the title.
    EXPECT_FALSE(textOp(pages[1], Title));
    EXPECT_EQ(opsOf<RectOp>(pages[1]).at(0).rect, QRectF(360, 360, 10800, 399));
    EXPECT_EQ(textOp(pages[1], QStringLiteral("R00037"))->topLeft, QPointF(435, 809));
    EXPECT_EQ(pointSize(textOp(pages[1], QStringLiteral("R00037"))->font), 10);
    // Row 36 was shaded, so row 37 is plain and row 38 shaded.
    const auto filledOn = [](const Page& page) {
        QList<double> tops;
        for (const RectOp& box : opsOf<RectOp>(page)) {
            if (box.filled) { tops.append(box.rect.top()); }
        }
        return tops;
    };
    EXPECT_EQ(filledOn(pages[0]).size(), 18);
    EXPECT_EQ(filledOn(pages[0]).last(), 13609);
    EXPECT_EQ(filledOn(pages[1]), (QList<double>{759 + 330, 759 + 3 * 330}));
}

TEST_P(ListReport, ARowTallerThanAPageStillPrintsOnTheNextPage)
{
    auto output = record();
    QStringList words;
    for (int i = 0; i < 400; ++i) { words.append(QStringLiteral("word%1").arg(i)); }
    report.Add(QStringLiteral("R1"), QStringLiteral("S1"), words.join(QLatin1Char(' ')));
    printBatch();
    const auto& pages = output->documents().at(0).document.pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(textOp(pages[0], QStringLiteral("R1")));
    EXPECT_EQ(textOp(pages[1], QStringLiteral("R1"))->topLeft, QPointF(435, 809));
    EXPECT_GT(opsOf<RectOp>(pages[1]).at(1).rect.bottom(), 14400);
}

TEST_P(ListReport, EachCopyIsADocumentOfItsOwnAndNoneIsPrintedBelowOne)
{
    auto output = record();
    addLines(3);
    printBatch(0);
    EXPECT_EQ(output->begun(), 0);
    printBatch(2);
    ASSERT_EQ(output->documents().size(), 2u);
    const auto& first = output->documents()[0].document.pages;
    const auto& second = output->documents()[1].document.pages;
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(textsOf(first[0]), textsOf(second[0]));
    EXPECT_EQ(opsOf<TextOp>(first[0]).back().topLeft, opsOf<TextOp>(second[0]).back().topLeft);
}

TEST_P(ListReport, ItsSettingsStayOnThePrinterButTheOrientationIsLeftAsItWas)
{
    auto output = record();
    print::Printer().setOrientation(OrientationLandscape);
    addLines(1);
    printBatch();
    PrinterObject& printer = print::Printer();
    EXPECT_EQ(printer.Orientation(), OrientationLandscape);
    EXPECT_EQ(output->documents().at(0).document.format.orientation, OrientationLandscape);
    EXPECT_EQ(printer.FontName(), QStringLiteral("arial"));
    EXPECT_EQ(printer.FontSize(), 10);
    EXPECT_FALSE(printer.FontBold());
    EXPECT_EQ(printer.DrawWidth(), 2);
    EXPECT_EQ(printer.PrintQuality(), -4);
    // Landscape paper is 15840 wide: the Records line ends at 15840 - 1440.
    EXPECT_EQ(textOp(output->documents()[0].document.pages.at(0), QStringLiteral("Records: 1"))->topLeft.x(),
              14400 - 1500);
}

TEST_P(ListReport, APrintThatFailsIsSaidOnceAndTheNextOnePrintsWhole)
{
    const QString unwritable = pdfs.file(QStringLiteral("missing folder/list.pdf"));
    auto failing = std::make_shared<PdfOutput>(letter(), [unwritable](const DocumentRequest&) { return unwritable; });
    printer.emplace(failing);
    addLines(3);
    printBatch();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("clsPrintComm.PrintMainHeader")));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Path/File access error")));
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_FALSE(print::Printer().documentOpen());

    auto pdf = toPdf(QStringLiteral("list"));
    printBatch();
    EXPECT_EQ(messages.shown().size(), 1);
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    EXPECT_EQ(pdfInfo(pdf->writtenFiles()[0]).pages, 1);
}

// ---- real PDF files --------------------------------------------------------

TEST_P(ListReport, PrintedPdfPagesReadBackInOrder)
{
    const QString wrapped = QStringLiteral("Already Checked Out to Installer on Tuesday");
    QStringList many;
    for (int i = 1; i <= 60; ++i) { many.append(QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'))); }
    struct Case {
        const char* name;
        int orientation;
        int lines;
        QString assignment;
        int pages;
        QSizeF pagePoints;
    };
    const Case cases[] = {
        {"empty list", OrientationPortrait, 0, QString(), 1, {612, 792}},
        {"one row, landscape", OrientationLandscape, 1, QStringLiteral("Item Already in Inventory"), 1, {792, 612}},
        {"a row wrapped over three lines", OrientationPortrait, 1, wrapped, 1, {612, 792}},
        {"rows that do not fit the page, portrait", OrientationPortrait, 60, QStringLiteral("Item Not FOUND"), 2,
         {612, 792}},
        {"rows that do not fit the page, landscape", OrientationLandscape, 60, QStringLiteral("Item Not FOUND"), 3,
         {792, 612}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colcPrintInvMatched list;
        list.setReportTitle(Title);
        for (int i = 1; i <= c.lines; ++i) { list.Add(many[i - 1], QStringLiteral("S%1").arg(i), c.assignment); }
        auto pdf = toPdf(QStringLiteral("list"), letter(c.orientation));
        list.PrintBatch(Date, SubTitle, 1, 2, QStringLiteral("PO-77"), QString());
        ASSERT_TRUE(messages.shown().isEmpty());
        ASSERT_EQ(pdf->writtenFiles().size(), 1);
        const QString file = pdf->writtenFiles()[0];
        const PdfInfo info = pdfInfo(file);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_EQ(info.pageSizes.value(0), c.pagePoints);
        const QStringList pages = pdfPages(file);
        ASSERT_EQ(pages.size(), c.pages);

        // Page 1: the title and count, the sub-title and date, the batch line, the captions.
        const QStringList first = textLines(pages[0]);
        ASSERT_GE(first.size(), 4);
        EXPECT_EQ(first[0], Title + QStringLiteral(" Records: %1").arg(c.lines));
        EXPECT_EQ(first[1], SubTitle + QStringLiteral(" Date: ") + Date);
        EXPECT_EQ(first[2], QStringLiteral("Batch #: PO-77"));
        EXPECT_EQ(first[3], QStringLiteral("Serial Number Card Number Assignment"));
        if (c.lines == 0) { EXPECT_EQ(first.size(), 4); }

        // Every row once, in order, each later page headed by the captions alone.
        QStringList serials;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList lines = textLines(pages[p]);
            if (p > 0) {
                EXPECT_EQ(lines.value(0), QStringLiteral("Serial Number Card Number Assignment"));
                EXPECT_FALSE(pages[p].contains(Title));
            }
            for (const QString& line : lines) {
                if (line.startsWith(QLatin1Char('R')) && !line.startsWith(QStringLiteral("Records"))) {
                    serials.append(line.section(QLatin1Char(' '), 0, 0));
                }
            }
        }
        EXPECT_EQ(serials, many.mid(0, c.lines));

        if (c.assignment == wrapped) {
            // The reason stands on three lines inside its column, nothing lost.
            const QList<PdfWord> words = pdfWords(file);
            const auto row = pdfWordsReading(words, QStringLiteral("R00001"));
            ASSERT_EQ(row.size(), 1);
            QStringList reasonWords;
            QList<double> lineTops;
            for (const PdfWord& word : words) {
                if (word.yMin < row[0].yMin - 1 || word.xMin < 18 + 8712 / 20.0) { continue; }
                reasonWords.append(word.text);
                EXPECT_LE(word.xMax, 18 + (8712 + 2088 - 75) / 20.0);
                if (lineTops.isEmpty() || std::abs(lineTops.last() - word.yMin) > 2) { lineTops.append(word.yMin); }
            }
            EXPECT_EQ(reasonWords.join(QLatin1Char(' ')), wrapped);
            EXPECT_EQ(lineTops.size(), 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ListReport, everyStore(), storeName);

} // namespace
