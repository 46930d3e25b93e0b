#pragma once
// A store's data folder for the statement import's tests (a new data folder,
// upgraded, so that the seeded statement templates and the counters are
// there; or such a shop on the server, see StoreFolder), statement files written as the providers send them, and the rows
// that an import leaves, read back as text so that a comparison names them.

#include "tests/shell/StoreFolder.h"

#include <QtCore/QStringList>
#include <memory>

namespace dao {
class Database;
}

class DownloadsFolder {
public:
    explicit DownloadsFolder(Store store = Store::File);
    ~DownloadsFolder();

    dao::Database& data() const { return *m_data; }
    std::shared_ptr<dao::Database> dataPtr() const { return m_data; }
    QString path() const { return m_store.path(); }
    // The folder statements are downloaded into, and its history folder.
    QString importFolder() const { return m_store.path() + QStringLiteral("Import/"); }
    QString historyFolder() const { return importFolder() + QStringLiteral("History/"); }

    Store store() const { return m_store.store(); }
    // On the server: how the test reaches its shop's database (as its owner).
    const dao::server::Settings& server() const { return m_store.server(); }
    // A connection of its own to the store's data database, as another
    // workstation of the shop opens it.
    std::shared_ptr<dao::Database> openData() const { return m_store.openDatabase(Data); }
    // Opens the global data object on the store, as the program's start-up does.
    void openGlobalData() const { m_store.open(); }
    // Names the store in the settings as a workstation of the shop has it:
    // the type "ACCESS" and the folder, or the type "ODBC" and the server,
    // logged on to by a role of the shop's whose secret is in a libpq
    // password file of the workstation's (and nowhere in the settings).
    void nameInWorkstationSettings() const;

    // Adds a user of the shop at location 1 as the user setup does (on the
    // server, the user's own login with the rights' memberships).
    void addUser(const QString& userId, const QString& password, const UserRights& rights) const
    {
        m_store.addUser(userId, password, 1, rights);
    }

    // The data database as a person of the shop with the commissions right,
    // whose menu imports the statements, opens it: on the server the person's
    // own login (added with that right alone); in a folder the store's file.
    std::shared_ptr<dao::Database> openDataAsClerk() const;

    // Writes a statement into the import folder, its lines ended by CR LF.
    QString writeStatement(const QString& name, const QStringList& lines) const;

    // The rows of a query, each as its values' text joined by '|': dates as
    // YYYY-MM-DD, money with four decimals, Null as "<null>".
    QStringList rows(const QString& sql) const;
    QVariant scalar(const QString& sql) const;
    void execute(const QString& sql) const;

    // The files of a folder, sorted; none when it does not exist.
    static QStringList filesOf(const QString& folder);

private:
    StoreFolder m_store;
    std::shared_ptr<dao::Database> m_data;
};

// One value as rows() shows it.
QString valueText(const QVariant& value);
