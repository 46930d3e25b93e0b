#include "platform/dao/sqlite/SqliteFile.h"

#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/sqlite/SqliteError.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/dao/sqlite/SqliteStore.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/sqlite/SqliteValues.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QFile>
#include <sqlite3.h>

namespace dao {

namespace {

int openFlags(SqliteFile::Mode mode)
{
    switch (mode) {
    case SqliteFile::Mode::ReadOnly: return SQLITE_OPEN_READONLY;
    case SqliteFile::Mode::ReadWrite: return SQLITE_OPEN_READWRITE;
    case SqliteFile::Mode::Create: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    return SQLITE_OPEN_READONLY;
}

QVariant rawColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_NULL: return vb::Null();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }
}

QVariantList rawRow(sqlite3_stmt* stmt)
{
    QVariantList row;
    const int count = sqlite3_column_count(stmt);
    row.reserve(count);
    for (int i = 0; i < count; ++i) { row.append(rawColumnValue(stmt, i)); }
    return row;
}

} // namespace

Transaction::Transaction(SqliteFile& file) : Transaction(file.levels()) {}

SqliteFile::SqliteFile(const QString& path, Mode mode, int busyMs, const QString& reportedName)
    : m_path(reportedName.isEmpty() ? path : reportedName)
{
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &m_db, openFlags(mode), nullptr);
    if (rc != SQLITE_OK) {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        raiseSqliteError(code, message, m_path);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyMs);
}

SqliteFile::SqliteFile(Database& db) : m_db(bare::handle(db)), m_owned(false), m_path(db.Name())
{
    if (!m_db) { raise(Err::ObjectClosed); }
}

SqliteFile::SqliteFile(sqlite3* handle, const QString& name) : m_db(handle), m_owned(false), m_path(name)
{
    if (!m_db) { raise(Err::ObjectClosed); }
}

SqliteFile::~SqliteFile()
{
    close();
}

std::unique_ptr<SqliteFile> SqliteFile::tryOpen(const QString& path, Mode mode, int busyMs, QString* message)
{
    std::unique_ptr<SqliteFile> file(new SqliteFile);
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &file->m_db, openFlags(mode), nullptr);
    if (rc != SQLITE_OK) {
        if (message) {
            *message = file->m_db ? QString::fromUtf8(sqlite3_errmsg(file->m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        }
        return nullptr;
    }
    sqlite3_extended_result_codes(file->m_db, 1);
    sqlite3_busy_timeout(file->m_db, busyMs);
    file->m_path = path;
    return file;
}

const std::shared_ptr<detail::Levels>& SqliteFile::levels()
{
    if (!m_levels) { m_levels = sqlite::borrowedLevels(m_db, m_path); }
    return m_levels;
}

void SqliteFile::close()
{
    if (m_levels) { m_levels->close(); }
    if (m_db && m_owned) { sqlite3_close_v2(m_db); }
    m_db = nullptr;
}

sqlite3_stmt* SqliteFile::prepare(const char*& tail, const char* end, const QVariantList& values)
{
    if (!m_db) { raise(Err::ObjectClosed); }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &stmt, &tail) != SQLITE_OK) { fail(stmt); }
    if (stmt) {
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 0; i < count && i < values.size(); ++i) { bindValue(stmt, i + 1, 0, values[i]); }
    }
    return stmt;
}

void SqliteFile::each(const QString& sql, const QVariantList& values,
                      const std::function<void(const QVariantList& row)>& row)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* const end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* stmt = prepare(tail, end, values);
        if (!stmt) { continue; }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (row) {
                try {
                    row(rawRow(stmt));
                } catch (...) {
                    sqlite3_finalize(stmt);
                    throw;
                }
            }
        }
        if (rc != SQLITE_DONE) { fail(stmt); }
        sqlite3_finalize(stmt);
    }
}

QVariantList SqliteFile::firstRow(const QString& sql, const QVariantList& values)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    sqlite3_stmt* stmt = prepare(tail, tail + text.size(), values);
    if (!stmt) { return {}; }
    QVariantList first;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        first = rawRow(stmt);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    }
    if (rc != SQLITE_DONE) { fail(stmt); }
    sqlite3_finalize(stmt);
    return first;
}

std::optional<QVariant> SqliteFile::firstValue(const QString& sql, const QVariantList& values)
{
    const QVariantList row = firstRow(sql, values);
    if (row.isEmpty()) { return std::nullopt; }
    return row.first();
}

QStringList SqliteFile::column(const QString& sql, const QVariantList& values)
{
    QStringList out;
    each(sql, values, [&](const QVariantList& row) { out.append(row.value(0).toString()); });
    return out;
}

std::optional<bool> SqliteFile::isOneReadingStatement(const QString& sql)
{
    if (!m_db) { raise(Err::ObjectClosed); }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    const bool reads = stmt && sqlite3_stmt_readonly(stmt) != 0;
    sqlite3_finalize(stmt);
    const QByteArray rest = tail ? QByteArray(tail).trimmed() : QByteArray();
    return reads && (rest.isEmpty() || rest == ";");
}

void SqliteFile::copyFrom(SqliteFile& source)
{
    if (!m_db || !source.m_db) { raise(Err::ObjectClosed); }
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!backup) { fail(); }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) { raiseSqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)), m_path); }
}

bool SqliteFile::lastErrorIsDamagedFile() const
{
    if (!m_db) { return false; }
    const int code = sqlite3_errcode(m_db);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString SqliteFile::lastMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

void SqliteFile::fail(sqlite3_stmt* stmt)
{
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    raiseSqliteError(code, message, m_path);
}

QStringList SqliteFile::tableNames()
{
    if (!m_db) { raise(Err::ObjectClosed); }
    return detail::catalogue::names(m_db, detail::catalogue::Kind::Table);
}

bool SqliteFile::hasTable(const QString& name)
{
    if (!m_db) { raise(Err::ObjectClosed); }
    return detail::catalogue::find(m_db, name, {detail::catalogue::Kind::Table}).has_value();
}

QStringList SqliteFile::columns(const QString& tableOrView)
{
    if (!m_db) { raise(Err::ObjectClosed); }
    return detail::catalogue::columns(m_db, tableOrView);
}

std::unique_ptr<SqliteFile::Rows> SqliteFile::rows(const QString& sql, QString* message)
{
    if (!m_db) { raise(Err::ObjectClosed); }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        if (message) { *message = QString::fromUtf8(sqlite3_errmsg(m_db)); }
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::unique_ptr<Rows>(new Rows(m_db, stmt));
}

SqliteFile::Rows::~Rows()
{
    sqlite3_finalize(m_stmt);
}

int SqliteFile::Rows::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int SqliteFile::Rows::declaredType(int column) const
{
    return typeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(m_stmt, column)));
}

bool SqliteFile::Rows::next()
{
    const int step = sqlite3_step(m_stmt);
    if (step == SQLITE_ROW) { return true; }
    if (step != SQLITE_DONE) { m_error = QString::fromUtf8(sqlite3_errmsg(m_db)); }
    return false;
}

StoredValue SqliteFile::Rows::value(int column) const
{
    return storedAt(m_stmt, column);
}

} // namespace dao
