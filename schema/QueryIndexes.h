#pragma once
// Indexes that the stored queries' joins and the windows' own queries need on
// a large shop and that no step of the data files makes.
//
// On a data folder the stored queries' ones are made, when missing, every
// time the databases are opened (after any upgrade), and each window makes
// its own as it opens (core/entry/QueryIndex.h). On the shop's server a
// person's login makes no definitions: the owner makes all of them with the
// shop, its upgrades, a move, a restore and a repair (establishShopRoles).
// Named as the listings that first made them name them, so a shop that has
// one already is left as it is.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace schema {

// Makes the missing ones of the stored queries; a folder that cannot take
// one (read-only, or a table without those columns) is only slower.
// Harmless to run again.
void makeStoredQueryIndexes(dao::Database& data);

// Every index of the data database that a stored query or a window asks
// for: its table and columns.
struct ListingIndex {
    QString table;
    QStringList columns;
};
const QList<ListingIndex>& listingIndexes();

// Makes every one of them that is missing, as who may make definitions in
// `data` (the shop's owner on its server).
void makeListingIndexes(dao::Database& data);

} // namespace schema
