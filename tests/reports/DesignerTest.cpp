// The report designer: a report made with the mouse and the keyboard on the
// page, with fields dropped from the data sources, a formula field, a group, a
// sort and a selection, undone and redone, previewed with the folder's rows,
// saved, opened again and printed to a PDF that is read back; and the
// designer's New, Open and Save as the report list opens it.

#include "core/CommonDialog.h"
#include "core/WindowOpeners.h"
#include "platform/print/PrintPreview.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportXml.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/frmReportDesigner.h"
#include "tests/reports/ReportStoreFixture.h"
#include "tests/support/PdfReader.h"

#include <iostream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QScreen>
#include <QtGui/QUndoStack>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

namespace {

using designer::DesignCanvas;
using designer::ItemAddress;
using report::SectionKind;

int sectionOf(const report::ReportDefinition& def, SectionKind kind)
{
    for (std::size_t i = 0; i < def.sections.size(); ++i) {
        if (def.sections[i].kind == kind) { return static_cast<int>(i); }
    }
    return -1;
}

class Designer : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        toPdf(QStringLiteral("designed"));
        window = std::make_unique<frmReportDesigner>();
        window->setReportName(shopFiles + QStringLiteral("Designed.rpt"));
        window->resize(1300, 900);
        window->show();
        // A report started for a file the folder does not have yet.
        window->StartReport(QString());
    }
    void TearDown() override
    {
        window.reset();
        ReportStoreFixture::TearDown();
    }

    const report::ReportDefinition& def() const { return window->document().definition(); }
    DesignCanvas& canvas() const { return *window->canvas(); }
    void click(int section, QPointF twips, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(canvas().viewport(), Qt::LeftButton, modifiers, canvas().viewportPoint(section, twips));
    }
    void drag(int section, QPointF from, QPointF to)
    {
        QWidget* port = canvas().viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, canvas().viewportPoint(section, from));
        QTest::mouseMove(port, canvas().viewportPoint(section, (from + to) / 2));
        QTest::mouseMove(port, canvas().viewportPoint(section, to));
        QTest::mouseRelease(port, Qt::LeftButton, {}, canvas().viewportPoint(section, to));
    }

    std::unique_ptr<frmReportDesigner> window;
};

TEST_P(Designer, AReportMadeByMouseAndKeyboardIsSavedOpenedAgainAndPrintsTheFoldersRows)
{
    ASSERT_TRUE(window->vseTab->isEnabled());
    const int header = sectionOf(def(), SectionKind::PageHeader);
    const int details = sectionOf(def(), SectionKind::Details);
    ASSERT_GE(header, 0);
    ASSERT_GE(details, 0);

    // A title in the page header: the band chosen by a click, a text inserted, typed and made bold.
    click(header, {3000, 100});
    EXPECT_EQ(canvas().selectedSection(), header);
    window->actText->trigger();
    ItemAddress title = canvas().selectedItem();
    ASSERT_EQ(title.section, header);
    window->txtText->selectAll();
    QTest::keyClicks(window->txtText, QStringLiteral("Designed Listing"));
    window->chkBold->click();
    window->spnWidth->setValue(5000);
    EXPECT_EQ(window->document().item(title).text, QStringLiteral("Designed Listing"));
    EXPECT_TRUE(window->document().item(title).font.bold);

    // The arrow keys move it, Shift and an arrow widen it; a run of moves is one step to undo.
    canvas().setFocus();
    const int steps = window->document().undoStack().count();
    for (int i = 0; i < 4; ++i) { QTest::keyClick(&canvas(), Qt::Key_Right); }
    QTest::keyClick(&canvas(), Qt::Key_Down);
    EXPECT_EQ(window->document().item(title).x, 60);
    EXPECT_EQ(window->document().item(title).y, 15);
    EXPECT_EQ(window->document().undoStack().count(), steps + 1);
    QTest::keyClick(&canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window->document().item(title).width, 5015);
    window->actUndo->trigger();
    window->actUndo->trigger();
    EXPECT_EQ(window->document().item(title).x, 0);
    window->actRedo->trigger();
    EXPECT_EQ(window->document().item(title).x, 60);

    // Dragged with the mouse by its middle, and from its corner made taller.
    drag(header, {1000, 100}, {2500, 100});
    EXPECT_NEAR(window->document().item(title).x, 1560, 30);
    const report::ReportItem t = window->document().item(title);
    drag(header, {t.x + t.width, t.y + t.height}, {t.x + t.width, t.y + t.height + 150});
    EXPECT_NEAR(window->document().item(title).height, 410, 30);

    // Fields dropped from the data sources bring their table; a formula field beside them.
    canvas().dropField(QStringLiteral("{Reports.Report_Description}"), QStringLiteral("System"),
                       canvas().viewportPoint(details, {0, 0}));
    window->spnWidth->setValue(5000);
    ASSERT_NE(def().table(QStringLiteral("Reports")), nullptr);
    EXPECT_EQ(def().table(QStringLiteral("Reports"))->database, QStringLiteral("System"));
    window->txtFormulaName->setText(QStringLiteral("Kind"));
    window->txtFormulaText->setPlainText(QStringLiteral("{Reports.ReportType} + \"!\""));
    window->cmdFormulaApply->click();
    ASSERT_NE(def().formula(QStringLiteral("Kind")), nullptr);
    canvas().dropField(QStringLiteral("{@Kind}"), QString(), canvas().viewportPoint(details, {6000, 0}));
    EXPECT_EQ(def().sections[static_cast<std::size_t>(details)].items.size(), 2u);

    // A group with its bands, a sort and a selection.
    window->cboGroupField->setEditText(QStringLiteral("{Reports.Module}"));
    window->cmdAddGroup->click();
    window->cboGroupField->setEditText(QStringLiteral("{Reports.Report_Description}"));
    window->cmdAddSort->click();
    window->txtSelection->setPlainText(QStringLiteral("{Reports.Module} = \"DailyReports\""));
    window->cmdSelectionApply->click();
    ASSERT_EQ(def().groups.size(), 1u);
    EXPECT_GE(sectionOf(def(), SectionKind::GroupHeader), 0);
    EXPECT_GE(sectionOf(def(), SectionKind::GroupFooter), 0);
    EXPECT_EQ(def().sorts.size(), 1u);
    window->actUndo->trigger();
    EXPECT_TRUE(def().selection.isEmpty());
    window->actRedo->trigger();
    EXPECT_EQ(def().selection, QStringLiteral("{Reports.Module} = \"DailyReports\""));

    // The preview lays it out with the folder's rows each time it is entered.
    window->vseTab->setCurrentIndex(1);
    ASSERT_NE(window->preview(), nullptr);
    EXPECT_GE(window->preview()->pageCount(), 1);
    EXPECT_FALSE(window->preview()->isWindow()) << "the preview fills the tab";
    window->vseTab->setCurrentIndex(0);

    window->cmdSave->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    report::Application application;
    const auto reopened = application.OpenReport(shopFiles + QStringLiteral("Designed.rpt"));
    EXPECT_EQ(reopened->definition(), def());
    const QString pdf = pdfs.file(QStringLiteral("designed.pdf"));
    reopened->ExportToPdf(pdf);
    const QString text = textLines(pdfPages(pdf).join(u'\n')).join(u'|');
    for (const char* shown : {"Designed Listing", "DailyReports", "Installed Completed Orders", "Report!"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QLatin1String("Payout Installer Summary"))) << "another group's report";
}

// New Report followed by Save Report never writes over the file of the
// report shown before: the new report asks for its name, and a file of that
// name is replaced only when the person says so. Open Report saves back to
// the file it opened, never over another.
TEST_P(Designer, ANewReportAsksForItsNameAndNoOtherFileIsReplacedWithoutAsking)
{
    ScopedScriptedFileDialogs dialogs;
    const QByteArray listing = [&] {
        QFile f(shopFiles + QStringLiteral("instlst.rpt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    window->setReportName(shopFiles + QStringLiteral("BARCODE5160.Rpt"));
    window->OpenReport();
    const report::ReportDefinition labels = def();
    EXPECT_TRUE(window->lblReportFile->toolTip().endsWith(QLatin1String("BARCODE5160.Rpt")));

    // New, then Save: the name is asked for; Cancel writes nothing.
    window->cmdNew->click();
    EXPECT_EQ(window->ReportName(), QString());
    EXPECT_TRUE(window->lblReportFile->toolTip().startsWith(QLatin1String("New report")));
    dialogs.queueCancel();
    window->cmdSave->click();
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs.last().startDirectory, shopFiles);
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("BARCODE5160.Rpt")), labels) << "the label report is untouched";

    // A name taken by another report ("INSTLST" in another case): No keeps it, Yes replaces it.
    dialogs.queueFileName(shopFiles + QStringLiteral("INSTLST"));
    messages.queueAnswer(MsgAnswer::No);
    window->cmdSave->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Replace Report File:"));
    EXPECT_TRUE(messages.shown().first().text.startsWith(QLatin1String("The report file instlst.rpt already exists.")))
        << texts().first().toStdString();
    QFile kept(shopFiles + QStringLiteral("instlst.rpt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), listing);
    kept.close();
    EXPECT_EQ(window->ReportName(), QString());

    // A name of its own: saved there, and saved there again without a question.
    messages.clear();
    dialogs.queueFileName(shopFiles + QStringLiteral("Weekly Installs"));
    window->cmdSave->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(window->ReportName(), shopFiles + QStringLiteral("Weekly Installs.rpt"));
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("Weekly Installs.rpt")), def());
    window->txtTitle->setText(QStringLiteral("Weekly Installs"));
    Q_EMIT window->txtTitle->editingFinished();
    window->cmdSave->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("Weekly Installs.rpt")).title, QStringLiteral("Weekly Installs"));
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("BARCODE5160.Rpt")), labels);

    // Open Report of another file saves back to that file.
    dialogs.queueFileName(shopFiles + QStringLiteral("instlst.rpt"));
    window->cmdOpen->click();
    EXPECT_EQ(def(), report::readReportFile(shopFiles + QStringLiteral("instlst.rpt")));
    EXPECT_EQ(dialogs.last().nameFilters, QStringList{QStringLiteral("Crystal Reports (*.rpt)")});
    EXPECT_EQ(window->ReportName(), shopFiles + QStringLiteral("instlst.rpt"));
    window->cmdSave->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(report::readReportFile(shopFiles + QStringLiteral("Weekly Installs.rpt")).title, QStringLiteral("Weekly Installs"));
    dialogs.queueCancel();
    window->cmdOpen->click();
    EXPECT_EQ(def(), report::readReportFile(shopFiles + QStringLiteral("instlst.rpt"))) << "a cancelled open changes nothing";

    // A file that is no report is told in the designer's own box.
    {
        QFile broken(shopFiles + QStringLiteral("broken.rpt"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<nothing/>");
    }
    window->setReportName(shopFiles + QStringLiteral("broken.rpt"));
    window->OpenReport();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().text.startsWith(QLatin1String("Error # 20599 "))) << texts().first().toStdString();
    EXPECT_EQ(messages.shown().first().buttons, 16);
}

// A report fed the rows of the window that prints it has none to preview:
// the Preview tab says so in plain words, with no error box; a report that
// reads the folder's tables previews as before.
TEST_P(Designer, APreviewOfAReportFedByItsWindowSaysSoInPlainWords)
{
    window->setReportName(shopFiles + QStringLiteral("instlst.rpt"));
    window->OpenReport();
    window->vseTab->setCurrentIndex(1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(window->preview(), nullptr);
    auto* note = window->findChild<QLabel*>(QStringLiteral("lblPreviewNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(window.get()));
    EXPECT_TRUE(note->text().startsWith(QLatin1String("This report prints the rows that its window hands it (the table "
                                                      "Installations)")))
        << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QLatin1String("20534")));

    window->vseTab->setCurrentIndex(0);
    window->setReportName(shopFiles + QStringLiteral("RptLst.rpt"));
    window->OpenReport();
    window->vseTab->setCurrentIndex(1);
    ASSERT_NE(window->preview(), nullptr);
    EXPECT_GE(window->preview()->pageCount(), 1);
    EXPECT_FALSE(note->isVisibleTo(window.get()));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The designer as the main window holds it on a 1024 x 768 screen: the whole
// window within the main window's area, every button and every command of
// its toolbar in sight, the page and the panels beside it usable.
TEST_P(Designer, ItFitsTheMainWindowOfASmallScreenWithItsButtonsAndToolbarInSight)
{
    window.reset();
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 800)}) {
        SCOPED_TRACE(screen.width());
        QMainWindow main;
        main.resize(screen);
        main.menuBar()->addMenu(QStringLiteral("&File"));
        main.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Orders"));
        main.statusBar()->showMessage(QStringLiteral("Row Count: 0"));
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        QCoreApplication::processEvents();
        windowOpeners().setMdiArea(area);
        auto* designer = static_cast<frmReportDesigner*>(windowOpeners().openNew(QStringLiteral("frmReportDesigner")));
        QMetaObject::invokeMethod(designer, "ReportWriter");
        QCoreApplication::processEvents();
        QWidget* frame = designer->parentWidget();
        ASSERT_NE(frame, nullptr);
        const QRect room = area->viewport()->rect();
        EXPECT_TRUE(room.contains(frame->geometry())) << frame->geometry().width() << "x" << frame->geometry().height();
        for (QPushButton* button : {designer->cmdSave, designer->cmdNew, designer->cmdOpen, designer->cmdExit}) {
            const QRect at(button->mapTo(area->viewport(), QPoint()), button->size());
            EXPECT_TRUE(button->isVisible() && room.contains(at)) << button->text().toStdString();
        }
        const QRect bar(designer->toolbar->mapTo(area->viewport(), QPoint()), designer->toolbar->size());
        EXPECT_TRUE(room.contains(bar));
        for (QAction* action : designer->toolbar->actions()) {
            if (action->isSeparator()) { continue; }
            QWidget* shown = designer->toolbar->widgetForAction(action);
            ASSERT_NE(shown, nullptr) << action->text().toStdString();
            EXPECT_TRUE(shown->isVisible()) << action->text().toStdString() << " is cut from the toolbar";
        }
        EXPECT_GE(designer->canvas()->width(), 300);
        EXPECT_GE(designer->canvas()->height(), 200);
        delete designer;
        windowOpeners().setMdiArea(nullptr);
    }
}

// Pictures of the designer in a main window of a 1024 x 768 and a 1280 x 800
// screen, written into the folder named by QUENZAR_SCREENSHOTS for a person to
// look at. Run by hand: QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reports/test_reports
//   --gtest_also_run_disabled_tests --gtest_filter='Designer.DISABLED_Screenshots'
TEST_P(Designer, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    window.reset();
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 800)}) {
        QMainWindow main;
        main.resize(screen);
        main.menuBar()->addMenu(QStringLiteral("&File"));
        main.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Orders"));
        main.statusBar()->showMessage(QStringLiteral("Row Count: 0"));
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        windowOpeners().setMdiArea(area);
        auto* designer = static_cast<frmReportDesigner*>(windowOpeners().openNew(QStringLiteral("frmReportDesigner")));
        designer->setReportName(shopFiles + QStringLiteral("InstalledCompletedOrders.Rpt"));
        designer->OpenReport();
        QCoreApplication::processEvents();
        EXPECT_TRUE(main.grab().save(QStringLiteral("%1/designer-%2.png").arg(out).arg(screen.width())));
        delete designer;
        windowOpeners().setMdiArea(nullptr);
    }
}

// Shows the designer on a real display for a person or a script to use, and
// writes screenshots of the whole screen into $QUENZAR_SHOTS every few seconds.
// Run under xvfb-run with --gtest_also_run_disabled_tests; drive it meanwhile
// with xdotool.
TEST_P(Designer, DISABLED_ByHand)
{
    window->setReportName(shopFiles + QStringLiteral("ByHand.rpt"));
    window->move(0, 0);
    window->resize(1280, 900);
    const QString shots = qEnvironmentVariable("QUENZAR_SHOTS", QDir::tempPath());
    const int seconds = qEnvironmentVariableIntValue("QUENZAR_SECONDS");
    for (int i = 0; i < std::max(1, seconds / 2); ++i) {
        QTest::qWait(2000);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("%1/designer-%2.png").arg(shots).arg(i, 2, 10, QLatin1Char('0')));
    }
    window->cmdSave->click();
    std::cout << report::reportXml(window->document().definition()).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Stores, Designer, everyStore(), storeName);

} // namespace
