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
#include "reports/RptAdd.h"
#include "reports/RptLst.h"
#include "reports/clsUpdateCrystalReports.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/frmReportDesigner.h"
#include "reports/frmUpdateReports.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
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

TEST_F(ReportList, AddModifyAndDeleteGoThroughTheEntryWindowAndTheListReadsAgain)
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

TEST_F(ReportList, DeleteNeedsTheDeleteRight)
{
    gbDeleteAuthority = false;
    RptLst* list = openList();
    EXPECT_FALSE(list->cmdDelete()->isEnabled());
    const int before = static_cast<int>(listed(*list).size());
    list->DeleteRecord_Click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(listed(*list).size(), before);
}

TEST_F(ReportList, AChangedRowAsksOnClosingAndCancelKeepsTheWindowWithTheChanges)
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

TEST_F(ReportList, MailMergeCopiesTakeTheSettingsAndTheDocumentAndNeverLoseTheSource)
{
    TempFolder documents;
    gsMailMergeFolder = documents.path();
    {
        QFile source(documents.file(QStringLiteral("DishInv.dot")));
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
        EXPECT_EQ(readText(documents.file(QStringLiteral("DishInv2.dot"))), QStringLiteral("the invoice letter"));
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
            EXPECT_EQ(readText(documents.file(QStringLiteral("DishInv.dot"))), QStringLiteral("the invoice letter"));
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
        EXPECT_EQ(messages.shown().first().text, QStringLiteral("Please copy your Word Document into the Merge Document Folder."));
        EXPECT_EQ(messages.shown().first().title, QStringLiteral("Word Document Document Does not Exist:"));
        EXPECT_EQ(rowValue(QStringLiteral("Welcome.dot"), "RptName"), QStringLiteral("<no row>"));
        QFile::copy(documents.file(QStringLiteral("DishInv.dot")), documents.file(QStringLiteral("Welcome.dot")));
        w->OkAdd->click();
        EXPECT_EQ(rowValue(QStringLiteral("Welcome.dot"), "ReportType"), QStringLiteral("MailMerge"));
    }
}

TEST_F(ReportList, EditReportOpensTheFileInTheDesignerTheSettingsChoose)
{
    ScriptedShellService shell;
    QFile::copy(store + QStringLiteral("instlst.rpt"), store + QStringLiteral("My Report.rpt"));
    system(QStringLiteral("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module) "
                          "VALUES ('My Report.rpt', 'Mine', 'Data', 'Report', 'User', 'DailyReports'), "
                          "('Missing.rpt', 'Missing', 'Data', 'Report', 'User', 'DailyReports')"));
    gsSystemDBPath = store;
    TempFolder programs;
    const QString writer = programs.file(QStringLiteral("designer"));
    {
        QFile program(writer);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    gsReportWriterPath = writer;
    gclsData->setLocationNum(1);
    system(QStringLiteral("UPDATE Company_Info SET UseIntegratedCrystalReports = 0"));
    RptLst* list = openList();

    selectRow(*list, QStringLiteral("Missing.rpt"));
    list->cmdEditReport->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("The Selected Report cannot be Found!"));
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Invalid Report Name:"));
    EXPECT_TRUE(shell.started.isEmpty());
    messages.clear();

    // The external program gets the path as one argument, blanks and all.
    selectRow(*list, QStringLiteral("My Report.rpt"));
    list->cmdEditReport->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started.first().program, writer);
    EXPECT_EQ(shell.started.first().arguments, QStringList{store + QStringLiteral("My Report.rpt")});

    struct Failure {
        QString program;
        bool starts;
        const char* title;
    };
    const Failure failures[] = {{programs.file(QStringLiteral("absent")), true, "CRW.EXE is not Found:"},
                                {QString(), true, "CRW.EXE is not Found:"},
                                {writer, false, "CRW Load Problem:"}};
    for (const Failure& f : failures) {
        gsReportWriterPath = f.program;
        shell.succeeds = f.starts;
        list->cmdEditReport->click();
        ASSERT_EQ(messages.shown().size(), 1) << f.title;
        EXPECT_EQ(messages.shown().first().title, QLatin1String(f.title));
        messages.clear();
    }

    // The program's own designer, when the organisation uses it.
    system(QStringLiteral("UPDATE Company_Info SET UseIntegratedCrystalReports = -1 WHERE RecordNum = 1"));
    list->cmdEditReport->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    auto* designer = qobject_cast<frmReportDesigner*>(windowOpeners().instance(QStringLiteral("frmReportDesigner")));
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Quenzar - Report Designer"));
    EXPECT_EQ(designer->ReportName(), store + QStringLiteral("My Report.rpt"));
    EXPECT_EQ(designer->LogonServer(), QStringLiteral("Quenzar"));
    // The report as its file holds it; only the logons of its tables are the session's.
    const report::ReportDefinition file = report::readReportFile(store + QStringLiteral("instlst.rpt"));
    EXPECT_EQ(designer->document().definition().sections, file.sections);
    EXPECT_EQ(designer->document().definition().formulas, file.formulas);
    EXPECT_EQ(designer->document().definition().selection, file.selection);
}

TEST_F(ReportList, PrintReportListingPrintsTheListReportOfTheFolder)
{
    auto pdf = toPdf(QStringLiteral("list"));
    RptLst* list = openList();
    list->cmdPrint()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    EXPECT_TRUE(pdfPages(pdf->writtenFiles().first()).join(u'\n').contains(QLatin1String("Installed Completed Orders")));
    QFile::remove(store + QStringLiteral("RptLst.rpt"));
    list->cmdPrint()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QLatin1String("Error Occurred in Procedure:  RptLst.cmdReportClick\rError Number  53")));
}

class ReportRefresh : public ReportStoreFixture {};

TEST_F(ReportRefresh, EveryReportFileButTheListIsLoggedOnCheckedAndSavedWithoutThePassword)
{
    const QString list = readText(store + QStringLiteral("RptLst.rpt"));
    // A table of another server before a caller-fed one, then one of the server: the round stops at the fed one.
    report::ReportDefinition def = report::readReportFile(store + QStringLiteral("instlst.rpt"));
    QFile::rename(store + QStringLiteral("RptLst.rpt"), store + QStringLiteral("rptlst.RPT"));
    def.tables.front().server = QStringLiteral("quenzar");
    report::writeReportFile(def, store + QStringLiteral("Mixed.Rpt"));

    QStringList shown;
    const int listed = reports::refreshReportFiles(store, {QStringLiteral("QUSER"), QStringLiteral("s3cret"), QStringLiteral("Quenzar")},
                                                   [&](const QString& path) { shown.append(path); });
    EXPECT_EQ(listed, shown.size());
    EXPECT_TRUE(shown.contains(store + QStringLiteral("rptlst.RPT")));
    EXPECT_TRUE(shown.contains(store + QStringLiteral("Mixed.Rpt")));
    EXPECT_EQ(readText(store + QStringLiteral("rptlst.RPT")), list) << "the list's own report is left alone";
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
    const report::ReportDefinition mixed = report::readReportFile(store + QStringLiteral("Mixed.Rpt"));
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

TEST_F(ReportRefresh, TheWindowTellsTheEndOrTheFirstFailureAndAnEmptyFolderEndsAtOnce)
{
    frmUpdateReports w;
    w.setODBCName(QStringLiteral("Quenzar"));
    w.cmdUpdateReports->click();
    EXPECT_EQ(texts(), QStringList{"Update Complete"});
    EXPECT_TRUE(w.cmdUpdateReports->isEnabled());
    EXPECT_TRUE(w.txtReport->text().startsWith(store));
    messages.clear();

    {
        QFile broken(store + QStringLiteral("Broken.rpt"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a report");
    }
    w.cmdUpdateReports->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QLatin1String("Error Occurred in Procedure:  MainMenu.mnuRefreshReports_Click\rError Number:  20599")))
        << texts().first().toStdString();
    EXPECT_TRUE(w.cmdUpdateReports->isEnabled());
    messages.clear();

    TempFolder empty;
    gclsData->setDBPath(empty.path());
    w.cmdUpdateReports->click();
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
