#include "platform/dao/sqlite/SqliteStore.h"

#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/sqlite/DialectFunctions.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/sqlite/SqliteError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/sqlite/SqliteValues.h"
#include "platform/dao/sqlite/EngineFunctions.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/dao/sqlite/StatementCache.h"
#include "platform/dao/sqlite/Authorizer.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/StoreOpening.h"
#include "platform/dao/SchemaStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace dao::store {

namespace {

// What a statement of the file does to the definitions, by its leading word.
enum class Definition {
    None,
    // CREATE or DROP: one that found its object as it wanted it (IF NOT
    // EXISTS, IF EXISTS) changed nothing.
    MayLeaveAsItWas,
    // ALTER, VACUUM, REINDEX.
    Changes,
};

Definition definitionOf(const char* sql)
{
    while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r') { ++sql; }
    const auto is = [sql](const char* word) {
        const std::size_t n = std::strlen(word);
        return sqlite3_strnicmp(sql, word, int(n)) == 0 && !std::isalnum(static_cast<unsigned char>(sql[n]))
               && sql[n] != '_';
    };
    if (is("CREATE") || is("DROP")) { return Definition::MayLeaveAsItWas; }
    if (is("ALTER") || is("VACUUM") || is("REINDEX")) { return Definition::Changes; }
    return Definition::None;
}

// A statement of the dialect in SQLite's terms, translated once while the
// definitions stay as they are.
QString translatedKept(sqlite3* handle, const QString& source)
{
    if (auto kept = detail::keptTranslation(handle, source)) { return *std::move(kept); }
    QString translated = dialect::toSqlite(source, handle);
    detail::keepTranslation(handle, source, translated);
    return translated;
}

class SqliteStatement final : public Statement {
public:
    // A `kept` statement goes back to the connection's statements kept for
    // the next run of the same text (a definition never does).
    SqliteStatement(sqlite3* handle, sqlite3_stmt* stmt, QString fileName, bool kept)
        : m_handle(handle), m_stmt(stmt), m_fileName(std::move(fileName)), m_definition(definitionOf(sqlite3_sql(stmt))),
          m_kept(kept && m_definition == Definition::None)
    {
    }
    ~SqliteStatement() override
    {
        if (m_kept) {
            detail::giveBackStatement(m_stmt);
        } else {
            sqlite3_finalize(m_stmt);
        }
    }

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    QString parameterName(int index) const override
    {
        const char* name = sqlite3_bind_parameter_name(m_stmt, index + 1);
        // "?NNN" is positional; ":name", "@name" and "$name" are named.
        if (!name || name[0] == '?') { return QString(); }
        return QString::fromUtf8(name + 1);
    }
    void bind(int index, const QVariant& value) override { bindValue(m_stmt, index + 1, 0, value); }
    int bindByName(const QVariantMap& values) override { return bindNamedValues(m_stmt, values); }
    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_started = false;
    }
    bool step() override
    {
        if (!m_started) { start(); }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) { return true; }
        if (m_definition != Definition::None) {
            m_changedDefinitions = rc != SQLITE_DONE || m_schemaBefore < 0
                                   || detail::schemaVersionOf(m_handle) != m_schemaBefore;
        }
        if (rc == SQLITE_DONE) {
            m_changes = rowsChanged();
            // The next step runs it again.
            m_started = false;
            return false;
        }
        const int code = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(m_stmt);
        m_started = false;
        raiseSqliteError(code, message, m_fileName);
    }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QVariant value(int column) const override { return storedVariant(storedAt(m_stmt, column)); }
    long changes() const override { return m_changes; }
    bool changedDefinitions() const override { return m_changedDefinitions; }
    std::vector<ResultColumn> resultColumns() const override
    {
        auto text = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
        std::vector<ResultColumn> columns;
        for (int i = 0; i < sqlite3_column_count(m_stmt); ++i) {
            ResultColumn c;
            c.name = text(sqlite3_column_name(m_stmt, i));
            c.table = text(sqlite3_column_table_name(m_stmt, i));
            c.origin = text(sqlite3_column_origin_name(m_stmt, i));
            // The declared type carries the engine's type code.
            const QString declared = text(sqlite3_column_decltype(m_stmt, i));
            if (!declared.isEmpty()) { c.type = typeFromDeclared(declared, &c.size); }
            columns.push_back(c);
        }
        return columns;
    }

private:
    void start()
    {
        sqlite3_reset(m_stmt);
        m_started = true;
        m_changes = 0;
        m_changedDefinitions = false;
        m_totalBefore = sqlite3_total_changes64(m_handle);
        m_schemaBefore = m_definition == Definition::MayLeaveAsItWas ? detail::schemaVersionOf(m_handle) : -1;
    }
    // The rows a run that ended changed: none for a reading or a definition;
    // a write through a view is done by its INSTEAD OF triggers, whose rows
    // SQLite leaves out of its count of the statement's own: those instead.
    long rowsChanged() const
    {
        if (m_definition != Definition::None || sqlite3_stmt_readonly(m_stmt)) { return 0; }
        const long direct = static_cast<long>(sqlite3_changes(m_handle));
        return direct != 0 ? direct : static_cast<long>(sqlite3_total_changes64(m_handle) - m_totalBefore);
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_stmt;
    QString m_fileName;
    Definition m_definition;
    bool m_kept = false;
    bool m_started = false;
    bool m_changedDefinitions = false;
    long m_changes = 0;
    sqlite3_int64 m_totalBefore = 0;
    qint64 m_schemaBefore = -1;
};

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

detail::catalogue::Kind catalogueKind(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Table: return detail::catalogue::Kind::Table;
    case ObjectKind::View: return detail::catalogue::Kind::View;
    case ObjectKind::Index: return detail::catalogue::Kind::Index;
    case ObjectKind::Trigger: return detail::catalogue::Kind::Trigger;
    }
    return detail::catalogue::Kind::Table;
}

} // namespace

std::shared_ptr<SqliteConnection> SqliteConnection::openFile(const QString& pathIn, const QString& name, bool readOnly,
                                                             bool create, bool unchanged)
{
    configureSqlite();
    const QString path = resolveFileName(pathIn);
    if (!create && !QFileInfo(path).isFile()) { raise(Err::FileNotFound, pathIn); }

    std::shared_ptr<SqliteConnection> c(new SqliteConnection);
    c->m_owned = true;
    c->m_fileName = name;
    c->m_connectionName = nextConnectionName();
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->m_connectionName);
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
        c->m_qt = connection;
    }
    // From here on a failure closes what was opened before the error is raised.
    try {
        if (!c->m_qt.open()) { raiseSqlError(c->m_qt.lastError(), pathIn); }
        const QVariant handle = c->m_qt.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
            raiseWith(Err::ReservedError, QStringLiteral("The SQLite driver gave no connection handle."));
        }
        c->m_handle = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_busy_timeout(c->m_handle, engine().busyTimeout());
        sqlite3_extended_result_codes(c->m_handle, 1);
        if (!readOnly) { c->exec("PRAGMA journal_mode=WAL"); }
        c->m_walMode = c->pragmaText("PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        if (c->m_walMode) { c->m_walWatch = std::make_unique<WalIndexWatch>(c->m_handle); }
        c->exec("SELECT count(*) FROM sqlite_master");
        c->exec("PRAGMA foreign_keys=OFF");
        c->exec("PRAGMA case_sensitive_like=OFF");
        registerEngineFunctions(c->m_handle);
        c->changeCount(true);
    } catch (...) {
        c->close();
        throw;
    }
    return c;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openPlainFile(const QString& path, bool create)
{
    if (!create && !QFileInfo::exists(path)) { raise(Err::FileNotFound, path); }
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        const int code = sqlite3_extended_errcode(handle);
        sqlite3_close(handle);
        raiseSqliteError(code, message, path);
    }
    sqlite3_busy_timeout(handle, engine().busyTimeout());
    // The dialect's statements compare names with the engine's collation.
    registerDialectFunctions(handle);
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(handle, path));
    c->m_closesHandle = true;
    return c;
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close()
{
    if (m_closesHandle) {
        detail::forgetKeptStatements(m_handle);
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        m_closesHandle = false;
        return;
    }
    if (!m_owned) { return; }
    m_walWatch.reset();
    sqlite3_finalize(m_dataVersionStatement);
    m_dataVersionStatement = nullptr;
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
    if (!m_connectionName.isEmpty()) {
        m_qt.close();
        m_qt = QSqlDatabase();
        if (!connectionRegisterGone) { QSqlDatabase::removeDatabase(m_connectionName); }
        m_connectionName.clear();
    }
}

void SqliteConnection::exec(const char* sql) { execOrRaise(m_handle, sql, m_fileName); }

QString SqliteConnection::pragmaText(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    QString text;
    if (sqlite3_prepare_v2(m_handle, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return text;
}

bool SqliteConnection::hasFeature(Feature feature) const
{
    switch (feature) {
    case Feature::FailedStatementLeavesTransaction: return true;
    case Feature::WriteLockAtBegin: return true;
    case Feature::WholeResultFirst: return false;
    case Feature::TellsActions: return true;
    case Feature::FoldsNames: return false;
    case Feature::Server: return false;
    case Feature::OwnViewsOverTables: return false;
    case Feature::KeepsLogins: return false;
    case Feature::SkipsBrokenRows: return true;
    }
    return false;
}

sqlite3* SqliteConnection::readerHandle()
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

qint64 SqliteConnection::readDataVersion()
{
    if (!m_handle) { return -2; }
    if (!m_owned) {
        // A borrowed connection keeps no statement of its own on the file.
        sqlite3_stmt* stmt = nullptr;
        qint64 version = -2;
        if (sqlite3_prepare_v2(m_handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return version;
    }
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

sqlite3* SqliteConnection::open() const
{
    if (!m_handle) { raise(Err::ObjectClosed); }
    return m_handle;
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QString& sql)
{
    sqlite3* db = open();
    const QString translated = dialect::toSqlite(sqltext::withoutTrailingSemicolons(sql), db);
    const QByteArray utf8 = translated.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        raisePrepareError(db, translated, m_fileName);
    }
    return std::make_unique<SqliteStatement>(db, stmt, m_fileName, false);
}

std::unique_ptr<Statement> SqliteConnection::prepareKept(const QString& sql)
{
    if (!m_owned) { return prepare(sql); }
    sqlite3* db = open();
    const QString source = sqltext::withoutTrailingSemicolons(sql);
    const QString translated = translatedKept(db, source);
    const QByteArray utf8 = translated.toUtf8();
    sqlite3_stmt* stmt = detail::takeKeptStatement(db, utf8);
    if (stmt) { return std::make_unique<SqliteStatement>(db, stmt, m_fileName, true); }
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        raisePrepareError(db, translated, m_fileName);
    }
    // Only a statement that is the whole text is kept.
    const bool whole = tail == utf8.constData() + utf8.size();
    return std::make_unique<SqliteStatement>(db, stmt, m_fileName, whole);
}

namespace {

// The statements of a text as SQLite splits it once translated (one
// statement of the dialect may make several), each made only once those
// before it ran. A text of one whole statement run again and again (a row
// written at a time) is translated once while the definitions stay as they
// are, and made once.
class FileStatements final : public Statements {
public:
    FileStatements(sqlite3* handle, const QString& fileName, const QString& sql, bool skipping)
        : m_handle(handle), m_fileName(fileName), m_skipping(skipping)
    {
        m_utf8 = translatedKept(handle, sql).toUtf8();
        m_next = m_utf8.constData();
        m_end = m_next + m_utf8.size();
    }

    std::unique_ptr<Statement> next() override
    {
        while (m_next < m_end) {
            const char* const start = m_next;
            const bool wholeText = start == m_utf8.constData();
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            if (wholeText && !m_skipping) { stmt = detail::takeKeptStatement(m_handle, m_utf8); }
            if (stmt) {
                tail = m_end;
            } else if (sqlite3_prepare_v2(m_handle, start, static_cast<int>(m_end - start), &stmt, &tail) != SQLITE_OK) {
                refused(QString::fromUtf8(start, static_cast<int>(m_end - start)));
            }
            m_next = tail;
            if (!stmt) { continue; }
            if (m_skipping) {
                // Each row that breaks a key or rule of its table is left out.
                const QString text = QString::fromUtf8(start, static_cast<int>(tail - start));
                if (const auto ignoring = sqltext::ignoringConflicts(text)) {
                    sqlite3_finalize(stmt);
                    stmt = nullptr;
                    const QByteArray rewritten = ignoring->toUtf8();
                    if (sqlite3_prepare_v2(m_handle, rewritten.constData(), static_cast<int>(rewritten.size()), &stmt,
                                           nullptr)
                        != SQLITE_OK) {
                        sqlite3_finalize(stmt);
                        refused(*ignoring);
                    }
                }
            }
            // Only a statement that is the whole text is kept for the next run.
            return std::make_unique<SqliteStatement>(m_handle, stmt, m_fileName, wholeText && tail == m_end && !m_skipping);
        }
        return nullptr;
    }
    bool atEnd() const override { return m_next >= m_end; }

private:
    // A statement SQLite will not make: with the fail-on-error option, it
    // fails as the engine's statement fails (an unknown name is a parameter
    // without a value, 3061; a syntax error is the statement's own); without
    // it, with SQLite's message.
    [[noreturn]] void refused(const QString& statement) const
    {
        if (!m_skipping) { raisePrepareError(m_handle, statement, m_fileName); }
        raiseSqliteError(m_handle, m_fileName);
    }

    sqlite3* m_handle;
    QString m_fileName;
    bool m_skipping;
    QByteArray m_utf8;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
};

} // namespace

std::unique_ptr<Statements> SqliteConnection::statements(const QString& sql, bool skipping)
{
    return std::make_unique<FileStatements>(open(), m_fileName, sql, skipping);
}

void SqliteConnection::definitionsChanged() { ++m_changes; }

void SqliteConnection::runNative(const char* sql) { execOrRaise(open(), sql, m_fileName); }

bool SqliteConnection::inTransaction() { return m_handle && !sqlite3_get_autocommit(m_handle); }

void SqliteConnection::setLockWait(int milliseconds) { sqlite3_busy_timeout(open(), milliseconds); }

std::optional<unsigned> SqliteConnection::pagerVersion() const
{
    unsigned version = 0;
    if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) { return std::nullopt; }
    return version;
}

bool SqliteConnection::othersUnseenSinceAsked() const
{
    // A transaction that has read sees no other workstation's write until it
    // ends. The file's own count of changes moves when a transaction begins
    // on data others changed (and when this connection commits): unmoved
    // since the last asking, within a transaction, nothing new can be seen.
    if (!m_pagerVersion || sqlite3_txn_state(m_handle, "main") == SQLITE_TXN_NONE) { return false; }
    return pagerVersion() == m_pagerVersion;
}

quint64 SqliteConnection::changeCount(bool askOthers)
{
    if (!m_handle) { return m_changes; }
    const qint64 total = sqlite3_total_changes64(m_handle);
    if (m_totalChanges >= 0 && total != m_totalChanges) { m_changes += static_cast<quint64>(total - m_totalChanges); }
    m_totalChanges = total;
    // Nothing committed to the file since the last asking (its WAL index
    // unmoved): the data version stands as read.
    const bool unmoved = m_dataVersion >= 0 && m_walWatch && m_walWatch->unmovedSinceMark();
    if (askOthers && !unmoved && !othersUnseenSinceAsked()) {
        if (m_walWatch) { m_walWatch->mark(); }
        // When it cannot be read, the data counts as changed.
        const qint64 version = readDataVersion();
        if (version == -2 && m_walWatch) { m_walWatch->forget(); }
        // Unread, it is asked again the next time.
        m_pagerVersion = version == -2 ? std::nullopt : pagerVersion();
        if (version != m_dataVersion || version == -2) {
            if (m_dataVersion != -1) { ++m_changes; }
            m_dataVersion = version;
        }
    }
    return m_changes;
}

QStringList SqliteConnection::tableNames() { return detail::catalogue::names(open(), detail::catalogue::Kind::Table); }

QStringList SqliteConnection::columnNames(const QString& table) { return detail::catalogue::columns(open(), table); }

QStringList SqliteConnection::objectNames(ObjectKind kind)
{
    return detail::catalogue::names(open(), catalogueKind(kind));
}

bool SqliteConnection::hasObject(ObjectKind kind, const QString& name)
{
    return detail::catalogue::find(open(), name, {catalogueKind(kind)}).has_value();
}

std::optional<QString> SqliteConnection::objectName(const QString& name, bool* isView)
{
    const auto found =
        detail::catalogue::find(open(), name, {detail::catalogue::Kind::Table, detail::catalogue::Kind::View});
    if (!found) { return std::nullopt; }
    if (isView) { *isView = found->kind == detail::catalogue::Kind::View; }
    return found->name;
}

std::optional<int> SqliteConnection::schemaStamp(int applicationId)
{
    SqliteFile connection(open(), m_fileName);
    if (connection.firstValue(QStringLiteral("PRAGMA application_id")).value_or(QVariant()).toInt() != applicationId) {
        return std::nullopt;
    }
    return connection.firstValue(QStringLiteral("PRAGMA user_version")).value_or(QVariant()).toInt();
}

void SqliteConnection::setSchemaStamp(int applicationId, int version)
{
    SqliteFile(open(), m_fileName)
        .each(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2").arg(applicationId).arg(version));
}

std::optional<bool> SqliteConnection::isOneReadingStatement(const QString& sql)
{
    sqlite3* db = open();
    return SqliteFile(db, m_fileName).isOneReadingStatement(dialect::toSqlite(sql, db));
}

StatementActions SqliteConnection::planActions(const QString& sql)
{
    sqlite3* db = open();
    return detail::planFileStatements(db, dialect::toSqlite(sql, db), m_fileName);
}

std::unique_ptr<ActionGuard> SqliteConnection::guardActions(unsigned allowedKinds)
{
    return std::make_unique<detail::FileActionGuard>(m_handle, allowedKinds);
}

std::shared_ptr<detail::SchemaStore> SqliteConnection::schemaStore(const std::shared_ptr<detail::Levels>&)
{
    return detail::fileStore(m_qt);
}

std::optional<DefinitionsMark> SqliteConnection::definitionsMark()
{
    const qint64 schemaVersion = detail::schemaVersionOf(m_handle);
    const qint64 dataVersion = readDataVersion();
    if (schemaVersion < 0 || dataVersion < 0) { return std::nullopt; }
    return DefinitionsMark{schemaVersion, dataVersion, qint64(detail::fileDefinitionWrites())};
}

std::optional<QString> SqliteConnection::storedQuery(const QString& name, const std::function<Schema&()>&)
{
    return readQueryDefSql(m_qt, name);
}

} // namespace dao::store

namespace dao::sqlite {

store::SqliteConnection* fileOf(const Database& db)
{
    return dynamic_cast<store::SqliteConnection*>(detail::storeIfOpen(db));
}

std::shared_ptr<detail::Levels> borrowedLevels(sqlite3* handle, QString fileName)
{
    return std::make_shared<detail::Levels>(std::make_shared<store::SqliteConnection>(handle, std::move(fileName)));
}

} // namespace dao::sqlite

namespace dao::bare {

sqlite3* handle(const Database& db)
{
    const auto* file = sqlite::fileOf(db);
    return file ? file->handle() : nullptr;
}

QSqlDatabase connection(const Database& db)
{
    const auto* file = sqlite::fileOf(db);
    return file ? file->qtConnection() : QSqlDatabase();
}

sqlite3* readerHandle(const Database& db)
{
    auto* file = sqlite::fileOf(db);
    return file ? file->readerHandle() : nullptr;
}

} // namespace dao::bare

namespace dao {

QString storeLibraryVersion() { return QString::fromUtf8(sqlite3_libversion()); }

} // namespace dao

namespace dao::store {

std::shared_ptr<Connection> openFile(const QString& path, const QString& name, bool readOnly, bool create,
                                     bool unchanged)
{
    return SqliteConnection::openFile(path, name, readOnly, create, unchanged);
}

std::unique_ptr<Connection> openPlainFile(const QString& path, bool create)
{
    return SqliteConnection::openPlainFile(path, create);
}

} // namespace dao::store
