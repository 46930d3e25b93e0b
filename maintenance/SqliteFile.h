#pragma once
// One SQLite connection of the maintenance work (compaction, backup), opened
// on a database file without the engine layer and closed when it goes, and
// the refusal of a file or folder that another program has open.

#include <QtCore/QString>
#include <QtCore/QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace maintenance {

// How long the maintenance work waits for a connection of another program to
// let go of a file before it tells that the file is in use.
constexpr int kLockWaitMs = 2000;

class SqliteFile {
public:
    // Raises the engine's error for the file when it cannot be opened.
    SqliteFile(const QString& path, int flags, int busyMs = kLockWaitMs);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void close();

    // Runs one statement with an optional text parameter and answers the
    // first column of its first row.
    QString run(const char* sql, const QString& parameter = QString());
    // The same, answering every column of the first row.
    QStringList firstRow(const char* sql);

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // Raises the connection's last error.
    [[noreturn]] void fail(sqlite3_stmt* stmt = nullptr);

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// Raises 3045 "Could not use '<what>'; file already in use.", followed by the
// programs that have it open when `who` names them.
[[noreturn]] void raiseInUse(const QString& what, const QString& who = QString());
// Raises 3045 for `what` when the roster of the data folder lists a program.
void refuseWhileOnRoster(const QString& dataPath, const QString& what);

} // namespace maintenance
