// The daily report print options: the reporting-date text and the clauses as
// a table, how a saved selection takes them, the printer of the user's
// profile, and the dialog running a catalogue report for a date, a range or
// an installer onto PDF files read back, with its messages.

#include "core/Globals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Field.h"
#include "platform/print/PrintPreview.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportXml.h"
#include "core/controls/GridCombo.h"
#include "reports/ReportPrintOptions.h"
#include "reports/RptAdd.h"
#include "reports/frmPrint.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/ScreenReader.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include "core/controls/DateCombo.h"

namespace {

using reports::DateOption;
using reports::ReportingDates;

TEST(ReportPrintOptions, DateTextsAndClausesForASingleDateAndARange)
{
    struct Case {
        ReportingDates dates;
        const char* field;
        const char* text;
        const char* clause;
    };
    const Case cases[] = {
        {{DateOption::SingleDate, QDate(2004, 3, 6), {}, {}}, "{tblOrderHeader.OrderDate}",
         "Reporting Date:  03/06/2004  -  Saturday", "{tblOrderHeader.OrderDate} = Date(2004, 03, 06)"},
        {{DateOption::SingleDate, QDate(2026, 12, 14), {}, {}}, "{tblPayoutInstaller.DatePaid}",
         "Reporting Date:  12/14/2026  -  Monday", "{tblPayoutInstaller.DatePaid} = Date(2026, 12, 14)"},
        {{DateOption::DateRange, {}, QDate(2004, 3, 1), QDate(2004, 3, 15)}, "{tblOrderHeader.OrderDate}",
         "Reporting Date Range From:  03/01/2004  to  03/15/2004",
         "{tblOrderHeader.OrderDate} in Date(2004, 03, 01) to Date(2004, 03, 15)"},
        // A range given backwards is passed on as given: the report then selects nothing.
        {{DateOption::DateRange, {}, QDate(2005, 1, 9), QDate(2004, 11, 2)}, "{t.d}",
         "Reporting Date Range From:  01/09/2005  to  11/02/2004", "{t.d} in Date(2005, 01, 09) to Date(2004, 11, 02)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports::reportingDateText(c.dates), QLatin1String(c.text));
        EXPECT_EQ(reports::dateClause(QLatin1String(c.field), c.dates), QLatin1String(c.clause));
    }
    EXPECT_EQ(reports::installerClause(7), QStringLiteral("{tlkpInstaller.InstallerID} = 7"));
}

TEST(ReportPrintOptions, ASavedSelectionKeepsItsMeaningUnderTheClause)
{
    struct Case {
        const char* saved;
        const char* joined;
    };
    const Case cases[] = {
        {"", "{t.d} = Date(2004, 03, 06)"},
        {"   ", "{t.d} = Date(2004, 03, 06)"},
        {"{t.a} = 1", "({t.a} = 1) and {t.d} = Date(2004, 03, 06)"},
        {"{t.a} = 1 or {t.b} = 2", "({t.a} = 1 or {t.b} = 2) and {t.d} = Date(2004, 03, 06)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports::joinSelection(QLatin1String(c.saved), QStringLiteral("{t.d} = Date(2004, 03, 06)")),
                  QLatin1String(c.joined));
    }
    // Destination and orientation as the dialog reads them.
    EXPECT_EQ(reports::destinationOf(QStringLiteral("Printer")), reports::Destination::Print);
    EXPECT_EQ(reports::destinationOf(QStringLiteral("printer")), reports::Destination::Preview);
    EXPECT_EQ(reports::destinationOf(QStringLiteral("Display")), reports::Destination::Preview);
    EXPECT_EQ(reports::destinationOf(QString()), reports::Destination::None);
    for (const char* landscape : {"Landscape", "LANDSCAPE", "landscape"}) { EXPECT_EQ(reports::orientationOf(QLatin1String(landscape)), 2); }
    for (const char* portrait : {"Portrait", "", "sideways"}) { EXPECT_EQ(reports::orientationOf(QLatin1String(portrait)), 1); }
}

class PrintOptions : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        // A workstation that has printed nothing yet: the destination last
        // used is kept in the settings, which the cases of a program share.
        QSettings().remove(QStringLiteral("Reports/PrintDestination"));
        data(QStringLiteral("CREATE TABLE tblDailySales (SaleNum INTEGER PRIMARY KEY, Customer TEXT(40), "
                            "SoldOn DATETIME, InstallerID INTEGER)"));
        const struct {
            int num;
            const char* customer;
            QDate sold;
            int installer;
        } sales[] = {{1, "Abbott", QDate(2004, 3, 1), 7}, {2, "Baker", QDate(2004, 3, 6), 7},
                     {3, "Carver", QDate(2004, 3, 6), 8}, {4, "Dunning", QDate(2004, 3, 20), 7}};
        auto rs = gclsData->dbData()->OpenRecordset(QStringLiteral("tblDailySales"), dao::dbOpenDynaset);
        for (const auto& s : sales) {
            rs->AddNew();
            rs->Fields(QStringLiteral("SaleNum")).setValue(s.num);
            rs->Fields(QStringLiteral("Customer")).setValue(QLatin1String(s.customer));
            rs->Fields(QStringLiteral("SoldOn")).setValue(s.sold);
            rs->Fields(QStringLiteral("InstallerID")).setValue(s.installer);
            rs->Update();
        }
        writeReport(QStringLiteral("DailySales.rpt"), QStringLiteral("{tblDailySales.SaleNum} <> 3 or {tblDailySales.SaleNum} = 1"));
        system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                              "DateRange, DateField, Orientation, PrinterType) VALUES ('DailySales.rpt', 'Daily Sales', "
                              "'Data', 'Report', 'User', 'DailyReports', 3, '{tblDailySales.SoldOn}', 'landscape', "
                              "'LaserPrinter')"));
        windowOpeners().setModalRunner([this](QWidget& w) {
            if (auto* entry = qobject_cast<RptAdd*>(&w)) {
                entry->Load();
                entry->Activate();
                if (fillEntry) { fillEntry(*entry); }
                return entry->result();
            }
            static_cast<frmPrint&>(w).Load();
            if (run) { run(static_cast<frmPrint&>(w)); }
            return 0;
        });
    }

    // A report of the day's sales: the reporting date in its header, a line per sale.
    void writeReport(const QString& name, const QString& selection)
    {
        report::ReportDefinition def;
        report::DataTable table;
        table.alias = table.source = QStringLiteral("tblDailySales");
        def.tables.push_back(table);
        def.selection = selection;
        def.formulas.push_back({QStringLiteral("ReportingDate"), QStringLiteral("\"\"")});
        def.sorts.push_back({QStringLiteral("{tblDailySales.SaleNum}"), false});
        report::ReportSection header;
        header.kind = report::SectionKind::PageHeader;
        header.height = 400;
        report::ReportItem date;
        date.kind = report::ItemKind::Field;
        date.source = QStringLiteral("{@ReportingDate}");
        date.width = 8000;
        date.height = 300;
        header.items.push_back(date);
        report::ReportSection details;
        details.kind = report::SectionKind::Details;
        details.height = 300;
        report::ReportItem customer;
        customer.kind = report::ItemKind::Field;
        customer.source = QStringLiteral("{tblDailySales.Customer}");
        customer.width = 3000;
        customer.height = 260;
        details.items.push_back(customer);
        def.sections = {header, details};
        report::writeReportFile(def, shopFiles + name);
    }

    // Runs the dialog of a group as the menu opens it, choosing in it what `choose` does.
    void openDialog(const QString& module, std::function<void(frmPrint&)> choose, qint16 installer = 0)
    {
        run = std::move(choose);
        QVariantMap properties{{QStringLiteral("ReportingModule"), module}};
        if (installer) { properties.insert(QStringLiteral("InstallerID"), installer); }
        windowOpeners().openModal(QStringLiteral("frmPrint"), properties);
    }

    static void choose(frmPrint& w, const QString& description, const QString& destination)
    {
        w.fldReportDescription->setCurrentIndex(w.fldReportDescription->findText(description));
        w.fldDestination->setCurrentText(destination);
    }

    // Prints the report of that description for one day onto a PDF file and
    // gives its text, lines with their blanks made one.
    QString printedFor(const QString& description, const QDate& day)
    {
        auto pdf = toPdf(QStringLiteral("day%1").arg(++runs));
        openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
            choose(w, description, QStringLiteral("Printer"));
            w.fldDate->setDate(day);
            w.cmdPrint->click();
        });
        if (pdf->writtenFiles().size() != 1) {
            ADD_FAILURE() << description.toStdString() << " printed " << pdf->writtenFiles().size() << " files; "
                          << texts().join(u'|').toStdString();
            return {};
        }
        return textLines(pdfPages(pdf->writtenFiles().first()).join(u'\n')).join(u'\n');
    }

    void TearDown() override
    {
        QSettings().remove(QStringLiteral("Reports"));
        ReportStoreFixture::TearDown();
    }

    std::function<void(frmPrint&)> run;
    std::function<void(RptAdd&)> fillEntry;
    int runs = 0;
};

TEST_P(PrintOptions, ASingleDateAndARangePrintTheirSalesUnderTheSavedSelectionEachRunAfresh)
{
    auto pdf = toPdf(QStringLiteral("daily"));
    QStringList formulas;
    openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Daily Report Print Options"));
        EXPECT_FALSE(w.Frame1->isEnabled());
        choose(w, QStringLiteral("Daily Sales"), QStringLiteral("Printer"));
        EXPECT_TRUE(w.Frame1->isEnabled()) << "a dated report offers the dates";
        w.fldDate->setDate(QDate(2004, 3, 6));
        w.cmdPrint->click();
        formulas << w.currentReport()->RecordSelectionFormula();
        w.optDateRange->click();
        EXPECT_FALSE(w.Frame2->isVisibleTo(&w));
        EXPECT_TRUE(w.Frame3->isVisibleTo(&w));
        w.fldBeginDate->setDate(QDate(2004, 3, 1));
        w.fldEndDate->setDate(QDate(2004, 3, 15));
        w.cmdPrint->click();
        formulas << w.currentReport()->RecordSelectionFormula();
    });
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(formulas, (QStringList{
                            "({tblDailySales.SaleNum} <> 3 or {tblDailySales.SaleNum} = 1) and {tblDailySales.SoldOn} = Date(2004, 03, 06)",
                            "({tblDailySales.SaleNum} <> 3 or {tblDailySales.SaleNum} = 1) and {tblDailySales.SoldOn} in Date(2004, 03, 01) to Date(2004, 03, 15)"}));
    ASSERT_EQ(pdf->writtenFiles().size(), 2);
    const QString single = pdfPages(pdf->writtenFiles().at(0)).join(u'\n');
    EXPECT_TRUE(single.contains(QLatin1String("Reporting Date: 03/06/2004 - Saturday")) ||
                textLines(single).join(u'|').contains(QLatin1String("Reporting Date: 03/06/2004 - Saturday")))
        << single.toStdString();
    // Carver's sale of that day is left out by the saved selection, which kept its meaning.
    EXPECT_TRUE(single.contains(QLatin1String("Baker")));
    for (const char* absent : {"Abbott", "Carver", "Dunning"}) { EXPECT_FALSE(single.contains(QLatin1String(absent))) << absent; }
    const QString range = textLines(pdfPages(pdf->writtenFiles().at(1)).join(u'\n')).join(u'|');
    EXPECT_TRUE(range.contains(QLatin1String("Reporting Date Range From: 03/01/2004 to 03/15/2004"))) << range.toStdString();
    EXPECT_TRUE(range.contains(QLatin1String("Abbott|Baker"))) << range.toStdString();
    EXPECT_FALSE(range.contains(QLatin1String("Dunning")));
    // The row's orientation, in any letter case.
    const QSizeF page = pdfInfo(pdf->writtenFiles().at(0)).pageSizes.value(0);
    EXPECT_GT(page.width(), page.height());
}

TEST_P(PrintOptions, TheInstallerReportsAreLimitedToTheInstallerAndPreviewUnderTheirDescription)
{
    toPdf(QStringLiteral("installer"));
    writeReport(QStringLiteral("InstallerSales.rpt"), QString());
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                          "DateRange) VALUES ('InstallerSales.rpt', 'Installer Sales', 'Data', 'Report', 'User', 'Installer', 0)"));
    // The installer clause names the installer table; the report reads the sales under that name.
    report::ReportDefinition def = report::readReportFile(shopFiles + QStringLiteral("InstallerSales.rpt"));
    report::DataTable installers;
    installers.alias = QStringLiteral("tlkpInstaller");
    installers.source = QStringLiteral("tblDailySales");
    def.tables = {installers};
    def.sections[1].items[0].source = QStringLiteral("{tlkpInstaller.Customer}");
    def.sorts.clear();
    report::writeReportFile(def, shopFiles + QStringLiteral("InstallerSales.rpt"));

    QString formula;
    openDialog(QStringLiteral("Installer"), [&](frmPrint& w) {
        choose(w, QStringLiteral("Installer Sales"), QStringLiteral("Display"));
        EXPECT_FALSE(w.Frame1->isEnabled()) << "an undated report";
        w.cmdPrint->click();
        formula = w.currentReport() ? w.currentReport()->RecordSelectionFormula() : QString();
    }, 7);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(formula, QStringLiteral("{tlkpInstaller.InstallerID} = 7"));
    print::PrintPreviewWindow* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<print::PrintPreviewWindow*>(w)) { preview = p; }
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Installer Sales"));
    EXPECT_EQ(preview->pageCount(), 1);
}

TEST_P(PrintOptions, MissingChoicesAndFailingReportsAreToldAndTheWindowStaysOpen)
{
    toPdf(QStringLiteral("failing"));
    writeReport(QStringLiteral("Broken.rpt"), QString());
    report::ReportDefinition def = report::readReportFile(shopFiles + QStringLiteral("Broken.rpt"));
    def.tables[0].source = QStringLiteral("tblNoSuchTable");
    report::writeReportFile(def, shopFiles + QStringLiteral("Broken.rpt"));
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                          "DateRange) VALUES ('Broken.rpt', 'Broken Report', 'Data', 'Report', 'User', 'DailyReports', 0), "
                          "('Gone.rpt', 'Gone Report', 'Data', 'Report', 'User', 'DailyReports', 0)"));
    bool stayedOpen = true;
    openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
        w.cmdPrint->click();
        choose(w, QStringLiteral("Daily Sales"), QString());
        w.cmdPrint->click();
        choose(w, QStringLiteral("Broken Report"), QStringLiteral("Printer"));
        w.cmdPrint->click();
        choose(w, QStringLiteral("Gone Report"), QStringLiteral("Printer"));
        w.cmdPrint->click();
        stayedOpen = w.result() == 0;
    });
    EXPECT_TRUE(stayedOpen);
    const QStringList shown = texts();
    ASSERT_EQ(shown.size(), 4) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("You must select a Report to Print!!"));
    EXPECT_EQ(shown[1], QStringLiteral("Please Select Output Type!!"));
    EXPECT_TRUE(shown[2].startsWith(QLatin1String("Error Occurred in Procedure:  CountPrt.OkButtonClick\rError Number  20534")))
        << shown[2].toStdString();
    // The report writer is the program's own designer: the box never sends the person to another program.
    EXPECT_TRUE(shown[2].endsWith(QLatin1String("\r\rSolution: Open the Report with Edit Report in Setup Reports and "
                                                "Update the Database Location of its Tables")))
        << shown[2].toStdString();
    EXPECT_TRUE(shown[3].startsWith(QLatin1String("Error Occurred in Procedure:  DailyPrt.cmdPrintClick\rError Number  53")))
        << shown[3].toStdString();
}

// A formula that fails while the report runs (here a division by zero) is
// told with the way to find it in the program's own designer.
TEST_P(PrintOptions, AFailingFormulaIsToldWithTheWayToItInTheProgramsDesigner)
{
    toPdf(QStringLiteral("formula"));
    writeReport(QStringLiteral("Ratio.rpt"), QString());
    report::ReportDefinition def = report::readReportFile(shopFiles + QStringLiteral("Ratio.rpt"));
    def.formulas.push_back({QStringLiteral("Ratio"), QStringLiteral("1 / ({tblDailySales.SaleNum} - {tblDailySales.SaleNum})")});
    def.sections[1].items[0].source = QStringLiteral("{@Ratio}");
    report::writeReportFile(def, shopFiles + QStringLiteral("Ratio.rpt"));
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                          "DateRange) VALUES ('Ratio.rpt', 'Sales Ratio', 'Data', 'Report', 'User', 'DailyReports', 0)"));
    openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
        choose(w, QStringLiteral("Sales Ratio"), QStringLiteral("Printer"));
        w.cmdPrint->click();
    });
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    const QString box = messages.shown().first().text;
    EXPECT_TRUE(box.startsWith(QLatin1String("Error Occurred in Procedure:  CountPrt.OkButtonClick\rError Number  20515")))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith(QLatin1String("\r\rSolution: Open the Report with Edit Report in Setup Reports and Preview it "
                                           "there, this will help you debug the Report's Formulas.\rYou could have a "
                                           "formula dividing by Zero.")))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QLatin1String("Crystal"))) << box.toStdString();
}

// The destination opens chosen: the screen the first time, then the one
// printed to last. The dates shown follow the date option however it was
// chosen: a click, a screen reader's action or the program.
TEST_P(PrintOptions, TheDestinationOpensChosenAndTheDatesFollowTheOptionHoweverItIsChosen)
{
    QStringList opened;
    openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
        opened << w.fldDestination->currentText();
        w.fldReportDescription->setCurrentIndex(w.fldReportDescription->findText(QStringLiteral("Daily Sales")));
        w.fldDate->setDate(QDate(2004, 3, 6));
        w.cmdPrint->click();
    });
    EXPECT_EQ(opened, QStringList{QStringLiteral("Display")});
    EXPECT_TRUE(messages.shown().isEmpty()) << "printed to the screen: " << texts().join(u'|').toStdString();
    print::PrintPreviewWindow* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<print::PrintPreviewWindow*>(w)) { preview = p; }
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Daily Sales"));

    auto pdf = toPdf(QStringLiteral("range"));
    const auto chooseBy = [](QRadioButton* option, const char* how) {
        if (QLatin1String(how) == QLatin1String("screen reader")) {
            screenReaderAction(option);
        } else {
            option->setChecked(true);
        }
    };
    for (const char* how : {"screen reader", "program"}) {
        SCOPED_TRACE(how);
        openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) {
            choose(w, QStringLiteral("Daily Sales"), QStringLiteral("Printer"));
            chooseBy(w.optDateRange, how);
            EXPECT_TRUE(w.optDateRange->isChecked());
            EXPECT_TRUE(w.Frame3->isVisibleTo(&w)) << "Begin and End are shown";
            EXPECT_FALSE(w.Frame2->isVisibleTo(&w));
            w.fldBeginDate->setDate(QDate(2004, 3, 1));
            w.fldEndDate->setDate(QDate(2004, 3, 15));
            w.cmdPrint->click();
            chooseBy(w.optSingleDate, how);
            EXPECT_TRUE(w.Frame2->isVisibleTo(&w));
            EXPECT_FALSE(w.Frame3->isVisibleTo(&w));
            EXPECT_EQ(w.fldDate->date(), QDate::currentDate());
        });
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    }
    ASSERT_EQ(pdf->writtenFiles().size(), 2);
    for (const QString& file : pdf->writtenFiles()) {
        const QString text = textLines(pdfPages(file).join(u'\n')).join(u'|');
        EXPECT_TRUE(text.contains(QLatin1String("Reporting Date Range From: 03/01/2004 to 03/15/2004"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("Abbott|Baker"))) << text.toStdString();
    }

    // The printer was the last destination: the next opening chooses it.
    openDialog(QStringLiteral("DailyReports"), [&](frmPrint& w) { opened << w.fldDestination->currentText(); });
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Display"), QStringLiteral("Printer")}));
}

// A report added as a copy takes its source's settings, its dates among them,
// and prints the rows of the date chosen under that date; a report without a
// date field prints every row and names no date over them.
TEST_P(PrintOptions, TheHeadingNamesTheDatesOnlyOfAReportThatTakesThem)
{
    fillEntry = [](RptAdd& w) {
        w.fldRptName->setText(QStringLiteral("Sales Copy.rpt"));
        w.fldRptDesc->setText(QStringLiteral("Sales Copy"));
        const int source = w.cboStartFrom->findData(QStringLiteral("DailySales.rpt"));
        ASSERT_GE(source, 0);
        w.cboStartFrom->setCurrentIndex(source);
        w.OkAdd->click();
    };
    windowOpeners().openModal(QStringLiteral("RptAdd"), {{QStringLiteral("PushedButton"), QStringLiteral("Add")}});
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    const auto settings = [this](const char* name) {
        const auto rs = gclsData->dbSystem()->OpenRecordset(
            QStringLiteral("SELECT Database, ReportType, ReportUsage, Module, DateRange, DateField, PrinterType, Orientation, "
                           "NumOfLabels FROM Reports WHERE RptName = :n"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("n"), QLatin1String(name)}});
        QStringList values;
        for (int i = 0; !rs->EOF_() && i < rs->FieldCount(); ++i) { values << rs->Fields(i).Value().toString(); }
        return values;
    };
    EXPECT_EQ(settings("Sales Copy.rpt"), settings("DailySales.rpt"));

    const QString copy = printedFor(QStringLiteral("Sales Copy"), QDate(2004, 3, 6));
    EXPECT_TRUE(copy.contains(QLatin1String("Reporting Date: 03/06/2004 - Saturday"))) << copy.toStdString();
    EXPECT_TRUE(copy.contains(QLatin1String("Baker"))) << copy.toStdString();
    for (const char* absent : {"Abbott", "Dunning"}) { EXPECT_FALSE(copy.contains(QLatin1String(absent))) << absent; }

    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                          "DateRange, DateField) SELECT 'Undated.rpt', 'Undated Sales', Database, ReportType, ReportUsage, "
                          "Module, DateRange, NULL FROM Reports WHERE RptName = 'DailySales.rpt'"));
    QFile::copy(shopFiles + QStringLiteral("DailySales.rpt"), shopFiles + QStringLiteral("Undated.rpt"));
    const QString undated = printedFor(QStringLiteral("Undated Sales"), QDate(2004, 3, 6));
    for (const char* shown : {"Abbott", "Baker", "Dunning"}) { EXPECT_TRUE(undated.contains(QLatin1String(shown))) << shown; }
    EXPECT_FALSE(undated.contains(QLatin1String("Reporting Date"))) << undated.toStdString();
}

TEST_P(PrintOptions, TheUsersProfilePrinterIsChosenByThePrinterTypeAndItsFlags)
{
    struct Case {
        const char* user;
        const char* printerType;
        bool selected;
        bool notice;
        const char* name;
    };
    system(QStringLiteral("DELETE FROM Users WHERE UserID IN ('LASER','LABEL','BOTHOFF','HALF')"));
    system(QStringLiteral(
        "INSERT INTO Users (UserID, LocationNum, DefaultPrinterActive, LabelPrinterActive, ReportPrinterName, ReportPrinterDriver, "
        "ReportPrinterPort, LabelPrinterName, LabelPrinterDriver, LabelPrinterPort) VALUES "
        "('LASER', 1, -1, 0, 'Office Laser', 'drv', 'lpt1', 'Zebra', 'zdrv', 'usb1'), "
        "('LABEL', 1, 0, -1, 'Office Laser', 'drv', 'lpt1', 'Zebra', 'zdrv', 'usb1'), "
        "('BOTHOFF', 1, 0, 0, 'Office Laser', 'drv', 'lpt1', 'Zebra', 'zdrv', 'usb1'), "
        "('HALF', 1, -1, -1, 'Office Laser', NULL, 'lpt1', NULL, 'zdrv', 'usb1')"));
    const Case cases[] = {
        {"LASER", "LaserPrinter", true, false, "Office Laser"},
        {"LASER", "", true, false, "Office Laser"},
        {"LASER", "LabelPrinter", false, false, ""},
        {"LABEL", "LabelPrinter", true, false, "Zebra"},
        {"LABEL", "LaserPrinter", false, false, ""},
        {"BOTHOFF", "LaserPrinter", false, false, ""},
        {"NOBODY", "LaserPrinter", false, false, ""},
        // The driver of the report printer is not among the settings checked.
        {"HALF", "LabelPrinter", false, true, ""},
        {"HALF", "LaserPrinter", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.printerType);
        const auto user = gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT * FROM USERS WHERE [USERID] = :u"),
                                                              dao::dbOpenSnapshot, 0, {{QStringLiteral("u"), QLatin1String(c.user)}});
        const reports::ProfilePrinter chosen = reports::profilePrinter(user.get(), QLatin1String(c.printerType));
        EXPECT_EQ(chosen.selected, c.selected);
        EXPECT_EQ(chosen.notice, c.notice);
        EXPECT_EQ(chosen.name, QLatin1String(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PrintOptions, everyStore(), storeName);

} // namespace
