#pragma once
// Indexes that the windows' own queries need on a large data folder and that
// older folders lack: made when a window opens, if missing. A folder that
// cannot take one (read-only, or a table shaped otherwise) is only slower.
// On the shop's server the owner makes every one of them with the shop.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

// Makes the index of `table` over `columns` unless the folder has it. Every
// window asking for the same columns gets the same index. Nothing on the
// shop's server, whose owner makes them with the shop
// (schema::makeListingIndexes).
void ensureQueryIndex(dao::Database& db, const QString& table, const QStringList& columns);
// Makes it on any store, for whoever may make definitions there.
void makeQueryIndex(dao::Database& db, const QString& table, const QStringList& columns);

// Whether `indexName` (as SQLite or the engine layer names it) is one of
// those indexes: the program's own, not part of the data files' definitions.
bool isQueryIndexName(const QString& indexName);
