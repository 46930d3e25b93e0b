#pragma once
// A restore of a data folder as one step that either happened or did not,
// whatever ends the program in the middle of it.
//
// Before the first file of the folder moves, the restore writes its journal
// into the folder's ".restore/" (beside its lock): which file of the archive,
// extracted whole into a work folder ".restore-XXXXXX" inside the data
// folder, takes the place of which file, and where each file it replaces
// (with its database logs) is kept meanwhile, in ".replaced-XXXXXX". Every
// step is a rename inside the folder. Once every file is in place the journal
// says so; only then are the old files removed. A journal found later (the
// program was killed, the power went) is settled: a restore that had put
// every file in place is finished, any other is undone, every file back
// where it was. Nothing but renames inside the folder, so a settle is again
// safe to cut short.
//
// One lock per folder keeps it so: a restore holds it alone from its first
// step to its last; a backup shares it while it reads the files; whoever
// settles holds it alone, so that no work folder it removes belongs to a
// restore still running.

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>

class FileLock;

namespace maintenance {

// One rename inside the folder, both paths relative to it.
struct FolderMove {
    QString from;
    QString to;
};

// One file of the archive and what it takes the place of.
struct RestoreEntry {
    QString target;            // where it goes
    QString staged;            // where it waits, in the work folder
    QList<FolderMove> olds;    // the files it replaces, moved aside first
};

struct RestorePlan {
    QString staging;  // the work folder of the extracted archive
    QString aside;    // the work folder of the replaced files
    QList<RestoreEntry> entries;
};

// The lock of a folder's restores: alone for a restore or a settle, shared
// for a backup. Waits up to `waitMs` for the other holder, then raises 3045
// naming the folder.
std::unique_ptr<FileLock> lockFolderForRestore(const QString& folder, int waitMs);
std::unique_ptr<FileLock> lockFolderForBackup(const QString& folder, int waitMs);

// What a start settles: an unfinished restore of `folder` (empty for a
// shop's data on its server: none), what killed backups and restores left in
// it (their work folders), and the half-written archives killed backups left
// beside the archives they were writing, in every folder a backup has
// written to (rememberArchiveFolder) while no backup writes there. Takes the
// folder's lock itself, waiting for a restore that runs in another program.
// Nothing to do for a folder that is not there.
void settleDataFolder(const QString& folder);

// Remembers, in the settings, the folder of an archive a backup begins to
// write, so that a start finds a half-written one a killed backup left there.
void rememberArchiveFolder(const QString& archivePath);

// Installs settleDataFolder as what a start settles (core/DataFolderSettling.h).
void installDataFolderSettling();

// As settleDataFolder, with the lock already held alone by the caller.
void settleLockedFolder(const QString& folder);

// Carries out a plan in a locked folder: the journal first, then every
// rename, then the journal's mark that all is in place (`check` runs just
// before, with every new file in place: a failure there undoes all), then
// the old files removed and the journal with them. A failure before the mark
// undoes every rename done, and the old files are where they were.
void carryOutRestore(const QString& folder, const RestorePlan& plan, const std::function<void()>& check = {});

// The names of the work folders of a backup or a restore ("." and a random
// ending); a folder of one of these names found on its own is a leftover.
QString backupWorkPattern();
QString restoreWorkPattern();
QString replacedWorkPattern();

// Called at each step of a restore or a backup with the step's name; a test
// ends the program there, as a kill would.
void setArchiveStepHook(std::function<void(const QString& step)> hook);
void archiveStep(const QString& step);

} // namespace maintenance
