// The report list and its entry window over the catalogue of a new data
// folder: adding, changing (the name too), copying mail-merge settings and
// documents, deleting with the question and the right, printing the list and
// opening a report file for editing; and the refresh of every report file of
// the folder.

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Field.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportXml.h"
#include "platform/runtime/AppError.h"
#include "reports/ReportCatalogue.h"
#include "reports/RptAdd.h"
#include "reports/RptLst.h"
#include "reports/frmPrint.h"
#include "reports/clsUpdateCrystalReports.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/frmReportDesigner.h"
#include "reports/frmUpdateReports.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ReportList : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        gbDeleteAuthority = true;
        windowOpeners().setModalRunner([this](QWidget& w) {
            auto& entry = static_cast<RptAdd&>(w);
            entry.Load();
            entry.Activate();
            if (fill) { fill(entry); }
            return entry.result();
        });
    }

    RptLst* openList()
    {
        auto* list = static_cast<RptLst*>(windowOpeners().show(QStringLiteral("RptLst")));
        list->Load();
        return list;
    }

    QStringList listed(RptLst& list, const char* field = "RptName")
    {
        QStringList out;
        const auto rs = list.recordset()->Clone();
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) { out.append(rs->Fields(QLatin1String(field)).Value().toString()); }
        return out;
    }

    void selectRow(RptLst& list, const QString& name)
    {
        const QStringList names = listed(list);
        const int row = static_cast<int>(names.indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        list.gridTable()->setCurrentIndex(list.model()->index(row, 0));
    }

    QString rowValue(const QString& name, const char* field)
    {
        const auto rs = gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT * FROM Reports WHERE RptName = :n"),
                                                            dao::dbOpenSnapshot, 0, {{QStringLiteral("n"), name}});
        return rs->EOF_() ? QStringLiteral("<no row>") : rs->Fields(QLatin1String(field)).Value().toString();
    }

    std::function<void(RptAdd&)> fill;
};

TEST_P(ReportList, AddModifyAndDeleteGoThroughTheEntryWindowAndTheListReadsAgain)
{
    RptLst* list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Setup Reports"));
    EXPECT_FALSE(listed(*list).contains(QStringLiteral("DishInv.dot"))) << "no mail-merge rows here";

    fill = [](RptAdd& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Add Report"));
        EXPECT_FALSE(w.fldNumOfLabels->isVisibleTo(&w));
        w.fldRptName->setText(QStringLiteral("Shelf Labels.rpt"));
        w.fldRptDesc->setText(QStringLiteral("Shelf Labels"));
        w.fldDatabase->setValue(QStringLiteral("Data"));
        w.fldReportType->setValue(QStringLiteral("Label"));
        EXPECT_TRUE(w.fldNumOfLabels->isVisibleTo(&w)) << "a label row takes its count";
        w.fldNumOfLabels->setText(QStringLiteral("30"));
        w.fldReportType->setValue(QStringLiteral("Report"));
        EXPECT_TRUE(w.fldNumOfLabels->isVisibleTo(&w));
        w.fldReportUsage->setValue(QStringLiteral("User"));
        w.fldModule->setValue(QStringLiteral("BarCodeLabel"));
        w.cboOrientation->setValue(QStringLiteral("Portrait"));
        w.OkAdd->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    };
    list->cmdAdd()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(listed(*list).contains(QStringLiteral("Shelf Labels.rpt")));
    EXPECT_EQ(rowValue(QStringLiteral("Shelf Labels.rpt"), "NumOfLabels"), QStringLiteral("30"));
    EXPECT_EQ(rowValue(QStringLiteral("Shelf Labels.rpt"), "ReportType"), QStringLiteral("Report"));
    EXPECT_EQ(rowValue(QStringLiteral("Shelf Labels.rpt"), "MergeDocumentType"), QString());

    // Modify renames the row; the list shows it under its new name.
    selectRow(*list, QStringLiteral("Shelf Labels.rpt"));
    fill = [](RptAdd& w) {
        EXPECT_EQ(w.fldRptDesc->text(), QStringLiteral("Shelf Labels"));
        EXPECT_FALSE(w.fldNumOfLabels->isVisibleTo(&w)) << "a report row shows no count; the count stays in the row";
        w.fldRptName->setText(QStringLiteral("ShelfLabels2.rpt"));
        w.OkAdd->click();
    };
    list->cmdEdit()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(listed(*list).contains(QStringLiteral("ShelfLabels2.rpt")));
    EXPECT_FALSE(listed(*list).contains(QStringLiteral("Shelf Labels.rpt")));

    // A second row with a name in the catalogue is refused by the key, in any letter case.
    fill = [](RptAdd& w) {
        w.fldRptName->setText(QStringLiteral("SHELFLABELS2.RPT"));
        w.OkAdd->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
        w.CancelAdd->click();
    };
    list->cmdAdd()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QLatin1String("Error Occurred in Procedure:  RptAdd.OkAddClick\rError Number  ")))
        << texts().first().toStdString();
    messages.clear();

    // Delete asks with the description; No keeps the row, Yes removes it and leaves the file.
    selectRow(*list, QStringLiteral("ShelfLabels2.rpt"));
    messages.queueAnswer(MsgAnswer::No);
    list->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Do you want to DELETE this report?\n\nShelf Labels"));
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(messages.shown().first().buttons, 276);
    EXPECT_TRUE(listed(*list).contains(QStringLiteral("ShelfLabels2.rpt")));
    selectRow(*list, QStringLiteral("ShelfLabels2.rpt"));
    messages.queueAnswer(MsgAnswer::Yes);
    list->cmdDelete()->click();
    EXPECT_FALSE(listed(*list).contains(QStringLiteral("ShelfLabels2.rpt")));
    EXPECT_EQ(rowValue(QStringLiteral("ShelfLabels2.rpt"), "RptName"), QStringLiteral("<no row>"));
}

TEST_P(ReportList, DeleteNeedsTheDeleteRight)
{
    gbDeleteAuthority = false;
    RptLst* list = openList();
    EXPECT_FALSE(list->cmdDelete()->isEnabled());
    const int before = static_cast<int>(listed(*list).size());
    list->DeleteRecord_Click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(listed(*list).size(), before);
}

TEST_P(ReportList, AChangedRowAsksOnClosingAndCancelKeepsTheWindowWithTheChanges)
{
    struct Case {
        int answer;
        bool closed;
        const char* stored;
    };
    const Case cases[] = {{MsgAnswer::Cancel, false, "Installed Completed Orders"},
                          {MsgAnswer::No, true, "Installed Completed Orders"},
                          {MsgAnswer::Yes, true, "Installed And Completed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        RptAdd w;
        w.setPushedButton(QStringLiteral("Modify"));
        w.setRptName(QStringLiteral("InstalledCompletedOrders.Rpt"));
        w.show();
        EXPECT_EQ(w.fldDateField->text(), QStringLiteral("{tblOrderHeader.OrderDate}"));
        w.fldRptDesc->setText(QStringLiteral("Installed And Completed"));
        messages.queueAnswer(c.answer);
        w.CancelAdd->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text, QStringLiteral("Do you want to Save this Record First?"));
        EXPECT_EQ(messages.shown().first().buttons, 323);
        EXPECT_EQ(w.isVisible(), !c.closed);
        EXPECT_EQ(rowValue(QStringLiteral("InstalledCompletedOrders.Rpt"), "Report_Description"), QLatin1String(c.stored));
        w.hide();
    }
    // A row shown and closed unchanged asks nothing.
    messages.clear();
    RptAdd unchanged;
    unchanged.setPushedButton(QStringLiteral("Modify"));
    unchanged.setRptName(QStringLiteral("invoice.rpt"));
    unchanged.show();
    unchanged.CancelAdd->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(unchanged.isVisible());
}

TEST_P(ReportList, MailMergeCopiesTakeTheSettingsAndTheDocumentAndNeverLoseTheSource)
{
    const QString documents = mailMergeDocuments();
    {
        QFile source(documents + QStringLiteral("DishInv.dot"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("the invoice letter");
    }
    const auto open = [](const QString& mode, const QString& name) {
        auto w = std::make_unique<RptAdd>();
        w->setPushedButton(mode);
        w->setCallingForm(QStringLiteral("MMRGLST"));
        w->setRptName(QStringLiteral("DishInv.dot"));
        w->setDatabase(QStringLiteral("Data"));
        w->setModule(QStringLiteral("Invoicing"));
        w->setReportType(QStringLiteral("MailMerge"));
        w->setReportUsage(QStringLiteral("User"));
        w->show();
        w->fldRptName->setText(name);
        return w;
    };
    {
        auto w = open(QStringLiteral("Copy"), QStringLiteral("DishInv2.dot"));
        EXPECT_EQ(w->vseMailMergeFrame->title(),
                  QStringLiteral("Creating New MailMerge Document from existing document: DishInv.dot"));
        EXPECT_FALSE(w->vseDateFrame->isVisibleTo(w.get()));
        EXPECT_EQ(w->fldModule->Value().toString(), QStringLiteral("Invoicing"));
        w->OkAdd->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(readText(documents + QStringLiteral("DishInv2.dot")), QStringLiteral("the invoice letter"));
        EXPECT_EQ(rowValue(QStringLiteral("DishInv2.dot"), "Module"), QStringLiteral("Invoicing"));
        EXPECT_EQ(rowValue(QStringLiteral("DishInv2.dot"), "DateRange"), QString());
    }
    {
        // Onto an existing document: No keeps both files and saves nothing.
        auto w = open(QStringLiteral("Copy"), QStringLiteral("DishInv2.dot"));
        messages.queueAnswer(MsgAnswer::No);
        w->OkAdd->click();
        EXPECT_EQ(texts(), (QStringList{"Do you want to Overwrite the Existing Document?", "File Copy Operation has been Cancel"}));
        EXPECT_TRUE(w->isVisible());
        messages.clear();
    }
    {
        // The source itself, or a name reaching out of the folder, is refused and the source stays.
        for (const char* name : {"dishinv.dot", "../DishInv.dot", "sub/x.dot"}) {
            auto w = open(QStringLiteral("Copy"), QLatin1String(name));
            w->OkAdd->click();
            ASSERT_EQ(messages.shown().size(), 1) << name;
            EXPECT_TRUE(texts().first().startsWith(QLatin1String("Error Occurred in Procedure:  RptAdd.OkAddClick"))) << name;
            EXPECT_EQ(readText(documents + QStringLiteral("DishInv.dot")), QStringLiteral("the invoice letter"));
            messages.clear();
        }
    }
    {
        // AddCopy waits for the document in the folder.
        auto w = open(QStringLiteral("AddCopy"), QStringLiteral("Welcome.dot"));
        EXPECT_EQ(w->vseMailMergeFrame->title(),
                  QStringLiteral("Add New MailMerge Document using settings from existing document: DishInv.dot"));
        w->OkAdd->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text,
                  QStringLiteral("Please copy your Word Document into the Merge Document Folder.\n\n") + documents);
        EXPECT_EQ(messages.shown().first().title, QStringLiteral("Word Document Document Does not Exist:"));
        EXPECT_EQ(rowValue(QStringLiteral("Welcome.dot"), "RptName"), QStringLiteral("<no row>"));
        QFile::copy(documents + QStringLiteral("DishInv.dot"), documents + QStringLiteral("Welcome.dot"));
        w->OkAdd->click();
        EXPECT_EQ(rowValue(QStringLiteral("Welcome.dot"), "ReportType"), QStringLiteral("MailMerge"));
    }
}

// A person who named no documents folder of his own (as after a first run)
// puts a merge document where the shop keeps its report files, its data
// folder or its shared reports folder, and it is found there; until it is
// there, the box says which folder that is.
TEST_P(ReportList, ANewShopsMergeDocumentIsFoundWhereItKeepsItsReportFilesAndTheBoxNamesThatFolder)
{
    gsMailMergeFolder.clear();
    RptAdd w;
    w.setPushedButton(QStringLiteral("AddCopy"));
    w.setCallingForm(QStringLiteral("MMRGLST"));
    w.show();
    w.fldRptName->setText(QStringLiteral("Welcome.odt"));
    w.OkAdd->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text,
              QStringLiteral("Please copy your Word Document into the Merge Document Folder.\n\n") + shopFiles);
    EXPECT_TRUE(w.isVisible());
    messages.clear();
    {
        QFile document(shopFiles + QStringLiteral("Welcome.odt"));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write("the welcome letter");
    }
    w.OkAdd->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowValue(QStringLiteral("Welcome.odt"), "RptName"), QStringLiteral("Welcome.odt"));
}

// Add makes the new row's report file: a copy of a chosen report, or an
// empty report; Edit Report then opens it. A file already there is kept for
// an empty start and replaced by a copy only when the person says so.
TEST_P(ReportList, AddStartsTheNewReportFromACopyOrFromAnEmptyReport)
{
    RptLst* list = openList();
    struct Case {
        const char* name;
        const char* startFrom; // the file copied, empty: an empty report
        int answer;            // to the question about a file of that name; 0: no question
        bool saved;
    };
    for (const char* name : {"Mine.rpt", "Spare.rpt"}) {
        QFile own(shopFiles + QLatin1String(name));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(report::reportXml(designer::DesignDocument::blankReport()));
    }
    const QByteArray mine = readText(shopFiles + QStringLiteral("Mine.rpt")).toUtf8();
    const Case cases[] = {
        {"Weekly Installs.rpt", "InstalledCompletedOrders.Rpt", 0, true},
        {"Blank Listing.rpt", "", 0, true},
        {"Mine.rpt", "", 0, true},                          // the shop's own file is the row's file
        // A file of that name in another letter case: kept on No, replaced on Yes.
        {"SPARE.RPT", "salessum.rpt", MsgAnswer::No, false},
        {"spare.rpt", "happycdt.rpt", MsgAnswer::Yes, true},
        {"Copy Onto Itself.rpt", "Copy Onto Itself.rpt", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        if (c.answer) { messages.queueAnswer(c.answer); }
        QStringList offered;
        fill = [&](RptAdd& w) {
            ASSERT_TRUE(w.cboStartFrom->isVisibleTo(&w));
            for (int i = 0; i < w.cboStartFrom->count(); ++i) { offered.append(w.cboStartFrom->itemData(i).toString()); }
            w.fldRptName->setText(QLatin1String(c.name));
            w.fldRptDesc->setText(QStringLiteral("Described ") + QLatin1String(c.name));
            w.fldDatabase->setValue(QStringLiteral("Data"));
            w.fldReportType->setValue(QStringLiteral("Report"));
            w.fldModule->setValue(QStringLiteral("DailyReports"));
            int at = w.cboStartFrom->findData(QLatin1String(c.startFrom));
            if (at < 0) {
                w.cboStartFrom->addItem(QLatin1String(c.startFrom), QLatin1String(c.startFrom));
                at = w.cboStartFrom->count() - 1;
            }
            w.cboStartFrom->setCurrentIndex(at);
            w.OkAdd->click();
        };
        list->cmdAdd()->click();
        EXPECT_EQ(offered.value(0), QString()) << "an empty report first";
        EXPECT_TRUE(offered.contains(QStringLiteral("InstalledCompletedOrders.Rpt")));
        EXPECT_FALSE(offered.contains(QStringLiteral("DishInv.dot")));
        EXPECT_EQ(rowValue(QLatin1String(c.name), "RptName") != QStringLiteral("<no row>"), c.saved) << texts().join(u'|').toStdString();
        if (c.answer) {
            ASSERT_FALSE(messages.shown().isEmpty());
            EXPECT_EQ(messages.shown().first().title, QStringLiteral("Replace Report File:"));
        }
    }
    const auto fileOf = [&](const char* name) { return readText(ReportCatalogue::reportFile(shopFiles, QLatin1String(name))); };
    EXPECT_EQ(fileOf("Weekly Installs.rpt"), fileOf("InstalledCompletedOrders.Rpt"));
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("Blank Listing.rpt")).title, QStringLiteral("Described Blank Listing.rpt"));
    EXPECT_EQ(readText(shopFiles + QStringLiteral("Mine.rpt")).toUtf8(), mine);
    EXPECT_EQ(readText(shopFiles + QStringLiteral("Spare.rpt")), fileOf("happycdt.rpt")) << "Yes replaced the file itself";
    EXPECT_FALSE(QFileInfo::exists(shopFiles + QStringLiteral("spare.rpt"))) << "no second file in another case";
    EXPECT_FALSE(QFileInfo::exists(shopFiles + QStringLiteral("Copy Onto Itself.rpt")));

    // Edit Report opens the new row's file: the report it was copied from.
    selectRow(*list, QStringLiteral("Weekly Installs.rpt"));
    list->cmdEditReport->click();
    EXPECT_TRUE(messages.shown().isEmpty() || messages.shown().size() == 1) << texts().join(u'|').toStdString();
    auto* designer = qobject_cast<frmReportDesigner*>(windowOpeners().instance(QStringLiteral("frmReportDesigner")));
    ASSERT_NE(designer, nullptr);
    const report::ReportDefinition copied = report::readReportFile(shopFiles + QStringLiteral("InstalledCompletedOrders.Rpt"));
    EXPECT_EQ(designer->document().definition().sections, copied.sections);
    EXPECT_EQ(designer->document().definition().formulas, copied.formulas);
}

// Add opens over the main window of a 1024 x 768 screen, wherever that main
// window stands, within its area and at a size that shows what it holds:
// every control whole, the choice of the report to start from among them.
TEST_P(ReportList, AddOpensWithinTheMainWindowAtASizeThatShowsItsControls)
{
    for (const QPoint at : {QPoint(0, 0), QPoint(600, 40)}) {
        SCOPED_TRACE(at.x());
        QMainWindow main;
        main.setGeometry(QRect(at, QSize(1024, 768)));
        main.menuBar()->addMenu(QStringLiteral("&File"));
        main.statusBar()->showMessage(QStringLiteral("Row Count: 0"));
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        QCoreApplication::processEvents();
        windowOpeners().setMdiArea(area);
        QRect opened;
        QSize wanted;
        QList<QWidget*> cut;
        fill = [&](RptAdd& w) {
            w.show();
            QCoreApplication::processEvents();
            opened = w.frameGeometry();
            wanted = w.minimumSizeHint();
            for (QWidget* control : w.findChildren<QWidget*>()) {
                if (control->isVisible() && control->width() < control->minimumSizeHint().width()) { cut << control; }
            }
            w.CancelAdd->click();
        };
        RptLst* list = openList();
        list->cmdAdd()->click();
        windowOpeners().setMdiArea(nullptr);
        EXPECT_TRUE(main.geometry().contains(opened)) << opened.x() << "," << opened.y() << " " << opened.width() << "x"
                                                      << opened.height();
        EXPECT_GE(opened.width(), wanted.width());
        EXPECT_GE(opened.height(), wanted.height());
        EXPECT_LE(opened.width(), 640) << "no wider than its controls need";
        for (QWidget* control : cut) { ADD_FAILURE() << control->objectName().toStdString() << " is cut"; }
    }
}

// The printed list of reports: every description and file name whole, even a
// long one, and each heading clear of the next.
TEST_P(ReportList, ThePrintedListShowsDescriptionsAndFileNamesWholeUnderHeadingsThatDoNotTouch)
{
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module, "
                          "Orientation, NumOfLabels) VALUES ('Installations With Their Receivers And Cards By Installer.rpt', "
                          "'Installations completed in the period with every receiver, its serial and card numbers, by "
                          "installer and day', 'Data', 'Report', 'User', 'DailyReports', 'Landscape', 0)"));
    auto pdf = toPdf(QStringLiteral("list"));
    RptLst* list = openList();
    list->cmdPrint()->click();
    ASSERT_EQ(pdf->writtenFiles().size(), 1) << texts().join(u'|').toStdString();
    const QString file = pdf->writtenFiles().first();
    QStringList words;
    for (const PdfWord& w : pdfWords(file)) { words.append(w.text); }
    const QString all = words.join(u' ');
    for (auto rs = gclsData->dbSystem()->OpenRecordset(
             QStringLiteral("SELECT RptName, Report_Description FROM Reports WHERE ReportType IN ('Label','Report')"));
         !rs->EOF_(); rs->MoveNext()) {
        for (const char* field : {"RptName", "Report_Description"}) {
            const QString value = rs->Fields(QLatin1String(field)).Value().toString().simplified();
            EXPECT_TRUE(all.contains(value)) << value.toStdString();
        }
    }
    const QList<PdfWord> found = pdfWords(file);
    const QList<PdfWord> orientation = pdfWordsReading(found, QStringLiteral("Orientation"), 1);
    const QList<PdfWord> labels = pdfWordsReading(found, QStringLiteral("Labels"), 1);
    ASSERT_FALSE(orientation.isEmpty()) << "the heading is whole";
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_LT(orientation.first().xMax + 3, labels.first().xMin) << "Orientation runs into Labels";
}

// Edit Report opens the row's file in the program's own designer, whatever
// the organisation's setting for an outside designer and whatever program the
// settings name; a row whose file is missing is said so, and nothing starts.
TEST_P(ReportList, EditReportOpensTheFileInTheProgramsDesignerAndAMissingOneStartsNothing)
{
    ScriptedShellService shell;
    QFile::copy(shopFiles + QStringLiteral("instlst.rpt"), shopFiles + QStringLiteral("My Report.rpt"));
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module) "
                          "VALUES ('My Report.rpt', 'Mine', 'Data', 'Report', 'User', 'DailyReports'), "
                          "('Missing.rpt', 'Missing Listing', 'Data', 'Report', 'User', 'DailyReports')"));
    TempFolder programs;
    const QString writer = programs.file(QStringLiteral("designer"));
    {
        QFile program(writer);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    gsReportWriterPath = writer;
    gclsData->setLocationNum(1);
    RptLst* list = openList();

    for (const int flag : {0, -1}) {
        system(QStringLiteral("UPDATE Company_Info SET UseIntegratedCrystalReports = %1 WHERE RecordNum = 1").arg(flag));
        selectRow(*list, QStringLiteral("My Report.rpt"));
        list->cmdEditReport->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_TRUE(shell.started.isEmpty()) << "no outside program";
        auto* designer = qobject_cast<frmReportDesigner*>(windowOpeners().instance(QStringLiteral("frmReportDesigner")));
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->windowTitle(), QStringLiteral("Quenzar - Report Designer"));
        EXPECT_EQ(designer->ReportName(), shopFiles + QStringLiteral("My Report.rpt"));
        EXPECT_EQ(designer->LogonServer(), QStringLiteral("Quenzar"));
        // The report as its file holds it; only the logons of its tables are the session's.
        const report::ReportDefinition file = report::readReportFile(shopFiles + QStringLiteral("instlst.rpt"));
        EXPECT_EQ(designer->document().definition().sections, file.sections);
        EXPECT_EQ(designer->document().definition().formulas, file.formulas);
    }

    // A missing file is said in the information box, and nothing is started:
    // the designer keeps the report it shows and no file is made.
    selectRow(*list, QStringLiteral("Missing.rpt"));
    messages.queueAnswer(MsgAnswer::Yes);
    list->cmdEditReport->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("The Selected Report cannot be Found!"));
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Invalid Report Name:"));
    EXPECT_EQ(messages.shown().first().buttons, MsgButtons::OKOnly | MsgButtons::Information);
    auto* designer = qobject_cast<frmReportDesigner*>(windowOpeners().instance(QStringLiteral("frmReportDesigner")));
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->ReportName(), shopFiles + QStringLiteral("My Report.rpt")) << "the designer was left as it was";
    EXPECT_EQ(designer->document().definition().sections,
              report::readReportFile(shopFiles + QStringLiteral("instlst.rpt")).sections);
    EXPECT_FALSE(QFileInfo::exists(shopFiles + QStringLiteral("Missing.rpt")));
    EXPECT_TRUE(shell.started.isEmpty());
    gsReportWriterPath.clear();
}

TEST_P(ReportList, PrintReportListingPrintsTheListReportOfTheFolder)
{
    auto pdf = toPdf(QStringLiteral("list"));
    RptLst* list = openList();
    list->cmdPrint()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    EXPECT_TRUE(pdfPages(pdf->writtenFiles().first()).join(u'\n').contains(QLatin1String("Installed Completed Orders")));
    QFile::remove(shopFiles + QStringLiteral("RptLst.rpt"));
    list->cmdPrint()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QLatin1String("Error Occurred in Procedure:  RptLst.cmdReportClick\rError Number  53")));
}

class ReportRefresh : public ReportStoreFixture {};

TEST_P(ReportRefresh, EveryReportFileButTheListIsLoggedOnCheckedAndSavedWithoutThePassword)
{
    const QString list = readText(shopFiles + QStringLiteral("RptLst.rpt"));
    // A table of another server before a caller-fed one, then one of the server: the round stops at the fed one.
    report::ReportDefinition def = report::readReportFile(shopFiles + QStringLiteral("instlst.rpt"));
    QFile::rename(shopFiles + QStringLiteral("RptLst.rpt"), shopFiles + QStringLiteral("rptlst.RPT"));
    def.tables.front().server = QStringLiteral("quenzar");
    report::writeReportFile(def, shopFiles + QStringLiteral("Mixed.Rpt"));

    QStringList shown;
    const reports::RefreshResult result = reports::refreshReportFiles(
        shopFiles, {QStringLiteral("QUSER"), QStringLiteral("s3cret"), QStringLiteral("Quenzar")},
        [&](const QString& path) { shown.append(path); });
    EXPECT_EQ(result.listed, shown.size());
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.front().file.toStdString() << ": "
                                        << result.skipped.front().reason.toStdString();
    EXPECT_TRUE(shown.contains(shopFiles + QStringLiteral("rptlst.RPT")));
    EXPECT_TRUE(shown.contains(shopFiles + QStringLiteral("Mixed.Rpt")));
    EXPECT_EQ(readText(shopFiles + QStringLiteral("rptlst.RPT")), list) << "the list's own report is left alone";
    for (const QString& path : shown) {
        const QString text = readText(path);
        EXPECT_FALSE(text.contains(QLatin1String("s3cret"))) << path.toStdString();
        if (path.endsWith(QLatin1String("rptlst.RPT"))) { continue; }
        const report::ReportDefinition refreshed = report::readReportFile(path);
        for (const report::DataTable& t : refreshed.tables) {
            if (t.callerFed) { continue; }
            EXPECT_EQ(t.logonUser, QStringLiteral("QUSER")) << path.toStdString() << " " << t.alias.toStdString();
        }
    }
    const report::ReportDefinition mixed = report::readReportFile(shopFiles + QStringLiteral("Mixed.Rpt"));
    EXPECT_EQ(mixed.tables.front().logonDatabase, QStringLiteral(" ")) << "a server differing only in case gets the full logon";

    // The stop rule, on a report of three tables.
    report::Application application;
    auto stops = application.NewReport();
    for (const auto& [server, driver] : {std::pair{"Elsewhere", ""}, std::pair{"Elsewhere", "pdsmon.dll"}, std::pair{"Quenzar", ""}}) {
        report::DataTable t;
        t.alias = QStringLiteral("t%1").arg(stops->definition().tables.size());
        t.server = QLatin1String(server);
        t.driver = QLatin1String(driver);
        stops->definition().tables.push_back(t);
    }
    clsUpdateCrystalReports refresher;
    refresher.setUserID(QStringLiteral("QUSER"));
    refresher.setLogonServer(QStringLiteral("Quenzar"));
    refresher.SetDatabaseInfo(*stops);
    EXPECT_EQ(stops->definition().tables[0].logonUser, QStringLiteral("QUSER"));
    EXPECT_EQ(stops->definition().tables[1].logonUser, QString());
    EXPECT_EQ(stops->definition().tables[2].logonUser, QString()) << "after the caller-fed table nothing more";
}

// The window refreshes every file it can: reports fed by their window among
// them; one it cannot (no report, a table its database lacks) is left as it
// was, the others after it are still refreshed, and the end says which were
// left and why. An empty folder ends at once.
TEST_P(ReportRefresh, TheWindowRefreshesWhatItCanAndSaysWhichFilesItLeftAndWhy)
{
    frmUpdateReports w;
    w.setODBCName(QStringLiteral("Quenzar"));
    w.cmdUpdateReports->click();
    EXPECT_EQ(texts(), QStringList{"Update Complete"}) << "the reports fed by their window among them";
    EXPECT_TRUE(w.cmdUpdateReports->isEnabled());
    EXPECT_TRUE(w.txtReport->text().startsWith(shopFiles));
    messages.clear();

    // A report of its window's rows that declares none of its fields refreshes too.
    report::ReportDefinition fed = report::readReportFile(shopFiles + QStringLiteral("instlst.rpt"));
    fed.tables.front().fields.clear();
    report::writeReportFile(fed, shopFiles + QStringLiteral("Fed.rpt"));
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } unreadable[] = {{"Broken.rpt", "not a report", "cannot be read: line 1"},
                      {"Gone.rpt", [] {
                           report::ReportDefinition def;
                           report::DataTable t;
                           t.alias = t.source = QStringLiteral("tblNoSuchTable");
                           def.tables.push_back(t);
                           return report::reportXml(def);
                       }(),
                       "tblNoSuchTable"}};
    for (const auto& u : unreadable) {
        QFile file(shopFiles + QLatin1String(u.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u.content);
    }
    // Every other file is refreshed, before and after the ones left.
    for (const char* name : {"Invoice.rpt", "happycdt.rpt"}) {
        report::ReportDefinition def = report::readReportFile(shopFiles + QLatin1String(name));
        for (report::DataTable& t : def.tables) { t.logonUser.clear(); }
        report::writeReportFile(def, shopFiles + QLatin1String(name));
    }
    w.cmdUpdateReports->click();
    ASSERT_EQ(messages.shown().size(), 1);
    const QString said = messages.shown().first().text;
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Reports Not Refreshed:"));
    EXPECT_TRUE(said.startsWith(QLatin1String("Update Complete\n\nThese report files were left as they were:"))) << said.toStdString();
    for (const auto& u : unreadable) {
        const QString line = said.split(QStringLiteral("\n\n")).filter(QLatin1String(u.name)).value(0);
        EXPECT_TRUE(line.startsWith(QLatin1String(u.name) + QStringLiteral(": ")) && line.contains(QLatin1String(u.reason)))
            << said.toStdString();
    }
    EXPECT_FALSE(said.contains(QLatin1String("Fed.rpt")));
    EXPECT_FALSE(said.contains(QLatin1String("instlst.rpt")));
    for (const char* name : {"Invoice.rpt", "happycdt.rpt"}) {
        EXPECT_EQ(report::readReportFile(shopFiles + QLatin1String(name)).tables.front().logonUser, gclsData->DBUserID()) << name;
    }
    QFile broken(shopFiles + QStringLiteral("Broken.rpt"));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("not a report"));
    EXPECT_TRUE(w.cmdUpdateReports->isEnabled());
    messages.clear();

    // The shop's report folder moved to an empty one.
    TempFolder empty;
    if (onServerShop()) {
        setSharedReportsFolder(empty.path());
    } else {
        gclsData->setDBPath(empty.path());
    }
    w.cmdUpdateReports->click();
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Pictures of the report entry window as Add opens it and of the print
// options with a report that offers a workbook, written into the folder named
// by QUENZAR_SCREENSHOTS for a person to look at. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//   --gtest_also_run_disabled_tests --gtest_filter='ReportList.DISABLED_Screenshots'
TEST_P(ReportList, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    RptLst* list = openList();
    fill = [&](RptAdd& w) {
        w.show();
        w.fldRptName->setText(QStringLiteral("Weekly Installs.rpt"));
        w.cboStartFrom->setCurrentIndex(2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + QStringLiteral("/RptAdd.png")));
    };
    list->cmdAdd()->click();
    windowOpeners().setModalRunner([&](QWidget& w) {
        auto& dialog = static_cast<frmPrint&>(w);
        dialog.show();
        dialog.fldReportDescription->setCurrentIndex(
            dialog.fldReportDescription->findText(QStringLiteral("Dish Network Commission Research (Export to Excel)")));
        dialog.fldDestination->setCurrentText(QStringLiteral("Workbook"));
        dialog.optDateRange->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/frmPrint.png")));
        return 0;
    });
    windowOpeners().openModal(QStringLiteral("frmPrint"), {{QStringLiteral("ReportingModule"), QStringLiteral("DailyReports")}});
}

INSTANTIATE_TEST_SUITE_P(Stores, ReportList, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, ReportRefresh, everyStore(), storeName);

} // namespace
