#include "inventory/CheckScanPass.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <functional>

namespace inventory {

namespace checkscan {

// The numbers the mode reads off a row, trimmed or as they stand.
ScannedNumbers scannedNumbers(int mode, const ScanRow& row, bool trim)
{
    const auto cell = [&](const QString& column) {
        const QString text = row.value(column);
        return trim ? text.trimmed() : text;
    };
    ScannedNumbers numbers;
    if (mode == 2 || mode == 3) { numbers.serialNumber = cell(kSerialNumberColumn); }
    if (mode == 1 || mode == 2) { numbers.cardNumber = cell(kCardNumberColumn); }
    return numbers;
}

// A row not found, listed with its cells as scanned.
ErrorLine notFoundLine(int mode, const ScanRow& row)
{
    return {mode == 1 ? kNotUsed : row.value(kSerialNumberColumn), mode == 3 ? kNotUsed : row.value(kCardNumberColumn),
            kItemNotFound};
}

// A unit refused, listed with its numbers as stored now.
ErrorLine storedLine(dao::Database& data, const UnitKey& unit, const QString& reason)
{
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [SerialNumber], [CardNumber] FROM [tblInventory] "
                                                "WHERE [LocationNum] = :location AND [ItemNum] = :item"),
                                 dao::dbOpenSnapshot, 0,
                                 {{QStringLiteral("location"), unit.locationNum}, {QStringLiteral("item"), unit.itemNum}});
    if (rs->EOF_()) { return {QString(), QString(), reason}; }
    return {rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString(), reason};
}

// The pass both scans share: look up each row, move its unit, list the rest.
CheckScanOutcome runPass(dao::Database& data, int mode, const QList<ScanRow>& rows, bool trim, const QString& source,
                         const std::function<Refusal(const UnitKey&)>& moveUnit,
                         const std::function<QString(Refusal)>& reasonOf)
{
    if (!isCheckScanMode(mode)) {
        throw AppError(5, source, QStringLiteral("Invalid procedure call: no check scan mode %1").arg(mode));
    }
    CheckScanOutcome outcome;
    dao::Transaction pass(data);
    for (const ScanRow& row : rows) {
        const std::optional<UnitKey> unit = findScannedUnit(data, scannedNumbers(mode, row, trim));
        const Refusal refusal = unit ? moveUnit(*unit) : Refusal::NotFound;
        if (refusal == Refusal::None) {
            ++outcome.moved;
        } else if (refusal == Refusal::NotFound) {
            // Gone since the lookup, or never there.
            outcome.refused.append(notFoundLine(mode, row));
        } else {
            outcome.refused.append(storedLine(data, *unit, reasonOf(refusal)));
        }
    }
    pass.commit();
    return outcome;
}

} // namespace checkscan

bool isCheckScanMode(int mode) { return mode >= 1 && mode <= 3; }

QList<ScanColumn> checkScanColumns(int mode)
{
    switch (mode) {
    case 1: return {{kCardNumberColumn, QStringLiteral("Card Number"), 6400}};
    case 2:
        return {{kSerialNumberColumn, QStringLiteral("Serial Number"), 3200},
                {kCardNumberColumn, QStringLiteral("Card Number"), 3200}};
    case 3: return {{kSerialNumberColumn, QStringLiteral("Serial Number"), 6400}};
    default: return {};
    }
}

CheckScanOutcome checkOutScannedRows(dao::Database& data, int mode, const CheckOutBatch& batch,
                                     const QList<ScanRow>& rows)
{
    return checkscan::runPass(
        data, mode, rows, false, QStringLiteral("frmInvCheckOutLoad.cmdAccept_Click"),
        [&](const UnitKey& unit) { return checkOutUnit(data, unit, batch); },
        [](Refusal refusal) { return refusal == Refusal::CheckedOut ? kAlreadyCheckedOut : kAlreadyAssigned; });
}

CheckScanOutcome checkInScannedRows(dao::Database& data, int mode, const QDate& checkedInOn,
                                    const QList<ScanRow>& rows)
{
    return checkscan::runPass(
        data, mode, rows, true, QStringLiteral("frmInvCheckInLoad.cmdAccept_Click"),
        [&](const UnitKey& unit) { return checkInUnit(data, unit, checkedInOn); },
        [](Refusal refusal) { return refusal == Refusal::NotCheckedOut ? kNotWithInstaller : kAlreadyAssigned; });
}

} // namespace inventory
