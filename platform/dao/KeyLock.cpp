#include "platform/dao/KeyLock.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"

namespace dao {

void lockKey(Database& db, const QString& key)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    if (db.transactionLevel() == 0) {
        raiseWith(Err::NoTransaction, QStringLiteral("The lock '%1' is taken inside a transaction.").arg(key));
    }
    server::PostgresConnection* server = detail::serverOf(db);
    if (!server) { return; }
    server->catalogueRows("SELECT pg_advisory_xact_lock(hashtextextended(current_schema() || ':' || $1, 0))::text",
                          {key.toUtf8()});
}

} // namespace dao
