// Auto Rex on two workstations at once, on a store's data folder and on the
// shop's server: two statements of the same provider, period and category
// reconciled at the same moment, or one statement reconciled at two
// workstations at once, end as if one had run after the other (one
// income payment, counting every statement line that pays a receiver it
// stamped, none twice); an order whose income another workstation computes
// while a pass wants to compute it is waited for, not failed over; and a run
// that cannot have its period in time says so plainly and writes nothing.
//
// To have the runs inside their pass at once, another workstation holds a
// row the first pass to get in needs (the income payment counter, or the
// payment row, as a save in the payment window does for a moment) until the
// runs wait; on the server the test sees them wait, on a folder each waits
// for the folder's write lock.

#include "platform/dao/DaoError.h"
#include "platform/dao/Transaction.h"
#include "reconciliation/AutoRexRun.h"
#include "reconciliation/clsAutoRex.h"

#include "tests/reconciliation/RexStore.h"
#include "tests/support/OtherWorkstation.h"

#include <mutex>
#include <thread>
#include <vector>

using namespace reconciliation;
using rextest::RexStore;

namespace {

const QString kTogetherPeriod = QStringLiteral("2026-11-30");

// The boxes of runs on several threads, kept under a lock and answered with
// their default button, installed while it lives.
class BoxesOfThreads : public MessageService {
public:
    BoxesOfThreads() : m_previous(&messageService()) { setMessageService(this); }
    ~BoxesOfThreads() override { setMessageService(m_previous); }
    BoxesOfThreads(const BoxesOfThreads&) = delete;
    BoxesOfThreads& operator=(const BoxesOfThreads&) = delete;

    int show(const QString& text, int buttons, const QString& title) override
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_shown.append({text, buttons, title});
        return defaultAnswer(buttons);
    }
    QStringList titles()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        QStringList out;
        for (const ShownMessage& m : m_shown) { out.append(m.title); }
        return out;
    }

private:
    MessageService* m_previous;
    std::mutex m_mutex;
    QList<ShownMessage> m_shown;
};

} // namespace

class AutoRexTogether : public RexStore, public ::testing::WithParamInterface<Store> {
protected:
    AutoRexTogether() : RexStore(GetParam()) {}

    void SetUp() override
    {
        RexStore::SetUp();
        addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
        // Six orders of one receiver each, every one expecting 25.
        for (int i = 0; i < 6; ++i) {
            const QString n = QString::number(i);
            addOrder(100 + i, QStringLiteral("Owner"), n, 1, QStringLiteral("C") + n, "25");
            addLine(100 + i, 1, 1, QStringLiteral("S") + n, QStringLiteral("C") + n, "25", "0");
        }
    }

    // A statement of November paying the receivers of these orders' lines
    // 25 each, and one receiver the shop never sold.
    void addStatement(int batch, const std::vector<int>& receivers)
    {
        for (int i : receivers) {
            addDish(batch * 100 + i, batch, kTogetherPeriod, QStringLiteral("QFPI"), QStringLiteral("S%1").arg(i),
                    QStringLiteral("C%1").arg(i), "25");
        }
        addDish(batch * 100 + 99, batch, kTogetherPeriod, QStringLiteral("QFPI"), QStringLiteral("X%1").arg(batch),
                QStringLiteral("Y%1").arg(batch), "25");
    }

    // Waits until `count` connections wait for a lock on the test's server
    // (on a folder nobody can see a wait for its write lock: a moment is given).
    void waitForWaiters(int count)
    {
        EXPECT_TRUE(waitForLockWaiters(*db, count)) << "fewer than " << count << " connections ever waited";
    }
};
INSTANTIATE_TEST_SUITE_P(, AutoRexTogether, everyStore(), storeName);

TEST_P(AutoRexTogether, TwoRunsOfOnePeriodAtOnceCountEveryLineOnceInOnePayment)
{
    struct Case {
        const char* name;
        std::function<void()> before;   // what the period holds before the two runs
        std::vector<int> first;         // the receivers each of the two statements pays
        std::vector<int> second;        // (none: the second is not imported)
        int runs[2];                    // the batch each workstation runs
        const char* held;               // the row a third workstation holds meanwhile
        QStringList paidOrders;         // the orders whose lines are stamped paid
        const char* payment;            // the payment's installations and commission
    };
    const Case cases[] = {
        {"the period's first statements",
         [] {},
         {0, 1, 2},
         {3, 4, 5},
         {1, 2},
         "UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'IncomePaymentNum'",
         {"100", "101", "102", "103", "104", "105"}, "6|150.0000"},
        {"a period reconciled before",
         [this] {
             addStatement(3, {0});
             AutoRexRun(db, {}).run(1, QVariant(), 3, QStringLiteral("Dish Network"), 5);
         },
         {1, 2},
         {3, 4},
         {1, 2},
         "UPDATE tblIncomePayments SET Commission = Commission", {"100", "101", "102", "103", "104"}, "5|125.0000"},
        {"one statement run at both workstations",
         [] {},
         {0, 1, 2},
         {},
         {1, 1},
         "UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'IncomePaymentNum'",
         {"100", "101", "102"}, "3|75.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        exec(QStringLiteral("DELETE FROM tblIncomePayments"));
        exec(QStringLiteral("UPDATE tblOrderDetail SET dIncomeInstallationNum = Null, dIncomeInstallationPaid = 0"));
        c.before();
        addStatement(1, c.first);
        if (!c.second.empty()) { addStatement(2, c.second); }

        BoxesOfThreads boxes;
        const std::shared_ptr<dao::Database> holder = folder.openData();
        const QStringList failures = runAtOnce(*holder, QString::fromLatin1(c.held), *db, 2, [&](int w) {
            AutoRexRun(folder.openData(), {}).run(1, QVariant(), c.runs[w], QStringLiteral("Dish Network"), 5);
        });
        EXPECT_EQ(failures, QStringList(2));
        EXPECT_EQ(boxes.titles(), QStringList(2, QStringLiteral("Missing Equipment Report Generated:")));
        // One payment of the provider, period and category, which every
        // receiver paid is stamped with; it counts each statement line that
        // pays one of them once, whichever run came last.
        const QStringList payments = rows(QStringLiteral("SELECT IncomePaymentNum FROM tblIncomePayments"));
        EXPECT_EQ(payments.size(), 1) << payments.join(u' ').toStdString();
        if (payments.size() != 1) { continue; }
        EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum FROM tblOrderDetail WHERE dIncomeInstallationPaid <> 0 AND "
                                      "dIncomeInstallationNum = %1 ORDER BY OrderNum").arg(payments[0])),
                  c.paidOrders);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeInstallationPaid <> 0 AND "
                                      "dIncomeInstallationNum <> %1").arg(payments[0])),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(rows(QStringLiteral("SELECT NumberofInstallations, Commission FROM tblIncomePayments")),
                  QStringList{QString::fromLatin1(c.payment)});
    }
}

// An order whose income was never computed is computed by the pass that
// finds it; when another workstation is computing it at that moment (its
// order window's Calc Income In under way), the pass waits for that save,
// leaves the order as it saved it, and pays the statement by its amounts,
// instead of failing over a row changed under its own calculation.
TEST_P(AutoRexTogether, AnOrderComputedElsewhereWhileThePassWaitsIsPaidAsItWasSaved)
{
    exec(QStringLiteral("UPDATE tblOrderHeader SET IncomeCommissionsCalculated = 0, IncomeInstallationPrimary = 25"
                        " WHERE OrderNum = 100"));
    addStatement(1, {0});
    exec(QStringLiteral("UPDATE tblPaymentsDishNetwork SET TotalPaid = 30 WHERE ReceiverSerialNum = 'S0'"));

    const std::shared_ptr<dao::Database> orderWindow = folder.openData();
    std::optional<dao::Transaction> saving(*orderWindow);
    for (const char* write : {"UPDATE tblOrderHeader SET IncomeInstallationPrimary = 30, IncomeInstallationTotal = 30,"
                              " IncomeCommissionsCalculated = -1 WHERE OrderNum = 100",
                              "UPDATE tblOrderDetail SET dIncomeInstallationAmount = 30 WHERE OrderNum = 100"}) {
        orderWindow->Execute(QString::fromLatin1(write), dao::dbFailOnError);
    }

    BoxesOfThreads boxes;
    QString failure;
    std::thread rex([&] {
        try {
            AutoRexRun(folder.openData(), {}).run(1, QVariant(), 1, QStringLiteral("Dish Network"), 5);
        } catch (const AppError& e) {
            failure = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
    });
    waitForWaiters(1);
    saving->commit();
    saving.reset();
    rex.join();

    EXPECT_EQ(failure, QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT IncomeInstallationPrimary, IncomeInstallationTotal FROM tblOrderHeader"
                                  " WHERE OrderNum = 100")),
              QStringList{QStringLiteral("30.0000|30.0000")});
    EXPECT_EQ(rows(QStringLiteral("SELECT dIncomeInstallationAmount, dIncomeInstallationPaid FROM tblOrderDetail"
                                  " WHERE OrderNum = 100")),
              QStringList{QStringLiteral("30.0000|True")});
    EXPECT_EQ(rows(QStringLiteral("SELECT NumberofInstallations, Commission FROM tblIncomePayments")),
              QStringList{QStringLiteral("1|30.0000")});
}

// A run that cannot have its period within the wait (another workstation is
// reconciling it, or holds what the pass writes) tells the person so and
// what to do, writes nothing of the pass, and leaves its batch to be run again.
TEST_P(AutoRexTogether, ARunThatCannotHaveItsPeriodInTimeSaysSoAndWritesNothing)
{
    addStatement(1, {0, 1});
    const std::shared_ptr<dao::Database> holder = folder.openData();
    dao::Transaction holds(*holder);
    holder->Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'IncomePaymentNum'"),
                    dao::dbFailOnError);

    const std::shared_ptr<dao::Database> mine = folder.openData();
    mine->setBusyTimeout(300);
    messages.clear();
    clsAutoRex rex(mine);
    EXPECT_FALSE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Automatic Reconciliation:"));
    EXPECT_EQ(messages.last().text,
              QStringLiteral("The statements of Dish Network for the period ending 11/30/2026 (QFPI) could not be "
                             "reconciled: another workstation was reconciling them, or changing the orders they pay, "
                             "at the same time. Nothing of them was written; run Auto Rex on the payment batch again "
                             "in a moment."));
    holds.commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblIncomePayments")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeInstallationPaid <> 0")),
              QStringList{QStringLiteral("0")});

    // Once the other is done, the same batch goes through.
    messages.clear();
    EXPECT_TRUE(clsAutoRex(mine).AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
    EXPECT_EQ(rows(QStringLiteral("SELECT NumberofInstallations, Commission FROM tblIncomePayments")),
              QStringList{QStringLiteral("2|50.0000")});
}
