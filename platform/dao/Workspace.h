#pragma once
// A session of the engine for one account: the databases it opened, the
// transactions that span them, and the workgroup's accounts and groups.

#include "platform/dao/Workgroup.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>
#include <vector>

namespace dao {

class Database;
namespace server {
enum class ShopDatabase;
struct Settings;
}

class Workspace {
public:
    // `workgroup`: the workgroup file, or the shop's server, whose accounts and groups it shows.
    Workspace(QString name, QString user, int type, WorkgroupPlace workgroup);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    QString Name() const { return m_name; }
    QString UserName() const { return m_user; }
    int Type() const { return m_type; }

    // Opens a database file in this workspace. A missing file raises 3024; a file
    // that is not a database (or is damaged) raises 3049 naming the file. File
    // names are found without regard to case.
    std::shared_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false,
                                           const QString& connect = QString());
    // Opens one of a shop's three databases on its server in this workspace
    // (see Database::openServer).
    std::shared_ptr<Database> OpenServerDatabase(const server::Settings& settings, server::ShopDatabase which);
    // Makes a new, empty database file (3204 when it exists) and opens it.
    std::shared_ptr<Database> CreateDatabase(const QString& path);
    // The databases open in this workspace.
    QList<std::shared_ptr<Database>> Databases() const;

    // A transaction over every database open in the workspace; nested levels are
    // savepoints, and committing the outer level commits each database.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionLevel() const { return static_cast<int>(m_levels.size()); }

    // Rolls back what is pending and closes the databases.
    void Close();

    // The accounts and groups of the workgroup this workspace was made from.
    UserCollection Users() const { return UserCollection(m_workgroup); }
    GroupCollection Groups() const { return GroupCollection(m_workgroup); }
    User CreateUser(const QString& name, const QString& pid = QString(), const QString& password = QString()) const
    {
        return User(name, pid, password);
    }
    Group CreateGroup(const QString& name, const QString& pid = QString()) const { return Group(m_workgroup, name, pid); }

private:
    QString m_name;
    QString m_user;
    int m_type;
    WorkgroupPlace m_workgroup;
    std::vector<std::weak_ptr<Database>> m_databases;
    // The databases that joined each open transaction level, with the
    // transaction of theirs they joined (a database whose transaction ended
    // on its own meanwhile has nothing left of the level).
    struct Joined {
        std::weak_ptr<Database> db;
        quint64 serial = 0;
    };
    std::vector<std::vector<Joined>> m_levels;
};

} // namespace dao
