// The engine as the program drives it: opening report files, formula fields,
// selection formulas, the caller's rows, orientation and printer, preview,
// printing, saving and subreports.

#include "platform/dao/Recordset.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportXml.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/PdfReader.h"

using namespace report;

namespace {

const QByteArray kOrderList = R"(<report title="Order List">
  <page orientation="portrait" left="720" top="720" right="720" bottom="720"/>
  <table alias="tblOrders"/>
  <selection>{tblOrders.Region} = "North"</selection>
  <formula name="ReportingDate">""</formula>
  <sort field="{tblOrders.OrderNum}"/>
  <section kind="pageHeader" height="600">
    <text x="0" y="0" width="4000" height="300">Order List</text>
    <field source="{@ReportingDate}" x="0" y="300" width="9000" height="300"/>
  </section>
  <section kind="details" height="260">
    <field source="{tblOrders.OrderNum}" x="0" y="0" width="1000" height="260"/>
    <field source="{tblOrders.Customer}" x="1200" y="0" width="3000" height="260"/>
  </section>
  <section kind="details" height="0">
    <subreport name="Lines" x="600" y="0" width="6000" height="0">
      <link main="{tblOrders.OrderNum}" sub="{tblLines.OrderNum}"/>
      <report><table alias="tblLines"/>
        <section kind="details" height="240"><field source="{tblLines.Item}" x="0" y="0" width="3000" height="240"/></section>
      </report>
    </subreport>
  </section>
</report>)";

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        orders.addOrder(1, QStringLiteral("Smith"), QDate(2004, 3, 6), true, QStringLiteral("North"));
        orders.addOrder(2, QStringLiteral("Jones"), QDate(2004, 3, 7), false, QStringLiteral("South"));
        orders.addOrder(3, QStringLiteral("Brown"), QDate(2004, 3, 8), true, QStringLiteral("North"));
        orders.addLine(1, 1, QStringLiteral("Dish"), QStringLiteral("10.00"));
        writeBytes(folder.file(QStringLiteral("OrderList.rpt")), kOrderList);
    }

    std::shared_ptr<Report> open()
    {
        Application app(orders.resolver());
        return app.OpenReport(folder.file(QStringLiteral("OrderList.rpt")));
    }
    // Points the program's printer at PDF files named list-1.pdf, list-2.pdf, ...
    std::shared_ptr<print::PdfOutput> toPdf()
    {
        auto output = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                         print::PdfOutput::numberedFiles(folder.path(), QStringLiteral("list")));
        printer.reset();
        printer.emplace(output);
        return output;
    }

    reporttest::OrdersDatabase orders;
    TempFolder folder;
    std::optional<print::ScopedPrinterOutput> printer;
    print::ScopedScriptedPrintDialogs dialogs;
};

TEST_F(Engine, AReportPrintsWithTheFormulasAndSelectionItIsGiven)
{
    auto pdf = toPdf();
    auto report = open();
    EXPECT_EQ(report->RecordSelectionFormula(), QStringLiteral("{tblOrders.Region} = \"North\""));
    ASSERT_EQ(report->FormulaFields().Count(), 1);
    EXPECT_EQ(report->FormulaFields().Item(1).Name(), QStringLiteral("ReportingDate"));
    report->FormulaFields().Item(1).setText(QStringLiteral("\"Reporting Date:  03/06/2004  -  Saturday\""));
    report->setRecordSelectionFormula(report->RecordSelectionFormula() + QStringLiteral(" and {tblOrders.OrderDate} = Date(2004, 03, 06)"));
    EXPECT_FALSE(report->HasSavedData());
    ASSERT_TRUE(report->PrintOut());
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QStringList lines = textLines(pdfPages(pdf->writtenFiles().first()).value(0));
    const QStringList expected = {QStringLiteral("Order List"), QStringLiteral("Reporting Date: 03/06/2004 - Saturday"),
                                  QStringLiteral("1 Smith"), QStringLiteral("Dish")};
    EXPECT_EQ(lines, expected);

    // A report opened again has the formulas of its file.
    auto again = open();
    EXPECT_EQ(again->FormulaFields().Item(1).Text(), QStringLiteral("\"\""));
    EXPECT_EQ(again->RecordSelectionFormula(), QStringLiteral("{tblOrders.Region} = \"North\""));
}

TEST_F(Engine, LandscapeTurnsThePaperForThePrintAlone)
{
    auto pdf = toPdf();
    auto report = open();
    EXPECT_EQ(report->PaperOrientation(), 1);
    report->setPaperOrientation(2);
    ASSERT_TRUE(report->PrintOut());
    const PdfInfo info = pdfInfo(pdf->writtenFiles().value(0));
    ASSERT_EQ(info.pageSizes.size(), 1);
    EXPECT_EQ(info.pageSizes.first(), QSizeF(792, 612));
    // The program's printer keeps its own orientation.
    EXPECT_EQ(pdf->orientation(), 1);
    expectAppError([&] { report->setPaperOrientation(3); }, ReportError::InvalidValue, errorSource(),
                   QStringLiteral("The orientation 3 is neither 1 (portrait) nor 2 (landscape)."));
}

TEST_F(Engine, TheCallersRowsAreTheDataOfTheFirstTable)
{
    auto pdf = toPdf();
    auto report = open();
    // The caller's rows, in its order, its current row left where it was.
    auto rows = orders.db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders WHERE OrderNum <> 1 ORDER BY OrderNum DESC"),
                                         dao::dbOpenSnapshot);
    rows->MoveNext();
    report->setRecordSelectionFormula(QString());
    report->definition().sorts.clear();
    report->Database().Tables().Item(1).SetPrivateData(3, rows);
    ASSERT_TRUE(report->PrintOut());
    const QStringList lines = textLines(pdfPages(pdf->writtenFiles().value(0)).value(0));
    EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("3 Brown"), QStringLiteral("2 Jones")}));
    EXPECT_EQ(rows->Fields(QStringLiteral("OrderNum")).Value().toInt(), 2);
    EXPECT_TRUE(rows->isOpen());

    expectAppError([&] { report->Database().Tables().Item(1).SetPrivateData(2, rows); }, ReportError::InvalidValue,
                   errorSource(), QStringLiteral("A table takes its rows as an open recordset (data kind 3), not data kind 2."));
    expectAppError([&] { report->Database().Tables().Item(2); }, ReportError::SubscriptOutOfRange, errorSource(),
                   QStringLiteral("Subscript out of range: table 2 of 1."));
    expectAppError([&] { report->FormulaFields().Item(0); }, ReportError::SubscriptOutOfRange, errorSource(),
                   QStringLiteral("Subscript out of range: formula field 0 of 1."));
}

TEST_F(Engine, ThePreviewShowsThePagesAndSavesThemAsPdf)
{
    auto report = open();
    print::PrintPreviewWindow* preview = report->Preview(QStringLiteral("Quenzar: Order List"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Quenzar: Order List"));
    EXPECT_TRUE(preview->isMaximized());
    EXPECT_EQ(preview->pageCount(), 1);
    dialogs.queuePdfFile(folder.file(QStringLiteral("saved.pdf")));
    ASSERT_TRUE(preview->savePdf());
    EXPECT_EQ(dialogs.suggestedFiles(), QStringList{QStringLiteral("Quenzar_ Order List.pdf")});
    const QStringList lines = textLines(pdfPages(folder.file(QStringLiteral("saved.pdf"))).value(0));
    EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("1 Smith"), QStringLiteral("Dish"), QStringLiteral("3 Brown")}));
    preview->close();
}

TEST_F(Engine, APrinterThatIsNotInstalledLeavesTheProgramsPrinter)
{
    auto pdf = toPdf();
    auto report = open();
    report->SelectPrinter(QStringLiteral("winspool"), QStringLiteral("No Such Printer 9000"), QStringLiteral("Ne00:"));
    EXPECT_EQ(report->selectedPrinter(), QStringLiteral("No Such Printer 9000"));
    ASSERT_TRUE(report->PrintOut(false, 2, true));
    EXPECT_EQ(pdf->writtenFiles().size(), 1);
}

TEST_F(Engine, SubreportsOpenAndSaveWithTheirReport)
{
    auto report = open();
    auto lines = report->OpenSubreport(QStringLiteral("lines"));
    ASSERT_EQ(lines->Database().Tables().Count(), 1);
    EXPECT_EQ(lines->Database().Tables().Item(1).Name(), QStringLiteral("tblLines"));
    lines->setRecordSelectionFormula(QStringLiteral("{tblLines.LineNum} = 1"));
    // Logons are kept, all but the password.
    report->Database().Tables().Item(1).SetLogOnInfo(QStringLiteral("Quenzar"), QStringLiteral(" "),
                                                     QStringLiteral("QuenzarAdmin"), QStringLiteral("s3cret"));
    report->SaveAs(folder.file(QStringLiteral("Saved.rpt")), 2048);
    EXPECT_FALSE(readBytes(folder.file(QStringLiteral("Saved.rpt"))).contains("s3cret"));
    const ReportDefinition saved = readReportFile(folder.file(QStringLiteral("Saved.rpt")));
    EXPECT_EQ(saved.tables[0].logonUser, QStringLiteral("QuenzarAdmin"));
    EXPECT_EQ(saved.tables[0].logonDatabase, QStringLiteral(" "));
    EXPECT_EQ(saved.subreportItems().front()->subreportDefinition()->selection, QStringLiteral("{tblLines.LineNum} = 1"));
    EXPECT_EQ(report->FileName(), folder.file(QStringLiteral("Saved.rpt")));

    expectAppError([&] { report->OpenSubreport(QStringLiteral("Notes")); }, ReportError::SubscriptOutOfRange, errorSource(),
                   QStringLiteral("The report has no subreport named Notes."));
    expectAppError([&] { report->SaveAs(folder.file(QStringLiteral("x.rpt")), 1); }, ReportError::InvalidValue, errorSource(),
                   QStringLiteral("Reports are saved in file format 2048, not 1."));
}

TEST_F(Engine, VerifyFindsWhatTheDatabaseLacksAndOpeningWhatIsNoReport)
{
    auto report = open();
    report->Database().Verify();
    report->OpenSubreport(QStringLiteral("Lines"))->definition().sections[0].items[0].source = QStringLiteral("{tblLines.Colour}");
    expectAppError([&] { report->Database().Verify(); }, ReportError::DatabaseLocation, errorSource(),
                   QStringLiteral("The table tblLines has no field Colour."));

    Application app(orders.resolver());
    expectAppError([&] { app.OpenReport(folder.file(QStringLiteral("Missing.rpt"))); }, ReportError::FileNotFound, errorSource(),
                   QStringLiteral("The report file %1 was not found.").arg(folder.file(QStringLiteral("Missing.rpt"))));
    writeBytes(folder.file(QStringLiteral("Old.rpt")), QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 binary"));
    try {
        app.OpenReport(folder.file(QStringLiteral("Old.rpt")));
        ADD_FAILURE() << "opened";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ReportError::BadReportFile);
        EXPECT_TRUE(error.description().startsWith(QLatin1String("The report file Old.rpt cannot be read: line 1: ")))
            << error.description().toStdString();
    }
}

TEST_F(Engine, ANewReportCanBeBuiltAndSaved)
{
    Application app(orders.resolver());
    auto report = app.NewReport();
    ReportDefinition& def = report->definition();
    DataTable table;
    table.alias = table.source = QStringLiteral("tblOrders");
    def.tables.push_back(table);
    ReportItem field;
    field.kind = ItemKind::Field;
    field.source = QStringLiteral("{tblOrders.Customer}");
    field.width = 3000;
    field.height = 300;
    def.sections.front().items.push_back(field);
    report->SaveAs(folder.file(QStringLiteral("New.rpt")));
    auto pdf = toPdf();
    ASSERT_TRUE(app.OpenReport(folder.file(QStringLiteral("New.rpt")))->PrintOut());
    EXPECT_EQ(textLines(pdfPages(pdf->writtenFiles().value(0)).value(0)),
              (QStringList{QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Brown")}));
}

} // namespace
