#pragma once
// Another workstation on a database file (or the shop's server): a connection of its own through
// the engine layer, opened as a second computer of the shop opens the file,
// for the tests that need someone else to read or write (or hold a lock)
// while the code under test works. Its SQL is the engine's dialect.

#include <QtCore/QString>
#include <QtCore/QVariant>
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
