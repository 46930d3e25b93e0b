#pragma once
// Compacting one database file of the data folder. A compacted, checked copy
// is made in the work folder "compact/" and written back into the file by the
// engine's own backup, in one transaction, while this compaction holds the
// file alone: no other program can read or write it from the copy to the
// end, so no write is ever lost, and the file keeps its name, owner and mode.

#include <QtCore/QString>
#include <functional>

namespace maintenance {

// The work folder of a data folder ("compact/", found without regard to case).
QString compactFolder(const QString& dataPath);

// Compacts dataPath + database and puts the compacted copy in place of the
// file's contents. The work folder is made when missing and a copy left there
// by an earlier run is removed first; no copy remains afterwards. Raises an
// AppError, leaving the file as it was, when the file is missing (3024), is
// empty, damaged or not a database of this program (3049, core/DataFileCheck.h), is open in another program of the roster or in any
// other connection (3045, naming the programs the roster lists), or the copy
// cannot be made or is not whole.
void CompactDatabaseFile(const QString& dataPath, const QString& database);

// Called while the file is held, between the copy and the write back; a test
// tries to write to the file there.
void setCompactionHook(std::function<void(const QString& file)> hook);

} // namespace maintenance
