#pragma once
// Moving a shop's data from its data folder to its PostgreSQL server: every
// row of the three databases, the workgroup's accounts, groups and
// memberships, the counters and the stored queries, in one piece of work
// that can be run again after a failure without doubling anything.
//
// The move makes a new shop at the current version in a set of schemas of
// its own beside the shop's (the same making a new shop on the server gets),
// replaces its seeded rows with the folder's, table by table through the
// server's COPY, sets every counter column's numbering past the greatest
// number moved, and counts each table's rows in the folder and on the
// server. Only when every count is equal are the new schemas put in place
// of the shop's, in one transaction (the swap a restore makes) with the
// shop's logins: each of the folder's users has one, the one the shop made
// before kept with its password, and with the rights the moved rows give;
// the login of a user the folder lacks goes. A move cut short anywhere
// leaves the shop's schemas and logins on the server as they were, and
// nothing of its own beside them (a move killed leaves that to the next,
// which begins by dropping it).
//
// The folder is read and never written: its files are opened read-only.
// A folder at an older version than the program's is refused: the program
// brings it to the current version when it opens it, which writes into it,
// and that is for the person to do first (open the folder once with this
// program), not for the move.

#include "core/StageProgress.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

namespace dao::server {
struct Settings;
}

namespace maintenance {

// One table's rows (or one database's stored queries, or one of the
// workgroup's lists) in the folder and on the server after the move.
struct MovedTable {
    QString database;  // "DATA.MDB", "System.MDB", "Contracts.MDB", "SECURE.MDW"
    QString table;
    qint64 inFolder = 0;
    qint64 onServer = 0;
};

// Told as each stage of the move begins, in the person's words (the new
// shop's stages, the stored queries, each table's copy naming it and its
// database, the workgroup, the counters, the counting, the swap), with how
// many of all its stages were done before it.
using MoveProgress = StageProgress;

// Whether the server's database holds a shop's schemas already (the names
// of the settings, each with tables), whose data a move would replace.
bool serverHoldsShop(const dao::server::Settings& settings);

// Moves the folder `dataPath` (ending in '/') to the shop's server the
// settings name, replacing any shop's data there, and answers each table's
// counts. Raises an AppError, the server's shop schemas as they were:
// 3045 while another program has the folder open, or another workstation is
// connected to the server's database (naming them); 3260 at once while
// another workstation moves a folder to the server or makes a new shop
// there (one of them at a time); 3024 for a folder
// without its databases; 3343 for a folder at another version than the
// program's; 3146 naming the server (never the secret) when it refuses,
// and when a table's count on the server differs from the folder's.
QList<MovedTable> MoveFolderToServer(const QString& dataPath, const dao::server::Settings& settings,
                                     const MoveProgress& progress = {});

// Called at each stage of the move ("shop made", "copy DATA.MDB tblOrder",
// "counted", "swapped"); a test stops a move there.
void setFolderMoveHook(std::function<void(const QString& stage)> hook);

} // namespace maintenance
