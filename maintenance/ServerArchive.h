#pragma once
// The backup of a shop whose data is on its PostgreSQL server, and the
// restore of such a backup, through the server's own pg_dump and pg_restore
// (maintenance/ServerTools.h).
//
// The backup writes the shop's three schemas into one archive of pg_dump's
// custom format, under another name beside the archive's place; the archive
// is read back whole (every entry of it, data included) before it is given
// its name, and synced to the disk with its folder, so that an archive found
// at that name is one that was read back whole.
//
// The restore takes rows from an archive, never its definitions: the
// shop's schemas are built beside the shop's from the program's own
// catalogue, as a new shop's are; an archive that holds anything a shop's
// data as the program keeps it does not (a function or trigger the program
// does not make, another schema, a table or column of its own, its rows as
// anything but copies, a stored query reading past the shop's data) is
// refused, naming it; the rows of the program's tables are copied in under
// statements of the program's own and counted; and in one transaction the
// built schemas take the place of the shop's, with the people's rights made
// for them. Any failure (a row the server refuses, an archive that ends
// early, this program ending in the middle) leaves the shop's data as it
// was; schemas built by a restore cut short go at the owner's next opening,
// a repair or the next restore.

#include "maintenance/DataFolderArchive.h"
#include "platform/dao/ServerSettings.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

namespace dao::server {
class PostgresConnection;
}

namespace maintenance {

// Writes the shop's schemas on the server `settings` names into a new
// archive at `archivePath` (private to its owner), in place of a file of
// that name. Raises an AppError, the file at the path left as it was: 76
// when its folder is missing, 53 when no fitting pg_dump is found, 3146 when
// the server cannot be reached or refuses (its message, never the secret),
// 3049 when the archive does not read back whole.
void BackupShopServer(const dao::server::Settings& settings, const QString& archivePath,
                      const ArchiveProgress& progress = {});

namespace servertools {
struct ClientPrograms;
class ServerRun;
}

// One entry of an archive's list of entries (`pg_restore --list`), such as
// "215; 1259 16390 TABLE DATA shop_data tblcustomers quenzar".
struct ArchiveEntry {
    QString line;    // as listed
    QString type;    // "TABLE DATA", "FUNCTION", ...
    QString schema;  // "-" for none
    QString name;    // the rest but the owner: "tblcustomers", "qz_mark_row()", "tblcustomers qz_mark"
};
QList<ArchiveEntry> archiveEntries(const QByteArray& list);

class ServerRestore {
public:
    ServerRestore(dao::server::Settings settings, QString archivePath);
    // What a test built and no restore put in place goes.
    ~ServerRestore();
    ServerRestore(const ServerRestore&) = delete;
    ServerRestore& operator=(const ServerRestore&) = delete;

    // The one check of the archive, which the restore runs when no test
    // did: it reads back whole, holds the shop's three schemas under the
    // names the settings give, holds nothing but the shop's data (naming
    // what else it holds) and its rows as copies of each table. Its rows are
    // then put into the shop's schemas built beside the shop's from the
    // program's catalogue (which the shop's owner may do): each table must
    // hold the rows the archive holds for it, the program's own stored
    // queries are those of its catalogue and no other stored query may read
    // anything but the shop's data. Code 0 when all holds; the shop's data
    // is the same either way. 3146 with the server's message when a row is
    // refused; 3260 while another workstation restores the shop, moves a
    // folder there or makes a new shop there.
    ziparchive::TestResult test(const ArchiveProgress& progress = {});

    // Puts the archive's rows, as the test put them into the built schemas,
    // in the place of the shop's, with the people's roles, grants, masked
    // views and logins made for them, in one transaction. Refused with 3045
    // while other connections to the shop's database are open, naming their
    // workstations and users; 3049 when the archive fails its test; 3146
    // with the server's message when it refuses. On any failure the shop's
    // data is as it was.
    void restore(const ArchiveProgress& progress = {});

private:
    void loadRows(const servertools::ClientPrograms& programs, const servertools::ServerRun& run,
                  const QList<ArchiveEntry>& entries, const QString& listFile, const std::function<void(int done)>& copied);
    void dropBuilt() noexcept;

    dao::server::Settings m_settings;
    QString m_archivePath;
    int m_tables = 0;
    // The shop's schemas built beside the shop's hold the archive's rows.
    bool m_tested = false;
    bool m_built = false;
    // Held from the building of the schemas to their swap.
    std::unique_ptr<dao::server::PostgresConnection> m_lock;
};

// The lock by which one workstation at a time restores the shop's data,
// moves a data folder there or makes a new shop's data there
// (shopServer::kNewShopLock), taken at once, held until the connection
// returned closes; no roster lists that connection. Raises 3260 while
// another workstation holds it.
std::unique_ptr<dao::server::PostgresConnection> holdShopAlone(const dao::server::Settings& settings);

// The shop's three schemas as the settings name them (data, system,
// contracts), as the server names them; 3146 for a name no schema can have.
QStringList shopSchemaNames(const dao::server::Settings& settings);

// The statements that put a new set of schemas in place of the shop's
// `schemas` within one transaction: `setAside` waits a moment for other
// workstations to leave (and fails when one stays), then renames the shop's
// schemas aside under names ending in `ending`; between the two, the caller
// makes the new schemas under the shop's names; `finish` checks that every
// one is there, drops the schemas set aside and gathers the planner's
// figures of the new tables. A failure anywhere rolls the transaction back
// and the shop's data stays as it was.
struct SchemaSwap {
    QByteArray setAside;
    QByteArray finish;
};
SchemaSwap schemaSwap(const QStringList& schemas, const QString& ending);

// The schemas an archive of pg_dump's holds, read from its list of entries
// (`pg_restore --list`).
QStringList archiveSchemas(const QByteArray& list);

} // namespace maintenance
