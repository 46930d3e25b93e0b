#pragma once
// The pages of an order in the page table (tblContracts for the program): one
// row per page, keyed by location, order and page number (`DocNum`), holding
// the complete bytes of one TIFF image in `DocImage`. The viewer reads every
// row of the order once when it opens and writes all its pages back when the
// person saves: the order's rows deleted and one row added per page with an
// image, in one transaction, so that a save that fails leaves the stored pages
// as they were.
//
// A save also makes sure it replaces what this window read (or last saved):
// the pages of an order saved meanwhile from another window are not written
// over unless the person agreed to it.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace dao {
class Database;
class Field;
class Recordset;
}

namespace imaging {

class PageSet;

// Which rows hold the pages of one order.
struct OrderPagesKey {
    QString tableName;
    // The order-key column.
    QString fieldName;
    qint32 locationNum = 0;
    qint32 orderNum = 0;
};

// The order's rows: SELECT * FROM [table] WHERE [LocationNum] = 2 AND [field] = 57.
// Raises 3125 for a table or column name that a bracketed name cannot hold.
QString orderPagesSql(const OrderPagesKey& key);
// DELETE * FROM [table] WHERE [LocationNum] = 2 AND [field] = 57.
QString deleteOrderPagesSql(const OrderPagesKey& key);

// What an order's stored pages were: their numbers and a digest of each one's
// bytes. Equal fingerprints: the same pages.
using PagesFingerprint = QByteArray;

// Reads every row of the order's rows into the set, in the rows' own order,
// with the row count at open; `afterEachPage` runs after each row. Answers the
// fingerprint of the pages read. A page whose bytes cannot be read raises.
PagesFingerprint LoadOrderPages(dao::Recordset& rows, PageSet& pages, const std::function<void()>& afterEachPage = {});

// The bytes of a row's image field into the member `index`: none for an empty field.
void ReadFromRecordset(const dao::Field& fld, int index, PageSet& pages);

// Sets a long binary field to the bytes, in one piece.
void WriteBlobField(const QByteArray& data, dao::Field& field);

// The fingerprint of the order's pages as they are stored now.
PagesFingerprint storedFingerprint(dao::Database& db, const OrderPagesKey& key);

// Replaces the order's stored pages by those of the set: every page is made
// into TIFF bytes first; then, in one transaction, the stored pages are checked
// against `expected` (3197 when they changed), the order's rows are deleted and
// one row per member with an image is added through `rows`. Any failure rolls
// the transaction back and raises. Answers the fingerprint of what it stored.
PagesFingerprint ReplaceOrderPages(dao::Database& db, dao::Recordset& rows, const OrderPagesKey& key,
                                   const PageSet& pages, const PagesFingerprint& expected);

// The error a save raises when another window saved the order's pages since.
constexpr long PagesChangedError = 3197;

} // namespace imaging
