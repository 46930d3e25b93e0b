#pragma once
// A table of the catalogue that a file of the data folder lacks (dropped in
// the data manager, say) is not a damaged file: the opening names it and
// offers to make it again, empty, as the catalogue has it at the version
// the file stands at. The program goes on either way.

#include <QtCore/QStringList>

class clsData;
namespace dao {
class Database;
}

namespace schema {

enum class Db;

// The tables of the catalogue at `version` (the version table aside, which
// the version check makes again itself) that the file lacks, in the
// catalogue's order.
QStringList missingTables(dao::Database& db, Db which, int version);

// Makes those tables again, empty, with their fields and indexes as the
// catalogue has them at `version`, in one transaction.
void makeTablesAgain(dao::Database& db, Db which, int version, const QStringList& names);

// For each open file of `data` that carries this program's mark: names the
// tables it lacks and, when the person answers Yes, makes them again. A
// failure to make them is shown and leaves them missing.
void offerMissingTables(clsData& data);

} // namespace schema
