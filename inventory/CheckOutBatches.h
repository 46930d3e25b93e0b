#pragma once
// Check-out batches: one handing-over of equipment to an installer on a date,
// a row of tblInvCheckOut keyed by location and number. Its units are the
// tblInventory rows that carry the same location and batch number (the
// check-out scan stamps them); its bulk items the tblInventoryBulk rows that
// carry them (the bulk check-out writes them).

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {
class Database;
}

namespace inventory {

// The report file that prints one batch, and its selection.
inline const QString kCheckOutReport = QStringLiteral("InventoryCheckOut.rpt");
QString checkOutSelection(qint32 locationNum, qint32 invCheckOutNum);

// A message of the check-out windows and its box title.
struct CheckOutMessage {
    QString text;
    QString title;
    friend bool operator==(const CheckOutMessage&, const CheckOutMessage&) = default;
};

// Scanning or adding bulk items to a batch that was never saved.
CheckOutMessage saveBatchFirst();

// The bulk model chosen: its row of the bulk model list.
struct BulkModel {
    QString modelNumber;
    QString productTypeCode;
    QVariant productLineID;
};

// Why a bulk check-out is refused before anything is written: no model chosen
// (the list's text blank), or a quantity below 1. Nothing when it may go on.
std::optional<CheckOutMessage> bulkCheckOutRefusal(const QString& modelText, qint64 quantity);

// Records that `quantity` of the bulk model went out with the batch: one
// tblInventoryBulk row under the batch's own location and number, numbered
// from the counter "InventoryBulkNum". The number and the row are one
// transaction: a row that cannot be written spends no number, and a counter
// that cannot be drawn writes no row. Returns the row's item number; raises
// the engine's error (or the counter's).
qint32 checkOutBulkItems(dao::Database& data, qint32 locationNum, qint32 invCheckOutNum, const BulkModel& model,
                         qint32 quantity);

} // namespace inventory
