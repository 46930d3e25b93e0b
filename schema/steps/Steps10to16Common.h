#pragma once
// Private to upgrade steps 10 to 16: the few moves every one of them makes on a
// table or query definition, written once.

#include "core/ItemExists.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/TableDef.h"
#include "schema/StoredQueries.h"
#include "schema/steps/StepTools.h"

#include <optional>

namespace schema::steps10to16 {

// The definition of a table when the database has one of that name.
inline std::optional<dao::TableDef> existingTable(dao::Database& db, const QString& name)
{
    return steps::tableIfPresent(db, name);
}

// A primary index on "A;B" fields: Unique, Primary, not IgnoreNulls.
inline void appendPrimaryIndex(dao::TableDef& table, const QString& name, const QString& fields)
{
    dao::Index index = table.CreateIndex(name);
    index.setFields(fields);
    index.setUnique(true);
    index.setPrimary(true);
    index.setIgnoreNulls(false);
    table.Indexes().Append(index);
}

// Removes an index when the table has it. A run that stopped between removing a
// key and creating its successor leaves the table without the old index; the
// next run must get past that to build the new one.
inline void deleteIndexIfPresent(dao::TableDef& table, const QString& name)
{
    dao::Indexes indexes = table.Indexes();
    if (ItemExists(indexes, name)) { indexes.Delete(name); }
}

// Sets a stored query's text to the one `step` gives it, when the query exists.
// False when it exists but cannot be changed.
inline bool setQueryTextWhenPresent(dao::Database& db, const QString& name, int step)
{
    dao::QueryDefs queries = db.QueryDefs();
    if (!ItemExists(queries, name)) { return true; }
    dao::QueryDef query = queries.Item(name);
    if (!query.Updatable()) { return false; }
    query.setSQL(storedQuerySql(name, step));
    return true;
}

} // namespace schema::steps10to16
