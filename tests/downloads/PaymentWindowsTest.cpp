// The provider payment windows as a person uses them: a statement imported
// through the import window and looked at in its batch window; a statement
// whose lines do not read, listed and not saved; the three payment listings'
// search filter and its banner; the batch listing's Import, Edit and Delete;
// the batch window's Auto Rex, which marks the batch reconciled only when the
// run finished.

#include "core/CommonDialog.h"
#include "core/controls/GridCombo.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "core/search/frmSearch.h"
#include "downloads/DownloadsWindows.h"
#include "downloads/PaymentBatches.h"
#include "downloads/frmBatchDishAdd.h"
#include "downloads/frmBatchDishListing.h"
#include "downloads/frmPaymentImport.h"
#include "downloads/frmPaymentListings.h"
#include "shell/MainMenu.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/downloads/DownloadsTestSupport.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

const QStringList kDowpay = {
    QStringLiteral("Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,Disqualified,Total,Description,"
                   "Type,State,Zip"),
    QStringLiteral("R1001,ACH,20261130,20261102,\"Smith, John\",R0012345678,S1234567890,20261105,,45.00,Activation,"
                   "PRIMACT230,TX,75001"),
    QStringLiteral("R1002,ACH,20261130,20261103,Garcia Maria,R0012345679,S1234567891,,,-12.50,Charge back,DHP-PRIM,OK,"),
    QStringLiteral("R1003,ACH,20261130,20261104,Lee Kim,R0012345680,,20261105,,10.00,No card,QFPI,TX,75002"),
};

// The windows on each store: the data folder and the shop's server.
class PaymentWindows : public WindowFixture, public ::testing::WithParamInterface<Store> {
protected:
    PaymentWindows() : WindowFixture(Start{.userId = QStringLiteral("CLERK"), .dataDatabase = false}), store(GetParam()) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        db = store.dataPtr();
        QSettings().remove(QStringLiteral("FormPositions"));
        const QStringList before = windowOpeners().names();
        downloads::registerWindows();
        for (const QString& name : windowOpeners().names()) {
            if (!before.contains(name)) { registered.append(name); }
        }
        area.resize(1400, 900);
        area.show();
        windowOpeners().setMdiArea(&area);
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription, "
             "PaymentTemplate, IncomeInPaymentType) VALUES (1, 'Dish Network', 'MIDSTATE', 5), "
             "(3, 'Pegasus', NULL, 2), (5, 'DirecTV', NULL, 3)");
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        downloads::setAutoRexRunner({});
        db.reset();
        WindowFixture::TearDown();
        windowOpeners().setMdiArea(nullptr);
        for (const QString& name : registered) { windowOpeners().unregisterOpener(name); }
    }

    template <class W>
    W* showWindow(const QString& name)
    {
        return qobject_cast<W*>(windowOpeners().show(name, {}, [this](QWidget& w) {
            if (auto* listing = qobject_cast<ListingWindow*>(&w)) { listing->setDataDatabase(db); }
            if (auto* importWindow = qobject_cast<frmPaymentImport*>(&w)) { importWindow->setDataDatabase(db); }
        }));
    }

    // The import window filled in as a person does: provider, file, Import.
    frmPaymentImport* importStatement(const QString& provider, const QString& file, const QString& templateName = {})
    {
        auto* window = showWindow<frmPaymentImport>(QStringLiteral("frmPaymentImport"));
        if (!window) { return nullptr; }
        window->cboProvider()->setCurrentIndex(window->cboProvider()->findText(provider));
        window->cboProvider_Click();
        if (!templateName.isEmpty()) { window->cboTemplate()->setCurrentText(templateName); }
        files.queueFileName(file);
        window->cmdBrowse()->click();
        window->cmdImport()->click();
        return window;
    }

    static void answerSearch(const QString& field, const QString& value, const char* button)
    {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), value);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
    }

    // Every row's value of one field of the listing, in the grid's order.
    static QList<QVariant> listed(ListingWindow& w, const QString& field)
    {
        QList<QVariant> values;
        auto* model = w.model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        for (int r = 0; r < model->rowCount(); ++r) {
            model->setCurrentRow(r);
            values.append(w.recordset()->Fields(field).Value());
        }
        return values;
    }

    DownloadsFolder store;
    ScopedScriptedFileDialogs files;
    QStringList registered;
    QMdiArea area;
};

INSTANTIATE_TEST_SUITE_P(, PaymentWindows, everyStore(), storeName);

TEST_P(PaymentWindows, AStatementImportedThroughTheWindowOpensInItsBatchWindow)
{
    const QString file = store.writeStatement(QStringLiteral("dish-november.csv"), kDowpay);
    gsImportLocation = store.importFolder();
    // The provider's own template is MIDSTATE; this statement is a DOWPAY one.
    frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(files.last().startDirectory, store.importFolder());
    ASSERT_TRUE(window->lastResult().imported);
    const long batch = window->lastResult().batchPaymentNum;
    EXPECT_EQ(window->prgImport()->value(), window->prgImport()->maximum());
    // It says where the statement went.
    EXPECT_EQ(window->lblResult()->text(),
              QStringLiteral("Batch %1: 2 payment(s) imported, total $32.50. 1 line(s) left out. The statement was "
                             "moved to %2.").arg(batch).arg(store.historyFolder() + QStringLiteral("DOW00004.TXT")));
    ASSERT_EQ(window->lstLines()->count(), 1);
    // The field is named as the store's table names it, in any letter case.
    EXPECT_EQ(window->lstLines()->item(0)->text().toLower(),
              QStringLiteral("line 4: canum is empty: the line is not imported"));
    EXPECT_EQ(DownloadsFolder::filesOf(store.historyFolder()), QStringList(QStringLiteral("DOW00004.TXT")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Enteredby FROM tblPayments WHERE BatchPaymentNum = %1").arg(batch)),
              QVariant(QStringLiteral("CLERK")));

    // The batch window: the batch and its two lines; no automated
    // reconciliation is installed, so Auto Rex cannot be pressed.
    auto* batchWindow = lastOpened<frmBatchDishAdd>();
    ASSERT_NE(batchWindow, nullptr);
    EXPECT_EQ(batchWindow->BatchPaymentNum(), batch);
    EXPECT_EQ(batchWindow->findChild<QLineEdit*>(QStringLiteral("txtNumberofPayments"))->text(), QStringLiteral("2"));
    EXPECT_EQ(batchWindow->findChild<QLineEdit*>(QStringLiteral("txtPaymentTotal"))->text(), QStringLiteral("32.50"));
    ASSERT_NE(batchWindow->lines(), nullptr);
    EXPECT_EQ(batchWindow->lines()->title(), QStringLiteral("Dish Network Payments"));
    EXPECT_EQ(batchWindow->lines()->grid()->rows()->rowCount(), 2);
    EXPECT_FALSE(batchWindow->cmdAutoRex()->isEnabled());
    EXPECT_FALSE(batchWindow->chkReconciled()->isChecked());
}

// The same statement brought in again: the window asks, naming the batch it
// went into; No leaves everything as it was, Yes imports it as a new batch.
TEST_P(PaymentWindows, AStatementImportedBeforeIsImportedAgainOnlyWhenThePersonSaysYes)
{
    const QString file = store.writeStatement(QStringLiteral("dish-november.csv"), kDowpay);
    frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->lastResult().imported);
    const long batch = window->lastResult().batchPaymentNum;
    const QString entered = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

    for (const int answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        store.writeStatement(QStringLiteral("dish-november.csv"), kDowpay);
        messages.clear();
        messages.queueAnswer(answer);
        window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
        ASSERT_NE(window, nullptr);
        ASSERT_GE(messages.shown().size(), 1);
        const ShownMessage& asked = messages.shown().first();
        EXPECT_EQ(asked.title, QStringLiteral("Statement Imported Before"));
        EXPECT_EQ(asked.text, QStringLiteral("This statement was imported before: it went into payment batch %1 "
                                             "(imported on %2 by CLERK).\n\nDo you want to import it again as a new "
                                             "batch?").arg(batch).arg(entered));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2);
        if (answer == MsgAnswer::No) {
            EXPECT_FALSE(window->lastResult().imported);
            EXPECT_EQ(window->lblResult()->text(),
                      QStringLiteral("The statement was not imported again: it is payment batch %1.").arg(batch));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayments").toInt(), 1);
            EXPECT_TRUE(QFile::exists(file));
        } else {
            ASSERT_TRUE(window->lastResult().imported);
            EXPECT_NE(window->lastResult().batchPaymentNum, batch);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayments").toInt(), 2);
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

TEST_P(PaymentWindows, LinesThatDoNotReadAreListedAndNothingIsSaved)
{
    QStringList lines = kDowpay;
    lines.append(QStringLiteral("R1004,ACH,20261131,20261104,Lee Kim,R0012345680,S1,,,10.00,Bad date,QFPI,TX,75002"));
    lines.append(QStringLiteral("R1005,ACH,20261130,20261104,Lee Kim,R0012345680,S2,,,ten,Bad amount,QFPI,TX,75002"));
    const QString file = store.writeStatement(QStringLiteral("bad.csv"), lines);
    frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->lastResult().imported);
    EXPECT_EQ(texts(), QStringList(QStringLiteral(
                           "The statement was not imported: 2 line(s) were refused. Nothing was saved.")));
    ASSERT_EQ(window->lstLines()->count(), 3);
    // The fields are named as the store's table names them, in any letter case.
    EXPECT_EQ(window->lstLines()->item(0)->text().toLower(),
              QStringLiteral("line 5: forperiodending: '20261131' is not a date"));
    EXPECT_EQ(window->lstLines()->item(1)->text().toLower(), QStringLiteral("line 6: totalpaid: 'ten' is not an amount"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayments").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPaymentsDishNetwork").toInt(), 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(lastOpened<frmBatchDishAdd>(), nullptr);
}

// A statement in an 8-bit code page is imported with its names as written,
// and the window says it was read as Windows-1252; one in UTF-8 says
// nothing of it; one that mixes the two lists its line and saves nothing.
TEST_P(PaymentWindows, AStatementSaysHowItsTextWasReadAndOneOfTwoEncodingsIsRefused)
{
    QStringList lines = kDowpay;
    lines[2].replace(QStringLiteral("Garcia Maria"), QStringLiteral(u"García María"));
    const QString file = store.importFolder() + QStringLiteral("dish.csv");
    const QString readAs = QStringLiteral("The statement is not in UTF-8: its text was read as Windows-1252 (Western "
                                          "European).");
    for (const bool eightBit : {true, false}) {
        SCOPED_TRACE(eightBit ? "Windows-1252" : "UTF-8");
        store.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        writeBytes(file, eightBit ? text.toLatin1() : text.toUtf8());
        frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->lastResult().imported) << texts().join(u'|').toStdString();
        EXPECT_EQ(window->lblResult()->text().contains(readAs), eightBit) << window->lblResult()->text().toStdString();
        EXPECT_EQ(scalar("SELECT ReferenceNumber2 FROM tblPaymentsDishNetwork WHERE ReferenceNumber = 'R1002'"),
                  QVariant(QStringLiteral(u"García María")));
    }

    messages.clear();
    lines[1].replace(QStringLiteral("Smith, John"), QStringLiteral(u"Åsa Smith"));
    writeBytes(file, (lines.mid(0, 2).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()
                         + (lines.mid(2).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    const QVariant before = scalar("SELECT COUNT(*) FROM tblPayments");
    frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->lastResult().imported);
    EXPECT_EQ(texts(), QStringList(QStringLiteral(
                           "The statement was not imported: 1 line(s) were refused. Nothing was saved.")));
    ASSERT_EQ(window->lstLines()->count(), 1);
    EXPECT_TRUE(window->lstLines()->item(0)->text().startsWith(QStringLiteral("Line 3: the line is written in an 8-bit")))
        << window->lstLines()->item(0)->text().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayments"), before);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_P(PaymentWindows, EachPaymentListingFiltersAndClearsThroughTheBanner)
{
    exec("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, CANum, PaymentType, TotalPaid) VALUES "
         "(1, 7, 'S100', 'QFPI', 10), (2, 7, 'S200', 'PRIMACT230', 20), (3, 8, 'S300', 'QFPI', 30)");
    exec("INSERT INTO tblPaymentsPegasus (UniqueID, BatchPaymentNum, SmartCard, PaymentType, CommissionAmount) VALUES "
         "(4, 9, '123456789', 'Two for One', 40), (5, 9, '223456789', 'Free Installation', 50)");
    exec("INSERT INTO tblPaymentsDirectTV (UniqueID, BatchPaymentNum, AccessCard, PaymentType, Amount) VALUES "
         "(6, 10, '0012345', 'REG', 60), (7, 10, '0012346', 'REG', -60), (8, 10, '0099999', 'REG', 5)");
    const struct {
        const char* window;
        const char* caption;
        const char* field;
        const char* value;
        int all;
        QList<QVariant> filtered;
    } cases[] = {
        {"frmDishPaymentListing", "Dish Network Payment Listing", "CANum", "S200", 3, {2}},
        {"frmPegasusPaymentListing", "Pegasus Payment Listing", "SmartCard", "2234", 2, {5}},
        {"frmDirectTVPaymentListing", "DirectTV Payment Listing", "AccessCard", "00123", 3, {6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QString name = QString::fromLatin1(c.window);
        auto* listing = showWindow<ListingWindow>(name);
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listing->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: %1").arg(c.all));
        EXPECT_FALSE(listing->cmdAdd()->isVisible());
        EXPECT_FALSE(listing->cmdDelete()->isVisible());

        answerSearch(QString::fromLatin1(c.field), QString::fromLatin1(c.value), "cmdFilter");
        listing->cmdSearch()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(listed(*listing, QStringLiteral("UniqueID")), c.filtered);
        EXPECT_TRUE(bannerShown);
        EXPECT_EQ(banner, QStringLiteral("Payment Filter On - Click Here to Clear"));
        EXPECT_EQ(gsFilteredForm, name);
        EXPECT_TRUE(gbFilterActive);

        // A click on the banner clears the filter of the listing it names.
        EXPECT_TRUE(listingWindows().clearFilter(gsFilteredForm));
        EXPECT_EQ(listed(*listing, QStringLiteral("UniqueID")).size(), c.all);

        // Filtered again, then closed: the banner goes with it.
        listing->cmdSearch()->click();
        EXPECT_TRUE(gbFilterActive);
        listing->cmdClose()->click();
        EXPECT_FALSE(gbFilterActive);
        EXPECT_FALSE(bannerShown);
        deleteOpenWindows();
    }
}

TEST_P(PaymentWindows, TheBatchListingImportsEditsAndDeletesBatches)
{
    exec("INSERT INTO tblPayments (BatchPaymentNum, ProgrammingProviderID, ProgrammingProviderDescription, StartDate, "
         "EndDate, NumberofPayments, PaymentTotal, Reconciled) VALUES "
         "(20, 1, 'Dish Network', '2026-09-01', '2026-09-30', 1, 10, 0), "
         "(21, 1, 'Dish Network', '2026-10-01', '2026-10-31', 1, 20, -1), "
         "(22, 3, 'Pegasus', '2026-11-01', '2026-11-15', 0, 0, 0)");
    exec("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, CANum, TotalPaid) VALUES "
         "(901, 20, 'S100', 10), (902, 21, 'S200', 20)");
    exec("UPDATE tblUniqueID SET LastID = 902 WHERE UniqueIDCode = 'UniqueID'");
    gbDeleteAuthority = true;
    auto* listing = showWindow<frmBatchDishListing>(QStringLiteral("frmBatchDishListing"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Payment Batches"));
    // The latest period first.
    EXPECT_EQ(listed(*listing, QStringLiteral("BatchPaymentNum")), (QList<QVariant>{22, 21, 20}));

    // Edit opens the batch window; a batch without lines shows its provider's table.
    listing->gridTable()->setCurrentIndex(listing->model()->index(0, 0));
    listing->cmdEdit()->click();
    auto* batchWindow = lastOpened<frmBatchDishAdd>();
    ASSERT_NE(batchWindow, nullptr);
    EXPECT_EQ(batchWindow->BatchPaymentNum(), 22);
    ASSERT_NE(batchWindow->lines(), nullptr);
    EXPECT_EQ(batchWindow->lines()->title(), QStringLiteral("Pegasus Payments"));
    batchWindow->cmdClose()->click();

    // A reconciled batch stays; another goes with its lines.
    messages.queueAnswer(MsgAnswer::Yes);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(listing->parentWidget()));
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdDelete()->click();
    EXPECT_EQ(texts(), QStringList({QStringLiteral("Do you want to DELETE this Payment Batch?"),
                                    QStringLiteral("A reconciled Payment Batch cannot be deleted.")}));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->gridTable()->setCurrentIndex(listing->model()->index(2, 0));
    listing->cmdDelete()->click();
    EXPECT_EQ(listed(*listing, QStringLiteral("BatchPaymentNum")), (QList<QVariant>{22, 21}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPaymentsDishNetwork WHERE BatchPaymentNum = 20").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPaymentsDishNetwork WHERE BatchPaymentNum = 21").toInt(), 1);

    // Import Statement opens the import window; its batch joins the listing.
    const QString file = store.writeStatement(QStringLiteral("dish.csv"), kDowpay);
    listing->cmdImport()->click();
    auto* importWindow = lastOpened<frmPaymentImport>();
    ASSERT_NE(importWindow, nullptr);
    importWindow->cboProvider()->setCurrentIndex(importWindow->cboProvider()->findText(QStringLiteral("Dish Network")));
    importWindow->cboProvider_Click();
    EXPECT_EQ(importWindow->cboTemplate()->currentText(), QStringLiteral("MIDSTATE"));
    importWindow->cboTemplate()->setCurrentText(QStringLiteral("DOWPAY"));
    importWindow->txtFileName()->setText(file);
    importWindow->cmdImport()->click();
    ASSERT_TRUE(importWindow->lastResult().imported) << texts().join(u'|').toStdString();
    EXPECT_EQ(listed(*listing, QStringLiteral("BatchPaymentNum")).first(),
              QVariant(static_cast<int>(importWindow->lastResult().batchPaymentNum)));
}

// Only a run that finished having paid every line of the batch marks it
// reconciled and says the reconciliation is complete; a run that stopped, or
// one that left lines unpaid (and said which), leaves the batch as it was.
TEST_P(PaymentWindows, AutoRexMarksTheBatchReconciledOnlyWhenTheRunPaidEveryLine)
{
    exec("INSERT INTO tblPayments (BatchPaymentNum, ProgrammingProviderID, ProgrammingProviderDescription, EndDate, "
         "NumberofPayments, PaymentTotal, Reconciled) VALUES (30, 3, 'Pegasus', '2026-11-30', 1, 40, 0)");
    exec("INSERT INTO tblPaymentsPegasus (UniqueID, BatchPaymentNum, SmartCard, CommissionAmount) VALUES "
         "(4, 30, '123456789', 40)");
    const struct {
        const char* name;
        downloads::AutoRexOutcome outcome;
        bool reconciled;
    } cases[] = {
        {"stopped", downloads::AutoRexOutcome::Stopped, false},
        {"lines unpaid", downloads::AutoRexOutcome::LinesUnpaid, false},
        {"every line paid", downloads::AutoRexOutcome::AllPaid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<downloads::AutoRexRequest> runs;
        downloads::setAutoRexRunner([&](dao::Database&, const downloads::AutoRexRequest& r) {
            runs.append(r);
            return c.outcome;
        });
        messages.clear();
        auto* batchWindow = qobject_cast<frmBatchDishAdd*>(windowOpeners().openNew(
            QStringLiteral("frmBatchDishAdd"), {{QStringLiteral("BatchPaymentNum"), 30}, {QStringLiteral("PushedButton"), 1}},
            [this](QWidget& w) {
                static_cast<frmBatchDishAdd&>(w).setDataDatabase(db);
                invokeDisplay(w);
            }));
        ASSERT_NE(batchWindow, nullptr);
        ASSERT_TRUE(batchWindow->cmdAutoRex()->isEnabled());
        batchWindow->cmdAutoRex()->click();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs[0].programmingProviderId, 3);
        EXPECT_EQ(runs[0].batchPaymentNum, 30.0);
        EXPECT_EQ(runs[0].providerDescription, QStringLiteral("Pegasus"));
        EXPECT_EQ(runs[0].incomeInPaymentType, 2);
        EXPECT_EQ(valueText(runs[0].endDate), QStringLiteral("2026-11-30"));
        EXPECT_EQ(scalar("SELECT Reconciled FROM tblPayments WHERE BatchPaymentNum = 30").toBool(), c.reconciled);
        EXPECT_EQ(batchWindow->chkReconciled()->isChecked(), c.reconciled);
        EXPECT_EQ(texts(), c.reconciled ? QStringList(QStringLiteral("Commission Payment Reconciliation Complete"))
                                        : QStringList());
        batchWindow->cmdClose()->click();
        EXPECT_EQ(texts().size(), c.reconciled ? 1 : 0) << "closing asked: " << texts().join(u'|').toStdString();
        deleteOpenWindows();
    }
}

TEST_P(PaymentWindows, TheProviderPaymentsMenuOpensEachListing)
{
    store.openGlobalData();
    QMainWindow main;
    MainMenu menu(main, windowOpeners(), &area);
    const struct {
        const char* item;
        const char* window;
    } items[] = {{"mnuCommissionsProviderPaymentsDish", "frmDishPaymentListing"},
                 {"mnuCommissionProgrammingPegasus", "frmPegasusPaymentListing"},
                 {"mnuCommissionsProviderPaymentsDirectTV", "frmDirectTVPaymentListing"},
                 {"mnuCommissionsProviderPaymentsDishBatches", "frmBatchDishListing"}};
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        QAction* action = menu.item(QString::fromLatin1(i.item));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        ASSERT_NE(area.activeSubWindow(), nullptr);
        EXPECT_EQ(area.activeSubWindow()->widget()->objectName(), QLatin1String(i.window));
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: 0"));
    }
    // Each is one window, brought forward when its command runs again.
    menu.item(QStringLiteral("mnuCommissionsProviderPaymentsDish"))->trigger();
    EXPECT_EQ(area.subWindowList().size(), 4);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A statement cut short inside its last line's amount, and one of its header
// alone: the window says what is wrong with each, and nothing is saved.
TEST_P(PaymentWindows, AStatementCutShortOrOfItsHeaderAloneSaysSoAndSavesNothing)
{
    // The window works as the person whose menu imports statements.
    db = store.openDataAsClerk();
    QByteArray whole;
    for (const QString& line : kDowpay) { whole += line.toLatin1() + "\r\n"; }
    struct Case {
        const char* name;
        QByteArray bytes;
        QString box;
        QStringList lines;
    };
    const Case cases[] = {
        {"cut inside the last line's amount", whole.left(whole.lastIndexOf("10.00") + 4),
         QStringLiteral("The statement was not imported: 1 line(s) were refused. Nothing was saved."),
         {QStringLiteral("Line 4: the line holds 10 of its 14 fields: it is cut short or has columns missing")}},
        {"the header alone", kDowpay.first().toLatin1() + "\r\n",
         QStringLiteral("The statement holds only its header line: it has no payment lines to import."), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString file = store.importFolder() + QStringLiteral("statement.csv");
        writeBytes(file, c.bytes);
        frmPaymentImport* window = importStatement(QStringLiteral("Dish Network"), file, QStringLiteral("DOWPAY"));
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->lastResult().imported);
        EXPECT_EQ(texts(), QStringList(c.box));
        EXPECT_EQ(window->lblResult()->text(), c.box);
        QStringList listed;
        for (int i = 0; i < window->lstLines()->count(); ++i) { listed.append(window->lstLines()->item(i)->text()); }
        EXPECT_EQ(listed, c.lines);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayments").toInt(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPaymentsDishNetwork").toInt(), 0);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(lastOpened<frmBatchDishAdd>(), nullptr);
    }
}

// Pictures of the windows after a statement was imported, for a person to
// look at, written as PNG files into the folder named by QUENZAR_SCREENSHOTS.
// Run by hand (under xvfb-run -a for the desktop's own look):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/downloads/test_downloads
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_P(PaymentWindows, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    QStringList lines = kDowpay;
    for (int i = 0; i < 40; ++i) {
        lines.append(QStringLiteral("R2%1,ACH,20261130,20261102,\"Customer %1, Jr\",R00223%1,S00223%1,20261105,,%2.50,"
                                    "Activation,%3,TX,7500%4")
                         .arg(i, 3, 10, QLatin1Char('0'))
                         .arg(i % 7 == 3 ? -15 : 20 + i)
                         .arg(i % 3 == 0 ? QStringLiteral("QFPI") : QStringLiteral("PRIMACT230"))
                         .arg(i % 10));
    }
    frmPaymentImport* window =
        importStatement(QStringLiteral("Dish Network"), store.writeStatement(QStringLiteral("dish.csv"), lines),
                        QStringLiteral("DOWPAY"));
    ASSERT_NE(window, nullptr);
    auto* batchWindow = lastOpened<frmBatchDishAdd>();
    ASSERT_NE(batchWindow, nullptr);
    save(*batchWindow, "frmBatchDishAdd.png");
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    save(*window, "frmPaymentImport.png");

    QStringList bad = kDowpay;
    bad.append(QStringLiteral("R1004,ACH,20261131,20261104,Lee Kim,R0012345680,S1,,,10.00,Bad date,QFPI,TX,75002"));
    importStatement(QStringLiteral("Dish Network"), store.writeStatement(QStringLiteral("bad.csv"), bad),
                    QStringLiteral("DOWPAY"));
    save(*window, "frmPaymentImport-bad.png");

    auto* batches = showWindow<frmBatchDishListing>(QStringLiteral("frmBatchDishListing"));
    save(*batches, "frmBatchDishListing.png");
    auto* dish = showWindow<ListingWindow>(QStringLiteral("frmDishPaymentListing"));
    save(*dish, "frmDishPaymentListing.png");
    auto* pegasus = showWindow<ListingWindow>(QStringLiteral("frmPegasusPaymentListing"));
    save(*pegasus, "frmPegasusPaymentListing.png");
}

} // namespace
