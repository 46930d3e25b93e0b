#include "platform/dao/TransactionLevels.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Store.h"

namespace dao::detail {

void Levels::exec(const char* sql)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_store->runNative(sql);
}

void Levels::begin()
{
    if (m_depth == 0) {
        if (!m_store) { raise(Err::ObjectClosed); }
        m_insideOther = m_store->inTransaction();
        // A file's write lock at the start: a transaction that reads and then
        // writes cannot find that another connection wrote in between.
        exec(m_insideOther ? "SAVEPOINT qz_trans" : m_store->beginVerb());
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
        if (!m_store) { raise(Err::ObjectClosed); }
        if (m_depth > 1 || m_insideOther) {
            exec("ROLLBACK TO qz_trans; RELEASE qz_trans");
        } else if (m_store->inTransaction()) {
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
    if (m_store && m_store->inTransaction()) {
        try {
            m_store->runNative("ROLLBACK");
        } catch (const AppError& error) {
            reason += QStringLiteral("; the transaction could not be rolled back either: ") + error.description();
        }
    }
    m_depth = 0;
    ++m_serial;
    m_lostBecause = reason;
}

void Levels::close()
{
    m_store.reset();
    m_depth = 0;
    ++m_serial;
}

} // namespace dao::detail
