// Two workstations paying the same orders at one moment, on a data folder and
// on the shop's server, for installer and sales-rep payouts: while another
// workstation's payout of the orders is being saved (its transaction open,
// the orders stamped but not yet committed), this workstation's Pay of them
// waits for it and is then refused, naming the orders; each order ends on one
// payout and this one spends no number.
//
// The other workstation is a connection of its own in a thread of its own,
// saving its payout as the payout window's save does; it commits once this
// workstation's Pay waits for it.

#include "core/SqlLiterals.h"
#include "payouts/PayoutStore.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "tests/payouts/PayoutTestSupport.h"
#include "tests/support/OtherWorkstation.h"

#include <atomic>
#include <thread>

namespace {

using namespace payouts;

const QDate kTogetherPeriodEnd(2026, 12, 12);

class PayTogether : public OnEveryStore<PayoutFixture> {};
INSTANTIATE_TEST_SUITE_P(, PayTogether, everyStore(), storeName);

TEST_P(PayTogether, AnOrderPaidAtTwoWorkstationsAtOnceIsOnOnePayout)
{
    const struct {
        const char* name;
        const PayoutKind& kind;
        const char* window;
        QVariant payee;
        int lastNumber;     // the counter before
        bool otherSaved;    // the other payout was saved before (no number is drawn now)
    } cases[] = {
        {"installer payouts, both new", installerPayouts(), "frmPayInstallerAdd", 7, 40, false},
        {"installer payouts, the other saved before", installerPayouts(), "frmPayInstallerAdd", 7, 40, true},
        {"sales-rep payouts, both new", salesRepPayouts(), "frmPaySalesRepAdd", QStringLiteral("AL"), 70, false},
        {"sales-rep payouts, the other saved before", salesRepPayouts(), "frmPaySalesRepAdd", QStringLiteral("AL"), 70,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PayoutKind& kind = c.kind;
        exec("DELETE FROM tblOrderHeader");
        exec("DELETE FROM tblPayoutInstaller");
        exec("DELETE FROM tblPayoutSalesRep");
        exec("UPDATE tblUniqueID SET LastID = 40 WHERE UniqueIDCode = 'PayoutInstallerNum'");
        exec("UPDATE tblUniqueID SET LastID = 70 WHERE UniqueIDCode = 'PayoutSalesRepNum'");
        for (int n : {501, 502, 503}) { order(2, n); }
        const QList<OrderKey> orders{{2, 1501, 501}, {2, 1502, 502}, {2, 1503, 503}};

        // The other workstation's payout, when it was saved before.
        const qint32 theirs = c.lastNumber + 1;
        const QVariantMap payoutRow{{QStringLiteral("number"), theirs}, {QStringLiteral("payee"), c.payee}};
        const QString insertPayout = QStringLiteral("INSERT INTO [%1] ([LocationNum], [%2], [%3], [PeriodEndingDate])"
                                                    " VALUES (2, :number, :payee, #12/12/2026#)")
                                         .arg(kind.payoutTable, kind.numberField, kind.payeeField);
        if (c.otherSaved) {
            exec(QStringLiteral("UPDATE tblUniqueID SET LastID = %1 WHERE UniqueIDCode = '%2'").arg(theirs).arg(kind.counterCode));
            db->Execute(insertPayout, payoutRow);
        }

        auto* mine = newPayout<PayoutWindow>(QLatin1String(c.window), kind.numberField);
        ASSERT_NE(mine, nullptr);
        choose(*mine, c.payee, kTogetherPeriodEnd);
        tick(*mine, {501, 502});

        std::atomic<bool> settled{false};
        QString failure;
        Settlement other;
        std::thread workstation([&] {
            try {
                const std::shared_ptr<dao::Database> data = openDatabase(dao::server::ShopDatabase::Data);
                const std::shared_ptr<dao::Database> watch = openDatabase(dao::server::ShopDatabase::Data);
                dao::Transaction pay(*data);
                if (!c.otherSaved) {
                    EXPECT_EQ(GetNextID(*data, QStringLiteral("tblUniqueID"), kind.counterCode), theirs);
                    data->Execute(insertPayout, payoutRow);
                }
                other = settlePayout(*data, kind, readPayeeTerms(*data, kind, 2, c.payee), 2, theirs, orders,
                                     !c.otherSaved);
                settled = true;
                EXPECT_TRUE(waitForLockWaiters(*watch, 1));
                pay.commit();
            } catch (const AppError& e) {
                failure = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            }
            settled = true;
        });
        while (!settled) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
        messages.clear();
        mine->cmdNew()->click();
        workstation.join();

        EXPECT_EQ(failure, QString());
        EXPECT_EQ(other.selection.count, 2);
        EXPECT_TRUE(other.paidElsewhere.isEmpty());
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().text, QStringLiteral("These Orders have been Paid by another Payout meanwhile: 501, 502."
                                                       " Nothing was Paid; the Orders are listed again."));
        EXPECT_EQ(mine->PushedButton(), 0);
        EXPECT_EQ(listed(mine->gridTable()), QList<int>{503});
        // One payout, the other's, holds the orders; this one spent no number.
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT [%1], [%2] FROM [%3]")
                             .arg(kind.numberField, kind.countField, kind.payoutTable),
                         QStringLiteral("%1:%2")),
                  QStringLiteral("%1:2").arg(theirs));
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT OrderNum, [%1] FROM tblOrderHeader ORDER BY OrderNum").arg(kind.numberField),
                         QStringLiteral("%1:%2")),
                  QStringLiteral("501:%1 502:%1 503:-").arg(theirs));
        EXPECT_EQ(scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(kind.counterCode))
                      .toInt(),
                  theirs);
        deleteOpenWindows();
    }
}

} // namespace
