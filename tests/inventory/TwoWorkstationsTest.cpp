// Two workstations running the same pass over the same units at one moment,
// on a data folder and on the shop's server: the check-out pass hands a unit
// scanned at both to one batch; the other workstation lists the row as any
// workstation that came later would.
//
// Each workstation is a connection of its own in a thread of its own; a third
// holds what both passes need (the unit's row) until both wait, so that they
// are inside their passes at once.

#include "inventory/CheckScanPass.h"
#include "tests/inventory/ReceivingFixture.h"
#include "tests/support/OtherWorkstation.h"

namespace {

using namespace inventory;

QString refusedLines(const QList<ErrorLine>& lines)
{
    QStringList out;
    for (const ErrorLine& line : lines) { out.append(line.serial + u'|' + line.card + u'|' + line.assignment); }
    return out.join(QStringLiteral("; "));
}

class TwoWorkstations : public OnEveryStore<ReceivingFixture> {
protected:
    // Runs `work` on two workstations at once, while a third holds `held`.
    QStringList atOnce(const char* held, const std::function<void(dao::Database&, int)>& work)
    {
        const std::shared_ptr<dao::Database> holder = openDatabase(dao::server::ShopDatabase::Data);
        return runAtOnce(*holder, QString::fromUtf8(held), *db, 2, [&](int w) {
            const std::shared_ptr<dao::Database> mine = openDatabase(dao::server::ShopDatabase::Data);
            work(*mine, w);
            mine->Close();
        });
    }
};
INSTANTIATE_TEST_SUITE_P(, TwoWorkstations, everyStore(), storeName);

// Each workstation checks the same unit out to a batch of its own: the unit
// goes out once, on one batch, and the other lists it as checked out.
TEST_P(TwoWorkstations, CheckingOutTheSameUnitAtOnceHandsItToOneBatch)
{
    storeUnit(1, 1, "S1", "C1");
    const CheckOutBatch batches[2] = {{40, 12, QDate(2024, 5, 6)}, {41, 13, QDate(2024, 5, 7)}};
    CheckScanOutcome outcomes[2];
    const QStringList failures =
        atOnce("UPDATE tblInventory SET Quantity = Quantity WHERE ItemNum = 1", [&](dao::Database& mine, int w) {
            ScanRow row;
            row.insert(kSerialNumberColumn, QStringLiteral("S1"));
            row.insert(kCardNumberColumn, QStringLiteral("C1"));
            outcomes[w] = checkOutScannedRows(mine, 2, batches[w], {row});
        });
    EXPECT_EQ(failures, QStringList(2));
    EXPECT_EQ(outcomes[0].moved + outcomes[1].moved, 1);
    const int first = outcomes[0].moved == 1 ? 0 : 1;
    EXPECT_EQ(refusedLines(outcomes[1 - first].refused), QStringLiteral("S1|C1|Already Checked Out to Installer"));
    EXPECT_EQ(rowsAs("SELECT CheckedOutToInstaller, InvCheckOutNum, InstallerID FROM tblInventory", "%1 %2 %3"),
              QStringLiteral("-1 %1 %2").arg(batches[first].invCheckOutNum).arg(batches[first].installerID));
}

} // namespace
