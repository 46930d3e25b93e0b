// Bar-code labels: the positions of a run as a table; printing a run through
// the shipped label report (read back from the PDF, a bar code decoded from
// the rendered page), which takes its numbers so that another workstation
// numbers on from them and keeps its positions to itself; the preview, which
// takes nothing; the selection handing a definition to the generator; a new
// definition keyed from the counter. And the XML invoice.

#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "reports/BarCodeLabelWindows.h"
#include "reports/BarCodeLabels.h"
#include "reports/LabelSheetDialog.h"
#include "reports/clsMailMergeXML.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>

namespace {

QStringList texts(const QList<QVariant>& rows)
{
    QStringList out;
    for (const QVariant& row : rows) { out.append(row.isNull() ? QStringLiteral("-") : row.toString()); }
    return out;
}

} // namespace

TEST(BarCodeLabelRows, BlankPositionsComeFirstAndTheNumbersFollowTheLastUsed)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* suffix;
        int perSheet;
        int sheets;
        int start;
        int blanks;
        const char* first;
        const char* last;
        int labels;
    };
    const Case cases[] = {
        {"one sheet from label 5", "ABC", "X", 30, 1, 5, 4, "ABC101X", "ABC126X", 26},
        {"two sheets from label 1", "ABC", "X", 30, 2, 1, 0, "ABC101X", "ABC160X", 60},
        {"the last label only", "ABC", "X", 20, 1, 20, 19, "ABC101X", "ABC101X", 1},
        {"no prefix or suffix", "", "", 30, 1, 1, 0, "101", "130", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int positions = reports::labelPositions(c.perSheet, c.sheets);
        const QList<QVariant> rows =
            reports::barCodeLabelRows(QLatin1String(c.prefix), QLatin1String(c.suffix), 101, positions, c.start);
        ASSERT_EQ(rows.size(), positions);
        EXPECT_EQ(reports::labelsNumbered(positions, c.start), c.labels);
        const QStringList shown = texts(rows);
        EXPECT_EQ(shown.mid(0, c.blanks), QStringList(c.blanks, QStringLiteral("-")));
        EXPECT_EQ(shown.value(c.blanks), QLatin1String(c.first));
        EXPECT_EQ(shown.last(), QLatin1String(c.last));
    }
    // Starting labels off the sheets give no rows; the message names the positions after a sign place.
    for (const auto& [positions, start] : {std::pair{30, 31}, {30, 0}, {30, -2}, {0, 1}}) {
        EXPECT_TRUE(reports::barCodeLabelRows(QStringLiteral("A"), QString(), 1, positions, start).isEmpty());
    }
    EXPECT_EQ(reports::startingLabelRange(30), QStringLiteral("Valid Starting Labels Values are:  1 to  30"));
    EXPECT_EQ(reports::startingLabelRange(0), QStringLiteral("Valid Starting Labels Values are:  1 to  0"));
    EXPECT_THROW(reports::labelPositions(30, 2000), AppError);
}

class BarCodeLabels : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        // A new folder holds no definition: the shop's two, one per label sheet.
        system("INSERT INTO tlkpBarcodeLabel (BarcodeID, Description, Prefix, BarcodeLastNum, Suffix, RptName) VALUES "
               "(1, 'Test 5160', 'ABC', 100, 'X', 'BARCODE5160.Rpt'), (2, 'Test 5161', 'ABC', 100, 'A', 'BARCODE5161.Rpt')");
    }

    qint32 lastNumber()
    {
        return gclsData->dbSystem()
            ->OpenRecordset(QStringLiteral("SELECT BarcodeLastNum FROM tlkpBarcodeLabel WHERE BarcodeID = 1"))
            ->Fields(0)
            .Value()
            .toInt();
    }

    // The generator as the selection opens it for definition 1 (30 labels a
    // sheet, last number `last`), the boxes filled and OK pressed.
    bool run(const QString& output, const QString& sheets, const QString& start, qint32 last = 100)
    {
        bool closed = false;
        windowOpeners().setModalRunner([](QWidget&) { return 0; });
        windowOpeners().openModal(QStringLiteral("frmBarCodeLabels"), {}, [&](QWidget& w) {
            auto& labels = static_cast<frmBarCodeLabels&>(w);
            EXPECT_EQ(labels.windowTitle(), QStringLiteral("Generate Bar Code Labels"));
            labels.BarCodePrefix = QStringLiteral("ABC");
            labels.BarCodeSuffix = QStringLiteral("X");
            labels.LabelCount = 30;
            labels.ReportName = QStringLiteral("BARCODE5160.Rpt");
            labels.LastNum = last;
            labels.BarCodeId = 1;
            labels.OutPut = output;
            labels.fldCopies->setText(sheets);
            labels.fldLabel->setText(start);
            labels.OkButton->click();
            closed = labels.result() == QDialog::Accepted;
        });
        return closed;
    }
};

TEST_P(BarCodeLabels, APrintTakesItsNumbersAndTheSheetReadsThemInPlace)
{
    auto pdf = toPdf(QStringLiteral("labels"));
    ASSERT_TRUE(run(QStringLiteral("Printer"), QStringLiteral("1"), QStringLiteral("5"))) << texts().join(u'|').toStdString();
    EXPECT_EQ(lastNumber(), 126);
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QString sheet = pdfs.file(QStringLiteral("labels-1.pdf"));
    const QList<PdfWord> words = pdfWords(sheet);
    EXPECT_TRUE(pdfWordsReading(words, QStringLiteral("ABC100X")).isEmpty());
    ASSERT_EQ(pdfWordsReading(words, QStringLiteral("ABC101X")).size(), 1) << pdfPages(sheet).join(u'\n').toStdString();
    ASSERT_EQ(pdfWordsReading(words, QStringLiteral("ABC126X")).size(), 1);
    // Four blank positions: the first label is the second of the second row, in the middle column.
    const QSizeF page = pdfInfo(sheet).pageSizes.value(0);
    const PdfWord first = pdfWordsReading(words, QStringLiteral("ABC101X")).first();
    EXPECT_GT(first.xMin, page.width() / 3);
    EXPECT_LT(first.xMin, page.width() * 2 / 3);
    EXPECT_GT(first.yMin, page.height() / 10);
    EXPECT_LT(first.yMin, page.height() / 4);

    // The bars read back as the label's text.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty());
    const QString png = pdfs.file(QStringLiteral("labels.png"));
    ASSERT_TRUE(pdfPagePicture(sheet, 1, 200).save(png));
    QProcess scan;
    scan.start(zbarimg, {QStringLiteral("--quiet"), png});
    ASSERT_TRUE(scan.waitForFinished(60000));
    const QString decoded = QString::fromUtf8(scan.readAllStandardOutput());
    EXPECT_TRUE(decoded.contains(QLatin1String("CODE-128:ABC101X"))) << decoded.toStdString();

    // The next run numbers on.
    toPdf(QStringLiteral("again"));
    ASSERT_TRUE(run(QStringLiteral("Printer"), QStringLiteral("1"), QStringLiteral("30"), 126));
    EXPECT_TRUE(pdfPages(pdfs.file(QStringLiteral("again-1.pdf"))).join(u' ').contains(QLatin1String("ABC127X")));
    EXPECT_EQ(lastNumber(), 127);
}

// The bar code labels are the inventory menu's: a person who holds that right
// alone keeps the label definitions and takes their numbers, on the shop's
// server as in a data folder.
TEST_P(BarCodeLabels, APersonWithTheInventoryRightAloneKeepsDefinitionsAndTakesTheirNumbers)
{
    std::shared_ptr<dao::Database> system = gclsData->dbSystem();
    if (onServerShop()) {
        shop->addUser(QStringLiteral("STOCKIST"), QStringLiteral("Stock-Secret-4"), 1, {.inventory = true});
        dao::server::Settings person = dao::server::personalSettings(shop->server(), QStringLiteral("STOCKIST"),
                                                                     QStringLiteral("Stock-Secret-4"));
        person.passFile.clear();
        system = dao::Database::openServer(person, dao::server::ShopDatabase::System);
    }
    try {
        EXPECT_EQ(reports::takeLabelNumbers(*system, 1, 30), 101);
        system->Execute(QStringLiteral("INSERT INTO tlkpBarcodeLabel (BarcodeID, Description, Prefix, BarcodeLastNum, "
                                       "RptName) VALUES (3, 'Dish units', 'DSH', 1000, 'BARCODE5160.Rpt')"),
                        dao::dbFailOnError);
        system->Execute(QStringLiteral("UPDATE tlkpBarcodeLabel SET Prefix = 'DSX' WHERE BarcodeID = 3"), dao::dbFailOnError);
    } catch (const AppError& error) {
        ADD_FAILURE() << error.description().toStdString();
    }
    EXPECT_EQ(lastNumber(), 130);
    EXPECT_EQ(column(otherWorkstation(dao::server::ShopDatabase::System)
                         ->OpenRecordset(QStringLiteral("SELECT Prefix FROM tlkpBarcodeLabel WHERE BarcodeID = 3")),
                     "Prefix"),
              QStringList{QStringLiteral("DSX")});
    if (system != gclsData->dbSystem()) { system->Close(); }
}

TEST_P(BarCodeLabels, APreviewTakesNothingAndAStartOffTheSheetsIsRefused)
{
    auto recording = printtest::recording();
    printer.reset();
    printer.emplace(recording);
    EXPECT_TRUE(run(QStringLiteral("Display"), QStringLiteral("2"), QStringLiteral("1")));
    EXPECT_EQ(lastNumber(), 100);
    EXPECT_TRUE(recording->documents().empty());

    for (const char* start : {"61", "0", "-1"}) {
        SCOPED_TRACE(start);
        const auto before = messages.shown().size();
        EXPECT_FALSE(run(QStringLiteral("Printer"), QStringLiteral("2"), QLatin1String(start)));
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().last().text, QStringLiteral("Valid Starting Labels Values are:  1 to  60"));
    }
    EXPECT_EQ(lastNumber(), 100);

    // A report file that is gone: the message, the window open, the numbers given back.
    QFile::remove(shopFiles + QStringLiteral("BARCODE5160.Rpt"));
    EXPECT_FALSE(run(QStringLiteral("Printer"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(messages.shown().last().text.startsWith(QLatin1String("OkButtonClick:  ")));
    EXPECT_EQ(lastNumber(), 100);
    EXPECT_TRUE(recording->documents().empty());
}

TEST_P(BarCodeLabels, AnotherWorkstationNumbersOnAndNeverSeesThisRunsPositions)
{
    auto other = otherWorkstation(dao::server::ShopDatabase::System);
    // The other workstation printed 26 labels since this one's selection read 100.
    EXPECT_EQ(reports::takeLabelNumbers(*other, 1, 26), 101);
    auto pdf = toPdf(QStringLiteral("mine"));
    ASSERT_TRUE(run(QStringLiteral("Printer"), QStringLiteral("1"), QStringLiteral("1")));
    const QString mine = pdfPages(pdfs.file(QStringLiteral("mine-1.pdf"))).join(u' ');
    EXPECT_FALSE(mine.contains(QLatin1String("ABC126X")));
    EXPECT_TRUE(mine.contains(QLatin1String("ABC127X")));
    EXPECT_TRUE(mine.contains(QLatin1String("ABC156X")));
    EXPECT_EQ(lastNumber(), 156);
    // This run's thirty positions are its own.
    const auto count = [](dao::Database& db) {
        return db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM tmpGenerateBarCodeLabels"))->Fields(0).Value().toInt();
    };
    EXPECT_EQ(count(*gclsData->dbSystem()), 30);
    EXPECT_EQ(count(*other), 0);
    // A failed print gives its numbers back only while nobody took more.
    reports::giveBackLabelNumbers(*other, 1, 101, 26);
    EXPECT_EQ(lastNumber(), 156);
    reports::giveBackLabelNumbers(*other, 1, 127, 30);
    EXPECT_EQ(lastNumber(), 126);
}

// Two workstations taking label numbers at once: while the other one's
// numbers are not yet its own, this one waits for them (here it is refused
// after a short wait and takes none); then it numbers on after them. Giving
// numbers back holds the definition's row the same way.
TEST_P(BarCodeLabels, LabelNumbersTakenAtOnceAreNeverTakenTwice)
{
    auto other = otherWorkstation(dao::server::ShopDatabase::System);
    dao::Database& mine = *gclsData->dbSystem();
    mine.setBusyTimeout(50);
    const auto refused = [&](const std::function<void()>& action) {
        try {
            action();
        } catch (const AppError& e) {
            return e.number() == dao::Err::RecordLocked;
        }
        return false;
    };
    {
        dao::Transaction theirs(*other);
        EXPECT_EQ(reports::takeLabelNumbers(*other, 1, 26), 101);
        EXPECT_TRUE(refused([&] { reports::takeLabelNumbers(mine, 1, 30); }));
        EXPECT_TRUE(refused([&] { reports::giveBackLabelNumbers(mine, 1, 101, 26); }));
        theirs.commit();
    }
    EXPECT_EQ(reports::takeLabelNumbers(mine, 1, 30), 127);
    EXPECT_EQ(lastNumber(), 156);
}

TEST_P(BarCodeLabels, TheSelectionHandsTheChosenDefinitionToTheGenerator)
{
    // Only definitions whose report is catalogued are offered.
    system("INSERT INTO tlkpBarcodeLabel (BarcodeID, Description, Prefix, BarcodeLastNum, RptName) "
           "VALUES (9, 'No report', 'N', 5, 'Missing.rpt')");
    QVariantMap handed;
    windowOpeners().setModalRunner([&](QWidget& w) {
        if (auto* selection = qobject_cast<frmBarCodeLabelsSelection*>(&w)) {
            QStringList offered;
            for (int i = 0; i < selection->SelRpt->count(); ++i) { offered.append(selection->SelRpt->itemText(i)); }
            EXPECT_EQ(offered, (QStringList{QStringLiteral("Test 5160"), QStringLiteral("Test 5161")}));
            selection->OkButton->click();
            EXPECT_EQ(texts().last(), QStringLiteral("You must select a Report to Print"));
            selection->SelRpt->setCurrentIndex(0);
            selection->OkButton->click();
            return 0;
        }
        auto& labels = static_cast<frmBarCodeLabels&>(w);
        handed = {{QStringLiteral("prefix"), labels.BarCodePrefix},  {QStringLiteral("suffix"), labels.BarCodeSuffix},
                  {QStringLiteral("count"), labels.LabelCount},      {QStringLiteral("report"), labels.ReportName},
                  {QStringLiteral("last"), labels.LastNum},          {QStringLiteral("id"), labels.BarCodeId},
                  {QStringLiteral("output"), labels.OutPut}};
        return 0;
    });
    windowOpeners().openModal(QStringLiteral("frmBarCodeLabelsSelection"));
    EXPECT_EQ(handed.value(QStringLiteral("prefix")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(handed.value(QStringLiteral("suffix")).toString(), QStringLiteral("X"));
    EXPECT_EQ(handed.value(QStringLiteral("count")).toInt(), 30);
    EXPECT_EQ(handed.value(QStringLiteral("report")).toString(), QStringLiteral("BARCODE5160.Rpt"));
    EXPECT_EQ(handed.value(QStringLiteral("last")).toInt(), 100);
    EXPECT_EQ(handed.value(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(handed.value(QStringLiteral("output")).toString(), QStringLiteral("Printer"));
}

TEST_P(BarCodeLabels, ANewDefinitionIsKeyedFromTheCounterAndListed)
{
    auto* listing = static_cast<frmBarCodeLblLst*>(windowOpeners().show(QStringLiteral("frmBarCodeLblLst")));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Barcode Label Listing"));
    EXPECT_EQ(listing->model()->rowCount(), 2);
    frmBarCodeLblAdd* entry = nullptr;
    windowOpeners().registerOpener(QStringLiteral("frmBarCodeLblAdd"), [&entry] { return entry = new frmBarCodeLblAdd; });
    listing->cmdAdd()->click();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Barcode Label"));
    entry->txtDescription->setText(QStringLiteral("Receivers"));
    entry->txtPrefix->setText(QStringLiteral("RCV"));
    entry->cboRptName->setValue(QStringLiteral("BARCODE5161.Rpt"));
    entry->cmdNew()->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
    // The seeded counter stood at 2.
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit BarcodeID: 3"));
    const auto row = gclsData->dbSystem()->OpenRecordset(
        QStringLiteral("SELECT Description, Prefix, RptName, BarcodeLastNum FROM tlkpBarcodeLabel WHERE BarcodeID = 3"));
    ASSERT_FALSE(row->EOF_());
    EXPECT_EQ(row->Fields(0).Value().toString(), QStringLiteral("Receivers"));
    EXPECT_EQ(row->Fields(1).Value().toString(), QStringLiteral("RCV"));
    EXPECT_EQ(row->Fields(2).Value().toString(), QStringLiteral("BARCODE5161.Rpt"));
    // Saved again: the same key.
    entry->txtDescription->setText(QStringLiteral("Receivers and cards"));
    entry->cmdNew()->click();
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit BarcodeID: 3"));
    entry->close();
    listing->refresh();
    EXPECT_EQ(listing->model()->rowCount(), 3);
}

// The label sheets are US Letter stock: they print on Letter paper whatever
// paper the printer is set to, at their places on the sheet; other reports
// take the printer's paper.
TEST_P(BarCodeLabels, LabelSheetsPrintOnTheirStocksPaperWhateverThePrintersPaper)
{
    print::PageFormat a4 = print::PdfOutput::defaultFormat();
    a4.paper = QPageSize(QPageSize::A4);
    auto output = std::make_shared<print::PdfOutput>(a4, print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("a4")));
    printer.reset();
    printer.emplace(output);
    struct Case {
        const char* report;
        QSizeF paper;
    };
    const Case cases[] = {{"BARCODE5160.Rpt", QSizeF(612, 792)},
                          {"BARCODE5161.Rpt", QSizeF(612, 792)},
                          {"OrgLab.rpt", QSizeF(612, 792)},
                          {"RptLst.rpt", QSizeF(842, 595)}};
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        report::Application application;
        EXPECT_TRUE(application.OpenReport(reportFilePath(QLatin1String(c.report)))->PrintOut());
        ASSERT_EQ(output->writtenFiles().size(), ++printed);
        EXPECT_EQ(pdfInfo(output->writtenFiles().last()).pageSizes.value(0), c.paper);
    }
}

class MailMergeXml : public ReportStoreFixture {};

TEST_P(MailMergeXml, EachHeaderCarriesItsColumnsAndItsOrdersLines)
{
    data("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ModelNumber) VALUES (1, 7, 500, 1, 'O''Brien <dish> & card')");
    data("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (1, 7, 500, 2)");
    data("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (1, 8, 501, 1)");
    auto headers = gclsData->dbData()->OpenRecordset(
        QStringLiteral("SELECT 1 AS LocationNum, 7 AS CustNum, 500 AS OrderNum, 'Smith' AS LastName, NULL AS Memo "
                       "UNION ALL SELECT 1, 9, 502, 'Jones', 'x'"),
        dao::dbOpenSnapshot);
    const QString file = folder.file(QStringLiteral("invoices.xml"));
    EXPECT_TRUE(clsMailMergeXML().GenerateXMLInvoice(*headers, file));
    EXPECT_TRUE(headers->EOF_());
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(read.readAll());

    // The second order has no lines: its header is its columns alone.
    EXPECT_TRUE(xml.endsWith(QLatin1String("<INVOICEHEADER><LOCATIONNUM>1</LOCATIONNUM><CUSTNUM>9</CUSTNUM>"
                                           "<ORDERNUM>502</ORDERNUM><LASTNAME>Jones</LASTNAME><MEMO>x</MEMO>"
                                           "</INVOICEHEADER></DOCUMENT>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.startsWith(QLatin1String("<DOCUMENT><INVOICEHEADER><LOCATIONNUM>1</LOCATIONNUM><CUSTNUM>7</CUSTNUM>"
                                             "<ORDERNUM>500</ORDERNUM><LASTNAME>Smith</LASTNAME><MEMO></MEMO>"
                                             "<INVOICEDETAIL><CUSTNUM>7</CUSTNUM><ORDERNUM>500</ORDERNUM><ORDERLINEITEM>1</ORDERLINEITEM>")))
        << xml.toStdString();
    // Every line of order 500 and no other; Null as an empty element.
    EXPECT_EQ(xml.count(QLatin1String("<INVOICEDETAIL>")), 2);
    EXPECT_EQ(xml.count(QLatin1String("<ORDERNUM>501</ORDERNUM>")), 0);
    EXPECT_TRUE(xml.contains(QLatin1String("<ORDERLINEITEM>2</ORDERLINEITEM><RECEIVERLINENUMBER></RECEIVERLINENUMBER>")));
    EXPECT_TRUE(xml.contains(QLatin1String("<MODELNUMBER>O'Brien &lt;dish&gt; &amp; card</MODELNUMBER>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QLatin1String("<?xml")));
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));

    // No headers: an error, and the earlier file stays.
    auto none = gclsData->dbData()->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE 1 = 0"), dao::dbOpenSnapshot);
    EXPECT_THROW(clsMailMergeXML().GenerateXMLInvoice(*none, file), AppError);
    EXPECT_TRUE(QFile(file).size() > 0);
}

// Column names that are no XML names become names in the one stated way, so
// the document always reads back as XML; a value XML cannot hold fails the
// whole document, the earlier file staying as it was.
TEST_P(MailMergeXml, NamesThatAreNoXmlNamesAreMadeValidAndAFailureIsNeverASuccess)
{
    struct Case {
        const char* column;
        const char* element;
    };
    const Case cases[] = {
        {"301 System", "_301_SYSTEM"}, {"301", "_301"}, {"Cust Name", "CUST_NAME"}, {"a<b>&c", "A_B__C"},
        {"-x", "_-X"}, {"Ünit.Price", "ÜNIT.PRICE"}, {"ok_1", "OK_1"},
    };
    for (const Case& c : cases) { EXPECT_EQ(clsMailMergeXML::elementName(QString::fromUtf8(c.column)), QString::fromUtf8(c.element)); }

    auto headers = gclsData->dbData()->OpenRecordset(
        QStringLiteral("SELECT 1 AS LocationNum, 7 AS CustNum, 500 AS OrderNum, 1 AS [301 System], 'Smith' AS [Cust Name]"),
        dao::dbOpenSnapshot);
    const QString file = folder.file(QStringLiteral("invoices.xml"));
    EXPECT_TRUE(clsMailMergeXML().GenerateXMLInvoice(*headers, file));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray written = read.readAll();
    read.close();
    QXmlStreamReader xml(written);
    QStringList elements;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) { elements.append(xml.name().toString()); }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << written.toStdString();
    EXPECT_EQ(elements, (QStringList{"DOCUMENT", "INVOICEHEADER", "LOCATIONNUM", "CUSTNUM", "ORDERNUM", "_301_SYSTEM", "CUST_NAME"}));

    // A control character in a value: no document, the one written before stays.
    auto bad = gclsData->dbData()->OpenRecordset(
        QStringLiteral("SELECT 1 AS LocationNum, 7 AS CustNum, 501 AS OrderNum, 'Smith' & Chr(1) AS LastName"), dao::dbOpenSnapshot);
    try {
        clsMailMergeXML().GenerateXMLInvoice(*bad, file);
        ADD_FAILURE() << "a document XML cannot hold was reported as written";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("LastName of order 1-501"))) << e.description().toStdString();
    }
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), written);
}

// Pictures of the label windows for a person to look at, written as PNG files
// into the folder named by QUENZAR_SCREENSHOTS. Run by hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//     --gtest_also_run_disabled_tests --gtest_filter='BarCodeLabels*Screenshots*'
TEST_P(BarCodeLabels, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    QMdiArea area;
    area.resize(1100, 700);
    area.show();
    windowOpeners().setMdiArea(&area);
    const auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    QWidget* listing = windowOpeners().show(QStringLiteral("frmBarCodeLblLst"));
    save(*listing, "frmBarCodeLblLst.png");
    static_cast<frmBarCodeLblLst*>(listing)->cmdEdit()->click();
    save(*windowOpeners().openWindows().last(), "frmBarCodeLblAdd.png");
    windowOpeners().setModalRunner([&](QWidget& w) {
        w.show();
        if (auto* selection = qobject_cast<frmBarCodeLabelsSelection*>(&w)) {
            selection->SelRpt->setCurrentIndex(0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.grab().save(out + QStringLiteral("/frmBarCodeLabelsSelection.png")));
            selection->OkButton->click();
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(w.grab().save(out + QStringLiteral("/frmBarCodeLabels.png")));
        }
        return 0;
    });
    windowOpeners().openModal(QStringLiteral("frmBarCodeLabelsSelection"));
    // A printed sheet from label 5 on, to be looked at as a page.
    toPdf(QStringLiteral("sheet"));
    ASSERT_TRUE(run(QStringLiteral("Printer"), QStringLiteral("1"), QStringLiteral("5")));
    EXPECT_TRUE(pdfPagePicture(pdfs.file(QStringLiteral("sheet-1.pdf")), 1, 80).save(out + QStringLiteral("/labels-sheet.png")));
    for (QWidget* w : windowOpeners().openWindows()) { delete w; }
    windowOpeners().setMdiArea(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, BarCodeLabels, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, MailMergeXml, everyStore(), storeName);
