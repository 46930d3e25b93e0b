#pragma once
// The status of an inventory unit and the moves between statuses. A unit's
// status is not stored: it is read from its two flags, AssignedToCustomer and
// CheckedOutToInstaller. Each move below is one statement (or one transaction)
// that tests, as it writes, that the unit may make the move, so that a unit
// changed meanwhile by another workstation is refused rather than overwritten.
// Numbers reach SQL only as bound values.
//
// Order entry's assignment and release live in core/UnitAssignment.h, where
// the order windows reach them.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {
class Database;
}

namespace inventory {

enum class InventoryStatus { InStore, CheckedOutToInstaller, AssignedToCustomer };

// No move leaves both flags set, but the item window may: a unit that
// belongs to a customer's order counts as assigned.
InventoryStatus inventoryStatus(bool assignedToCustomer, bool checkedOutToInstaller);

// Whether the inventory listing may delete a unit: its order number is 0 and
// it is not out with an installer; a missing value in either fails the test.
// Whether it is assigned is not asked.
bool mayDeleteFromListing(const QVariant& orderNum, const QVariant& checkedOutToInstaller);

// A unit is named by its location and item number.
struct UnitKey {
    qint16 locationNum = 0;
    qint32 itemNum = 0;
    friend bool operator==(const UnitKey&, const UnitKey&) = default;
};

// What a scan reads off a unit: its serial number, its card number, or both.
struct ScannedNumbers {
    std::optional<QString> serialNumber;
    std::optional<QString> cardNumber;
};

// The first unit, at any location, with the scanned numbers; none when no
// unit has them (or nothing was scanned).
std::optional<UnitKey> findScannedUnit(dao::Database& db, const ScannedNumbers& numbers);

// Why a move was not made.
enum class Refusal {
    None,            // the move was made
    NotFound,        // no unit has that key
    CheckedOut,      // the unit is out with an installer
    Assigned,        // the unit belongs to a customer's order
    NotCheckedOut,   // the unit is not out with an installer
};

// A unit received on a purchase order (receiving by scanning). With an
// installer, the installer picked the unit up on receipt: it goes out to him
// at once, on the check-out batch given (0: under the purchase order's number).
struct ReceivedUnit {
    qint16 locationNum = 0;
    qint32 productLineID = 0;
    QString productTypeCode;
    QString modelNumber;
    QVariant serialNumber;
    QVariant cardNumber;
    QVariant receiverNumber;
    qint32 purchaseOrderNum = 0;
    QDate dateReceived;
    QString invoiceNum;
    qint16 quantity = 1;
    std::optional<qint32> pickedUpBy;
    qint32 checkOutBatch = 0;
};

// Stores the unit under the next "ItemNum" of the counter table; the number is
// drawn in the row's own transaction. Answers the new unit's key.
UnitKey receiveUnit(dao::Database& db, const ReceivedUnit& unit);
// The same inside the caller's transaction, which holds the number drawn and
// the row together (a pass storing many units in one transaction): a failure
// raises, and the caller's transaction is then to be rolled back.
UnitKey storeReceivedUnit(dao::Database& db, const ReceivedUnit& unit);

// A check-out batch.
struct CheckOutBatch {
    qint32 invCheckOutNum = 0;
    qint32 installerID = 0;
    QDate dateCheckedOut;
};

// In store to checked out: a unit with neither flag set goes out on the batch
// (a unit checked in before loses its CheckedIn). A unit both out and
// assigned is refused as checked out.
Refusal checkOutUnit(dao::Database& db, const UnitKey& unit, const CheckOutBatch& batch);

// Checked out to in store: a unit out with an installer and not assigned
// comes back, CheckedIn set and dated; the last check-out's batch, installer
// and date stay on it. A unit not out is refused as such before an assigned one.
Refusal checkInUnit(dao::Database& db, const UnitKey& unit, const QDate& checkedInOn);

// Moves every unit of the purchase order at the source location, whatever its
// status, to the target location. Answers how many moved.
long transferPurchaseOrderUnits(dao::Database& db, qint32 purchaseOrderNum, qint16 fromLocation, qint16 toLocation);

// Deletes the unit when the listing's rule holds for it as it is stored now.
// Refused: NotFound, Assigned (it carries an order number) or CheckedOut.
Refusal deleteUnitFromListing(dao::Database& db, const UnitKey& unit);

// Deletes a unit received on a purchase order, whatever its status.
bool deleteReceivedUnit(dao::Database& db, const UnitKey& unit);

} // namespace inventory
