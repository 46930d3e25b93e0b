// The reconciliation window as a person uses it: a month reconciled by
// choosing provider, category and period, ticking and saving, then opened
// again; a new payment closed unsaved; a save refused because another
// workstation changed an order meanwhile; the printout read back from PDF.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "platform/print/PrinterObject.h"
#include "reconciliation/IncomeInCategoryWindows.h"
#include "reconciliation/ReconciliationWindows.h"
#include "reconciliation/frmPaymentsLst.h"
#include "reconciliation/frmPaymentsAdd.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/reconciliation/RexFixture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <optional>

namespace {

class PaymentsWindow : public OnEveryStore<WindowFixture> {
protected:
    PaymentsWindow() : OnEveryStore({.locationNum = 1}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                    QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail"),
                                    QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tlkpIncomeInCategoryCodes"),
                                    QStringLiteral("tlkpIncomeInPaymentType"), QStringLiteral("tblIncomePayments"),
                                    QStringLiteral("tblUniqueID"), QStringLiteral("tblPaymentsDishNetwork")});
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('IncomePaymentNum', 20)");
        exec("INSERT INTO tlkpIncomeInPaymentType (IncomeInPaymentTypeID, Description, DisplayPaymentTypeCBO)"
             " VALUES (1, 'Order Total', -1), (2, 'Order Category', -1), (5, 'Receiver Category', -1)");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription,"
             " StartofWeekID, IncomeInPaymentType, OverRidePayments) VALUES (7, 'Skyline', 1, 2, 0),"
             " (9, 'Dishnet', 1, 5, -1)");
        exec("INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, CategoryCode,"
             " NumField, PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, ReceiverCount,"
             " ReceiverCountLevel) VALUES"
             " (7, 2, 'INSTALL', 'IncomeInstallationNum', 'IncomeInstallationPaid', 'IncomeInstallationTotal',"
             " 'Installation', 'PaysInstallation', 1, 0, 0),"
             " (9, 5, 'ACT', 'dIncomeActivationCommissionNum', 'dIncomeActivationCommissionPaid',"
             " 'dIncomeActivationCommissionAmount', 'Activation', 'PaysActivation', 1, 0, 0)");
        rex_test::addOrder(*db, {.cust = 1, .order = 1, .total = QStringLiteral("30.10")});
        rex_test::addOrder(*db, {.cust = 2, .order = 2, .total = QStringLiteral("45.25")});
        rex_test::addOrder(*db, {.cust = 3, .order = 3, .total = 10});
        rex_test::addOrder(*db, {.cust = 4, .order = 4, .activated = QDate(2004, 7, 2), .total = 99});
        rex_test::addOrder(*db, {.cust = 5, .order = 5, .provider = 9});
        rex_test::addLine(*db, 1, 5, 5, 1, 1, "REC", true, {}, 40);
        rex_test::addLine(*db, 1, 5, 5, 2, 2, "REC", true, {}, 25);
        reconciliation::registerWindows();
    }

    frmPaymentsAdd* open(qint32 number)
    {
        auto* w = new frmPaymentsAdd;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        windows.emplace_back(w);
        w->setDataDatabase(db);
        w->setKeyValue(QStringLiteral("IncomePaymentNum"), number);
        w->setPushedButton(number < 0 ? 0 : 1);
        w->Display();
        w->show();
        return w;
    }

    // Provider, category and period chosen as a person picks them.
    void choose(frmPaymentsAdd& w, qint32 provider, const QString& category, const QDate& period)
    {
        w.cboProgrammingProviderID->setValue(provider);
        w.cboPaymentType->setValue(category);
        w.datPeriodEndingDate->setDate(period);
    }

    QString header(int order, const char* fields = "IncomeInstallationPaid, IncomeInstallationNum")
    {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT %1 FROM tblOrderHeader WHERE OrderNum = :o")
                                              .arg(QLatin1String(fields)),
                                          dao::dbOpenSnapshot, 0, {{QStringLiteral("o"), order}});
        QStringList parts;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            if (v.isNull()) {
                parts.append(QStringLiteral("N"));
            } else if (v.metaType().id() == QMetaType::Bool) {
                parts.append(v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
            } else {
                parts.append(v.toString());
            }
        }
        return parts.join(u'/');
    }

    std::vector<std::unique_ptr<frmPaymentsAdd>> windows;
};
INSTANTIATE_TEST_SUITE_P(, PaymentsWindow, everyStore(), storeName);

const QDate June(2004, 6, 30);

TEST_P(PaymentsWindow, AMonthIsReconciledTickedSavedAndOpenedAgain)
{
    frmPaymentsAdd* w = open(-1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Income Payment"));
    EXPECT_EQ(w->datDatePaid->date(), QDate::currentDate());
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->txtProgrammingProviderDescription->text(), QStringLiteral("Skyline"));
    ASSERT_EQ(w->candidates().size(), 3);
    EXPECT_EQ(w->gridTable->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Installation"));
    EXPECT_EQ(w->gridTable->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("Primary Receiver Serial Num"));

    // Order 1 and 2 ticked, 3 ticked and cleared again.
    for (int order : {1, 2, 3, 3}) { w->gridTable_DblClick(w->candidates().findOrder(order)); }
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 2);
    EXPECT_EQ(Currency::fromVariant(w->dbCommission->Value()), Currency::fromRaw(753500));
    w->dbChargeBack->setValue(QVariant::fromValue(Currency::fromInteger(-5)));
    EXPECT_EQ(Currency::fromVariant(w->dbNetAmount->Value()), Currency::fromRaw(703500));
    // Nothing is written before the save.
    EXPECT_EQ(header(1), QStringLiteral("0/N"));

    w->cmdPay->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->IncomePaymentNum(), 21);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit IncomePaymentNum: 21"));
    EXPECT_EQ(header(1), QStringLiteral("-1/21"));
    EXPECT_EQ(header(2), QStringLiteral("-1/21"));
    EXPECT_EQ(header(3), QStringLiteral("0/0"));
    EXPECT_EQ(rowsAs("SELECT NumberofInstallations, Commission, ChargeBack, NetAmount, CategoryCode, ProgrammingProviderID"
                     " FROM tblIncomePayments WHERE IncomePaymentNum = 21",
                     "%1/%2/%3/%4/%5/%6"),
              QStringLiteral("2/75.35/-5/70.35/INSTALL/7"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID").toInt(), 21);
    // The saved payment lists its own rows; Select All and Clear All are gone.
    EXPECT_EQ(w->candidates().size(), 2);
    EXPECT_TRUE(w->cmdSelectAll->isHidden());
    EXPECT_FALSE(w->cmdShowAssigned->isHidden());
    EXPECT_FALSE(w->cboProgrammingProviderID->isEnabled());

    // Opened again from the listing.
    frmPaymentsAdd* again = open(21);
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(again->candidates().size(), 2);
    EXPECT_EQ(again->cboPaymentType->currentText(), QStringLiteral("INSTALL"));
    EXPECT_EQ(Currency::fromVariant(again->dbCommission->Value()), Currency::fromRaw(753500));
    // The open rows join the list, and an unticked row is released on the next save.
    again->cmdShowAssigned->click();
    EXPECT_EQ(again->cmdShowAssigned->text(), QStringLiteral("Show Assigned Only"));
    EXPECT_EQ(again->candidates().size(), 4);
    again->gridTable_DblClick(again->candidates().findOrder(2));
    again->cmdPay->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(header(2), QStringLiteral("0/0"));
    EXPECT_EQ(scalar("SELECT NumberofInstallations FROM tblIncomePayments WHERE IncomePaymentNum = 21").toInt(), 1);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID").toInt(), 21);
}

TEST_P(PaymentsWindow, ReceiverLinesAreTickedOneByOne)
{
    frmPaymentsAdd* w = open(-1);
    choose(*w, 9, QStringLiteral("ACT"), June);
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(w->candidates().size(), 2);
    EXPECT_EQ(w->gridTable->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Serial Num"));
    EXPECT_TRUE(w->ProviderOverRidePayments());
    EXPECT_EQ(w->paymentType(), 5);
    w->gridTable_DblClick(0);
    w->cmdPay->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeActivationCommissionNum = 21").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeActivationCommissionNum IS NULL").toInt(), 1);
}

// Match Payments over the provider's downloaded statement: both receiver lines
// of the order are found by serial and card and stamped, the boxes take the
// statement's figures, and with nothing left over the reconciliation is
// marked completed; a period without statement rows says so and writes nothing.
TEST_P(PaymentsWindow, MatchPaymentsStampsTheLinesTheStatementPays)
{
    const auto statement = [this](int id, const QDate& period, const char* serial, const char* card, int amount) {
        db->Execute(QStringLiteral("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, ForPeriodEnding,"
                                   " PaymentType, ReceiverSerialNum, CANum, TotalPaid) VALUES (:id, 1, :p,"
                                   " 'Activation', :s, :c, :a)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("p"), QDateTime(period, QTime(0, 0))},
                     {QStringLiteral("s"), QLatin1String(serial)},
                     {QStringLiteral("c"), QLatin1String(card)},
                     {QStringLiteral("a"), amount}});
    };
    statement(1, June, "S5-1", "C5-1", 40);
    statement(2, June, "S5-2", "C5-2", 30);
    statement(3, QDate(2004, 5, 31), "S5-1", "C5-1", 99);  // another period

    frmPaymentsAdd* w = open(-1);
    choose(*w, 9, QStringLiteral("ACT"), QDate(2004, 7, 31));
    ASSERT_EQ(w->candidates().size(), 2);
    w->cmdAutomatedRex->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No Downloaded Payments Found!")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeActivationCommissionPaid <> 0").toInt(), 0);

    messages.clear();
    w->datPeriodEndingDate->setDate(June);
    w->cmdAutomatedRex->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Automatic Match Completed")});
    // The provider takes the statement's amount over what the line expected.
    EXPECT_EQ(rowsAs("SELECT OrderLineItem, dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid,"
                     " dIncomeActivationCommissionAmount FROM tblOrderDetail ORDER BY OrderLineItem",
                     "%1:%2:%3:%4"),
              QStringLiteral("1:0:-1:40 2:0:-1:30"));
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 2);
    EXPECT_EQ(Currency::fromVariant(w->dbCommission->Value()), Currency::fromInteger(70));
    EXPECT_EQ(Currency::fromVariant(w->dbChargeBack->Value()), Currency());
    EXPECT_TRUE(w->chkPaid->isChecked());
    // The grid shows the rows as the match left them.
    EXPECT_EQ(w->candidates().size(), 2);
}

TEST_P(PaymentsWindow, ANewPaymentClosedUnsavedLeavesTheOrdersAsTheyWere)
{
    frmPaymentsAdd* w = open(-1);
    // Nothing listed yet: nothing to save, whatever the charge back.
    w->dbChargeBack->setValue(QVariant::fromValue(Currency::fromInteger(-3)));
    w->cmdPay->click();
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    w->cmdClearAll->click();
    w->dbChargeBack->setValue(QVariant::fromValue(Currency()));
    w->cmdPay->click();
    ASSERT_EQ(texts(), (QStringList{QStringLiteral("No Order have been Selected for Payment"),
                                    QStringLiteral("No Order have been Selected for Payment")}));
    w->cmdSelectAll->click();
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 3);
    w->close();
    for (int order : {1, 2, 3}) { EXPECT_EQ(header(order), QStringLiteral("0/N")) << order; }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncomePayments").toInt(), 0);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID").toInt(), 20);
}

TEST_P(PaymentsWindow, AnOrderPaidOnAnotherWorkstationMeanwhileStopsTheSaveWithNothingLost)
{
    frmPaymentsAdd* w = open(-1);
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    w->cmdSelectAll->click();
    const auto other = openDatabase(dao::server::ShopDatabase::Data);
    other->Execute(QStringLiteral("UPDATE tblOrderHeader SET IncomeInstallationPaid = -1, IncomeInstallationNum = 30"
                                  " WHERE OrderNum = 2"),
                   QVariantMap{});
    w->cmdPay->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("changed on another Workstation meanwhile: 2.")))
        << messages.last().text.toStdString();
    // Nothing of the save stays: no payment row, no number spent, no stamp.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncomePayments").toInt(), 0);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID").toInt(), 20);
    EXPECT_EQ(header(1), QStringLiteral("0/N"));
    EXPECT_EQ(header(2), QStringLiteral("-1/30"));
    EXPECT_EQ(w->PushedButton(), 0);
    // Listed again as the orders now stand, the person's ticks kept.
    EXPECT_EQ(w->candidates().findOrder(2), -1);
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 2);
    w->cmdPay->click();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(header(1), QStringLiteral("-1/21"));
    EXPECT_EQ(header(3), QStringLiteral("-1/21"));
    EXPECT_EQ(header(2), QStringLiteral("-1/30"));
}

// A payment is never saved under a number that marks rows as unassigned.
TEST_P(PaymentsWindow, APaymentWithoutAUsableNumberIsNotSavedAndStampsNothing)
{
    struct Case {
        const char* what;
        const char* counter;
        const char* message;
    } cases[] = {
        {"counter row missing", "DELETE FROM tblUniqueID", "Error Occurred in Procedure:  frmPaymentsAdd.cmdNew_Click"},
        {"counter gives 0", "UPDATE tblUniqueID SET LastID = -1", "No Payment Number could be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.counter);
        messages.clear();
        frmPaymentsAdd* w = open(-1);
        choose(*w, 7, QStringLiteral("INSTALL"), June);
        w->cmdSelectAll->click();
        w->cmdPay->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(QLatin1String(c.message))) << messages.last().text.toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncomePayments").toInt(), 0);
        for (int order : {1, 2, 3}) { EXPECT_EQ(header(order), QStringLiteral("0/N")) << order; }
        EXPECT_EQ(w->PushedButton(), 0);
        exec("DELETE FROM tblUniqueID");
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('IncomePaymentNum', 20)");
    }
}

// The date paid the window shows is the one stored with the payment and
// listed: a new payment's (today unless the person gives another), and the
// one a person gives a payment saved without it, which the window shows
// empty rather than as a date it does not hold.
TEST_P(PaymentsWindow, TheDatePaidShownIsStoredWithThePaymentAndListed)
{
    const auto listedDatePaid = [this](qint32 number) {
        frmPaymentsLst listing;
        listing.setDataDatabase(db);
        listing.Load();
        QAbstractItemModel* model = listing.gridTable()->model();
        while (model->canFetchMore(QModelIndex())) { model->fetchMore(QModelIndex()); }
        int numberColumn = -1, dateColumn = -1;
        // The columns under their fields' names, in the letter case the store gives them.
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->headerData(c, Qt::Horizontal).toString();
            if (field.compare(QLatin1String("IncomePaymentNum"), Qt::CaseInsensitive) == 0) { numberColumn = c; }
            if (field.compare(QLatin1String("DatePaid"), Qt::CaseInsensitive) == 0) { dateColumn = c; }
        }
        EXPECT_GE(numberColumn, 0);
        EXPECT_GE(dateColumn, 0);
        for (int r = 0; numberColumn >= 0 && dateColumn >= 0 && r < model->rowCount(); ++r) {
            if (model->index(r, numberColumn).data(Qt::EditRole).toInt() == number) {
                return model->index(r, dateColumn).data(Qt::EditRole).toDate();
            }
        }
        return QDate();
    };
    const QDate july5(2004, 7, 5);
    const QDate july9(2004, 7, 9);

    // A new payment: today, or the date the person gives.
    frmPaymentsAdd* w = open(-1);
    EXPECT_EQ(w->datDatePaid->date(), QDate::currentDate());
    EXPECT_TRUE(w->datDatePaid->isEnabled());
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    w->datDatePaid->setDate(july5);
    w->gridTable_DblClick(w->candidates().findOrder(1));
    w->cmdPay->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(w->IncomePaymentNum(), 21);
    EXPECT_EQ(rowsAs("SELECT IncomePaymentNum, DatePaid FROM tblIncomePayments", "%1:%2"),
              QStringLiteral("21:2004-07-05"));
    EXPECT_EQ(w->datDatePaid->date(), july5);
    EXPECT_EQ(listedDatePaid(21), july5);

    // A payment saved without its date paid, its order stamped with its number.
    exec("INSERT INTO tblIncomePayments (IncomePaymentNum, ProgrammingProviderID, ProgrammingProviderDescription,"
         " CategoryCode, PeriodEndingDate, NumberofInstallations, Commission, ChargeBack, NetAmount)"
         " VALUES (30, 7, 'Skyline', 'INSTALL', '2004-06-30', 1, 45.25, 0, 45.25)");
    exec("UPDATE tblOrderHeader SET IncomeInstallationNum = 30, IncomeInstallationPaid = -1 WHERE OrderNum = 2");
    frmPaymentsAdd* saved = open(30);
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(saved->datDatePaid->isNull()) << saved->datDatePaid->Text().toStdString();
    EXPECT_TRUE(saved->datDatePaid->isEnabled());
    EXPECT_FALSE(saved->datPeriodEndingDate->isEnabled());
    saved->datDatePaid->setDate(july9);
    saved->cmdPay->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT IncomePaymentNum, DatePaid FROM tblIncomePayments ORDER BY IncomePaymentNum", "%1:%2"),
              QStringLiteral("21:2004-07-05 30:2004-07-09"));
    EXPECT_EQ(listedDatePaid(30), july9);
    // Shown again as stored, it stays as it is.
    EXPECT_EQ(saved->datDatePaid->date(), july9);
    EXPECT_FALSE(saved->datDatePaid->isEnabled());
}

TEST_P(PaymentsWindow, ThePrintoutReadsBackFromItsPdf)
{
    TempFolder pdfs;
    auto output = std::make_shared<print::PdfOutput>(printtest::letter(),
                                                     print::PdfOutput::numberedFiles(pdfs.path(), QStringLiteral("rex")));
    std::optional<print::ScopedPrinterOutput> printer;
    printer.emplace(output);
    frmPaymentsAdd* w = open(-1);
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    w->cmdSelectAll->click();
    w->dbChargeBack->setValue(QVariant::fromValue(Currency::fromInteger(-5)));
    w->cmdPrint->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(output->writtenFiles().size(), 1);
    const QString file = output->writtenFiles()[0];
    const PdfInfo info = pdfInfo(file);
    ASSERT_EQ(info.pages, 1);
    EXPECT_GT(info.pageSizes[0].width(), info.pageSizes[0].height());  // landscape
    const QStringList lines = textLines(pdfPages(file)[0]);
    const QString page = lines.join(u'\n');
    for (const char* text : {"Payment Reconciliation (IncomeIn)", "Skyline (INSTALL)", "Period Ending Date:",
                             "# of Installs", "Date Paid:", "$85.35", "-$5.00", "$80.35", "Last Name", "Order #",
                             "Cust1 Ann S1 C1 30.10 06/15/2004 06/15/2004 1 1", "Cust2 Ann S2 C2 45.25"}) {
        EXPECT_TRUE(page.contains(QString::fromLatin1(text))) << text << "\n" << page.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("Date: ") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))));
    // Without a period's end nothing is printed.
    w->datPeriodEndingDate->setDate(QVariant());
    w->cmdPrint->click();
    EXPECT_EQ(output->writtenFiles().size(), 1);
}

// Pictures of the reconciliation window for a person to look at, written as
// PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots xvfb-run -a build/tests/reconciliation/test_reconciliation
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_P(PaymentsWindow, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    const auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + u'/' + QLatin1String(name)));
    };
    frmPaymentsAdd* w = open(-1);
    w->resize(1100, 640);
    save(*w, "payments-new.png");
    choose(*w, 7, QStringLiteral("INSTALL"), June);
    w->gridTable_DblClick(0);
    w->gridTable_DblClick(2);
    save(*w, "payments-ticked.png");
    w->cmdPay->click();
    save(*w, "payments-saved.png");
    frmPaymentsAdd* lines = open(-1);
    lines->resize(1100, 640);
    choose(*lines, 9, QStringLiteral("ACT"), June);
    lines->gridTable_DblClick(1);
    save(*lines, "payments-receivers.png");

    frmPaymentsLst listing;
    listing.setDataDatabase(db);
    listing.resize(900, 420);
    listing.show();
    listing.Load();
    save(listing, "payments-listing.png");
    frmIncomeInPaymentTypesLst codes;
    codes.setDataDatabase(db);
    codes.resize(1000, 420);
    codes.show();
    codes.Load();
    save(codes, "category-codes-listing.png");
    frmIncomeInPaymentTypeAdd code;
    code.setAttribute(Qt::WA_DeleteOnClose, false);
    code.setDataDatabase(db);
    code.setKeyValue(QStringLiteral("ProgrammingProviderID"), 9);
    code.setKeyValue(QStringLiteral("IncomeInPaymentTypeID"), 5);
    code.setKeyValue(QStringLiteral("CategoryCode"), QStringLiteral("ACT"));
    code.setPushedButton(1);
    code.Display();
    code.show();
    save(code, "category-code.png");
}

} // namespace
