#pragma once
// The maintenance work's connections on database files (compaction, backup)
// and the refusal of a file or folder that another program has open.

#include "platform/dao/SqliteFile.h"

#include <QtCore/QString>

namespace maintenance {

// How long the maintenance work waits for a connection of another program to
// let go of a file before it tells that the file is in use.
constexpr int kLockWaitMs = 2000;

using dao::SqliteFile;


// Raises 3045 "Could not use '<what>'; file already in use.", followed by the
// programs that have it open when `who` names them.
[[noreturn]] void raiseInUse(const QString& what, const QString& who = QString());
// Raises 3045 for `what` when the roster of the data folder lists a program.
void refuseWhileOnRoster(const QString& dataPath, const QString& what);

} // namespace maintenance
