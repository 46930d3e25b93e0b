#pragma once
// How the maintenance work (compaction, backup, restore) waits for a file or
// a database that another program has open, and refuses one that is in use.

#include <QtCore/QString>

namespace dao::server {
struct Settings;
}

namespace maintenance {

// How long the maintenance work waits for a connection of another program to
// let go of a file before it tells that the file is in use.
constexpr int kLockWaitMs = 2000;

// Raises 3045 "Could not use '<what>'; file already in use.", followed by the
// programs that have it open when `who` names them.
[[noreturn]] void raiseInUse(const QString& what, const QString& who = QString());
// Raises 3045 for `what` when the roster of the data folder lists a program.
void refuseWhileOnRoster(const QString& dataPath, const QString& what);
// Raises 3045 naming the workstations and users connected to the shop's
// database on its server, when any connection but the asking one is open
// there. A connection that goes away within kLockWaitMs (one this program
// has just closed) is waited for.
void refuseWhileServerConnected(const dao::server::Settings& settings);

} // namespace maintenance
