#include "platform/dao/Workgroup.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/StoreOpening.h"
#include "platform/dao/StoreOperations.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>
#include <initializer_list>
#include <sodium.h>

namespace dao {

namespace {

bool g_cheapHashing = false;

// The names the workgroup's tables have in each place: a workgroup file has
// them to itself; in the system schema of the server they are the layer's
// own (beside the shop's "Users" table, and hidden from its catalogue).
struct TableNames {
    const char* users;
    const char* groups;
    const char* members;
};
constexpr TableNames kFileTables{"Users", "Groups", "Members"};
constexpr TableNames kServerTables{"qz_workgroup_users", "qz_workgroup_groups", "qz_workgroup_members"};

// One connection to a workgroup for the length of one operation. The rules
// below speak the engine's dialect with "{users}", "{groups}" and "{members}"
// for the tables and values bound by name; the store beneath translates.
class WorkgroupStore {
public:
    explicit WorkgroupStore(const WorkgroupPlace& place, bool create = false)
        : m_tables(place.isServer() ? kServerTables : kFileTables)
    {
        if (place.isServer()) {
            m_conn = server::openPlainStore(*place.serverSettings(), server::ShopDatabase::System);
            return;
        }
        m_path = place.filePath();
        m_conn = store::openPlainFile(m_path, create);
    }
    ~WorkgroupStore()
    {
        if (m_conn && m_conn->inTransaction()) {
            try {
                m_conn->runNative("ROLLBACK");
            } catch (const std::exception&) {
                // Closing the connection ends the transaction as well.
            }
        }
    }
    WorkgroupStore(const WorkgroupStore&) = delete;
    WorkgroupStore& operator=(const WorkgroupStore&) = delete;

    // The rows of a statement, each its columns' values.
    QList<QVariantList> rows(const char* sql, const QVariantMap& values = {})
    {
        auto statement = prepare(sql, values);
        QList<QVariantList> out;
        while (statement->step()) {
            QVariantList row;
            for (int i = 0; i < statement->columnCount(); ++i) { row.append(statement->value(i)); }
            out.append(row);
        }
        return out;
    }
    // The first column of each row, as text.
    QStringList column(const char* sql, const QVariantMap& values = {})
    {
        QStringList out;
        for (const QVariantList& row : rows(sql, values)) { out.append(row.value(0).toString()); }
        return out;
    }
    bool any(const char* sql, const QVariantMap& values) { return !rows(sql, values).isEmpty(); }
    // Runs a write; answers the rows it changed.
    long run(const char* sql, const QVariantMap& values)
    {
        auto statement = prepare(sql, values);
        statement->step();
        return statement->changes();
    }
    void runNative(const char* sql) { m_conn->runNative(sql); }
    // Whether the server's system schema holds the table.
    bool serverHas(const char* table)
    {
        bool isView = true;
        return m_conn->hasFeature(store::Feature::Server) && m_conn->objectName(QLatin1String(table), &isView)
               && !isView;
    }
    void begin() { m_conn->runNative(m_conn->beginVerb()); }
    void commit() { m_conn->runNative("COMMIT"); }
    void rollback() { m_conn->runNative("ROLLBACK"); }

private:
    std::unique_ptr<store::Statement> prepare(const char* sql, const QVariantMap& values)
    {
        // Bracketed, a name is a table's to the dialect whatever it starts with.
        QString text = QString::fromLatin1(sql);
        text.replace(QLatin1String("{users}"), u'[' + QLatin1String(m_tables.users) + u']');
        text.replace(QLatin1String("{groups}"), u'[' + QLatin1String(m_tables.groups) + u']');
        text.replace(QLatin1String("{members}"), u'[' + QLatin1String(m_tables.members) + u']');
        try {
            auto statement = m_conn->prepare(text);
            detail::bindByName(*statement, values);
            return statement;
        } catch (const AppError& error) {
            // A file of another kind has none of the tables.
            if (!m_path.isEmpty() && error.number() == Err::NoSuchObject) { raise(Err::DamagedFile, m_path); }
            throw;
        }
    }

    TableNames m_tables;
    QString m_path;
    std::unique_ptr<store::Connection> m_conn;
};

QVariantMap named(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values) { map.insert(QLatin1String(name), value); }
    return map;
}

// Removes an account or a group and the memberships that name it, together;
// 3265 and nothing removed when there is none of that name.
void deleteWithMemberships(WorkgroupStore& store, const char* deleteItem, const char* deleteMemberships,
                           const QString& name)
{
    store.begin();
    const bool removed = store.run(deleteItem, named({{"name", name}})) > 0;
    store.run(deleteMemberships, named({{"name", name}}));
    if (!removed) {
        store.rollback();
        raise(Err::ItemNotFound);
    }
    store.commit();
}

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

WorkgroupPlace WorkgroupPlace::onServer(const server::Settings& settings)
{
    WorkgroupPlace place;
    place.m_server = std::make_shared<const server::Settings>(settings);
    return place;
}

void createWorkgroupFile(const QString& path, const QString& adminUser, const QString& adminPassword)
{
    if (QFileInfo::exists(path)) { raise(Err::DatabaseExists); }
    WorkgroupStore store(path, true);
    store.begin();
    store.runNative("CREATE TABLE Users (Name TEXT COLLATE NOCASE PRIMARY KEY, PID TEXT, PasswordHash TEXT NOT NULL);"
                    "CREATE TABLE Groups (Name TEXT COLLATE NOCASE PRIMARY KEY, PID TEXT);"
                    "CREATE TABLE Members (GroupName TEXT COLLATE NOCASE NOT NULL, UserName TEXT COLLATE NOCASE NOT NULL,"
                    " PRIMARY KEY (GroupName, UserName));"
                    "INSERT INTO Groups (Name) VALUES ('Admins'), ('Users');");
    store.run("INSERT INTO {users} (Name, PID, PasswordHash) VALUES (:name, '', :hash)",
              named({{"name", adminUser}, {"hash", hashPassword(adminPassword)}}));
    store.run("INSERT INTO {members} (GroupName, UserName) VALUES ('Admins', :name)", named({{"name", adminUser}}));
    store.run("INSERT INTO {members} (GroupName, UserName) VALUES ('Users', :name)", named({{"name", adminUser}}));
    store.commit();
}

void prepareServerWorkgroup(const server::Settings& settings)
{
    WorkgroupStore store(WorkgroupPlace::onServer(settings));
    // Made by the shop's owner; a person's login, which makes no tables,
    // finds them there.
    if (store.serverHas("qz_workgroup_members")) { return; }
    store.begin();
    // Names are the case-blind text type, as every text of the shop's server.
    store.runNative("CREATE TABLE IF NOT EXISTS qz_workgroup_users (name citext PRIMARY KEY, pid text, "
                    "passwordhash text NOT NULL);"
                    "CREATE TABLE IF NOT EXISTS qz_workgroup_groups (name citext PRIMARY KEY, pid text);"
                    "CREATE TABLE IF NOT EXISTS qz_workgroup_members (groupname citext NOT NULL, "
                    "username citext NOT NULL, PRIMARY KEY (groupname, username));"
                    "INSERT INTO qz_workgroup_groups (name) VALUES ('Admins'), ('Users') ON CONFLICT DO NOTHING");
    store.commit();
}

bool checkWorkgroupAccount(const WorkgroupPlace& place, const QString& user, const QString& password)
{
    WorkgroupStore store(place);
    const QStringList hashes = store.column("SELECT PasswordHash FROM {users} WHERE Name = :name", named({{"name", user}}));
    return !hashes.isEmpty() && verifyPassword(hashes.front(), password);
}

int UserCollection::Count() const { return static_cast<int>(names().size()); }

QStringList UserCollection::names() const
{
    WorkgroupStore store(m_place);
    if (m_group.isEmpty()) { return store.column("SELECT Name FROM {users} ORDER BY Name"); }
    return store.column("SELECT u.Name FROM {members} AS m INNER JOIN {users} AS u ON u.Name = m.UserName"
                        " WHERE m.GroupName = :grp ORDER BY u.Name",
                        named({{"grp", m_group}}));
}

bool UserCollection::contains(const QString& name) const
{
    WorkgroupStore store(m_place);
    if (m_group.isEmpty()) { return store.any("SELECT Name FROM {users} WHERE Name = :name", named({{"name", name}})); }
    return store.any("SELECT UserName FROM {members} WHERE GroupName = :grp AND UserName = :name",
                     named({{"grp", m_group}, {"name", name}}));
}

User UserCollection::Item(const QString& name) const
{
    WorkgroupStore store(m_place);
    const QList<QVariantList> rows = store.rows("SELECT Name, PID FROM {users} WHERE Name = :name", named({{"name", name}}));
    const bool member = m_group.isEmpty()
        || store.any("SELECT UserName FROM {members} WHERE GroupName = :grp AND UserName = :name",
                     named({{"grp", m_group}, {"name", name}}));
    if (rows.isEmpty() || !member) { raise(Err::ItemNotFound); }
    return User(rows.front().value(0).toString(), rows.front().value(1).toString());
}

void UserCollection::Append(const User& user)
{
    if (user.Name().trimmed().isEmpty()) { raise(Err::InvalidArgument); }
    WorkgroupStore store(m_place);
    const QVariantMap account = named({{"name", user.Name()}});
    const bool exists = store.any("SELECT Name FROM {users} WHERE Name = :name", account);
    if (m_group.isEmpty()) {
        if (exists) { raise(Err::PropertyExists); }
        store.run("INSERT INTO {users} (Name, PID, PasswordHash) VALUES (:name, :pid, :hash)",
                  named({{"name", user.Name()}, {"pid", user.PID()}, {"hash", hashPassword(user.m_password)}}));
        return;
    }
    const QVariantMap membership = named({{"grp", m_group}, {"name", user.Name()}});
    if (!exists) { raise(Err::ItemNotFound); }
    if (!store.any("SELECT Name FROM {groups} WHERE Name = :grp", membership)) { raise(Err::ItemNotFound); }
    if (store.any("SELECT UserName FROM {members} WHERE GroupName = :grp AND UserName = :name", membership)) {
        raise(Err::PropertyExists);
    }
    store.run("INSERT INTO {members} (GroupName, UserName) VALUES (:grp, :name)", membership);
}

void UserCollection::Delete(const QString& name)
{
    WorkgroupStore store(m_place);
    if (m_group.isEmpty()) {
        deleteWithMemberships(store, "DELETE FROM {users} WHERE Name = :name",
                              "DELETE FROM {members} WHERE UserName = :name", name);
        return;
    }
    if (store.run("DELETE FROM {members} WHERE GroupName = :grp AND UserName = :name",
                  named({{"grp", m_group}, {"name", name}}))
        == 0) {
        raise(Err::ItemNotFound);
    }
}

void UserCollection::setPassword(const QString& name, const QString& password)
{
    if (!m_group.isEmpty()) { raise(Err::InvalidOperation); }
    const QString hash = hashPassword(password);
    WorkgroupStore store(m_place);
    if (store.run("UPDATE {users} SET PasswordHash = :hash WHERE Name = :name", named({{"hash", hash}, {"name", name}}))
        == 0) {
        raise(Err::ItemNotFound);
    }
}

int GroupCollection::Count() const { return static_cast<int>(names().size()); }

QStringList GroupCollection::names() const
{
    WorkgroupStore store(m_place);
    return store.column("SELECT Name FROM {groups} ORDER BY Name");
}

bool GroupCollection::contains(const QString& name) const
{
    WorkgroupStore store(m_place);
    return store.any("SELECT Name FROM {groups} WHERE Name = :name", named({{"name", name}}));
}

Group GroupCollection::Item(const QString& name) const
{
    WorkgroupStore store(m_place);
    const QList<QVariantList> rows = store.rows("SELECT Name, PID FROM {groups} WHERE Name = :name", named({{"name", name}}));
    if (rows.isEmpty()) { raise(Err::ItemNotFound); }
    return Group(m_place, rows.front().value(0).toString(), rows.front().value(1).toString());
}

void GroupCollection::Append(const Group& group)
{
    if (group.Name().trimmed().isEmpty()) { raise(Err::InvalidArgument); }
    WorkgroupStore store(m_place);
    const QVariantMap values = named({{"name", group.Name()}, {"pid", group.PID()}});
    if (store.any("SELECT Name FROM {groups} WHERE Name = :name", values)) { raise(Err::PropertyExists); }
    store.run("INSERT INTO {groups} (Name, PID) VALUES (:name, :pid)", values);
}

void GroupCollection::Delete(const QString& name)
{
    WorkgroupStore store(m_place);
    deleteWithMemberships(store, "DELETE FROM {groups} WHERE Name = :name",
                          "DELETE FROM {members} WHERE GroupName = :name", name);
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
