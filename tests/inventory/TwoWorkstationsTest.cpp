// Two workstations running the same pass over the same units at one moment,
// on a data folder and on the shop's server: receiving's accept pass stores a
// number scanned at both once, and the check-out pass hands a unit scanned at
// both to one batch; the other workstation lists the row as any workstation
// that came later would.
//
// Each workstation is a connection of its own in a thread of its own; a third
// holds what both passes need (the counter of the units' numbers, the unit's
// row) until both wait, so that they are inside their passes at once.

#include "inventory/CheckScanPass.h"
#include "inventory/ReceivingPass.h"
#include "tests/inventory/ReceivingFixture.h"
#include "tests/support/OtherWorkstation.h"

namespace {

using namespace inventory;

ScanRow scannedCell(const QString& column, const QString& number)
{
    ScanRow row;
    row.insert(column, number);
    return row;
}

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

// Each workstation accepts a grid with the same number and one of its own:
// the number is stored once, and the workstation whose pass came second
// lists it as already in the inventory and stores its own.
TEST_P(TwoWorkstations, ReceivingTheSameNumberAtOnceStoresItOnce)
{
    const struct {
        const char* name;
        ReceivingModel model;
        int layout;
        QString column;     // the grid's column of the number
        QString numbers;    // the stored units' column that holds it
        ErrorLine refused;  // the line of the workstation that came second
    } cases[] = {
        {"by serial", {QStringLiteral("SER-1"), QStringLiteral("LNB"), 1, QStringLiteral("Serialized")}, 1,
         kSerialNumberColumn, QStringLiteral("SerialNumber"), {QStringLiteral("SAME-1"), kNotUsed, kAlreadyInInventory}},
        {"by card", {QStringLiteral("CARD-A"), QStringLiteral("CRD"), 4, QStringLiteral("Serialized")}, 4,
         kCardNumberColumn, QStringLiteral("CardNumber"), {kNotUsed, QStringLiteral("SAME-1"), kAlreadyInInventory}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblInventory");
        ReceivingOutcome outcomes[2];
        const QStringList failures =
            atOnce("UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'ItemNum'", [&](dao::Database& mine, int w) {
                ReceivingOrder order;
                order.purchaseOrderNum = 345 + w;
                order.dateReceived = QDate(2024, 3, 3);
                order.productLineID = 1;
                order.locationNum = 2;
                order.enteredBy = QStringLiteral("CLERK");
                outcomes[w] = receiveScannedRows(mine, order, c.model, c.layout,
                                                 {scannedCell(c.column, QStringLiteral("SAME-1")),
                                                  scannedCell(c.column, QStringLiteral("OWN-%1").arg(w))},
                                                 QDate(2024, 3, 4));
            });
        EXPECT_EQ(failures, QStringList(2));
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT %1, COUNT(*) FROM tblInventory GROUP BY %1 ORDER BY %1").arg(c.numbers),
                         QStringLiteral("%1:%2")),
                  QStringLiteral("OWN-0:1 OWN-1:1 SAME-1:1"));
        EXPECT_EQ(outcomes[0].saved + outcomes[1].saved, 3);
        EXPECT_EQ(outcomes[0].refused.size() + outcomes[1].refused.size(), 1);
        const ReceivingOutcome& second = outcomes[0].refused.isEmpty() ? outcomes[1] : outcomes[0];
        EXPECT_EQ(refusedLines(second.refused), refusedLines({c.refused}));
        // The unit stored is the first one's, on its purchase order.
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT PurchaseOrderNum FROM tblInventory WHERE %1 = 'SAME-1'").arg(c.numbers),
                         QStringLiteral("%1")),
                  QString::number(outcomes[0].refused.isEmpty() ? 345 : 346));
    }
}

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
