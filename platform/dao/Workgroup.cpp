#include "platform/dao/Workgroup.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SqliteError.h"

#include <QtCore/QFileInfo>
#include <sodium.h>
#include <sqlite3.h>

namespace dao {

namespace {

bool g_cheapHashing = false;

// One connection to a workgroup file for the length of one operation.
class WorkgroupFile {
public:
    WorkgroupFile(const QString& path, bool create = false) : m_path(path)
    {
        if (!create && !QFileInfo::exists(path)) { raise(Err::FileNotFound, path); }
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            const int code = sqlite3_extended_errcode(m_db);
            sqlite3_close(m_db);
            m_db = nullptr;
            raiseSqliteError(code, message, path);
        }
        sqlite3_busy_timeout(m_db, engine().busyTimeout());
    }
    ~WorkgroupFile() { sqlite3_close_v2(m_db); }
    WorkgroupFile(const WorkgroupFile&) = delete;
    WorkgroupFile& operator=(const WorkgroupFile&) = delete;

    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) { fail(); }
    }

    // Runs a statement with text parameters; answers the first column of each row.
    QStringList query(const char* sql, const QStringList& args = {})
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(); }
        for (int i = 0; i < args.size(); ++i) {
            const QByteArray utf8 = args[i].toUtf8();
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rows.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) { fail(); }
        return rows;
    }

    int changes() const { return sqlite3_changes(m_db); }

private:
    [[noreturn]] void fail()
    {
        const int code = sqlite3_extended_errcode(m_db);
        // A file of another kind has none of the tables.
        if (QString::fromUtf8(sqlite3_errmsg(m_db)).startsWith(QLatin1String("no such table"))) {
            raise(Err::DamagedFile, m_path);
        }
        raiseSqliteError(code, QString::fromUtf8(sqlite3_errmsg(m_db)), m_path);
    }

    QString m_path;
    sqlite3* m_db = nullptr;
};

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) { raiseWith(Err::ReservedError, QStringLiteral("The password library could not start.")); }
}

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_cheapHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_cheapHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0) {
        raiseWith(Err::ReservedError, QStringLiteral("Out of memory while hashing a password."));
    }
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace

void createWorkgroupFile(const QString& path, const QString& adminUser, const QString& adminPassword)
{
    if (QFileInfo::exists(path)) { raise(Err::DatabaseExists); }
    WorkgroupFile file(path, true);
    file.exec("BEGIN;"
              "CREATE TABLE Users (Name TEXT COLLATE NOCASE PRIMARY KEY, PID TEXT, PasswordHash TEXT NOT NULL);"
              "CREATE TABLE Groups (Name TEXT COLLATE NOCASE PRIMARY KEY, PID TEXT);"
              "CREATE TABLE Members (GroupName TEXT COLLATE NOCASE NOT NULL, UserName TEXT COLLATE NOCASE NOT NULL,"
              " PRIMARY KEY (GroupName, UserName));"
              "INSERT INTO Groups (Name) VALUES ('Admins'), ('Users');");
    file.query("INSERT INTO Users (Name, PID, PasswordHash) VALUES (?, '', ?)", {adminUser, hashPassword(adminPassword)});
    file.query("INSERT INTO Members (GroupName, UserName) VALUES ('Admins', ?1), ('Users', ?1)", {adminUser});
    file.exec("COMMIT");
}

bool checkWorkgroupAccount(const QString& path, const QString& user, const QString& password)
{
    WorkgroupFile file(path);
    const QStringList hashes = file.query("SELECT PasswordHash FROM Users WHERE Name = ?", {user});
    return !hashes.isEmpty() && verifyPassword(hashes.front(), password);
}

int UserCollection::Count() const { return static_cast<int>(names().size()); }

QStringList UserCollection::names() const
{
    WorkgroupFile file(m_path);
    if (m_group.isEmpty()) { return file.query("SELECT Name FROM Users ORDER BY Name"); }
    return file.query("SELECT u.Name FROM Members m JOIN Users u ON u.Name = m.UserName"
                      " WHERE m.GroupName = ? ORDER BY u.Name", {m_group});
}

bool UserCollection::contains(const QString& name) const
{
    WorkgroupFile file(m_path);
    if (m_group.isEmpty()) { return !file.query("SELECT Name FROM Users WHERE Name = ?", {name}).isEmpty(); }
    return !file.query("SELECT UserName FROM Members WHERE GroupName = ? AND UserName = ?", {m_group, name}).isEmpty();
}

User UserCollection::Item(const QString& name) const
{
    WorkgroupFile file(m_path);
    QStringList row = file.query("SELECT Name || char(1) || coalesce(PID, '') FROM Users WHERE Name = ?", {name});
    if (row.isEmpty() || (!m_group.isEmpty() && !contains(name))) { raise(Err::ItemNotFound); }
    const QStringList parts = row.front().split(QChar(1));
    return User(parts.value(0), parts.value(1));
}

void UserCollection::Append(const User& user)
{
    if (user.Name().trimmed().isEmpty()) { raise(Err::InvalidArgument); }
    WorkgroupFile file(m_path);
    if (m_group.isEmpty()) {
        if (!file.query("SELECT Name FROM Users WHERE Name = ?", {user.Name()}).isEmpty()) { raise(Err::PropertyExists); }
        file.query("INSERT INTO Users (Name, PID, PasswordHash) VALUES (?, ?, ?)",
                   {user.Name(), user.PID(), hashPassword(user.m_password)});
        return;
    }
    if (file.query("SELECT Name FROM Users WHERE Name = ?", {user.Name()}).isEmpty()) { raise(Err::ItemNotFound); }
    if (file.query("SELECT Name FROM Groups WHERE Name = ?", {m_group}).isEmpty()) { raise(Err::ItemNotFound); }
    if (!file.query("SELECT UserName FROM Members WHERE GroupName = ? AND UserName = ?", {m_group, user.Name()}).isEmpty()) {
        raise(Err::PropertyExists);
    }
    file.query("INSERT INTO Members (GroupName, UserName) VALUES (?, ?)", {m_group, user.Name()});
}

void UserCollection::Delete(const QString& name)
{
    WorkgroupFile file(m_path);
    if (m_group.isEmpty()) {
        file.exec("BEGIN");
        file.query("DELETE FROM Users WHERE Name = ?", {name});
        const bool removed = file.changes() > 0;
        file.query("DELETE FROM Members WHERE UserName = ?", {name});
        file.exec(removed ? "COMMIT" : "ROLLBACK");
        if (!removed) { raise(Err::ItemNotFound); }
        return;
    }
    file.query("DELETE FROM Members WHERE GroupName = ? AND UserName = ?", {m_group, name});
    if (file.changes() == 0) { raise(Err::ItemNotFound); }
}

void UserCollection::setPassword(const QString& name, const QString& password)
{
    if (!m_group.isEmpty()) { raise(Err::InvalidOperation); }
    const QString hash = hashPassword(password);
    WorkgroupFile file(m_path);
    file.query("UPDATE Users SET PasswordHash = ? WHERE Name = ?", {hash, name});
    if (file.changes() == 0) { raise(Err::ItemNotFound); }
}

int GroupCollection::Count() const { return static_cast<int>(names().size()); }

QStringList GroupCollection::names() const
{
    WorkgroupFile file(m_path);
    return file.query("SELECT Name FROM Groups ORDER BY Name");
}

bool GroupCollection::contains(const QString& name) const
{
    WorkgroupFile file(m_path);
    return !file.query("SELECT Name FROM Groups WHERE Name = ?", {name}).isEmpty();
}

Group GroupCollection::Item(const QString& name) const
{
    WorkgroupFile file(m_path);
    const QStringList row = file.query("SELECT Name || char(1) || coalesce(PID, '') FROM Groups WHERE Name = ?", {name});
    if (row.isEmpty()) { raise(Err::ItemNotFound); }
    const QStringList parts = row.front().split(QChar(1));
    return Group(m_path, parts.value(0), parts.value(1));
}

void GroupCollection::Append(const Group& group)
{
    if (group.Name().trimmed().isEmpty()) { raise(Err::InvalidArgument); }
    WorkgroupFile file(m_path);
    if (!file.query("SELECT Name FROM Groups WHERE Name = ?", {group.Name()}).isEmpty()) { raise(Err::PropertyExists); }
    file.query("INSERT INTO Groups (Name, PID) VALUES (?, ?)", {group.Name(), group.PID()});
}

void GroupCollection::Delete(const QString& name)
{
    WorkgroupFile file(m_path);
    file.exec("BEGIN");
    file.query("DELETE FROM Groups WHERE Name = ?", {name});
    const bool removed = file.changes() > 0;
    file.query("DELETE FROM Members WHERE GroupName = ?", {name});
    file.exec(removed ? "COMMIT" : "ROLLBACK");
    if (!removed) { raise(Err::ItemNotFound); }
}

ScopedCheapWorkgroupHashing::ScopedCheapWorkgroupHashing() : m_wasCheap(g_cheapHashing)
{
    g_cheapHashing = true;
}

ScopedCheapWorkgroupHashing::~ScopedCheapWorkgroupHashing()
{
    g_cheapHashing = m_wasCheap;
}

} // namespace dao
