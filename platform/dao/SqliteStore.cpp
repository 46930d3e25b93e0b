#include "platform/dao/SqliteStore.h"

#include "platform/dao/Catalogue.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/ValueConvert.h"

#include <sqlite3.h>

namespace dao::store {

namespace {

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* handle, sqlite3_stmt* stmt, QString fileName)
        : m_handle(handle), m_stmt(stmt), m_fileName(std::move(fileName))
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    QString parameterName(int index) const override
    {
        const char* name = sqlite3_bind_parameter_name(m_stmt, index + 1);
        // "?NNN" is positional; ":name", "@name" and "$name" are named.
        if (!name || name[0] == '?') { return QString(); }
        return QString::fromUtf8(name + 1);
    }
    void bind(int index, const QVariant& value) override { bindValue(m_stmt, index + 1, 0, value); }
    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_started = false;
    }
    bool step() override
    {
        if (!m_started) {
            sqlite3_reset(m_stmt);
            m_started = true;
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) { return true; }
        if (rc == SQLITE_DONE) {
            m_changes = static_cast<long>(sqlite3_changes(m_handle));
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
    sqlite3* m_handle;
    sqlite3_stmt* m_stmt;
    QString m_fileName;
    bool m_started = false;
    long m_changes = 0;
};

} // namespace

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
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        raisePrepareError(db, translated, m_fileName);
    }
    return std::make_unique<SqliteStatement>(db, stmt, m_fileName);
}

void SqliteConnection::runNative(const char* sql) { execOrRaise(open(), sql, m_fileName); }

bool SqliteConnection::inTransaction() { return m_handle && !sqlite3_get_autocommit(m_handle); }

void SqliteConnection::setLockWait(int milliseconds) { sqlite3_busy_timeout(open(), milliseconds); }

quint64 SqliteConnection::changeCount(bool askOthers)
{
    sqlite3* db = open();
    const qint64 total = sqlite3_total_changes64(db);
    if (m_totalChanges >= 0 && total != m_totalChanges) { m_changes += static_cast<quint64>(total - m_totalChanges); }
    m_totalChanges = total;
    if (askOthers) {
        sqlite3_stmt* stmt = nullptr;
        qint64 version = -2;
        if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
        // When it cannot be read, the data counts as changed.
        if (version != m_dataVersion || version == -2) {
            if (m_dataVersion != -1) { ++m_changes; }
            m_dataVersion = version;
        }
    }
    return m_changes;
}

QStringList SqliteConnection::tableNames() { return detail::catalogue::names(open(), detail::catalogue::Kind::Table); }

QStringList SqliteConnection::columnNames(const QString& table) { return detail::catalogue::columns(open(), table); }

} // namespace dao::store
