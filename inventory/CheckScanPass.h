#pragma once
// The accept passes of check-out and check-in by scanning. Each grid row is
// looked up by the numbers the location's scan mode reads (card, serial and
// card, or serial); the first unit found is moved by one statement that tests
// the unit's flags as it writes, so that when two workstations scan the same
// unit at once only one of them takes it and the other lists the row. Rows
// that are not found, or whose unit is in the wrong state, become error lines.
//
// Each pass is one transaction: a pass that fails part way moves no unit, so
// the batch's unit count and the units agree and accepting the same grid
// again gives the same result. Scanned values reach SQL only as bound values.

#include "inventory/ReceivingPass.h"
#include "inventory/ScanLayouts.h"
#include "inventory/UnitStatus.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace dao {
class Database;
}

namespace inventory {

// The location's scan mode for check-out and check-in.
//   1 card number, 2 serial and card number, 3 serial number
bool isCheckScanMode(int mode);

// The grid's columns for a scan mode, left to right; none for any other value.
QList<ScanColumn> checkScanColumns(int mode);

inline const QString kItemNotFound = QStringLiteral("Item Not FOUND");
inline const QString kAlreadyCheckedOut = QStringLiteral("Already Checked Out to Installer");
inline const QString kAlreadyAssigned = QStringLiteral("Already Assigned to Customer");
inline const QString kNotWithInstaller = QStringLiteral("Equipment is not Assigned to an Installer");

struct CheckScanOutcome {
    // Units moved by the pass.
    long moved = 0;
    // One line per row not moved, in grid order. A unit found in the wrong
    // state is listed with its stored numbers (empty where none is stored); a
    // row not found with its cells as scanned ("Not Used" for the number the
    // mode does not read).
    QList<ErrorLine> refused;
};

// Checks out every in-store unit scanned to the batch. The cells are looked up
// as they stand, spaces included. A unit checked in before is checked out
// again. Raises 5 for a mode other than 1 to 3, or the engine's error; then
// no unit is moved.
CheckScanOutcome checkOutScannedRows(dao::Database& data, int mode, const CheckOutBatch& batch,
                                     const QList<ScanRow>& rows);

// Checks back in every scanned unit that is out with an installer and not
// assigned, dated `checkedInOn`. The cells are looked up trimmed; a row not
// found is listed with its cells untrimmed. Raises as check-out does.
CheckScanOutcome checkInScannedRows(dao::Database& data, int mode, const QDate& checkedInOn,
                                    const QList<ScanRow>& rows);

} // namespace inventory
