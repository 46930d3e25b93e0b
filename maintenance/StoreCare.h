#pragma once
// The data folder's and the shop's server's administrations with the work
// this subsystem does on them: the backup, the restore and the compaction
// (core/DataAdministration.h). The library installs their makers as it
// loads, so that every data object of a program that links it chooses one
// of these.

#include "core/StoreAdministration.h"

namespace maintenance {

class FolderCare final : public FolderAdministration {
public:
    using FolderAdministration::FolderAdministration;

    void backup(const QString& folder, const QString& archivePath, const DataProgress& progress) const override;
    std::unique_ptr<DataRestore> restore(const QString& archivePath) const override;
    void compact(const QString& database) const override;
};

class ServerCare final : public ServerAdministration {
public:
    using ServerAdministration::ServerAdministration;

    void backup(const QString& folder, const QString& archivePath, const DataProgress& progress) const override;
    std::unique_ptr<DataRestore> restore(const QString& archivePath) const override;
    void compact(const QString& database) const override;

private:
    dao::server::Settings ownerForTheWholeShop(const QString& refused) const;
};

// Makes the data objects choose FolderCare and ServerCare from now on.
void installStoreCare();

} // namespace maintenance
