#pragma once
// The columns that the payment listings and the batch window show of each
// statement table, in order, under their captions.

#include "core/controls/GridColumns.h"
#include "core/entry/ListingWindow.h"

namespace downloads {

// The statement table's columns (none for another table); `withBatch` puts
// the batch number first, as the listings of every batch's lines show it.
QList<GridColumns::Column> statementColumns(const QString& table, bool withBatch);
// The same for a listing window.
QList<ListingWindow::GridColumn> statementListingColumns(const QString& table);

} // namespace downloads
