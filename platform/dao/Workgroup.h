#pragma once
// The workgroup: the accounts that may open a workspace, their groups and
// memberships. A folder keeps them in its workgroup file ("SECURE.MDW"), a
// SQLite file of its own; a shop whose data is on its server keeps them in
// tables of the system schema there. The rules below are the same over both
// places. Passwords are kept only as salted hashes (libsodium's
// crypto_pwhash_str), never in clear. Account and group names compare without
// regard to case.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace dao {

namespace server {
struct Settings;
}

// Where a workgroup's accounts are kept: a workgroup file by its path, or the
// system schema of the shop's server.
class WorkgroupPlace {
public:
    WorkgroupPlace() = default;
    // A path names a workgroup file (so a path may stand where a place is asked for).
    WorkgroupPlace(QString filePath) : m_path(std::move(filePath)) {} // NOLINT(google-explicit-constructor)
    static WorkgroupPlace onServer(const server::Settings& settings);

    bool isServer() const { return m_server != nullptr; }
    QString filePath() const { return m_path; }
    // The server's settings; null for a file.
    const server::Settings* serverSettings() const { return m_server.get(); }

private:
    QString m_path;
    std::shared_ptr<const server::Settings> m_server;
};

// Makes the workgroup's tables in the system schema of the shop's server when
// they are not there, with the groups "Admins" and "Users", in one
// transaction; a workgroup that is there is left as it is.
void prepareServerWorkgroup(const server::Settings& settings);

// Makes a new workgroup file with the groups "Admins" and "Users" and one
// account, a member of both. Raises 3204 when the file exists already.
void createWorkgroupFile(const QString& path, const QString& adminUser, const QString& adminPassword);

// True when the workgroup has this account with this password. Raises 3024
// when the file is missing and 3049 when it is not a workgroup file.
bool checkWorkgroupAccount(const WorkgroupPlace& place, const QString& user, const QString& password);

// An account (or a member of a group): made by Workspace::CreateUser or
// Group::CreateUser and written by the collection's Append.
class User {
public:
    User() = default;
    User(QString name, QString pid = QString(), QString password = QString())
        : m_name(std::move(name)), m_pid(std::move(pid)), m_password(std::move(password)) {}
    QString Name() const { return m_name; }
    QString PID() const { return m_pid; }

private:
    friend class UserCollection;
    QString m_name;
    QString m_pid;
    QString m_password;  // only on its way to Append, never read back
};

// The accounts of a workgroup, or the members of one of its groups.
class UserCollection {
public:
    UserCollection(WorkgroupPlace place, QString group = QString())
        : m_place(std::move(place)), m_group(std::move(group)) {}

    int Count() const;
    QStringList names() const;
    bool contains(const QString& name) const;
    // Raises 3265 when there is no such account or member.
    User Item(const QString& name) const;
    // Accounts: adds the account (3367 when the name is taken). Group members:
    // makes an existing account a member (3265 for an unknown account, 3367 when
    // it is a member already).
    void Append(const User& user);
    // Accounts: removes the account and its memberships. Group members: removes
    // the membership. Raises 3265 when there is none.
    void Delete(const QString& name);
    // Accounts: gives the account a new password (3265 when there is none).
    // Group members have no password of their own (3219).
    void setPassword(const QString& name, const QString& password);
    // The collection reads the workgroup at every call; kept for callers that refresh.
    void Refresh() {}

private:
    WorkgroupPlace m_place;
    QString m_group;
};

class Group {
public:
    Group() = default;
    Group(WorkgroupPlace place, QString name, QString pid = QString())
        : m_place(std::move(place)), m_name(std::move(name)), m_pid(std::move(pid)) {}
    QString Name() const { return m_name; }
    QString PID() const { return m_pid; }
    // A member to append to Users().
    User CreateUser(const QString& name) const { return User(name); }
    UserCollection Users() const { return UserCollection(m_place, m_name); }

private:
    WorkgroupPlace m_place;
    QString m_name;
    QString m_pid;
};

class GroupCollection {
public:
    explicit GroupCollection(WorkgroupPlace place) : m_place(std::move(place)) {}
    int Count() const;
    QStringList names() const;
    bool contains(const QString& name) const;
    Group Item(const QString& name) const;   // 3265 when missing
    void Append(const Group& group);          // 3367 when the name is taken
    void Delete(const QString& name);         // 3265 when missing
    void Refresh() {}

private:
    WorkgroupPlace m_place;
};

// Hashes the passwords of workgroup accounts at the library's lowest cost while
// it lives (tests, which make many workgroup files). A hash carries its own
// cost, so hashes made at any cost verify.
class ScopedCheapWorkgroupHashing {
public:
    ScopedCheapWorkgroupHashing();
    ~ScopedCheapWorkgroupHashing();
    ScopedCheapWorkgroupHashing(const ScopedCheapWorkgroupHashing&) = delete;
    ScopedCheapWorkgroupHashing& operator=(const ScopedCheapWorkgroupHashing&) = delete;

private:
    bool m_wasCheap;
};

} // namespace dao
