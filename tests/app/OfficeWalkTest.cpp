// The back office through the windows as the shop's office manager goes, on
// the shop's data in a folder and on the shop's server, from the main menu of
// the whole program: a daily report copied in Setup Reports and shown from
// the report's Print Options, a bar code label defined and its sheet printed,
// a workbook of customers loaded by the import wizard, the customers looked
// at in the data manager (a statement it refuses says so), a query built and
// run in the query builder, a backup, a change, the restore, the repair, a
// page of an order's contract scanned from SANE's test device, and a replica
// of the data made by the replication wizard.
//
// Each step opens its windows from the menu, does its work, reads the stored
// result back and closes the windows again; a box a person would not expect
// fails the walk. Printing goes to PDF files that are read back.

#include "app/Program.h"
#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "imaging/ScannerDialog.h"
#include "imaging/frmTiffView.h"
#include "import/frmImportData.h"
#include "maintenance/QueryBuilderPage.h"
#include "maintenance/QueryCanvas.h"
#include "maintenance/Reindex.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmRestore.h"
#include "maintenance/frmRprDB.h"
#include "maintenance/frmSQL.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Field.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "replication/clsJRO.h"
#include "replication/frmDataReplication.h"
#include "reports/BarCodeLabelWindows.h"
#include "reports/BarCodeLabels.h"
#include "reports/RptAdd.h"
#include "reports/RptLst.h"
#include "reports/frmPrint.h"
#include "shell/LoginSession.h"
#include "shell/MDIForm.h"
#include "shell/frmDesktop.h"
#include "shell/MainMenu.h"
#include "shell/PasswordHash.h"
#include "tests/app/WindowWalk.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PdfReader.h"
#include "tests/support/PgCluster.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

const QString Password = QStringLiteral("Office-2026");

class OfficeWalk : public WindowWalk {
protected:
    void SetUp() override
    {
        QSettings().remove(QStringLiteral("BackUp Files"));
        QSettings().remove(QStringLiteral("Scanner"));
        startTheProgram();
        store.emplace(GetParam());
        if (HasFatalFailure()) { return; }
        // A workstation on the server has it in its settings, as the backup's reopening reads it.
        store->open();
        ASSERT_TRUE(gclsData && gclsData->dbData()) << texts();
        users::createFirstUser(*gclsData->dbSystem(), 1, Password);
        LoginSession login(*gclsData);
        ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), Password), LoginSession::Outcome::LoggedIn) << texts();
        if (onServer()) {
            // The workstation keeps where the server is, not who logs on to
            // it: the data opened again (after a backup, a restore) opens as
            // the person logged in.
            dao::server::Settings place = store->server();
            place.role.clear();
            QSettings settings;
            place.save(settings);
        }
        openMainWindow(*login.rights());
    }

    void TearDown() override
    {
        modalDriver.reset();
        closeTheProgram();
        store.reset();
        QSettings().remove(QStringLiteral("BackUp Files"));
        QSettings().remove(QStringLiteral("Scanner"));
        QSettings().remove(QStringLiteral("Server"));
        resetProgramState();
    }

    // The boxes shown since the last look, as "title: text", then forgotten.
    QStringList boxesSeen()
    {
        QStringList t;
        for (const ShownMessage& m : messages.shown()) { t.append(m.title + QStringLiteral(": ") + m.text); }
        messages.clear();
        return t;
    }

    // `trigger` opens a modal window, which `drive` works once it stands (in
    // the window's own event loop); fails when no modal window came.
    void withModal(const std::function<void(QWidget&)>& drive, const std::function<void()>& trigger)
    {
        bool driven = false;
        auto timer = std::make_unique<QTimer>();
        QTimer* t = timer.get();
        QObject::connect(t, &QTimer::timeout, [&driven, t, drive] {
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) { return; }
            t->stop();
            driven = true;
            drive(*modal);
            // Each drive ends with its window closed; one left standing (by a
            // failure, or a window that would not close) is closed here, so
            // that the walk goes on and tells.
            if (modal && modal->isVisible()) {
                ADD_FAILURE() << modal->metaObject()->className() << " stayed open";
                if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            }
        });
        t->start(30);
        std::unique_ptr<QTimer> outer = std::move(modalDriver);
        modalDriver = std::move(timer);
        trigger();
        modalDriver = std::move(outer);
        EXPECT_TRUE(driven) << "no modal window came";
    }

    QString data(const char* sql) { return value(*gclsData->dbData(), QString::fromUtf8(sql)).toString(); }
    QString system(const char* sql) { return value(*gclsData->dbSystem(), QString::fromUtf8(sql)).toString(); }

    void copyADailyReportAndShowIt();
    void printBarCodeLabels();
    void importCustomers();
    void lookInTheDataManager();
    void buildAQuery();
    void backUpRestoreAndRepair();
    void scanAContractPage();
    void makeAReplica();

    ScopedScriptedFileDialogs files;
    std::optional<StoreFolder> store;
    TempFolder office;
    std::unique_ptr<QTimer> modalDriver;
};

// Setup Reports: a new report that starts as a copy of the installer listing,
// then shown from the daily reports' Print Options on the screen.
void OfficeWalk::copyADailyReportAndShowIt()
{
    gclsData->dbData()->Execute(QStringLiteral("INSERT INTO tlkpInstaller (InstallerID, Installer) VALUES (7, 'Ivan Installs')"),
                                dao::dbFailOnError);
    menu("mnuFileRep");
    auto* list = qobject_cast<RptLst*>(activeWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Setup Reports"));
    withModal(
        [](QWidget& window) {
            auto* entry = qobject_cast<RptAdd*>(&window);
            ASSERT_NE(entry, nullptr) << window.objectName().toStdString();
            type(entry->fldRptName, QStringLiteral("Office Installers.rpt"));
            type(entry->fldRptDesc, QStringLiteral("Office Installer Listing"));
            choose(entry->cboStartFrom, QStringLiteral("A copy of Installer Listing"));
            click(entry->OkAdd);
        },
        [list] { click(list->cmdAdd()); });
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_EQ(system("SELECT Report_Description || '|' || Module || '|' || Database FROM Reports "
                     "WHERE RptName = 'Office Installers.rpt'"),
              QStringLiteral("Office Installer Listing|DailyReports|Data"));
    EXPECT_TRUE(QFileInfo::exists(store->file(QStringLiteral("Office Installers.rpt"))));
    closeWindow(list);
    backAtTheMenu();

    // Reporting: the copy among the daily reports, to the screen.
    QString shown;
    withModal(
        [this, &shown](QWidget& window) {
            auto* options = qobject_cast<frmPrint*>(&window);
            ASSERT_NE(options, nullptr) << window.objectName().toStdString();
            EXPECT_EQ(options->windowTitle(), QStringLiteral("Daily Report Print Options"));
            choose(options->fldReportDescription, QStringLiteral("Office Installer Listing"));
            choose(options->fldDestination, QStringLiteral("Display"));
            click(options->cmdPrint);
            shown = previewsShown();
            click(options->cmdCancel);
        },
        [this] { menu("mnuReporting"); });
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_TRUE(shown.contains(QLatin1String("Ivan Installs"))) << shown.toStdString();
    backAtTheMenu();
}

// A bar code label of the shop's own, defined in the listing and its sheet
// printed from Generate Bar Code Labels: the sheet carries the numbers after
// the last one, which the definition then keeps.
void OfficeWalk::printBarCodeLabels()
{
    menu("mnuBarCodeListing");
    auto* list = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(list, nullptr);
    click(list->cmdAdd());
    auto* label = newest<frmBarCodeLblAdd>();
    ASSERT_NE(label, nullptr);
    type(label->txtDescription, QStringLiteral("Shelf tags"));
    type(label->txtPrefix, QStringLiteral("SH"));
    type(label->Text1, QStringLiteral("500"));
    choose(label->cboRptName, QStringLiteral("5160 - Barcode Generate"));
    click(label->cmdNew());
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_EQ(system("SELECT Description || '|' || Prefix || '|' || BarcodeLastNum || '|' || RptName "
                     "FROM tlkpBarcodeLabel"),
              QStringLiteral("Shelf tags|SH|500|BARCODE5160.Rpt"));
    closeWindow(label);
    closeWindow(list);
    backAtTheMenu();

    const qsizetype printed = pdf->writtenFiles().size();
    withModal(
        [this](QWidget& window) {
            auto* selection = qobject_cast<frmBarCodeLabelsSelection*>(&window);
            ASSERT_NE(selection, nullptr) << window.objectName().toStdString();
            choose(selection->SelRpt, QStringLiteral("Shelf tags"));
            choose(selection->PrtDest, QStringLiteral("Printer"));
            withModal(
                [](QWidget& sheet) {
                    auto* labels = qobject_cast<frmBarCodeLabels*>(&sheet);
                    ASSERT_NE(labels, nullptr) << sheet.objectName().toStdString();
                    type(labels->fldCopies, QStringLiteral("1"));
                    type(labels->fldLabel, QStringLiteral("1"));
                    click(labels->OkButton);
                },
                [selection] { click(selection->OkButton); });
            if (selection->isVisible()) { click(selection->CancelButton); }
        },
        [this] { menu("mnuInventoryGenerateBarCodes"); });
    EXPECT_EQ(boxesSeen(), QStringList());
    const QString sheet = printedSince(printed);
    EXPECT_TRUE(sheet.contains(QLatin1String("SH501"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QLatin1String("SH530"))) << sheet.toStdString();
    EXPECT_EQ(system("SELECT BarcodeLastNum FROM tlkpBarcodeLabel"), QStringLiteral("530"));
    // The run's label rows were its own: another workstation sees none of them.
    EXPECT_EQ(store->scalar(System, QStringLiteral("SELECT Count(*) FROM tmpGenerateBarCodeLabels")).toInt(), 0);
    backAtTheMenu();
}

// The import wizard, from Utilities > Transfer Data: a workbook of three
// customers appended to the shop's customers.
void OfficeWalk::importCustomers()
{
    const QString book = office.file(QStringLiteral("customers.xls"));
    writeWorkbook(book, {{QStringLiteral("Customers"),
                          {{QStringLiteral("CustNum"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
                            QStringLiteral("City")},
                           {101, QStringLiteral("Ada"), QStringLiteral("Lovelace"), QStringLiteral("London")},
                           {102, QStringLiteral("Brendan"), QStringLiteral("Behan"), QStringLiteral("Dublin")},
                           {103, QStringLiteral("Clara"), QStringLiteral("Schumann"), QStringLiteral("Leipzig")}}}});
    const QString before = data("SELECT Count(*) FROM tblCustomers");
    menu("mnuImportQBCustomers");
    auto* wizard = topLevel<qximport::frmImportData>();
    ASSERT_NE(wizard, nullptr);
    wizard->resize(1100, 700);
    choose(child<QComboBox>(wizard, "cboDBFormat"), QStringLiteral("EXCEL 8.0/97"));
    files.queueFileName(book);
    click(child<QPushButton>(wizard, "cmdFrom"));
    choose(child<QComboBox>(wizard, "cmbFrom"), QStringLiteral("Customers"));
    choose(child<QComboBox>(wizard, "cmbTo"), QStringLiteral("tblCustomers"));
    EXPECT_EQ(wizard->mapper().mappings().size(), 4u) << "AutoMap pairs the four fields by name";
    click(child<QRadioButton>(wizard, "Opt2"));
    click(child<QPushButton>(wizard, "cmdTransfer"));
    EXPECT_EQ(boxesSeen(), QStringList());
    click(child<QPushButton>(wizard, "cmdLoadDataIntoApp"));
    EXPECT_EQ(boxesSeen(), QStringList{QStringLiteral("Load Data into Quenzar: Rows loaded into tblCustomers: 3.")});
    EXPECT_EQ(data("SELECT Count(*) FROM tblCustomers"), QString::number(before.toInt() + 3));
    EXPECT_EQ(data("SELECT FirstName || ' ' || LastName || ' ' || City FROM tblCustomers WHERE CustNum = 102"),
              QStringLiteral("Brendan Behan Dublin"));
    wizard->close();
    backAtTheMenu();
}

// The data manager: a select of the customers gives their rows; a statement
// on the engine's own tables is refused with the box that says why.
void OfficeWalk::lookInTheDataManager()
{
    menu("mnuUtilQueryBuilder");
    auto* sql = qobject_cast<maintenance::frmSQL*>(activeWindow());
    ASSERT_NE(sql, nullptr);
    sql->vseTab()->setCurrentIndex(1);
    type(sql->txtSQLStatement(), QStringLiteral("SELECT CustNum, LastName FROM tblCustomers WHERE CustNum > 100 "
                                                "ORDER BY LastName"));
    click(sql->cmdExecuteSQL());
    EXPECT_EQ(boxesSeen(), QStringList());
    QAbstractItemModel* rows = sql->gridTable()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("Behan"));

    type(sql->txtSQLStatement(), QStringLiteral("UPDATE qz_fields SET required = 0"));
    click(sql->cmdExecuteSQL());
    const QStringList refused = boxesSeen();
    ASSERT_EQ(refused.size(), 1) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused.first().contains(QLatin1String("the engine's own table qz_fields"))) << refused.first().toStdString();
    closeWindow(sql);
    backAtTheMenu();
}

// The query builder: the shop's tables listed, the customers placed with a
// double click, two fields ticked with the mouse and the query run.
void OfficeWalk::buildAQuery()
{
    menu("mnuUtilQueryBuilder");
    auto* sql = qobject_cast<maintenance::frmSQL*>(activeWindow());
    ASSERT_NE(sql, nullptr);
    qobject_cast<QMdiSubWindow*>(sql->parentWidget())->resize(1000, 700);
    EXPECT_EQ(sql->vseTab()->currentIndex(), 0);
    maintenance::QueryBuilderPage* page = sql->queryBuilder();
    QListWidget* tables = page->lstTables();
    const QList<QListWidgetItem*> customers = tables->findItems(QStringLiteral("tblCustomers"), Qt::MatchExactly);
    ASSERT_EQ(customers.size(), 1);
    EXPECT_FALSE(tables->findItems(QStringLiteral("tblOrderHeader"), Qt::MatchExactly).isEmpty());
    tables->scrollToItem(customers.first());
    const QPoint at = tables->visualItemRect(customers.first()).center();
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tables->viewport(), Qt::LeftButton, {}, at);
    pause();
    ASSERT_EQ(page->model().TableCount(), 1);
    // Each field's check box at the left end of its row in the box.
    maintenance::QueryCanvas* canvas = page->canvas();
    for (const char* field : {"CustNum", "LastName"}) {
        QListWidget* list = canvas->fieldList(1);
        const QList<QListWidgetItem*> found = list->findItems(QLatin1String(field), Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty()) << field;
        const QRect rect = list->visualItemRect(found.first());
        const QPoint box = list->viewport()->mapTo(list, QPoint(rect.left() + 8, rect.center().y()));
        const QPoint point = canvas->mapFromScene(list->graphicsProxyWidget()->mapToScene(QPointF(box)));
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, point);
        pause();
        EXPECT_EQ(found.first()->checkState(), Qt::Checked) << field;
    }
    click(page->cmdTest());
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_EQ(sql->vseTab()->currentIndex(), 1);
    QAbstractItemModel* rows = sql->gridTable()->model();
    while (rows->canFetchMore({})) { rows->fetchMore({}); }
    EXPECT_EQ(QString::number(rows->rowCount()), data("SELECT Count(*) FROM tblCustomers"));
    EXPECT_EQ(rows->columnCount(), 2);
    closeWindow(sql);
    backAtTheMenu();
}

// The evening's backup from the File menu, a customer lost the next morning,
// the restore that gives it back, and Database Maintenance's repair.
void OfficeWalk::backUpRestoreAndRepair()
{
    const QString archive = office.file(QStringLiteral("evening.qzb"));
    // On the server the whole shop's data, the users' rows among them, is its
    // owner's to read, replace and rebuild: the manager types the owner's
    // password when the backup, the restore and the repair ask it (the test
    // server's owner logs on from the loopback address without one).
    QStringList ownerAsked;
    QTimer ownerPrompt;
    QObject::connect(&ownerPrompt, &QTimer::timeout, [&ownerAsked] {
        auto* asked = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!asked || !asked->isVisible()) { return; }
        ownerAsked << asked->windowTitle() + QStringLiteral(": ") + asked->labelText();
        asked->setTextValue(QStringLiteral("Owner-Typed-1"));
        asked->accept();
    });
    ownerPrompt.start(30);
    const auto expectOwnerAsked = [this, &ownerAsked] {
        const QStringList asked = std::exchange(ownerAsked, {});
        ASSERT_EQ(asked.size(), onServer() ? 1 : 0) << asked.join(u'|').toStdString();
        if (onServer()) {
            EXPECT_TRUE(asked.first().startsWith(QLatin1String("The Shop's Server:: "))
                        && asked.first().contains(QStringLiteral("The password of the role ") + PgCluster::owner()))
                << asked.first().toStdString();
        }
    };
    withModal(
        [this, archive](QWidget& window) {
            auto* backup = qobject_cast<maintenance::frmBackup*>(&window);
            ASSERT_NE(backup, nullptr) << window.objectName().toStdString();
            files.queueFileName(archive);
            click(backup->cmdBrowse());
            click(backup->cmdBackup());
            if (backup->isVisible()) { click(backup->cmdCancel()); }
        },
        [this] { menu("mnuFileBackup"); });
    EXPECT_EQ(boxesSeen(), QStringList{QStringLiteral("Backup Status:: Backup Completed Successfully")});
    expectOwnerAsked();
    ASSERT_TRUE(QFileInfo::exists(archive));
    backAtTheMenu();

    gclsData->dbData()->Execute(QStringLiteral("DELETE FROM tblCustomers WHERE CustNum = 102"), dao::dbFailOnError);
    ASSERT_EQ(data("SELECT Count(*) FROM tblCustomers WHERE CustNum = 102"), QStringLiteral("0"));

    withModal(
        [this, archive](QWidget& window) {
            auto* restore = qobject_cast<maintenance::frmRestore*>(&window);
            ASSERT_NE(restore, nullptr) << window.objectName().toStdString();
            files.queueFileName(archive);
            click(restore->cmdBrowse());
            messages.queueAnswer(MsgAnswer::OK);
            click(restore->cmdRestore());
            if (restore->isVisible()) { click(restore->cmdCancel()); }
        },
        [this] { menu("mnuFileRestore"); });
    // The warning asked before, and the outcome.
    const QStringList restored = boxesSeen();
    ASSERT_EQ(restored.size(), 2) << restored.join(u'|').toStdString();
    EXPECT_TRUE(restored.first().startsWith(QLatin1String("Restore Option: Warning:"))) << restored.first().toStdString();
    EXPECT_EQ(restored.last(), QStringLiteral("Restore Status:: Restore Completed Successfully"));
    expectOwnerAsked();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(data("SELECT LastName FROM tblCustomers WHERE CustNum = 102"), QStringLiteral("Behan"));
    backAtTheMenu();

    menu("mnuSysMainCompact");
    auto* repair = qobject_cast<maintenance::frmRprDB*>(activeWindow());
    ASSERT_NE(repair, nullptr);
    choose(repair->fldDatabase(), QStringLiteral("DATA"));
    messages.queueAnswer(MsgAnswer::Yes);
    click(repair->cmdRepairCompact());
    EXPECT_EQ(boxesSeen(), QStringList{QStringLiteral("Repair Database:: Have you made a backup of the Database?")});
    ASSERT_NE(repair->repairWindow(), nullptr);
    EXPECT_EQ(repair->repairWindow()->labStatus()->text(), QStringLiteral("Database Repair Complete."));
    expectOwnerAsked();
    repair->repairWindow()->close();
    pause();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(data("SELECT Count(*) FROM tblCustomers WHERE CustNum > 100"), QStringLiteral("3"));
    closeWindow(repair);
    backAtTheMenu();
}

// A page of an order's contract scanned from SANE's test device: the order
// opened from the order listing, View/Scan Contracts, the scanner chosen,
// the page added and saved.
void OfficeWalk::scanAContractPage()
{
    SaneTestDevice device({QStringLiteral("test-picture \"Grid\"")});
    const qint16 location = gclsData->LocationNum();
    gclsData->dbData()->Execute(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, "
                                               "OrderDate, FirstName, LastName) VALUES (%1, 101, 4001, 10, Date(), 'Ada', "
                                               "'Lovelace')")
                                    .arg(location),
                                dao::dbFailOnError);
    menu("mnuSalesOrderListing");
    auto* list = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->gridTable()->model()->rowCount(), 1);
    list->gridTable()->setCurrentIndex(list->gridTable()->model()->index(0, 0));
    click(list->cmdEdit());
    auto* order = newest<frmOrderNew>();
    ASSERT_NE(order, nullptr);
    for (int i = 0; i < order->vsTab->count(); ++i) {
        if (order->vsTab->widget(i)->isAncestorOf(order->notesPage().cmdViewContracts)) { order->vsTab->setCurrentIndex(i); }
    }
    click(order->notesPage().cmdViewContracts);
    EXPECT_EQ(boxesSeen(), QStringList());
    auto* viewer = topLevel<frmTiffView>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Quenzar: Document Imaging - Order Num #: 4001 - Customer: Ada Lovelace"));

    withModal(
        [](QWidget& window) {
            auto* scanners = qobject_cast<imaging::ScannerDialog*>(&window);
            ASSERT_NE(scanners, nullptr) << window.objectName().toStdString();
            ASSERT_GE(scanners->lstScanners->count(), 1);
            QListWidget* found = scanners->lstScanners;
            QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->visualItemRect(found->item(0)).center());
            choose(scanners->cboScanAs, QStringLiteral("Gray"));
            click(scanners->cmdOK);
        },
        [viewer] { viewer->action(QStringLiteral("mnuFileSelectScanner"))->trigger(); });
    EXPECT_EQ(boxesSeen(), QStringList());
    viewer->action(QStringLiteral("mnuFileAddPage"))->trigger();
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_EQ(viewer->pages().pageCount(), 1);
    viewer->action(QStringLiteral("mnuFileSave"))->trigger();
    EXPECT_EQ(boxesSeen(), QStringList());
    EXPECT_EQ(value(*gclsData->dbContracts(),
                    QStringLiteral("SELECT Count(*) FROM tblContracts WHERE OrderNum = 4001 AND LocationNum = %1").arg(location))
                  .toString(),
              QStringLiteral("1"));
    viewer->close();
    closeWindow(order);
    closeWindow(list);
    backAtTheMenu();
}

// The replication wizard: the data made the design master and a replica of
// it made beside it.
void OfficeWalk::makeAReplica()
{
    menu("mnuDBReplication");
    auto* wizard = qobject_cast<replication::frmDataReplication*>(activeWindow());
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Replication Wizard"));
    if (onServer()) {
        // A shop's server keeps one copy of the data, which every workstation
        // works on: there are no replica files to make of it.
        closeWindow(wizard);
        backAtTheMenu();
        return;
    }
    click(child<QPushButton>(wizard, "cmdCreateDesignMaster"));
    EXPECT_EQ(boxesSeen(), QStringList{QStringLiteral("Quenzar: Process Complete ...")});
    click(child<QPushButton>(wizard, "cmdCreateReplica"));
    EXPECT_EQ(boxesSeen(), QStringList{QStringLiteral("Quenzar: Process Complete ...")});
    ASSERT_NE(gclsData, nullptr);
    // The replica is made in a folder named after the location it is for.
    const QString location = child<QLineEdit>(wizard, "txtLocationNum")->text();
    ASSERT_FALSE(location.isEmpty());
    const QString replica = store->path() + QStringLiteral("replica/%1/DATA.MDB").arg(location);
    EXPECT_EQ(replication::clsJRO::replicaType(replica), 2) << replica.toStdString();
    closeWindow(wizard);
    backAtTheMenu();
}

TEST_P(OfficeWalk, TheBackOfficeRunsThroughTheWindows)
{
    ASSERT_NO_FATAL_FAILURE(copyADailyReportAndShowIt());
    ASSERT_NO_FATAL_FAILURE(printBarCodeLabels());
    ASSERT_NO_FATAL_FAILURE(importCustomers());
    ASSERT_NO_FATAL_FAILURE(lookInTheDataManager());
    ASSERT_NO_FATAL_FAILURE(buildAQuery());
    ASSERT_NO_FATAL_FAILURE(backUpRestoreAndRepair());
    ASSERT_NO_FATAL_FAILURE(scanAContractPage());
    ASSERT_NO_FATAL_FAILURE(makeAReplica());
}

// What a screen reader says for a control: its accessible name.
QString spokenName(QObject* control)
{
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(control);
    return said ? said->text(QAccessible::Name) : QString();
}

// Whether a name still holds an access-key mark ("Inf&o"); a caption's own
// "&" ("Directions & Comments") stands before a blank or a line end.
bool holdsAccessKeyMark(const QString& name)
{
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        if (name.at(i) == u'&' && name.at(i + 1).isLetterOrNumber()) { return true; }
    }
    return false;
}

// The boxes of a window a screen reader names by nothing, or by a caption
// with its access-key mark, and its tabs named with one: "window/box: name".
// Boxes on pages not shown yet count; boxes the window keeps hidden do not.
// `names` gets every box's name and every tab's, by "window/box" ("window/tab n").
QStringList unnamedBoxes(QWidget& window, QHash<QString, QString>& names)
{
    QStringList out;
    const QString where = window.objectName() + u'/';
    // A part without a name of its own (the edit of a date box) goes by its control's.
    const auto nameOf = [](QWidget* w) {
        for (QWidget* at = w; at; at = at->parentWidget()) {
            if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_"))) {
                return at->objectName();
            }
        }
        return QString::fromLatin1(w->metaObject()->className());
    };
    for (QWidget* box : window.findChildren<QWidget*>()) {
        if (box->isHidden()) { continue; }
        QWidget* holder = box->parentWidget();
        // The edit of a list or a number box is the list's or the box's.
        if (holder && (qobject_cast<QComboBox*>(holder) || qobject_cast<QAbstractSpinBox*>(holder))) { continue; }
        const bool input = qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)
                        || qobject_cast<QAbstractSpinBox*>(box) || qobject_cast<QPlainTextEdit*>(box)
                        || qobject_cast<QTextEdit*>(box);
        if (input && (box->focusPolicy() & Qt::TabFocus)) {
            const QString name = spokenName(box);
            names.insert(where + nameOf(box), name);
            if (name.trimmed().isEmpty() || holdsAccessKeyMark(name)) {
                out << where + nameOf(box) + QStringLiteral(": '") + name + u'\'';
            }
        }
        if (auto* tabs = qobject_cast<QTabBar*>(box)) {
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
            for (int i = 0; bar && i < bar->childCount(); ++i) {
                const QString name = bar->child(i) ? bar->child(i)->text(QAccessible::Name) : QString();
                names.insert(where + QStringLiteral("tab ") + QString::number(i), name);
                if (holdsAccessKeyMark(name)) { out << where + QStringLiteral("tab ") + QString::number(i) + QStringLiteral(": '") + name + u'\''; }
            }
        }
    }
    return out;
}

// Every window of the menu, opened from it: each box a person types into or
// chooses from is named for a screen reader (by its label, without the
// label's access-key mark), and so is each tab.
TEST_P(OfficeWalk, EveryBoxOfEveryWindowOfTheMenuHasAName)
{
    QStringList unnamed;
    QStringList seen;
    QHash<QString, QString> names;
    windowOpeners().setModalRunner([&](QWidget& window) {
        window.show();
        QCoreApplication::processEvents();
        seen << window.objectName();
        unnamed << unnamedBoxes(window, names);
        window.hide();
        return 0;
    });
    const MainMenu& menus = main->mainMenu();
    for (const QString& item : menus.itemNames()) {
        if (menus.windowOf(item).isEmpty() || !menus.item(item) || !menus.item(item)->isEnabled()) { continue; }
        const QList<QWidget*> before = windowOpeners().openWindows();
        menus.item(item)->trigger();
        QCoreApplication::processEvents();
        for (QWidget* opened : windowOpeners().openWindows()) {
            if (before.contains(opened)) { continue; }
            seen << opened->objectName();
            unnamed << unnamedBoxes(*opened, names);
            closeWindow(opened);
        }
        messages.clear();
    }
    // The windows those open in turn (the statement import of a payment
    // window, the accounting wizard, Set Preferences, ...), each by itself.
    for (const QString& name : windowOpeners().names()) {
        if (seen.contains(name)) { continue; }
        try {
            windowOpeners().openModal(name);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.what();
        }
        messages.clear();
    }
    windowOpeners().setModalRunner({});
    EXPECT_GE(seen.size(), 20) << seen.join(u' ').toStdString();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    // Those a screen reader read wrong, by the names of their labels.
    const std::pair<const char*, const char*> spoken[] = {
        {"frmQBIntegrationWizard/txtQuickBooksLocation", "GnuCash Book:"},
        {"frmMoveToServer/txtServerHost", "Address:"},
        {"frmPaymentImport/datStartDate", "Start Date:"},
        {"frmPaymentImport/datEndDate", "End Date:"},
        {"frmOrderNew/tab 3", "Installation Info"},
        {"frmPrint/fldBeginDate", "Begin Date:"},
    };
    for (const auto& [box, name] : spoken) {
        EXPECT_EQ(names.value(QLatin1String(box)), QString::fromLatin1(name)) << box;
    }
}

// The button of a window that closes it: "Close" (whatever its access key) or
// named so.
QAbstractButton* closeButtonOf(QWidget& window)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) { continue; }
        const QString caption = button->text().remove(u'&').trimmed();
        if (button->objectName() == QLatin1String("cmdClose")
            || caption.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
            return button;
        }
    }
    return nullptr;
}

// Every window the menu opens inside the main window goes with its frame when
// its own Close button is pressed: no empty frame is left behind with the
// window's title and nothing in it.
TEST_P(OfficeWalk, EveryWindowOfTheMenuGoesWithItsFrameWhenItsCloseIsPressed)
{
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    const MainMenu& menus = main->mainMenu();
    QStringList closed;
    QStringList framesLeft;
    for (const QString& item : menus.itemNames()) {
        if (menus.windowOf(item).isEmpty() || !menus.item(item) || !menus.item(item)->isEnabled()) { continue; }
        const QList<QWidget*> before = windowOpeners().openWindows();
        menus.item(item)->trigger();
        pause();
        for (QWidget* opened : windowOpeners().openWindows()) {
            if (before.contains(opened) || !qobject_cast<QMdiSubWindow*>(opened->parentWidget())) { continue; }
            const QString name = opened->objectName();
            if (QAbstractButton* close = closeButtonOf(*opened)) {
                click(close);
                closed << name;
            } else {
                closeWindow(opened);
            }
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow* frame : area()->subWindowList()) {
            if (frame->isVisible() && !qobject_cast<frmDesktop*>(frame->widget())) {
                framesLeft << item + QStringLiteral(": '") + frame->windowTitle() + u'\'';
                frame->close();
            }
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.clear();
    }
    windowOpeners().setModalRunner({});
    for (const char* window : {"frmRprDB", "frmActiveConnections", "frmDistance"}) {
        EXPECT_TRUE(closed.contains(QLatin1String(window))) << window << " was not closed by its button";
    }
    EXPECT_TRUE(framesLeft.isEmpty()) << framesLeft.join(u'\n').toStdString();
}

// Every window of the menu opens wide enough for its whole title, and at the
// size its own code gives it: the connections window shows each of its
// columns without scrolling.
TEST_P(OfficeWalk, EveryWindowOfTheMenuOpensWithItsWholeTitleAndItsOwnSize)
{
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    const MainMenu& menus = main->mainMenu();
    QStringList cut;
    bool connectionsSeen = false;
    for (const QString& item : menus.itemNames()) {
        if (menus.windowOf(item).isEmpty() || !menus.item(item) || !menus.item(item)->isEnabled()) { continue; }
        menus.item(item)->trigger();
        pause();
        for (QMdiSubWindow* frame : area()->subWindowList()) {
            if (!frame->isVisible() || qobject_cast<frmDesktop*>(frame->widget())) { continue; }
            if (titleShortfall(*frame) > 0) {
                cut << item + QStringLiteral(": '") + frame->windowTitle() + QStringLiteral("' in ")
                           + QString::number(frame->width());
            }
            if (frame->widget() && frame->widget()->objectName() == QLatin1String("frmActiveConnections")) {
                connectionsSeen = true;
                auto* grid = frame->widget()->findChild<QTableWidget*>();
                ASSERT_NE(grid, nullptr);
                EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the connections' columns need scrolling";
            }
            frame->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.clear();
    }
    // An entry window a listing's Add opens, named for the new row as it loads.
    menus.item(QStringLiteral("mnuInventoryLocations"))->trigger();
    pause();
    ListingWindow* listing = nullptr;
    for (QMdiSubWindow* frame : area()->subWindowList()) {
        if (auto* shown = qobject_cast<ListingWindow*>(frame->widget()); shown && frame->isVisible()) { listing = shown; }
    }
    ASSERT_NE(listing, nullptr);
    click(listing->findChild<QAbstractButton*>(QStringLiteral("cmdAdd")));
    pause();
    for (QMdiSubWindow* frame : area()->subWindowList()) {
        if (!frame->isVisible() || qobject_cast<frmDesktop*>(frame->widget())) { continue; }
        if (titleShortfall(*frame) > 0) {
            cut << frame->widget()->objectName() + QStringLiteral(": '") + frame->windowTitle()
                       + QStringLiteral("' in ") + QString::number(frame->width());
        }
        frame->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windowOpeners().setModalRunner({});
    EXPECT_TRUE(connectionsSeen);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Whether the menu item sits under the menu `top`, at any depth.
bool isUnder(const MainMenu& menus, const QString& item, const char* top)
{
    const QAction* topAction = menus.item(QLatin1String(top));
    QList<const QAction*> at{menus.item(item)};
    while (!at.isEmpty()) {
        const QAction* action = at.takeFirst();
        for (QObject* holder : action->associatedObjects()) {
            const auto* menu = qobject_cast<QMenu*>(holder);
            if (!menu) { continue; }
            if (menu->menuAction() == topAction) { return true; }
            at.append(menu->menuAction());
        }
    }
    return false;
}

// What a right's menu keeps, a person who holds that right alone writes, on
// the shop's server as in a data folder: the table of every listing the menu
// opens with Add (System Access's items of the Utilities menu are that
// right's; a listing of a stored query writes the tables beneath it), and
// the report catalogue, which the Utilities menu's Report
// Listing and Report Writer keep.
TEST_P(OfficeWalk, EveryListingOfAMenuIsWrittenByAPersonWithTheRightThatShowsIt)
{
    struct Case {
        const char* menu;
        const char* apart;  // a submenu left to another case
        UserRights rights;
        QStringList tables;  // written besides the listings'
    };
    const Case cases[] = {
        {"mnuSales", "", {.sales = true}, {}},
        {"mnuInventory", "", {.inventory = true}, {}},
        {"mnuCommissions", "", {.commissions = true}, {}},
        {"mnuUtil", "mnuUtilSystem", {.utilities = true}, {QStringLiteral("Reports")}},
        {"mnuUtilSystem", "", {.utilities = true, .systemAccess = true}, {}},
    };
    windowOpeners().setModalRunner([](QWidget&) { return 0; });
    const MainMenu& menus = main->mainMenu();
    const QRegularExpression fromTable(QStringLiteral("FROM\\s+\\[?(\\w+)\\]?"), QRegularExpression::CaseInsensitiveOption);
    QStringList written;
    QStringList refused;
    int person = 0;
    for (const Case& c : cases) {
        std::shared_ptr<dao::Database> data = gclsData->dbData();
        std::shared_ptr<dao::Database> system = gclsData->dbSystem();
        if (onServer()) {
            const QString user = QStringLiteral("KEEPER%1").arg(++person);
            store->addUser(user, QStringLiteral("Keep-Secret-5"), 1, c.rights);
            dao::server::Settings settings =
                dao::server::personalSettings(store->server(), user, QStringLiteral("Keep-Secret-5"));
            settings.passFile.clear();
            data = dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
            system = dao::Database::openServer(settings, dao::server::ShopDatabase::System);
        }
        // A change of none of the table's rows: refused where the person may not write it.
        const auto write = [&](const QString& item, dao::Database& db, const QString& name) {
            try {
                const QString field =
                    db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(name), dao::dbOpenSnapshot)
                        ->Fields(0)
                        .Name();
                db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = [%2] WHERE 1 = 0").arg(name, field),
                           dao::dbFailOnError);
                written << name.toLower();
            } catch (const std::exception& e) {
                refused << item + u'/' + name + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
        };
        for (const QString& item : menus.itemNames()) {
            if (menus.windowOf(item).isEmpty() || !menus.item(item)->isEnabled() || !isUnder(menus, item, c.menu)
                || (*c.apart && isUnder(menus, item, c.apart))) {
                continue;
            }
            const QList<QWidget*> before = windowOpeners().openWindows();
            menus.item(item)->trigger();
            pause();
            for (QWidget* opened : windowOpeners().openWindows()) {
                if (before.contains(opened)) { continue; }
                auto* list = qobject_cast<ListingWindow*>(opened);
                const QRegularExpressionMatch table =
                    list ? fromTable.match(list->settings().listingSql) : QRegularExpressionMatch();
                // A listing of a stored query writes the tables beneath it.
                if (list && list->settings().addEnabled && table.hasMatch()
                    && !table.captured(1).startsWith(QLatin1String("sysQuery"), Qt::CaseInsensitive)) {
                    write(item, list->dataDatabase() == gclsData->dbSystem() ? *system : *data, table.captured(1));
                }
                closeWindow(opened);
            }
            messages.clear();
        }
        for (const QString& table : c.tables) { write(QLatin1String(c.menu), *system, table); }
        if (data != gclsData->dbData()) {
            data->Close();
            system->Close();
        }
    }
    windowOpeners().setModalRunner({});
    for (const char* table : {"tlkpadtracker", "tlkpmodel", "tlkpsalesmantype", "reports", "tlkpinstaller"}) {
        EXPECT_TRUE(written.contains(QLatin1String(table))) << table << " was not written: " << written.join(u' ').toStdString();
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, OfficeWalk, everyStore(), storeName);

} // namespace
