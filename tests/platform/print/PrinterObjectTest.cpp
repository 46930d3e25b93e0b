// The printer object over a recording with fixed metrics: its device
// measures, where Print and Line put their output, how documents and pages
// begin and end, and which settings stay from one document to the next.

#include "platform/print/PrinterObject.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QLocale>
#include <QtPrintSupport/QPrinter>
#include <gtest/gtest.h>

using namespace print;
using namespace printtest;

namespace {

TEST(PrinterObject, DeviceMeasuresFollowPaperOrientationAndOffsets)
{
    struct Case {
        const char* name;
        PageFormat format;
        int width;
        int height;
        int offsetPixelsX;
        int offsetPixelsY;
    };
    PageFormat a4 = letter(OrientationPortrait, 0, 300);
    a4.paper = QPageSize(QPageSize::A4);
    PageFormat uneven = letter(OrientationPortrait, 0, 1200);
    uneven.margins = QMarginsF(900, 240, 300, 60);
    const Case cases[] = {
        {"letter portrait, quarter inch", letter(), 12240, 15840, 150, 150},
        {"letter landscape, quarter inch", letter(OrientationLandscape), 15840, 12240, 150, 150},
        {"A4 at 300 pixels an inch, no offset", a4, 11906, 16838, 0, 0},
        {"offsets of their own each way", uneven, 12240, 15840, 750, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterObject printer(recording(c.format));
        EXPECT_EQ(printer.Width(), c.width);
        EXPECT_EQ(printer.Height(), c.height);
        const DeviceContext hdc = printer.hdc();
        EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETX), c.offsetPixelsX);
        EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETY), c.offsetPixelsY);
        EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), c.format.dpi);
        EXPECT_EQ(GetDeviceCaps(hdc, 12345), 0);
        // Pixels back to twips give the offsets the paper has.
        EXPECT_NEAR(printer.ScaleX(GetDeviceCaps(hdc, PHYSICALOFFSETX), Scale::Pixels, Scale::Twips),
                    c.format.margins.left(), 1);
        EXPECT_NEAR(printer.ScaleY(GetDeviceCaps(hdc, PHYSICALOFFSETY), Scale::Pixels, Scale::Twips),
                    c.format.margins.top(), 1);
    }
}

TEST(PrinterObject, OrientationTurnsThePaperAndStaysWithTheOutput)
{
    auto output = recording();
    PrinterObject printer(output);
    printer.setOrientation(OrientationLandscape);
    EXPECT_EQ(printer.Width(), 15840);
    EXPECT_EQ(output->orientation(), OrientationLandscape);
    // Another printer object on the same output finds it so.
    PrinterObject other(output);
    EXPECT_EQ(other.Orientation(), OrientationLandscape);
    expectAppError([&] { printer.setOrientation(3); }, 380, QStringLiteral("Quenzar"),
                   QStringLiteral("Invalid property value"));
    expectAppError([&] { printer.setScaleMode(3); }, 380, QStringLiteral("Quenzar"),
                   QStringLiteral("Invalid property value"));
    EXPECT_EQ(printer.Orientation(), OrientationLandscape);
}

TEST(PrinterObject, PrintPutsTheTextsTopLeftCornerAtTheCurrentPoint)
{
    auto output = recording();
    PrinterObject printer(output);
    printer.setFontName(QStringLiteral("arial"));
    printer.setFontSize(15);
    printer.setFontBold(true);
    printer.setForeColor(QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(printer.TextWidth(QStringLiteral("abcd")), 4 * 11 * 15);
    EXPECT_DOUBLE_EQ(printer.TextHeight(QStringLiteral("abcd")), 23 * 15);
    // The empty text is one line high; each line break adds one.
    EXPECT_DOUBLE_EQ(printer.TextHeight(QString()), 23 * 15);
    EXPECT_DOUBLE_EQ(printer.TextHeight(QStringLiteral("a\r\nbb\rc")), 3 * 23 * 15);
    EXPECT_DOUBLE_EQ(printer.TextWidth(QStringLiteral("a\r\nbbb")), 3 * 11 * 15);

    printer.setCurrentX(720);
    printer.setCurrentY(1000);
    printer.Print(QStringLiteral("Title"));
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 1000 + 23 * 15);
    printer.setCurrentX(100);
    printer.setCurrentY(2000);
    printer.Print(QVariant(42));
    printer.EndDoc();

    ASSERT_EQ(output->documents().size(), 1u);
    const Page& page = output->documents()[0].document.pages.at(0);
    const auto texts = opsOf<TextOp>(page);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].topLeft, QPointF(720, 1000));
    EXPECT_EQ(texts[0].text, QStringLiteral("Title"));
    EXPECT_EQ(pointSize(texts[0].font), 15);
    EXPECT_TRUE(texts[0].font.bold());
    EXPECT_EQ(texts[0].color, QColor(10, 20, 30));
    EXPECT_EQ(texts[1].text, QStringLiteral("42"));
    EXPECT_EQ(texts[1].topLeft, QPointF(100, 2000));
}

TEST(PrinterObject, LineDrawsLinesOutlinesAndFilledBoxesInTheForeColourAndPen)
{
    struct Case {
        const char* name;
        LineForm form;
        double dx;
        double dy;
    };
    const Case cases[] = {
        {"line", LineForm::Line, 500, 0},
        {"box", LineForm::Box, 1000, 300},
        {"filled box drawn backwards", LineForm::FilledBox, -1000, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = recording(letter(OrientationPortrait, 360, 600));
        PrinterObject printer(output);
        printer.setDrawWidth(2);
        printer.setForeColor(QColor(192, 192, 192));
        printer.Line(2000, 3000, c.dx, c.dy, c.form);
        EXPECT_EQ(printer.CurrentX(), 2000 + c.dx);
        EXPECT_EQ(printer.CurrentY(), 3000 + c.dy);
        printer.EndDoc();
        const Page& page = output->documents().at(0).document.pages.at(0);
        if (c.form == LineForm::Line) {
            const auto lines = opsOf<LineOp>(page);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].from, QPointF(2000, 3000));
            EXPECT_EQ(lines[0].to, QPointF(2500, 3000));
            EXPECT_EQ(lines[0].color, QColor(192, 192, 192));
            // Two device pixels at 600 an inch.
            EXPECT_DOUBLE_EQ(lines[0].penWidth, 4.8);
        } else {
            const auto boxes = opsOf<RectOp>(page);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].filled, c.form == LineForm::FilledBox);
            const QRectF expected = QRectF(QPointF(2000, 3000), QPointF(2000 + c.dx, 3000 + c.dy)).normalized();
            EXPECT_EQ(boxes[0].rect, expected);
            EXPECT_EQ(boxes[0].color, QColor(192, 192, 192));
        }
    }
}

TEST(PrinterObject, DocumentsBeginAtTheirFirstOutputAndEndAtEndDoc)
{
    auto output = recording();
    PrinterObject printer(output);
    // Settings and measures begin nothing; EndDoc without output prints nothing.
    printer.setFontSize(12);
    printer.TextWidth(QStringLiteral("x"));
    printer.EndDoc();
    EXPECT_EQ(output->begun(), 0);

    printer.Print(QStringLiteral("one"));
    printer.NewPage();
    printer.Print(QStringLiteral("two"));
    EXPECT_EQ(printer.pageCount(), 2);
    printer.EndDoc();
    printer.Print(QStringLiteral("three"));
    printer.EndDoc();
    printer.Print(QStringLiteral("abandoned"));
    printer.KillDoc();
    printer.EndDoc();

    ASSERT_EQ(output->documents().size(), 2u);
    const auto& first = output->documents()[0].document;
    ASSERT_EQ(first.pages.size(), 2u);
    EXPECT_EQ(textsOf(first.pages[0]), QStringList{QStringLiteral("one")});
    EXPECT_EQ(textsOf(first.pages[1]), QStringList{QStringLiteral("two")});
    EXPECT_EQ(textsOf(output->documents()[1].document.pages.at(0)), QStringList{QStringLiteral("three")});
    EXPECT_EQ(output->begun(), 3);
    // The font set before the first document stays for every later one.
    EXPECT_EQ(pointSize(opsOf<TextOp>(output->documents()[1].document.pages.at(0)).at(0).font), 12);
}

} // namespace

namespace {

// Without a printer the paper is what the shop's country buys: letter in the
// United States (and a machine left in the C locale), A4 where A4 is the stock.
TEST(PrinterObject, ThePaperWithoutAPrinterIsTheLocales)
{
    struct Case {
        QLocale locale;
        QPageSize::PageSizeId paper;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter},
        {QLocale(QLocale::Spanish, QLocale::UnitedStates), QPageSize::Letter},
        {QLocale(QLocale::French, QLocale::Canada), QPageSize::Letter},
        {QLocale(QLocale::Spanish, QLocale::Mexico), QPageSize::Letter},
        {QLocale::c(), QPageSize::Letter},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QPageSize::A4},
        {QLocale(QLocale::German, QLocale::Germany), QPageSize::A4},
        {QLocale(QLocale::English, QLocale::Australia), QPageSize::A4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print::localePaper(c.locale), c.paper) << c.locale.name().toStdString();
    }
    // The program's printer without a printer installed (the tests' machine).
    QPrinter& settings = print::printerSettings();
    if (settings.printerName().isEmpty()) {
        EXPECT_EQ(settings.pageLayout().pageSize().id(), print::localePaper(QLocale::system()));
    }
}

} // namespace
