#include "platform/dao/Database.h"

#include "platform/dao/Catalogue.h"
#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/EngineFunctions.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/StoreOperations.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/SchemaStore.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/SqliteFile.h"
#include "platform/dao/StatementCache.h"
#include "platform/dao/StatementGuard.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/dao/ValueConvert.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <algorithm>
#include <atomic>
#include <exception>
#include <sqlite3.h>

namespace dao {

namespace {

// The file with this name in its folder, found without regard to case as the
// data folder's files are.
QString resolveFileName(const QString& path)
{
    if (QFileInfo::exists(path)) { return path; }
    const QFileInfo info(path);
    const QDir dir = info.dir();
    if (!dir.exists()) { return path; }
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) { return dir.filePath(entry); }
    }
    return path;
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("dao-%1").arg(++counter);
}

bool isSchemaStatement(const QString& keyword)
{
    return keyword == QLatin1String("CREATE") || keyword == QLatin1String("DROP") || keyword == QLatin1String("ALTER")
           || keyword == QLatin1String("VACUUM") || keyword == QLatin1String("REINDEX");
}

// Whether a statement text changes what a table or view of the schema is
// (an index changes no column anything reads).
bool changesTablesOrViews(const QString& sql)
{
    static const QRegularExpression definition(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral("^\\s*(CREATE\\s+(UNIQUE\\s+)?|DROP\\s+)INDEX\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList statements = detail::statementsOf(sql);
    return std::any_of(statements.begin(), statements.end(), [](const QString& statement) {
        return definition.match(statement).hasMatch() && !index.match(statement).hasMatch();
    });
}

// A statement text on the shop's server. One that changes a table or view
// runs with the store's own views over the tables (the masked views) set
// aside, as they would hold a table or column back from its change, and made
// again after it from the tables as they are then, as a change of the table
// definitions does; all of it stands or falls together.
long executeOnServer(server::PostgresConnection& conn, const std::shared_ptr<detail::Levels>& levels,
                     const QString& sql, const QVariantMap* values, bool failOnError,
                     const std::function<std::shared_ptr<detail::SchemaStore>()>& definitions)
{
    if (!changesTablesOrViews(sql)) { return detail::executeOn(conn, levels, sql, values, failOnError); }
    const std::shared_ptr<detail::SchemaStore> store = definitions();
    Transaction level(levels);
    store->liftOwnViews();
    const long changed = detail::executeOn(conn, levels, sql, values, failOnError);
    store->remakeOwnViews();
    level.commit();
    return changed;
}

// Qt keeps its register of connections among the program's statics and takes
// it down when the program ends: a database closed after that (one a static
// held) must not ask it to forget its connection. The watch is made just after
// the register, so it is taken down just before it.
bool connectionRegisterGone = false;

struct ConnectionRegisterWatch {
    ~ConnectionRegisterWatch() { connectionRegisterGone = true; }
};

void watchConnectionRegister() { static ConnectionRegisterWatch watch; }

// SQLite gives every page cache it opens a first block of twenty pages, and
// a statement opens one for each temporary table it makes: the IN lists of
// the tables' CHECK rules make several for every run of an INSERT. Freed at
// the top of the heap, each block is handed back to the system and asked for
// again at the next run, a system call and a flush of every processor's
// address cache each time, which made a write of a row cost fifty times its
// own work. Without the first block the pages are allocated as they are
// needed. Asked before SQLite starts; when it has started already (another
// part of the program opened a connection first) it keeps its own setting,
// and only the speed is lost.
void configureSqlite()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    Q_UNUSED(configured);
}

} // namespace

std::shared_ptr<Database> Database::open(const QString& pathIn, bool readOnly, bool create)
{
    return openFile(pathIn, readOnly, create, false);
}

std::shared_ptr<Database> Database::openUnchanged(const QString& pathIn)
{
    return openFile(pathIn, true, false, true);
}

std::shared_ptr<Database> Database::openFile(const QString& pathIn, bool readOnly, bool create, bool unchanged)
{
    configureSqlite();
    const QString path = resolveFileName(pathIn);
    if (!create && !QFileInfo(path).isFile()) { raise(Err::FileNotFound, pathIn); }

    std::shared_ptr<Database> db(new Database);
    db->m_name = pathIn;
    db->m_readOnly = readOnly;
    db->m_connectionName = nextConnectionName();
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->m_connectionName);
        watchConnectionRegister();
        const QFileInfo log(path + QStringLiteral("-wal"));
        if (unchanged && (!log.exists() || log.size() == 0)) {
            // With nothing in the log the file alone holds the data: read as
            // a file nobody changes, which makes no log and no shared memory.
            QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
            uri.setQuery(QStringLiteral("immutable=1"));
            connection.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            connection.setDatabaseName(path);
            if (readOnly) { connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY")); }
        }
        db->m_connection = connection;
    }
    // From here on a failure closes what was opened before the error is raised.
    try {
        if (!db->m_connection.open()) { raiseSqlError(db->m_connection.lastError(), pathIn); }
        const QVariant handle = db->m_connection.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
            raiseWith(Err::ReservedError, QStringLiteral("The SQLite driver gave no connection handle."));
        }
        db->m_handle = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_busy_timeout(db->m_handle, engine().busyTimeout());
        sqlite3_extended_result_codes(db->m_handle, 1);
        if (!readOnly) { db->exec("PRAGMA journal_mode=WAL"); }
        db->m_walMode = db->pragmaText("PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        db->exec("SELECT count(*) FROM sqlite_master");
        db->exec("PRAGMA foreign_keys=OFF");
        db->exec("PRAGMA case_sensitive_like=OFF");
        registerEngineFunctions(db->m_handle);
        db->m_levels = std::make_shared<detail::Levels>(db->m_handle, pathIn);
        // A rollback may have undone rows and definitions read meanwhile.
        db->m_levels->rolledBack = [raw = db.get()] {
            ++raw->m_changes;
            if (raw->m_schema) { raw->m_schema->invalidate(); }
            raw->m_fileDefinitions.reset();
        };
        db->m_totalChanges = sqlite3_total_changes64(db->m_handle);
        db->changeCount(true);
    } catch (...) {
        db->Close();
        throw;
    }
    return db;
}

struct Database::ServerDefinitions {
    std::shared_ptr<detail::SchemaStore> store;
    // The definitions' version the fields were read at (PostgresConnection::definitionsVersion).
    quint64 version = 0;
    QHash<QString, QHash<QString, FieldMeta>> fields;
};

std::shared_ptr<Database> Database::openServer(const server::Settings& settings, server::ShopDatabase which)
{
    std::shared_ptr<Database> db(new Database);
    db->m_server = std::make_shared<server::PostgresConnection>(settings, which);
    db->m_name = db->m_server->name();
    db->m_server->setLockWait(engine().busyTimeout());
    db->m_levels = std::make_shared<detail::Levels>(db->m_server);
    db->m_levels->rolledBack = [raw = db.get()] {
        ++raw->m_changes;
        if (raw->m_schema) { raw->m_schema->invalidate(); }
        if (raw->m_serverDefinitions) { raw->m_serverDefinitions->fields.clear(); }
    };
    db->m_server->changeCount(true);
    return db;
}

quint64 Database::serverRoundTrips() const { return m_server ? m_server->roundTrips() : 0; }

std::shared_ptr<detail::SchemaStore> Database::serverSchemaStore()
{
    if (!m_server) { raise(Err::ObjectClosed); }
    if (!m_serverDefinitions) {
        m_serverDefinitions = std::make_unique<ServerDefinitions>();
        m_serverDefinitions->store = detail::serverStore(m_server, m_levels);
        m_serverDefinitions->version = m_server->definitionsVersion();
    }
    return m_serverDefinitions->store;
}

QHash<QString, FieldMeta> Database::serverFieldMeta(const QString& table)
{
    const auto store = serverSchemaStore();
    ServerDefinitions& kept = *m_serverDefinitions;
    if (kept.version != m_server->definitionsVersion()) {
        kept.fields.clear();
        kept.version = m_server->definitionsVersion();
    }
    const QString key = table.toLower();
    auto it = kept.fields.constFind(key);
    if (it == kept.fields.constEnd()) { it = kept.fields.insert(key, readTableFieldMeta(*store, table)); }
    return *it;
}

struct Database::FileDefinitions {
    // What the fields were read under: the schema version, the data version
    // (another connection's commits) and the metadata writes of this process.
    qint64 schemaVersion = -1;
    qint64 dataVersion = -1;
    quint64 writes = 0;
    QHash<QString, QHash<QString, FieldMeta>> fields;
};

QHash<QString, FieldMeta> Database::fileFieldMeta(const QString& table)
{
    requireFile();
    const qint64 schemaVersion = detail::schemaVersionOf(m_handle);
    const qint64 dataVersion = readDataVersion();
    const quint64 writes = detail::fileDefinitionWrites();
    if (schemaVersion < 0 || dataVersion < 0) { return readTableFieldMeta(m_connection, table); }
    if (!m_fileDefinitions || m_fileDefinitions->schemaVersion != schemaVersion
        || m_fileDefinitions->dataVersion != dataVersion || m_fileDefinitions->writes != writes) {
        m_fileDefinitions = std::make_unique<FileDefinitions>();
        m_fileDefinitions->schemaVersion = schemaVersion;
        m_fileDefinitions->dataVersion = dataVersion;
        m_fileDefinitions->writes = writes;
    }
    const QString key = table.toLower();
    auto it = m_fileDefinitions->fields.constFind(key);
    if (it == m_fileDefinitions->fields.constEnd()) {
        it = m_fileDefinitions->fields.insert(key, readTableFieldMeta(m_connection, table));
    }
    return *it;
}

void Database::requireFile() const
{
    if (m_handle) { return; }
    if (m_server) {
        raiseWith(Err::OperationNotSupported,
                  QStringLiteral("Operation is not supported for this type of object. (%1 is a database of the shop's "
                                 "server.)")
                      .arg(m_name));
    }
    raise(Err::ObjectClosed);
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    const auto recordsets = m_recordsets;
    for (Recordset* rs : recordsets) { rs->Close(); }
    m_recordsets.clear();
    m_schema.reset();
    sqlite3_finalize(m_dataVersionStatement);
    m_dataVersionStatement = nullptr;
    m_fileDefinitions.reset();
    sqlite3_finalize(m_temporaryObjects);
    m_temporaryObjects = nullptr;
    // The statements kept for the next recordsets would keep the file open.
    detail::forgetKeptStatements(m_reader);
    detail::forgetKeptStatements(m_handle);
    // Statements still open on it (a recordset's clone kept elsewhere) let it
    // close when they are finalized.
    sqlite3_close_v2(m_reader);
    m_reader = nullptr;
    m_handle = nullptr;
    m_serverDefinitions.reset();
    m_server.reset();
    // Closing rolls back what is open; the guards of it find nothing left.
    if (m_levels) {
        m_levels->rolledBack = nullptr;
        m_levels->close();
    }
    if (!m_connectionName.isEmpty()) {
        m_connection.close();
        m_connection = QSqlDatabase();
        if (!connectionRegisterGone) { QSqlDatabase::removeDatabase(m_connectionName); }
        m_connectionName.clear();
    }
}

void Database::detach(Recordset* rs)
{
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

void Database::exec(const char* sql) { execOrRaise(m_handle, sql, m_name); }

QString Database::pragmaText(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    QString text;
    if (sqlite3_prepare_v2(m_handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return text;
}

sqlite3* Database::readerHandle()
{
    if (!m_handle || !m_walMode || m_readerFailed) { return nullptr; }
    if (!m_temporaryObjects) {
        sqlite3_prepare_v3(m_handle, "SELECT count(*) FROM temp.sqlite_master", -1, SQLITE_PREPARE_PERSISTENT,
                           &m_temporaryObjects, nullptr);
    }
    bool temporary = true;
    if (m_temporaryObjects && sqlite3_step(m_temporaryObjects) == SQLITE_ROW) {
        temporary = sqlite3_column_int(m_temporaryObjects, 0) != 0;
    }
    sqlite3_reset(m_temporaryObjects);
    if (temporary) { return nullptr; }
    if (!m_reader) {
        const char* file = sqlite3_db_filename(m_handle, "main");
        if (!file || !*file) {
            m_readerFailed = true;
            return nullptr;
        }
        sqlite3* reader = nullptr;
        // Used only where the database's own connection is, which the SQL
        // driver opens without SQLite's locks: so is this one (each call of a
        // walk would take and give back a lock otherwise).
        if (sqlite3_open_v2(file, &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(reader);
            m_readerFailed = true;
            return nullptr;
        }
        sqlite3_busy_timeout(reader, engine().busyTimeout());
        sqlite3_extended_result_codes(reader, 1);
        sqlite3_exec(reader, "PRAGMA case_sensitive_like=OFF", nullptr, nullptr, nullptr);
        registerEngineFunctions(reader);
        m_reader = reader;
    }
    return m_reader;
}

qint64 Database::readDataVersion()
{
    if (!m_dataVersionStatement) {
        sqlite3_prepare_v3(m_handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_dataVersionStatement,
                           nullptr);
    }
    qint64 version = -2;
    if (m_dataVersionStatement && sqlite3_step(m_dataVersionStatement) == SQLITE_ROW) {
        version = sqlite3_column_int64(m_dataVersionStatement, 0);
    }
    if (m_dataVersionStatement) { sqlite3_reset(m_dataVersionStatement); }
    return version;
}

quint64 Database::changeCount(bool askOthers)
{
    if (m_server) { return m_changes + m_server->changeCount(askOthers); }
    if (!m_handle) { return m_changes; }
    const qint64 total = sqlite3_total_changes64(m_handle);
    if (total != m_totalChanges) {
        m_changes += static_cast<quint64>(total - m_totalChanges);
        m_totalChanges = total;
    }
    if (askOthers) {
        // When it cannot be read, the data counts as changed.
        const qint64 version = readDataVersion();
        if (version != m_dataVersion || version == -2) {
            if (m_dataVersion != -1) { ++m_changes; }
            m_dataVersion = version;
        }
    }
    return m_changes;
}

std::optional<QString> Database::objectName(const QString& name, bool* isView) const
{
    if (m_server) {
        // The server keeps the name folded to lower case, as it finds it.
        const QString kind = m_server->relationKind(name);
        if (kind != QLatin1String("table") && kind != QLatin1String("view")) { return std::nullopt; }
        if (isView) { *isView = kind == QLatin1String("view"); }
        return name.toLower();
    }
    requireFile();
    const auto found = detail::catalogue::find(m_handle, name, {detail::catalogue::Kind::Table, detail::catalogue::Kind::View});
    if (!found) { return std::nullopt; }
    if (isView) { *isView = found->kind == detail::catalogue::Kind::View; }
    return found->name;
}

void Database::Execute(const QString& sqlIn, int options)
{
    if (m_server) {
        m_recordsAffected = 0;
        m_recordsAffected = executeOnServer(*m_server, m_levels, storedQueryText(sqlIn), nullptr,
                                            (options & dbFailOnError) != 0, [this] { return serverSchemaStore(); });
        return;
    }
    requireFile();
    QString sql = sqlIn;
    if (const auto name = sqltext::singleIdentifier(sqlIn)) {
        if (const auto stored = readQueryDefSql(m_connection, *name)) { sql = *stored; }
    }
    runStatements(sql, (options & dbFailOnError) != 0);
}

namespace {

// Whether a statement text may be the name of a stored query: a text that
// starts with a letter and holds a blank is none, an unquoted name has no
// blanks (looked at without reading a long statement's words).
bool mayNameStoredQuery(const QString& sql)
{
    const QStringView s = QStringView(sql).trimmed();
    if (s.isEmpty() || !(s.front().isLetter() || s.front() == u'_')) { return true; }
    return std::none_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

long Database::Execute(const QString& sqlIn, const QVariantMap& values, int options)
{
    if (m_server) {
        m_recordsAffected = 0;
        m_recordsAffected = executeOnServer(*m_server, m_levels, storedQueryText(sqlIn), &values,
                                            (options & dbFailOnError) != 0, [this] { return serverSchemaStore(); });
        return m_recordsAffected;
    }
    requireFile();
    QString sql = sqlIn;
    if (const auto name = mayNameStoredQuery(sqlIn) ? sqltext::singleIdentifier(sqlIn) : std::nullopt) {
        if (const auto stored = readQueryDefSql(m_connection, *name)) { sql = *stored; }
    }
    runStatements(sql, (options & dbFailOnError) != 0, &values);
    return m_recordsAffected;
}

QList<long> Database::ExecuteEach(const QString& sql, const QList<QVariantMap>& values)
{
    if (m_server) {
        return serverEach(sql, values.size(), [&](store::Statement& statement, qsizetype i) {
            return detail::bindByName(statement, values[i]);
        });
    }
    return executeEach(sql, values.size(),
                       [&](sqlite3_stmt* stmt, qsizetype i) { return bindNamedValues(stmt, values[i]); });
}

QList<long> Database::ExecuteEachByPosition(const QString& sql, const QList<QVariantList>& values)
{
    if (m_server) {
        return serverEach(sql, values.size(), [&](store::Statement& statement, qsizetype i) {
            return detail::bindByPosition(statement, values[i]);
        });
    }
    return executeEach(sql, values.size(), [&](sqlite3_stmt* stmt, qsizetype i) {
        const QVariantList& set = values[i];
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int p = 0; p < count && p < set.size(); ++p) { bindValue(stmt, p + 1, 0, set[p]); }
        return std::max(0, count - static_cast<int>(set.size()));
    });
}

QList<long> Database::serverEach(const QString& sql, qsizetype runs,
                                 const std::function<int(store::Statement&, qsizetype)>& bind)
{
    m_recordsAffected = 0;
    QList<long> changed = detail::executeEachOn(*m_server, m_levels, sql, runs, bind);
    if (!changed.isEmpty()) { m_recordsAffected = changed.back(); }
    return changed;
}

QList<long> Database::executeEach(const QString& sql, qsizetype runs,
                                  const std::function<int(sqlite3_stmt*, qsizetype)>& bind)
{
    requireFile();
    QList<long> changed;
    if (runs == 0) { return changed; }
    const QByteArray utf8 = dialect::toSqlite(sql, m_handle).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_handle, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK || !stmt) {
        if (stmt) { sqlite3_finalize(stmt); }
        raisePrepareError(m_handle, sql, m_name);
    }
    // The runs stand or fall together.
    std::optional<Transaction> level;
    try {
        level.emplace(m_levels);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    auto undo = [&] {
        sqlite3_finalize(stmt);
        m_recordsAffected = 0;
    };
    changed.reserve(runs);
    for (qsizetype run = 0; run < runs; ++run) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (const int missing = bind(stmt, run)) {
            undo();
            raise(Err::TooFewParameters, QString::number(missing));
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_handle);
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
            undo();
            raiseSqliteError(code, message, m_name);
        }
        changed.append(static_cast<long>(sqlite3_changes(m_handle)));
    }
    sqlite3_finalize(stmt);
    level->commit();
    m_recordsAffected = changed.back();
    return changed;
}

void Database::runStatements(const QString& sql, bool failOnError, const QVariantMap* values)
{
    m_recordsAffected = 0;
    // A statement run again and again (a row written at a time) is translated
    // once while the definitions stay as they are, and made once.
    QString translated;
    if (const auto kept = detail::keptTranslation(m_handle, sql)) {
        translated = *kept;
    } else {
        translated = dialect::toSqlite(sql, m_handle);
        detail::keepTranslation(m_handle, sql, translated);
    }
    const QByteArray utf8 = translated.toUtf8();
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    // Several statements with the fail-on-error option stand or fall together;
    // outside a transaction they take the write lock first, so that a later
    // statement does not find another connection's write in its way. A
    // failure rolls them back as its error leaves. One statement inside an
    // open transaction needs no level of its own: SQLite undoes a statement
    // that fails whole, and a savepoint opened and released for every row of
    // a long pass costs more than the row's own write.
    std::optional<Transaction> level;
    const bool inTransaction = m_levels->depth() > 0 && !sqlite3_get_autocommit(m_handle);
    if (failOnError && !inTransaction) { level.emplace(m_levels); }
    auto enterLevel = [&](bool oneStatement) {
        if (failOnError && !level && !oneStatement) { level.emplace(m_levels); }
    };
    auto undo = [&] { m_recordsAffected = 0; };
    auto fail = [&](int code, const QString& message) {
        undo();
        raiseSqliteError(code, message, m_name);
    };
    // A statement SQLite will not prepare: with the fail-on-error option, it
    // fails as the engine's statement fails (an unknown name is a parameter
    // without a value, 3061; a syntax error is the statement's own); without
    // it, with SQLite's message.
    auto refused = [&](const QString& statement) {
        std::exception_ptr error;
        try {
            if (failOnError) { raisePrepareError(m_handle, statement, m_name); }
            raiseSqliteError(m_handle, m_name);
        } catch (...) {
            error = std::current_exception();
        }
        undo();
        std::rethrow_exception(error);
    };
    while (p < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // Only a text that is one whole statement is kept for the next run.
        if (p == utf8.constData() && failOnError) { stmt = detail::takeKeptStatement(m_handle, utf8); }
        const bool keptBefore = stmt != nullptr;
        if (stmt) {
            tail = end;
        } else if (sqlite3_prepare_v2(m_handle, p, static_cast<int>(end - p), &stmt, &tail) != SQLITE_OK) {
            refused(QString::fromUtf8(p, static_cast<int>(end - p)));
        }
        const bool whole = p == utf8.constData() && tail == end && failOnError;
        const QString text = QString::fromUtf8(p, static_cast<int>(tail - p));
        enterLevel(p == utf8.constData() && tail == end);
        p = tail;
        if (!stmt) { continue; }
        // (A statement kept from before changes no definition.)
        const QString keyword = keptBefore ? QString() : sqltext::leadingKeyword(text);
        if (!failOnError) {
            if (const auto ignoring = sqltext::ignoringConflicts(text)) {
                sqlite3_finalize(stmt);
                stmt = nullptr;
                const QByteArray rewritten = ignoring->toUtf8();
                if (sqlite3_prepare_v2(m_handle, rewritten.constData(), static_cast<int>(rewritten.size()), &stmt,
                                       nullptr) != SQLITE_OK) {
                    refused(*ignoring);
                }
            }
        }
        if (values) {
            if (const int missing = bindNamedValues(stmt, *values)) {
                sqlite3_finalize(stmt);
                undo();
                raise(Err::TooFewParameters, QString::number(missing));
            }
        }
        // Recordsets read the definitions again; their rows may have changed
        // shape. A CREATE or DROP that found its object as it wanted it (IF
        // NOT EXISTS, IF EXISTS) changed nothing, and leaves what they kept.
        const bool schemaStatement = isSchemaStatement(keyword);
        const bool mayLeaveSchema = keyword == QLatin1String("CREATE") || keyword == QLatin1String("DROP");
        const qint64 schemaBefore = schemaStatement && mayLeaveSchema ? detail::schemaVersionOf(m_handle) : -1;
        const sqlite3_int64 totalBefore = sqlite3_total_changes64(m_handle);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
        if (schemaStatement
            && (rc != SQLITE_DONE || schemaBefore < 0 || detail::schemaVersionOf(m_handle) != schemaBefore)) {
            ++m_changes;
        }
        const bool changesRows = !sqlite3_stmt_readonly(stmt) && !isSchemaStatement(keyword);
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_handle);
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
            sqlite3_finalize(stmt);
            if (!failOnError && isConstraintError(code)) { continue; }
            fail(code, message);
        }
        if (whole && !isSchemaStatement(keyword)) {
            detail::giveBackStatement(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
        if (changesRows) {
            // A write through a view is done by its INSTEAD OF triggers, whose
            // rows SQLite leaves out of sqlite3_changes: count those instead.
            const long direct = static_cast<long>(sqlite3_changes(m_handle));
            m_recordsAffected += direct != 0 ? direct : static_cast<long>(sqlite3_total_changes64(m_handle) - totalBefore);
        }
    }
    if (level) { level->commit(); }
}

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& source, int type, int options,
                                                   const QVariantMap& params)
{
    if (!m_server) { requireFile(); }
    return Recordset::open(shared_from_this(), source, type, options, params);
}

void Database::beginSavepoint()
{
    if (!isOpen()) { raise(Err::ObjectClosed); }
    m_levels->begin();
}

void Database::releaseSavepoint()
{
    if (!m_levels) { raise(Err::NoTransaction); }
    m_levels->commit();
}

void Database::rollbackSavepoint()
{
    if (!m_levels) { raise(Err::NoTransaction); }
    m_levels->rollback();
}

int Database::transactionLevel() const { return m_levels ? m_levels->depth() : 0; }

void Database::CommitTrans() { releaseSavepoint(); }

QString Database::storedQueryText(const QString& sql)
{
    const auto name = sqltext::singleIdentifier(sql);
    if (!name) { return sql; }
    const auto stored = QueryDefs().find(*name);
    return stored ? stored->SQL() : sql;
}

dao::Schema& Database::schema()
{
    if (m_schema) { return *m_schema; }
    if (m_server) {
        m_schema = std::make_unique<dao::Schema>(serverSchemaStore(), m_levels);
    } else {
        requireFile();
        m_schema = std::make_unique<dao::Schema>(m_connection, m_levels);
    }
    return *m_schema;
}

dao::TableDefs Database::TableDefs() { return schema().TableDefs(); }
dao::QueryDefs Database::QueryDefs() { return schema().QueryDefs(); }
dao::Relations Database::Relations() { return schema().Relations(); }
dao::Properties Database::Properties() { return schema().Properties(); }

dao::TableDef Database::CreateTableDef(const QString& name, int attributes)
{
    return schema().CreateTableDef(name, attributes);
}

dao::QueryDef Database::CreateQueryDef(const QString& name, const QString& sql)
{
    return schema().CreateQueryDef(name, sql);
}

dao::Relation Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                  int attributes)
{
    return schema().CreateRelation(name, table, foreignTable, attributes);
}

dao::Property Database::CreateProperty(const QString& name, int type, const QVariant& value)
{
    return schema().CreateProperty(name, type, value);
}
void Database::Rollback() { rollbackSavepoint(); }

} // namespace dao

namespace dao {

qint64 Database::DrawNumbers(const Counter& counter, qint64 count)
{
    if (m_server) { return detail::drawNumbersOn(*m_server, m_levels, counter, count); }
    requireFile();
    if (count < 1) { raise(Err::InvalidArgument); }
    const QString table = sqltext::quoteIdentifier(counter.table);
    const QString column = sqltext::quoteIdentifier(counter.column);
    const QString named = counter.table + u'.' + counter.column;
    QByteArray sql;
    if (counter.keyColumn.isEmpty()) {
        // No row holds the counter: the caller's transaction holds the write
        // lock from its start, and the numbers stay its own while it lasts.
        if (m_levels->depth() == 0) {
            raiseWith(Err::NoTransaction,
                      QStringLiteral("The numbers after the greatest %1 are drawn inside a transaction.").arg(named));
        }
        sql = QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(column, table).toUtf8();
    } else {
        // One statement raises the counter and reads it back.
        sql = (counter.nullCountsAsZero
                   ? QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + ?1 WHERE %3 = ?2 RETURNING %2")
                   : QStringLiteral("UPDATE %1 SET %2 = %2 + ?1 WHERE %3 = ?2 AND %2 IS NOT NULL RETURNING %2"))
                  .arg(table, column, sqltext::quoteIdentifier(counter.keyColumn))
                  .toUtf8();
    }
    sqlite3_stmt* stmt = detail::takeKeptStatement(m_handle, sql);
    if (!stmt && sqlite3_prepare_v2(m_handle, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raiseSqliteError(m_handle, m_name);
    }
    if (!counter.keyColumn.isEmpty()) {
        sqlite3_bind_int64(stmt, 1, count);
        bindValue(stmt, 2, 0, counter.key);
    }
    std::optional<qint64> last;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!last && sqlite3_column_type(stmt, 0) != SQLITE_NULL) { last = sqlite3_column_int64(stmt, 0); }
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_finalize(stmt);
        raiseSqliteError(code, message, m_name);
    }
    detail::giveBackStatement(stmt);
    if (!last) {
        // Handing out 0 would give every new record of the kind the same key.
        raiseWith(Err::NoCurrentRecord, QStringLiteral("The counter '%1' of %2 has no row or no last number.")
                                            .arg(counter.key.toString(), counter.table));
    }
    if (counter.keyColumn.isEmpty()) { return *last + 1; }
    return *last - count + 1;
}

std::optional<QVariant> Database::firstValue(const QString& sql, const QVariantMap& values)
{
    if (m_server) { return detail::firstValueOn(*m_server, sql, values); }
    requireFile();
    // Made and finalized here: one statement runs, and nothing else.
    const QString translated = dialect::toSqlite(sqltext::withoutTrailingSemicolons(sql), m_handle);
    const QByteArray utf8 = translated.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        raisePrepareError(m_handle, translated, m_name);
    }
    if (const int missing = bindNamedValues(stmt, values)) {
        sqlite3_finalize(stmt);
        raise(Err::TooFewParameters, QString::number(missing));
    }
    std::optional<QVariant> value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) { value = storedVariant(storedAt(stmt, 0)); }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_finalize(stmt);
        raiseSqliteError(code, message, m_name);
    }
    sqlite3_finalize(stmt);
    return value;
}

void Database::setBusyTimeout(int milliseconds)
{
    if (m_server) {
        m_server->setLockWait(milliseconds);
        return;
    }
    requireFile();
    sqlite3_busy_timeout(m_handle, milliseconds);
}

std::optional<bool> Database::isOneReadingStatement(const QString& sql)
{
    if (m_server) {
        if (detail::statementsOf(sql).size() > 1) { return false; }
        // What the statement's plan tells there (planStatements); nothing
        // where no plan can be made of it.
        try {
            const StatementActions plan = planStatements(*this, sql);
            return plan.kinds == ReadRows && plan.refused.isEmpty();
        } catch (const AppError&) {
            return std::nullopt;
        }
    }
    requireFile();
    return SqliteFile(*this).isOneReadingStatement(dialect::toSqlite(sql, m_handle));
}

namespace {

detail::catalogue::Kind catalogueKind(Database::ObjectKind kind)
{
    switch (kind) {
    case Database::ObjectKind::Table: return detail::catalogue::Kind::Table;
    case Database::ObjectKind::View: return detail::catalogue::Kind::View;
    case Database::ObjectKind::Index: return detail::catalogue::Kind::Index;
    case Database::ObjectKind::Trigger: return detail::catalogue::Kind::Trigger;
    }
    return detail::catalogue::Kind::Table;
}

} // namespace

QStringList Database::objectNames(ObjectKind kind)
{
    if (m_server && kind == ObjectKind::Table) { return m_server->tableNames(); }
    if (m_server && kind == ObjectKind::View) { return m_server->viewNames(); }
    if (m_server && kind == ObjectKind::Index) { return m_server->indexNames(); }
    requireFile();
    return detail::catalogue::names(m_handle, catalogueKind(kind));
}

bool Database::hasObject(ObjectKind kind, const QString& name)
{
    if (m_server && kind != ObjectKind::Trigger) { return objectNames(kind).contains(name, Qt::CaseInsensitive); }
    requireFile();
    return detail::catalogue::find(m_handle, name, {catalogueKind(kind)}).has_value();
}

QStringList Database::columnNames(const QString& tableOrView)
{
    if (m_server) { return m_server->columnNames(tableOrView); }
    requireFile();
    return detail::catalogue::columns(m_handle, tableOrView);
}

std::optional<int> Database::schemaStamp(int applicationId)
{
    if (m_server) { return m_server->schemaStamp(applicationId); }
    requireFile();
    SqliteFile connection(*this);
    if (connection.firstValue(QStringLiteral("PRAGMA application_id")).value_or(QVariant()).toInt() != applicationId) {
        return std::nullopt;
    }
    return connection.firstValue(QStringLiteral("PRAGMA user_version")).value_or(QVariant()).toInt();
}

void Database::setSchemaStamp(int applicationId, int version)
{
    if (m_server) {
        m_server->setSchemaStamp(applicationId, version);
        return;
    }
    requireFile();
    SqliteFile(*this).each(
        QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2").arg(applicationId).arg(version));
}

namespace bare {

sqlite3* handle(const Database& db) { return db.handle(); }
QSqlDatabase connection(const Database& db) { return db.connection(); }

} // namespace bare

server::PostgresConnection* detail::serverOf(const Database& db) { return db.m_server.get(); }

} // namespace dao
