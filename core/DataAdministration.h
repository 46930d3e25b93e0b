#pragma once
// The data's administration: the work done on a shop's data as a whole
// (its backup and restore, the compaction of a database, the roster of who
// has it open, the hold of an upgrade, where its files that are not rows
// live, the exchange of its replicas) behind one interface, with one
// implementation per store: the data folder's and the shop's server's. The
// data object chooses it when its store is set (core/clsData.h), so that no
// window or subsystem asks which store the data is on: each calls the
// interface. An administration outlives the data object that chose it, for
// the work done while the databases are let go.
//
// The backup, the restore and the compaction are the maintenance
// subsystem's: it installs the makers of its own administrations as it
// loads (maintenance/StoreCare.h). A program without it has the rest.

#include "core/DataFolderRoster.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

namespace dao {
class Database;
namespace server {
struct Settings;
}
} // namespace dao

// How far a backup or a restore is: bytes done of the total.
using DataProgress = std::function<void(qint64 done, qint64 total)>;

// Held while one program upgrades the data's schemas; let go when it goes.
class DataHold {
public:
    virtual ~DataHold() = default;
};

// The restore of one backup archive.
class DataRestore {
public:
    virtual ~DataRestore() = default;
    // Reads the whole archive back and checks that it is a backup of this
    // store: what is wrong with it, in words; nothing when it is sound.
    virtual std::optional<QString> test(const DataProgress& progress = {}) = 0;
    // Puts the archive's data in place of the store's, whole or not at all:
    // a data folder's into the folder `folder` names (made when missing),
    // the server's into the shop's schemas. Raises an AppError and leaves
    // the data as it was; 3049 when the archive is not whole, not ours or
    // not read to its end, 3045 while another program has the data open.
    virtual void restore(const QString& folder, const DataProgress& progress = {}) = 0;
};

// The data folder's and the server's databases an exchange with the stores'
// master works on.
struct ExchangeDatabases {
    std::shared_ptr<dao::Database> data;
    std::shared_ptr<dao::Database> system;
};

class DataAdministration {
public:
    virtual ~DataAdministration() = default;

    // The data folder on this computer that holds the data, ending in '/';
    // empty when the data is in none.
    virtual QString dataFolder() const = 0;
    // Where the data is, as the backup and restore windows show it when it
    // is not for them to choose: "The shop's server <where>". Empty for a
    // data folder, whose windows show the folder they are given (a restore
    // can go into another one).
    virtual QString fixedPlace() const = 0;

    // What the roster is of, as the connections window names it: the data
    // folder's "DATA.MDB", or the shop's server; empty when the server is
    // not set.
    virtual QString rosterName() const = 0;
    // The programs that have the data open now, oldest first. Raises 3146
    // naming the server (never the secret) when it cannot be reached.
    virtual QList<RosterEntry> roster() const = 0;
    // Held while this program upgrades the data: one upgrade at a time
    // among every workstation, the others waiting up to `waitMs`; null when
    // it was not had within that time.
    virtual std::unique_ptr<DataHold> holdForUpgrade(int waitMs) const = 0;

    // The folder of the shop's report files, ending in '/' (ReportsFolder.h).
    virtual QString reportsFolder() const = 0;
    // The folder every workstation reaches for the shop's files that are not
    // rows, when the data has no folder of its own for them: the shared
    // folder the settings name for a shop on its server (empty when none is
    // named); nothing for a data folder.
    virtual std::optional<QString> sharedFilesFolder() const = 0;

    // The maintenance subsystem's work (maintenance/StoreCare.h); without
    // it each raises 3251.
    // Writes the data into a new archive at `archivePath`, in place of a file
    // of that name, which stays as it was on any failure. `folder` is the
    // folder the backup window shows: a data folder's backup takes that
    // folder's files; the server's takes the shop's schemas.
    virtual void backup(const QString& folder, const QString& archivePath, const DataProgress& progress = {}) const;
    // The restore of the archive at `archivePath` into this store.
    virtual std::unique_ptr<DataRestore> restore(const QString& archivePath) const;
    // Compacts and repairs one database ("DATA.MDB", "System.MDB",
    // "Contracts.MDB"); raises an AppError and leaves it as it was: 3024 for
    // no such database, 3045 while another program has it open.
    virtual void compact(const QString& database) const;

    // Whether the data's databases are files with replicas of their own (a
    // design master, full and partial replicas, exchanged directly, let go
    // while they are worked on): a data folder's are; the server's schemas
    // are exchanged through the stores' master alone, on connections of
    // their own, and stay open meanwhile.
    virtual bool hasReplicaFiles() const = 0;
    // The data and system databases an exchange with the stores' master
    // works on: a data folder's files `dataFile` and `systemFile`, or the
    // server's schemas.
    virtual ExchangeDatabases exchangeDatabases(const QString& dataFile, const QString& systemFile) const = 0;
    // The store as an error names it: the data folder, or the shop's server
    // <where>, never the secret.
    virtual QString describe() const = 0;
};

// The administration of the data folder `folder` (ending in '/').
std::shared_ptr<const DataAdministration> folderAdministration(const QString& folder);
// The shop's server an administration works on, asked at each piece of work.
using ServerSource = std::function<dao::server::Settings()>;
// The administration of the shop's server: the one `current` answers, asked
// again for each piece of work (a change made in the preferences meanwhile
// is the one worked on), or the server `settings` name.
std::shared_ptr<const DataAdministration> serverAdministration(ServerSource current);
std::shared_ptr<const DataAdministration> serverAdministration(const dao::server::Settings& settings);

class clsData;
// The administration of the data object `data`; for one of no store, its
// data folder's, the program's default store (core/clsData.cpp).
std::shared_ptr<const DataAdministration> administrationOf(const clsData& data);
// The administration of the global data object, or before there is one, of
// the store the settings were read with.
std::shared_ptr<const DataAdministration> currentAdministration();

// The makers the administrations come from; the maintenance subsystem
// installs its own, which add the backup, the restore and the compaction.
struct AdministrationMakers {
    std::function<std::shared_ptr<const DataAdministration>(const QString& folder)> folder;
    std::function<std::shared_ptr<const DataAdministration>(const ServerSource& server)> server;
};
void installAdministrationMakers(AdministrationMakers makers);
