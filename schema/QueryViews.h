#pragma once
// What the stored queries of DATA.MDB need beyond their views. The engine layer
// makes every parameterless query a view of the same name; a view is read-only
// in SQLite, but the promotion pays window writes the pays flags of a receiver
// position through sysQuery_PromotionLink. The view gets an INSTEAD OF UPDATE
// trigger that writes those flags to tblPromotionDetail and refuses a change of
// any other column (the promotion's amounts and the key are shown only).
//
// A view is dropped, and its trigger with it, whenever its query's text is
// written or the engine layer lifts the views for a schema change, so this is
// run after the views are materialised, on every open of the databases.

namespace dao {
class Database;
}

namespace schema {

// Puts the write trigger on every view that needs one (only sysQuery_PromotionLink
// today); a query that has no view (its text did not compile) is left alone.
// Returns true when every such view exists and carries its trigger. Harmless to
// run again.
bool makeQueryViewsWritable(dao::Database& data);

} // namespace schema
