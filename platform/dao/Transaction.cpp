#include "platform/dao/Transaction.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/FailureLog.h"

namespace dao {

void detail::logRollbackFailure(const std::exception& error)
{
    logFailure(QStringLiteral("Transaction.Rollback"), error);
}

Transaction::Transaction(Database& db) : Transaction(db.levels()) {}


Transaction::Transaction(std::shared_ptr<detail::Levels> levels) : m_levels(std::move(levels))
{
    m_levels->begin();
    m_depth = m_levels->depth();
    m_serial = m_levels->serial();
}

Transaction::Transaction(Workspace& ws) : m_ws(&ws)
{
    m_ws->BeginTrans();
    m_depth = m_ws->transactionLevel();
}

Transaction::~Transaction()
{
    if (m_done) { return; }
    try {
        rollback();
    } catch (const std::exception& error) {
        // Nothing of the work stays (the database rolled back the whole
        // transaction); the failure itself goes to the log, as it cannot be
        // raised from here.
        detail::logRollbackFailure(error);
    }
}

bool Transaction::levelStands() const
{
    if (m_ws) { return m_ws->transactionLevel() == m_depth; }
    return m_levels->serial() == m_serial && m_levels->depth() == m_depth;
}

void Transaction::commit()
{
    if (m_done) { return; }
    if (!levelStands()) {
        m_done = true;
        const QString because = m_levels ? m_levels->lostBecause() : QString();
        raiseWith(Err::NoTransaction,
                  because.isEmpty() ? engineDescription(Err::NoTransaction)
                                    : QStringLiteral("The transaction was rolled back whole when a rollback inside "
                                                     "it failed: %1")
                                          .arg(because));
    }
    if (m_ws) { m_ws->CommitTrans(); }
    else { m_levels->commit(); }
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done) { return; }
    m_done = true;
    // A transaction that is gone already (rolled back whole, or its
    // database closed) has nothing left to roll back.
    if (!levelStands()) { return; }
    if (m_ws) { m_ws->Rollback(); }
    else { m_levels->rollback(); }
}

} // namespace dao
