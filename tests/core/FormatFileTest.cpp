#include "core/FormatFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/support/FailureLogLines.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

void expectFormatFileError(const std::function<void()>& action, long code, const QString& description)
{
    expectAppError(action, AppError::objectError(code), QStringLiteral("FormatFile Object"), description);
}

QStringList columnTexts(const clsFormatFile& file)
{
    QStringList values;
    for (int i = 0; i < file.ColumnCount(); ++i)
        values.append(file.ColumnData(i).toString());
    return values;
}

void addColumns(clsFormatFile& file, const QList<int>& widths)
{
    for (const int width : widths)
        file.AddColumn(width, QString(), QStringLiteral("L"));
}

enum class Mode { Csv, Tab, Fixed };

void setMode(clsFormatFile& file, Mode mode)
{
    file.setCSVFlag(mode == Mode::Csv);
    file.setTABFlag(mode == Mode::Tab);
}

// One line split into three columns (widths 2, 3, 4 where fixed width applies).
struct SplitCase {
    const char* name;
    Mode mode;
    QString delimiter;  // empty: ReadLine; otherwise ReadLineDelimiter
    QByteArray line;
    QStringList values;
};

TEST(FormatFile, SplitsALineIntoColumns)
{
    const SplitCase cases[] = {
        {"plain csv", Mode::Csv, {}, "a,b,c", {"a", "b", "c"}},
        {"quoted separator", Mode::Csv, {}, "a,\"b,c\",d", {"a", "b,c", "d"}},
        {"doubled quote", Mode::Csv, {}, "\"x\"\"y\",2,3", {"x\"y", "2", "3"}},
        {"quote and separator inside", Mode::Csv, {}, "\"a\"\",b\",c,d", {"a\",b", "c", "d"}},
        {"quoted last field", Mode::Csv, {}, "1,2,\"three, 3\"", {"1", "2", "three, 3"}},
        {"empty quoted field", Mode::Csv, {}, "\"\",x,", {"", "x", ""}},
        {"quote inside a bare field", Mode::Csv, {}, "5\" dish,b,c", {"5\" dish", "b", "c"}},
        {"stray quote inside a quoted field", Mode::Csv, {}, "\"ab\"c\",d,e", {"ab\"c", "d", "e"}},
        {"unclosed quote takes the rest", Mode::Csv, {}, "\"abc,d,e", {"\"abc,d,e", "", ""}},
        {"empty fields", Mode::Csv, {}, ",,", {"", "", ""}},
        {"fewer fields than columns", Mode::Csv, {}, "only", {"only", "", ""}},
        {"more fields than columns", Mode::Csv, {}, "a,b,c,d,e", {"a", "b", "c"}},
        {"blanks are kept", Mode::Csv, {}, " a , b ,c", {" a ", " b ", "c"}},
        {"csv at a delimiter", Mode::Csv, "|", "a|\"b|c\"|d", {"a", "b|c", "d"}},
        {"csv at a long delimiter", Mode::Csv, "~~", "\"a~~b\"~~c~~d", {"a~~b", "c", "d"}},
        {"commas are text at another delimiter", Mode::Csv, ";", "1,5;2;3", {"1,5", "2", "3"}},
        {"tabs", Mode::Tab, {}, "a\tb,c\t\"d\"", {"a", "b,c", "\"d\""}},
        {"tab mode at a delimiter", Mode::Tab, "|", "a|b\tc|d", {"a", "b\tc", "d"}},
        {"fixed width", Mode::Fixed, {}, "abcdefghijk", {"ab", "cde", "fghi"}},
        {"short fixed-width line", Mode::Fixed, {}, "abcd", {"ab", "cd", ""}},
        {"fixed width ignores delimiters", Mode::Fixed, ",", "a,b,c,d,e", {"a,", "b,c", ",d,e"}},
        {"ansi text", Mode::Csv, {}, "caf\xE9,\x80" "5,x", {QStringLiteral(u"café"), QStringLiteral(u"€5"), "x"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeBytes(folder.file("in.txt"), c.line + "\r\n");
        clsFormatFile file;
        setMode(file, c.mode);
        addColumns(file, {2, 3, 4});
        ASSERT_TRUE(file.OpenRead(folder.file("in.txt")));
        const bool read = c.delimiter.isEmpty() ? file.ReadLine() : file.ReadLineDelimiter(c.delimiter);
        ASSERT_TRUE(read);
        EXPECT_EQ(columnTexts(file), c.values);
        EXPECT_EQ(file.RowBuffer().size(), c.line.size());
        EXPECT_EQ(file.ColumnData(0).metaType(), QMetaType::fromType<QString>());
        EXPECT_FALSE(file.ReadLine());
        EXPECT_TRUE(file.CloseFile());
    }
}

// What a line held, beyond the columns declared (three; widths 2, 3, 4): its
// fields, and whether it ended in a closed quoted value or an open quote.
TEST(FormatFile, ALineTellsItsFieldsAndHowItsLastValueEnded)
{
    struct Case {
        const char* name;
        Mode mode;
        QByteArray line;
        int fields;
        bool lastQuoted;
        bool quoteOpen;
    };
    const Case cases[] = {
        {"fewer fields than columns", Mode::Csv, "a,b", 2, false, false},
        {"a separator at the end holds an empty field", Mode::Csv, "a,b,", 3, false, false},
        {"fields past the columns are counted", Mode::Csv, "a,\"b,c\",d,\"e,f\",g", 5, false, false},
        {"a quoted last value", Mode::Csv, "a,b,\"c, d\"", 3, true, false},
        {"a quoted value before an empty last one", Mode::Csv, "a,\"b\",", 3, false, false},
        {"a quote left open", Mode::Csv, "a,\"b,c", 2, false, true},
        {"a quote left open past the columns", Mode::Csv, "a,b,c,\"d", 4, false, true},
        {"tabs", Mode::Tab, "a\tb\tc\td", 4, false, false},
        {"a fixed-width line reaching two columns", Mode::Fixed, "abcd", 2, false, false},
        {"a fixed-width line ending at a column's end", Mode::Fixed, "abcde", 2, false, false},
        {"a fixed-width line past its columns", Mode::Fixed, "abcdefghijk", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeBytes(folder.file("in.txt"), c.line + "\r\n" + c.line + "\r\n");
        clsFormatFile file;
        setMode(file, c.mode);
        addColumns(file, {2, 3, 4});
        ASSERT_TRUE(file.OpenRead(folder.file("in.txt")));
        // The second line tells the same as the first: nothing of a line stays for the next.
        for (int line = 0; line < 2; ++line) {
            ASSERT_TRUE(file.ReadLine());
            EXPECT_EQ(file.FieldCount(), c.fields);
            EXPECT_EQ(file.LastFieldQuoted(), c.lastQuoted);
            EXPECT_EQ(file.QuoteLeftOpen(), c.quoteOpen);
        }
        EXPECT_TRUE(file.CloseFile());
    }
}

TEST(FormatFile, BlankLinesAreSkippedAndOnlyTheEndOfTheFileEndsTheRows)
{
    TempFolder folder;
    writeBytes(folder.file("in.txt"), "a,1\r\n\r\n\r\nb,2\nc,3");
    clsFormatFile file;
    file.setCSVFlag(true);
    addColumns(file, {0, 0});
    ASSERT_TRUE(file.OpenRead(folder.file("in.txt")));
    QList<QStringList> rows;
    while (file.ReadLineDelimiter(QStringLiteral(",")))
        rows.append(columnTexts(file));
    EXPECT_EQ(rows, (QList<QStringList>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    // A failed read leaves the columns as they were.
    EXPECT_EQ(columnTexts(file), (QStringList{"c", "3"}));
    EXPECT_FALSE(file.ReadLineDelimiter(QStringLiteral(",")));
}

TEST(FormatFile, ReadingFailsQuietly)
{
    TempFolder folder;
    writeBytes(folder.file("empty.txt"), QByteArray());
    clsFormatFile file;
    file.setCSVFlag(true);
    addColumns(file, {0});
    EXPECT_FALSE(file.ReadLine());  // nothing opened yet
    EXPECT_FALSE(file.ReadLineRowBuffer());
    ASSERT_TRUE(file.OpenRead(folder.file("empty.txt")));
    EXPECT_FALSE(file.ReadLine());
    EXPECT_FALSE(file.OpenRead(folder.file("missing.txt")));
}

// A file that cannot be opened or read answers False as an empty one does,
// but the reason is kept in the failure log; the end of a file is no failure.
TEST(FormatFile, AFileThatCannotBeOpenedOrReadLeavesItsReasonInTheFailureLog)
{
    TempFolder folder;
    writeBytes(folder.file("empty.txt"), QByteArray());
    // A file of the kernel's whose every read fails ("Invalid argument").
    const QString unreadable = QStringLiteral("/sys/class/net/lo/speed");
    {
        QFile probe(unreadable);
        char byte = 0;
        if (!probe.open(QIODevice::ReadOnly) || probe.read(&byte, 1) >= 0)
            GTEST_SKIP() << "no file here whose reading fails";
    }
    using Reader = std::function<bool(clsFormatFile&)>;
    const std::pair<const char*, Reader> readers[] = {
        {"ReadLine", [](clsFormatFile& f) { return f.ReadLine(); }},
        {"ReadLineDelimiter", [](clsFormatFile& f) { return f.ReadLineDelimiter(QStringLiteral(";")); }},
        {"ReadLineRowBuffer", [](clsFormatFile& f) { return f.ReadLineRowBuffer(); }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        FailureLogLines log;
        clsFormatFile file;
        file.setCSVFlag(true);
        addColumns(file, {0});
        ASSERT_TRUE(file.OpenRead(folder.file("empty.txt")));
        EXPECT_FALSE(read(file));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'|').toStdString();

        ASSERT_TRUE(file.OpenRead(unreadable));
        EXPECT_FALSE(read(file));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("clsFormatFile.ReadLine error "))) << log.lines()[0].toStdString();
        file.CloseFile();
    }

    FailureLogLines log;
    clsFormatFile file;
    EXPECT_FALSE(file.OpenRead(folder.file("missing.txt")));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("Unable to Find File"))) << log.lines()[0].toStdString();
}

TEST(FormatFile, ReadLineRowBufferReadsEmptyLinesAndReplacesLiterals)
{
    TempFolder folder;
    writeBytes(folder.file("in.txt"), "A&B Satellite,\"X, Inc.\"\r\n\r\nplain,row\r\n");
    clsFormatFile file;
    file.setCSVFlag(true);
    addColumns(file, {0, 0});
    file.setReplaceLiterals(true);
    // Hide the ampersand from the split, then give it back in each field as "and".
    file.setLiteralString(QStringLiteral("&"));
    file.setLiteralReplacement(QStringLiteral("<AMP>"));
    file.setLiteralNewValue(QStringLiteral(" and "));
    ASSERT_TRUE(file.OpenRead(folder.file("in.txt")));

    ASSERT_TRUE(file.ReadLineRowBuffer());
    EXPECT_EQ(file.RowBuffer(), "A<AMP>B Satellite,\"X, Inc.\"");
    ASSERT_TRUE(file.ReadLineFormatClass());
    EXPECT_EQ(columnTexts(file), (QStringList{"A and B Satellite", "X, Inc."}));

    ASSERT_TRUE(file.ReadLineRowBuffer());
    EXPECT_EQ(file.RowBuffer(), QString());
    ASSERT_TRUE(file.ReadLineFormatClass());
    EXPECT_EQ(columnTexts(file), (QStringList{"", ""}));

    ASSERT_TRUE(file.ReadLineRowBuffer());
    EXPECT_TRUE(file.ReadLineFormatClass());
    EXPECT_EQ(columnTexts(file), (QStringList{"plain", "row"}));
    EXPECT_FALSE(file.ReadLineRowBuffer());
}

TEST(FormatFile, LiteralsAreLeftAloneWhenTurnedOffOrEmpty)
{
    TempFolder folder;
    writeBytes(folder.file("in.txt"), "a&b,c\r\na&b,c\r\n");
    clsFormatFile file;
    file.setCSVFlag(true);
    addColumns(file, {0, 0});
    file.setLiteralString(QStringLiteral("&"));
    file.setLiteralReplacement(QStringLiteral("+"));
    ASSERT_TRUE(file.OpenRead(folder.file("in.txt")));
    ASSERT_TRUE(file.ReadLineRowBuffer());
    EXPECT_EQ(file.RowBuffer(), "a&b,c");

    // An empty text to look for matches nothing (rather than every position).
    file.setReplaceLiterals(true);
    file.setLiteralString(QString());
    ASSERT_TRUE(file.ReadLineRowBuffer());
    EXPECT_EQ(file.RowBuffer(), "a&b,c");
    file.setLiteralReplacement(QString());
    file.setLiteralNewValue(QStringLiteral("x"));
    ASSERT_TRUE(file.ReadLineFormatClass());
    EXPECT_EQ(columnTexts(file), (QStringList{"a&b", "c"}));
}

TEST(FormatFile, FixedWidthJustification)
{
    struct Case { int width; QString just; QVariant value; QString expected; };
    const Case cases[] = {
        {5, "R", 42, "   42"},
        {5, "C", "ab", " ab  "},
        {5, "L", "abcdefg", "abcde"},
        {5, "R", "abcdefg", "cdefg"},
        {5, "C", "abcdefg", "abcde"},
        {4, "L", "ab", "ab  "},
        {4, "Left", "ab", "ab  "},
        {4, "r", "ab", "  ab"},
        {6, "C", "abc", " abc  "},
        {3, "R", QVariant(), "   "},
        {0, "L", "gone", ""},
    };
    for (const Case& c : cases) {
        clsFormatFile file;
        file.AddColumn(c.width, QString(), c.just, c.value);
        file.FormatRow();
        EXPECT_EQ(file.RowBuffer(), c.expected) << c.width << c.just.toStdString();
    }
}

TEST(FormatFile, FixedWidthRowsJoinColumnsWithoutSeparators)
{
    clsFormatFile file;
    file.AddColumn(3, QString(), QStringLiteral("R"), 7);
    file.AddColumn(4, QString(), QStringLiteral("L"), QStringLiteral("ab"));
    file.setColumnWidth(2, 2);  // justification left empty: left
    file.setColumnData(2, QStringLiteral("xyz"));
    file.FormatRow();
    EXPECT_EQ(file.RowBuffer(), "  7ab  xy");

    // A justification stored past the setter's check is still refused when formatting.
    clsFormatFile odd;
    odd.setColumnWidth(0, 2);
    odd.setColumnJust(0, QStringLiteral("L"));
    odd.AddColumn(2, QString(), QStringLiteral("X"));  // refused: column 1 keeps no justification
    odd.FormatRow();
    EXPECT_EQ(odd.RowBuffer(), "    ");
}

TEST(FormatFile, SeparatedRows)
{
    struct Case { Mode mode; QVariantList values; QString expected; };
    const Case cases[] = {
        {Mode::Csv, {"1,5", "15", "x"}, "\"1,5\",15,x"},
        {Mode::Csv, {"say \"hi\"", "", "a"}, "\"say \"\"hi\"\"\",,a"},
        {Mode::Csv, {"a, \"b\"", QVariant(), true}, "\"a, \"\"b\"\"\",,True"},
        {Mode::Tab, {"1,5", "a b", "c"}, "1,5\ta b\tc"},
        {Mode::Tab, {QVariant(), QVariant(), QVariant()}, "\t\t"},
    };
    for (const Case& c : cases) {
        clsFormatFile file;
        setMode(file, c.mode);
        addColumns(file, {1, 1, 1});  // widths do not matter when separated
        file.SetRowData(c.values);
        file.FormatRow();
        EXPECT_EQ(file.RowBuffer(), c.expected);
    }
}

TEST(FormatFile, ValuesAreWrittenAsTheirText)
{
    struct Case { QVariant value; QString expected; };
    const Case cases[] = {
        {QVariant(), ""},
        {QVariant::fromValue(Currency::parse(u"12.50").value()), "12.5"},
        {1.5, "1.5"},
        {-3, "-3"},
        {false, "False"},
        {QDate(2024, 3, 5), "3/5/2024"},
        {DateText::makeDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "3/5/2024 2:07:09 PM"},
        {DateText::makeDateTime(QDate(2024, 3, 5)), "3/5/2024"},
    };
    for (const Case& c : cases) {
        clsFormatFile file;
        file.setTABFlag(true);
        file.AddColumn(0, QString(), QStringLiteral("L"), c.value);
        file.FormatRow();
        EXPECT_EQ(file.RowBuffer(), c.expected);
    }
}

TEST(FormatFile, ColumnFormats)
{
    struct Case { QString format; QVariant value; QString expected; };
    const Case cases[] = {
        {"0.00", "1.005", "1.01"},
        {"0.00", 2.5, "2.50"},
        {"0.00", "-0.001", "0.00"},
        {"0", "2.5", "3"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0.00", "-1234.5", "-1,234.50"},
        {"$#,##0.00", QVariant::fromValue(Currency::parse(u"-1234.5").value()), "-$1,234.50"},
        {"#.##", "0.5", ".5"},
        {"000", 7, "007"},
        {"0%", "0.256", "26%"},
        {"0.0%", "0.5", "50.0%"},
        {"Fixed", "3", "3.00"},
        {"Standard", "9999.999", "10,000.00"},
        {"0.00", "not a number", "not a number"},
        {"0.00", QVariant(), ""},
        {"mm/dd/yyyy", "2024-03-05", "03/05/2024"},
        {"m/d/yy", "2024-03-05 14:07:09", "3/5/24"},
        {"yyyy-mm-dd hh:nn:ss", "3/5/2024 2:07:09 PM", "2024-03-05 14:07:09"},
        {"h:mm AM/PM", "2024-03-05 14:07:09", "2:07 PM"},
        {"hh:mm:ss am/pm", "2024-03-05 00:07:09", "12:07:09 am"},
        {"dddd, mmmm d", QDate(2024, 3, 5), "Tuesday, March 5"},
        {"ddd mmm", "2024-03-05", "Tue Mar"},
        {"Short Date", "2024-12-25", "12/25/2024"},
        {"mm/dd/yyyy", "45000", "03/15/2023"},
        {"mm/dd/yyyy", "soon", "soon"},
    };
    for (const Case& c : cases) {
        clsFormatFile file;
        file.setTABFlag(true);
        file.AddColumn(0, c.format, QStringLiteral("L"), c.value);
        ASSERT_EQ(file.ColumnFormat(0), c.format);
        file.FormatRow();
        EXPECT_EQ(file.RowBuffer(), c.expected) << c.format.toStdString();
    }
}

TEST(FormatFile, ColumnSettersCheckTheirValues)
{
    clsFormatFile file;
    file.AddColumn(5, QString(), QStringLiteral("L"));
    expectFormatFileError([&] { file.setColumnWidth(0, -1); }, clsFormatFile::ErrColumnWidth,
                          "Out of Range Column Width '-1'");
    EXPECT_EQ(file.ColumnWidth(0), 5);
    // The runtime's formatting takes any text (unknown characters are literals).
    file.setColumnFormat(0, QStringLiteral("zz!"));
    EXPECT_EQ(file.ColumnFormat(0), "zz!");
    expectFormatFileError([&] { file.setColumnJust(0, QStringLiteral("X")); }, clsFormatFile::ErrColumnJust,
                          "Invalid Column Justification 'X'");
    expectFormatFileError([&] { file.setColumnJust(0, QString()); }, clsFormatFile::ErrColumnJust,
                          "Invalid Column Justification ''");
    expectFormatFileError([&] { file.setColumnData(-2, 1); }, clsFormatFile::ErrColumnNumber,
                          "Invalid Column Number '-2'");
    EXPECT_EQ(file.ColumnCount(), 1);

    file.setColumnJust(0, QStringLiteral("right"));
    EXPECT_EQ(file.ColumnJust(0), "right");  // kept as given
    EXPECT_EQ(AppError::objectError(clsFormatFile::ErrColumnNumber), -2147220451L);
}

TEST(FormatFile, ColumnGettersRejectColumnsOutOfRange)
{
    clsFormatFile file;
    expectFormatFileError([&] { file.ColumnData(0); }, clsFormatFile::ErrColumnNumber, "Invalid Column Number '0'");
    addColumns(file, {1, 1, 1});
    expectFormatFileError([&] { file.ColumnData(7); }, clsFormatFile::ErrColumnNumber, "Invalid Column Number '7'");
    expectFormatFileError([&] { file.ColumnWidth(3); }, clsFormatFile::ErrColumnNumber, "Invalid Column Number '3'");
    expectFormatFileError([&] { file.ColumnJust(-1); }, clsFormatFile::ErrColumnNumber, "Invalid Column Number '-1'");
    EXPECT_EQ(file.ColumnFormat(2), QString());
}

TEST(FormatFile, AFormatTheSetterAcceptedCannotFailLater)
{
    clsFormatFile file;
    file.setCSVFlag(true);
    file.AddColumn(0, QStringLiteral("0.00"), QStringLiteral("L"), QStringLiteral("abc"));
    file.FormatRow();
    EXPECT_EQ(file.RowBuffer(), "abc");
}

TEST(FormatFile, AddColumnNeverRaisesAndKeepsTheStepsDone)
{
    clsFormatFile file;
    EXPECT_EQ(file.ColumnCount(), -1);
    file.AddColumn(-1, QString(), QStringLiteral("L"));
    EXPECT_EQ(file.ColumnCount(), -1);  // a negative width adds no column

    file.AddColumn(4, QStringLiteral("0"), QStringLiteral("L"), QStringLiteral("v"));
    ASSERT_EQ(file.ColumnCount(), 1);

    file.AddColumn(2, QString(), QStringLiteral("Q"), QStringLiteral("v"));
    ASSERT_EQ(file.ColumnCount(), 2);  // the width was set before the justification failed
    EXPECT_EQ(file.ColumnWidth(1), 2);
    EXPECT_EQ(file.ColumnJust(1), QString());
    EXPECT_FALSE(file.ColumnData(1).isValid());

    file.AddColumn(3, QString(), QStringLiteral("C"), QStringLiteral("w"));
    EXPECT_EQ(file.ColumnCount(), 3);
    EXPECT_EQ(file.ColumnData(2), QVariant(QStringLiteral("w")));
}

TEST(FormatFile, ASetterBeyondTheLastColumnCreatesTheColumnsBetween)
{
    clsFormatFile file;
    addColumns(file, {3, 3});
    file.setColumnWidth(4, 9);
    EXPECT_EQ(file.ColumnCount(), 5);
    for (int i : {2, 3}) {
        EXPECT_EQ(file.ColumnWidth(i), 0);
        EXPECT_EQ(file.ColumnFormat(i), QString());
        EXPECT_EQ(file.ColumnJust(i), QString());
        EXPECT_FALSE(file.ColumnData(i).isValid());
    }
    EXPECT_EQ(file.ColumnWidth(4), 9);
    EXPECT_EQ(file.ColumnWidth(1), 3);
}

TEST(FormatFile, ColumnCountWriteReservesColumnsOnly)
{
    clsFormatFile file;
    addColumns(file, {1, 2, 3, 4});
    file.setColumnCount(10);
    EXPECT_EQ(file.ColumnCount(), 4);
    EXPECT_EQ(file.ColumnWidth(3), 4);
    file.setColumnCount(0);
    file.setColumnCount(-5);
    EXPECT_EQ(file.ColumnCount(), 4);

    // Shrinking below the defined columns drops them while the count stays.
    file.setColumnCount(1);
    EXPECT_EQ(file.ColumnCount(), 4);
    EXPECT_EQ(file.ColumnWidth(1), 2);
    try {
        file.ColumnWidth(3);
        ADD_FAILURE() << "read a dropped column";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), RuntimeError::SubscriptOutOfRange);
    }
}

TEST(FormatFile, ClearColumnsStartsOver)
{
    clsFormatFile file;
    addColumns(file, {1, 2});
    file.ClearColumns();
    EXPECT_EQ(file.ColumnCount(), 0);
    expectFormatFileError([&] { file.ColumnWidth(0); }, clsFormatFile::ErrColumnNumber, "Invalid Column Number '0'");
    file.AddColumn(5, QString(), QStringLiteral("L"));
    EXPECT_EQ(file.ColumnCount(), 1);
    EXPECT_EQ(file.ColumnWidth(0), 5);
}

TEST(FormatFile, BlockModeSetsARangeOfColumns)
{
    clsFormatFile file;
    addColumns(file, {1, 1, 1, 1});
    EXPECT_EQ(file.StartCol(), 0);
    EXPECT_EQ(file.EndCol(), 0);

    // Switched on from construction, the bounds are 0 and 0: column 0 only.
    file.setBlockMode(true);
    file.setColumnData(3, QStringLiteral("first"));
    EXPECT_EQ(columnTexts(file), (QStringList{"first", "", "", ""}));

    file.setStartCol(1);
    file.setEndCol(2);
    file.setStartCol(-4);  // negative bounds are ignored
    file.setColumnWidth(0, 7);
    EXPECT_EQ(file.ColumnWidth(0), 1);
    EXPECT_EQ(file.ColumnWidth(1), 7);
    EXPECT_EQ(file.ColumnWidth(2), 7);
    EXPECT_EQ(file.ColumnWidth(3), 1);

    // Switching it off opens both bounds: first and last column.
    file.setBlockMode(false);
    EXPECT_EQ(file.StartCol(), -1);
    EXPECT_EQ(file.EndCol(), -1);
    file.setColumnJust(2, QStringLiteral("R"));  // block mode off: the column given
    EXPECT_EQ(file.ColumnJust(0), "L");
    file.setBlockMode(true);
    file.setColumnJust(0, QStringLiteral("C"));
    EXPECT_EQ(file.StartCol(), 0);
    EXPECT_EQ(file.EndCol(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(file.ColumnJust(i), "C");

    // An end before the start moves the start back to it.
    file.setBlockMode(false);
    file.setBlockMode(true);
    file.setStartCol(3);
    file.setEndCol(1);
    file.setColumnData(0, QStringLiteral("x"));
    EXPECT_EQ(file.StartCol(), 1);
    EXPECT_EQ(columnTexts(file), (QStringList{"first", "x", "", ""}));

    // Without columns the range ends before column 0.
    clsFormatFile empty;
    empty.setBlockMode(false);
    empty.setBlockMode(true);
    expectFormatFileError([&] { empty.setColumnWidth(0, 1); }, clsFormatFile::ErrColumnNumber,
                          "Invalid Column Number '-2'");
}

TEST(FormatFile, FormatRowNoTAGLeavesOutTaggedColumns)
{
    struct Case { Mode mode; QVariantList values; QString expected; };
    const Case cases[] = {
        {Mode::Csv, {"SKIP", "b", "c"}, ",b,c"},
        {Mode::Csv, {"a", "skip", "c"}, "a,c"},
        {Mode::Tab, {"a", "b", "Skip"}, "a\tb"},
        {Mode::Fixed, {"a", "skip", "c"}, "a c "},
    };
    for (const Case& c : cases) {
        clsFormatFile file;
        setMode(file, c.mode);
        addColumns(file, {2, 2, 2});
        file.SetRowData(c.values);
        file.FormatRowNoTAG(QStringLiteral("skip"));
        EXPECT_EQ(file.RowBuffer(), c.expected);
    }
}

TEST(FormatFile, SetRowDataExtendsTheColumns)
{
    clsFormatFile file;
    file.setTABFlag(true);
    file.SetRowData({1, "two", 3.5});
    EXPECT_EQ(file.ColumnCount(), 3);
    file.FormatRow();
    EXPECT_EQ(file.RowBuffer(), "1\ttwo\t3.5");
}

TEST(FormatFile, OpeningReportsFailureByAnsweringFalse)
{
    TempFolder folder;
    const QString path = folder.file("out.csv");
    writeBytes(path, "existing\r\n");
    clsFormatFile file;
    EXPECT_FALSE(file.OpenWrite(path));
    EXPECT_FALSE(file.OpenRead(folder.file("missing.csv")));
    EXPECT_FALSE(file.OpenAppend(folder.file("nowhere/out.csv")));
    EXPECT_EQ(file.FileNum(), 0);
    EXPECT_EQ(readBytes(path), "existing\r\n");

    ASSERT_TRUE(file.OpenAppend(path));
    EXPECT_GE(file.FileNum(), 1);
    file.setTABFlag(true);
    file.AddColumn(0, QString(), QStringLiteral("L"), QStringLiteral("added"));
    file.FormatRow();
    EXPECT_TRUE(file.WriteLine());
    EXPECT_TRUE(file.CloseFile());
    EXPECT_EQ(readBytes(path), "existing\r\nadded\r\n");
}

TEST(FormatFile, CloseAndWriteBeforeAnyOpenRaise)
{
    clsFormatFile file;
    for (const auto& action : {std::function<void()>([&] { file.CloseFile(); }),
                               std::function<void()>([&] { file.WriteLine(); })}) {
        try {
            action();
            ADD_FAILURE() << "no error before an open";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 91);
        }
    }
}

TEST(FormatFile, WriteLineOnAFileOpenedForReadingRaisesTheTextFileError)
{
    TempFolder folder;
    const QString path = folder.file("in.txt");
    writeBytes(path, "x\r\n");
    clsFormatFile file;
    ASSERT_TRUE(file.OpenRead(path));
    try {
        file.WriteLine();
        ADD_FAILURE() << "wrote to a file opened for reading";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), AppError::objectError(1032));
        EXPECT_EQ(error.source(), "TextFile Object");
    }
}

TEST(FormatFile, RowsWrittenAsCsvReadBackUnchanged)
{
    TempFolder folder;
    const QString path = folder.file("round.csv");
    const QList<QStringList> rows = {
        {"plain", "with, comma", "\"quoted\""},
        {"a\",b", "", QStringLiteral(u"café €")},
        {"\"", "\"\"", "end\""},
    };
    {
        clsFormatFile writer;
        writer.setCSVFlag(true);
        addColumns(writer, {0, 0, 0});
        ASSERT_TRUE(writer.OpenWrite(path));
        for (const QStringList& row : rows) {
            writer.SetRowData({row[0], row[1], row[2]});
            writer.FormatRow();
            EXPECT_TRUE(writer.WriteLine());
        }
        EXPECT_TRUE(writer.CloseFile());
    }
    clsFormatFile reader;
    reader.setCSVFlag(true);
    addColumns(reader, {0, 0, 0});
    ASSERT_TRUE(reader.OpenRead(path));
    for (const QStringList& row : rows) {
        ASSERT_TRUE(reader.ReadLine());
        EXPECT_EQ(columnTexts(reader), row);
    }
    EXPECT_FALSE(reader.ReadLine());
}

} // namespace
