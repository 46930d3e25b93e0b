#include "platform/dao/ChangeMarks.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Store.h"
#include "platform/runtime/AppError.h"

namespace dao {

namespace {

// Whether this connection's writes are marked from here on.
void switchMarks(Database& db, bool on) { detail::storeOf(db).markWrites(!on); }

} // namespace

void ensureChangeMarks(Database& db)
{
    if (!db.isOpen() || !db.Updatable()) { return; }
    detail::storeOf(db).ensureChangeMarks(db.levels());
}

UnmarkedWrites::UnmarkedWrites(Database& db) : m_db(db)
{
    if (db.transactionLevel() == 0) {
        raiseWith(Err::ReservedError, QStringLiteral("Unmarked writes need a transaction of their own."));
    }
    switchMarks(db, true);
    m_on = true;
}

UnmarkedWrites::~UnmarkedWrites()
{
    // A rollback undoes the switch with everything else; after a commit it
    // must not stay on.
    if (!m_on || !m_db.isOpen()) { return; }
    try {
        switchMarks(m_db, false);
    } catch (const AppError&) {
        // A destructor cannot raise. The switch belongs to the transaction,
        // which its own guard rolls back after a failure, taking it too.
    }
}

void UnmarkedWrites::end()
{
    if (!m_on) { return; }
    switchMarks(m_db, false);
    m_on = false;
}

} // namespace dao
