#pragma once
// What the stored queries of DATA.MDB need beyond their views. The engine layer
// makes every parameterless query a view of the same name; a view is
// read-only, on a file as on the shop's server, but the promotion pays window
// writes through sysQuery_PromotionLink, the join of a promotion with one of
// its receiver positions. The view gets INSTEAD OF triggers (the engine
// layer's WritableViews.h) that make it behave as an updatable join:
// - an UPDATE writes the pays flags into the tblPromotionDetail row and the
//   income amounts into the promotion's tblPromotion row; a change of the key
//   (PromoID, ReceiverNum) is refused, since it would move the row;
// - an INSERT creates the tblPromotionDetail row of an existing promotion (key
//   and flags) and leaves the tblPromotion row as it is.
//
// A view is dropped, and its triggers with it, whenever its query's text is
// written or the engine layer lifts the views for a schema change, so this is
// run after the views are materialised, on every open of the databases.

#include "platform/dao/WritableViews.h"

#include <span>

namespace schema {

// Puts the write triggers on every view that needs them (only
// sysQuery_PromotionLink today); a query that has no view (its text did not
// compile) is left alone. Returns true when every such view exists and carries
// its triggers. Harmless to run again.
bool makeQueryViewsWritable(dao::Database& data);

// The views of DATA.MDB that windows write through, each with the tables it
// writes (on the shop's server they are granted as those tables are).
std::span<const dao::WritableView> writableQueryViews();

} // namespace schema
