#include "maintenance/SqliteFile.h"

#include "core/DataFolderRoster.h"
#include "platform/dao/SqliteError.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <sqlite3.h>

namespace maintenance {

namespace {
constexpr long kFileInUse = 3045;
}

SqliteFile::SqliteFile(const QString& path, int flags, int busyMs)
{
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        dao::raiseSqliteError(code, message, path);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyMs);
    m_path = path;
}

SqliteFile::~SqliteFile()
{
    close();
}

void SqliteFile::close()
{
    if (m_db) { sqlite3_close_v2(m_db); }
    m_db = nullptr;
}

QString SqliteFile::run(const char* sql, const QString& parameter)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(stmt); }
    const QByteArray bound = parameter.toUtf8();
    if (!parameter.isNull()) {
        sqlite3_bind_text(stmt, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    }
    QString first;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    }
    if (rc != SQLITE_DONE) { fail(stmt); }
    sqlite3_finalize(stmt);
    return first;
}

QStringList SqliteFile::firstRow(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(stmt); }
    QStringList row;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    }
    if (rc != SQLITE_DONE) { fail(stmt); }
    sqlite3_finalize(stmt);
    return row;
}

void SqliteFile::fail(sqlite3_stmt* stmt)
{
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    dao::raiseSqliteError(code, message, m_path);
}

void raiseInUse(const QString& what, const QString& who)
{
    QString text = QStringLiteral("Could not use '%1'; file already in use.").arg(what);
    if (!who.isEmpty()) { text += QStringLiteral("\nIt is open in:\n") + who; }
    throw AppError(kFileInUse, QStringLiteral("DAO.DBEngine"), text);
}

void refuseWhileOnRoster(const QString& dataPath, const QString& what)
{
    const QList<RosterEntry> users = DataFolderRoster::entries(dataPath);
    if (!users.isEmpty()) { raiseInUse(what, DataFolderRoster::describe(users)); }
}

} // namespace maintenance
