// The printing template's steps (wrapping, margins, the line advance, cells
// and rows) and the keyed collections of the printed reports.

#include "platform/runtime/AppError.h"
#include "reports/cPrintColumnCollectionSWB.h"
#include "reports/clsPrintComm.h"
#include "reports/colcPrintInvMatched.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace print;
using namespace printtest;

namespace {

TEST(WrapTextE, BreaksAfterTheLastSpaceThatFitsAndEndsWithAnEmptyLine)
{
    // Every character 100 twips wide.
    const auto measure = [](const QString& text) { return 100.0 * text.size(); };
    struct Case {
        const char* name;
        const char* text;
        int width;
        QStringList lines;
    };
    const Case cases[] = {
        // The first break keeps its space at the head of the next line,
        // and the last line is not trimmed.
        {"two lines", "aaa bbb ccc", 800, {"aaa bbb", " ccc", ""}},
        // The line is measured with the space after it.
        {"a space that does not fit", "aaa bbb ccc", 700, {"aaa", "bbb", "ccc", ""}},
        // A later break starts the next line after its space.
        {"three lines", "aaaa bbbb cccc dddd", 900, {"aaaa", "bbbb", "cccc dddd", ""}},
        {"a line exactly as wide as the room", "aaaa bbbb cccc", 1000, {"aaaa bbbb", " cccc", ""}},
        // A word wider than the room is broken between its characters
        // rather than lost.
        {"a word wider than the room", "abcdefghij", 400, {"abcd", "efgh", "ij", ""}},
        // A word that does not fit behind the space the first break left
        // gives an empty line, then breaks as above.
        {"a long word after the first break", "aa bbbbbb", 500, {"aa", "", "bbbbb", "b", ""}},
        {"a room narrower than one character", "ab", 50, {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clsPrintComm::wrapLines(QString::fromLatin1(c.text), c.width, measure), c.lines);
    }
}

TEST(WrapTextE, ComparesTheMeasuresRoundedToWholeTwips)
{
    // 100.5 rounds to 100 (to even), so "aaaaa" (502.5 → 502) fits 502 and "aaaaaa" (603) does not.
    const auto measure = [](const QString& text) { return 100.5 * text.size(); };
    EXPECT_EQ(clsPrintComm::wrapLines(QStringLiteral("aaaaa aaaa"), 502, measure),
              (QStringList{QStringLiteral("aaaaa"), QStringLiteral(" aaaa"), QString()}));
}

TEST(FindMargins, HalfAnInchLessTheUnprintableOffsetOrNoneWhenTheOffsetIsWider)
{
    struct Case {
        const char* name;
        PageFormat format;
        int leftMargin;
        int topMargin;
        int printWidth;
        int printHeight;
    };
    PageFormat uneven = letter(OrientationPortrait, 0);
    uneven.margins = QMarginsF(900, 720, 900, 720);
    const Case cases[] = {
        {"a quarter inch", letter(), 360, 360, 12240 - 1440, 15840 - 1440},
        {"landscape", letter(OrientationLandscape), 360, 360, 15840 - 1440, 12240 - 1440},
        {"no offset", letter(OrientationPortrait, 0), 720, 720, 12240 - 1440, 15840 - 1440},
        // Exactly half an inch still counts as within it; wider leaves no margin.
        {"half an inch down, more across", uneven, 0, 0, 12240 - 1800, 15840 - 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterObject printer(recording(c.format));
        clsPrintComm page;
        EXPECT_TRUE(page.FindMargins(printer));
        EXPECT_EQ(page.LeftMargin, c.leftMargin);
        EXPECT_EQ(page.TopMargin, c.topMargin);
        EXPECT_EQ(page.PrintWidth, c.printWidth);
        EXPECT_EQ(page.PrintHeight, c.printHeight);
    }
}

TEST(PrintSteps, AFailingStepShowsItsBoxAndLeavesOnlyItself)
{
    ScopedScriptedMessages messages;
    clsPrintComm page;
    page.CurrentLineY = 2147483000;
    EXPECT_FALSE(page.SetNewY(600, 50));
    EXPECT_EQ(page.CurrentLineY, 2147483000);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("clsPrintComm.SetNewY")));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Overflow")));

    std::array<PrintColumnLayout, 2> columns{};
    columns[0].ColumnHeight = 2147483600;
    EXPECT_EQ(page.GetTallest(columns), 0);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("clsPrintComm.GetTallest")));
    columns[0].ColumnHeight = 230;
    columns[1].ColumnHeight = 690;
    EXPECT_EQ(page.GetTallest(columns), 790);
}

TEST(PrintSteps, ACellIsItsTextOrItsWrappedLinesTallAndPrintsInsideItsColumn)
{
    auto output = recording();
    PrinterObject printer(output);
    printer.setFontSize(10); // 100 twips a character, 230 a line
    clsPrintComm page;
    page.CurrentLineY = 5000;
    PrintColumnLayout cell;
    cell.ColumnXstartingPoint = 1000;
    cell.ColumnWidth = 1150; // room for 10 characters
    cell.ColumnValue = QStringLiteral("Already Assigned to Customer");
    // "Already", "Assigned", "to", "Customer" and the empty last line.
    EXPECT_EQ(page.PrintColumn(printer, cell, false), 5 * 230);
    EXPECT_EQ(cell.ColumnHeight, 5 * 230);
    EXPECT_EQ(output->begun(), 0);
    page.PrintColumn(printer, cell, true);
    printer.EndDoc();
    const auto texts = opsOf<TextOp>(output->documents().at(0).document.pages.at(0));
    ASSERT_EQ(texts.size(), 5u);
    const QStringList expected{"Already", "Assigned", "to", "Customer", ""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, expected[static_cast<int>(i)]);
        EXPECT_EQ(texts[i].topLeft, QPointF(1075, 5050 + 230 * static_cast<double>(i)));
    }
    cell.ColumnValue = QStringLiteral("Not Used");
    EXPECT_EQ(page.PrintColumn(printer, cell, false), 230);
}

// ---- keyed collections -----------------------------------------------------

TEST(ListLines, ALineIsKeptOncePerSerialAndCardNumber)
{
    ScopedScriptedMessages messages;
    colcPrintInvMatched lines;
    ASSERT_TRUE(lines.Add(QStringLiteral("R123"), QStringLiteral("S9"), QStringLiteral("Item Not FOUND")));
    // The same pair in other letters is the same line: refused with the error number alone.
    EXPECT_FALSE(lines.Add(QStringLiteral("r123"), QStringLiteral("s9"), QStringLiteral("Already Checked Out")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("457"));
    // Pairs that read alike written together are still two units.
    EXPECT_TRUE(lines.Add(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("first")));
    EXPECT_TRUE(lines.Add(QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("second")));
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(messages.shown().size(), 1);

    // Looked up by serial and card number written together: the first line that reads so.
    EXPECT_EQ(lines.Item(QStringLiteral("12345"))->Assignment(), QStringLiteral("first"));
    EXPECT_EQ(lines.Item(QStringLiteral("R123S9"))->Assignment(), QStringLiteral("Item Not FOUND"));
    EXPECT_TRUE(lines.KeyExists(12345));
    EXPECT_FALSE(lines.KeyExists(QStringLiteral("R123")));
    expectAppError([&] { lines.Item(QStringLiteral("nothing")); }, 5, QStringLiteral("Quenzar"),
                   QStringLiteral("Invalid procedure call or argument"));
    lines.Delete(QStringLiteral("12345"));
    EXPECT_EQ(lines.Item(QStringLiteral("12345"))->Assignment(), QStringLiteral("second"));
    const auto all = lines.NewEnum();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->SerialNum(), QStringLiteral("R123"));
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}

TEST(ColumnCells, RecordCountIsTheRowOfTheLastCellStored)
{
    ScopedScriptedMessages messages;
    cPrintColumnCollectionSWB report;
    ASSERT_TRUE(report.AddColumn(QStringLiteral("Name"), QStringLiteral("Name"), 0, 40, 10));
    EXPECT_FALSE(report.AddColumn(QStringLiteral("NAME"), QStringLiteral("Again"), 1, 60, 10));
    EXPECT_EQ(messages.last().text, QStringLiteral("457"));
    for (int row = 1; row <= 3; ++row) { report.AddRow(QStringLiteral("Name"), row, QStringLiteral("n%1").arg(row)); }
    report.AddRow(QStringLiteral("Other"), 2, QStringLiteral("late"));
    EXPECT_EQ(report.RecordCount(), 2);
    // A cell stored twice is refused and the count stays.
    EXPECT_FALSE(report.AddRow(QStringLiteral("Name"), 3, QStringLiteral("again")));
    EXPECT_EQ(report.RecordCount(), 2);
    // A column named with digits at its end keeps its cells apart from another's.
    EXPECT_TRUE(report.AddRow(QStringLiteral("A1"), 2, QStringLiteral("a1 row 2")));
    EXPECT_TRUE(report.AddRow(QStringLiteral("A"), 12, QStringLiteral("a row 12")));
    EXPECT_EQ(report.RecordCount(), 12);
    EXPECT_EQ(messages.shown().size(), 2);
    // Only columns are keys of the report.
    EXPECT_TRUE(report.KeyExists(QStringLiteral("name")));
    EXPECT_FALSE(report.KeyExists(QStringLiteral("Name1")));
    EXPECT_EQ(report.Item(QStringLiteral("Name"))->ColumnWidthPercentage(), 40);
    report.Clear();
    EXPECT_EQ(report.RecordCount(), 0);
    EXPECT_TRUE(report.NewEnum().empty());
}

} // namespace
