// A shop's first week, through the windows as its owner goes, from a fresh
// data folder and the whole program's windows: the setup checklist and what
// it opens (organisation, programming provider, equipment model, installer,
// sales rep, promotion), a distributor and a manufacturer, a purchase order
// received by scan, a check-out and a check-in, the on-hand count, an order
// of two units installed and invoiced, the provider's income category set up
// and its statement imported from the payment batches and reconciled by the
// batch's Auto Rex, a payment window opened, the installer paid with an
// other line and his payout printed, and the payout posted as a check into
// the shop's GnuCash book, linked through the integration wizard.
//
// Each day is a step of its own below.
//
// Printing goes to PDF files that are read back; previews are written to PDF
// as their Save as PDF does.

#include "accounting/frmQBIntegrationWizard.h"
#include "accounting/frmQBPaymentAdd.h"
#include "accounting/frmQBPaymentsLst.h"
#include "app/Program.h"
#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "core/entry/RecordGrid.h"
#include "core/CommonDialog.h"
#include "core/ListingWindows.h"
#include "downloads/frmBatchDishAdd.h"
#include "downloads/frmBatchDishListing.h"
#include "downloads/frmPaymentImport.h"
#include "inventory/CompanyWindows.h"
#include "inventory/ScanGrid.h"
#include "inventory/frmInvCheckOutAdd.h"
#include "inventory/frmInvCheckOutLoad.h"
#include "inventory/frmInvLoad.h"
#include "inventory/frmInvReconcile.h"
#include "inventory/frmModelAdd.h"
#include "inventory/frmPurchasesAdd.h"
#include "inventory/CheckScanWindow.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmOrderNew.h"
#include "payouts/PayeeControls.h"
#include "payouts/frmInstallerAdd.h"
#include "payouts/frmInstallerLst.h"
#include "payouts/frmPayInstallerAdd.h"
#include "payouts/frmPayoutInstallerOtherAdd.h"
#include "payouts/frmSalesmanAdd.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "promotions/frmProgrammingProviderAdd.h"
#include "promotions/frmPromotionAdd.h"
#include "promotions/frmPromotions.h"
#include "reconciliation/IncomeInCategoryWindows.h"
#include "reconciliation/frmPaymentsAdd.h"
#include "shell/LoginSession.h"
#include "shell/MDIForm.h"
#include "shell/OrgInfo.h"
#include "shell/PasswordHash.h"
#include "shell/SetupTasks.h"
#include "shell/Startup.h"
#include "shell/frmDesktop.h"
#include "shell/frmSetupCheckList.h"
#include "tests/app/ProgramRuns.h"
#include "tests/app/WindowWalk.h"
#include "tests/platform/accounting/GnuCashBooks.h"
#include "tests/support/Keyboard.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using setupTasks::Task;

// The password of the shop's role on its server, as its owner chose it.
const QString kWeekRoleSecret = QStringLiteral("Week-Role-Secret-3");

// Types scans into a scan grid as a scanner does: the keyboard where the
// window put it, each number followed by Enter, once the grid's window is the
// one the keyboard types into (on a busy machine a window just shown may not
// be yet: keys sent before it is go to the window behind it).
void scan(ScanGrid& grid, const QStringList& numbers)
{
    QWidget* window = grid.window();
    ASSERT_TRUE(waitForKeyboard(*window)) << window->objectName().toStdString();
    for (const QString& number : numbers) {
        QWidget* at = QApplication::focusWidget();
        if (!at || (at != &grid && !grid.isAncestorOf(at))) {
            grid.setFocus(Qt::OtherFocusReason);
            at = QApplication::focusWidget();
        }
        if (!number.isEmpty()) { QTest::keyClicks(at, number); }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
}

class WeekWalk : public WindowWalk {
protected:
    void SetUp() override { startTheProgram(); }

    // A new shop, made by a new user's first run of the program: the data
    // folder offered taken; or declined, and the shop's server given in Set
    // Preferences (a database made for the shop as the README makes it, TLS
    // checked with the server's root certificate), its new shop made. The
    // first user's password is set. Then this workstation starts on what
    // that run's settings name.
    void openNewShop()
    {
        if (onServer()) {
            ASSERT_NO_FATAL_FAILURE(makeReadmeShopDatabase(QStringLiteral("week"), kWeekRoleSecret, server));
            typed = WorkstationAccount::workOnServer(server);
        }
        const WorkstationAccount::Run first = firstRun.run(QStringLiteral("WEEK"), QStringLiteral("exit"), typed, kWeekRoleSecret);
        ASSERT_TRUE(first.endedCleanly()) << first.output.toStdString();
        ASSERT_TRUE(first.said(QStringLiteral("FIRST USER")) && first.said(QStringLiteral("MAIN WINDOW"))) << first.output.toStdString();
        EXPECT_EQ(first.said(QStringLiteral("Make a new shop's data there now?")), onServer()) << first.output.toStdString();
        QSettings kept(firstRun.settingsFile(), QSettings::IniFormat);
        if (onServer()) {
            server = dao::server::Settings::fromSettings(kept);
        } else {
            folder = kept.value(QStringLiteral("SystemDB")).toString();
        }
        ASSERT_NO_FATAL_FAILURE(startWorkstation());
    }

    // What a workstation's start does with the store in its settings. The
    // server is named there without a login: its data opens only as the
    // person who logs in.
    void startWorkstation()
    {
        if (onServer()) {
            QSettings settings;
            server.save(settings);
        }
        openGlobalData(onServer() ? QStringLiteral("ODBC") : QStringLiteral("ACCESS"), folder);
        ASSERT_TRUE(gclsData);
        EXPECT_EQ(gclsData->dbData() != nullptr, !onServer()) << texts();
    }

    // The shop's first user logs in with the password the first run gave.
    void logInFirstUser()
    {
        LoginSession login(*gclsData);
        ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("WEEK")),
                  LoginSession::Outcome::LoggedIn)
            << texts();
        rights = login.rights();
    }

    void TearDown() override
    {
        closeModalsLater.reset();
        closeTheProgram();
        QSettings().remove(QStringLiteral("Server"));
        resetProgramState();
    }

    // The messages shown since the last look, which are then forgotten.
    QStringList titlesSeen()
    {
        QStringList t;
        for (const ShownMessage& m : messages.shown()) { t.append(m.title); }
        messages.clear();
        return t;
    }

    // A modal window shown next is worked by `drive` once it stands (its own
    // event loop runs the timer).
    void whenModal(std::function<void(QWidget&)> drive)
    {
        closeModalsLater = std::make_unique<QTimer>();
        closeModalsLater->setInterval(30);
        QObject::connect(closeModalsLater.get(), &QTimer::timeout, [this, drive] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) { return; }
            closeModalsLater->stop();
            drive(*modal);
        });
        closeModalsLater->start();
    }

    QString text(const char* sql) { return value(*gclsData->dbData(), QString::fromUtf8(sql)).toString(); }
    // Each row of the shop's data as `pattern` (rowsAs of TestStores.h).
    QString rows(const char* sql, const char* pattern)
    {
        return rowsAs(*gclsData->dbData(), QString::fromUtf8(sql), QString::fromUtf8(pattern));
    }

    // A listing a person reads: no column cuts the values of the rows shown
    // first, and none shows a number that names a row of another table or a
    // column the program keeps for itself.
    static void expectReadable(ListingWindow* list)
    {
        ASSERT_NE(list, nullptr);
        QCoreApplication::processEvents();
        QTableView* grid = list->gridTable();
        const QFontMetrics metrics(grid->font());
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c)) { continue; }
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_FALSE(caption.endsWith(QLatin1String("ID")) || caption == QLatin1String("LocationNum")
                         || caption.startsWith(QLatin1String("QB")))
                << list->windowTitle().toStdString() << ": " << caption.toStdString();
            for (int r = 0; r < std::min(grid->model()->rowCount(), 18); ++r) {
                const QString shown = grid->model()->index(r, c).data().toString();
                EXPECT_LE(metrics.horizontalAdvance(shown), grid->columnWidth(c))
                    << list->windowTitle().toStdString() << ": " << caption.toStdString() << " cuts "
                    << shown.toStdString();
            }
        }
        // With room left in the main window, no column waits behind a scroll bar.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget()); frame && frame->mdiArea()) {
            if (frame->width() < frame->mdiArea()->viewport()->width()) {
                EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0)
                    << list->windowTitle().toStdString() << " leaves columns out of sight";
            }
        }
    }

    // With QUENZAR_SCREENSHOTS set to a folder, a picture of the window (its
    // frame within the main window) for a person to look at; nothing otherwise.
    // Run under xvfb-run -a with an empty HOME for pictures as a shop sees them.
    void shoot(QWidget* w, const QString& name) const
    {
        const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
        if (out.isEmpty() || !w) { return; }
        QDir().mkpath(out);
        QCoreApplication::processEvents();
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        frame->grab().save(out + u'/' + name + QStringLiteral(".png"));
        if (frame != main.get() && main && main->isAncestorOf(frame)) {
            main->grab().save(out + u'/' + name + QStringLiteral("-main.png"));
        }
    }

    // The days of the week.
    void setUpTheShop();
    void receiveStock();
    void checkOutAndCount();
    void takeTheOrder();
    void importStatementAndReconcile();
    void payTheInstaller();
    void postThePayout();

    TempFolder home;
    QString folder;
    // The account of the first workstation, whose first run made the shop.
    WorkstationAccount firstRun;
    // On the server: how the workstations reach the shop's database.
    dao::server::Settings server;
    // On the server: what the person setting up a workstation types in Set
    // Preferences, the shop's owner's role among it (its password is the
    // run's secret) to try the shop.
    QStringList typed;
    std::optional<RightsPolicy> rights;
    std::unique_ptr<QTimer> closeModalsLater;
    const QDate today = QDate::currentDate();
    // The week's last day, the period the statement and the payout are for.
    const QDate weekEnding = today.addDays(7 - today.dayOfWeek());
    // The units received: serial and card numbers.
    QList<std::pair<QString, QString>> units;
    QString orderNum;
};

// Monday: the setup checklist shows what a new shop lacks, and each task is
// done through the window its button opens (or the menus); the checklist
// then shows it done.
void WeekWalk::setUpTheShop()
{
    menu("mnuFileCheckList");
    auto* checklist = qobject_cast<frmSetupCheckList*>(windowOpeners().instance(QStringLiteral("frmSetupCheckList")));
    ASSERT_NE(checklist, nullptr);
    for (Task task : {Task::Organization, Task::ProgrammingProvider, Task::EquipmentSetup, Task::Installer,
                      Task::SalesRep, Task::PromotionSetup}) {
        EXPECT_EQ(checklist->madeLabel(task)->text(), QStringLiteral("None yet")) << setupTasks::info(task).field;
    }
    shoot(checklist, QStringLiteral("mon-01-checklist-new"));

    // The organisation.
    click(checklist->button(Task::Organization));
    auto* org = newest<OrgInfo>();
    ASSERT_NE(org, nullptr);
    type(org->control(QStringLiteral("CompanyName")), QStringLiteral("Orbit Satellite"));
    click(org->cmdApply());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    click(org->okButton());
    EXPECT_TRUE(area()->subWindowList().size() == 2) << "the desktop and the checklist are left";

    // A distributor and a manufacturer, from the inventory tables.
    for (const char* item : {"mnuUtilTableMainInventoryDistributorLst", "mnuUtilTableMainInventoryManufacturerLst"}) {
        menu(item);
        auto* list = qobject_cast<ListingWindow*>(activeWindow());
        ASSERT_NE(list, nullptr) << item;
        click(list->cmdAdd());
        auto* company = newest<frmCompanyAdd>();
        ASSERT_NE(company, nullptr);
        type(company->txtCompanyName, QStringLiteral("Skyline Supply"));
        click(company->cmdNew());
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
        closeWindow(company);
        closeWindow(list);
    }

    // The programming provider.
    activate(checklist);
    click(checklist->button(Task::ProgrammingProvider));
    auto* providers = newest<ListingWindow>();
    ASSERT_NE(providers, nullptr);
    click(providers->cmdAdd());
    auto* provider = newest<frmProgrammingProviderAdd>();
    ASSERT_NE(provider, nullptr);
    type(provider->txtProgrammingProviderDescription, QStringLiteral("SKYWAVE"));
    // Paid per receiver line from a statement the MIDSTATE template reads.
    choose(provider->cboIncomeInPaymentType, QStringLiteral("Receiver Category"));
    choose(provider->cboPaymentTemplate, QStringLiteral("MIDSTATE"));
    click(provider->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    closeWindow(provider);
    closeWindow(providers);

    // The receiver model.
    activate(checklist);
    click(checklist->button(Task::EquipmentSetup));
    auto* models = newest<ListingWindow>();
    ASSERT_NE(models, nullptr);
    click(models->cmdAdd());
    auto* model = newest<frmModelAdd>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->providerHint()->isHidden()) << "a provider is there";
    type(model->txtModelDesc, QStringLiteral("HD receiver"));
    type(model->txtModelNumber, QStringLiteral("dx-100"));
    pick(model->cboManufacturerID, QStringLiteral("Skyline"));
    pick(model->cboProgrammingProviderID, QStringLiteral("SKYWAVE"));
    pick(model->cboProductTypeCode, QStringLiteral("Receiver"));
    EXPECT_EQ(model->cboItemType->Value(), QVariant(QStringLiteral("Serialized")));
    EXPECT_TRUE(model->cboBarCodeScanNum->isEnabled());
    pick(model->cboBarCodeScanNum, QStringLiteral("Scan Serial and Card"));
    tick(model->chkActive);
    click(model->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(rows("SELECT ModelNumber, ItemType, BarCodeScanNum, ProgrammingProviderID FROM tlkpModel", "%1 %2 %3 %4"),
              QStringLiteral("DX-100 Serialized 2 1"));
    shoot(model, QStringLiteral("mon-02-model"));

    closeWindow(model);
    activate(models);
    expectReadable(models);
    shoot(models, QStringLiteral("mon-03-model-listing"));
    closeWindow(models);

    // The installer and the sales rep.
    activate(checklist);
    click(checklist->button(Task::Installer));
    auto* installers = newest<ListingWindow>();
    ASSERT_NE(installers, nullptr);
    click(installers->cmdAdd());
    auto* installer = newest<frmInstallerAdd>();
    ASSERT_NE(installer, nullptr);
    type(installer->txtInstaller, QStringLiteral("Ivan Installs"));
    click(installer->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    shoot(installer, QStringLiteral("mon-04-installer"));
    closeWindow(installer);
    activate(installers);
    expectReadable(installers);
    shoot(installers, QStringLiteral("mon-05-installer-listing"));
    closeWindow(installers);

    activate(checklist);
    click(checklist->button(Task::SalesRep));
    auto* reps = newest<ListingWindow>();
    ASSERT_NE(reps, nullptr);
    click(reps->cmdAdd());
    auto* rep = newest<frmSalesmanAdd>();
    ASSERT_NE(rep, nullptr);
    type(rep->txtSalesmanCode, QStringLiteral("ann"));
    type(rep->txtSalesmanFullName, QStringLiteral("Ann Archer"));
    choose(rep->cboSalesmanTypeID, QStringLiteral("Outside Sales"));
    click(rep->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    closeWindow(rep);
    activate(reps);
    expectReadable(reps);
    closeWindow(reps);

    // The promotion: a sale of two receivers, paid at its own level.
    activate(checklist);
    click(checklist->button(Task::PromotionSetup));
    auto* promotions = newest<ListingWindow>();
    ASSERT_NE(promotions, nullptr);
    click(promotions->cmdAdd());
    auto* promo = newest<frmPromotionAdd>();
    ASSERT_NE(promo, nullptr);
    type(promo->txtPromoName, QStringLiteral("two room special"));
    choose(promo->cboProgrammingProviderID, QStringLiteral("SKYWAVE"));
    choose(promo->cboPromotionTypeID, QStringLiteral("Sale"));
    date(promo->datEffDate, today.addDays(-30));
    date(promo->datExpDate, today.addYears(1));
    type(promo->txtReceivers, QStringLiteral("2"));
    tick(promo->chkPromotionActive);
    tick(promo->chkPaysInstallation);
    // Its orders are paid for by the provider (reconciled against its statement).
    tick(promo->chkCommissionPayingPromotion);
    const auto amount = [promo](const char* name, const char* money) {
        QLineEdit* box = promo->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        for (int i = 0; i < promo->vsTab->count(); ++i) {
            if (promo->vsTab->widget(i)->isAncestorOf(box)) { promo->vsTab->setCurrentIndex(i); }
        }
        type(box, QLatin1String(money));
    };
    amount("dbIncomeInstallationPrimary", "75");
    amount("dbPayoutInstallationPrimary", "75");
    amount("dbDuefromCustomerInstallation", "49.99");
    click(promo->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(rows("SELECT PromoName, DuefromCustomerInstallation, PayoutInstallationPrimary FROM tblPromotion",
                   "%1 %2 %3"),
              QStringLiteral("TWO ROOM SPECIAL 49.99 75"));
    shoot(promo, QStringLiteral("mon-06-promotion"));
    closeWindow(promo);
    activate(promotions);
    expectReadable(promotions);
    shoot(promotions, QStringLiteral("mon-07-promotion-listing"));
    closeWindow(promotions);

    // Back at the checklist: what was made shows done.
    activate(checklist);
    for (Task task : {Task::Organization, Task::ProgrammingProvider, Task::EquipmentSetup, Task::Installer,
                      Task::SalesRep, Task::PromotionSetup}) {
        EXPECT_TRUE(checklist->checkBox(task)->isChecked()) << setupTasks::info(task).field;
        EXPECT_NE(checklist->madeLabel(task)->text(), QStringLiteral("None yet")) << setupTasks::info(task).field;
    }
    shoot(checklist, QStringLiteral("mon-08-checklist-done"));
    closeWindow(checklist);
}

// Tuesday: nine receivers received on a purchase order by scanning them.
void WeekWalk::receiveStock()
{
    backToMain();
    for (int i = 1; i <= 9; ++i) {
        units.append({QStringLiteral("R%1-7731").arg(i), QStringLiteral("C%1-4455").arg(i)});
    }
    menu("mnuInventoryReceiving");
    auto* orders = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(orders, nullptr);
    click(orders->cmdAdd());
    auto* po = newest<frmPurchasesAdd>();
    ASSERT_NE(po, nullptr);
    choose(po->cboDistributorId, QStringLiteral("Skyline"));
    choose(po->cboProductLineID, QStringLiteral("Satellite"));
    type(po->txtInvoiceNum, QStringLiteral("INV-100"));
    date(po->datDateReceived, today);
    click(po->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();

    // The receiving window: the model picked from its list with the mouse,
    // then the scans typed where the keyboard went.
    whenModal([this](QWidget& window) {
        auto* receiving = qobject_cast<frmInvLoad*>(&window);
        ASSERT_NE(receiving, nullptr) << window.objectName().toStdString();
        pick(receiving->cboModel, QStringLiteral("DX-100"));
        EXPECT_EQ(receiving->cboModel->Value(), QVariant(QStringLiteral("DX-100")));
        QStringList numbers;
        for (const auto& [serial, card] : units) { numbers << serial << card; }
        scan(*receiving->gridInventory, numbers);
        EXPECT_EQ(receiving->txtUnitCount->text(), QStringLiteral("9"));
        shoot(receiving, QStringLiteral("tue-02-receiving"));
        click(receiving->cmdAccept);
    });
    click(po->cmdLoadScannerData);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(text("SELECT count(*) FROM tblInventory WHERE ModelNumber = 'DX-100'"), QStringLiteral("9"));
    shoot(po, QStringLiteral("tue-03-purchase-order"));
    closeWindow(po);
    activate(orders);
    expectReadable(orders);
    shoot(orders, QStringLiteral("tue-04-purchase-listing"));
    closeWindow(orders);
    menu("mnuInventoryListing");
    shoot(activeWindow(), QStringLiteral("tue-05-inventory-listing"));
    closeWindow(activeWindow());

    // The model's On Hand is its stock.
    menu("mnuUtilTableMainInventoryModelLst");
    auto* models = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(models, nullptr);
    click(models->cmdEdit());
    auto* model = newest<frmModelAdd>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->dbOnHand->text(), QStringLiteral("9"));
    closeWindow(model);
    closeWindow(models);
}

// Wednesday: two units go out with the installer, one comes back, and the
// shelf is counted.
void WeekWalk::checkOutAndCount()
{
    backToMain();
    menu("mnuInventoryCheckout");
    auto* batches = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(batches, nullptr);
    const auto unitsListed = [batches]() -> QString {
        const QAbstractItemModel* listed = batches->gridTable()->model();
        for (int c = 0; c < listed->columnCount(); ++c) {
            if (listed->headerData(c, Qt::Horizontal).toString().contains(QLatin1String("Units"), Qt::CaseInsensitive)) {
                return listed->rowCount() == 1 ? listed->index(0, c).data().toString() : QStringLiteral("<rows>");
            }
        }
        return QStringLiteral("<no column>");
    };
    // Scans one unit out on the batch shown, through Load Scanner Data.
    const auto scanOut = [this](frmInvCheckOutAdd* batch, int unit) {
        whenModal([this, unit](QWidget& window) {
            auto* out = qobject_cast<CheckScanWindow*>(&window);
            ASSERT_NE(out, nullptr) << window.objectName().toStdString();
            scan(*out->gridInventory, {units[unit].first, units[unit].second});
            click(out->cmdAccept);
        });
        click(batch->cmdLoadScannerData);
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    };

    // A new batch: saved, then one unit scanned out on it.
    click(batches->cmdAdd());
    auto* batch = newest<frmInvCheckOutAdd>();
    ASSERT_NE(batch, nullptr);
    choose(batch->cboInstallerID, QStringLiteral("Ivan"));
    date(batch->datDateCheckedOut, today);
    click(batch->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(activeWindow(), batch) << "the batch saved stays in front";
    scanOut(batch, 0);
    // The batch stays in front with its unit; the listing shows it when the
    // person goes back to it.
    EXPECT_EQ(activeWindow(), batch);
    EXPECT_EQ(batch->gridTable()->model()->rowCount(), 1);
    closeWindow(batch);
    activate(batches);
    EXPECT_EQ(unitsListed(), QStringLiteral("1"));

    // The batch opened again from the listing: one more unit out on it.
    click(batches->cmdEdit());
    batch = newest<frmInvCheckOutAdd>();
    ASSERT_NE(batch, nullptr);
    scanOut(batch, 1);
    EXPECT_EQ(batch->gridTable()->model()->rowCount(), 2);
    EXPECT_EQ(text("SELECT count(*) FROM tblInventory WHERE CheckedOutToInstaller <> 0"), QStringLiteral("2"));
    activate(batches);
    EXPECT_EQ(unitsListed(), QStringLiteral("2"));
    expectReadable(batches);
    shoot(batches, QStringLiteral("wed-01-checkout-listing"));
    activate(batch);
    shoot(batch, QStringLiteral("wed-02-checkout"));
    closeWindow(batch);
    closeWindow(batches);

    // One unit back.
    whenModal([this](QWidget& window) {
        auto* in = qobject_cast<CheckScanWindow*>(&window);
        ASSERT_NE(in, nullptr) << window.objectName().toStdString();
        scan(*in->gridInventory, {units[1].first, units[1].second});
        click(in->cmdAccept);
    });
    menu("mnuInventoryCheckIn");
    EXPECT_EQ(titlesSeen(), QStringList{QStringLiteral("Check In Complete:")}) << texts();
    EXPECT_EQ(text("SELECT count(*) FROM tblInventory WHERE CheckedOutToInstaller <> 0"), QStringLiteral("1"));

    // The shelf counted: the eight units in store, and the one the installer
    // has, scanned by mistake among them.
    const qsizetype printed = pdf->writtenFiles().size();
    whenModal([this](QWidget& window) {
        auto* count = qobject_cast<frmInvReconcile*>(&window);
        ASSERT_NE(count, nullptr) << window.objectName().toStdString();
        pick(count->cboModel, QStringLiteral("DX-100"));
        QStringList numbers;
        for (const auto& [serial, card] : units) { numbers << serial << card; }
        scan(*count->gridInventory, numbers);
        click(count->cmdAccept);
        click(count->cmdCancel);
    });
    menu("mnuInventoryCheckOnHand");
    EXPECT_EQ(titlesSeen(), QStringList{QStringLiteral("Missing Inventory Report Generated:")});
    const QString report = printedSince(printed);
    EXPECT_TRUE(report.contains(QLatin1String("Checked Out to Ivan"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("Not in System"))) << report.toStdString();
}

// Thursday: a new customer's order of two receivers, installed and
// activated, saved and invoiced.
void WeekWalk::takeTheOrder()
{
    backToMain();
    QTest::mouseClick(desktop->button(QStringLiteral("vseWorkSpace")), Qt::LeftButton, {}, QPoint(5, 5));
    pause();
    auto* order = newest<frmOrderNew>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->windowTitle(), QStringLiteral("Enter New Order"));
    type(order->customerPage().txtFirstName, QStringLiteral("Dana"));
    type(order->customerPage().txtLastName, QStringLiteral("Quill"));
    type(order->customerPage().txtAddr1, QStringLiteral("210 West 77th Street"));
    QTest::keyClicks(order->customerPage().txtZip, QStringLiteral("10024"));
    QTest::keyClick(order->customerPage().txtZip, Qt::Key_Tab);
    pause();
    EXPECT_EQ(order->customerPage().txtCity->text(), QStringLiteral("New York")) << text("SELECT count(*) FROM tblZipCode").toStdString();
    type(order->customerPage().txtHomePhone, QStringLiteral("2125550101"));
    choose(order->customerPage().cboSalesmanCode, QStringLiteral("Ann"));
    order->vsTab->setCurrentIndex(1);
    whenModal([](QWidget& window) {
        auto* picker = qobject_cast<frmPromotions*>(&window);
        ASSERT_NE(picker, nullptr) << window.objectName().toStdString();
        click(picker->cmdSelect());
        if (picker->isVisible()) { click(picker->cmdClose()); }
    });
    click(order->infoPage().cmdPromotionSelection);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(order->infoPage().txtPromoName->text(), QStringLiteral("TWO ROOM SPECIAL"));
    click(order->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    ASSERT_EQ(order->PushedButton(), 1);
    orderNum = order->txtOrderNum->text();
    EXPECT_EQ(order->windowTitle(), QStringLiteral("Enter New Order - Order ") + orderNum + QStringLiteral(", saved"));
    EXPECT_EQ(order->lblOrderState->text(), QStringLiteral("Saved order ") + orderNum);

    // Two receivers, each taking a unit in store.
    for (int tab = 0; tab < order->vsTab->count(); ++tab) {
        order->vsTab->setCurrentIndex(tab);
        shoot(order, QStringLiteral("thu-01-order-%1").arg(tab));
    }
    for (int line : {2, 3}) {
        click(order->infoPage().cmdAddEquipment);
        auto* equipment = newest<frmEquipmentAdd>();
        ASSERT_NE(equipment, nullptr);
        choose(equipment->cboProductTypeCode, QStringLiteral("Rec"));
        choose(equipment->cboModelNumber, QStringLiteral("DX"));
        type(equipment->txtCardNumber, units[line].second);
        tick(equipment->chkActivated);
        date(equipment->datActivationDate, today);
        click(equipment->cmdNew());
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
        shoot(equipment, QStringLiteral("thu-02-equipment"));
        closeWindow(equipment);
    }
    EXPECT_EQ(order->orderLines()->rowCount(), 2);

    // Installed and activated: the installation code of a new folder is there.
    order->vsTab->setCurrentIndex(3);
    choose(order->installationPage().cboInstaller, QStringLiteral("Ivan"));
    choose(order->installationPage().cboInstallationCode, QStringLiteral("Installation"));
    tick(order->installationPage().chkInstallationCompleted);
    date(order->installationPage().datInstallationDate, today);
    tick(order->installationPage().chkActivationCompleted);
    date(order->installationPage().datActivationDate, today);
    messages.queueAnswers({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes});
    click(order->cmdNew());
    messages.clear();
    EXPECT_EQ(text("SELECT count(*) FROM tblInventory WHERE AssignedToCustomer <> 0"), QStringLiteral("2"));
    EXPECT_EQ(rows("SELECT InstallationCompleted, ActivationCompleted, InstallationCode FROM tblOrderHeader",
                   "%1 %2 %3"), QStringLiteral("-1 -1 INST"));
    EXPECT_EQ(rows("SELECT SerialNumber FROM tblOrderDetail ORDER BY ReceiverLineNumber", "%1"),
              units[2].first + u' ' + units[3].first);
    EXPECT_EQ(rows("SELECT PromoCost, Balance FROM tblOrderHeader", "%1 %2"), QStringLiteral("49.99 49.99"));

    // The invoice, previewed, carries the balance due.
    click(order->cmdPrint);
    const QString invoice = previewsShown();
    EXPECT_TRUE(invoice.contains(QLatin1String("Quill"))) << invoice.toStdString();
    EXPECT_GE(invoice.count(QLatin1String("49.99")), 2) << invoice.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    for (int tab = 0; tab < order->vsTab->count(); ++tab) {
        order->vsTab->setCurrentIndex(tab);
        shoot(order, QStringLiteral("thu-03-order-saved-%1").arg(tab));
    }
    closeWindow(order);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    for (const char* item : {"mnuSalesOrderListing", "mnuSalesCustomerListing", "mnuSalesInstallationListing"}) {
        menu(item);
        shoot(activeWindow(), QStringLiteral("thu-04-") + QLatin1String(item));
        closeWindow(activeWindow());
    }
}

// Friday morning: the provider's statement comes; its installation category
// is set up, the statement imported from the payment batches and the batch
// reconciled by Auto Rex, which pays the order's first receiver.
void WeekWalk::importStatementAndReconcile()
{
    backToMain();
    menu("mnuIncomeInPaymentTypes");
    auto* categories = qobject_cast<ListingWindow*>(activeWindow());
    ASSERT_NE(categories, nullptr);
    click(categories->cmdAdd());
    auto* category = newest<frmIncomeInPaymentTypeAdd>();
    ASSERT_NE(category, nullptr);
    choose(category->cboProgrammingProviderID, QStringLiteral("SKYWAVE"));
    choose(category->cboIncomeInPaymentType, QStringLiteral("Receiver Category"));
    type(category->txtCategoryCode, QStringLiteral("INST"));
    pick(category->cboPaysField, QStringLiteral("PaysInstallation"));
    EXPECT_EQ(category->txtNumField->text(), QStringLiteral("dIncomeInstallationNum"));
    type(category->txtFieldCaption, QStringLiteral("INST"));
    type(category->dbSortOrderNum, QStringLiteral("1"));
    type(category->dbReceiverCount, QStringLiteral("1"));
    click(category->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    closeWindow(category);
    closeWindow(categories);

    // The statement: the first receiver's installation, for the week.
    const QString statement = home.path() + QStringLiteral("skywave-statement.csv");
    {
        QFile out(statement);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("CA Number,Receiver,Payment Type,Period Ending,Total Paid,Payment Date\r\n%1,%2,INST,%3,75.00,%3\r\n")
                      .arg(units[2].second, units[2].first, weekEnding.toString(QStringLiteral("MM/dd/yyyy")))
                      .toLatin1());
    }
    menu("mnuCommissionsProviderPaymentsDishBatches");
    auto* batches = qobject_cast<frmBatchDishListing*>(activeWindow());
    ASSERT_NE(batches, nullptr);
    click(batches->cmdImport());
    auto* import = newest<frmPaymentImport>();
    ASSERT_NE(import, nullptr);
    pick(import->cboProvider(), QStringLiteral("SKYWAVE"));
    EXPECT_EQ(import->cboTemplate()->currentText(), QStringLiteral("MIDSTATE"));
    ScopedScriptedFileDialogs files;
    files.queueFileName(statement);
    click(import->cmdBrowse());
    click(import->cmdImport());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    ASSERT_TRUE(import->lastResult().imported) << import->lblResult()->text().toStdString();
    const long batchNum = import->lastResult().batchPaymentNum;
    // It says where the statement went.
    ASSERT_FALSE(import->lastResult().archivedAs.isEmpty());
    EXPECT_TRUE(QFile::exists(import->lastResult().archivedAs));
    EXPECT_EQ(import->lblResult()->text(),
              QStringLiteral("Batch %1: 1 payment(s) imported, total $75.00. The statement was moved to %2.")
                  .arg(batchNum)
                  .arg(import->lastResult().archivedAs));

    // The batch window the import opened: Auto Rex reconciles it.
    auto* batch = newest<frmBatchDishAdd>();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->BatchPaymentNum(), batchNum);
    ASSERT_TRUE(batch->cmdAutoRex()->isEnabled());
    const qsizetype printed = pdf->writtenFiles().size();
    click(batch->cmdAutoRex());
    // What the run tells: the statement's line matched and paid, and the run done.
    EXPECT_EQ(texts(), "Automatic Reconciliation:: All 1 statement line(s) of the payment were matched against the "
                       "Quenzar Orders.\n\n1 payment(s) paid: $75.00.|Quenzar: Commission Payment Reconciliation Complete");
    messages.clear();
    EXPECT_TRUE(batch->chkReconciled()->isChecked());
    EXPECT_EQ(rows("SELECT dIncomeInstallationPaid, dIncomeInstallationAmount FROM tblOrderDetail "
                   "ORDER BY ReceiverLineNumber",
                   "(%1 %2)"),
              QStringLiteral("(-1 75) (0 0)"));
    EXPECT_EQ(rows("SELECT NumberofInstallations, Commission FROM tblIncomePayments", "%1 %2"), QStringLiteral("1 75"));
    // Every line matched: no exception report is printed; the batch's payment
    // types that no category knows are printed in every run, none here.
    const QString reports = printedSince(printed) + previewsShown();
    EXPECT_FALSE(reports.contains(QStringLiteral("Payment Reconciliation Exceptions"))) << reports.toStdString();
    EXPECT_TRUE(reports.contains(QStringLiteral("Quenzar: Missing Payment Types"))) << reports.toStdString();
    EXPECT_TRUE(reports.contains(QStringLiteral("Records: 0"))) << reports.toStdString();
    shoot(batch, QStringLiteral("fri-00-batch-reconciled"));
    closeWindow(batch);
    closeWindow(import);
    closeWindow(batches);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
}

// Friday: the installer is paid for the week, with an other line, and his
// payout printed.
void WeekWalk::payTheInstaller()
{
    backToMain();
    // A new payment of the provider starts at 0.00 (its statement comes later).
    menu("mnuCommissionsReceivePayment");
    auto* payment = newest<frmPaymentsAdd>();
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->dbCommission->text(), QStringLiteral("0.00"));
    EXPECT_EQ(payment->dbNetAmount->text(), QStringLiteral("0.00"));
    closeWindow(payment);

    menu("mnuCommissionPayInstaller");
    auto* pay = newest<payouts::PayoutWindow>();
    ASSERT_NE(pay, nullptr);
    choose(pay->cboPayee, QStringLiteral("Ivan"));
    date(pay->datPeriodEndingDate, weekEnding);
    ASSERT_EQ(pay->gridTable()->model()->rowCount(), 1) << texts();
    click(pay->cmdSelectAll);
    click(pay->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    ASSERT_EQ(pay->PushedButton(), 1);
    // The other line: mileage.
    pay->vseGrid()->setCurrentIndex(1);
    whenModal([](QWidget& window) {
        auto* line = qobject_cast<payouts::PayoutOtherWindow*>(&window);
        ASSERT_NE(line, nullptr) << window.objectName().toStdString();
        type(line->txtPromoName, QStringLiteral("Mileage"));
        type(line->dbAmount, QStringLiteral("10"));
        click(line->cmdNew());
        click(line->cmdClose());
    });
    click(pay->otherLines()->cmdAdd());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(rows("SELECT InstallationPayout, InstallationChargeBack FROM tblPayoutInstaller", "%1 %2"),
              QStringLiteral("75 10"));
    shoot(pay, QStringLiteral("fri-01-payout"));
    const qsizetype printed = pdf->writtenFiles().size();
    click(pay->cmdPrint);
    const QString payout = printedSince(printed) + previewsShown();
    EXPECT_TRUE(payout.contains(QLatin1String("85.00"))) << payout.toStdString();
    EXPECT_TRUE(payout.contains(QLatin1String("Mileage"))) << payout.toStdString();
    closeWindow(pay);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
}

// Friday evening: the shop's GnuCash book linked through the integration
// wizard the setup checklist opens (the book, its bank account and the
// installer expense account), the installer linked to the book's vendor from
// the installer listing the wizard opens, and the week's payout posted from
// Post Payment Into QB: the book holds the one check.
void WeekWalk::postThePayout()
{
    backToMain();
    TempFolder books;
    const GnuCashBook book(books.file(QStringLiteral("shop.gnucash")), BookFormat::Sqlite, shopBook());
    QAction* post = main->mainMenu().item(QStringLiteral("mnuQBInstallerPost"));
    ASSERT_NE(post, nullptr);
    EXPECT_FALSE(post->isEnabled()) << "no book is linked yet";

    menu("mnuFileCheckList");
    auto* checklist = qobject_cast<frmSetupCheckList*>(windowOpeners().instance(QStringLiteral("frmSetupCheckList")));
    ASSERT_NE(checklist, nullptr);
    bool wizardDone = false;
    whenModal([&](QWidget& window) {
        auto* wizard = qobject_cast<frmQBIntegrationWizard*>(&window);
        ASSERT_NE(wizard, nullptr) << window.objectName().toStdString();
        const auto button = [wizard](const char* name) { return child<QPushButton>(wizard, name); };
        const auto page = [wizard](int n) { return wizard->vseIntegrationWizard->currentIndex() == n; };

        // The book: chosen with Browse, its access checked.
        pick(wizard->cboAccountingSystem, QStringLiteral("QuickBooks"));
        ASSERT_TRUE(wizard->vseQuickBooks->isVisible());
        ScopedScriptedFileDialogs files;
        files.queueFileName(book.path());
        click(button("cmdBrowseQuickBooksLocation"));
        EXPECT_EQ(wizard->txtQuickBooksLocation->text(), book.path());
        click(button("cmdRequestAccessQB"));
        EXPECT_EQ(titlesSeen(), QStringList{QStringLiteral("QuickBooks Link is Active:")});
        shoot(wizard, QStringLiteral("fri-02-wizard-book"));
        click(button("cmdNext1"));
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
        ASSERT_TRUE(page(1));

        // The accounts the checks are written to.
        pick(wizard->cboAccountingSystemBankAccount, QStringLiteral("Assets:Checking"));
        pick(wizard->cboInstallerExpenseAccount, QStringLiteral("Expenses:Installer Payouts"));
        tick(wizard->chkPostInstallerPayintoQB);
        shoot(wizard, QStringLiteral("fri-03-wizard-accounts"));
        click(button("cmdNext2"));
        ASSERT_TRUE(page(2));
        shoot(wizard, QStringLiteral("fri-04-wizard-installers"));

        // The installer linked to his vendor in the book, through the
        // listing the wizard opens; the wizard comes back when it closes.
        click(button("cmdInstallerListing"));
        EXPECT_FALSE(wizard->isVisible());
        auto* installers = newest<frmInstallerLst>();
        ASSERT_NE(installers, nullptr);
        EXPECT_EQ(activeWindow(), installers);
        click(installers->cmdEdit());
        auto* installer = newest<frmInstallerAdd>();
        ASSERT_NE(installer, nullptr);
        EXPECT_EQ(installer->txtInstaller->text(), QStringLiteral("Ivan Installs"));
        installer->vsTab->setCurrentIndex(frmInstallerAdd::PaymentTab);
        ASSERT_TRUE(installer->payee.cboQBListID->isEnabled()) << texts();
        pick(installer->payee.cboQBListID, QStringLiteral("Ace Dish Installs"));
        shoot(installer, QStringLiteral("fri-05-installer-vendor-link"));
        click(installer->cmdNew());
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
        closeWindow(installer);
        activate(installers);
        closeWindow(installers);
        EXPECT_TRUE(wizard->isVisible()) << "the wizard comes back";
        ASSERT_TRUE(page(2));

        click(button("cmdNext3"));
        click(button("cmdNext4"));
        ASSERT_TRUE(page(4));
        shoot(wizard, QStringLiteral("fri-06-wizard-post-checks"));
        click(button("cmdFinished"));
        EXPECT_TRUE(messages.shown().isEmpty()) << texts();
        wizardDone = true;
    });
    click(checklist->button(Task::AccountingSystem));
    ASSERT_TRUE(wizardDone);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_TRUE(checklist->checkBox(Task::AccountingSystem)->isChecked());
    EXPECT_EQ(text("SELECT QBListID FROM tlkpInstaller"), book.vendor(QStringLiteral("Ace Dish Installs")));
    closeWindow(checklist);

    // The posting command is there at once, without a new start.
    backToMain();
    EXPECT_TRUE(post->isEnabled());
    menu("mnuQBInstallerPost");
    auto* batches = qobject_cast<frmQBPaymentsLst*>(activeWindow());
    ASSERT_NE(batches, nullptr);
    click(batches->cmdAdd());
    auto* batch = newest<frmQBPaymentAdd>();
    ASSERT_NE(batch, nullptr);
    date(batch->datPeriodEndingDate, weekEnding);
    ASSERT_EQ(batch->gridTable()->model()->rowCount(), 1) << texts();
    click(batch->cmdSelectAll);
    shoot(batch, QStringLiteral("fri-07-post-payment"));
    click(batch->cmdNew());
    EXPECT_EQ(titlesSeen(), QStringList{QStringLiteral("Payments Posted:")}) << texts();
    EXPECT_EQ(batch->PushedButton(), 1);
    EXPECT_EQ(rows("SELECT PostedInQB, QBBatchNum FROM tblPayoutInstaller", "%1 %2"), QStringLiteral("-1 1"));
    shoot(batch, QStringLiteral("fri-08-payment-posted"));
    closeWindow(batch);
    activate(batches);
    EXPECT_EQ(batches->gridTable()->model()->rowCount(), 1);
    expectReadable(batches);
    shoot(batches, QStringLiteral("fri-09-post-listing"));
    closeWindow(batches);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();

    // The book holds one balanced check of the payout's 85.00, to the
    // installer's vendor, paid from the bank account.
    EXPECT_EQ(book.payments(QStringLiteral("Expenses:Installer Payouts")),
              QStringList{QStringLiteral("Ace Dish Installs 85")});
    EXPECT_EQ(book.payments(QStringLiteral("Assets:Checking")), QStringList{QStringLiteral("Ace Dish Installs -85")});
}

// A busy machine's order of events, forced: the scan window is shown over
// the active window and the scan comes before the window system has made it
// the active one. The numbers land in its grid, none in the window behind.
TEST(WalkScanning, WaitsUntilTheScanWindowShownOverTheActiveOneTakesTheKeys)
{
    QWidget behind;
    auto* typedBehind = new QLineEdit(&behind);
    behind.show();
    ASSERT_TRUE(waitForKeyboard(behind));
    typedBehind->setFocus(Qt::OtherFocusReason);

    frmInvCheckOutLoad window(&behind);
    window.setScanMode(2);
    window.show();
    scan(*window.gridInventory, {QStringLiteral("R1-7731"), QStringLiteral("C1-4455")});

    EXPECT_EQ(typedBehind->text(), QString());
    const QList<inventory::ScanRow> rows = window.gridInventory->scannedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(inventory::kSerialNumberColumn), QStringLiteral("R1-7731"));
    EXPECT_EQ(rows[0].value(inventory::kCardNumberColumn), QStringLiteral("C1-4455"));
}

TEST_P(WeekWalk, AShopsFirstWeekRunsThroughTheWindows)
{
    ASSERT_NO_FATAL_FAILURE(openNewShop());
    ASSERT_NO_FATAL_FAILURE(logInFirstUser());
    openMainWindow(*rights);
    ASSERT_NO_FATAL_FAILURE(setUpTheShop());
    ASSERT_NO_FATAL_FAILURE(receiveStock());
    ASSERT_NO_FATAL_FAILURE(checkOutAndCount());
    ASSERT_NO_FATAL_FAILURE(takeTheOrder());
    ASSERT_NO_FATAL_FAILURE(importStatementAndReconcile());
    ASSERT_NO_FATAL_FAILURE(payTheInstaller());
    ASSERT_NO_FATAL_FAILURE(postThePayout());

    // The week ends: File > Exit, answered Yes.
    messages.queueAnswer(MsgAnswer::Yes);
    menu("mnuFileExit");
    EXPECT_EQ(titlesSeen(), QStringList{QStringLiteral("Close Option")});
    EXPECT_FALSE(gclsData);

    // Another workstation of the shop: on the server, a new user's first run
    // that chooses the same server as the first one did, which finds the shop
    // there; with the folder, another account given it. It logs in and opens
    // the week's order.
    WorkstationAccount second;
    if (!onServer()) { second.useFolder(folder); }
    const WorkstationAccount::Run next =
        second.run(QStringLiteral("WEEK"), QStringLiteral("open+end"), typed, kWeekRoleSecret);
    EXPECT_TRUE(next.endedCleanly()) << next.output.toStdString();
    EXPECT_TRUE(next.said(QStringLiteral("LOGIN ASKED"))) << next.output.toStdString();
    EXPECT_FALSE(next.said(QStringLiteral("Make a new shop's data there now?"))) << next.output.toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("ORDER OPENED ")), QStringList{orderNum + QStringLiteral(" Quill")})
        << next.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, WeekWalk, everyStore(), storeName);

} // namespace
