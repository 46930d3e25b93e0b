// The posting windows over a real store (a data folder, or the shop's data on
// its server) and a real GnuCash book: a batch of installer payouts ticked and
// posted from the posting window as a person would, the checks read back from
// the book, the batch listed and deleted again; and the integration wizard walked through, writing the
// location's accounts into DEFAULTS and the book's path into the settings.

#include "accounting/AccountingWindows.h"
#include "accounting/PayoutPosting.h"
#include "accounting/PostingJournal.h"
#include "accounting/clsQuickBooks.h"
#include "accounting/frmQBIntegrationWizard.h"
#include "accounting/frmQBPaymentAdd.h"
#include "accounting/frmQBPaymentsLst.h"
#include "core/Globals.h"
#include "core/CommonDialog.h"
#include "core/ListingWindows.h"
#include "core/ReportDatabases.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/entry/ListingWindow.h"
#include "core/entry/RecordGrid.h"
#include "payouts/PayeeListing.h"
#include "payouts/PayoutKind.h"
#include "payouts/PayoutsWindows.h"
#include "payouts/VendorLink.h"
#include "platform/accounting/BridgeProcess.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "shell/MDIForm.h"
#include "shell/OrgInfo.h"
#include "shell/RightsPolicy.h"
#include "shell/RegistrySettings.h"
#include "shell/frmDatabaseLocation.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "reports/ShippedReports.h"
#include "tests/support/PdfReader.h"
#include "tests/platform/accounting/GnuCashBooks.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

namespace {

class PostingWindows : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        accounting::registerWindows();
        payouts::registerWindows();
        setFilterStatusHandler([this](bool show, const QString& caption) {
            statusTexts.append(show ? caption : QStringLiteral("<cleared>"));
        });
        windowOpeners().setModalRunner([this](QWidget& w) {
            modal.append(w.objectName());
            return 0;
        });
    }

    void TearDown() override
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        for (QWidget* w : open) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        windowOpeners().setModalRunner({});
        setFilterStatusHandler({});
        payouts::setVendorFiller({});
        OrgInfo::setAccountingLoader({});
        frmDatabaseLocation::setQuickBooksAccess({});
        gclsData.reset();
        resetProgramState();
    }

    // The store posting to its own book: Checking, Installer Payouts and
    // Commissions as the location's accounts; two installers linked to the
    // book's vendors (one of them retired in the book), one not linked.
    void openStore()
    {
        store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = 1, BankAccount = '%1', "
                                             "InstallerExpenseAccount = '%2', SalesRepExpenseAccount = '%3' "
                                             "WHERE DefaultModule = 1")
                                  .arg(book.account(QStringLiteral("Assets:Checking")),
                                       book.account(QStringLiteral("Expenses:Installer Payouts")),
                                       book.account(QStringLiteral("Expenses:Commissions"))));
        const auto installer = [this](int id, const char* name, const QString& link) {
            store.execute(Data, QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, QBListID) "
                                               "VALUES (1, %1, '%2', '%3')")
                                    .arg(id)
                                    .arg(QLatin1String(name), link));
        };
        installer(7, "Al Ace", book.vendor(QStringLiteral("Ace Dish Installs")));
        installer(8, "Old Timer", book.vendor(QStringLiteral("Retired Installer")));
        installer(9, "Bo Bolt", book.vendor(QStringLiteral("Bolt Satellite")));
        store.open();
        gsQuickBooksFile = book.path();
        gsUserID = QStringLiteral("AB");
        gbDeleteAuthority = true;
    }

    void payout(int number, int installer, const char* name, const char* period, const char* amount, const char* charge)
    {
        store.execute(Data, QStringLiteral("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, "
                                           "Installer, PeriodEndingDate, InstallationPayout, InstallationChargeBack, "
                                           "PostedInQB, Selected) VALUES (1, %1, %2, '%3', '%4', %5, %6, 0, 0)")
                                .arg(number)
                                .arg(installer)
                                .arg(QLatin1String(name), QLatin1String(period), QLatin1String(amount), QLatin1String(charge)));
    }

    // A posting that stopped half-way in batch 1, its answers lost: of the
    // period's two ticked payouts, payout 1's check reached the book and
    // payout 2's never went; both are left claimed.
    void leaveAPostingHalfWay()
    {
        openStore();
        payout(1, 7, "Al Ace", "2024-03-31", "250", "0");
        payout(2, 9, "Bo Bolt", "2024-03-31", "99", "0");
        store.execute(Data, QStringLiteral("UPDATE tblPayoutInstaller SET Selected = -1"));
        clsQuickBooks link(gclsData->dbData(), gclsData->dbSystem());
        ASSERT_TRUE(link.OpenQuickBooks());
        accounting::PostingJournal journal(*gclsData->dbData());
        store.execute(Data, QStringLiteral("INSERT INTO tblQBPostBatches (QBBatchNum, BatchType, PeriodEndingDate) "
                                           "VALUES (1, 'INSTALLER', '2024-03-31')"));
        const auto candidates =
            accounting::PayoutPosting(*gclsData->dbData(), payouts::installerPayouts()).candidates(QDate(2024, 3, 31));
        ASSERT_EQ(candidates.size(), 2);
        const payouts::PayoutKind& kind = payouts::installerPayouts();
        const std::optional<QString> sent = journal.claim(kind, 1, 1, 1, link.companyFile(), QStringLiteral("AB"));
        const std::optional<QString> claimed = journal.claim(kind, 1, 2, 1, link.companyFile(), QStringLiteral("AB"));
        ASSERT_TRUE(sent && claimed);
        ASSERT_TRUE(journal.markSent(*sent));
        ASSERT_TRUE(link.AddCheck(book.account(QStringLiteral("Assets:Checking")), QDateTime(QDate(2024, 4, 2), QTime()),
                                  book.vendor(QStringLiteral("Ace Dish Installs")),
                                  book.account(QStringLiteral("Expenses:Installer Payouts")), QStringLiteral("memo"),
                                  candidates.at(0).amount, *sent).added);
        link.CloseQuickBooks();
    }

    // The posting window of a new batch of the type, opened as the listing opens it.
    static frmQBPaymentAdd* openNewBatch(const QString& batchType)
    {
        return qobject_cast<frmQBPaymentAdd*>(windowOpeners().openNew(
            QStringLiteral("frmQBPaymentAdd"),
            {{QStringLiteral("BatchType"), batchType}, {QStringLiteral("QBBatchNum"), -1}, {QStringLiteral("PushedButton"), 0}},
            [](QWidget& window) { invokeDisplay(window); }));
    }

    QStringList marks()
    {
        QStringList out;
        for (int number : {1, 2, 3}) {
            const QString row = QStringLiteral("WHERE PayoutInstallerNum = %1").arg(number);
            out.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(number)
                           .arg(store.scalar(Data, QStringLiteral("SELECT PostedInQB FROM tblPayoutInstaller ") + row).toInt())
                           .arg(store.scalar(Data, QStringLiteral("SELECT IFNULL(QBBatchNum, 0) FROM tblPayoutInstaller ") + row)
                                    .toInt())
                           .arg(store.scalar(Data, QStringLiteral("SELECT Selected FROM tblPayoutInstaller ") + row).toInt()));
        }
        return out;
    }

    // The checks in the book, as the installer expense account has them.
    QStringList checks() const { return book.payments(QStringLiteral("Expenses:Installer Payouts")); }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages.shown()) { out.append(m.title + QStringLiteral(": ") + m.text.section(u'\n', 0, 0)); }
        return out;
    }

    static void doubleClickRow(RecordGrid& grid, int row)
    {
        const QModelIndex index = grid.model()->index(row, 1);
        grid.setCurrentIndex(index);
        Q_EMIT grid.doubleClicked(index);
    }

    static QStringList gridRows(RecordGrid& grid)
    {
        QStringList out;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.model()->columnCount(); ++column) {
                const QModelIndex index = grid.model()->index(row, column);
                const QVariant check = index.data(Qt::CheckStateRole);
                cells.append(check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                                             : index.data().toString());
            }
            out.append(cells.join(u'|'));
        }
        return out;
    }

    TempFolder books;
    GnuCashBook book{books.file(QStringLiteral("shop.gnucash")), BookFormat::Sqlite, shopBook()};
    // The shop's data on the suite's store; the book stays a file.
    StoreFolder store{GetParam()};
    ScopedScriptedMessages messages;
    QStringList statusTexts;
    QStringList modal;
};
INSTANTIATE_TEST_SUITE_P(, PostingWindows, everyStore(), storeName);

TEST_P(PostingWindows, ABatchIsTickedPostedListedAndDeletedAsAPersonWould)
{
    openStore();
    payout(1, 7, "Al Ace", "2024-03-31", "250", "-20.5");
    payout(2, 8, "Old Timer", "2024-03-31", "40", "0");
    payout(3, 9, "Bo Bolt", "2024-03-24", "99", "0");

    auto* listing = qobject_cast<frmQBPaymentsLst*>(
        windowOpeners().show(QStringLiteral("frmQBPaymentsLst"), {{QStringLiteral("BatchType"), QStringLiteral("INSTALLER")}}));
    ASSERT_NE(listing, nullptr);
    listing->Load();
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("QB Payments Listing"));
    listing->cmdAdd_Click();
    frmQBPaymentAdd* w = nullptr;
    for (QWidget* open : windowOpeners().openWindows()) {
        if (auto* p = qobject_cast<frmQBPaymentAdd*>(open)) { w = p; }
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New QB Payment Post"));
    EXPECT_EQ(w->txtBatchType->text(), QStringLiteral("INSTALLER"));
    EXPECT_EQ(w->txtEnteredBy->text(), QStringLiteral("AB"));
    EXPECT_EQ(w->datDatePaid->date(), QDate::currentDate());
    EXPECT_EQ(w->gridTable()->model()->rowCount(), 0);

    // Nothing to post before a period is chosen.
    w->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Select Orders:: No Order have been Selected for Payment")});
    messages.clear();

    w->datPeriodEndingDate->setDate(QDate(2024, 3, 31));
    w->datDatePaid->setDate(QDate(2024, 4, 2));
    EXPECT_EQ(gridRows(*w->gridTable()), (QStringList{QStringLiteral("[ ]|1|7|Al Ace|03/31/2024|229.50"),
                                                      QStringLiteral("[ ]|2|8|Old Timer|03/31/2024|40.00")}));
    // No tick: nothing is sent.
    w->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No Payment were Selected:: Please Select Payments to Post")});
    messages.clear();

    // Ticks are stored in the payouts at once.
    w->cmdSelectAll->click();
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|0|0|1"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    doubleClickRow(*w->gridTable(), 1);
    doubleClickRow(*w->gridTable(), 1);
    EXPECT_EQ(gridRows(*w->gridTable()).at(1).left(3), QStringLiteral("[x]"));

    // The retired vendor's check is refused; the other one is posted.
    w->cmdNew()->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Checks Not Posted:: The GnuCash book did not accept the Checks of "
                                                   "these Payouts; they stay unposted and ticked:"),
                                    QStringLiteral("Payments Posted:: Check Posting Completed ...")}));
    EXPECT_TRUE(messages.shown().at(0).text.contains(QLatin1String("Status: Code = 3140")));
    // Where the checks are printed: in GnuCash, from the bank account's register.
    EXPECT_TRUE(messages.shown().at(1).text.endsWith(
        QLatin1String("To Print the Checks, open the book in GnuCash, open the register of the bank account, select the "
                      "Checks (numbered \"To Print\") and choose File, Print Checks...")))
        << messages.shown().at(1).text.toStdString();
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Please Wait, Posting Checks into the GnuCash Book ..."),
                                        QStringLiteral("<cleared>")}));
    EXPECT_EQ(checks(), QStringList{QStringLiteral("Ace Dish Installs 229.5")});
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|1|1|0"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit QBBatchNum: 1"));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(w->txtQBBatchNum->text(), QStringLiteral("1"));
    EXPECT_EQ(gridRows(*w->gridTable()), QStringList{QStringLiteral("[ ]|1|7|Al Ace|03/31/2024|229.50")});
    messages.clear();

    // A posted batch: Post Payment only saves the batch row.
    w->txtEnteredBy->setText(QStringLiteral("CD"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT PostedBy FROM tblQBPostBatches WHERE QBBatchNum = 1")),
              QVariant(QStringLiteral("CD")));
    EXPECT_EQ(checks().size(), 1);

    // The listing shows the batch when the person comes back to it.
    listing->refresh();
    ASSERT_EQ(listing->model()->rowCount(), 1);
    // Delete while the check is in the book: the payout stays posted, the
    // batch stays, and the check to void is named.
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete_Click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown().at(0).text, QStringLiteral("Do you want to DELETE this Installer's Payout?"));
    EXPECT_EQ(messages.shown().at(1).title, QStringLiteral("Checks Still in the Book:"));
    EXPECT_TRUE(messages.shown().at(1).text.contains(
        QLatin1String("Installer Payout 1:  2024-04-02  Ace Dish Installs  229.50  INSTALLER PAY: Batch # 000001")))
        << messages.shown().at(1).text.toStdString();
    EXPECT_EQ(listing->model()->rowCount(), 1);
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|1|1|0"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    messages.clear();

    // Voided in GnuCash: now the batch goes and its payout is unposted.
    runBooksScript({QStringLiteral("void"), book.path(), book.transactions().at(0).toObject().value(QStringLiteral("guid")).toString()});
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete_Click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown().at(1).title, QStringLiteral("Batch Deleted:"));
    EXPECT_EQ(listing->model()->rowCount(), 0);
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|0|0|0"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT COUNT(*) FROM tblQBPostBatches")).toInt(), 0);
    EXPECT_EQ(checks().size(), 1);
}

TEST_P(PostingWindows, TheListingSettlesAPostingLeftHalfWayWithTheBook)
{
    leaveAPostingHalfWay();
    if (HasFatalFailure()) { return; }
    frmQBPaymentsLst listing;
    listing.setBatchType(QStringLiteral("INSTALLER"));
    listing.Load();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Postings Settled:: Postings left unfinished were settled with the "
                                                  "GnuCash book.")});
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Posted, their checks are in the book: Installer Payout 1")));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("(they are ticked to be posted again): Installer Payout 2")));
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Please Wait, Settling Postings with the GnuCash Book ..."),
                                        QStringLiteral("<cleared>")}));
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|1|1|0"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    EXPECT_EQ(listing.model()->rowCount(), 1);
    messages.clear();
    statusTexts.clear();
    // Nothing left to settle: the book is not opened again.
    frmQBPaymentsLst again;
    again.setBatchType(QStringLiteral("INSTALLER"));
    again.Load();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(statusTexts.isEmpty());
}

// A posting that stopped half-way: no payout it claimed shows as posted, in
// the data or in the payouts' listing, while the book has not been seen to
// hold its check; the posting window, as it opens, settles it with the book
// before anything is shown.
TEST_P(PostingWindows, ThePostingWindowSettlesAPostingLeftHalfWayAsItOpens)
{
    leaveAPostingHalfWay();
    if (HasFatalFailure()) { return; }
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|0|1|0"), QStringLiteral("2|0|1|0"), QStringLiteral("3|0|0|0")}));
    auto* payoutsListing = qobject_cast<ListingWindow*>(windowOpeners().show(QStringLiteral("frmPayInstallerLst")));
    ASSERT_NE(payoutsListing, nullptr);
    payoutsListing->Load();
    const QAbstractItemModel* listed = payoutsListing->model();
    int postedColumn = -1;
    for (int column = 0; column < listed->columnCount(); ++column) {
        // (The server gives its columns' names in lower case.)
        const QString header = listed->headerData(column, Qt::Horizontal).toString();
        if (header.compare(QLatin1String("PostedInQB"), Qt::CaseInsensitive) == 0) { postedColumn = column; }
    }
    ASSERT_GE(postedColumn, 0);
    ASSERT_EQ(listed->rowCount(), 2);
    for (int row = 0; row < listed->rowCount(); ++row) {
        const QModelIndex cell = listed->index(row, postedColumn);
        const QVariant check = cell.data(Qt::CheckStateRole);
        EXPECT_TRUE(check.isValid() ? check.toInt() == Qt::Unchecked : cell.data().toInt() == 0) << row;
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    auto* w = openNewBatch(QStringLiteral("INSTALLER"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Postings Settled:: Postings left unfinished were settled with the "
                                                  "GnuCash book.")});
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Please Wait, Settling Postings with the GnuCash Book ..."),
                                        QStringLiteral("<cleared>")}));
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1|1|1|0"), QStringLiteral("2|0|0|1"), QStringLiteral("3|0|0|0")}));
    // The period offers the payout whose check never went, ticked again.
    w->datPeriodEndingDate->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(gridRows(*w->gridTable()), QStringList{QStringLiteral("[x]|2|9|Bo Bolt|03/31/2024|99.00")});
    EXPECT_EQ(texts().size(), 1) << texts().join(u'|').toStdString();
}

TEST_P(PostingWindows, APayeeWithoutAVendorLinkGetsTheExceptionReportAndNothingIsSent)
{
    openStore();
    store.execute(System, QStringLiteral("UPDATE DEFAULTS SET PrintErrorReportsToScreen = -1 WHERE DefaultModule = 1"));
    store.execute(Data, QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES (1, 10, 'Cy Unlinked')"));
    payout(1, 7, "Al Ace", "2024-03-31", "250", "0");
    payout(2, 10, "Cy Unlinked", "2024-03-31", "40", "0");
    auto* w = openNewBatch(QStringLiteral("INSTALLER"));
    ASSERT_NE(w, nullptr);
    w->datPeriodEndingDate->setDate(QDate(2024, 3, 31));
    // Only the linked payout is ticked: the unlinked one stops the batch all the same.
    doubleClickRow(*w->gridTable(), 0);
    w->cmdNew()->click();

    print::PrintPreviewWindow* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<print::PrintPreviewWindow*>(top); p && p->isVisible()) { preview = p; }
    }
    ASSERT_NE(preview, nullptr);
    const print::Page& page = preview->document().pages.at(0);
    EXPECT_TRUE(printtest::textOp(page, QStringLiteral("QuickBooks Check Post Exception")));
    EXPECT_TRUE(printtest::textOp(page, QStringLiteral("NO Link Between QuickBooks and Quenzar exist for these Individuals")));
    EXPECT_TRUE(printtest::textOp(page, QStringLiteral("Cy Unlinked")));
    EXPECT_FALSE(printtest::textOp(page, QStringLiteral("Al Ace")));
    preview->close();

    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(statusTexts.isEmpty());
    EXPECT_TRUE(checks().isEmpty());
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'QBBatchNum'")).toInt(), 0);
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT COUNT(*) FROM tblQBPostBatches")).toInt(), 0);
    EXPECT_EQ(w->PushedButton(), 0);
}

TEST_P(PostingWindows, PrintPrintsTheBatchsPayoutsOnTheReportOfItsKind)
{
    openStore();
    store.execute(Data, QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME, ACTIVE, "
                                       "QBListID) VALUES (1, 'CR', 'Carla Reyes', -1, '%1')")
                            .arg(book.vendor(QStringLiteral("Carla Reps LLC"))));
    payout(1, 7, "Al Ace", "2024-03-31", "250", "-20.5");
    store.execute(Data, QStringLiteral("INSERT INTO tblPayoutSalesRep (LocationNum, PayoutSalesRepNum, SalesmanCode, "
                                       "Salesman, PeriodEndingDate, CommissionPayout, CommissionChargeBack, PostedInQB, "
                                       "Selected) VALUES (1, 42, 'CR', 'Carla Reyes', '2024-03-31', 80, 5.25, 0, -1)"));
    store.execute(Data, QStringLiteral("UPDATE tblPayoutInstaller SET Selected = -1"));
    struct Case {
        const char* type;
        const char* report;
        const char* shown;
    };
    const Case cases[] = {{"INSTALLER", "PayInstaller.rpt", "Al Ace"}, {"SALESREP", "PaySalesRep.rpt", "Carla Reyes"}};
    // The reports read the store's databases, as the program's start-up has them do.
    const auto previousResolver = report::databaseResolver();
    installReportDatabases();
    const auto restoreResolver = qScopeGuard([&previousResolver] { report::setDatabaseResolver(previousResolver); });
    TempFolder pdfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        messages.clear();
        QFile file(store.file(QLatin1String(c.report)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reports::shippedReport(QLatin1String(c.report)));
        file.close();
        auto* w = openNewBatch(QLatin1String(c.type));
        ASSERT_NE(w, nullptr);
        w->cmdPrint->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Report Generation Failed:: Cannot Generate Report until "
                                                      "Installer has been Paid")});
        messages.clear();
        w->datPeriodEndingDate->setDate(QDate(2024, 3, 31));
        w->cmdNew()->click();
        ASSERT_EQ(w->PushedButton(), 1) << texts().join(u'|').toStdString();
        messages.clear();

        auto pdf = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                      print::PdfOutput::numberedFiles(pdfs.path(), QLatin1String(c.type)));
        print::ScopedPrinterOutput printer(pdf);
        w->cmdPrint->click();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        ASSERT_EQ(pdf->writtenFiles().size(), 1);
        const QString text = pdfPages(pdf->writtenFiles().first()).join(u'\n');
        EXPECT_TRUE(text.contains(QLatin1String(c.shown))) << text.toStdString();
    }
}

TEST_P(PostingWindows, TheListingShowsOneKindOfBatchNewestPeriodFirst)
{
    openStore();
    store.execute(Data, QStringLiteral("INSERT INTO tblQBPostBatches (QBBatchNum, BatchType, PeriodEndingDate) VALUES "
                                       "(1, 'INSTALLER', '2024-03-24'), (2, 'SALESREP', '2024-03-31'), "
                                       "(3, 'INSTALLER', '2024-03-31'), (4, 'INSTALLER\" OR \"1\"=\"1', '2024-04-07')"));
    struct Case {
        const char* type;
        QList<int> batches;
    };
    for (const Case& c : {Case{"INSTALLER", {3, 1}}, Case{"SALESREP", {2}}}) {
        SCOPED_TRACE(c.type);
        frmQBPaymentsLst listing;
        listing.setBatchType(QString::fromLatin1(c.type));
        listing.Load();
        QList<int> shown;
        for (int row = 0; row < listing.model()->rowCount(); ++row) {
            shown.append(listing.model()->index(row, 0).data().toInt());
        }
        EXPECT_EQ(shown, c.batches);
    }
    // The other command on the open listing lists the other kind.
    frmQBPaymentsLst listing;
    listing.setBatchType(QStringLiteral("INSTALLER"));
    listing.Load();
    listing.setBatchType(QStringLiteral("SALESREP"));
    EXPECT_EQ(listing.model()->rowCount(), 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(PostingWindows, TheWizardWritesTheChosenAccountsIntoTheLocationsDefaults)
{
    openStore();
    store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = 0, BankAccount = '', "
                                         "InstallerExpenseAccount = '', SalesRepExpenseAccount = '' WHERE DefaultModule = 1"));
    gclsData->setAccountingSystem(0);
    gbQBIntegrationDone = false;
    gsQuickBooksFile.clear();
    frmQBIntegrationWizard wizard;
    int finished = 0;
    QObject::connect(&wizard, &frmQBIntegrationWizard::FinishIntegration, [&finished] { ++finished; });
    QTabWidget& tabs = *wizard.vseIntegrationWizard;
    EXPECT_EQ(tabs.count(), 5);
    for (int page = 1; page < 5; ++page) { EXPECT_FALSE(tabs.isTabEnabled(page)) << page; }
    EXPECT_TRUE(wizard.vseQuickBooks->isHidden());

    // First page: QuickBooks, and the book.
    wizard.cboAccountingSystem->setValue(1);
    EXPECT_FALSE(wizard.vseQuickBooks->isHidden());
    // Browse takes the chosen book at once, before anything is written.
    ScopedScriptedFileDialogs files;
    files.queueFileName(book.path());
    wizard.cmdBrowseQuickBooksLocation_Click();
    EXPECT_EQ(files.last().title, QStringLiteral("Select the Shop's GnuCash Book"));
    EXPECT_EQ(gsQuickBooksFile, book.path());
    EXPECT_EQ(wizard.txtQuickBooksLocation->text(), book.path());
    EXPECT_FALSE(hasInstallationSetting(QStringLiteral("QuickBooksFile")) &&
                 installationSetting(QStringLiteral("QuickBooksFile")) == book.path());
    wizard.cmdRequestAccessQB_Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("QuickBooks Link is Active:: The Quenzar Integration Link with "
                                                  "QuickBooks has been Established Successfully")});
    EXPECT_EQ(installationSetting(QStringLiteral("QuickBooksFile")), book.path());
    messages.clear();

    // Second page: the book's accounts, each listed once.
    wizard.cmdNext_Click(1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(gclsData->AccountingSystem(), 1);
    EXPECT_EQ(wizard.cboAccountingSystemBankAccount->Rows(), 2);
    EXPECT_EQ(wizard.cboInstallerExpenseAccount->Rows(), 3);
    EXPECT_TRUE(wizard.cboAccountingSystemClass->isHidden());
    wizard.cboAccountingSystemBankAccount->setValue(book.account(QStringLiteral("Assets:Savings")));
    wizard.cboInstallerExpenseAccount->setValue(book.account(QStringLiteral("Expenses:Installer Payouts")));
    wizard.cboSalesRepExpenseAccount->setValue(book.account(QStringLiteral("Expenses:Commissions")));
    wizard.chkPostInstallerPayintoQB->setChecked(true);

    // Coming back asks before reloading; Yes keeps each account once and the choices.
    tabs.setCurrentIndex(0);
    messages.queueAnswer(MsgAnswer::Yes);
    tabs.setCurrentIndex(1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Refresh Option: Do you want to Refresh the QuickBooks Information?")});
    EXPECT_EQ(wizard.cboAccountingSystemBankAccount->Rows(), 2);

    for (int page = 2; page <= 4; ++page) { wizard.cmdNext_Click(page); }
    EXPECT_EQ(tabs.currentIndex(), 4);
    wizard.cmdFinished_Click();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gbQBIntegrationDone);
    const QString row = QStringLiteral(" FROM DEFAULTS WHERE DefaultModule = 1");
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT AccountingSystem") + row).toInt(), 1);
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT InstallerExpenseAccount") + row).toString(),
              book.account(QStringLiteral("Expenses:Installer Payouts")));
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT SalesRepExpenseAccount") + row).toString(),
              book.account(QStringLiteral("Expenses:Commissions")));
    EXPECT_TRUE(store.scalar(System, QStringLiteral("SELECT PostInstallerPayintoQB") + row).toBool());
    EXPECT_FALSE(store.scalar(System, QStringLiteral("SELECT PostSalesRepPayintoQB") + row).toBool());
    EXPECT_EQ(statusTexts.count(QStringLiteral("Please Wait, Loading QuickBooks Chart of Account Info ...")), 2);
}

TEST_P(PostingWindows, SettingsThatCannotBeWrittenAreReportedAndTheProgramGoesOn)
{
    openStore();
    gbQBIntegrationDone = true;
    clearSettings();
    frmQBIntegrationWizard wizard;
    for (int page = 1; page < 5; ++page) { EXPECT_TRUE(wizard.vseIntegrationWizard->isTabEnabled(page)) << page; }
    wizard.txtQuickBooksLocation->setText(QStringLiteral("/books/other.gnucash"));
    wizard.cmdClose_Click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString() << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("Cannot Update Registry Settings:"));
    EXPECT_FALSE(hasInstallationSetting(QStringLiteral("QuickBooksFile")));
    // The wizard closed as usual, the book's path not taken over.
    EXPECT_EQ(gsQuickBooksFile, book.path());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

TEST_P(PostingWindows, TheWizardOpensThePayeeListingsAndComesBackWhenTheyClose)
{
    openStore();
    gbQBIntegrationDone = true;
    frmQBIntegrationWizard wizard;
    wizard.show();
    wizard.cmdInstallerListing_Click();
    EXPECT_FALSE(wizard.isVisible());
    PayeeListing* listing = nullptr;
    for (QWidget* open : windowOpeners().openWindows()) {
        if (auto* p = qobject_cast<PayeeListing*>(open)) { listing = p; }
    }
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->objectName(), QStringLiteral("frmInstallerLst"));
    EXPECT_TRUE(listing->CallingFormIntegrationWizard());
    listing->close();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    wizard.cmdFinished_Click();
}

TEST_P(PostingWindows, TheModalWizardWaitsWhileAListingOpenedFromItIsOpen)
{
    openStore();
    gbQBIntegrationDone = true;
    frmQBIntegrationWizard wizard;
    QStringList steps;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.cmdSalesRepListing_Click();
        steps.append(wizard.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        QTimer::singleShot(0, &wizard, [&] {
            PayeeListing* listing = nullptr;
            for (QWidget* open : windowOpeners().openWindows()) {
                if (auto* p = qobject_cast<PayeeListing*>(open)) { listing = p; }
            }
            steps.append(listing ? listing->objectName() : QStringLiteral("no listing"));
            if (listing) { listing->close(); }
            steps.append(wizard.isVisible() && wizard.isModal() ? QStringLiteral("modal again") : QStringLiteral("gone"));
            wizard.cmdFinished_Click();
        });
    });
    const int result = wizard.exec();
    steps.append(QStringLiteral("returned %1").arg(result));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hidden"), QStringLiteral("frmSalesmanLst"), QStringLiteral("modal again"),
                                  QStringLiteral("returned 1")}));
}

TEST_P(PostingWindows, TheWizardsFirstPageChoosesTheBookAndSaysPlainlyWhenNoneIsChosen)
{
    openStore();
    store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = 0 WHERE DefaultModule = 1"));
    gclsData->setAccountingSystem(0);
    gbQBIntegrationDone = false;
    gsQuickBooksFile.clear();
    frmQBIntegrationWizard wizard;
    QTabWidget& tabs = *wizard.vseIntegrationWizard;
    wizard.cboAccountingSystem->setValue(1);
    ASSERT_FALSE(wizard.vseQuickBooks->isHidden());
    EXPECT_TRUE(wizard.txtQuickBooksLocation->text().isEmpty());

    // Next with no book named: a plain word, the first page stays, nothing is opened.
    wizard.cmdNext_Click(1);
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("No GnuCash Book Chosen:"));
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("No GnuCash book is chosen yet.")));
    EXPECT_FALSE(messages.last().text.contains(QLatin1String("Error Number")));
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_FALSE(tabs.isTabEnabled(1));
    EXPECT_TRUE(statusTexts.isEmpty());
    messages.clear();

    // The path typed into the box is the book the accounts are read from.
    wizard.txtQuickBooksLocation->setFocus();
    QTest::keyClicks(wizard.txtQuickBooksLocation, book.path());
    wizard.cmdNext_Click(1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(gsQuickBooksFile, book.path());
    EXPECT_EQ(wizard.cboAccountingSystemBankAccount->Rows(), 2);

    // Finished keeps the book for the next start.
    for (int page = 2; page <= 4; ++page) { wizard.cmdNext_Click(page); }
    wizard.cmdFinished_Click();
    EXPECT_EQ(installationSetting(QStringLiteral("QuickBooksFile")), book.path());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(PostingWindows, TheWizardsTextsSayWhatToDoWithThisProgramAndTheGnuCashBook)
{
    openStore();
    gbQBIntegrationDone = true;
    frmQBIntegrationWizard wizard;
    QStringList lines;
    for (const QLabel* label : wizard.findChildren<QLabel*>()) { lines.append(label->text()); }
    const QString all = lines.join(u'\n');
    // Nothing of another package's dialogs and menus, nor of mapping drives.
    for (const char* gone : {"Network Drive", "drive letter", "map f:", "Additional Info", "Vendor Dialog", "Open QuickBooks",
                             "in QuickBooks", "QuickBoosk", "switch over to QuickBooks"}) {
        EXPECT_FALSE(all.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone;
    }
    // What to do instead, in GnuCash and in this program.
    for (const char* said : {"GnuCash book", "Browse", "Business, Vendor, Find Vendor", "first line of its Notes",
                             "File, Print Checks", "Accounting, Installation Payout, Post Payment Into QB"}) {
        EXPECT_TRUE(all.contains(QLatin1String(said))) << said;
    }
    wizard.cmdFinished_Click();
}

TEST_P(PostingWindows, AFinishedWizardTurnsThePostingCommandsOnAtOnce)
{
    openStore();
    store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = 0 WHERE DefaultModule = 1"));
    gclsData->setAccountingSystem(0);
    ListingWindows listings;
    MDIForm main{windowOpeners(), listings};
    UserRights rights;
    rights.commissions = true;
    main.applyRights(RightsPolicy(rights, qint16(gclsData->AccountingSystem()), false));
    QAction* installerPost = main.mainMenu().item(QStringLiteral("mnuQBInstallerPost"));
    QAction* salesRepPost = main.mainMenu().item(QStringLiteral("mnuQBPostSalesRep"));
    ASSERT_TRUE(installerPost && salesRepPost);
    EXPECT_FALSE(installerPost->isEnabled());

    {
        gbQBIntegrationDone = false;
        frmQBIntegrationWizard wizard;
        wizard.cboAccountingSystem->setValue(1);
        wizard.txtQuickBooksLocation->setText(book.path());
        for (int page = 1; page <= 4; ++page) { wizard.cmdNext_Click(page); }
        wizard.cmdFinished_Click();
    }
    EXPECT_TRUE(installerPost->isEnabled());
    EXPECT_TRUE(salesRepPost->isEnabled());
    EXPECT_EQ(gclsData->AccountingSystem(), 1);

    // Set back to no accounting system: the commands go grey again.
    {
        frmQBIntegrationWizard wizard;
        wizard.cboAccountingSystem->setValue(0);
        wizard.cmdClose_Click();
    }
    EXPECT_FALSE(installerPost->isEnabled());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// Pictures of the posting windows and the wizard for a person to look at,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/accounting/test_accounting
//     --gtest_also_run_disabled_tests --gtest_filter='PostingWindows.DISABLED_Screenshots'
TEST_P(PostingWindows, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    openStore();
    payout(1, 7, "Al Ace", "2024-03-31", "250", "-20.5");
    payout(2, 9, "Bo Bolt", "2024-03-31", "99.99", "0");
    payout(3, 8, "Old Timer", "2024-03-24", "40", "0");
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    const auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };

    auto* listing = qobject_cast<frmQBPaymentsLst*>(
        windowOpeners().show(QStringLiteral("frmQBPaymentsLst"), {{QStringLiteral("BatchType"), QStringLiteral("INSTALLER")}}));
    ASSERT_NE(listing, nullptr);
    listing->cmdAdd_Click();
    frmQBPaymentAdd* w = nullptr;
    for (QWidget* open : windowOpeners().openWindows()) {
        if (auto* p = qobject_cast<frmQBPaymentAdd*>(open)) { w = p; }
    }
    ASSERT_NE(w, nullptr);
    w->datPeriodEndingDate->setDate(QDate(2024, 3, 31));
    w->cmdSelectAll->click();
    save(*w, "frmQBPaymentAdd-ticked.png");
    w->cmdNew()->click();
    save(*w, "frmQBPaymentAdd-posted.png");
    listing->refresh();
    save(*listing, "frmQBPaymentsLst.png");

    gbQBIntegrationDone = true;
    frmQBIntegrationWizard wizard;
    wizard.show();
    save(wizard, "frmQBIntegrationWizard-1.png");
    wizard.vseIntegrationWizard->setCurrentIndex(1);
    save(wizard, "frmQBIntegrationWizard-2.png");
    wizard.vseIntegrationWizard->setCurrentIndex(2);
    save(wizard, "frmQBIntegrationWizard-3.png");
    wizard.vseIntegrationWizard->setCurrentIndex(4);
    save(wizard, "frmQBIntegrationWizard-5.png");
    wizard.cmdClose_Click();
}

} // namespace
