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
#include "reports/ReportCatalogue.h"
#include "reports/OrgLab.h"
#include "reports/ReportsWindows.h"
#include "reports/ShippedReports.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/support/PdfReader.h"
#include "tests/support/WindowFixture.h"
#include "tests/reports/ReportStoreFixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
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
// from the order's row, then the document of the promotion's type opened in
// the desktop's word processor, as the output mode says.
TEST_P(OrderPapers, AWordInvoiceWritesTheMergeFileAndOpensTheProvidersDocument)
{
    const QString previousFolder = gsMailMergeFolder;
    const QString documents = mailMergeDocuments();
    const QString dataFile = folder.path() + QStringLiteral("SlsDocs.txt");
    QSettings().setValue(QStringLiteral("Documents/MailMergeDataFile"), dataFile);
    QFile invoice(documents + QStringLiteral("WordyInvoice.odt"));
    ASSERT_TRUE(invoice.open(QIODevice::WriteOnly));
    invoice.close();
    data("UPDATE tlkpProgrammingProviders SET WordInvoiceDoc = 'WordyInvoice.odt', ServiceDoc = 'WordyService.odt' "
         "WHERE ProgrammingProviderID = 78");
    data("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, PromotionTypeID) VALUES (5, 78, 1)");
    data("UPDATE tblOrderHeader SET PromoID = 5, ProgrammingProviderID = 78 WHERE OrderNum = 500");
    ScriptedShellService shell;
    const orders::OrderPapers order{QStringLiteral("1"), QStringLiteral("500"), QVariant(78), QStringLiteral("100"),
                                    QStringLiteral("1")};
    struct Case {
        int mode;
        bool opened;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.mode);
        setInvoiceOutput(c.mode, false);
        QFile::remove(dataFile);
        shell.opened.clear();
        orders::printOrderPapers(order);
        EXPECT_TRUE(QFile::exists(dataFile));
        ASSERT_EQ(shell.opened.size(), c.opened ? 1 : 0);
        if (c.opened) { EXPECT_EQ(shell.opened.first().toLocalFile(), documents + QStringLiteral("WordyInvoice.odt")); }
    }
    QFile written(dataFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\"Ames\"")) << dataFile.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // A service call names the service document, which is not in the folder.
    setInvoiceOutput(1, false);
    shell.opened.clear();
    try {
        orders::printOrderPapers({QStringLiteral("1"), QStringLiteral("500"), QVariant(78), QStringLiteral("100"),
                                  QStringLiteral("2")});
        ADD_FAILURE() << "no error for a missing document";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("WordyService.odt"))) << e.description().toStdString();
    }
    EXPECT_TRUE(shell.opened.isEmpty());

    // An order the merge query has no row of: the message, and no document.
    orders::printOrderPapers({QStringLiteral("1"), QStringLiteral("501"), QVariant(78), QStringLiteral("101"),
                              QStringLiteral("1")});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("Error Creating Word Merge File"));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Contact Support:"));
    EXPECT_TRUE(shell.opened.isEmpty());
    gsMailMergeFolder = previousFolder;
    QSettings().remove(QStringLiteral("Documents"));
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

} // namespace
