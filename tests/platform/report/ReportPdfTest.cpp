// Reports printed to PDF files and read back with poppler's tools: groups with
// their headers and sums, page headers and page numbers, exact sums of money,
// a label sheet of three columns, a subreport, and bar codes decoded from a
// picture of the page.

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextMetrics.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"
#include "platform/runtime/DateText.h"
#include "platform/report/ReportXml.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QProcess>
#include <sqlite3.h>
#include <QtCore/QRegularExpression>

using namespace report;

namespace {

class ReportPdf : public ::testing::Test {
protected:
    // Lays the report (XML text) out on Letter paper with a quarter inch
    // unprintable, and writes it to a PDF file.
    QString printToPdf(const QByteArray& xml, const QString& name, RunInputs inputs = {})
    {
        const ReportDefinition def = readReportXml(xml, name);
        if (!inputs.resolver) { inputs.resolver = orders.resolver(); }
        inputs.printTime = DateText::makeDateTime(QDate(2024, 3, 14), QTime(9, 30));
        const print::PageFormat format = print::PdfOutput::defaultFormat();
        const print::PrintDocument document = renderReport(def, inputs, format, *print::fontMetrics());
        const QString path = pdfs.file(name + QStringLiteral(".pdf"));
        print::writePdf(document, path);
        return path;
    }

    reporttest::OrdersDatabase orders;
    TempFolder pdfs;
};

// Three orders of two regions with their lines, grouped by region and order.
const QByteArray kGroupedOrders = R"(<?xml version="1.0"?>
<report title="Orders by Region">
  <page orientation="portrait" left="720" top="720" right="720" bottom="720"/>
  <table alias="tblOrders" database="Data"/>
  <table alias="tblLines" database="Data"/>
  <join type="inner" left="tblOrders" right="tblLines"><on left="OrderNum" right="OrderNum"/></join>
  <formula name="Customer">UpperCase({tblOrders.Customer})</formula>
  <group field="{tblOrders.Region}"/>
  <group field="{tblOrders.OrderNum}"/>
  <sort field="{tblLines.LineNum}"/>
  <section kind="pageHeader" height="500">
    <text x="0" y="0" width="6000" height="300" size="14" bold="true">Orders by Region</text>
    <special field="PageNofM" x="7000" y="0" width="3000" height="300" align="right"/>
    <line x="0" y="400" width="10800" height="0" pen="15"/>
  </section>
  <section kind="groupHeader" group="1" height="300">
    <field source="&quot;Region &quot; &amp; {tblOrders.Region}" x="0" y="0" width="4000" height="300" bold="true"/>
  </section>
  <section kind="groupHeader" group="2" height="300">
    <field source="{tblOrders.OrderNum}" x="200" y="0" width="1000" height="300"/>
    <field source="{@Customer}" x="1300" y="0" width="3000" height="300"/>
    <field source="{tblOrders.OrderDate}" format="mm/dd/yyyy" x="4400" y="0" width="1400" height="300"/>
  </section>
  <section kind="details" height="260">
    <field source="{tblLines.Item}" x="600" y="0" width="4000" height="260"/>
    <field source="{tblLines.Price}" format="#,##0.00" x="5000" y="0" width="1500" height="260" align="right"/>
  </section>
  <section kind="groupFooter" group="2" height="300">
    <text x="3000" y="0" width="1800" height="300">Order total</text>
    <summary source="{tblLines.Price}" operation="sum" group="2" format="#,##0.00" x="5000" y="0" width="1500" height="300" align="right"/>
  </section>
  <section kind="groupFooter" group="1" height="400" newPageAfter="true">
    <text x="3000" y="0" width="1800" height="300">Region total</text>
    <summary source="{tblLines.Price}" operation="sum" group="1" format="#,##0.00" x="5000" y="0" width="1500" height="300" align="right"/>
    <summary operation="count" group="1" x="7000" y="0" width="1500" height="300"/>
  </section>
  <section kind="reportFooter" height="300">
    <text x="3000" y="0" width="1800" height="300">Grand total</text>
    <summary source="{tblLines.Price}" operation="sum" format="#,##0.00" x="5000" y="0" width="1500" height="300" align="right"/>
  </section>
</report>)";

TEST_F(ReportPdf, GroupsPrintTheirHeadersLinesAndSumsAndEachRegionStartsAPage)
{
    orders.addOrder(101, QStringLiteral("Smith"), QDate(2004, 3, 6), true, QStringLiteral("North"));
    orders.addOrder(102, QStringLiteral("jones"), QDate(2004, 3, 7), false, QStringLiteral("South"));
    orders.addOrder(103, QStringLiteral("Brown"), QDate(2004, 3, 8), true, QStringLiteral("North"));
    orders.addLine(101, 2, QStringLiteral("Dish 500"), QStringLiteral("199.99"));
    orders.addLine(101, 1, QStringLiteral("Receiver 301"), QStringLiteral("0.10"));
    orders.addLine(103, 1, QStringLiteral("LNB Dual"), QStringLiteral("0.20"));
    orders.addLine(102, 1, QStringLiteral("Install kit"), QStringLiteral("1234.56"));

    const QString pdf = printToPdf(kGroupedOrders, QStringLiteral("grouped"));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QStringList first = textLines(pages[0]);
    const QStringList expectedFirst = {
        QStringLiteral("Orders by Region Page 1 of 2"),
        QStringLiteral("Region North"),
        QStringLiteral("101 SMITH 03/06/2004"),
        QStringLiteral("Receiver 301 0.10"),
        QStringLiteral("Dish 500 199.99"),
        QStringLiteral("Order total 200.09"),
        QStringLiteral("103 BROWN 03/08/2004"),
        QStringLiteral("LNB Dual 0.20"),
        QStringLiteral("Order total 0.20"),
        QStringLiteral("Region total 200.29 3"),
    };
    EXPECT_EQ(first, expectedFirst);
    const QStringList second = textLines(pages[1]);
    const QStringList expectedSecond = {
        QStringLiteral("Orders by Region Page 2 of 2"),
        QStringLiteral("Region South"),
        QStringLiteral("102 JONES 03/07/2004"),
        QStringLiteral("Install kit 1,234.56"),
        QStringLiteral("Order total 1,234.56"),
        QStringLiteral("Region total 1,234.56 1"),
        QStringLiteral("Grand total 1,434.85"),
    };
    EXPECT_EQ(second, expectedSecond);
}

TEST_F(ReportPdf, APageHeaderRepeatsOnEveryPageTheRowsFill)
{
    for (int i = 1; i <= 120; ++i) {
        orders.addOrder(i, QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')), QDate(2004, 1, 1).addDays(i),
                        i % 2 == 0, QStringLiteral("East"));
    }
    const QByteArray xml = R"(<report title="Customers">
      <page left="720" top="720" right="720" bottom="720"/>
      <table alias="tblOrders"/>
      <sort field="{tblOrders.OrderNum}" order="descending"/>
      <section kind="pageHeader" height="400">
        <text x="0" y="0" width="3000" height="300">Customer list</text>
        <special field="PageNumber" x="8000" y="0" width="1000" height="300" align="right"/>
      </section>
      <section kind="details" height="240">
        <field source="{tblOrders.Customer}" x="0" y="0" width="3000" height="240"/>
      </section>
      <section kind="pageFooter" height="300">
        <special field="RecordCount" x="0" y="0" width="2000" height="300"/>
        <special field="PrintDate" x="8000" y="0" width="2000" height="300"/>
      </section>
    </report>)";
    const QStringList pages = pdfPages(printToPdf(xml, QStringLiteral("long")));
    // 11 inches less two margins, a header and a footer: (15840 - 1440 - 400 - 300) / 240 rows a page.
    const int perPage = (15840 - 1440 - 400 - 300) / 240;
    ASSERT_EQ(pages.size(), (120 + perPage - 1) / perPage);
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = textLines(pages[p]);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("Customer list %1").arg(p + 1));
        EXPECT_EQ(lines.last(), QStringLiteral("120 03/14/2024"));
        const int firstOnPage = 120 - p * perPage;
        EXPECT_EQ(lines[1], QStringLiteral("Customer %1").arg(firstOnPage, 3, 10, QLatin1Char('0')));
    }
}

TEST_F(ReportPdf, SumsOfMoneyAreExactToTheLastPlace)
{
    // Ten thousand cents and ten thousand seven cents: adding them in
    // floating point drifts in the eleventh decimal.
    orders.addOrder(1, QStringLiteral("Cents"), QDate(2004, 3, 6), true, QStringLiteral("North"));
    ASSERT_EQ(sqlite3_exec(dao::bare::handle(*orders.db),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                           "INSERT INTO tblLines SELECT 1, i, 'Cent', 0.01 FROM n UNION ALL "
                           "SELECT 1, 10000 + i, 'Seven', 0.07 FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QByteArray xml = R"(<report>
      <table alias="tblLines"/>
      <group field="{tblLines.Item}"/>
      <section kind="details" height="0" suppress="true"/>
      <section kind="groupFooter" group="1" height="300">
        <field source="{tblLines.Item}" x="0" y="0" width="2000" height="300"/>
        <summary source="{tblLines.Price}" operation="sum" group="1" format="#,##0.00000000000" x="2000" y="0" width="3500" height="300" align="right"/>
        <summary source="{tblLines.Price}" operation="average" group="1" format="0.0000" x="6000" y="0" width="1500" height="300" align="right"/>
      </section>
      <section kind="reportFooter" height="300">
        <summary source="{tblLines.Price}" operation="sum" format="#,##0.00000000000" x="2000" y="0" width="3500" height="300" align="right"/>
        <summary source="{tblLines.Price}" operation="maximum" format="0.00" x="6000" y="0" width="1500" height="300" align="right"/>
      </section>
    </report>)";
    const QStringList lines = textLines(pdfPages(printToPdf(xml, QStringLiteral("cents"))).value(0));
    const QStringList expected = {QStringLiteral("Cent 100.00000000000 0.0100"),
                                  QStringLiteral("Seven 700.00000000000 0.0700"),
                                  QStringLiteral("800.00000000000 0.07")};
    EXPECT_EQ(lines, expected);
}

// Avery 5160: thirty labels of 2.625 by 1 inch, three across with a pitch of
// 2.75 inches, half an inch from the top and 3/16 inch from the left.
const QByteArray kLabelSheet = R"(<report title="Labels">
  <page left="270" top="720" right="0" bottom="0"/>
  <table alias="tblOrders"/>
  <sort field="{tblOrders.OrderNum}"/>
  <section kind="details" height="1440" columns="3" columnPitch="3960">
    <field source="{tblOrders.Customer}" x="180" y="200" width="3400" height="300" bold="true"/>
    <field source="&quot;Order &quot; &amp; {tblOrders.OrderNum}" x="180" y="520" width="3400" height="300"/>
  </section>
</report>)";

TEST_F(ReportPdf, ALabelSheetFillsItsColumnsAcrossThenDownAndPageByPage)
{
    // 32 labels: a full sheet and two on the next; order 5 has no customer
    // and prints its order line alone.
    for (int i = 1; i <= 32; ++i) {
        orders.addOrder(i, i == 5 ? QString() : QStringLiteral("Name%1").arg(i), QDate(2004, 3, 6), false,
                        QStringLiteral("North"));
    }
    const QString pdf = printToPdf(kLabelSheet, QStringLiteral("labels"));
    ASSERT_EQ(pdfInfo(pdf).pages, 2);
    const QList<PdfWord> words = pdfWords(pdf);
    const auto wordAt = [&words](const QString& text) -> std::optional<PdfWord> {
        const QList<PdfWord> found = pdfWordsReading(words, text);
        if (found.size() != 1) { return std::nullopt; }
        return found.first();
    };
    // Points from the paper's corner: left 270 + 180 twips plus the column's pitch; top 720 + 200 plus the row's.
    for (int i = 1; i <= 32; ++i) {
        if (i == 5) { continue; }
        SCOPED_TRACE(i);
        const std::optional<PdfWord> name = wordAt(QStringLiteral("Name%1").arg(i));
        ASSERT_TRUE(name);
        const int onSheet = (i - 1) % 30;
        EXPECT_EQ(name->page, (i - 1) / 30 + 1);
        EXPECT_NEAR(name->xMin, (270 + 180 + (onSheet % 3) * 3960) / 20.0, 1.0);
        const double top = (720 + 200 + (onSheet / 3) * 1440) / 20.0;
        EXPECT_GT(name->yMin, top - 1);
        EXPECT_LT(name->yMax, top + 15);
    }
    EXPECT_TRUE(pdfWordsReading(words, QStringLiteral("Name5")).isEmpty());
    const QList<PdfWord> five = pdfWordsReading(words, QStringLiteral("5"));
    ASSERT_EQ(five.size(), 1);
    EXPECT_NEAR(five.first().yMin, (720 + 520 + 1440) / 20.0, 4.0);
}

TEST_F(ReportPdf, ASubreportPrintsTheLinesLinkedToEachOrder)
{
    orders.addOrder(7, QStringLiteral("Smith"), QDate(2004, 3, 6), true, QStringLiteral("North"));
    orders.addOrder(8, QStringLiteral("Jones"), QDate(2004, 3, 6), true, QStringLiteral("North"));
    orders.addOrder(9, QStringLiteral("Brown"), QDate(2004, 3, 6), true, QStringLiteral("North"));
    orders.addLine(7, 1, QStringLiteral("Dish"), QStringLiteral("10.00"));
    orders.addLine(7, 2, QStringLiteral("Cable"), QStringLiteral("2.50"));
    orders.addLine(8, 1, QStringLiteral("Receiver"), QStringLiteral("99.00"));
    const QByteArray xml = R"(<report>
      <table alias="tblOrders"/>
      <sort field="{tblOrders.OrderNum}"/>
      <section kind="details" height="300">
        <field source="{tblOrders.Customer}" x="0" y="0" width="3000" height="300"/>
        <subreport name="Lines" x="500" y="300" width="6000" height="300">
          <link main="{tblOrders.OrderNum}" sub="{tblLines.OrderNum}"/>
          <report>
            <table alias="tblLines"/>
            <sort field="{tblLines.LineNum}"/>
            <section kind="details" height="260">
              <field source="{tblLines.Item}" x="0" y="0" width="2000" height="260"/>
              <field source="{tblLines.Price}" x="2000" y="0" width="1500" height="260" align="right"/>
            </section>
            <section kind="reportFooter" height="260">
              <summary source="{tblLines.Price}" operation="sum" x="2000" y="0" width="1500" height="260" align="right"/>
            </section>
          </report>
        </subreport>
      </section>
    </report>)";
    const QStringList lines = textLines(pdfPages(printToPdf(xml, QStringLiteral("sub"))).value(0));
    const QStringList expected = {QStringLiteral("Smith"),    QStringLiteral("Dish 10.00"),   QStringLiteral("Cable 2.50"),
                                  QStringLiteral("12.50"),    QStringLiteral("Jones"),        QStringLiteral("Receiver 99.00"),
                                  QStringLiteral("99.00"),    QStringLiteral("Brown")};
    EXPECT_EQ(lines, expected);
}

// ---- bar codes ---------------------------------------------------------------

// What zbarimg reads in a picture: "symbology:data" lines.
QStringList decoded(const QString& png)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("-Supca.enable"), png});
    if (!zbar.waitForStarted(10000)) {
        ADD_FAILURE() << "zbarimg did not start: install zbar-tools";
        return {};
    }
    zbar.waitForFinished(60000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(ReportPdf, BarCodesOnAPageDecodeToTheirData)
{
    struct Case {
        const char* symbology;
        const char* data;
        const char* reads; // as zbarimg reports it
    };
    const Case cases[] = {
        {"code128", "ABC101X", "CODE-128:ABC101X"},
        {"code39", "ABC-126", "CODE-39:ABC-126"},
        {"ean13", "590123412345", "EAN-13:5901234123457"},
        {"upca", "03600029145", "UPC-A:036000291452"},
        {"i2of5", "1234567890", "I2/5:1234567890"},
        {"qr", "Quenzar R0012345678", "QR-Code:Quenzar R0012345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbology);
        RunInputs inputs;
        inputs.resolver = orders.resolver();
        ReportDefinition def = readReportXml(QByteArray(R"(<report><table alias="tblOrders"/>
          <section kind="reportHeader" height="2200">
            <barcode source="&quot;)") + c.data + R"(&quot;" symbology=")" + c.symbology +
                                                 R"(" x="720" y="0" width="4320" height="2000" size="12"/>
          </section></report>)", QStringLiteral("barcode"));
        const print::PrintDocument document = renderReport(def, inputs, print::PdfOutput::defaultFormat(), *print::fontMetrics());
        const QString png = pdfs.file(QStringLiteral("%1.png").arg(QLatin1String(c.symbology)));
        // The top of the page, where the symbol is.
        ASSERT_TRUE(print::renderPage(document, 0, 300).copy(0, 0, 2550, 900).save(png));
        EXPECT_EQ(decoded(png), QStringList{QLatin1String(c.reads)});
        // The text under the bars prints too.
        ASSERT_EQ(document.pages.size(), 1u);
        bool captioned = false;
        for (const print::PageOp& op : document.pages[0].ops) {
            if (const auto* text = std::get_if<print::TextOp>(&op)) { captioned = captioned || text->text == QLatin1String(c.data); }
        }
        EXPECT_TRUE(captioned);
    }
}

TEST_F(ReportPdf, DataABarCodeCannotHoldIsAFormulaError)
{
    RunInputs inputs;
    inputs.resolver = orders.resolver();
    const ReportDefinition def = readReportXml(R"(<report><table alias="tblOrders"/>
        <section kind="reportHeader" height="2000">
          <barcode source="&quot;12AB&quot;" symbology="ean13" x="0" y="0" width="3000" height="1500"/>
        </section></report>)", QStringLiteral("bad"));
    try {
        renderReport(def, inputs, print::PdfOutput::defaultFormat(), *print::fontMetrics());
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ReportError::FormulaError);
        EXPECT_TRUE(error.description().contains(QLatin1String("The bar code ean13 cannot hold \"12AB\"")))
            << error.description().toStdString();
    }
}

} // namespace
