// The purchase order windows as a person uses them: the receiving window's
// grid typed into as a scanner types (upper case, Enter to the next cell,
// the unit count, Clear), its error log printed and read back; an order
// entered from the listing, received on twice, its rows edited, deleted and
// printed; the listing's delete rule; the transfer window; receiving while
// another workstation's receiving holds the inventory.

#include "core/Globals.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "inventory/ScanGrid.h"
#include "inventory/frmInvLoad.h"
#include "inventory/frmInventoryAdd.h"
#include "inventory/frmPurchasesAdd.h"
#include "inventory/frmPurchasesLst.h"
#include "inventory/frmTransferInventory.h"
#include "platform/dao/Engine.h"
#include "platform/dao/KeyLock.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportEngine.h"
#include "reports/ShippedReports.h"
#include "tests/core/DataFolder.h"
#include "tests/inventory/ReceivingFixture.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>

namespace {

// Types a scan into the grid as a scanner does: its characters, then Enter.
void scan(ScanGrid& grid, const QString& text)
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

QStringList gridTexts(const ScanGrid& grid)
{
    QStringList rows;
    for (const inventory::ScanRow& row : grid.scannedRows()) {
        QStringList cells;
        for (const inventory::ScanColumn& column : grid.scanColumns()) { cells << row.value(column.name); }
        rows << cells.join(u'/');
    }
    return rows;
}

QStringList captions(const ScanGrid& grid)
{
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c) { out << grid.horizontalHeaderItem(c)->text(); }
    return out;
}

class ReceivingWindows : public OnEveryStore<ReceivingFixture> {
protected:
    void SetUp() override
    {
        ReceivingFixture::SetUp();
        exec("INSERT INTO tlkpProductLine (ProductLineID, Description) VALUES (1, 'Satellite'), (2, 'Security')");
        exec("INSERT INTO tlkpDistributor (DistributorID, CompanyName) VALUES (7, 'Sky Supply')");
        pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                 print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("page")));
        printer.emplace(pdf);
        gclsData->setDBPath(folder.path());
        previousResolver = report::databaseResolver();
        const std::shared_ptr<dao::Database> data = db;
        report::setDatabaseResolver([data](const QString& name) {
            return name == QLatin1String("Data") ? data : std::shared_ptr<dao::Database>();
        });
        // A window shown modally that the test did not expect fails it rather than waiting.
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

    // A receiving window of order 345, shown and ready.
    std::unique_ptr<frmInvLoad> receivingWindow()
    {
        auto w = std::make_unique<frmInvLoad>();
        w->setDataDatabase(db);
        w->setPurchaseOrderNum(345);
        w->setDateReceived(QDate(2024, 3, 3));
        w->setInvoiceNum(QStringLiteral("INV-9"));
        w->setProductLineID(1);
        w->setLocationNum(2);
        w->setItemCounter(3);
        w->show();
        return w;
    }

    // Receives the scans of one model in the receiving window that Load
    // Scanner Data opens, and accepts them.
    void receiveOnLoad(const QString& model, const QStringList& scans)
    {
        windowOpeners().setModalRunner([model, scans](QWidget& window) {
            auto& receiving = static_cast<frmInvLoad&>(window);
            receiving.show();
            receiving.cboModel->setValue(model);
            for (const QString& text : scans) { scan(*receiving.gridInventory, text); }
            receiving.cmdAccept->click();
            return receiving.result();
        });
    }

    template <class W>
    W* lastOpened()
    {
        W* found = nullptr;
        for (QWidget* w : windowOpeners().openWindows()) {
            if (auto* typed = qobject_cast<W*>(w)) { found = typed; }
        }
        return found;
    }

    TempFolder pdfs;
    std::shared_ptr<print::PdfOutput> pdf;
    std::optional<print::ScopedPrinterOutput> printer;
    report::DatabaseResolver previousResolver;
};
INSTANTIATE_TEST_SUITE_P(, ReceivingWindows, everyStore(), storeName);

// Receiving on a whole shop while another workstation's receiving holds the
// inventory for longer than a connection waits for a lock: the window says
// so and waits, stores every scan once the other lets go, and Cancel keeps
// the scans in the window unsaved. On the shop's server the person receiving
// logs on as his own login, with the inventory right alone.
class ReceivingWhileAnotherReceives : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbData());
        store.execute(Data, QStringLiteral("INSERT INTO tlkpModel (ModelNumber, ModelDesc, ProductTypeCode, "
                                           "BarCodeScanNum, ItemType, ACTIVE) VALUES ('SER-1', 'Serial Only', 'LNB', 1, "
                                           "'Serialized', -1)"));
        store.addUser(QStringLiteral("RECEIVER"), QStringLiteral("RECEIVERPW"), 1, {.inventory = true});
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QStringLiteral("RECEIVER"), QStringLiteral("RECEIVERPW")));
        }
        gsUserID = QStringLiteral("RECEIVER");
        gUserRights = {.inventory = true};
        // A lock is waited for a short while here, where a workstation waits 10 seconds.
        previousWait = dao::engine().busyTimeout();
        dao::engine().setBusyTimeout(kWaitMs);
        other.emplace(store.openDatabase(Data));
    }
    void TearDown() override
    {
        held.reset();
        other.reset();
        dao::engine().setBusyTimeout(previousWait);
        resetProgramState();
        // The whole shop's folder checked its schema when it opened; the
        // folders of this program's other tests are made without versions.
        setSchemaCheck({});
    }

    std::unique_ptr<frmInvLoad> receivingWindow()
    {
        auto w = std::make_unique<frmInvLoad>();
        w->setDataDatabase(gclsData->dbData());
        w->setPurchaseOrderNum(345);
        w->setDateReceived(QDate(2024, 3, 3));
        w->setInvoiceNum(QStringLiteral("INV-9"));
        w->setProductLineID(1);
        w->setLocationNum(1);
        w->show();
        w->cboModel->setValue(QStringLiteral("SER-1"));
        for (const char* number : {"W-1", "W-2", "W-3"}) { scan(*w->gridInventory, QLatin1String(number)); }
        return w;
    }
    // The other workstation's receiving, under way: its pass's turn taken.
    void otherReceives()
    {
        held.emplace(other->db());
        dao::lockKey(other->db(), QStringLiteral("inventory:receiving"));
    }
    // After `ms`, while the window waits: what the waiting window said, then `then`.
    void meanwhile(int ms, const std::function<void(QProgressDialog&)>& then)
    {
        QTimer::singleShot(ms, [this, then] {
            auto* waiting = qApp->findChild<QProgressDialog*>(QStringLiteral("dlgLockWait"));
            if (!waiting) {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->objectName() == QLatin1String("dlgLockWait")) { waiting = qobject_cast<QProgressDialog*>(top); }
                }
            }
            seen = waiting && waiting->isVisible() ? waiting->labelText() : QString();
            if (waiting) { then(*waiting); }
        });
    }
    QString stored() const
    {
        return store.scalar(Data, QStringLiteral("SELECT Count(*) FROM tblInventory WHERE SerialNumber LIKE 'W-*' "
                                                 "AND PurchaseOrderNum = 345"))
            .toString();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out;
    }

    static constexpr int kWaitMs = 300;
    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    int previousWait = 0;
    std::optional<OtherWorkstation> other;
    std::optional<dao::Transaction> held;
    QString seen;
};
INSTANTIATE_TEST_SUITE_P(, ReceivingWhileAnotherReceives, everyStore(), storeName);

TEST_P(ReceivingWhileAnotherReceives, TheScansAreStoredOnceTheOtherLetsGo)
{
    auto w = receivingWindow();
    ASSERT_EQ(w->gridInventory->Rows(), 3);
    otherReceives();
    // The other holds on for several times as long as a lock is waited for.
    meanwhile(6 * kWaitMs, [this](QProgressDialog&) { held->commit(); });
    QElapsedTimer took;
    took.start();
    w->cmdAccept->click();
    EXPECT_GE(took.elapsed(), 6 * kWaitMs);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Another workstation is receiving inventory"))) << seen.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(stored(), QStringLiteral("3"));
}

TEST_P(ReceivingWhileAnotherReceives, CancelKeepsTheScansInTheWindowUnsaved)
{
    auto w = receivingWindow();
    otherReceives();
    meanwhile(4 * kWaitMs, [](QProgressDialog& waiting) {
        auto* cancel = waiting.findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    w->cmdAccept->click();
    EXPECT_FALSE(seen.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("Receiving Not Saved:"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Your scans are still in the window")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->gridInventory->Rows(), 3);
    EXPECT_EQ(stored(), QStringLiteral("0"));

    // Once the other has finished, the same scans are received.
    held->commit();
    messages.clear();
    w->cmdAccept->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringLiteral("3"));
}

// What holds the rows the receiving writes need not be another receiving: a
// long piece of work of another workstation or program (here a console
// session, as the shop's owner) holding the counter of the units' numbers.
// The window waits for it the same way, and stores every scan once it lets go.
TEST_P(ReceivingWhileAnotherReceives, TheWindowWaitsTheSameWayWhateverHoldsTheRows)
{
    auto w = receivingWindow();
    // The counter's row is there, and held.
    GetNextID(other->db(), QStringLiteral("tblUniqueID"), QStringLiteral("ItemNum"));
    held.emplace(other->db());
    other->execute(QStringLiteral("UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'ItemNum'"));
    meanwhile(6 * kWaitMs, [this](QProgressDialog&) { held->commit(); });
    w->cmdAccept->click();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Another workstation is receiving inventory"))) << seen.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(stored(), QStringLiteral("3"));
}

TEST_P(ReceivingWindows, ScansTypedIntoTheGridAreReceivedAndTheRefusedOnesPrinted)
{
    storeUnit(1, 1, "S-OLD", "C-OLD", true);
    auto w = receivingWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Load Scanned Inventory"));
    EXPECT_EQ(captions(*w->gridInventory), (QStringList{QStringLiteral("Serial Number"), QStringLiteral("Card Number")}));
    ASSERT_EQ(w->cboModel->Rows(), 4) << "the active models";

    // A serial-only model: one column; lower case typed is taken in capitals,
    // Enter goes on to the next row.
    w->cboModel->setValue(QStringLiteral("SER-1"));
    EXPECT_EQ(captions(*w->gridInventory), QStringList{QStringLiteral("Serial Number")});
    for (const char* text : {"s-old", "n-2", "n-3", "n-2"}) { scan(*w->gridInventory, QLatin1String(text)); }
    EXPECT_EQ(gridTexts(*w->gridInventory),
              (QStringList{QStringLiteral("S-OLD"), QStringLiteral("N-2"), QStringLiteral("N-3"), QStringLiteral("N-2")}));
    EXPECT_EQ(w->txtUnitCount->text(), QStringLiteral("4"));

    // Ctrl+Delete removes the row it is pressed on; Clear removes them all.
    w->gridInventory->setCurrentCell(2, 0);
    QTest::keyClick(w->gridInventory, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gridTexts(*w->gridInventory), (QStringList{QStringLiteral("S-OLD"), QStringLiteral("N-2"), QStringLiteral("N-2")}));
    EXPECT_EQ(w->txtUnitCount->text(), QStringLiteral("3"));
    w->cmdClear->click();
    EXPECT_EQ(w->gridInventory->Rows(), 0);
    EXPECT_EQ(w->txtUnitCount->text(), QStringLiteral("0"));

    // A receiver: three columns, Enter from cell to cell and on to the next row.
    w->cboModel->setValue(QStringLiteral("RX-300"));
    EXPECT_EQ(captions(*w->gridInventory),
              (QStringList{QStringLiteral("S00/Smart Card #"), QStringLiteral("Rcvr Serial #"), QStringLiteral("R00/CAID #")}));
    for (const char* text : {"r1", "s1", "c1", "r2", "s-old", "c-old", "r3", "s1", "c1"}) {
        scan(*w->gridInventory, QLatin1String(text));
    }
    EXPECT_EQ(gridTexts(*w->gridInventory),
              (QStringList{QStringLiteral("R1/S1/C1"), QStringLiteral("R2/S-OLD/C-OLD"), QStringLiteral("R3/S1/C1")}));
    EXPECT_EQ(w->txtUnitCount->text(), QStringLiteral("3"));

    w->cmdAccept->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->ItemCounter(), 4) << "three rows listed before, one stored now";
    EXPECT_EQ(receivedUnits(), QStringLiteral("1/1:S-OLD/C-OLD/-/1 2/101:S1/C1/R1/1"));
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("Error Report Generated:"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Some of the Equipment was not added to the Inventory\n\n"
                                                   "Please Check your Default Printer for the Error Report"));

    // The error log, read back from the printed page.
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QStringList lines = textLines(pdfPages(pdf->writtenFiles().first()).join(u'\n'));
    const QString text = lines.join(u'\n');
    for (const char* shown : {"Inventory Receiving Report - Error Log", "Records: 2", "Equipment Already in Inventory",
                              "Batch #: 345", "S-OLD C-OLD Item Already in", "S1 C1 Item Already in"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }
}

// The model picked from its list with the mouse: what the scanner types next
// goes into the grid's first cell, not into the model box; also for the model
// the list stood on already (the first, Access Card).
TEST_P(ReceivingWindows, AfterTheModelIsPickedTheScansGoIntoTheGrid)
{
    for (const char* model : {"SER-1", "CARD-A"}) {
        SCOPED_TRACE(model);
        auto w = receivingWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->cboModel->setFocus(Qt::MouseFocusReason);
        clickModel(*w->cboModel, QLatin1String(model));
        QTest::qWait(50);
        ASSERT_EQ(w->cboModel->Value(), QVariant(QLatin1String(model)));
        scanAtFocus({QStringLiteral("n-7"), QStringLiteral("n-8")});
        EXPECT_EQ(gridTexts(*w->gridInventory), (QStringList{QStringLiteral("N-7"), QStringLiteral("N-8")}));
        EXPECT_EQ(w->cboModel->Value(), QVariant(QLatin1String(model)));
    }
}

// With "Print Error Reports To Screen" the refused units are shown in the
// preview, as every error report of the location is; without it they print.
TEST_P(ReceivingWindows, TheErrorLogFollowsPrintErrorReportsToScreen)
{
    DataFolder store;
    store.setDefault(QStringLiteral("PrintErrorReportsToScreen"), -1);
    openGlobalData(store.path());
    ASSERT_TRUE(gclsData && gclsData->dbSystem());
    storeUnit(1, 1, "S-OLD", "C-OLD");
    const auto previews = [] {
        QList<print::PrintPreviewWindow*> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<print::PrintPreviewWindow*>(top); p && p->isVisible()) { found.append(p); }
        }
        return found;
    };
    for (const bool toScreen : {true, false}) {
        SCOPED_TRACE(toScreen ? "to the screen" : "to the printer");
        store.setDefault(QStringLiteral("PrintErrorReportsToScreen"), toScreen ? -1 : 0);
        messages.clear();
        auto w = receivingWindow();
        w->cboModel->setValue(QStringLiteral("RX-300"));
        for (const char* text : {"r9", "s-old", "c-old"}) { scan(*w->gridInventory, QLatin1String(text)); }
        w->cmdAccept->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        if (toScreen) {
            EXPECT_TRUE(pdf->writtenFiles().isEmpty());
            ASSERT_EQ(previews().size(), 1);
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            for (print::PrintPreviewWindow* p : previews()) { p->close(); }
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_TRUE(previews().isEmpty());
            EXPECT_EQ(pdf->writtenFiles().size(), 1);
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().title, QStringLiteral("Error Report Generated:"));
        }
    }
}

TEST_P(ReceivingWindows, AcceptWithoutAModelOrWithAFailingRowKeepsTheWindowAndStoresNothing)
{
    auto w = receivingWindow();
    w->cmdAccept->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select Model First"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Model Required:"));
    EXPECT_TRUE(w->isVisible());

    // Cable is counted: a quantity the grid does not take stays out of it.
    w->cboModel->setValue(QStringLiteral("CABLE"));
    EXPECT_EQ(captions(*w->gridInventory), QStringList{QStringLiteral("Quantity")});
    for (const char* text : {"40", "x5"}) { scan(*w->gridInventory, QLatin1String(text)); }
    EXPECT_EQ(gridTexts(*w->gridInventory), (QStringList{QStringLiteral("40"), QStringLiteral("5")}));

    // Another workstation's bulk row took the next number meanwhile: the
    // pass fails at its second row and stores nothing at all.
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity) VALUES (2, 502, 'CABLE', 1)");
    messages.clear();
    w->cmdAccept->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("frmInvLoad.cmdAccept_Click"))) << texts().join(u'|').toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ItemCounter(), 3);
    EXPECT_EQ(bulkRows(), QStringLiteral("2/502:CABLE/1/-"));
    EXPECT_EQ(w->gridInventory->Rows(), 2);

    // Once that is out of the way, the same grid is received once.
    exec("DELETE FROM tblInventoryBulk");
    messages.clear();
    w->cmdAccept->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->ItemCounter(), 5);
    EXPECT_EQ(bulkRows(), QStringLiteral("2/501:CABLE/40/345 2/502:CABLE/5/345"));
    EXPECT_TRUE(pdf->writtenFiles().isEmpty()) << "nothing refused, nothing printed";
}

TEST_P(ReceivingWindows, AnOrderIsEnteredReceivedOnEditedAndPrinted)
{
    gbDeleteAuthority = true;
    auto listing = std::make_unique<frmPurchasesLst>();
    listing->setDataDatabase(db);
    listing->show();
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Equipment Purchases"));
    listing->cmdAdd()->click();
    frmPurchasesAdd* w = lastOpened<frmPurchasesAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Purchase Order"));
    EXPECT_EQ(w->txtEnteredby->text(), QStringLiteral("CLERK"));
    EXPECT_EQ(w->cboLocationNum->Value().toInt(), 2) << "the workstation's location";

    // Receiving needs a saved order first.
    w->cmdLoadScannerData->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Save Purchase Order First"));

    QTest::keyClicks(w->txtInvoiceNum, QStringLiteral("inv-9"));
    EXPECT_EQ(w->txtInvoiceNum->text(), QStringLiteral("INV-9"));
    w->datDateReceived->setDate(QDate(2024, 3, 3));
    w->cboDistributorId->setValue(7);
    w->cmdNew()->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit PurchaseOrderNum: 341"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, PurchaseOrderNum, InvoiceNum, Enteredby, TotalItemsReceived FROM tblPurchases",
                     "%1 %2 %3 %4 %5"),
              QStringLiteral("2 341 INV-9 CLERK 0"));
    EXPECT_FALSE(w->cboLocationNum->isEnabled()) << "a saved order keeps its location";

    // Without a product line nothing is received.
    messages.clear();
    w->cmdLoadScannerData->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Product Line ID is Required"));
    w->cboProductLineID->setValue(1);

    receiveOnLoad(QStringLiteral("CABLE"), {QStringLiteral("40")});
    w->cmdLoadScannerData->click();
    receiveOnLoad(QStringLiteral("RX-300"), {QStringLiteral("r1"), QStringLiteral("s1"), QStringLiteral("c1"),
                                             QStringLiteral("r2"), QStringLiteral("s2"), QStringLiteral("c2")});
    w->cmdLoadScannerData->click();
    EXPECT_EQ(scalar("SELECT TotalItemsReceived FROM tblPurchases WHERE PurchaseOrderNum = 341"), 3);
    EXPECT_EQ(w->txtTotalItemsReceived->text(), QStringLiteral("3"));
    RecordGrid* grid = w->gridTable();
    ASSERT_EQ(grid->rows()->rowCount(), 3);

    // A bulk row is not opened; a unit is.
    const auto rowOf = [grid](const char* itemType, int item) {
        for (int r = 0; r < grid->rows()->rowCount(); ++r) {
            grid->selectRow(r);
            grid->setCurrentIndex(grid->model()->index(r, 0));
            if (grid->selectedValue(QStringLiteral("ItemType")).toString() == QLatin1String(itemType)
                && grid->selectedValue(QStringLiteral("ItemNum")).toInt() == item) {
                return r;
            }
        }
        return -1;
    };
    ASSERT_GE(rowOf("Bulk", 501), 0);
    w->cmdEdit->click();
    EXPECT_EQ(lastOpened<frmInventoryAdd>(), nullptr);
    ASSERT_GE(rowOf("Receiver/Serialized", 101), 0);
    w->cmdEdit->click();
    frmInventoryAdd* unit = lastOpened<frmInventoryAdd>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->txtSerialNumber->text(), QStringLiteral("S1"));

    // Delete takes the bulk row shown, not the unit of the same number.
    exec("UPDATE tblInventoryBulk SET ItemNum = 101");
    grid->requery();
    ASSERT_GE(rowOf("Bulk", 101), 0);
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Inventory Item?"));
    EXPECT_EQ(bulkRows(), QString());
    EXPECT_EQ(receivedUnits(), QStringLiteral("2/101:S1/C1/R1/1 2/102:S2/C2/R2/1"));
    EXPECT_EQ(grid->rows()->rowCount(), 2);

    // Print: the order's report, its units on the page.
    QFile file(folder.file(QStringLiteral("InventoryPurchases.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reports::shippedReport(QStringLiteral("InventoryPurchases.rpt")));
    file.close();
    messages.clear();
    w->cmdPrint->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QString printed = pdfPages(pdf->writtenFiles().first()).join(u'\n');
    for (const char* shown : {"Purchase Order 341", "INV-9", "Sky Supply", "S1", "C2", "R2", "03/03/2024"}) {
        EXPECT_TRUE(printed.contains(QLatin1String(shown))) << shown << "\n" << printed.toStdString();
    }

    // The listing: an order with items received cannot be deleted.
    listing->refresh();
    listing->showDeleteState();
    EXPECT_FALSE(listing->cmdDelete()->isEnabled());
    exec("UPDATE tblPurchases SET TotalItemsReceived = 0");
    listing->refresh();
    listing->showDeleteState();
    EXPECT_TRUE(listing->cmdDelete()->isEnabled());
    gbDeleteAuthority = false;
    listing->showDeleteState();
    EXPECT_FALSE(listing->cmdDelete()->isEnabled());
}

// A list a window cannot read while it loads, and a row the listing cannot
// read when it judges its Delete state, are shown in the error box the
// window's other handlers use; the window stays open with what it has.
TEST_P(ReceivingWindows, AFailureWhileLoadingOrJudgingARowIsShownInTheWindowsErrorBox)
{
    gbDeleteAuthority = true;
    exec("INSERT INTO tblPurchases (LocationNum, PurchaseOrderNum, InvoiceNum, TotalItemsReceived) "
         "VALUES (2, 341, 'INV-9', 0)");
    auto listing = std::make_unique<frmPurchasesLst>();
    listing->setDataDatabase(db);
    listing->show();
    EXPECT_TRUE(listing->cmdDelete()->isEnabled());
    struct Case {
        const char* broken;     // what the window meets
        const char* mended;
        const char* procedure;  // the error box's procedure
        std::function<void()> meet;
    };
    const Case cases[] = {
        {"ALTER TABLE tlkpDistributor RENAME TO tlkpDistributorGone",
         "ALTER TABLE tlkpDistributorGone RENAME TO tlkpDistributor", "frmPurchasesAdd.Form_Load",
         [this] {
             auto* w = new frmPurchasesAdd;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->setDataDatabase(db);
             w->setLocationNum(2);
             w->setPurchaseOrderNum(-1);
             w->setPushedButton(0);
             w->Display();
             EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Purchase Order")) << "the window goes on";
             w->close();
         }},
        {"ALTER TABLE tlkpProductLine RENAME TO tlkpProductLineGone",
         "ALTER TABLE tlkpProductLineGone RENAME TO tlkpProductLine", "frmInventoryAdd.Form_Load",
         [this] {
             auto* w = new frmInventoryAdd;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->setDataDatabase(db);
             w->setLocationNum(2);
             w->setItemNum(-1);
             w->setPushedButton(0);
             w->Display();
             EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Inventory Item")) << "the window goes on";
             w->close();
         }},
        // The listing's row is read again from a table that is no longer there.
        {"ALTER TABLE tblPurchases RENAME TO tblPurchasesGone", "ALTER TABLE tblPurchasesGone RENAME TO tblPurchases",
         "frmPurchasesLst.dcData_Reposition",
         [&listing] {
             listing->showDeleteState();
             EXPECT_FALSE(listing->cmdDelete()->isEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        exec(c.broken);
        messages.clear();
        c.meet();
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  ")
                                                    + QLatin1String(c.procedure)))
            << messages.last().text.toStdString();
        exec(c.mended);
    }
}

TEST_P(ReceivingWindows, TheTransferAsksForBothChoicesAndSaysWhatMoved)
{
    exec("INSERT INTO tblPurchases (LocationNum, PurchaseOrderNum, DateReceived, Enteredby) VALUES "
         "(2, 345, '2024-03-03', 'CLERK'), (2, 346, '2024-03-04', 'CLERK')");
    storeUnit(2, 1, "IN", "IN", false, false, 345);
    storeUnit(2, 2, "SOLD", "SOLD", false, true, 345);
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity, PurchaseOrderNum) "
         "VALUES (2, 501, 'CABLE', 40, 345)");
    frmTransferInventory w;
    w.setDataDatabase(db);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Transfer Inventory"));
    ASSERT_EQ(w.cboPurchaseLocNum->Rows(), 2);

    w.cmdTransfer->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select the Purchase Order to Transfer"));
    w.cboPurchaseLocNum->setValue(QStringLiteral("345"));
    w.cmdTransfer->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select the Location to Transfer to"));
    EXPECT_EQ(scalar("SELECT LocationNum FROM tblPurchases WHERE PurchaseOrderNum = 345"), 2);

    w.cboToLocationNum->setValue(1);
    w.cmdTransfer->click();
    EXPECT_EQ(messages.last().title, QStringLiteral("Update Completed:"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Inventory Transfer Complete ..\n\n1 Item(s) and 1 Bulk Item Row(s) moved\n"
                                                   "1 Item(s) Assigned to Customers stay with their Orders"));
    EXPECT_EQ(scalar("SELECT LocationNum FROM tblPurchases WHERE PurchaseOrderNum = 345"), 1);
    // The list was read again: the order shows at its new location.
    EXPECT_EQ(w.cboPurchaseLocNum->Columns(3).Value.toInt(), 1);

    // A second Transfer of the same choice moves it to where it already is.
    w.cmdTransfer->click();
    EXPECT_EQ(messages.last().title, QStringLiteral("Update Completed:"));
    EXPECT_EQ(rowsAs("SELECT SerialNumber, LocationNum FROM tblInventory ORDER BY ItemNum", "%1@%2"),
              QStringLiteral("IN@1 SOLD@2"));
}

} // namespace

namespace {

// A person's walk through receiving, with pictures for a person to look at:
// the listing, a new order typed in and saved, the receiving window with
// scans typed into its grid (two of them already in stock), the order with
// its units, and the printed error log as a PDF file. Written into the folder
// named by QUENZAR_SCREENSHOTS. Run by hand under a display:
//   QUENZAR_SCREENSHOTS=/tmp/shots xvfb-run -a build/tests/inventory/test_inventory
//     --gtest_also_run_disabled_tests --gtest_filter='*ReceivingWalk*'
TEST_P(ReceivingWindows, DISABLED_ReceivingWalk)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    printer.reset();
    auto errorLog = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                       print::PdfOutput::numberedFiles(out + u'/', QStringLiteral("error-log")));
    printer.emplace(errorLog);
    storeUnit(1, 1, "R0045123", "0001-7712", true);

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
    const auto typeInto = [](QWidget* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, text);
    };

    auto* listing = static_cast<frmPurchasesLst*>(windowOpeners().show(
        QStringLiteral("frmPurchasesLst"), {}, [this](QWidget& w) { static_cast<frmPurchasesLst&>(w).setDataDatabase(db); }));
    QTest::mouseClick(listing->cmdAdd(), Qt::LeftButton);
    frmPurchasesAdd* order = lastOpened<frmPurchasesAdd>();
    ASSERT_NE(order, nullptr);
    typeInto(order->txtInvoiceNum, QStringLiteral("inv-2024-77"));
    typeInto(order->datDateReceived->lineEdit(), QStringLiteral("03/03/2024"));
    order->cboDistributorId->setValue(7);
    order->cboProductLineID->setValue(1);
    shoot(order, "01-new-order.png");
    QTest::mouseClick(order->cmdNew(), Qt::LeftButton);
    shoot(order, "02-saved-order.png");

    windowOpeners().setModalRunner([&](QWidget& window) {
        auto& receiving = static_cast<frmInvLoad&>(window);
        receiving.show();
        receiving.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&receiving));
        receiving.cboModel->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(receiving.cboModel, QStringLiteral("RX-300"));
        QTest::keyClick(receiving.cboModel, Qt::Key_Tab);
        // The scanner types into whatever has the focus, and presses Enter.
        for (const char* code : {"s00-1", "r0077001", "0001-9901", "s00-2", "r0077002", "0001-9902", "s00-3",
                                 "r0045123", "0001-7712", "s00-4", "r0077002", "0001-9902"}) {
            for (const char* key = code; *key; ++key) { QTest::keyClick(QApplication::focusWidget(), *key); }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        shoot(&receiving, "03-receiving-scanned.png");
        QTest::mouseClick(receiving.cmdAccept, Qt::LeftButton);
        return receiving.result();
    });
    QTest::mouseClick(order->cmdLoadScannerData, Qt::LeftButton);
    windowOpeners().setModalRunner({});
    shoot(order, "04-order-received.png");
    EXPECT_EQ(order->txtTotalItemsReceived->text(), QStringLiteral("2"));
    EXPECT_EQ(errorLog->writtenFiles().size(), 1);
    shoot(listing, "05-listing.png");
}

} // namespace
