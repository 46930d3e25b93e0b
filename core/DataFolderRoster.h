#pragma once
// The roster of the programs that have a data folder open. Each program that
// opens a folder registers there its workstation, login name, program user and
// start time, and removes itself when it closes the folder. An entry is one
// file in the folder's ".roster/" with an exclusive lock that its program
// holds for as long as it runs; the system lets go of the lock of a program
// that was killed or lost its power, so such a program is never listed: the
// roster shows only programs really running, and drops the entries of the
// others when it reads them.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>

class FileLock;

struct RosterEntry {
    QString workstation;  // the computer's host name
    QString loginName;    // the operating system account
    QString programUser;  // the user logged in to the program; empty before the login
    QDateTime started;    // when the program registered (local time)
    qint64 processId = 0;
};

// One program's entry, removed when the object goes.
class RosterRegistration {
public:
    ~RosterRegistration();
    RosterRegistration(const RosterRegistration&) = delete;
    RosterRegistration& operator=(const RosterRegistration&) = delete;

    const RosterEntry& entry() const { return m_entry; }
    // The user who logged in to the program.
    void setProgramUser(const QString& user);

private:
    friend class DataFolderRoster;
    RosterRegistration(QString path, std::unique_ptr<FileLock> lock, RosterEntry entry);
    void write();

    QString m_path;
    std::unique_ptr<FileLock> m_lock;
    RosterEntry m_entry;
};

class DataFolderRoster {
public:
    // Registers this program on the data folder `dataPath` (ending in '/').
    // Raises an AppError when the roster cannot be written.
    static std::unique_ptr<RosterRegistration> registerProgram(const QString& dataPath, const QString& programUser);

    // The programs that have the folder open now, oldest first. Entries of
    // programs that ended without removing themselves are removed.
    static QList<RosterEntry> entries(const QString& dataPath);

    // The roster's folder in a data folder.
    static QString rosterFolder(const QString& dataPath);

    // One line per entry: "workstation (login name, program user) since start".
    static QString describe(const QList<RosterEntry>& entries);
};
