#pragma once
// The on-hand count of one equipment model: the serial and card numbers
// scanned off the shelf against the model's units that are in store (neither
// assigned to a customer nor out with an installer, at any location, checked
// in before or not). Both directions are compared by one rule: the whole text,
// without regard to letter case, a number not stored counting as empty text.
// So a unit scanned with its letters in another case is matched both ways, and
// a unit received with only a serial or only a card number is listed rather
// than ending the count. Nothing is written.

#include "inventory/ReceivingPass.h"
#include "inventory/ScanLayouts.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace dao {
class Database;
}

namespace inventory {

inline const QString kNotInPhysicalInventory = QStringLiteral("Item Not in Physical Inventory");
inline const QString kNotInSystemInventory = QStringLiteral("Item Not in System Inventory");
// A scanned unit that an installer has out is in the system: the line names him.
inline const QString kCheckedOutTo = QStringLiteral("Checked Out to ");

struct OnHandCount {
    enum class Result {
        NoModel,        // "Please Select Model First"
        NoStock,        // "No Inventory found in Stock for the selected Equipment Model"
        NothingScanned, // "Please Load Scanned Inventory"
        Matched,        // every in-store unit scanned and nothing else
        Differences,    // the lines below are to be printed
    };
    Result result = Result::NoModel;
    // First the in-store units not scanned, in item order, then the scanned
    // rows not in store, in grid order: "Checked Out to <installer>" for a
    // unit an installer has out, "Item Not in System Inventory" for any other.
    QList<ErrorLine> lines;
};

// What the shop has of a model in store, at every location: its units that
// are neither assigned to a customer nor out with an installer, and of a bulk
// model the quantities received less those checked out.
qint64 unitsOnHand(dao::Database& data, const QString& modelNumber);

// Counts the model (as chosen; a value of blanks only is no model) against
// the scanned rows (cells SerialNumber and CardNumber).
OnHandCount countOnHand(dao::Database& data, const QString& modelNumber, const QList<ScanRow>& rows);

} // namespace inventory
