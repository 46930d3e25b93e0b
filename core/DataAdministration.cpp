#include "core/DataAdministration.h"

#include "core/FileLock.h"
#include "core/PrivateFiles.h"
#include "core/ReportsFolderSetting.h"
#include "core/ServerRoster.h"
#include "core/StoreAdministration.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

namespace {

// The engine's number for work this program was built without.
constexpr long kNotSupported = 3251;

AdministrationMakers& makers()
{
    static AdministrationMakers installed;
    return installed;
}

template <typename Lock>
struct Held final : DataHold {
    explicit Held(std::unique_ptr<Lock> lock) : lock(std::move(lock)) {}
    std::unique_ptr<Lock> lock;
};

template <typename Lock>
std::unique_ptr<DataHold> held(std::unique_ptr<Lock> lock)
{
    if (!lock) { return nullptr; }
    return std::make_unique<Held<Lock>>(std::move(lock));
}

[[noreturn]] void notInThisProgram(const char* what)
{
    throw AppError(kNotSupported, QStringLiteral("DataAdministration"),
                   QStringLiteral("Operation is not supported for this type of object: this program does not %1 "
                                  "the shop's data.")
                       .arg(QLatin1String(what)));
}

} // namespace

std::shared_ptr<const DataAdministration> folderAdministration(const QString& folder)
{
    if (makers().folder) { return makers().folder(folder); }
    return std::make_shared<FolderAdministration>(folder);
}

std::shared_ptr<const DataAdministration> serverAdministration(ServerSource current)
{
    if (makers().server) { return makers().server(current); }
    return std::make_shared<ServerAdministration>(std::move(current));
}

std::shared_ptr<const DataAdministration> serverAdministration(const dao::server::Settings& settings)
{
    return serverAdministration([settings] { return settings; });
}

void installAdministrationMakers(AdministrationMakers installed)
{
    makers() = std::move(installed);
}

void DataAdministration::backup(const QString&, const QString&, const DataProgress&) const
{
    notInThisProgram("back up");
}

std::unique_ptr<DataRestore> DataAdministration::restore(const QString&) const
{
    notInThisProgram("restore");
}

void DataAdministration::compact(const QString&) const
{
    notInThisProgram("compact");
}

// The data folder's.

QList<RosterEntry> FolderAdministration::roster() const
{
    return DataFolderRoster::entries(m_folder);
}

std::unique_ptr<DataHold> FolderAdministration::holdForUpgrade(int waitMs) const
{
    // A lock file in the folder's roster.
    const QString folder = DataFolderRoster::rosterFolder(m_folder);
    if (!QFileInfo(folder).isDir()) { PrivateFiles::makePrivateFolder(folder, PrivateFiles::groupOf(m_folder)); }
    const QString path = folder + QStringLiteral("upgrade.lock");
    std::unique_ptr<FileLock> lock = FileLock::tryLock(path);
    if (!lock) { lock = FileLock::lock(path, waitMs); }
    return held(std::move(lock));
}

ExchangeDatabases FolderAdministration::exchangeDatabases(const QString& dataFile, const QString& systemFile) const
{
    return {dao::Database::open(dataFile), dao::Database::open(systemFile)};
}

// The shop's server's.

dao::server::Settings ServerAdministration::settings() const
{
    return m_server();
}

QString ServerAdministration::fixedPlace() const
{
    return QStringLiteral("The shop's server ") + settings().describe();
}

QString ServerAdministration::rosterName() const
{
    const dao::server::Settings server = settings();
    return server.isComplete() ? server.describe() : QString();
}

QList<RosterEntry> ServerAdministration::roster() const
{
    return ServerRoster::entries(settings());
}

std::unique_ptr<DataHold> ServerAdministration::holdForUpgrade(int waitMs) const
{
    // A lock of the shop's database, held by a connection of its own.
    return held(dao::server::PostgresConnection::lockShop(settings(), "quenzar upgrade", waitMs));
}

QString ServerAdministration::reportsFolder() const
{
    const QString shared = sharedReportsFolder();
    return shared.isEmpty() ? workstationReportsFolder() : shared;
}

std::optional<QString> ServerAdministration::sharedFilesFolder() const
{
    return sharedReportsFolder();
}

ExchangeDatabases ServerAdministration::exchangeDatabases(const QString&, const QString&) const
{
    // The files' names tell which of the store's databases; their schemas are the ones exchanged.
    const dao::server::Settings server = settings();
    return {dao::Database::openServer(server, dao::server::ShopDatabase::Data),
            dao::Database::openServer(server, dao::server::ShopDatabase::System)};
}

QString ServerAdministration::describe() const
{
    return settings().describe();
}
