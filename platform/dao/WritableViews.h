#pragma once
// A view that windows write through as through an updatable join. Both stores
// keep a stored query's view read-only; the view gets INSTEAD OF triggers
// that write each of its columns to the table it comes from:
// - an UPDATE writes the columns of each table (the rows' own and the joined
//   ones') that changed, to the row the view's key names; a change of a
//   column that belongs to no table (the key among them) is refused, since it
//   would move the row or be lost without a word;
// - an INSERT makes a new row of the rows' table (its key and columns), for a
//   row of each joined table that must exist already.
// A file's triggers are SQLite's; a schema of the shop's server gets trigger
// functions of its own in PL/pgSQL, made from the same description. A refused
// write is the engine's validation error on both.

#include <initializer_list>

class QString;

namespace dao {

class Database;

// One table behind a view: the key that names its row (view column = table
// column) and the view's columns that are its own.
struct ViewTable {
    const char* table;
    std::initializer_list<const char*> key;
    std::initializer_list<const char*> columns;
};

// A view that a window writes through. A new row of the view is a new row of
// `rows`, for a row of each `joined` table that must exist already.
struct WritableView {
    const char* view;
    ViewTable rows;
    std::initializer_list<ViewTable> joined;
};

// Puts the write triggers on the view where they are missing (a view made
// again has lost them). False, and nothing made, when the view is not there
// or lacks a column of the rows' key. Harmless to run again.
bool makeViewWritable(Database& db, const WritableView& view);

// Drops the trigger `name` that an earlier version of the program put on a
// view of a file, when it is there; a schema of the shop's server never had
// one.
void dropFormerTrigger(Database& db, const QString& name);

} // namespace dao
