#include "maintenance/StoreCare.h"

#include "maintenance/CompactDatabase.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/FileInUse.h"
#include "maintenance/ServerArchive.h"
#include "maintenance/ServerCompact.h"
#include "core/ShopServer.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/StoreIndexes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"

namespace maintenance {

namespace {

class FolderRestore final : public DataRestore {
public:
    explicit FolderRestore(const QString& archivePath) : m_restore(archivePath) {}

    std::optional<QString> test(const DataProgress& progress) override
    {
        const ziparchive::TestResult tested = m_restore.test(progress);
        if (tested.ok()) { return std::nullopt; }
        return tested.reason;
    }
    void restore(const QString& folder, const DataProgress& progress) override { m_restore.restoreInto(folder, progress); }

private:
    DataFolderRestore m_restore;
};

class ServerSchemasRestore final : public DataRestore {
public:
    ServerSchemasRestore(dao::server::Settings owner, const QString& archivePath)
        : m_restore(std::move(owner), archivePath)
    {
    }

    std::optional<QString> test(const DataProgress& progress) override
    {
        const ziparchive::TestResult tested = m_restore.test(progress);
        if (tested.ok()) { return std::nullopt; }
        return tested.reason;
    }
    // The shop's schemas are the place: there is no folder to choose.
    void restore(const QString&, const DataProgress& progress) override
    {
        // The restore makes what the shop needs beside its rows as the
        // owner, with the rows in one transaction.
        m_restore.restore(progress);
    }

private:
    ServerRestore m_restore;
};

// Installed as the library loads: no program that links it can open a data
// object whose administration lacks this subsystem's work.
[[maybe_unused]] const bool kInstalled = [] {
    installStoreCare();
    return true;
}();

} // namespace

void FolderCare::backup(const QString& folder, const QString& archivePath, const DataProgress& progress) const
{
    BackupDataFolder(folder, archivePath, progress);
}

std::unique_ptr<DataRestore> FolderCare::restore(const QString& archivePath) const
{
    return std::make_unique<FolderRestore>(archivePath);
}

void FolderCare::compact(const QString& database) const
{
    CompactDatabaseFile(dataFolder(), database);
}

// The whole shop's data, every person's rows among them, is its owner's
// alone to read or replace: the person's login asks the owner's password
// (nobody is asked when the session is the owner's). `refused` tells what
// was not done when the password was not given.
dao::server::Settings ServerCare::ownerForTheWholeShop(const QString& refused) const
{
    const dao::server::Settings person = settings();
    std::optional<dao::server::Settings> owner;
    {
        const auto system = dao::Database::openServer(person, dao::server::ShopDatabase::System);
        owner = shopServer::ownerLogin(person, *system);
        system->Close();
    }
    if (!owner) { dao::raiseWith(dao::server::kLogonFailed, refused); }
    return *owner;
}

void ServerCare::backup(const QString&, const QString& archivePath, const DataProgress& progress) const
{
    BackupShopServer(ownerForTheWholeShop(QStringLiteral("A backup reads the whole shop's data on its server, which only "
                                                         "the shop's owner may do, and the owner's password was not "
                                                         "given. Nothing was backed up.")),
                     archivePath, progress);
}

std::unique_ptr<DataRestore> ServerCare::restore(const QString& archivePath) const
{
    // Nobody else may work on what a restore replaces: those who do are
    // named before the owner's password is asked for nothing.
    refuseWhileServerConnected(settings());
    // The restore makes the shop's tables again, which only its owner may.
    return std::make_unique<ServerSchemasRestore>(
        ownerForTheWholeShop(QStringLiteral("A restore replaces the shop's data on its server, which only the shop's "
                                            "owner may do, and the owner's password was not given. Nothing was restored.")),
        archivePath);
}

void ServerCare::compact(const QString& database) const
{
    refuseWhileServerConnected(settings());
    // The tables rebuilt and their indexes made again are the owner's.
    const dao::server::Settings owner =
        ownerForTheWholeShop(QStringLiteral("A repair rebuilds the shop's tables on its server, which only the shop's "
                                            "owner may do, and the owner's password was not given. Nothing was "
                                            "repaired."));
    CompactServerDatabase(owner, database);
    // And what the shop's people are given beside its tables, as a new shop
    // has it: a right's grants, the masked views, the policies, the logins'
    // memberships.
    schema::establishShopRoles(owner);
    // And nothing beside the shop's schemas that a restore cut short left.
    dao::server::PostgresConnection system(owner, dao::server::ShopDatabase::System);
    shopServer::dropLeftRestoreSchemas(system);
}

void installStoreCare()
{
    installAdministrationMakers({
        [](const QString& folder) -> std::shared_ptr<const DataAdministration> {
            return std::make_shared<FolderCare>(folder);
        },
        [](const ServerSource& server) -> std::shared_ptr<const DataAdministration> {
            return std::make_shared<ServerCare>(server);
        },
    });
}

} // namespace maintenance
