// The check-out windows as a person uses them: a batch entered from the
// listing, its units scanned through the check-out scan (its error log
// printed and read back), bulk items added under the batch's own location,
// the batch printed on its report and read back; the listing's Refresh and
// Delete; the check-in scan with its columnar error log; the on-hand count
// with its messages and its missing inventory report.

#include "core/Globals.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/RecordGrid.h"
#include "inventory/ScanGrid.h"
#include "inventory/frmCheckOutBulkItems.h"
#include "inventory/frmInvCheckInLoad.h"
#include "inventory/frmInvCheckOutAdd.h"
#include "inventory/frmInvCheckOutLoad.h"
#include "inventory/frmInvCheckOutLst.h"
#include "inventory/frmInvReconcile.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportEngine.h"
#include "reports/ShippedReports.h"
#include "tests/core/DataFolder.h"
#include "tests/inventory/ReceivingFixture.h"
#include "tests/support/Keyboard.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// Types a scan into the grid as a scanner does: its characters, then Enter.
void scanInto(ScanGrid& grid, const QString& text)
{
    const auto target = [&grid]() -> QWidget* {
        for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) { return editor; }
        }
        return &grid;
    };
    for (const QChar ch : text) { QTest::keyClick(target(), ch.toLatin1()); }
    QTest::keyClick(target(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

QStringList headings(const ScanGrid& grid)
{
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c) { out << grid.horizontalHeaderItem(c)->text(); }
    return out;
}

QStringList gridColumn(RecordGrid& grid, const QString& field)
{
    QStringList out;
    dao::RecordsetModel* rows = grid.rows();
    if (!rows) { return out; }
    while (rows->canFetchMore(QModelIndex())) { rows->fetchMore(QModelIndex()); }
    for (int r = 0; r < rows->rowCount(); ++r) {
        grid.setCurrentIndex(grid.model()->index(r, 0));
        out << grid.selectedValue(field).toString();
    }
    return out;
}

class CheckOutWindows : public OnEveryStore<ReceivingFixture> {
protected:
    void SetUp() override
    {
        ReceivingFixture::SetUp();
        pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                 print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("page")));
        printer.emplace(pdf);
        gclsData->setDBPath(folder.path());
        previousResolver = report::databaseResolver();
        const std::shared_ptr<dao::Database> data = db;
        report::setDatabaseResolver([data](const QString& name) {
            return name == QLatin1String("Data") ? data : std::shared_ptr<dao::Database>();
        });
        windowOpeners().setModalRunner([](QWidget& window) {
            ADD_FAILURE() << "unexpected modal window " << window.objectName().toStdString();
            return 0;
        });
    }
    void TearDown() override
    {
        windowOpeners().setModalRunner({});
        report::setDatabaseResolver(previousResolver);
        printer.reset();
        ReceivingFixture::TearDown();
    }

    // The text of the n-th printed file.
    QString printed(qsizetype n) const { return textLines(pdfPages(pdf->writtenFiles().at(n)).join(u'\n')).join(u'\n'); }

    template <class W>
    W* lastOpened()
    {
        W* found = nullptr;
        for (QWidget* w : windowOpeners().openWindows()) {
            if (auto* typed = qobject_cast<W*>(w)) { found = typed; }
        }
        return found;
    }

    // The check-out scan that Load Scanner Data opens scans these (serial and
    // card in turn, scan mode 2) and accepts, or cancels.
    void scanOnLoad(const QStringList& scans, bool accept = true)
    {
        windowOpeners().setModalRunner([this, scans, accept](QWidget& window) {
            auto& scan = dynamic_cast<frmInvCheckOutLoad&>(window);
            scan.setScanMode(2);
            scan.show();
            opened = {scan.windowTitle(), headings(*scan.gridInventory).join(u'|'),
                      QString::number(scan.ItemCounter()), QString::number(scan.InvCheckOutNum()),
                      QString::number(scan.InstallerID()), scan.DateCheckedOut().toString(Qt::ISODate)};
            for (const QString& text : scans) { scanInto(*scan.gridInventory, text); }
            if (accept) {
                scan.cmdAccept->click();
            } else {
                scan.cmdCancel->click();
            }
            return scan.result();
        });
    }

    // The check-out listing as the Inventory menu shows it, on the test's database.
    frmInvCheckOutLst* showListing()
    {
        return static_cast<frmInvCheckOutLst*>(windowOpeners().show(
            QStringLiteral("frmInvCheckOutLst"), {},
            [this](QWidget& w) { static_cast<frmInvCheckOutLst&>(w).setDataDatabase(db); }));
    }

    void writeReport(const QString& name)
    {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reports::shippedReport(name));
    }

    TempFolder pdfs;
    std::shared_ptr<print::PdfOutput> pdf;
    std::optional<print::ScopedPrinterOutput> printer;
    report::DatabaseResolver previousResolver;
    QStringList opened;
};
INSTANTIATE_TEST_SUITE_P(, CheckOutWindows, everyStore(), storeName);

TEST_P(CheckOutWindows, ABatchIsEnteredScannedPrintedAndEdited)
{
    storeUnit(2, 1, "S1", "C1");
    storeUnit(2, 2, "S2", "C2");
    storeUnit(1, 3, "S3", "C3");            // another location's unit
    storeUnit(2, 4, "S4", "C4", true);      // already out
    storeUnit(2, 5, "S5", "C5", false, true);  // on a customer's order
    exec("UPDATE tblInventory SET CheckedIn = -1, DateCheckedIn = '2024-01-02' WHERE ItemNum = 2");

    auto* listing = showListing();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Inventory CheckOut Listing"));
    listing->cmdAdd()->click();
    frmInvCheckOutAdd* w = lastOpened<frmInvCheckOutAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Inventory CheckOut"));
    EXPECT_EQ(w->txtEnteredby->text(), QStringLiteral("CLERK"));
    EXPECT_EQ(w->txtDateEntered->text(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_FALSE(w->gridTable()->hasRows());

    // Nothing is scanned or added before the batch is saved.
    w->cmdLoadScannerData->click();
    EXPECT_EQ(messages.last().title, QStringLiteral("Save Data:"));
    w->vseTabMain->setCurrentIndex(frmInvCheckOutAdd::BulkItemsTab);
    EXPECT_FALSE(w->cmdLoadScannerData->isVisibleTo(w));
    EXPECT_TRUE(w->cmdAddBulkItems->isVisibleTo(w));
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    messages.clear();
    w->cmdAddBulkItems->click();
    EXPECT_EQ(messages.last().title, QStringLiteral("Save Data:"));
    w->vseTabMain->setCurrentIndex(frmInvCheckOutAdd::UnitsTab);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblInvCheckOut"), 0);

    // The first save numbers the batch; the installer's name goes with it.
    w->cboInstallerID->setValue(12);
    w->cmdNew()->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit InvCheckOutNum: 901"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InvCheckOutNum'"), 901);

    // Without a date nothing is scanned.
    messages.clear();
    w->cmdLoadScannerData->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Date Checked Out is Required"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Required Data Missing:"));
    w->datDateCheckedOut->setDate(QDate(2024, 3, 5));
    // Nor without an installer: the units would be out with nobody.
    w->cboInstallerID->setValue(QVariant());
    w->cmdLoadScannerData->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Installer ID is Required"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Installer Selection Required:"));
    w->cboInstallerID->setValue(12);

    // The scan: two units in store (one checked in before), another
    // location's unit, a unit out, one on an order, one unknown; lower case
    // typed is looked up in capitals.
    messages.clear();
    scanOnLoad({QStringLiteral("s1"), QStringLiteral("c1"), QStringLiteral("S2"), QStringLiteral("C2"),
                QStringLiteral("S3"), QStringLiteral("C3"), QStringLiteral("S4"), QStringLiteral("C4"),
                QStringLiteral("S5"), QStringLiteral("C5"), QStringLiteral("S9"), QStringLiteral("C9")});
    w->cmdLoadScannerData->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Checkout Scanned Inventory"),
                                   QStringLiteral("Serial Number|Card Number"), QStringLiteral("0"),
                                   QStringLiteral("901"), QStringLiteral("12"), QStringLiteral("2024-03-05")}));
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("Error Report Generated:"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Some of the Equipment did not Check Out Properly\n\n"
                                                   "Please Check your Default Printer for the Error Report"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum, CheckedOutToInstaller, InvCheckOutNum, InstallerID, DateCheckedOut, "
                     "CheckedIn, DateCheckedIn FROM tblInventory ORDER BY LocationNum, ItemNum",
                     "%1/%2:%3/%4/%5/%6/%7/%8"),
              QStringLiteral("1/3:-1/901/12/2024-03-05/0/- 2/1:-1/901/12/2024-03-05/0/- "
                             "2/2:-1/901/12/2024-03-05/0/2024-01-02 2/4:-1/-/-/-/0/- 2/5:0/-/-/-/0/-"));
    // Three units went out; the other location's one is counted but not listed.
    EXPECT_EQ(rowsAs("SELECT NumberofUnits, Installer, DateCheckedOut FROM tblInvCheckOut", "%1 %2 %3"),
              QStringLiteral("3 Main Twelve 2024-03-05"));
    EXPECT_EQ(w->txtNumberofUnits->text(), QStringLiteral("3"));
    EXPECT_EQ(gridColumn(*w->gridTable(), QStringLiteral("SerialNumber")), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));

    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QString errorLog = printed(0);
    for (const char* shown : {"Inventory Checkout Report - Error Log", "Records: 3", "Already Assigned/Not Found Equipment",
                              "Batch #: 901", "S4 C4 Already Checked", "S5 C5 Already Assigned to",
                              "S9 C9 Item Not FOUND"}) {
        EXPECT_TRUE(errorLog.contains(QLatin1String(shown))) << shown << "\n" << errorLog.toStdString();
    }

    // A scan cancelled still saves the count the batch lists.
    w->txtNumberofUnits->setValue(40);
    scanOnLoad({QStringLiteral("S1"), QStringLiteral("C1")}, false);
    messages.clear();
    w->cmdLoadScannerData->click();
    EXPECT_EQ(opened.at(2), QStringLiteral("2"));
    EXPECT_EQ(scalar("SELECT NumberofUnits FROM tblInvCheckOut"), 2);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // Print: the batch's report, its units on the page.
    writeReport(QStringLiteral("InventoryCheckOut.rpt"));
    w->cmdPrint->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(pdf->writtenFiles().size(), 2);
    const QString batch = printed(1);
    for (const char* shown : {"Inventory Check Out", "Check Out 901", "Location 2", "Installer 12: Main Twelve",
                              "Checked out 03/05/2024", "S1 C1", "S2 C2", "Checked Out", "Entered by CLERK"}) {
        EXPECT_TRUE(batch.contains(QLatin1String(shown))) << shown << "\n" << batch.toStdString();
    }
    for (const char* other : {"S3", "S4", "S5"}) {
        EXPECT_FALSE(batch.contains(QLatin1String(other))) << other << "\n" << batch.toStdString();
    }

    // Edit opens the unit chosen.
    w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(1, 0));
    w->cmdEdit->click();
    QWidget* item = lastOpened<QWidget>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->objectName(), QStringLiteral("frmInventoryAdd"));
    EXPECT_EQ(item->property("ItemNum").toInt(), 2);

    // The listing, back in front after Add, shows the batch.
    listing->refresh();
    EXPECT_EQ(column(*listing, QStringLiteral("InvCheckOutNum")), QStringList{QStringLiteral("901")});
}

TEST_P(CheckOutWindows, BulkItemsGoOutUnderTheBatchsLocationAndAreCheckedFirst)
{
    // The workstation is at location 2; the batch belongs to location 1.
    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, InstallerID, Installer, DateCheckedOut, "
         "NumberofUnits, Enteredby, DateEntered) VALUES (1, 77, 12, 'Main Twelve', '2024-03-01', 4, 'CLERK', "
         "'2024-03-01')");
    exec("UPDATE tlkpModel SET ProductLineID = 3 WHERE ModelNumber = 'CABLE'");
    exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, ProductLineID, ItemType, ACTIVE) "
         "VALUES (6, 'CLIPS', 'Cable Clips', 'CLP', 3, 'Bulk', -1), (7, 'OLDCBL', 'Old Cable', 'CBL', 3, 'Bulk', 0)");
    auto* w = static_cast<frmInvCheckOutAdd*>(openEntryWindow(
        QStringLiteral("frmInvCheckOutAdd"),
        {{QStringLiteral("LocationNum"), 1}, {QStringLiteral("InvCheckOutNum"), 77}, {QStringLiteral("PushedButton"), 1}}, db));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit InvCheckOutNum: 77"));
    w->vseTabMain->setCurrentIndex(frmInvCheckOutAdd::BulkItemsTab);

    struct Case {
        const char* model;     // chosen by description; empty: none
        const char* quantity;  // typed
        const char* text;      // the refusal, or empty when checked out
        const char* title;
    };
    const Case cases[] = {
        {"", "5", "Please Select Equipment to Check Out!", "Selection Required:"},
        {"Coax Cable", "0", "Quantity must be greater than 1", ""},
        {"Coax Cable", "-5", "Quantity must be greater than 1", ""},
        {"Coax Cable", "", "Quantity must be greater than 1", ""},
        {"Coax Cable", "1", "", ""},
        {"Cable Clips", "250", "", ""},
    };
    QStringList offered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " x " + c.quantity);
        int result = -1;
        windowOpeners().setModalRunner([&](QWidget& window) {
            auto& bulk = dynamic_cast<frmCheckOutBulkItems&>(window);
            bulk.show();
            offered.clear();
            for (int r = 0; r < bulk.cboModel->Rows(); ++r) {
                bulk.cboModel->setValue(bulk.cboModel->model()->index(r, 0).data().toString());
                offered << bulk.cboModel->Columns(1).Value.toString();
            }
            bulk.cboModel->setValue(QString::fromUtf8(c.model));
            bulk.dbQuantity->setText(QString::fromUtf8(c.quantity));
            bulk.cmdCheckOut->click();
            if (bulk.isVisible()) { bulk.cmdClose->click(); }
            result = bulk.result();
            return result;
        });
        messages.clear();
        w->cmdAddBulkItems->click();
        if (*c.text) {
            ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
            EXPECT_EQ(messages.last().text, QString::fromUtf8(c.text));
            EXPECT_EQ(result, QDialog::Rejected) << "Close after the refusal";
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            EXPECT_EQ(result, QDialog::Accepted);
        }
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CLIPS"), QStringLiteral("CABLE")})) << "active bulk models by description";
    EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum, InvCheckOutNum, ProductLineID, ProductTypeCode, ModelNumber, Quantity, "
                     "PurchaseOrderNum FROM tblInventoryBulk ORDER BY ItemNum",
                     "%1/%2:%3/%4/%5/%6/%7/%8"),
              QStringLiteral("1/501:77/3/CBL/CABLE/1/- 1/502:77/3/CLP/CLIPS/250/-"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InventoryBulkNum'"), 502) << "no number spent on a refusal";
    EXPECT_EQ(gridColumn(*w->gridBulkItems(), QStringLiteral("Quantity")), (QStringList{QStringLiteral("1"), QStringLiteral("250")}));
    EXPECT_EQ(scalar("SELECT NumberofUnits FROM tblInvCheckOut"), 4) << "bulk items are not units";

    // A bulk row that cannot be written spends no number and leaves the window open.
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity) VALUES (1, 503, 'CABLE', 1)");
    bool stayedOpen = false;
    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& bulk = dynamic_cast<frmCheckOutBulkItems&>(window);
        bulk.show();
        bulk.cboModel->setValue(QStringLiteral("Coax Cable"));
        bulk.dbQuantity->setText(QStringLiteral("3"));
        bulk.cmdCheckOut->click();
        stayedOpen = bulk.isVisible();
        bulk.cmdClose->click();
        return bulk.result();
    });
    messages.clear();
    w->cmdAddBulkItems->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("frmCheckOutBulkItems.cmdCheckOut_Click"))) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InventoryBulkNum'"), 502);
}

TEST_P(CheckOutWindows, TheListingRefreshesAndDeletesOnlyTheBatchRow)
{
    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, InstallerID, DateCheckedOut) VALUES "
         "(1, 70, 12, '2024-03-01'), (2, 71, 12, '2024-03-09'), (2, 72, 12, '2024-02-01')");
    storeUnit(2, 1, "S1", "C1", true);
    exec("UPDATE tblInventory SET InvCheckOutNum = 71, InstallerID = 12");
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity, InvCheckOutNum) VALUES (2, 9, 'CABLE', 5, 71)");
    gbDeleteAuthority = false;
    auto* listing = showListing();
    ASSERT_NE(listing, nullptr);
    EXPECT_FALSE(listing->cmdDelete()->isEnabled());
    EXPECT_EQ(column(*listing, QStringLiteral("InvCheckOutNum")),
              (QStringList{QStringLiteral("71"), QStringLiteral("70"), QStringLiteral("72")}))
        << "every location, the latest check-out first";
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));

    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, DateCheckedOut) VALUES (2, 73, '2024-04-01')");
    listing->cmdRefresh()->click();
    EXPECT_EQ(column(*listing, QStringLiteral("InvCheckOutNum")).value(0), QStringLiteral("73"));

    listing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gbDeleteAuthority = true;
    listing = showListing();
    EXPECT_TRUE(listing->cmdDelete()->isEnabled());
    listing->gridTable()->setCurrentIndex(listing->gridTable()->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(rowsAs("SELECT InvCheckOutNum FROM tblInvCheckOut ORDER BY InvCheckOutNum", "%1"), QStringLiteral("70 72 73"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum, CheckedOutToInstaller, InvCheckOutNum, InstallerID FROM tblInventory "
                     "ORDER BY LocationNum, ItemNum",
                     "%1/%2:%3/%4/%5"),
              QStringLiteral("2/1:-1/71/12"));
    EXPECT_EQ(scalar("SELECT InvCheckOutNum FROM tblInventoryBulk"), 71);
}

// The check-in scan, opened as the Inventory menu opens it, on a store whose
// location scans serial and card numbers; its error log goes through the
// columnar report, numbered in grid order.
class CheckInWindow : public CheckOutWindows {
protected:
    void SetUp() override
    {
        CheckOutWindows::SetUp();
        store.setDefault(QStringLiteral("CheckOutInInvScan"), 2);
        store.setDefault(QStringLiteral("DefaultProvider"), 2);
        openGlobalData(store.path());
        ASSERT_TRUE(gclsData);
        ASSERT_EQ(gclsData->CheckOutInInvScan(), 2);
    }
    DataFolder store;
};
INSTANTIATE_TEST_SUITE_P(, CheckInWindow, everyStore(), storeName);

TEST_P(CheckInWindow, UnitsOutComeBackAndTheRestArePrintedNumbered)
{
    storeUnit(2, 1, "S1", "C1", true);
    storeUnit(1, 2, "S2", "C2", true);        // out from another location
    storeUnit(2, 3, "S3", "C3");              // in store
    storeUnit(2, 4, "S4", "C4", true, true);  // out and on an order
    exec("UPDATE tblInventory SET InvCheckOutNum = 71, InstallerID = 12, DateCheckedOut = '2024-03-01' "
         "WHERE CheckedOutToInstaller <> 0");

    QStringList seen;
    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& scan = dynamic_cast<frmInvCheckInLoad&>(window);
        scan.setDataDatabase(db);
        scan.show();
        seen << scan.windowTitle() << headings(*scan.gridInventory).join(u'|') << scan.cmdAccept->text();
        scan.cmdAccept->click();
        seen << messages.last().title;
        EXPECT_TRUE(scan.isVisible()) << "an empty grid keeps the window";
        for (const char* text : {"s1", "c1", " S2 ", "C2", "S3", "C3", "S4", "C4", "S1", "C1", " S9", "C9"}) {
            scanInto(*scan.gridInventory, QLatin1String(text));
        }
        seen << scan.txtUnitCount->text();
        scan.cmdAccept->click();
        seen << QString::number(scan.ItemCounter());
        return scan.result();
    });
    windowOpeners().openModal(QStringLiteral("frmInvCheckInLoad"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Equipment Check In"), QStringLiteral("Serial Number|Card Number"),
                                 QStringLiteral("Check &In"), QStringLiteral("Input Required:"), QStringLiteral("6"),
                                 QStringLiteral("2")}));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum, CheckedOutToInstaller, CheckedIn, DateCheckedIn, InvCheckOutNum, "
                     "InstallerID, DateCheckedOut FROM tblInventory ORDER BY LocationNum, ItemNum",
                     "%1/%2:%3/%4/%5/%6/%7/%8"),
              QStringLiteral("1/2:0/-1/%1/71/12/2024-03-01 2/1:0/-1/%1/71/12/2024-03-01 2/3:0/0/-/-/-/- "
                             "2/4:-1/0/-/71/12/2024-03-01")
                  .arg(today));

    ASSERT_EQ(pdf->writtenFiles().size(), 1) << texts().join(u'|').toStdString();
    const QString log = printed(0);
    for (const char* shown : {"Inventory CheckIn Report - Error Log", "Already Assigned/Not Found Equipment", "Records: 4",
                              "Serial Number", "Card Number", "Assignment"}) {
        EXPECT_TRUE(log.contains(QLatin1String(shown))) << shown << "\n" << log.toStdString();
    }
    // Numbered in grid order: the unit in store, the one on an order, the
    // repeat of S1, and the unknown one with its spaces.
    const qsizetype s3 = log.indexOf(QLatin1String("S3")), s4 = log.indexOf(QLatin1String("S4")),
                    again = log.indexOf(QLatin1String("S1")), s9 = log.indexOf(QLatin1String("S9"));
    EXPECT_TRUE(s3 >= 0 && s3 < s4 && s4 < again && again < s9) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("Equipment is not Assigned to an Installer")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("Already Assigned to Customer"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("Item Not FOUND"))) << log.toStdString();
}

TEST_P(CheckOutWindows, TheOnHandCountSaysWhatIsMissingOrPrintsIt)
{
    storeUnit(2, 1, "S1", "C1");
    storeUnit(1, 2, "S2", "C2");
    storeUnit(2, 3, "s3", "C3");
    storeUnit(2, 4, "S4", "C4", true);
    storeUnit(2, 5, "S5", nullptr);
    struct Case {
        const char* name;
        const char* model;
        QStringList scans;  // serial and card in turn
        const char* title;  // the message's title
        QStringList printedLines;
    };
    const QString notPhysical = QStringLiteral("Item Not in Physical");
    const Case cases[] = {
        {"no model", "", {}, "Model Required:", {}},
        {"a model without stock", "CARD-A", {QStringLiteral("S1"), QStringLiteral("C1")}, "Model Required:", {}},
        {"nothing scanned", "RX-300", {}, "Please Enter Equipment to Validate:", {}},
        {"every unit scanned, letters in another case", "RX-300",
         {QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("S3"),
          QStringLiteral("C3"), QStringLiteral("S5"), QString()},
         "Inventory Matched:", {}},
        {"differences", "RX-300",
         {QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("C2"), QStringLiteral("S4"),
          QStringLiteral("C4"), QStringLiteral("S3"), QStringLiteral("C3")},
         "Missing Inventory Report Generated:",
         {QStringLiteral("S1 C1 Item Not in Physical"), QStringLiteral("S5 Item Not in Physical"),
          QStringLiteral("C1 S1 Item Not in System"), QStringLiteral("S4 C4 Checked Out to an")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const qsizetype printedBefore = pdf->writtenFiles().size();
        windowOpeners().setModalRunner([&](QWidget& window) {
            auto& count = dynamic_cast<frmInvReconcile&>(window);
            count.setDataDatabase(db);
            count.show();
            EXPECT_EQ(count.windowTitle(), QStringLiteral("Inventory Equipment Reconciliation"));
            EXPECT_EQ(headings(*count.gridInventory),
                      (QStringList{QStringLiteral("Dish Recv \\ DTV Serial"), QStringLiteral("Dish R00 \\ DTV Card Num")}));
            count.cboModel->setValue(QString::fromUtf8(c.model));
            for (const QString& text : c.scans) {
                if (text.isEmpty()) {
                    // An empty card cell: Enter alone moves on.
                    QTest::keyClick(count.gridInventory, Qt::Key_Return);
                    continue;
                }
                scanInto(*count.gridInventory, text);
            }
            count.cmdAccept->click();
            EXPECT_TRUE(count.isVisible()) << "the count stays open for another try";
            count.cmdCancel->click();
            return count.result();
        });
        windowOpeners().openModal(QStringLiteral("frmInvReconcile"));
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.last().title, QString::fromUtf8(c.title)) << texts().join(u'|').toStdString();
        if (c.printedLines.isEmpty()) {
            EXPECT_EQ(pdf->writtenFiles().size(), printedBefore) << "nothing printed";
            continue;
        }
        ASSERT_EQ(pdf->writtenFiles().size(), printedBefore + 1);
        const QString report = printed(printedBefore);
        for (const char* shown : {"Missing Inventory Report", "Model:RX-300", "Records: 4"}) {
            EXPECT_TRUE(report.contains(QLatin1String(shown))) << shown << "\n" << report.toStdString();
        }
        qsizetype at = 0;
        for (const QString& line : c.printedLines) {
            const qsizetype found = report.indexOf(line, at);
            EXPECT_GE(found, at) << line.toStdString() << "\n" << report.toStdString();
            at = std::max(at, found);
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM tblInventory WHERE CheckedOutToInstaller <> 0"), 1) << "nothing written";
}

// The model picked from its list with the mouse or the keyboard, or typed (or
// scanned) and ended with Enter: the scanner's next numbers go into the grid,
// not into the model box, and the count finds the model's units. Clear starts
// the count afresh, model and all.
TEST_P(CheckOutWindows, OnceTheModelIsPickedTheCountTakesTheScansAndClearStartsAfresh)
{
    storeUnit(2, 1, "S1", "C1");
    enum class Pick { Mouse, ListByKeyboard, Typed };
    for (const Pick pick : {Pick::Mouse, Pick::ListByKeyboard, Pick::Typed}) {
        SCOPED_TRACE(pick == Pick::Mouse ? "mouse" : pick == Pick::Typed ? "typed" : "list by keyboard");
        messages.clear();
        frmInvReconcile count;
        count.setDataDatabase(db);
        count.show();
        count.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&count));
        count.cboModel->setFocus(Qt::MouseFocusReason);
        switch (pick) {
        case Pick::Mouse: clickModel(*count.cboModel, QStringLiteral("RX-300")); break;
        case Pick::ListByKeyboard:
            // RX-300 is the first row of the list, as the model table holds it.
            QTest::keyClick(count.cboModel, Qt::Key_F4);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Pick::Typed:
            count.cboModel->clearEditText();
            QTest::keyClicks(count.cboModel, QStringLiteral("RX-300"));
            QTest::keyClick(count.cboModel, Qt::Key_Return);
            break;
        }
        QTest::qWait(50);
        ASSERT_EQ(count.cboModel->Value(), QVariant(QStringLiteral("RX-300")));
        EXPECT_EQ(count.focusWidget(), count.gridInventory);
        // The window is the active one again once its drop-down has gone (the
        // offscreen platform leaves that to the test).
        QApplication::setActiveWindow(&count);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&count));
        scanAtFocus({QStringLiteral("s1"), QStringLiteral("c1")});
        EXPECT_EQ(count.cboModel->Value(), QVariant(QStringLiteral("RX-300")));
        EXPECT_EQ(count.gridInventory->Rows(), 1);
        EXPECT_EQ(count.txtUnitCount->text(), QStringLiteral("1"));
        count.cmdAccept->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("All Scanned Equipment that was Matched against the System's "
                                                      "On-Hand Inventory")});

        count.cmdClear->click();
        EXPECT_EQ(count.gridInventory->Rows(), 0);
        EXPECT_EQ(count.txtUnitCount->text(), QStringLiteral("0"));
        EXPECT_TRUE(count.cboModel->Value().toString().isEmpty()) << count.cboModel->Value().toString().toStdString();
        EXPECT_EQ(count.focusWidget(), count.cboModel);
        count.reject();
    }
}

} // namespace

namespace {

// A scanner types into whatever has the keyboard: opened as the menu opens
// it, over the main window, with nothing clicked, the window takes the scans
// on its first row's serial cell and then its card cell, checks the unit in
// and says so; no error log is printed.
TEST_P(CheckInWindow, ScansTypedWithoutAClickCheckTheUnitIn)
{
    storeUnit(2, 1, "S1", "C1", true);
    storeUnit(2, 2, "S2", "C2", true);
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    windowOpeners().setMdiArea(area);
    windowOpeners().setModalRunner({});

    QStringList typedInto;
    QStringList gridRows;
    inModalLoop<frmInvCheckInLoad>([&](frmInvCheckInLoad& window) {
        frmInvCheckInLoad* scan = &window;
        EXPECT_TRUE(waitForKeyboard(*scan));
        for (const char* code : {"s1", "c1", "s2", "c2"}) {
            QWidget* focus = QApplication::focusWidget();
            typedInto << (focus ? focus->objectName() : QStringLiteral("-"));
            for (const char ch : std::string_view(code)) { QTest::keyClick(QApplication::focusWidget(), ch); }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        for (const inventory::ScanRow& row : scan->gridInventory->scannedRows()) {
            gridRows << row.value(QStringLiteral("SerialNumber")) + u'/' + row.value(QStringLiteral("CardNumber"));
        }
        scan->cmdAccept->click();
        if (scan->isVisible()) {
            ADD_FAILURE() << "Check In did not close the window";
            scan->reject();
        }
    });
    windowOpeners().openModal(QStringLiteral("frmInvCheckInLoad"), {},
                              [this](QWidget& w) { static_cast<frmInvCheckInLoad&>(w).setDataDatabase(db); });
    windowOpeners().setMdiArea(nullptr);

    EXPECT_EQ(typedInto, QStringList(4, QStringLiteral("gridInventory")));
    EXPECT_EQ(gridRows, (QStringList{QStringLiteral("S1/C1"), QStringLiteral("S2/C2")}));
    EXPECT_EQ(rowsAs("SELECT ItemNum, CheckedOutToInstaller, CheckedIn FROM tblInventory ORDER BY ItemNum", "%1:%2/%3"),
              QStringLiteral("1:0/-1 2:0/-1"));
    EXPECT_TRUE(pdf->writtenFiles().isEmpty()) << printed(0).toStdString();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.last().title, QStringLiteral("Check In Complete:"));
    EXPECT_EQ(messages.last().text, QStringLiteral("2 Unit(s) Checked In"));
}

// A person's walk through a check-out, with pictures to look at: the listing,
// a batch typed in and saved, the check-out scan with scans typed into it,
// the batch with its units, the bulk window and the bulk tab, the check-in
// scan and the on-hand count, and the printed batch and error log as PDF
// files. Written into the folder named by QUENZAR_SCREENSHOTS. Run by hand
// under a display:
//   QUENZAR_SCREENSHOTS=/tmp/shots xvfb-run -a build/tests/inventory/test_inventory
//     --gtest_also_run_disabled_tests --gtest_filter='*CheckOutWalk*'
TEST_P(CheckOutWindows, DISABLED_CheckOutWalk)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    printer.reset();
    auto printedFiles = std::make_shared<print::PdfOutput>(
        print::PdfOutput::defaultFormat(), print::PdfOutput::numberedFiles(out + u'/', QStringLiteral("checkout-print")));
    printer.emplace(printedFiles);
    for (int i = 1; i <= 6; ++i) {
        storeUnit(2, i, QStringLiteral("R00771%1").arg(i).toLatin1().constData(),
                  QStringLiteral("0001-99%1").arg(i).toLatin1().constData(), i == 6);
    }
    exec("UPDATE tblInventory SET ModelNumber = 'RX-300', ProductTypeCode = 'REC', ProductLineID = 1");
    exec("UPDATE tlkpModel SET ProductLineID = 1 WHERE ItemType = 'Bulk'");
    writeReport(QStringLiteral("InventoryCheckOut.rpt"));

    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1280, 860);
    main.show();
    windowOpeners().setMdiArea(area);
    const auto shoot = [&](QWidget* w, const char* file) {
        QCoreApplication::processEvents();
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(file)));
    };
    const auto typeScans = [](const QStringList& codes) {
        // The scanner types into the grid the window opens with the focus in,
        // once the window has become the active one.
        for (int wait = 0; wait < 100 && QApplication::focusWidget()
                                         && QApplication::focusWidget()->objectName() != QLatin1String("gridInventory");
             ++wait) {
            QTest::qWait(20);
        }
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("gridInventory"));
        for (const QString& code : codes) {
            for (const QChar key : code) { QTest::keyClick(QApplication::focusWidget(), key.toLatin1()); }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    };

    auto* listing = showListing();
    QTest::mouseClick(listing->cmdAdd(), Qt::LeftButton);
    frmInvCheckOutAdd* batch = lastOpened<frmInvCheckOutAdd>();
    ASSERT_NE(batch, nullptr);
    batch->datDateCheckedOut->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(batch->datDateCheckedOut->lineEdit(), QStringLiteral("03/05/2024"));
    batch->cboInstallerID->setValue(12);
    shoot(batch, "01-new-batch.png");
    QTest::mouseClick(batch->cmdNew(), Qt::LeftButton);

    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& scan = static_cast<frmInvCheckOutLoad&>(window);
        scan.setScanMode(2);
        scan.show();
        scan.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scan));
        typeScans({QStringLiteral("r007711"), QStringLiteral("0001-991"), QStringLiteral("r007712"),
                   QStringLiteral("0001-992"), QStringLiteral("r007716"), QStringLiteral("0001-996"),
                   QStringLiteral("r009999"), QStringLiteral("0001-000")});
        shoot(&scan, "02-checkout-scan.png");
        QTest::mouseClick(scan.cmdAccept, Qt::LeftButton);
        return scan.result();
    });
    QTest::mouseClick(batch->cmdLoadScannerData, Qt::LeftButton);
    shoot(batch, "03-batch-with-units.png");

    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& bulk = static_cast<frmCheckOutBulkItems&>(window);
        bulk.show();
        bulk.cboModel->setValue(QStringLiteral("Coax Cable"));
        bulk.dbQuantity->setText(QStringLiteral("40"));
        shoot(&bulk, "04-bulk-items.png");
        QTest::mouseClick(bulk.cmdCheckOut, Qt::LeftButton);
        return bulk.result();
    });
    batch->vseTabMain->setCurrentIndex(frmInvCheckOutAdd::BulkItemsTab);
    QTest::mouseClick(batch->cmdAddBulkItems, Qt::LeftButton);
    shoot(batch, "05-batch-bulk-tab.png");
    QTest::mouseClick(batch->cmdPrint, Qt::LeftButton);
    listing->refresh();
    shoot(listing, "06-listing.png");

    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& scan = static_cast<CheckScanWindow&>(window);
        scan.setScanMode(2);
        scan.setDataDatabase(db);
        scan.show();
        scan.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scan));
        typeScans({QStringLiteral("r007712"), QStringLiteral("0001-992")});
        shoot(&scan, "07-checkin-scan.png");
        scan.reject();
        return scan.result();
    });
    windowOpeners().openModal(QStringLiteral("frmInvCheckInLoad"));

    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& count = static_cast<frmInvReconcile&>(window);
        count.setDataDatabase(db);
        count.show();
        count.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&count));
        count.cboModel->setValue(QStringLiteral("RX-300"));
        count.gridInventory->setFocus(Qt::MouseFocusReason);
        count.gridInventory->toNewLine();
        typeScans({QStringLiteral("r007713"), QStringLiteral("0001-993"), QStringLiteral("r007714"),
                   QStringLiteral("0001-994")});
        shoot(&count, "08-on-hand-count.png");
        QTest::mouseClick(count.cmdAccept, Qt::LeftButton);
        count.reject();
        return count.result();
    });
    windowOpeners().openModal(QStringLiteral("frmInvReconcile"));
    windowOpeners().setModalRunner({});
    EXPECT_EQ(printedFiles->writtenFiles().size(), 3) << "the error log, the batch and the missing inventory report";
}

} // namespace
