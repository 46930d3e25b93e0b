#include "inventory/ReceivingPass.h"

#include "core/SqlLiterals.h"
#include "inventory/ModelRules.h"
#include "inventory/UnitStatus.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/KeyLock.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace inventory {

namespace {

const QString kReceivingSource = QStringLiteral("frmInvLoad.cmdAccept_Click");

// The row's quantity: its cell for a "Bulk" model, 1 for any other.
long rowQuantity(const ReceivingModel& model, const ScanRow& row, long largest)
{
    if (model.itemType != kBulk) { return 1; }
    const QString cell = row.value(kQuantityColumn).trimmed();
    bool ok = false;
    const long quantity = cell.toLong(&ok);
    if (!ok) {
        throw AppError(13, kReceivingSource, QStringLiteral("Type mismatch: the quantity \"%1\" is not a whole number").arg(cell));
    }
    if (quantity > largest || quantity < -largest - 1) {
        throw AppError(6, kReceivingSource, QStringLiteral("Overflow: the quantity %1 is too large").arg(quantity));
    }
    return quantity;
}

QString installerName(dao::Database& data, qint16 location, qint32 installer)
{
    // The installer of the order's location; the list the person chose from
    // shows every location's installers.
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [Installer] FROM [tlkpInstaller] WHERE [InstallerID] = :installer"
                                                " ORDER BY Abs([LocationNum] = :location) DESC"),
                                 dao::dbOpenSnapshot, 0,
                                 {{QStringLiteral("installer"), installer}, {QStringLiteral("location"), location}});
    return rs->EOF_() ? QString() : rs->Fields(0).Value().toString();
}

// The check-out batch of the units picked up on receipt.
qint32 openPickupBatch(dao::Database& data, const ReceivingOrder& order, const QDate& enteredOn)
{
    const auto batch = static_cast<qint32>(GetNextID(data, QStringLiteral("tblUniqueID"), QStringLiteral("InvCheckOutNum")));
    data.Execute(QStringLiteral("INSERT INTO [tblInvCheckOut] ([LocationNum], [InvCheckOutNum], [InstallerID], [Installer], "
                                "[DateCheckedOut], [NumberofUnits], [DateEntered], [Enteredby]) VALUES (:location, "
                                ":batch, :installer, :name, :checkedOutOn, 0, :enteredOn, :enteredBy)"),
                 {{QStringLiteral("location"), order.locationNum},
                  {QStringLiteral("batch"), batch},
                  {QStringLiteral("installer"), order.installerID},
                  {QStringLiteral("name"), installerName(data, order.locationNum, order.installerID)},
                  {QStringLiteral("checkedOutOn"), order.dateReceived},
                  {QStringLiteral("enteredOn"), enteredOn},
                  {QStringLiteral("enteredBy"), order.enteredBy}});
    return batch;
}

void receiveBulkRow(dao::Database& data, const ReceivingOrder& order, const ReceivingModel& model, const ScanRow& row)
{
    const auto item = static_cast<qint32>(GetNextID(data, QStringLiteral("tblUniqueID"), QStringLiteral("InventoryBulkNum")));
    data.Execute(QStringLiteral("INSERT INTO [tblInventoryBulk] ([LocationNum], [ItemNum], [ProductLineID], "
                                "[ProductTypeCode], [ModelNumber], [PurchaseOrderNum], [Quantity]) VALUES (:location, "
                                ":item, :productLine, :productType, :model, :purchaseOrder, :quantity)"),
                 {{QStringLiteral("location"), order.locationNum},
                  {QStringLiteral("item"), item},
                  {QStringLiteral("productLine"), order.productLineID},
                  {QStringLiteral("productType"), model.productTypeCode},
                  {QStringLiteral("model"), model.modelNumber},
                  {QStringLiteral("purchaseOrder"), order.purchaseOrderNum},
                  {QStringLiteral("quantity"), static_cast<qint32>(rowQuantity(model, row, std::numeric_limits<qint32>::max()))}});
}

// How long one try waits for a lock when the caller waits on: a person who
// waits is told at once, and may stop waiting at any moment.
constexpr int kTurnStepMs = 250;

// The connection's wait for a lock while a pass runs: a moment at a time
// where the caller waits on, the engine's own otherwise; the engine's again
// when it goes.
class PassWait {
public:
    PassWait(dao::Database& data, bool stepping) : m_data(data), m_stepping(stepping)
    {
        if (m_stepping) { m_data.setBusyTimeout(std::min(kTurnStepMs, dao::engine().busyTimeout())); }
    }
    ~PassWait()
    {
        if (m_stepping) { m_data.setBusyTimeout(dao::engine().busyTimeout()); }
    }
    PassWait(const PassWait&) = delete;
    PassWait& operator=(const PassWait&) = delete;

private:
    dao::Database& m_data;
    bool m_stepping;
};

ReceivingOutcome receiveOnce(dao::Database& data, const ReceivingOrder& order, const ReceivingModel& model, int layout,
                             const QList<ScanRow>& rows, const QDate& enteredOn)
{
    ReceivingOutcome outcome;
    // The receiving's turn, in the pass's transaction: which numbers are in
    // stock is read, then the new ones are stored, so two workstations'
    // passes do it one after the other, the second reading what the first
    // stored (on a file the transaction's write lock is the turn).
    dao::Transaction pass(data);
    dao::lockKey(data, QStringLiteral("inventory:receiving"));
    const StockTest test = stockTest(layout);
    const StoredNumbers stored = storedNumbers(layout, model.barCodeScanNum);
    long pickedUp = 0;
    for (const ScanRow& row : rows) {
        if (receivesBulkRows(layout)) {
            receiveBulkRow(data, order, model, row);
            ++outcome.saved;
            continue;
        }
        ScannedNumbers numbers;
        if (test.serial) { numbers.serialNumber = row.value(kSerialNumberColumn); }
        if (test.card) { numbers.cardNumber = row.value(kCardNumberColumn); }
        if (findScannedUnit(data, numbers)) {
            const ErrorLineNumbers shown = errorLineNumbers(layout, row);
            outcome.refused.append({shown.serial, shown.card, kAlreadyInInventory});
            continue;
        }
        ReceivedUnit unit;
        unit.locationNum = order.locationNum;
        unit.productLineID = order.productLineID;
        unit.productTypeCode = model.productTypeCode;
        unit.modelNumber = model.modelNumber;
        if (stored.serial) { unit.serialNumber = row.value(kSerialNumberColumn); }
        if (stored.card) { unit.cardNumber = row.value(kCardNumberColumn); }
        if (stored.receiver) { unit.receiverNumber = row.value(kReceiverNumberColumn); }
        unit.purchaseOrderNum = order.purchaseOrderNum;
        unit.dateReceived = order.dateReceived;
        unit.invoiceNum = order.invoiceNum;
        unit.quantity = static_cast<qint16>(rowQuantity(model, row, std::numeric_limits<qint16>::max()));
        if (order.pickedUpByInstaller) {
            if (!outcome.pickupBatch) { outcome.pickupBatch = openPickupBatch(data, order, enteredOn); }
            unit.pickedUpBy = order.installerID;
            unit.checkOutBatch = *outcome.pickupBatch;
            ++pickedUp;
        }
        storeReceivedUnit(data, unit);
        ++outcome.saved;
    }
    if (outcome.pickupBatch) {
        data.Execute(QStringLiteral("UPDATE [tblInvCheckOut] SET [NumberofUnits] = :units "
                                    "WHERE [LocationNum] = :location AND [InvCheckOutNum] = :batch"),
                     {{QStringLiteral("units"), static_cast<qint32>(pickedUp)},
                      {QStringLiteral("location"), order.locationNum},
                      {QStringLiteral("batch"), *outcome.pickupBatch}});
    }
    pass.commit();
    return outcome;
}

} // namespace

ReceivingOutcome receiveScannedRows(dao::Database& data, const ReceivingOrder& order, const ReceivingModel& model,
                                    int layout, const QList<ScanRow>& rows, const QDate& enteredOn,
                                    const std::function<bool()>& keepWaiting)
{
    if (!isScanLayout(layout)) {
        throw AppError(5, kReceivingSource, QStringLiteral("Invalid procedure call: no scan layout %1").arg(layout));
    }
    const bool stepping = static_cast<bool>(keepWaiting);
    const PassWait wait(data, stepping);
    // Whatever holds what the pass needs (another receiving's turn, rows
    // another workstation is saving, a long piece of work of another
    // program), a wait that ran out undoes the pass whole, and it starts
    // again from its turn for as long as the caller waits on.
    for (;;) {
        try {
            return receiveOnce(data, order, model, layout, rows, enteredOn);
        } catch (const AppError& error) {
            if (error.number() != dao::Err::RecordLocked || !stepping || !keepWaiting()) { throw; }
        }
    }
}

} // namespace inventory
