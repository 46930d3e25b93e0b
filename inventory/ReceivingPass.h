#pragma once
// The accept pass of receiving: every scanned row of the grid that is not
// already in the inventory becomes a new unit (or, with the bulk layout, a new
// bulk row) of the purchase order; a row whose numbers are already stored, at
// any location and in any status, is listed as "Item Already in Inventory".
//
// The whole pass is one transaction, and two workstations' passes run one
// after the other (a lock the pass takes when it starts), so that two
// workstations receiving the same number at once cannot both store it: the
// second one's stock test sees the first one's unit and lists its row. A
// pass that finds the lock, or any row it writes, held waits as long as the
// caller says (see receiveScannedRows), however long the other work takes.
// A pass that fails part way stores nothing, so that accepting the same grid
// again neither stores a unit twice nor adds its bulk quantities again.
//
// Units an installer picked up on receipt go out to him on a check-out batch
// of their own, made by the pass (number from the counter "InvCheckOutNum",
// the installer, the receipt date), so that they appear with no other batch.
// Scanned values reach SQL only as bound values.

#include "inventory/ScanLayouts.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace inventory {

// What the purchase order gives the receiving.
struct ReceivingOrder {
    qint32 purchaseOrderNum = 0;
    QDate dateReceived;
    QString invoiceNum;
    qint32 productLineID = 0;
    qint16 locationNum = 0;
    bool pickedUpByInstaller = false;
    qint32 installerID = 0;
    // Who receives: the pickup batch's Enteredby.
    QString enteredBy;
};

// The model received: its row of the model list.
struct ReceivingModel {
    QString modelNumber;
    QString productTypeCode;
    int barCodeScanNum = 0;
    QString itemType;
};

// One line of the error log.
struct ErrorLine {
    QString serial;
    QString card;
    QString assignment;
    friend bool operator==(const ErrorLine&, const ErrorLine&) = default;
};

inline const QString kAlreadyInInventory = QStringLiteral("Item Already in Inventory");

struct ReceivingOutcome {
    // Rows stored: units or bulk rows, one each whatever the quantity.
    long saved = 0;
    QList<ErrorLine> refused;
    // The batch the picked-up units went out on, when any unit was stored so.
    std::optional<qint32> pickupBatch;
};

// Receives the rows, in grid order, with the current scan layout (1 to 5).
// Raises the engine's error, or 13 for a quantity that is not a whole number
// (6 when it is too large for a unit's quantity), and then stores nothing.
// `enteredOn`: the day the pickup batch is entered. While another
// workstation's pass holds the turn, or another workstation or program holds
// rows or locks the pass writes, `keepWaiting` is asked each time a wait ran
// out (a moment at a time, the pass undone each time and made again whole):
// true waits on, false gives up with the engine's 3260 and stores nothing.
// Without it the first wait that runs out (the engine's wait) raises 3260.
ReceivingOutcome receiveScannedRows(dao::Database& data, const ReceivingOrder& order, const ReceivingModel& model,
                                    int layout, const QList<ScanRow>& rows, const QDate& enteredOn,
                                    const std::function<bool()>& keepWaiting = {});

} // namespace inventory
