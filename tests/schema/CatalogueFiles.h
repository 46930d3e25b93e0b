#pragma once
// Database files built from, and compared with, the table catalogue: a test
// can start a step from the state the catalogue gives for the version before
// it, and check what a run of the upgrade left against the catalogue.

#include "schema/Catalogue.h"

#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace schematest {

// Creates the tables, fields, indexes and stored queries of one file as the
// catalogue has them after `version` (a query gets the text of the last step
// up to `version` that sets it). Indexes known only by a name are left out.
void buildFromCatalogue(dao::Database& db, schema::Db which, int version);

// Every way in which the file differs from the catalogue after `version`:
// tables, fields (type code, size, Format), indexes (fields, primary, unique)
// and stored queries (text, parameters, view) missing, extra or different.
// An index known only by a name may be there or not; a query that no step
// up to `version` gives a text keeps the one it came with.
// Empty when they agree.
QStringList differencesFromCatalogue(dao::Database& db, schema::Db which, int version);

// The text the catalogue's query has at `version`: that of the last step up to
// it that sets one; null when none has.
QString queryTextAt(const schema::CatalogueQuery& query, int version);

// Every definition of a database as lines of text, in a stable order: each
// table with its attributes and properties, its fields and indexes, each
// stored query and relation; a file and a server schema compare line by line.
QStringList definitionLines(dao::Database& db);

} // namespace schematest
