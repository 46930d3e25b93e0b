#include "core/DataFileCheck.h"

#include "core/FileFunctions.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SqliteError.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <sqlite3.h>

namespace DataFileCheck {

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// A read-only connection for the check, closed when it goes.
class ReadOnlyConnection {
public:
    ReadOnlyConnection(const QString& path, const QString& reportedName) : m_name(reportedName)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) { fail(); }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, dao::engine().busyTimeout());
    }
    ~ReadOnlyConnection() { sqlite3_close_v2(m_db); }
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    // The first column of every row.
    QStringList column(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(); }
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) { fail(); }
        return values;
    }

private:
    [[noreturn]] void fail()
    {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        dao::raiseSqliteError(code, message, m_name);
    }

    sqlite3* m_db = nullptr;
    QString m_name;
};

} // namespace

void check(const QString& pathIn, const QStringList& requiredTables)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    QFile file(path);
    // A missing or unreadable file is reported by the engine's open as always.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) { return; }
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(kSqliteHeader)) { dao::raise(dao::Err::DamagedFile, pathIn); }

    ReadOnlyConnection db(path, pathIn);
    if (db.column("PRAGMA quick_check") != QStringList{QStringLiteral("ok")}) {
        dao::raise(dao::Err::DamagedFile, pathIn);
    }
    QSet<QString> tables;
    for (const QString& name : db.column("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        tables.insert(name.toLower());
    }
    for (const QString& table : requiredTables) {
        if (!tables.contains(table.toLower())) { dao::raise(dao::Err::DamagedFile, pathIn); }
    }
}

} // namespace DataFileCheck
