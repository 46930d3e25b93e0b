#include "platform/dao/Transaction.h"

#include "platform/dao/Database.h"
#include "platform/dao/Workspace.h"

namespace dao {

Transaction::Transaction(Database& db) : m_db(&db) { m_db->BeginTrans(); }

Transaction::Transaction(Workspace& ws) : m_ws(&ws) { m_ws->BeginTrans(); }

Transaction::~Transaction()
{
    if (m_done) { return; }
    try {
        rollback();
    } catch (...) {
        // The error that ended the action is the one to report.
    }
}

void Transaction::commit()
{
    if (m_done) { return; }
    if (m_db) { m_db->CommitTrans(); }
    else { m_ws->CommitTrans(); }
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done) { return; }
    m_done = true;
    if (m_db) { m_db->Rollback(); }
    else { m_ws->Rollback(); }
}

} // namespace dao
