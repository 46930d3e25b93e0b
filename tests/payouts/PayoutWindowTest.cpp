// Paying installers and sales reps through the payout window as a person
// does: the candidates of a payee and period, their amounts worked out, the
// ticks, paying with the commission scale, the stamps, other lines, printing
// the payout, opening an order, two workstations paying the same orders, and
// the listing's Delete.

#include "core/entry/ChildList.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "payouts/PayoutStore.h"
#include "payouts/frmPayInstallerLst.h"
#include "payouts/frmPayoutInstallerOtherAdd.h"
#include "platform/dao/Transaction.h"
#include "shell/MainMenu.h"
#include "tests/payouts/PayoutTestSupport.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/PdfReader.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

class Payouts : public OnEveryStore<PayoutFixture> {
protected:
    void TearDown() override
    {
        windowOpeners().unregisterOpener(QStringLiteral("frmOrderNew"));
        windowOpeners().setModalRunner({});
        PayoutFixture::TearDown();
    }

    QVariant money(const char* sql) { return Currency::fromVariant(scalar(sql)).toString(); }
};
INSTANTIATE_TEST_SUITE_P(, Payouts, everyStore(), storeName);

const QDate kPeriodEnd(2026, 12, 12);

TEST_P(Payouts, CandidatesAreTheCompleteUnpaidOrdersOfThePayeeAtThePayoutsLocation)
{
    const QDateTime lateOnTheLastDay(kPeriodEnd, QTime(15, 30));
    const struct {
        int order;
        int location;
        QVariantMap fields;
    } orders[] = {
        {101, 2, {}},  // a sale activated before the end
        {102, 2, {{QStringLiteral("ActivationDate"), QDate(2026, 12, 13)}}},  // activated after the end
        {103, 2, {{QStringLiteral("ActivationCompleted"), 0}}},  // activation not complete
        {104, 2, {{QStringLiteral("PromotionTypeID"), 2}, {QStringLiteral("InstallationDate"), lateOnTheLastDay}}},
        {105, 2, {{QStringLiteral("PromotionTypeID"), 3}, {QStringLiteral("InstallationDate"), QDate(2026, 12, 11)}}},
        {106, 2, {{QStringLiteral("PromotionTypeID"), 2}, {QStringLiteral("InstallationCompleted"), 0}}},
        {107, 2, {{QStringLiteral("PromotionTypeID"), QVariant()}}},  // no promotion type
        {108, 2, {{QStringLiteral("PayoutInstallerNum"), 5}, {QStringLiteral("PayoutSalesRepNum"), 5}}},  // paid
        {109, 2, {{QStringLiteral("PayoutInstallerNum"), 0}, {QStringLiteral("PayoutSalesRepNum"), 0}}},
        {110, 2, {{QStringLiteral("PayoutInstallerNum"), -1}, {QStringLiteral("PayoutSalesRepNum"), -1}}},
        {111, 1, {}},  // another shop's installer 7
        {112, 2, {{QStringLiteral("InstallerID"), 9}, {QStringLiteral("SalesmanCode"), QStringLiteral("BO")}}},
    };
    for (const auto& o : orders) { order(o.location, o.order, o.fields); }

    const struct {
        const char* window;
        const char* number;
        QVariant payee;
        QList<int> expected;  // by installation date, then number
    } kinds[] = {
        {"frmPayInstallerAdd", "PayoutInstallerNum", 7, {101, 109, 110, 105, 104}},
        // Type 2 service calls are paid to the installer alone.
        {"frmPaySalesRepAdd", "PayoutSalesRepNum", QStringLiteral("al"), {101, 109, 110, 105}},
    };
    for (const auto& k : kinds) {
        auto* w = newPayout<payouts::PayoutWindow>(QLatin1String(k.window), QLatin1String(k.number));
        ASSERT_NE(w, nullptr) << k.window;
        choose(*w, k.payee, kPeriodEnd);
        EXPECT_EQ(listed(w->gridTable()), k.expected) << k.window;
        // Picking the payee again empties the list and the date.
        choose(*w, QVariant(), QDate());
        w->cboPayee->setValue(k.payee);
        EXPECT_TRUE(w->datPeriodEndingDate->isNull());
        EXPECT_TRUE(listed(w->gridTable()).isEmpty());
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, AnOrdersAmountsAreWorkedOutOnceWhenTheCandidatesLoad)
{
    const QString slot[] = {QStringLiteral("PayoutInstallationPrimary"), QStringLiteral("PayoutInstallationSecondary"),
                            QStringLiteral("PayoutInstallationThird"), QStringLiteral("PayoutInstallationFourth"),
                            QStringLiteral("PayoutInstallationAdditional")};
    const QString trip = QStringLiteral("PayoutInstallationTripCharge");
    const QString adjustment = QStringLiteral("PayoutInstallationAdjustment");
    const struct {
        int order;
        QVariantMap fields;
        QStringList slots;  // as stored afterwards
        QString total;
    } cases[] = {
        {201, {{QStringLiteral("Receivers"), 0}, {trip, 12.5}, {adjustment, 2.5}}, {"0", "0", "0", "0", "0"}, "15"},
        {202, {{QStringLiteral("Receivers"), 3}, {QStringLiteral("PayoutInstallationPossibleThird"), 0}},
         {"50", "25", "20", "0", "0"}, "95"},
        {203, {{QStringLiteral("Receivers"), 6}}, {"50", "25", "15", "10", "40"}, "140"},
        // Unknown receivers: the stored slots stay and are totalled.
        {204, {{QStringLiteral("Receivers"), QVariant()}, {slot[0], 10}, {slot[1], 10}, {trip, 5}},
         {"10", "10", "", "", ""}, ""},
        // Worked out before: kept, even with a changed trip charge.
        {205, {{QStringLiteral("PayoutInstallationCalculated"), -1}, {slot[0], 60}, {trip, 20},
               {QStringLiteral("PayoutInstallationTotalPaid"), 60}},
         {"60", "", "", "", ""}, "60"},
        // A Null trip charge makes a Null total.
        {206, {{QStringLiteral("Receivers"), 1}, {trip, QVariant()}}, {"50", "0", "0", "0", "0"}, ""},
        // Orders given the same amounts, Null ones too, are written together.
        {207, {}, {"50", "25", "0", "0", "0"}, "75"},
        {208, {}, {"50", "25", "0", "0", "0"}, "75"},
        {209, {{QStringLiteral("Receivers"), QVariant()}, {slot[0], 10}, {slot[1], 10}, {trip, 5}},
         {"10", "10", "", "", ""}, ""},
    };
    for (const auto& c : cases) { order(2, c.order, c.fields); }

    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    ASSERT_EQ(listed(w->gridTable()).size(), 9);
    for (const auto& c : cases) {
        QStringList got;
        for (const QString& s : slot) {
            const QVariant v = orderField(2, c.order, s);
            got.append(v.isNull() ? QString() : Currency::fromVariant(v).toString());
        }
        EXPECT_EQ(got, c.slots) << c.order;
        const QVariant total = orderField(2, c.order, QStringLiteral("PayoutInstallationTotalPaid"));
        EXPECT_EQ(total.isNull() ? QString() : Currency::fromVariant(total).toString(), c.total) << c.order;
        EXPECT_TRUE(vb::CBool(orderField(2, c.order, QStringLiteral("PayoutInstallationCalculated")))) << c.order;
    }
    // Order 204's total is Null: its stored empty slots are Null too.
    EXPECT_TRUE(orderField(2, 204, QStringLiteral("PayoutInstallationTotalPaid")).isNull());

    // Ticked, a Null total counts as an install and adds nothing.
    w->cmdSelectAll->click();
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 9);
    EXPECT_EQ(w->dbPayout->text(), QStringLiteral("460.00"));
    w->cmdClearAll->click();
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 0);

    // A flat rate that overrides the promotion: the last slot takes the balance.
    exec("UPDATE tlkpInstaller SET OverridePromotion = -1, CommissionRate = 75 WHERE LocationNum = 2 AND InstallerID = 7");
    w->datPeriodEndingDate->setDate(QDate(2026, 12, 13));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 203, slot[4])).toString(), QStringLiteral("-25"));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 203, QStringLiteral("PayoutInstallationTotalPaid"))).toString(),
              QStringLiteral("75"));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 201, QStringLiteral("PayoutInstallationTotalPaid"))).toString(),
              QStringLiteral("90"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, TheIncomeInStepBringsTheCandidateItselfUpToDateNotAnotherLocationsOrder)
{
    // Income by order category: the promotion pays the installation, which
    // the provider has paid on both orders of the same numbers.
    exec("UPDATE tlkpProgrammingProviders SET IncomeInPaymentType = 2");
    exec("INSERT INTO tblPromotion (PromoID, PromoName, PaysInstallation) VALUES (9, 'Gold', -1)");
    const QVariantMap paidInstallation{{QStringLiteral("PromoID"), 9},
                                       {QStringLiteral("IncomePaymentPaid"), 0},
                                       {QStringLiteral("IncomeInstallationPaid"), -1},
                                       {QStringLiteral("IncomeInstallationTotal"), 40}};
    order(1, 1001, paidInstallation);
    order(2, 1001, paidInstallation);
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    EXPECT_EQ(listed(w->gridTable()), (QList<int>{1001}));
    EXPECT_TRUE(vb::CBool(orderField(2, 1001, QStringLiteral("IncomePaymentPaid"))));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 1001, QStringLiteral("IncomeTotalPayment"))).toString(),
              QStringLiteral("40"));
    EXPECT_FALSE(vb::CBool(orderField(1, 1001, QStringLiteral("IncomePaymentPaid"))));
    EXPECT_TRUE(orderField(1, 1001, QStringLiteral("IncomeTotalPayment")).isNull());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, PayingAWeekStampsTheTickedOrdersAndTheScaleCountsAndChangesThemAlone)
{
    exec("INSERT INTO tlkpCommissionScale (ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, ProRatePriorRange, Amount,"
         " CommissionType) VALUES (3, 1, 1, 2, 0, 40, 1), (3, 2, 3, 10, 0, 45, 1)");
    exec("UPDATE tlkpInstaller SET UseCommissionScale = -1, CommissionScaleID = 3 WHERE LocationNum = 2 AND InstallerID = 7");
    for (int n : {301, 302, 303, 304}) { order(2, n); }
    exec("UPDATE tblOrderHeader SET PayoutInstallationTripCharge = 5 WHERE OrderNum = 303");
    order(2, 305, {{QStringLiteral("PromotionTypeID"), 2}});

    auto* w = newPayout();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Pay Installer"));
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("Pa&y Installer"));
    EXPECT_FALSE(w->vseGrid()->isTabEnabled(1));
    EXPECT_EQ(w->datDatePaid->date(), QDate::currentDate());
    choose(*w, 7, kPeriodEnd);
    EXPECT_EQ(w->txtPayeeName->text(), QStringLiteral("Ivan Installs"));
    tick(*w, {301, 302, 303, 305});
    EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 4);
    w->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // Four orders paid: the range 3-10 applies from the third order paid on,
    // to sales only; the unticked order keeps its amounts and no stamp.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit PayoutInstallerNum: 41"));
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("&Save"));
    EXPECT_EQ(listed(w->gridTable()), (QList<int>{301, 302, 303, 305}));
    EXPECT_TRUE(w->vseGrid()->isTabEnabled(1));
    const struct {
        int order;
        QVariant stamp;
        const char* total;
        const char* adjustment;
    } expected[] = {{301, 41, "75", "0"}, {302, 41, "75", "0"}, {303, 41, "50", "-30"}, {304, QVariant(), "75", "0"},
                    {305, 41, "75", "0"}};
    for (const auto& e : expected) {
        const QVariant stamp = orderField(2, e.order, QStringLiteral("PayoutInstallerNum"));
        if (e.stamp.isNull()) {
            EXPECT_TRUE(stamp.isNull()) << e.order;
        } else {
            EXPECT_EQ(stamp.toInt(), e.stamp.toInt()) << e.order;
        }
        EXPECT_EQ(Currency::fromVariant(orderField(2, e.order, QStringLiteral("PayoutInstallationTotalPaid"))).toString(),
                  QLatin1String(e.total)) << e.order;
        EXPECT_EQ(Currency::fromVariant(orderField(2, e.order, QStringLiteral("PayoutInstallationAdjustment"))).toString(),
                  QLatin1String(e.adjustment)) << e.order;
    }
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'").toInt(), 41);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Installer FROM tblPayoutInstaller WHERE LocationNum = 2 AND PayoutInstallerNum = 41"),
              QVariant(QStringLiteral("Ivan Installs")));
    EXPECT_EQ(scalar("SELECT NumberofInstallations FROM tblPayoutInstaller").toInt(), 4);
    EXPECT_EQ(money("SELECT InstallationPayout FROM tblPayoutInstaller"), QVariant(QStringLiteral("275")));
    EXPECT_TRUE(vb::CBool(scalar("SELECT Paid FROM tblPayoutInstaller")));
    EXPECT_EQ(scalar("SELECT PeriodEndingDate FROM tblPayoutInstaller").toDate(), kPeriodEnd);

    // Saved again without one of its orders: that order is released, and
    // the scale is not applied a second time.
    tick(*w, {302});
    w->cmdNew()->click();
    EXPECT_EQ(orderField(2, 302, QStringLiteral("PayoutInstallerNum")).toInt(), 0);
    EXPECT_EQ(scalar("SELECT NumberofInstallations FROM tblPayoutInstaller").toInt(), 3);
    EXPECT_EQ(Currency::fromVariant(orderField(2, 303, QStringLiteral("PayoutInstallationTotalPaid"))).toString(),
              QStringLiteral("50"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, NothingIsPaidOrPrintedBeforeTheresSomethingToPayOrPrint)
{
    order(2, 401);
    auto* w = newPayout();
    w->cmdNew()->click();
    choose(*w, 7, kPeriodEnd);
    w->cmdNew()->click();
    w->cmdPrint->click();
    ASSERT_EQ(messages.shown().size(), 3) << texts().join(u'|').toStdString();
    for (int i : {0, 1}) {
        EXPECT_EQ(messages.shown()[i].text, QStringLiteral("No Order have been Selected for Payment"));
        EXPECT_EQ(messages.shown()[i].title, QStringLiteral("Please Select Orders:"));
    }
    EXPECT_EQ(messages.shown()[2].text, QStringLiteral("Cannot Generate Report until Installer has been Paid"));
    EXPECT_EQ(messages.shown()[2].title, QStringLiteral("Report Generation Failed:"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'").toInt(), 40);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 0);
    EXPECT_EQ(w->PushedButton(), 0);

    // A counter that cannot be drawn pays nothing either.
    exec("DELETE FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'");
    messages.clear();
    tick(*w, {401});
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 0);
    EXPECT_TRUE(orderField(2, 401, QStringLiteral("PayoutInstallerNum")).isNull());
}

// The ticks that decide whether there is anything to pay are the orders' as
// stored when the Pay is made, not as the grid last showed them: a payout
// none of whose orders is ticked then (another workstation cleared them, or
// the person unticked a saved payout's orders) is refused with the same box,
// and nothing of it is written: no number spent, no payout row, no stamp
// given or taken, and the window as it was.
TEST_P(Payouts, APayWithNoOrderTickedAsStoredIsRefusedWithNothingWritten)
{
    const struct {
        const char* name;
        bool saved;   // the payout was paid once before its orders were unticked
    } cases[] = {{"a new payout whose ticks another workstation cleared", false},
                 {"a saved payout whose orders were all unticked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblOrderHeader");
        exec("DELETE FROM tblPayoutInstaller");
        exec("UPDATE tblUniqueID SET LastID = 40 WHERE UniqueIDCode = 'PayoutInstallerNum'");
        for (int n : {1101, 1102}) { order(2, n); }
        auto* w = newPayout();
        choose(*w, 7, kPeriodEnd);
        tick(*w, {1101, 1102});
        if (c.saved) {
            w->cmdNew()->click();
            ASSERT_EQ(w->PushedButton(), 1) << texts().join(u'|').toStdString();
            tick(*w, {1101, 1102});
        } else {
            const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
            other->Execute(QStringLiteral("UPDATE tblOrderHeader SET PayoutInstallerPaid = 0 WHERE LocationNum = 2"),
                           dao::dbFailOnError);
            EXPECT_EQ(w->dbNumberofInstallations->Value().toInt(), 2);
        }
        const QString title = w->windowTitle();
        messages.clear();
        w->cmdNew()->click();

        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().text, QStringLiteral("No Order have been Selected for Payment"));
        EXPECT_EQ(messages.last().title, QStringLiteral("Please Select Orders:"));
        EXPECT_EQ(w->PushedButton(), c.saved ? 1 : 0);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(w->chkPaid->isChecked(), c.saved);
        EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'").toInt(), c.saved ? 41 : 40);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), c.saved ? 1 : 0);
        for (int n : {1101, 1102}) {
            const QVariant stamp = orderField(2, n, QStringLiteral("PayoutInstallerNum"));
            if (c.saved) {
                EXPECT_EQ(stamp.toInt(), 41) << n;
            } else {
                EXPECT_TRUE(stamp.isNull()) << n;
            }
        }
        if (c.saved) {
            EXPECT_EQ(scalar("SELECT NumberofInstallations FROM tblPayoutInstaller").toInt(), 2);
            EXPECT_TRUE(vb::CBool(scalar("SELECT Paid FROM tblPayoutInstaller")));
        }
    }
}

TEST_P(Payouts, TwoWorkstationsPayingTheSameOrdersNeverPayThemTwice)
{
    for (int n : {501, 502, 503}) { order(2, n); }
    const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    auto* first = newPayout();
    auto* second = newPayout(QStringLiteral("frmPayInstallerAdd"), QStringLiteral("PayoutInstallerNum"), other);
    choose(*first, 7, kPeriodEnd);
    choose(*second, 7, kPeriodEnd);
    // The ticks are the orders': ticked at the second workstation, the first
    // one pays them too, while the second still lists them.
    tick(*second, {501, 502});
    first->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(listed(second->gridTable()), (QList<int>{501, 502, 503}));
    second->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("501, 502"))) << messages.last().text.toStdString();
    EXPECT_EQ(second->PushedButton(), 0);
    // Listed again: only what is still unpaid.
    EXPECT_EQ(listed(second->gridTable()), (QList<int>{503}));

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 1);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'").toInt(), 41);
    for (int n : {501, 502}) { EXPECT_EQ(orderField(2, n, QStringLiteral("PayoutInstallerNum")).toInt(), 41) << n; }
    EXPECT_TRUE(orderField(2, 503, QStringLiteral("PayoutInstallerNum")).isNull());
    // The second workstation pays what is left.
    messages.clear();
    tick(*second, {503});
    second->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(orderField(2, 503, QStringLiteral("PayoutInstallerNum")).toInt(), 42);
}

// A payout of more orders than one statement stamps: an order far down the
// list that another workstation's payout took meanwhile refuses the whole
// Pay, so no order keeps a stamp of it and no number is spent; the orders
// paid after that carry the payout's number, each once.
TEST_P(Payouts, AnOrderTakenMeanwhileFarDownALongPayoutRefusesItWhole)
{
    for (int n = 701; n <= 850; ++n) { order(2, n); }
    const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    ASSERT_EQ(listed(w->gridTable()).size(), 150);
    w->cmdSelectAll->click();
    other->Execute(QStringLiteral("UPDATE tblOrderHeader SET PayoutInstallerNum = 99 WHERE LocationNum = 2 AND OrderNum = 840"),
                   dao::dbFailOnError);
    messages.clear();
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String(": 840."))) << messages.last().text.toStdString();
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblOrderHeader WHERE PayoutInstallerNum >= 1 AND PayoutInstallerNum <> 99").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 0);
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'PayoutInstallerNum'").toInt(), 40);
    const QList<int> left = listed(w->gridTable());
    EXPECT_EQ(left.size(), 149);
    EXPECT_FALSE(left.contains(840));

    messages.clear();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblOrderHeader WHERE PayoutInstallerNum = 41").toInt(), 149);
    EXPECT_EQ(orderField(2, 840, QStringLiteral("PayoutInstallerNum")).toInt(), 99);
    EXPECT_EQ(scalar("SELECT NumberofInstallations FROM tblPayoutInstaller WHERE PayoutInstallerNum = 41").toInt(), 149);
}

// Paying shows the payout's orders, which are the ticked orders the grid
// listed: the columns keep the widths they had (a column the person widened
// too), rather than measuring every order again.
TEST_P(Payouts, ThePaidOrdersKeepTheColumnWidthsTheyWereListedWith)
{
    for (int n : {901, 902, 903}) { order(2, n); }
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    tick(*w, {901, 902, 903});
    RecordGrid* grid = w->gridTable();
    grid->setColumnWidth(4, 333);
    const int fitted = grid->columnWidth(5);
    w->cmdNew()->click();
    ASSERT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(listed(grid), (QList<int>{901, 902, 903}));
    EXPECT_EQ(grid->columnWidth(4), 333);
    EXPECT_EQ(grid->columnWidth(5), fitted);
}

// What the person sees of a payout after Pay (and after a later Save that
// drops an order) is what opening that payout afresh shows: the same orders
// in the same order, each cell as shown there (the totals the scale changed
// included), and the same figures above them.
TEST_P(Payouts, ThePayoutShownAfterPayIsTheOneAFreshOpeningShows)
{
    exec("INSERT INTO tlkpCommissionScale (ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, ProRatePriorRange, Amount,"
         " CommissionType) VALUES (3, 1, 1, 2, 0, 40, 1), (3, 2, 3, 10, 0, 45, 1)");
    exec("UPDATE tlkpInstaller SET UseCommissionScale = -1, CommissionScaleID = 3 WHERE LocationNum = 2 AND InstallerID = 7");
    exec("UPDATE tlkpSalesman SET UseCommissionScale = -1, CommissionScaleID = 3");
    // Listed by installation date, then number: 1205 first, a service call
    // (installers only) that the scale leaves alone.
    for (int n : {1201, 1202, 1203, 1204}) { order(2, n); }
    order(2, 1205, {{QStringLiteral("PromotionTypeID"), 2}, {QStringLiteral("InstallationDate"), QDate(2026, 12, 1)}});
    exec("UPDATE tblOrderHeader SET LastName = 'Zed', IncomePaymentPaid = 0 WHERE OrderNum = 1203");

    // The cells of every row of a grid as shown, and its figures.
    const auto shown = [](payouts::PayoutWindow& w) {
        QStringList out;
        const QAbstractItemModel* model = w.gridTable()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                cells << cell.data(Qt::DisplayRole).toString() + u'/' + cell.data(Qt::CheckStateRole).toString();
            }
            out << cells.join(u'|');
        }
        out << w.windowTitle() << w.dbNumberofInstallations->text() << w.dbPayout->text() << w.dbOtherTotal->text()
            << (w.chkPaid->isChecked() ? QStringLiteral("paid") : QStringLiteral("unpaid"));
        return out;
    };

    const struct {
        const char* window;
        const char* number;
        QVariant payee;
        QList<int> ticked;
        QList<int> untickedThenSaved;   // a second Save without these
    } cases[] = {
        {"frmPayInstallerAdd", "PayoutInstallerNum", 7, {1205, 1201, 1202, 1203}, {}},
        {"frmPayInstallerAdd", "PayoutInstallerNum", 7, {1201, 1202, 1203, 1204}, {1202}},
        {"frmPaySalesRepAdd", "PayoutSalesRepNum", QStringLiteral("AL"), {1201, 1203, 1204}, {1201}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        exec("UPDATE tblOrderHeader SET PayoutInstallerNum = NULL, PayoutSalesRepNum = NULL, PayoutInstallerPaid = 0,"
             " PayoutSalesRepPaid = 0");
        auto* w = newPayout<payouts::PayoutWindow>(QLatin1String(c.window), QLatin1String(c.number));
        ASSERT_NE(w, nullptr);
        choose(*w, c.payee, kPeriodEnd);
        tick(*w, c.ticked);
        w->cmdNew()->click();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        ASSERT_EQ(w->PushedButton(), 1);
        if (!c.untickedThenSaved.isEmpty()) {
            tick(*w, c.untickedThenSaved);
            w->cmdNew()->click();
            ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        }
        const QStringList afterPay = shown(*w);

        auto* fresh = qobject_cast<payouts::PayoutWindow*>(windowOpeners().openNew(
            QLatin1String(c.window),
            {{QStringLiteral("LocationNum"), 2}, {QLatin1String(c.number), w->payoutNumber()},
             {QStringLiteral("PushedButton"), qint16(1)}},
            [this](QWidget& opened) {
                static_cast<EntryWindow&>(opened).setDataDatabase(db);
                invokeDisplay(opened);
            }));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(afterPay, shown(*fresh));
        EXPECT_EQ(afterPay.size(), c.ticked.size() - c.untickedThenSaved.size() + 5);
        // The window goes on from what it shows: a tick turned over is the stored order's.
        const QList<int> rows = listed(w->gridTable());
        ASSERT_FALSE(rows.isEmpty());
        tick(*w, {rows.front()});
        EXPECT_EQ(listed(w->gridTable()), rows);
        EXPECT_EQ(vb::CBool(orderField(2, rows.front(), c.window == std::string("frmPayInstallerAdd")
                                                             ? QStringLiteral("PayoutInstallerPaid")
                                                             : QStringLiteral("PayoutSalesRepPaid"))),
                  false);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A payout reads its orders and writes by what it read (their ticks, the
// scale, the stamps): while another workstation's transaction holds a change
// of one of them, the payout waits for it (here it is refused after a short
// wait) and pays nothing; then it pays by what the other left.
TEST_P(Payouts, APayoutWaitsForAnotherWorkstationsChangeOfItsOrders)
{
    for (int n : {601, 602}) { order(2, n); }
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    tick(*w, {601, 602});
    db->setBusyTimeout(50);
    OtherWorkstation other(openDatabase(dao::server::ShopDatabase::Data), 50);
    {
        dao::Transaction theirs(other.db());
        other.execute(QStringLiteral("UPDATE tblOrderHeader SET PayoutInstallerNum = 99 WHERE OrderNum = 601"));
        messages.clear();
        w->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QLatin1String("3260"))) << messages.last().text.toStdString();
        theirs.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 0);
    EXPECT_TRUE(orderField(2, 602, QStringLiteral("PayoutInstallerNum")).isNull());
    messages.clear();
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("601"))) << messages.last().text.toStdString();
    EXPECT_EQ(orderField(2, 601, QStringLiteral("PayoutInstallerNum")).toInt(), 99);
    EXPECT_TRUE(orderField(2, 602, QStringLiteral("PayoutInstallerNum")).isNull());
}

TEST_P(Payouts, OtherLinesArePartOfThePayoutItsTotalsAndItsPrintout)
{
    for (int n : {601, 602}) { order(2, n); }
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    w->cmdSelectAll->click();
    w->cmdNew()->click();
    ASSERT_EQ(w->PushedButton(), 1);

    // The line window, modal, is filled in and saved as a person would.
    windowOpeners().setModalRunner([](QWidget& window) {
        auto* line = qobject_cast<payouts::PayoutOtherWindow*>(&window);
        if (!line) { return 0; }
        EXPECT_EQ(line->windowTitle(), QStringLiteral("Enter New Payout Installer - Other"));
        line->txtPromoName->setText(QStringLiteral("Ladder rental"));
        line->dbAmount->setValue(-12.5);
        line->cmdNew()->click();
        EXPECT_EQ(line->windowTitle(), QStringLiteral("Edit RecordNum: 301"));
        return 0;
    });
    w->vseGrid()->setCurrentIndex(1);
    w->otherLines()->cmdAdd()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT PayoutInstallerNum FROM tblPayoutInstallerOther WHERE RecordNum = 301").toInt(), 41);
    EXPECT_EQ(scalar("SELECT OrderNum FROM tblPayoutInstallerOther WHERE RecordNum = 301").toInt(), 999999);
    EXPECT_EQ(scalar("SELECT LocationNum FROM tblPayoutInstallerOther WHERE RecordNum = 301").toInt(), 2);
    // The stored payout follows its lines at once.
    EXPECT_EQ(money("SELECT InstallationChargeBack FROM tblPayoutInstaller"), QVariant(QStringLiteral("-12.5")));
    EXPECT_EQ(w->dbOtherTotal->text(), QStringLiteral("-12.50"));

    // Printed: the payout's orders and its line, through the shipped report.
    TempFolder pdfs;
    const auto pdf = printTo(pdfs.path(), QStringLiteral("payout"), QStringLiteral("PayInstaller.rpt"));
    w->cmdPrint->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QString text = pdfPages(pdf->writtenFiles().first()).join(u'\n');
    for (const char* shown : {"Installer Payout", "Installer 7: Ivan Installs", "Payout 2-41", "Customer601",
                              "Customer602", "Ladder rental", "-12.50", "150.00", "137.50", "12/12/2026"}) {
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    }

    // Deleting the line takes it out of the payout's total too.
    messages.queueAnswer(MsgAnswer::Yes);
    w->otherLines()->grid()->selectRow(0);
    w->otherLines()->cmdDelete()->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstallerOther").toInt(), 0);
    EXPECT_EQ(money("SELECT InstallationChargeBack FROM tblPayoutInstaller"), QVariant(QStringLiteral("0")));
}

// A saved payout none of whose orders is ticked any more still stores the
// total of the other lines added to it: nothing else saves it then (Save
// wants a ticked order).
TEST_P(Payouts, AnOtherLineOfAPayoutWithNoOrderTickedReachesTheStoredPayout)
{
    order(2, 611);
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    w->cmdSelectAll->click();
    w->cmdNew()->click();
    ASSERT_EQ(w->PushedButton(), 1);
    w->cmdClearAll->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    windowOpeners().setModalRunner([](QWidget& window) {
        auto* line = qobject_cast<payouts::PayoutOtherWindow*>(&window);
        if (!line) { return 0; }
        line->txtPromoName->setText(QStringLiteral("Mileage"));
        line->dbAmount->setValue(85);
        line->cmdNew()->click();
        return 0;
    });
    w->vseGrid()->setCurrentIndex(1);
    w->otherLines()->cmdAdd()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->dbOtherTotal->text(), QStringLiteral("85.00"));
    EXPECT_EQ(money("SELECT InstallationChargeBack FROM tblPayoutInstaller"), QVariant(QStringLiteral("85")));
    // The order was not settled by it: its stamp stays as the paying left it.
    EXPECT_EQ(orderField(2, 611, QStringLiteral("PayoutInstallerNum")).toInt(), 41);
    // Nothing is left to ask on closing.
    w->cmdClose()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, ADoubleClickOutsideTheTickAndViewOrderOpenTheOrderOfItsOwnLocation)
{
    windowOpeners().registerOpener(QStringLiteral("frmOrderNew"), [] { return new StubOrderWindow; });
    order(2, 701);
    order(2, 702);
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    w->gridTable()->selectRow(1);
    w->gridTable_DblClick(3);
    auto* shown = qobject_cast<StubOrderWindow*>(windowOpeners().openWindows().last());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shown, (QList<int>{2, 702, 1}));
    EXPECT_FALSE(vb::CBool(orderField(2, 702, QStringLiteral("PayoutInstallerPaid"))));
    w->gridTable()->selectRow(0);
    w->cmdViewOrder->click();
    shown = qobject_cast<StubOrderWindow*>(windowOpeners().openWindows().last());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shown, (QList<int>{2, 701, 1}));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, DeletingAPaidPayoutReleasesItsOwnOrdersAndRefusesAPostedOne)
{
    exec("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, Installer, DatePaid, Paid,"
         " PostedInQB) VALUES (2, 12, 7, 'Ivan Installs', '2026-12-01', -1, 0),"
         " (2, 13, 7, 'Ivan Installs', '2026-12-08', -1, -1)");
    exec("INSERT INTO tblPayoutInstallerOther (LocationNum, RecordNum, PayoutInstallerNum, OrderNum, PromoName,"
         " PayoutInstallationTotalPaid) VALUES (2, 1, 12, 999999, 'Bonus', 10)");
    order(2, 801, {{QStringLiteral("PayoutInstallerNum"), 12}});
    order(2, 802, {{QStringLiteral("PayoutInstallerNum"), 12}});
    order(1, 803, {{QStringLiteral("PayoutInstallerNum"), 12}});  // another location's payout 12
    order(2, 804, {{QStringLiteral("PayoutInstallerNum"), 13}});

    auto* listing = showListing<frmPayInstallerLst>(QStringLiteral("frmPayInstallerLst"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Payout Installer Listing"));
    // Newest payment first: payout 13 is the first row.
    messages.queueAnswer(MsgAnswer::Yes);
    listing->gridTable()->selectRow(0);
    listing->cmdDelete_Click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to DELETE this Installer's Payout?"));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Posted"))) << messages.last().text.toStdString();
    EXPECT_EQ(orderField(2, 804, QStringLiteral("PayoutInstallerNum")).toInt(), 13);

    messages.queueAnswer(MsgAnswer::Yes);
    listing->gridTable()->selectRow(1);
    listing->cmdDelete_Click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller").toInt(), 1);
    EXPECT_EQ(orderField(2, 801, QStringLiteral("PayoutInstallerNum")).toInt(), 0);
    EXPECT_EQ(orderField(2, 802, QStringLiteral("PayoutInstallerNum")).toInt(), 0);
    EXPECT_EQ(orderField(1, 803, QStringLiteral("PayoutInstallerNum")).toInt(), 12);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstallerOther").toInt(), 1);
    EXPECT_EQ(messages.shown().size(), 3) << texts().join(u'|').toStdString();
    // The released orders are candidates again.
    auto* w = newPayout();
    choose(*w, 7, kPeriodEnd);
    EXPECT_EQ(listed(w->gridTable()), (QList<int>{801, 802}));

    // A payout a posting holds (its batch's number, the posted mark waiting
    // for the book's check) is refused as a posted one.
    exec("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, Installer, DatePaid, Paid,"
         " PostedInQB, QBBatchNum) VALUES (2, 14, 7, 'Ivan Installs', '2026-12-15', -1, 0, 3)");
    EXPECT_EQ(payouts::deletePayout(*db, payouts::installerPayouts(), 2, 14), payouts::PayoutDeletion::Posted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPayoutInstaller WHERE PayoutInstallerNum = 14").toInt(), 1);
}

TEST_P(Payouts, ASalesRepIsPaidHisCommissionByTheSameRules)
{
    exec("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription, SaleType) VALUES (1, 'Mailer', 2)");
    exec("INSERT INTO tblPromotion (PromoID, PromoName, PayoutSalesRepCommission) VALUES (5, 'Gold', 30), (6, 'Silver', 28)");
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission, Commission2)"
         " VALUES (2, 5, 'AL', 33, 44)");
    // An inside sale of a promotion with an override for the rep, and one without.
    order(2, 901, {{QStringLiteral("PromoID"), 5}, {QStringLiteral("AdTrackerID"), 1},
                   {QStringLiteral("PayoutSalesRepCommission"), QVariant()},
                   {QStringLiteral("PayoutSalesRepTotalPaid"), QVariant()}});
    order(2, 902, {{QStringLiteral("PromoID"), 6}, {QStringLiteral("PayoutSalesRepCommission"), QVariant()},
                   {QStringLiteral("PayoutSalesRepTotalPaid"), QVariant()}});
    order(2, 903, {{QStringLiteral("PromotionTypeID"), 2}});
    order(2, 904);  // commission 30 from order entry
    exec("INSERT INTO tlkpCommissionScale (ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, ProRatePriorRange, Amount,"
         " CommissionType) VALUES (4, 1, 3, 9, -1, 35, 1)");
    exec("UPDATE tlkpSalesman SET UseCommissionScale = -1, CommissionScaleID = 4");

    auto* w = newPayout<frmPaySalesRepAdd>(QStringLiteral("frmPaySalesRepAdd"), QStringLiteral("PayoutSalesRepNum"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Pay Sales Rep"));
    choose(*w, QStringLiteral("AL"), kPeriodEnd);
    EXPECT_EQ(listed(w->gridTable()), (QList<int>{901, 902, 904}));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 901, QStringLiteral("PayoutSalesRepCommission"))).toString(),
              QStringLiteral("44"));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 902, QStringLiteral("PayoutSalesRepTotalPaid"))).toString(),
              QStringLiteral("28"));
    tick(*w, {901, 902});
    w->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit PayoutSalesRepNum: 71"));
    // Two orders paid: the scale from 3 on does not apply.
    EXPECT_EQ(money("SELECT CommissionPayout FROM tblPayoutSalesRep"), QVariant(QStringLiteral("72")));
    EXPECT_EQ(scalar("SELECT Salesman FROM tblPayoutSalesRep"), QVariant(QStringLiteral("Al Sells")));
    EXPECT_EQ(scalar("SELECT SalesmanCode FROM tblPayoutSalesRep"), QVariant(QStringLiteral("AL")));
    for (int n : {901, 902}) {
        EXPECT_EQ(orderField(2, n, QStringLiteral("PayoutSalesRepNum")).toInt(), 71) << n;
        EXPECT_TRUE(orderField(2, n, QStringLiteral("PayoutInstallerNum")).isNull()) << n;
    }
    EXPECT_TRUE(orderField(2, 904, QStringLiteral("PayoutSalesRepNum")).isNull());

    // The next payout pays three: the scale pro-rates, every sale at 35.
    auto* next = newPayout<frmPaySalesRepAdd>(QStringLiteral("frmPaySalesRepAdd"), QStringLiteral("PayoutSalesRepNum"));
    order(2, 905);
    order(2, 906);
    choose(*next, QStringLiteral("AL"), kPeriodEnd);
    next->cmdSelectAll->click();
    next->cmdNew()->click();
    EXPECT_EQ(money("SELECT CommissionPayout FROM tblPayoutSalesRep WHERE PayoutSalesRepNum = 72"),
              QVariant(QStringLiteral("105")));
    EXPECT_EQ(Currency::fromVariant(orderField(2, 904, QStringLiteral("PayoutSalesRepAdjustment"))).toString(),
              QStringLiteral("5"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Payouts, TheMenuOpensTheWindowsOfBothPayouts)
{
    QMainWindow window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    windowOpeners().setMdiArea(area);
    MainMenu menu(window, windowOpeners(), area);
    const struct {
        const char* item;
        const char* window;
        const char* caption;
    } items[] = {{"mnuCommissionPayInstaller", "frmPayInstallerAdd", nullptr},
                 {"mnuCommissionsInstallationFeeLst", "frmPayInstallerLst", "Payout Installer Listing"},
                 {"mnuCommissionsPayOut", "frmPaySalesRepAdd", nullptr},
                 {"mnuCommissionsListing", "frmPaySalesRepLst", "Payout Sales Rep Listing"}};
    for (const auto& i : items) {
        ASSERT_TRUE(menu.isAvailable(QLatin1String(i.item))) << i.item;
        menu.run(QLatin1String(i.item));
        QWidget* shown = windowOpeners().instance(QLatin1String(i.window));
        ASSERT_NE(shown, nullptr) << i.window;
        if (i.caption) { EXPECT_EQ(shown->windowTitle(), QLatin1String(i.caption)); }
    }
    // The menu's payouts are new payouts (the program's data object has no
    // databases here).
    for (const char* name : {"frmPayInstallerAdd", "frmPaySalesRepAdd"}) {
        auto* pay = qobject_cast<payouts::PayoutWindow*>(windowOpeners().instance(QLatin1String(name)));
        ASSERT_NE(pay, nullptr) << name;
        EXPECT_EQ(pay->payoutNumber(), -1) << name;
        EXPECT_EQ(pay->PushedButton(), 0) << name;
    }
    area->closeAllSubWindows();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
