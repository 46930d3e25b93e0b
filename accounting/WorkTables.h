#pragma once
// The work tables of the data database that hold local copies of invoices and
// purchase orders read from the book: `whpoHeader` (one row per document),
// `whpoDetail` (its item lines), `whpoNotes` (its note lines, whose item's
// name begins with "SPECINST") and `whpoSummary` (its subtotal and number of
// item lines), all tied by the document's `TxnID`. Rows are only appended: a
// document read twice is stored twice.

#include <QtCore/QString>

namespace dao {
class Database;
}

namespace accounting {

class Record;

// The kind of document a header row is written from.
namespace DocumentKind {
constexpr qint16 Invoice = 1;
constexpr qint16 PurchaseOrder = 2;
}

// Makes the four tables when the data database lacks them; no schema upgrade
// step makes them.
void ensureWorkTables(dao::Database& db);

// Appends the `whpoHeader` row of an invoice or purchase-order record.
// `customerPONumber` is stored as the purchase order's `PONumber` (also when
// empty); an invoice keeps its own.
void savePOHeader(dao::Database& db, const Record& record, qint16 kind, const QString& customerPONumber);

// Appends the note, detail and summary rows of a record's lines. An invoice's
// detail rows are numbered by the line's position in its list; a purchase
// order's one after the other.
void saveDocumentLines(dao::Database& db, const Record& record, qint16 kind);

} // namespace accounting
