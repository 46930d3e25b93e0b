#pragma once
// The process-wide database engine: the workgroup file that accounts are
// checked against, and the workspaces that open databases.

#include "platform/dao/DaoConstants.h"

#include <QtCore/QString>
#include <memory>

namespace dao {

class Workspace;

class DBEngine {
public:
    // The workgroup file ("SECURE.MDW") that CreateWorkspace checks accounts against.
    void setSystemDB(const QString& path) { m_systemDB = path; }
    QString SystemDB() const { return m_systemDB; }

    // A workspace for `user`. With type dbUseJet (2) the account and password
    // must match the workgroup file: a wrong one raises 3029, a missing file
    // 3024. Any other type makes the workspace without a check.
    std::shared_ptr<Workspace> CreateWorkspace(const QString& name, const QString& user, const QString& password,
                                               int type = 0);

    // How long a connection waits for another session's lock before 3260 (ms).
    int busyTimeout() const { return m_busyTimeout; }
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }

private:
    QString m_systemDB;
    int m_busyTimeout = 10000;
};

DBEngine& engine();

// The version of the store's library the program runs on.
QString storeLibraryVersion();

} // namespace dao
