#pragma once
// Another workstation on a database file (or the shop's server): a connection of its own through
// the engine layer, opened as a second computer of the shop opens the file,
// for the tests that need someone else to read or write (or hold a lock)
// while the code under test works. Its SQL is the engine's dialect.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
}

class OtherWorkstation {
public:
    // `busyMs`: how long its statements wait for this workstation's lock.
    explicit OtherWorkstation(const QString& path, int busyMs = 30000);
    // The same over a connection already opened (to the shop's server, say).
    explicit OtherWorkstation(std::shared_ptr<dao::Database> db, int busyMs = 30000);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    dao::Database& db() { return *m_db; }
    std::shared_ptr<dao::Database> shared() const { return m_db; }

    // Runs a statement whole or not at all; raises the engine's error.
    void execute(const QString& sql);
    // The same; false where the engine refused it (a lock not given in time,
    // a broken key, ...).
    bool tryExecute(const QString& sql);
    // The first field of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql);

    void close();

private:
    std::shared_ptr<dao::Database> m_db;
};

// Waits until `count` connections wait for a lock on the shop's server that
// `observer` is connected to; `observer` must be outside a transaction, in
// which its reading of the server's activity would stand still. A wait for a
// file's write lock shows nowhere: on a file a moment is given instead. False
// when fewer than `count` ever waited within 30 seconds.
bool waitForLockWaiters(dao::Database& observer, int count);

// Runs `work` on `count` workstations at once, each in a thread of its own
// given its number (from 0), which opens its own connection there. Meanwhile
// `holder` holds the write `held` (the engine's dialect) in a transaction, so
// that the works meet at it: on a file at its write lock, on the server at
// the rows or locks the works need; it lets go once `count` connections wait
// (waitForLockWaiters, `observer` outside a transaction). Answers each work's
// failure, "number description" of the error it raised, empty when it ran
// through.
QStringList runAtOnce(dao::Database& holder, const QString& held, dao::Database& observer, int count,
                      const std::function<void(int)>& work);
