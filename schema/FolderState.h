#pragma once
// What the files of a data folder say about the schema version they have
// reached, besides the version row of System.MDB: each file carries this
// program's application id and, written in the same transaction as each
// upgrade step, the number of the last step it went through; and the shape of
// its schema (tables, fields, indexes, the queries the steps make) can be
// compared with the catalogue's at each version.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <optional>

namespace dao {
class Database;
}

namespace schema {

enum class Db;

// The application id in the header of every database file of this program ("QZDB").
constexpr int kApplicationId = 0x515A4442;

// The version the file was marked with; nothing for a file that carries no
// application id of this program (made before files were marked).
std::optional<int> markedVersion(dao::Database& db);
// Marks the file as this program's, at `version`; part of the caller's
// transaction when one is open.
void markVersion(dao::Database& db, int version);

// The versions (0 to the current one) at which the catalogue describes the
// file as it is: the catalogue's tables of that file, their fields with type
// and size, their indexes and the queries the steps make. Tables, fields and
// queries the catalogue never names are not compared.
QList<int> versionsMatchingSchema(dao::Database& db, Db which);

// The tables the file has at every version: a file without one of them is
// not a file of this program.
QStringList requiredTables(Db which);

} // namespace schema
