#pragma once
// A database file as a whole, outside an open Database: whether a file is a
// whole database of the store, its compaction, a copy of it as it stands at
// one moment, and the files the store keeps beside it. Only the engine layer
// knows how the store keeps its files.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

namespace dao {

class SqliteFile;

namespace file {

// Whether the file begins as a database of the store does.
bool isDatabase(const QString& path);
// Whether `name` is one of the files the store keeps beside a database
// while it is in use (its log, its shared memory, its journal).
bool isCompanion(const QString& name);
// The endings of those files' names, after the database's own name.
QStringList companionSuffixes();
// Whether the file has a log with writes in it: another connection has the
// file open, or one ended without closing it.
bool hasPendingLog(const QString& path);

// Raises 3049 naming `reportedName` when the file is no whole database of
// the store: empty, not a database, cut short (its header counts pages past
// its end), failing the store's integrity check of every page (only with
// `whole`: it reads the whole file), or with none of `requiredTables`. A
// missing or unreadable file is left to the open, which reports it.
void check(const QString& path, bool whole, const QStringList& requiredTables, const QString& reportedName);

// Compacts the file through a copy at `workCopy`: the file is held alone
// from start to end (3260 while any other connection has it open), the copy
// is checked whole (3049 naming it when it is not), `beforeWriteBack` runs,
// and the copy goes back into the file in one transaction of the file, which
// then shrinks to the copy's size. The copy is left for the caller to remove.
void compact(const QString& path, const QString& workCopy, int lockWaitMs,
             const std::function<void()>& beforeWriteBack = {});

// A new database file at `target` holding `path` as it stands now (one
// reading of it), compacted. Raises when `target` exists.
void snapshot(const QString& path, const QString& target, int lockWaitMs);

// One moment of a database file, held while the object lives: other
// connections go on writing, into the file's log, and the moment stays.
class HeldMoment {
public:
    // Nothing when the store cannot read the file as a database.
    static std::unique_ptr<HeldMoment> hold(const QString& path, int lockWaitMs);
    ~HeldMoment();
    HeldMoment(const HeldMoment&) = delete;
    HeldMoment& operator=(const HeldMoment&) = delete;

    // Whether the file itself holds the moment: it has no log, or its log has
    // gone into the file in full. The check moves what it can of the log into
    // the file; it never moves what was written after the moment.
    bool fileIsWhole();
    // Writes the moment's pages into a new database file.
    void copyTo(const QString& target);

private:
    HeldMoment() = default;
    QString m_path;
    int m_lockWaitMs = 0;
    std::unique_ptr<SqliteFile> m_connection;
};

} // namespace file
} // namespace dao
