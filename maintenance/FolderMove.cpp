#include "maintenance/FolderMove.h"

#include "core/FileFunctions.h"
#include "core/ServerRoster.h"
#include "core/ShopServer.h"
#include "maintenance/FileInUse.h"
#include "maintenance/ServerArchive.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/AppError.h"
#include "schema/Catalogue.h"
#include "schema/FolderState.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

namespace maintenance {

namespace {

constexpr long kMoveFailed = 3146;
constexpr long kNoSuchFile = 3024;
constexpr long kOtherVersion = 3343;
// Rows go to the server in pieces of about this size.
constexpr qsizetype kPieceBytes = 256 * 1024;
const QString kWorkgroupFile = QStringLiteral("SECURE.MDW");

std::function<void(const QString&)> g_hook;

void stage(const QString& name)
{
    if (g_hook) { g_hook(name); }
}

[[noreturn]] void moveFailed(const QString& text)
{
    throw AppError(kMoveFailed, QStringLiteral("ODBC"), text);
}

struct ShopFile {
    schema::Db db;
    dao::server::ShopDatabase server;
};
constexpr ShopFile kShopFiles[] = {{schema::Db::Data, dao::server::ShopDatabase::Data},
                                   {schema::Db::System, dao::server::ShopDatabase::System},
                                   {schema::Db::Contracts, dao::server::ShopDatabase::Contracts}};

// The schemas the move builds the shop in, beside the shop's: the same
// names each time, so that a move begins by dropping what a move cut short
// left there.
dao::server::Settings sideSettings(const dao::server::Settings& settings)
{
    dao::server::Settings side = settings;
    const auto aside = [](const QString& schema) { return (QStringLiteral("qzmove_") + schema.toLower()).left(63); };
    side.dataSchema = aside(settings.dataSchema);
    side.systemSchema = aside(settings.systemSchema);
    side.contractsSchema = aside(settings.contractsSchema);
    return side;
}

// A name of the folder's catalogue as the engine's dialect brackets it.
QString bracketed(const QString& name)
{
    if (name.contains(u']')) { moveFailed(QStringLiteral("The folder's table or field '%1' has a name the move cannot carry.").arg(name)); }
    return u'[' + name + u']';
}

// Text in the server's COPY form: the backslash, tab, new line and carriage
// return escaped.
void appendCopyText(QByteArray& line, const char* text, qsizetype size)
{
    const char* const end = text + size;
    while (text < end) {
        // The run of bytes that go as they are, in one append.
        const char* plain = text;
        while (plain < end && *plain != '\\' && *plain != '\t' && *plain != '\n' && *plain != '\r') { ++plain; }
        line.append(text, plain - text);
        if (plain == end) { return; }
        switch (*plain) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        default: line += "\\r"; break;
        }
        text = plain + 1;
    }
}

// One value in the server's COPY text, as the server is sent a value bound to
// a statement (dao::postgres::parameterText): Null as \N.
void appendCopyValue(QByteArray& line, const QVariant& value)
{
    bool isNull = false;
    const QByteArray text = dao::postgres::parameterText(value, &isNull);
    if (isNull) {
        line += "\\N";
        return;
    }
    appendCopyText(line, text.constData(), text.size());
}

bool isWholeNumberType(int type)
{
    return type == dao::dbByte || type == dao::dbInteger || type == dao::dbLong || type == dao::dbBigInt;
}

bool isBinaryType(int type)
{
    return type == dao::dbBinary || type == dao::dbLongBinary || type == dao::dbVarBinary;
}

bool isAscii(const char* text, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) { return false; }
    }
    return true;
}

// One value of the folder's file as it is stored, in the server's COPY text
// as the field of `type` reads it. The kinds that make up nearly every row
// (whole numbers, flags, text, bytes) are written straight from the stored
// value; every other (money, dates, reals, a value of another kind than its
// column's) as the engine reads the field and sends it bound.
void appendStoredValue(QByteArray& line, const dao::StoredValue& value, int type)
{
    switch (value.storage) {
    case dao::StoredNull: line += "\\N"; return;
    case dao::StoredInteger:
        if (isWholeNumberType(type)) {
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, value.integer);
            line.append(digits, written.ptr - digits);
            return;
        }
        if (type == dao::dbBoolean) {
            line += value.integer != 0 ? "-1" : "0";
            return;
        }
        break;
    case dao::StoredText:
        // Text that is not plain ASCII goes through the engine's reading, so
        // that a byte that is no UTF-8 arrives as the engine shows it.
        if (dao::isTextType(type) && isAscii(value.data, value.size)) {
            appendCopyText(line, value.data, value.size);
            return;
        }
        break;
    case dao::StoredBlob:
        if (isBinaryType(type)) {
            // bytea's hex form; its backslash escaped for COPY.
            line += "\\\\x";
            line += QByteArray::fromRawData(value.data, value.size).toHex();
            return;
        }
        break;
    default: break;
    }
    appendCopyValue(line, dao::fieldValue(value, type));
}

// The version the folder's system database records, checked against the
// version each file is marked with and the program's own.
void requireCurrentVersion(const std::vector<std::shared_ptr<dao::Database>>& files, const QString& dataPath)
{
    const int current = schema::highestContiguousStep();
    dao::Database& system = *files[1];
    const std::optional<QVariant> row = system.firstValue(QStringLiteral("SELECT [DBVersion] FROM [DBVersion]"));
    const int version = row && !row->isNull() ? row->toInt() : -1;
    if (version == current) {
        for (const auto& file : files) {
            const std::optional<int> marked = schema::markedVersion(*file);
            if (marked && *marked != version) {
                throw AppError(kOtherVersion, QStringLiteral("DAO.DBEngine"),
                               QStringLiteral("The data folder '%1' was not brought to one version whole: '%2' is at version %3, "
                                              "the folder at %4. Open the folder with this program first, then move it.")
                                   .arg(dataPath, file->Name())
                                   .arg(*marked)
                                   .arg(version));
            }
        }
        return;
    }
    throw AppError(kOtherVersion, QStringLiteral("DAO.DBEngine"),
                   version < current
                       ? QStringLiteral("The data folder '%1' is at version %2 and this program's data is at version %3. "
                                        "Open the folder with this program once (which brings it to version %3), then "
                                        "move it to the shop's server.")
                             .arg(dataPath)
                             .arg(version)
                             .arg(current)
                       : QStringLiteral("The data folder '%1' is at version %2, newer than this program's %3: move it with "
                                        "the program that brought it there.")
                             .arg(dataPath)
                             .arg(version)
                             .arg(current));
}

// The tables of a schema of the server, each with its columns (lower case,
// the store's hidden ones left out), parents before the tables whose keys
// refer to them, so that the rows of each are there before the rows that
// name them.
struct ServerTable {
    QString name;
    QStringList columns;
};

QList<ServerTable> serverTables(ServerCall& server, const QString& schemaName)
{
    QList<ServerTable> tables;
    QHash<QString, qsizetype> at;
    for (const QStringList& row :
         server.rows("SELECT c.relname::text, a.attname::text FROM pg_catalog.pg_class c "
                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                     "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "WHERE n.nspname = $1 AND c.relkind IN ('r', 'p') AND a.attname NOT LIKE '\\_\\_qz\\_%' "
                     "ORDER BY c.relname, a.attnum",
                     {schemaName.toUtf8()})) {
        if (!at.contains(row[0])) {
            at.insert(row[0], tables.size());
            tables.append({row[0], {}});
        }
        tables[at.value(row[0])].columns << row[1];
    }
    QHash<QString, QStringList> parents;
    for (const QStringList& row :
         server.rows("SELECT c.relname::text, p.relname::text FROM pg_catalog.pg_constraint k "
                     "JOIN pg_catalog.pg_class c ON c.oid = k.conrelid JOIN pg_catalog.pg_class p ON p.oid = k.confrelid "
                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                     "WHERE k.contype = 'f' AND n.nspname = $1 AND k.conrelid <> k.confrelid",
                     {schemaName.toUtf8()})) {
        parents[row[0]] << row[1];
    }
    QList<ServerTable> ordered;
    QSet<QString> placed;
    QSet<QString> visiting;
    std::function<void(const ServerTable&)> place = [&](const ServerTable& table) {
        if (placed.contains(table.name) || visiting.contains(table.name)) { return; }
        visiting.insert(table.name);
        for (const QString& parent : parents.value(table.name)) {
            if (at.contains(parent)) { place(tables[at.value(parent)]); }
        }
        placed.insert(table.name);
        ordered.append(table);
    };
    for (const ServerTable& table : tables) { place(table); }
    return ordered;
}

// One table of the folder to copy, and where it goes.
struct TableCopy {
    QString database;      // the folder's file name
    std::shared_ptr<dao::Database> file;
    QString table;         // as the folder names it
    QStringList columns;   // the folder's names
    QString schemaName;    // on the server
    QString serverTable;   // lower case
    QStringList serverColumns;
};

// The columns of a table of the folder's file, read in SQLite's own dialect.
QByteArray folderSelect(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) { quoted << dao::sqltext::quoteIdentifier(column); }
    return QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), dao::sqltext::quoteIdentifier(table)).toUtf8();
}

// Sends the rows of `select` (SQLite's dialect) on the folder's `file` to the
// server's `copy` statement; the rows taken. The rows are read by one
// statement on the file's own connection, each value written into the COPY
// text as it comes (no recordset, no value of the engine's per field but for
// the kinds that need it).
qint64 copyRows(ServerCall& server, dao::Database& file, const QByteArray& select, const QByteArray& copy)
{
    dao::SqliteFile connection(file);
    QString why;
    const std::unique_ptr<dao::SqliteFile::Rows> rows = connection.rows(QString::fromUtf8(select), &why);
    if (!rows) { moveFailed(QStringLiteral("The folder's database '%1' could not be read: %2").arg(file.Name(), why)); }
    const int columns = rows->columnCount();
    std::vector<int> types;
    for (int c = 0; c < columns; ++c) { types.push_back(rows->declaredType(c)); }
    bool more = rows->next();
    return server.copyIn(copy, [&](QByteArray& piece) {
        while (more && piece.size() < kPieceBytes) {
            for (int c = 0; c < columns; ++c) {
                if (c) { piece += '\t'; }
                appendStoredValue(piece, rows->value(c), types[std::size_t(c)]);
            }
            piece += '\n';
            more = rows->next();
        }
        if (!more && !rows->error().isEmpty()) {
            moveFailed(QStringLiteral("The folder's database '%1' could not be read: %2").arg(file.Name(), rows->error()));
        }
        return more;
    });
}

QByteArray copyStatement(ServerCall& server, const QString& schemaName, const QString& table, const QStringList& columns)
{
    QByteArray list;
    for (const QString& column : columns) { list += (list.isEmpty() ? "" : ", ") + server.identifier(column); }
    return "COPY " + server.identifier(schemaName) + '.' + server.identifier(table) + " (" + list + ") FROM STDIN";
}

qint64 serverCount(ServerCall& server, const QString& schemaName, const QString& table)
{
    return server.column("SELECT count(*) FROM " + server.identifier(schemaName) + '.' + server.identifier(table))
        .value(0)
        .toLongLong();
}

qint64 folderCount(dao::Database& file, const QString& table)
{
    return file.firstValue(QStringLiteral("SELECT Count(*) FROM %1").arg(bracketed(table))).value_or(QVariant(0)).toLongLong();
}

// A table of this many rows in the folder gets its indexes and the keys
// that name it built after its rows are copied.
constexpr qint64 kBuiltAfterRows = 20000;

// What is built over a table's rows once they are all there rather than kept
// up row by row as they arrive, for the tables that take many rows: their
// indexes (those that are no constraint of the table) and the keys between
// tables that name them, dropped before the copy and made again after it
// from the server's own definitions, in the same transaction. Made again they
// check what they checked before (a unique index its rows, a key the rows it
// names); a failure rolls the whole move back.
struct BuiltAfter {
    QList<QByteArray> drop;
    QList<QByteArray> make;
};

BuiltAfter builtAfterCopy(ServerCall& server, const QList<std::pair<QString, QString>>& tables)
{
    BuiltAfter built;
    QList<QByteArray> dropKeys;
    QList<QByteArray> makeKeys;
    QSet<QByteArray> keysSeen;
    for (const auto& [schemaName, table] : tables) {
        const QList<QByteArray> names{schemaName.toUtf8(), table.toUtf8()};
        for (const QStringList& row :
             server.rows("SELECT format('%I.%I', n.nspname, c.relname), format('%I', k.conname), "
                         "pg_catalog.pg_get_constraintdef(k.oid) FROM pg_catalog.pg_constraint k "
                         "JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE k.contype = 'f' AND (SELECT t.oid FROM pg_catalog.pg_class t JOIN pg_catalog.pg_namespace s "
                         "ON s.oid = t.relnamespace WHERE s.nspname = $1 AND t.relname = $2) IN (k.conrelid, k.confrelid)",
                         names)) {
            const QByteArray key = row[0].toUtf8() + ' ' + row[1].toUtf8();
            if (keysSeen.contains(key)) { continue; }
            keysSeen.insert(key);
            dropKeys << "ALTER TABLE " + row[0].toUtf8() + " DROP CONSTRAINT " + row[1].toUtf8();
            makeKeys << "ALTER TABLE " + row[0].toUtf8() + " ADD CONSTRAINT " + row[1].toUtf8() + ' ' + row[2].toUtf8();
        }
        for (const QStringList& row :
             server.rows("SELECT format('%I.%I', n.nspname, x.relname), pg_catalog.pg_get_indexdef(i.indexrelid) "
                         "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class x ON x.oid = i.indexrelid "
                         "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE n.nspname = $1 AND c.relname = $2 AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k "
                         "WHERE k.conindid = i.indexrelid AND k.conrelid = i.indrelid)",
                         names)) {
            built.drop << "DROP INDEX " + row[0].toUtf8();
            built.make << row[1].toUtf8();
        }
    }
    built.drop = dropKeys + built.drop;
    built.make += makeKeys;
    return built;
}

// The workgroup's three lists: the file's table, the server's, the columns.
struct WorkgroupList {
    const char* fileTable;
    const char* serverTable;
    QStringList columns;
};
const WorkgroupList kWorkgroupLists[] = {
    {"Groups", "qz_workgroup_groups", {QStringLiteral("Name"), QStringLiteral("PID")}},
    {"Users", "qz_workgroup_users", {QStringLiteral("Name"), QStringLiteral("PID"), QStringLiteral("PasswordHash")}},
    {"Members", "qz_workgroup_members", {QStringLiteral("GroupName"), QStringLiteral("UserName")}},
};

// The statements that drop the schemas of a shop's masked views of the
// schemas `schemas` (the new shop's beside the shop's makes them too).
QByteArray dropMaskedSchemas(const QStringList& schemas)
{
    QByteArray drops;
    for (const QString& schemaName : schemas) {
        drops += "DROP SCHEMA IF EXISTS " + dao::server::quotedIdentifier(dao::server::maskedSchemaOf(schemaName)) + " CASCADE;\n";
    }
    return drops;
}

// Drops what a move put beside the shop's schemas: its schemas and those of
// their masked views.
void dropSideSchemas(ServerCall& server, const QStringList& sideSchemas)
{
    for (const QString& schemaName : sideSchemas) {
        for (const QString& name : {schemaName, dao::server::maskedSchemaOf(schemaName)}) {
            server.rows("DROP SCHEMA IF EXISTS " + server.identifier(name) + " CASCADE");
        }
    }
}

} // namespace

void setFolderMoveHook(std::function<void(const QString& stage)> hook)
{
    g_hook = std::move(hook);
}

bool serverHoldsShop(const dao::server::Settings& settings)
{
    const QStringList schemas = shopSchemaNames(settings);
    ServerCall server(settings);
    const QStringList present = server.column(
        "SELECT n.nspname::text FROM pg_catalog.pg_namespace n WHERE n.nspname = ANY ($1::text[]) "
        "AND EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'p'))",
        {"{" + schemas.join(u',').toUtf8() + "}"});
    return !present.isEmpty();
}

QList<MovedTable> MoveFolderToServer(const QString& dataPathIn, const dao::server::Settings& settings,
                                     const MoveProgress& progress)
{
    const QString dataPath = dataPathIn.endsWith(u'/') ? dataPathIn : dataPathIn + u'/';
    const QStringList shop = shopSchemaNames(settings);
    const dao::server::Settings side = sideSettings(settings);
    const QStringList sideSchemas = shopSchemaNames(side);

    // Nobody may be working in the folder (its data would go on changing)
    // nor on the server's data that is replaced.
    refuseWhileOnRoster(dataPath, dataPath);
    std::vector<std::shared_ptr<dao::Database>> files;
    for (const ShopFile& shopFile : kShopFiles) {
        const QString path = funcFile::ResolvedPath(dataPath + schema::databaseFileName(shopFile.db));
        if (!QFileInfo(path).isFile()) {
            throw AppError(kNoSuchFile, QStringLiteral("DAO.DBEngine"), QStringLiteral("Could not find file '%1'.").arg(path));
        }
        files.push_back(dao::Database::openUnchanged(path));
    }
    const QString workgroupPath = funcFile::ResolvedPath(dataPath + kWorkgroupFile);
    if (!QFileInfo(workgroupPath).isFile()) {
        throw AppError(kNoSuchFile, QStringLiteral("DAO.DBEngine"), QStringLiteral("Could not find file '%1'.").arg(workgroupPath));
    }
    requireCurrentVersion(files, dataPath);
    // Every table of the folder is copied (one without a place on the server
    // fails the move), each a stage of its own.
    int tableCount = 0;
    for (const auto& file : files) { tableCount += int(file->objectNames(dao::Database::ObjectKind::Table).size()); }
    const int stages = shopServer::kNewShopStages + 1 + tableCount + 5;
    int done = 0;
    const auto tell = [&](const QString& what) {
        if (progress) { progress(what, done, stages); }
        ++done;
    };

    // One workstation at a time moves a folder to the server or makes a new
    // shop there: the lock the new shop takes, held to the move's end. A
    // second move is refused at once rather than waiting: it would replace
    // the data the first has just put there, which the person was never
    // asked about. No roster lists the lock's connection (neither the check
    // below nor the swap's at the end).
    const auto lock = holdShopAlone(settings);
    refuseWhileServerConnected(settings);

    // However the move ends short of its swap, nothing of its own stays
    // beside the shop's schemas (a move killed leaves them to the next,
    // which begins by dropping them). Its connections have ended by then,
    // and the lock is still held.
    auto leaveNothingBeside = qScopeGuard([&] {
        try {
            ServerCall server(settings, QStringLiteral("move"));
            dropSideSchemas(server, sideSchemas);
        } catch (...) {
            // The move's own failure is the one to report.
        }
    });
    // The shop's schemas exist (empty for a database that holds no shop yet),
    // so that the swap has something to set aside; what a move cut short
    // left is dropped.
    dao::server::PostgresConnection::prepareShopDatabase(settings);
    {
        ServerCall server(settings, QStringLiteral("move"));
        dropSideSchemas(server, sideSchemas);
    }
    shopServer::makeNewShop(side, QString(), nestedStages(progress, done, stages));
    done += shopServer::kNewShopStages;
    stage(QStringLiteral("shop made"));

    // Each table's counts, then the workgroup's lists', then the stored queries'.
    QList<MovedTable> tableCounts;
    QList<MovedTable> workgroupCounts;
    QList<MovedTable> queryCounts;
    tell(QStringLiteral("Copying the stored queries..."));
    // The stored queries the folder has that the new shop lacks (a shop's
    // own), made on the server as the schema code makes every stored query;
    // counted as the folder's found there.
    for (std::size_t i = 0; i < files.size(); ++i) {
        QStringList inFolder;
        for (const dao::QueryDef& query : files[i]->QueryDefs()) { inFolder << query.Name(); }
        {
            auto target = dao::Database::openServer(side, kShopFiles[i].server);
            QSet<QString> there;
            for (const dao::QueryDef& query : target->QueryDefs()) { there.insert(query.Name().toLower()); }
            for (const dao::QueryDef& query : files[i]->QueryDefs()) {
                if (!there.contains(query.Name().toLower())) { target->CreateQueryDef(query.Name(), query.SQL()); }
            }
            target->Close();
        }
        auto reread = dao::Database::openServer(side, kShopFiles[i].server);
        QSet<QString> there;
        for (const dao::QueryDef& query : reread->QueryDefs()) { there.insert(query.Name().toLower()); }
        const qint64 found = std::count_if(inFolder.cbegin(), inFolder.cend(),
                                           [&](const QString& name) { return there.contains(name.toLower()); });
        reread->Close();
        queryCounts.append(
            {schema::databaseFileName(kShopFiles[i].db), QStringLiteral("(stored queries)"), inFolder.size(), found});
    }

    // The folder's rows are copied into the schemas beside the shop's on a
    // connection of their own, closed before the swap, which refuses any
    // connection but its own and the lock's.
    std::optional<ServerCall> staging;
    staging.emplace(settings, QStringLiteral("move"));
    ServerCall& server = *staging;
    // What goes where: every table of the folder, in the order the server's
    // keys between tables ask for.
    QList<TableCopy> copies;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString database = schema::databaseFileName(kShopFiles[i].db);
        QHash<QString, QString> folderTables;
        for (const QString& table : files[i]->objectNames(dao::Database::ObjectKind::Table)) {
            folderTables.insert(table.toLower(), table);
        }
        const QList<ServerTable> onServer = serverTables(server, sideSchemas[qsizetype(i)]);
        QSet<QString> known;
        for (const ServerTable& target : onServer) {
            known.insert(target.name);
            const auto found = folderTables.constFind(target.name);
            if (found == folderTables.cend()) { continue; }
            TableCopy copy{database, files[i], found.value(), {}, sideSchemas[qsizetype(i)], target.name, {}};
            for (const QString& column : files[i]->columnNames(copy.table)) {
                if (!target.columns.contains(column.toLower())) {
                    moveFailed(QStringLiteral("The field '%1' of the folder's table '%2' (%3) has no place in the shop's "
                                              "tables on the server: the folder holds more than a shop of this version.")
                                   .arg(column, copy.table, database));
                }
                copy.columns << column;
                copy.serverColumns << column.toLower();
            }
            copies.append(copy);
        }
        for (auto it = folderTables.cbegin(); it != folderTables.cend(); ++it) {
            if (!known.contains(it.key())) {
                moveFailed(QStringLiteral("The folder's table '%1' (%2) has no place in the shop's tables on the server: "
                                          "the folder holds more than a shop of this version.")
                               .arg(it.value(), database));
            }
        }
    }

    // The copy is one transaction into the schemas beside the shop's, and
    // the swap with the shop's logins another: a failure anywhere leaves the
    // shop's schemas and logins as they were, and the schemas beside them go.
    QList<MovedTable> counts;
    server.rows("BEGIN");
    try {
        // The folder's rows come with their replication marks as they are.
        server.rows(dao::serverUnmarkedWritesStatement());
        // The new shop's seeded rows make way for the folder's.
        if (!copies.isEmpty()) {
            QByteArray tables;
            for (const TableCopy& copy : copies) {
                tables += (tables.isEmpty() ? "" : ", ") + server.identifier(copy.schemaName) + '.'
                          + server.identifier(copy.serverTable);
            }
            server.rows("TRUNCATE " + tables);
        }
        QList<std::pair<QString, QString>> manyRows;
        for (const TableCopy& copy : copies) {
            if (folderCount(*copy.file, copy.table) >= kBuiltAfterRows) { manyRows.append({copy.schemaName, copy.serverTable}); }
        }
        const BuiltAfter builtAfter = builtAfterCopy(server, manyRows);
        for (const QByteArray& statement : builtAfter.drop) { server.rows(statement); }
        const int total = int(copies.size());
        for (int i = 0; i < total; ++i) {
            const TableCopy& copy = copies[i];
            tell(QStringLiteral("Copying table %1 of %2: %3 of %4...").arg(i + 1).arg(total).arg(copy.table, copy.database));
            stage(QStringLiteral("copy %1 %2").arg(copy.database, copy.table));
            copyRows(server, *copy.file, folderSelect(copy.table, copy.columns),
                     copyStatement(server, copy.schemaName, copy.serverTable, copy.serverColumns));
        }
        // The stages after the copies follow every table counted at the start.
        done = shopServer::kNewShopStages + 1 + tableCount;
        tell(QStringLiteral("Making the tables' keys and indexes again..."));
        for (const QByteArray& statement : builtAfter.make) { server.rows(statement); }

        // The workgroup's accounts, groups and memberships, their password
        // hashes as they are (a hash carries its own salt and cost).
        tell(QStringLiteral("Copying the workgroup's accounts and groups..."));
        {
            auto workgroup = dao::Database::openUnchanged(workgroupPath);
            QByteArray lists;
            for (const WorkgroupList& list : kWorkgroupLists) {
                lists += (lists.isEmpty() ? "" : ", ") + server.identifier(sideSchemas[1]) + '.'
                         + server.identifier(QLatin1String(list.serverTable));
            }
            server.rows("TRUNCATE " + lists);
            for (const WorkgroupList& list : kWorkgroupLists) {
                QStringList serverColumns;
                for (const QString& column : list.columns) { serverColumns << column.toLower(); }
                copyRows(server, *workgroup, folderSelect(QLatin1String(list.fileTable), list.columns),
                         copyStatement(server, sideSchemas[1], QLatin1String(list.serverTable), serverColumns));
                const qint64 inFolder = folderCount(*workgroup, QLatin1String(list.fileTable));
                workgroupCounts.append({kWorkgroupFile, QLatin1String(list.fileTable), inFolder,
                               serverCount(server, sideSchemas[1], QLatin1String(list.serverTable))});
            }
            workgroup->Close();
        }

        // Each counter column numbers on from the greatest number moved.
        tell(QStringLiteral("Numbering on from the greatest numbers moved..."));
        QByteArray names;
        for (qsizetype i = 0; i < sideSchemas.size(); ++i) { names += (i ? ", '" : "'") + sideSchemas[i].toUtf8() + "'"; }
        server.rows("DO $qz$ DECLARE t record; m bigint; BEGIN\n"
                    "  FOR t IN SELECT n.nspname, c.relname, a.attname, "
                    "pg_catalog.pg_get_serial_sequence(format('%I.%I', n.nspname, c.relname), a.attname) AS seq "
                    "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE a.attidentity = 'd' AND NOT a.attisdropped AND n.nspname IN ("
                    + names
                    + ") LOOP\n"
                      "    EXECUTE format('SELECT max(%I) FROM %I.%I', t.attname, t.nspname, t.relname) INTO m;\n"
                      "    IF m IS NOT NULL THEN PERFORM pg_catalog.setval(t.seq, m); END IF;\n"
                      "  END LOOP;\nEND $qz$");

        // Counted on both sides: the move stands only when every table has
        // on the server the rows it has in the folder.
        tell(QStringLiteral("Counting the rows in the folder and on the server..."));
        QStringList unequal;
        for (const TableCopy& copy : copies) {
            const qint64 inFolder = folderCount(*copy.file, copy.table);
            const qint64 onServer = serverCount(server, copy.schemaName, copy.serverTable);
            tableCounts.append({copy.database, copy.table, inFolder, onServer});
        }
        counts = tableCounts + workgroupCounts + queryCounts;
        for (const MovedTable& count : counts) {
            if (count.inFolder != count.onServer) {
                unequal << QStringLiteral("%1 %2: %3 in the folder, %4 on the server")
                               .arg(count.database, count.table)
                               .arg(count.inFolder)
                               .arg(count.onServer);
            }
        }
        if (!unequal.isEmpty()) {
            moveFailed(QStringLiteral("The shop's server %1 does not hold every row of the folder after the move; nothing "
                                      "was moved:\n%2")
                           .arg(settings.describe(), unequal.join(u'\n')));
        }
        stage(QStringLiteral("counted"));
        server.rows("COMMIT");
    } catch (...) {
        try {
            server.rows("ROLLBACK");
        } catch (const AppError&) {
            // The first failure is the one to report; the connection's end
            // rolls the transaction back as well.
        }
        throw;
    }
    staging.reset();
    // The owner's indexes of the listings, made on the moved tables before
    // they take the shop's place: they go with them.
    tell(QStringLiteral("Making the listings' indexes..."));
    schema::makeOwnersIndexes(side);

    // The new schemas in place of the shop's, and the shop's logins with
    // them, in one transaction.
    tell(QStringLiteral("Putting the moved data in place..."));
    auto swapConn = std::make_unique<dao::server::PostgresConnection>(settings, dao::server::ShopDatabase::System);
    // No roster lists it: the swap refuses every other connection.
    swapConn->catalogueRows("SELECT pg_catalog.set_config('application_name', $1, false)", {ServerRoster::unlistedName()});
    swapConn->runNative("BEGIN");
    try {
        // The logins the shop has made stay their persons' (the folder's
        // users of them); those of users the folder lacks go.
        schema::carryShopLogins(*swapConn, settings, side);
        const QString ending = QString::number(QRandomGenerator::system()->generate64(), 36);
        const SchemaSwap swap = schemaSwap(shop, ending);
        QByteArray renames;
        for (qsizetype i = 0; i < shop.size(); ++i) {
            renames += "ALTER SCHEMA " + dao::server::quotedIdentifier(sideSchemas[i]) + " RENAME TO "
                       + dao::server::quotedIdentifier(shop[i]) + ";\n";
        }
        swapConn->runNative((swap.setAside + renames + swap.finish + dropMaskedSchemas(sideSchemas)).constData());
        // The folder's users are logins of the server (one made now has no
        // password: a folder's hashes cannot become the server's, and the
        // manager gives each one in the user maintenance), with the rights
        // of the rows moved, and the shop's grants and views are made for
        // the schemas in their place.
        schema::establishShopRoles(*swapConn, settings);
        stage(QStringLiteral("swapped"));
        swapConn->runNative("COMMIT");
    } catch (...) {
        try {
            swapConn->runNative("ROLLBACK");
        } catch (const AppError&) {
            // The first failure is the one to report; the connection's end
            // rolls the transaction back as well.
        }
        swapConn.reset();
        throw;
    }
    // The schemas beside the shop's are its own now, their masked ones gone.
    leaveNothingBeside.dismiss();
    return counts;
}

} // namespace maintenance
