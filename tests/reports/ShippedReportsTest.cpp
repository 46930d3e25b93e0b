// The report files the program ships and the report catalogue, on a data
// folder made and upgraded as the program makes it: every new folder gets the
// files, each reads the folder's databases, a folder's own file of the same
// name stays; the catalogue's readers with names bound; the report list
// printed over the catalogue; the organisation label sheet; the order's papers as the location's invoice
// setting says, read back from PDF.

#include "core/NewFolderRows.h"
#include "core/PrivateFiles.h"
#include "core/ProgramEnd.h"
#include "core/ReportDatabases.h"
#include "core/controls/NumericEdit.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/Globals.h"
#include "orders/InvoicePrinting.h"
#include "orders/frmInstallationLst.h"
#include "payouts/PayoutsWindows.h"
#include "payouts/frmInstallerAdd.h"
#include "platform/print/PrintDialogs.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/word/WordProcessor.h"
#include "reports/ReportCatalogue.h"
#include "reports/OrgLab.h"
#include "reports/ReportsWindows.h"
#include "reports/ShippedReports.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestPlaces.h"
#include "tests/support/WindowFixture.h"
#include "tests/reports/ReportStoreFixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <optional>

namespace {

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ShippedReports : public ReportStoreFixture {};

TEST_P(ShippedReports, EveryNewDataFolderHoldsThemAndEachReadsTheFoldersDatabases)
{
    const QStringList names = reports::shippedReportNames();
    for (const char* name : {"Invoice.rpt", "Invwork.rpt", "OrgLab.rpt", "OutStdEq.rpt", "RptLst.rpt", "instlst.rpt",
                             "InventoryPurchases.rpt", "InventoryCheckOut.rpt"}) {
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFileInfo::exists(shopFiles + name));
        EXPECT_EQ(fileText(shopFiles + name).toUtf8(), reports::shippedReport(name));
        try {
            report::Application application;
            application.OpenReport(reportFilePath(name))->Database().Verify();
        } catch (const AppError& e) {
            ADD_FAILURE() << e.number() << " " << e.description().toStdString();
        }
    }
}

TEST(ShippedReportFiles, AFolderKeepsItsOwnFileOfTheSameNameAndAFolderThatCannotTakeThemIsNamed)
{
    TempFolder other;
    {
        QFile own(other.file(QStringLiteral("INSTLST.RPT")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the shop's own listing");
    }
    reports::copyShippedReports(other.path());
    EXPECT_EQ(fileText(other.file(QStringLiteral("INSTLST.RPT"))), QStringLiteral("the shop's own listing"));
    EXPECT_FALSE(QFileInfo::exists(other.file(QStringLiteral("instlst.rpt"))));
    EXPECT_EQ(fileText(other.file(QStringLiteral("Invoice.rpt"))).toUtf8(), reports::shippedReport(QStringLiteral("Invoice.rpt")));

    const QString missing = other.path() + QStringLiteral("no such folder/");
    try {
        reports::copyShippedReports(missing);
        ADD_FAILURE() << "a folder that is not there took the files";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(missing)) << e.description().toStdString();
    }
}

// The report files of a new data folder are kept as its databases are: the
// owner's and the folder's group's alone.
TEST(ShippedReportFiles, ANewDataFoldersReportFilesHaveTheModeAndGroupOfItsDatabases)
{
    registerNewFolderFiles(QStringLiteral("reports"), [](const QString& folder) { reports::copyShippedReports(folder); });
    TempFolder place;
    const QString folder = place.path() + QStringLiteral("data/");
    schema::createNewDataFolder(folder, QStringLiteral("Shop-Secret"));
    const QFileInfo database(folder + QStringLiteral("DATA.MDB"));
    ASSERT_TRUE(database.exists());
    const auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    ASSERT_EQ(database.permissions() & others, QFileDevice::Permissions());
    for (const QString& name : reports::shippedReportNames()) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo report(folder + name);
        ASSERT_TRUE(report.exists());
        EXPECT_EQ(report.permissions(), database.permissions());
        EXPECT_EQ(PrivateFiles::groupOf(report.filePath()), PrivateFiles::groupOf(database.filePath()));
    }
}

TEST_P(ShippedReports, TheCatalogueIsReadWithNamesBoundAndWithoutRegardToCase)
{
    dao::Database& sys = *gclsData->dbSystem();
    const QStringList listed = column(ReportCatalogue::listedReports(sys), "ReportType");
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_TRUE(listed.filter(QRegularExpression(QStringLiteral("^(?!Label$|Report$)"))).isEmpty()) << listed.join(u',').toStdString();

    struct Case {
        const char* name;
        QStringList descriptions;
    };
    const Case rows[] = {
        {"InstalledCompletedOrders.Rpt", {QStringLiteral("Installed Completed Orders")}},
        {"INSTALLEDCOMPLETEDORDERS.RPT", {QStringLiteral("Installed Completed Orders")}},
        {"invoice.rpt", {QStringLiteral("Invoice Report")}},
        {"O'Brien\".rpt", {}},
        {"x' OR '1'='1", {}},
    };
    for (const Case& c : rows) {
        EXPECT_EQ(column(ReportCatalogue::reportRow(sys, QLatin1String(c.name)), "Report_Description"), c.descriptions) << c.name;
        EXPECT_EQ(column(ReportCatalogue::printSettings(sys, QLatin1String(c.name)), "Report_Description"), c.descriptions)
            << c.name;
    }
    EXPECT_TRUE(column(ReportCatalogue::moduleReports(sys, QStringLiteral("Installer")), "Report_Description")
                    .contains(QStringLiteral("Payout Installer Summary")));
    EXPECT_TRUE(column(ReportCatalogue::moduleReports(sys, QStringLiteral("\"Installer\" OR 1=1")), "RptName").isEmpty());
    EXPECT_TRUE(column(ReportCatalogue::mailMergeDocuments(sys), "RptName").contains(QStringLiteral("DishInv.dot")));
    EXPECT_TRUE(column(ReportCatalogue::mailMergeNames(sys), "RptName").contains(QStringLiteral("DishInv.dot")));
    EXPECT_TRUE(column(ReportCatalogue::labelLayouts(sys), "RptName").contains(QStringLiteral("BARCODE5160.Rpt")));
    system("INSERT INTO tlkpBarcodeLabel (BarcodeID, Description, Prefix, BarcodeLastNum, RptName) "
           "VALUES (3, 'Receivers', 'RCV', 0, 'barcode5160.rpt')");
    EXPECT_TRUE(column(ReportCatalogue::labelDefinitions(sys), "NumofLabels").contains(QStringLiteral("30")));
    EXPECT_EQ(column(ReportCatalogue::mergeDocumentTypes(sys), "Description"),
              (QStringList{"Form Letter", "Mailing Labels", "Envelopes", "Catalog"}));
    EXPECT_TRUE(column(ReportCatalogue::databases(sys), "Database_Name").contains(QStringLiteral("System")));
    EXPECT_TRUE(column(ReportCatalogue::modules(sys), "Modules").contains(QStringLiteral("DailyReports")));
    EXPECT_FALSE(column(ReportCatalogue::dateRanges(sys), "Range_Code").isEmpty());
    EXPECT_EQ(ReportCatalogue::reportFile(shopFiles, QStringLiteral("RPTLST.RPT")), shopFiles + QStringLiteral("RptLst.rpt"));
}

TEST_P(ShippedReports, TheReportListPrintsTheReportsAndLabelsByGroup)
{
    report::Application application;
    const QString pdf = pdfs.file(QStringLiteral("list.pdf"));
    application.OpenReport(reportFilePath(QStringLiteral("RptLst.rpt")))->ExportToPdf(pdf);
    const QString text = pdfPages(pdf).join(u'\n');
    const QStringList lines = textLines(text);
    for (const char* shown : {"Report List", "DailyReports", "Installer", "BarCodeLabel", "Installed Completed Orders",
                              "payoutinstallersummary.rpt", "5160 - Barcode Generate"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }
    // Word documents are not in it.
    EXPECT_FALSE(text.contains(QLatin1String("DishInv.dot")));
    const int count = static_cast<int>(
        gclsData->dbSystem()
            ->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Reports WHERE ReportType In ('Label','Report')"))
            ->Fields(0)
            .Value()
            .toInt());
    EXPECT_EQ(lines.filter(QStringLiteral("Reports:")).join(QString()), QStringLiteral("Reports: %1").arg(count));
}

class OrganisationLabels : public ShippedReports {
protected:
    void SetUp() override
    {
        ShippedReports::SetUp();
        system("UPDATE Company_Info SET CompanyName = 'Orbit Satellite', Address1 = '1 Dish Road', City = 'Albany', "
               "State = 'NY', ZipCode = '12207', MainPhone = '(518) 555-0100' WHERE RecordNum = 1");
        gclsData->setLocationNum(1);
    }

    int labels(const char* where)
    {
        return gclsData->dbSystem()
            ->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Org_Labels WHERE ") + QLatin1String(where))
            ->Fields(0)
            .Value()
            .toInt();
    }

    // The window as the organisation window opens it, the boxes filled and OK pressed.
    bool printSheet(const QString& copies, const QString& start)
    {
        bool closed = false;
        windowOpeners().openModal(QStringLiteral("OrgLab"), {}, [&](QWidget& w) {
            auto& dialog = static_cast<OrgLab&>(w);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Organization Label Print (5161)"));
            EXPECT_EQ(dialog.fldCopies->text(), QStringLiteral("1"));
            EXPECT_EQ(dialog.fldLabel->text(), QStringLiteral("1"));
            dialog.fldCopies->setText(copies);
            dialog.fldLabel->setText(start);
            dialog.OkButton->click();
            closed = dialog.result() == QDialog::Accepted;
        });
        return closed;
    }
};

TEST_P(OrganisationLabels, TheSheetPrintsFromTheStartingLabelOnAndRefusesAStartOffTheSheet)
{
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    struct Case {
        const char* start;
        bool printed;
        int blank;
        int organisation;
    };
    const Case cases[] = {
        {"1", true, 0, 20},  {"20", true, 19, 1}, {"7", true, 6, 14},
        {"21", false, 6, 14}, {"0", false, 6, 14}, {"-3", false, 6, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto pdf = toPdf(QStringLiteral("labels%1").arg(QLatin1String(c.start)));
        const int shown = static_cast<int>(messages.shown().size());
        EXPECT_EQ(printSheet(QStringLiteral("1"), QLatin1String(c.start)), c.printed) << texts().join(u'|').toStdString();
        EXPECT_EQ(pdf->writtenFiles().size(), c.printed ? 1 : 0);
        if (!c.printed) {
            ASSERT_EQ(messages.shown().size(), shown + 1);
            EXPECT_EQ(messages.shown().last().text, QStringLiteral("Valid Starting Labels Values are:  1 to  20"));
        }
        EXPECT_EQ(labels("CompanyName IS NULL AND RecordNum = 1"), c.blank);
        EXPECT_EQ(labels("CompanyName = 'Orbit Satellite'"), c.organisation);
    }
    // From label 20 on: one label, the last place of the second column.
    const QString last = pdfs.file(QStringLiteral("labels20-1.pdf"));
    const QList<PdfWord> words = pdfWords(last);
    const QList<PdfWord> names = pdfWordsReading(words, QStringLiteral("Orbit"));
    ASSERT_EQ(names.size(), 1) << pdfPages(last).join(u'\n').toStdString();
    const QSizeF page = pdfInfo(last).pageSizes.value(0);
    EXPECT_GT(names.first().xMin, page.width() / 2);
    EXPECT_GT(names.first().yMin, page.height() * 0.8);
    EXPECT_TRUE(textLines(pdfPages(last).join(u'\n')).join(u'|').contains(QLatin1String("Albany, NY 12207")))
        << pdfPages(last).join(u'\n').toStdString();
}

TEST_P(OrganisationLabels, SheetsPrintAsCopiesAndAFailureKeepsTheWindowOpenWithItsMessage)
{
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    auto recording = printtest::recording();
    printer.reset();
    printer.emplace(recording);
    EXPECT_TRUE(printSheet(QStringLiteral("3"), QStringLiteral("5")));
    ASSERT_EQ(recording->documents().size(), 1u);
    EXPECT_EQ(recording->documents().front().request.copies, 3);
    EXPECT_FALSE(recording->documents().front().request.askPrinter);

    QFile::remove(shopFiles + QStringLiteral("OrgLab.rpt"));
    EXPECT_FALSE(printSheet(QStringLiteral("1"), QStringLiteral("1")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().last().text.startsWith(QLatin1String("OkButtonClick:  "))) << messages.shown().last().text.toStdString();
    EXPECT_TRUE(messages.shown().last().text.contains(QLatin1String("OrgLab.rpt")));
    EXPECT_EQ(recording->documents().size(), 1u);
}

class OrderPapers : public ShippedReports {
protected:
    void SetUp() override
    {
        ShippedReports::SetUp();
        system("UPDATE Company_Info SET CompanyName = 'Orbit Satellite', Address1 = '1 Dish Road', City = 'Albany', "
               "State = 'NY', ZipCode = '12207', MainPhone = '(518) 555-0100' WHERE RecordNum = 1");
        data("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription, UseWordInvoice) "
             "VALUES (77, 'Skyward', 0), (78, 'Wordy', -1)");
        data("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderDate, FirstName, LastName, Address1, City, "
             "StateCode, ZipCode, ProgrammingProviderID, DueFromCustomerSystem, DueFromCustomerInstallation, SubTotal, "
             "TaxAmount, CustomerPayAmount, Balance) VALUES "
             "(1, 100, 500, '2024-03-04', 'Pat', 'Ames', '9 Elm Street', 'Troy', 'NY', '12180', 77, 199.99, 49.95, "
             "249.94, 20.01, 100.00, 169.95), "
             "(1, 101, 501, '2024-03-05', 'Lee', 'Bell', '3 Oak Lane', 'Troy', 'NY', '12180', 77, 10, 0, 10, 0, 0, 10)");
        data("INSERT INTO tblOrderDetail (LocationNum, OrderNum, OrderLineItem, ModelNumber, SerialNumber, CardNumber) VALUES "
             "(1, 500, 1, 'DX-100', 'S-1001', 'C-2001'), (1, 500, 2, 'DX-200', 'S-1002', 'C-2002'), "
             "(1, 501, 1, 'DX-300', 'S-9999', 'C-9999')");
    }

    // The location prints invoices in `mode`, with or without the worksheet.
    void setInvoiceOutput(int mode, bool worksheet)
    {
        system(QStringLiteral("UPDATE DEFAULTS SET PrintInvoicesToScreen = %1, PrintInstallerWorksheet = %2 "
                              "WHERE DefaultModule = 1")
                   .arg(mode)
                   .arg(worksheet ? -1 : 0));
        openStore();
        gclsData->setLocationNum(1);
    }

    static QList<print::PrintPreviewWindow*> previews()
    {
        QList<print::PrintPreviewWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<print::PrintPreviewWindow*>(w)) { out.append(preview); }
        }
        return out;
    }
};

TEST_P(OrderPapers, TheInvoiceAndWorksheetOfTheOrderAsStoredComeOutAsTheLocationSays)
{
    const orders::OrderPapers order{QStringLiteral("1"), QStringLiteral("500"), QVariant(77)};

    setInvoiceOutput(2, true);
    auto pdf = toPdf(QStringLiteral("order"));
    orders::printOrderPapers(order);
    ASSERT_EQ(pdf->writtenFiles().size(), 2);
    const QString invoice = pdfPages(pdf->writtenFiles().at(0)).join(u'\n');
    for (const char* shown : {"INVOICE", "Orbit Satellite", "1-500", "Pat Ames", "9 Elm Street", "Skyward", "DX-100",
                              "S-1002", "199.99", "249.94", "20.01", "269.95", "169.95"}) {
        EXPECT_TRUE(invoice.contains(QLatin1String(shown))) << shown << "\n" << invoice.toStdString();
    }
    EXPECT_FALSE(invoice.contains(QLatin1String("S-9999"))) << invoice.toStdString();
    const QString worksheet = pdfPages(pdf->writtenFiles().at(1)).join(u'\n');
    EXPECT_TRUE(worksheet.contains(QLatin1String("S-1001"))) << worksheet.toStdString();
    EXPECT_FALSE(worksheet.contains(QLatin1String("S-9999"))) << worksheet.toStdString();

    // Without the worksheet only the invoice; mode 4 prints nothing at all.
    setInvoiceOutput(3, false);
    pdf = toPdf(QStringLiteral("invoice"));
    orders::printOrderPapers(order);
    EXPECT_EQ(pdf->writtenFiles().size(), 1);
    setInvoiceOutput(4, true);
    pdf = toPdf(QStringLiteral("none"));
    orders::printOrderPapers(order);
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
    EXPECT_TRUE(previews().isEmpty());

    // Modes 0 and 1 preview each paper under its title.
    setInvoiceOutput(1, true);
    pdf = toPdf(QStringLiteral("shown"));
    orders::printOrderPapers(order);
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
    QStringList titles;
    for (print::PrintPreviewWindow* w : previews()) { titles << w->windowTitle(); }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Quenzar: Invoice - Customer's Copy"),
                                   QStringLiteral("Quenzar: Invoice - Installer's Copy")}));
}

// The organisation's and the customer's address and the organisation's phone
// print the parts they have: no lone comma for a missing city, no "Phone"
// without a number, on the invoice and the installer's worksheet alike.
TEST_P(OrderPapers, AddressesAndThePhonePrintOnlyThePartsThatExist)
{
    struct Case {
        const char* what;
        const char* address;
        const char* city;
        const char* state;
        const char* zip;
        const char* phone;
        QStringList shown;  // runs of words on the organisation's lines and the customer's alike
        QStringList absent;
    };
    const Case cases[] = {
        {"nothing but the name", nullptr, nullptr, nullptr, nullptr, nullptr, {}, {",", "Phone"}},
        {"blanks", "", " ", "", "", "  ", {}, {",", "Phone"}},
        {"a city alone", nullptr, "Albany", nullptr, nullptr, nullptr, {"Albany"}, {",", "Albany,", "Phone"}},
        {"state and zip alone", nullptr, nullptr, "NY", "12207", nullptr, {"NY 12207"}, {",", "Phone"}},
        {"everything", "1 Dish Road", "Albany", "NY", "12207", "(518) 555-0100",
         {"1 Dish Road", "Albany, NY 12207"}, {","}},
    };
    const auto value = [](const char* v) { return v ? QStringLiteral("'%1'").arg(QLatin1String(v)) : QStringLiteral("NULL"); };
    const orders::OrderPapers order{QStringLiteral("1"), QStringLiteral("500"), QVariant(77)};
    setInvoiceOutput(2, true);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        system(QStringLiteral("UPDATE Company_Info SET Address1 = %1, City = %2, State = %3, ZipCode = %4, MainPhone = %5 "
                              "WHERE RecordNum = 1")
                   .arg(value(c.address), value(c.city), value(c.state), value(c.zip), value(c.phone)));
        data(QStringLiteral("UPDATE tblOrderHeader SET Address1 = %1, City = %2, StateCode = %3, ZipCode = %4 "
                            "WHERE OrderNum = 500")
                 .arg(value(c.address), value(c.city), value(c.state), value(c.zip)));
        auto pdf = toPdf(QStringLiteral("parts%1").arg(++run));
        orders::printOrderPapers(order);
        ASSERT_EQ(pdf->writtenFiles().size(), 2) << texts().join(u'|').toStdString();
        for (const QString& file : pdf->writtenFiles()) {
            QStringList words;
            for (const PdfWord& w : pdfWords(file)) { words << w.text; }
            const QString text = u' ' + words.join(u' ') + u' ';
            EXPECT_TRUE(text.contains(QLatin1String(" Orbit Satellite "))) << text.toStdString();
            for (const QString& shown : c.shown) {
                EXPECT_EQ(text.count(u' ' + shown + u' '), 2) << "the organisation's and the customer's: "
                                                              << shown.toStdString() << "\n" << text.toStdString();
            }
            for (const QString& absent : c.absent) {
                EXPECT_FALSE(text.contains(u' ' + absent + u' ')) << absent.toStdString() << "\n" << text.toStdString();
            }
            if (c.phone && QLatin1String(c.phone).trimmed() != QLatin1String("")) {
                EXPECT_TRUE(text.contains(QLatin1String(" Phone (518) 555-0100 "))) << text.toStdString();
            }
        }
    }
}

TEST_P(OrderPapers, AnOrderNumberThatIsNoNumberPrintsNothing)
{
    setInvoiceOutput(2, true);
    auto pdf = toPdf(QStringLiteral("order"));
    struct Case {
        orders::OrderPapers order;
        long number;
    };
    const Case cases[] = {
        {{QStringLiteral("1"), QStringLiteral("500 OR 1=1"), QVariant(77)}, 13},
    };
    for (const Case& c : cases) {
        try {
            orders::printOrderPapers(c.order);
            ADD_FAILURE() << c.number;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
        }
    }
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
}

// A provider whose invoices are mail-merge documents: the merge data file
// from the order's row, then the document of the promotion's type in the
// desktop's word processor as the output mode says. The word processor is
// the system's own (libreoffice-writer), headless; what it shows is read back
// from it, and the merge documents are made by it (word-documents.py).
class WordPapers : public OrderPapers {
protected:
    void SetUp() override
    {
        OrderPapers::SetUp();
        if (HasFatalFailure()) { return; }
        ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/soffice")).isExecutable())
            << "the word processor is not installed (scripts/install-deps.sh installs libreoffice-writer)";
        previousFolder = gsMailMergeFolder;
        documents = mailMergeDocuments();
        dataFile = folder.path() + QStringLiteral("SlsDocs.txt");
        QSettings().setValue(QStringLiteral("Documents/MailMergeDataFile"), dataFile);
        data("UPDATE tlkpProgrammingProviders SET WordInvoiceDoc = 'WordyInvoice.odt', ServiceDoc = 'WordyService.docx' "
             "WHERE ProgrammingProviderID = 78");
        data("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, PromotionTypeID) VALUES (5, 78, 1)");
        data("UPDATE tblOrderHeader SET PromoID = 5, ProgrammingProviderID = 78 WHERE OrderNum = 500");
        // The user's temporary folder is the test's own, so that what a merge
        // leaves there shows.
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QDir(temp.path()).absolutePath().toUtf8());
        wordSetup = word::defaultSetup();
        static int run = 0;
        wordSetup.showPipe = QStringLiteral("quenzar-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++run);
        wordSetup.showHeadless = true;
        wordSetup.showProfile = QUrl::fromLocalFile(showProfile.path()).toString();
        word::setSetup(wordSetup);
    }

    void TearDown() override
    {
        if (!wordSetup.showPipe.isEmpty()) { helper({QStringLiteral("quit"), wordSetup.showPipe}); }
        word::setSetup(std::nullopt);
        if (!wordSetup.showPipe.isEmpty()) { qputenv("TMPDIR", previousTemp); }
        gsMailMergeFolder = previousFolder;
        QSettings().remove(QStringLiteral("Documents"));
        OrderPapers::TearDown();
    }

    // Runs tests/reports/word-documents.py; its output.
    static QString helper(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral("-I"), inSources("tests/reports/word-documents.py")} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Merge documents of the mail-merge folder, made by one start of the
    // word processor: each name's `text` with each {Name} a merge field.
    void makeDocuments(const QList<std::pair<QString, QString>>& named)
    {
        QStringList arguments{QStringLiteral("make")};
        for (const auto& [name, text] : named) { arguments << documents + name << text; }
        helper(arguments);
        for (const auto& [name, text] : named) {
            ASSERT_TRUE(QFileInfo::exists(documents + name)) << name.toStdString();
        }
    }
    void makeDocument(const QString& name, const QString& text) { makeDocuments({{name, text}}); }

    // The processes still running whose command line names `text` (one that
    // has ended but is not collected yet runs no more): pid and command.
    static QStringList runningNaming(const QString& text)
    {
        QStringList out;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            entry.toLong(&number);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!number || !stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)) { continue; }
            const QByteArray state = stat.readAll();
            const QByteArray field = state.mid(state.lastIndexOf(')') + 1).trimmed().left(1);
            const QString line = QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
            if (field != "Z" && field != "X" && line.contains(text)) { out << entry + u' ' + line; }
        }
        return out;
    }
    // What runs of the word processors the merges started: their profiles
    // lie in the user's temporary folder.
    QStringList mergesStillRunning() const { return runningNaming(QDir(temp.path()).absolutePath()); }

    struct Shown {
        QString text;
        int fields = 0;
    };
    // The documents the word processor shows, in the order it opened them.
    QList<Shown> shown(double wait = 10)
    {
        QList<Shown> out;
        const QJsonArray docs =
            QJsonDocument::fromJson(helper({QStringLiteral("texts"), wordSetup.showPipe, QString::number(wait)}).toUtf8())
                .array();
        for (const QJsonValue& doc : docs) {
            out.append({doc[QStringLiteral("text")].toString(), doc[QStringLiteral("fields")].toInt()});
        }
        return out;
    }

    // What a merge leaves in the user's temporary folder, but the working
    // folder of the word processor that shows the documents (lu*.tmp), which
    // lives on.
    QStringList leftInTemp() const
    {
        QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.removeIf([](const QString& name) {
            return name.startsWith(QLatin1String("lu")) && name.endsWith(QLatin1String(".tmp"));
        });
        return left;
    }

    static orders::OrderPapers order(const char* promotionType, const char* orderNum = "500", const char* custNum = "100")
    {
        return {QStringLiteral("1"), QLatin1String(orderNum), QVariant(78), QLatin1String(custNum),
                QLatin1String(promotionType)};
    }

    // The texts of an invoice of order 500 with every field filled.
    static QStringList filled()
    {
        return {QStringLiteral("order 500 of Pat Ames"), QStringLiteral("9 Elm Street, Troy"),
                QStringLiteral("balance 169.95")};
    }

    static const QString kLetter;

    QString previousFolder;
    QString documents;
    QString dataFile;
    TempFolder temp;
    TempFolder showProfile;
    QByteArray previousTemp;
    word::Setup wordSetup;
};

const QString WordPapers::kLetter = QStringLiteral("Invoice: order {OrderNum} of {FirstName} {LastName}, {Address1}, "
                                                   "{City}, balance {Balance}.");

// Mode 3 writes the data file alone; 0 shows a new document based on the
// merge document, unmerged; 1 shows the merge of the .odt (promotion type 1)
// and of the .docx (type 2), every field filled and none left; 2 prints it,
// here as "Save as PDF", to the file the person names; Word's own kinds of
// document print alike: a Word 97 document, and Word's rich text saved under
// the name .doc. No merged document is left in the user's temporary folder,
// and nothing of the word processors the merges started runs.
TEST_P(WordPapers, EachOutputModeMergesShowsOrPrintsTheProvidersDocument)
{
    makeDocuments({{QStringLiteral("WordyInvoice.odt"), kLetter},
                   {QStringLiteral("WordyService.docx"), QStringLiteral("Service call. ") + kLetter},
                   {QStringLiteral("WordyInvoice.doc"), kLetter},
                   {QStringLiteral("rich.rtf"), QStringLiteral("Rich text. ") + kLetter}});
    ASSERT_TRUE(QFile::rename(documents + QStringLiteral("rich.rtf"), documents + QStringLiteral("WordyService.doc")));
    const QByteArray document = fileText(documents + QStringLiteral("WordyInvoice.odt")).toUtf8();

    setInvoiceOutput(3, false);
    orders::printOrderPapers(order("1"));
    QFile written(dataFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\"Ames\"")) << dataFile.toStdString();
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(shown(1).isEmpty()) << "mode 3 starts no word processor";

    setInvoiceOutput(0, false);
    orders::printOrderPapers(order("1"));
    QList<Shown> docs = shown();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].fields, 6) << docs[0].text.toStdString();
    EXPECT_FALSE(docs[0].text.contains(QLatin1String("Ames"))) << docs[0].text.toStdString();
    EXPECT_EQ(fileText(documents + QStringLiteral("WordyInvoice.odt")).toUtf8(), document);

    setInvoiceOutput(1, false);
    orders::printOrderPapers(order("1"));
    orders::printOrderPapers(order("2"));
    const Shown unmerged = docs[0];
    docs = shown();
    ASSERT_EQ(docs.size(), 3);
    QList<Shown> merged;
    for (const Shown& doc : docs) {
        if (doc.text != unmerged.text || doc.fields != unmerged.fields) { merged.append(doc); }
    }
    ASSERT_EQ(merged.size(), 2);
    QStringList kinds;
    for (const Shown& doc : merged) {
        EXPECT_EQ(doc.fields, 0) << doc.text.toStdString();
        for (const QString& text : filled()) {
            EXPECT_TRUE(doc.text.contains(text)) << text.toStdString() << " in " << doc.text.toStdString();
        }
        kinds << (doc.text.startsWith(QLatin1String("Service call")) ? QStringLiteral("service") : QStringLiteral("invoice"));
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"invoice", "service"})) << "promotion types 1 and 2";
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u',').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // Printed with "Save as PDF": the file is asked for; a cancel prints nothing.
    setInvoiceOutput(2, false);
    auto pdf = toPdf(QStringLiteral("unused"));
    print::printerSettings().setOutputFormat(QPrinter::PdfFormat);
    print::printerSettings().setOutputFileName(QString());
    print::ScopedScriptedPrintDialogs dialogs;
    const QString saved = pdfs.path() + QStringLiteral("merged-invoice.pdf");
    dialogs.queuePdfCancel();
    dialogs.queuePdfFile(saved);
    orders::printOrderPapers(order("2"));
    EXPECT_FALSE(QFileInfo::exists(saved));
    orders::printOrderPapers(order("2"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(dialogs.suggestedFiles().size(), 2);
    const QString printed = textLines(pdfPages(saved).join(u'\n')).join(u' ');
    for (const QString& text : filled()) {
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " in " << printed.toStdString();
    }
    EXPECT_TRUE(printed.contains(QLatin1String("Service call"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u'<')) << "no field left: " << printed.toStdString();
    EXPECT_EQ(shown().size(), 3) << "printing shows nothing";

    data("UPDATE tlkpProgrammingProviders SET WordInvoiceDoc = 'WordyInvoice.doc', ServiceDoc = 'WordyService.doc' "
         "WHERE ProgrammingProviderID = 78");
    for (const char* type : {"1", "2"}) {
        SCOPED_TRACE(type);
        const QString kind = pdfs.path() + QStringLiteral("merged-%1.pdf").arg(QLatin1String(type));
        print::printerSettings().setOutputFileName(kind);
        orders::printOrderPapers(order(type));
        const QString text = textLines(pdfPages(kind).join(u'\n')).join(u' ');
        for (const QString& filledIn : filled()) {
            EXPECT_TRUE(text.contains(filledIn)) << filledIn.toStdString() << " in " << text.toStdString();
        }
        EXPECT_EQ(text.contains(QLatin1String("Rich text")), QByteArray(type) == "2") << text.toStdString();
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u',').toStdString();
    EXPECT_TRUE(mergesStillRunning().isEmpty()) << mergesStillRunning().join(u'\n').toStdString();
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
}

// Each failure of a Word invoice raises what the order window's error box
// shows, with a number and a text that say why, and leaves nothing: no file
// saved, nothing shown, nothing in the user's temporary folder, nothing of
// the word processor the merge started running. A merge document the word
// processor does not read as the kind its name says, or an empty one, is
// refused naming it, whether it is to be printed, merged and shown, or shown.
// The cases of the wait make the silence themselves (a stand-in that never
// answers) under a short wait; the others have the wait of a real start.
TEST_P(WordPapers, AFailedMergeSaysWhyAndLeavesNothing)
{
    makeDocument(QStringLiteral("WordyInvoice.odt"), kLetter + QStringLiteral(" {NoSuchColumn}"));
    auto pdf = toPdf(QStringLiteral("unused"));
    print::printerSettings().setOutputFormat(QPrinter::PdfFormat);
    const QString saved = pdfs.path() + QStringLiteral("failed.pdf");
    print::printerSettings().setOutputFileName(saved);
    const auto standIn = [this](const QString& name, const QByteArray& body) {
        const QString path = folder.path() + name;
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + '\n');
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    };
    // A word processor that never opens its pipe.
    const QString silent = standIn(QStringLiteral("silent-office"), "exec sleep 300");
    // One that opens it, started by a launcher as the real one is, and takes
    // the connection but never answers on it: the merge waits in the middle
    // of its first call.
    const QString connected = folder.path() + QStringLiteral("connected");
    const QString mute = standIn(QStringLiteral("mute-office"),
                                 "exec /usr/bin/python3 -I '" + inSources("tests/reports/word-documents.py").toUtf8() +
                                     "' silent '" + connected.toUtf8() + "' \"$@\"");
    QByteArray noise(65536, '\0');
    QRandomGenerator(104).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    struct Case {
        const char* what;
        int mode;
        const char* promotionType;
        std::optional<QByteArray> document;  // written in place of the promotion type's document
        QString office;
        int wait;
        long number;
        const char* named;  // a text the description holds
    };
    const Case cases[] = {
        {"a merge document that is not there", 2, "2", {}, QString(), 60, word::WordError::MissingDocument,
         "WordyService.docx"},
        {"a field the data file lacks", 2, "1", {}, QString(), 60, word::WordError::MissingField, "NoSuchColumn"},
        {"no word processor installed", 2, "1", {}, QStringLiteral("/nonexistent/soffice"), 60,
         word::WordError::NotInstalled, "libreoffice-writer"},
        {"a word processor that does not answer", 2, "1", {}, silent, 3, word::WordError::NoAnswer, "did not answer"},
        {"a word processor that stops answering once it is reached", 2, "1", {}, mute, 5, word::WordError::NoAnswer,
         "did not answer"},
        {"random bytes named .docx, printed", 2, "2", noise, QString(), 60, word::WordError::MissingDocument,
         "WordyService.docx"},
        {"random bytes named .docx, shown", 0, "2", noise, QString(), 60, word::WordError::MissingDocument,
         "WordyService.docx"},
        {"an empty .odt, merged and shown", 1, "1", QByteArray(), QString(), 60, word::WordError::MissingDocument,
         "WordyInvoice.odt"},
        {"an empty .odt, shown", 0, "1", QByteArray(), QString(), 60, word::WordError::MissingDocument,
         "WordyInvoice.odt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setInvoiceOutput(c.mode, false);
        if (c.document) {
            QFile document(documents + (QByteArray(c.promotionType) == "1" ? QStringLiteral("WordyInvoice.odt")
                                                                            : QStringLiteral("WordyService.docx")));
            ASSERT_TRUE(document.open(QIODevice::WriteOnly | QIODevice::Truncate));
            document.write(*c.document);
        }
        word::Setup s = wordSetup;
        if (!c.office.isEmpty()) { s.office = c.office; }
        s.waitSeconds = c.wait;
        word::setSetup(s);
        QElapsedTimer took;
        took.start();
        try {
            orders::printOrderPapers(order(c.promotionType));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.named))) << e.description().toStdString();
        }
        EXPECT_LT(took.elapsed(), (c.wait + 60) * 1000) << "the wait is bounded";
        EXPECT_FALSE(QFileInfo::exists(saved));
        EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u',').toStdString();
        EXPECT_TRUE(mergesStillRunning().isEmpty()) << mergesStillRunning().join(u'\n').toStdString();
        // Nor one started to show a document it does not show.
        const QStringList showing = runningNaming(QDir(showProfile.path()).absolutePath());
        EXPECT_TRUE(showing.isEmpty()) << showing.join(u'\n').toStdString();
        if (c.office == mute) {
            // The stand-in was reached, so the merge gave up in the middle of a call.
            QFile pipe(connected);
            EXPECT_TRUE(pipe.open(QIODevice::ReadOnly)) << "the stand-in was never reached";
            QFile::remove(QString::fromLocal8Bit(pipe.readAll()));
        }
    }
    word::setSetup(wordSetup);
    EXPECT_TRUE(shown(1).isEmpty()) << "nothing shown";

    // An order the merge query has no row of: the message, and no document.
    setInvoiceOutput(2, false);
    messages.clear();
    orders::printOrderPapers(order("1", "501", "101"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("Error Creating Word Merge File"));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Contact Support:"));
    EXPECT_EQ(messages.shown().last().buttons, 64);
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_TRUE(shown(1).isEmpty());
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
}

// Each Print button as a person presses it, in the window system of the
// display (run under xvfb-run -a): the program's printer saving PDF files (as
// Printer Setup's "Save as PDF"), the file named where it asks; the windows,
// the previews and the first page of every file as PNG pictures, written into
// the folder named by QUENZAR_SCREENSHOTS:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//     --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PrintButtons*'
TEST_P(OrderPapers, DISABLED_PrintButtons)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const QString at = QDir(out).absolutePath() + QLatin1Char('/');
    // Invoices previewed, with the worksheet (the data object is opened again).
    setInvoiceOutput(1, true);
    printer.reset();
    QPrinter& settings = print::printerSettings();
    settings.setOutputFormat(QPrinter::PdfFormat);
    settings.setOutputFileName(QString());
    print::ScopedScriptedPrintDialogs dialogs;
    const auto picture = [&at](const QString& name) {
        const QImage page = pdfPagePicture(at + name + QStringLiteral(".pdf"), 1, 80);
        EXPECT_FALSE(page.isNull()) << name.toStdString();
        page.save(at + name + QStringLiteral(".png"));
    };
    const auto settle = [] {
        for (int i = 0; i < 10; ++i) { QApplication::processEvents(); }
    };

    // The installation listing: Print prints straight away.
    data("INSERT INTO tlkpInstallTime (InstallTimeID, InstallDesc) VALUES (1, 'Morning'), (2, 'Afternoon')");
    data("UPDATE tblOrderHeader SET OrderStatusID = 10, HomePhoneNumber = '(518) 555-0111', PromoName = 'Spring Promo', "
         "InitialInstallationDate = '2024-03-06', InitialInstallationTimeSlot = OrderNum - 499");
    auto listing = std::make_unique<frmInstallationLst>();
    listing->setDataDatabase(gclsData->dbData());
    listing->Load();
    listing->resize(1100, 500);
    listing->show();
    settle();
    listing->grab().save(at + QStringLiteral("installation-listing.png"));
    dialogs.queuePdfFile(at + QStringLiteral("instlst.pdf"));
    listing->cmdPrint()->click();
    picture(QStringLiteral("instlst"));

    // The installer's outstanding units.
    data("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE) VALUES (1, 7, 'Ivan Installs', -1)");
    data("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, ProductTypeCode, SerialNumber, CardNumber, "
         "InstallerID, InvCheckOutNum, CheckedOutToInstaller, DateCheckedOut) VALUES "
         "(1, 100, 'DX-100', 'RCV', 'S-100', 'C-100', 7, 40, -1, '2024-03-01'), "
         "(1, 101, 'DX-200', 'RCV', 'S-101', 'C-101', 7, 41, -1, '2024-03-02')");
    payouts::registerWindows();
    auto* installer = qobject_cast<frmInstallerAdd*>(windowOpeners().openNew(
        QStringLiteral("frmInstallerAdd"),
        {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("InstallerID"), 7}, {QStringLiteral("PushedButton"), 1}},
        [](QWidget& w) {
            auto& window = static_cast<frmInstallerAdd&>(w);
            window.setDataDatabase(gclsData->dbData());
            window.Display();
        }));
    ASSERT_NE(installer, nullptr);
    installer->vsTab->setCurrentIndex(installer->vsTab->count() - 1);
    installer->show();
    settle();
    installer->grab().save(at + QStringLiteral("installer-equipment.png"));
    dialogs.queuePdfFile(at + QStringLiteral("OutStdEq.pdf"));
    installer->cmdPrintEquipment->click();
    picture(QStringLiteral("OutStdEq"));

    // The order's papers previewed, then saved from the preview.
    orders::printOrderPapers({QStringLiteral("1"), QStringLiteral("500"), QVariant(77)});
    settle();
    int n = 0;
    for (print::PrintPreviewWindow* preview : previews()) {
        const QString name = QStringLiteral("invoice-preview-%1").arg(++n);
        preview->grab().save(at + name + QStringLiteral("-window.png"));
        dialogs.queuePdfFile(at + name + QStringLiteral(".pdf"));
        EXPECT_TRUE(preview->savePdf());
        picture(name);
    }
    EXPECT_EQ(n, 2);

    // The organisation labels from the fifth place on.
    system("UPDATE Company_Info SET CompanyName = 'Orbit Satellite' WHERE RecordNum = 1");
    windowOpeners().setModalRunner([&](QWidget& w) {
        auto& dialog = static_cast<OrgLab&>(w);
        dialog.show();
        settle();
        dialog.fldLabel->setText(QStringLiteral("5"));
        dialog.grab().save(at + QStringLiteral("organisation-labels.png"));
        dialogs.queuePdfFile(at + QStringLiteral("OrgLab.pdf"));
        dialog.OkButton->click();
        return dialog.result();
    });
    EXPECT_EQ(windowOpeners().openModal(QStringLiteral("OrgLab")), QDialog::Accepted);
    picture(QStringLiteral("OrgLab"));

    // The report list.
    report::Application application;
    dialogs.queuePdfFile(at + QStringLiteral("RptLst.pdf"));
    application.OpenReport(reportFilePath(QStringLiteral("RptLst.rpt")))->PrintOut();
    picture(QStringLiteral("RptLst"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    windowOpeners().unregisterOpener(QStringLiteral("frmInstallerAdd"));
    WindowFixture::deleteOpenWindows();
}

INSTANTIATE_TEST_SUITE_P(Stores, ShippedReports, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, OrganisationLabels, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, OrderPapers, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, WordPapers, everyStore(), storeName);

} // namespace
