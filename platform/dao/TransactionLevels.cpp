#include "platform/dao/TransactionLevels.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/SqliteError.h"

#include <sqlite3.h>

namespace dao::detail {

void Levels::exec(const char* sql) { execOrRaise(m_handle, sql, m_fileName); }

void Levels::begin()
{
    if (m_depth == 0) {
        if (!m_handle) { raise(Err::ObjectClosed); }
        m_insideOther = !sqlite3_get_autocommit(m_handle);
        // The write lock at the start: a transaction that reads and then
        // writes cannot find that another connection wrote in between.
        exec(m_insideOther ? "SAVEPOINT qz_trans" : "BEGIN IMMEDIATE");
        ++m_serial;
        m_lostBecause.clear();
    } else {
        exec("SAVEPOINT qz_trans");
    }
    ++m_depth;
}

void Levels::commit()
{
    if (m_depth == 0) { raise(Err::NoTransaction); }
    exec(m_depth == 1 && !m_insideOther ? "COMMIT" : "RELEASE qz_trans");
    --m_depth;
}

void Levels::rollback()
{
    if (m_depth == 0) { raise(Err::NoTransaction); }
    try {
        if (!m_handle) { raise(Err::ObjectClosed); }
        if (m_depth > 1 || m_insideOther) {
            exec("ROLLBACK TO qz_trans; RELEASE qz_trans");
        } else if (!sqlite3_get_autocommit(m_handle)) {
            // (Some errors end the transaction themselves.)
            exec("ROLLBACK");
        }
    } catch (const AppError& error) {
        dropWhole(error.description());
        if (rolledBack) { rolledBack(); }
        throw;
    }
    --m_depth;
    if (rolledBack) { rolledBack(); }
}

void Levels::dropWhole(const QString& because)
{
    QString reason = because;
    if (m_handle && !sqlite3_get_autocommit(m_handle)) {
        char* message = nullptr;
        if (sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, &message) != SQLITE_OK) {
            reason += QStringLiteral("; the transaction could not be rolled back either: ")
                      + QString::fromUtf8(message ? message : sqlite3_errmsg(m_handle));
        }
        sqlite3_free(message);
    }
    m_depth = 0;
    ++m_serial;
    m_lostBecause = reason;
}

void Levels::close()
{
    m_handle = nullptr;
    m_depth = 0;
    ++m_serial;
}

} // namespace dao::detail
