#pragma once
// PostgreSQL's own client programs (pg_dump, pg_restore, psql) run against
// the shop's server for its backup and restore.
//
// The programs are taken from one folder, of a version that can read the
// server: the server version's own folder of the system's PostgreSQL
// (/usr/lib/postgresql/<version>/bin), else the newest other one, else the
// programs on the PATH. A run names the server, role and TLS mode through
// its environment, never through its command line, and every PG variable
// of the program's own environment is left out of it. The secret reaches
// the programs through a libpq password file: the settings' own one, or one
// written for the run alone, readable by the user alone, in a private folder
// of the user's runtime folder that goes with the run.

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <memory>

namespace dao::server {
struct Settings;
}

namespace maintenance::servertools {

// The client programs of one PostgreSQL version, in one folder.
struct ClientPrograms {
    QString folder;   // ending in '/'; empty: the PATH's programs
    int major = 0;    // the version of its pg_dump, such as 15

    QString program(const char* name) const;
};

// The major version a client program tells (`program --version`), 0 when it
// does not run or tells none.
int programVersion(const QString& program);

// The client programs that can back up and restore a server of version
// `serverMajor`: pg_dump, pg_restore and psql of one folder, of that version
// or a newer one. `folders` are looked in first (each ending in '/'), then
// the system's. Raises 53 when none is found, naming the version to install
// and what was found instead.
ClientPrograms findClientPrograms(int serverMajor, const QStringList& folders = {});

// The environment and password file of the runs of one piece of work.
class ServerRun {
public:
    // `purpose` ends the connections' name ("backup", "restore").
    ServerRun(const dao::server::Settings& settings, const QString& purpose);
    ~ServerRun();
    ServerRun(const ServerRun&) = delete;
    ServerRun& operator=(const ServerRun&) = delete;

    const QProcessEnvironment& environment() const { return m_environment; }
    // A folder private to this user for the run's own files; removed with it.
    QString workFolder() const;

private:
    std::unique_ptr<QTemporaryDir> m_work;
    QProcessEnvironment m_environment;
};

struct ProgramResult {
    bool ok = false;       // ended by itself with code 0
    QString errors;        // its messages: the lines that tell a failure, else the last ones
};

// Runs `program` with `arguments` to its end. `onLine` sees each line it
// writes on its error channel (where the programs tell their progress);
// `keepOutput` keeps its standard output in `output`, else it is dropped.
ProgramResult runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         const std::function<void(const QByteArray& line)>& onLine = {}, QByteArray* output = nullptr);

// The lines of a program's error channel that tell a failure (or, when none
// does, its last lines), without its progress lines.
QString failureLines(const QByteArray& errorChannel);

} // namespace maintenance::servertools
