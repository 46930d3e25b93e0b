#include "platform/dao/StoreIndexes.h"

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Transaction.h"

namespace dao {

void ensureStoreIndexes(Database& db)
{
    if (!db.isOpen() || !db.Updatable()) { return; }
    server::PostgresConnection* server = detail::serverOf(db);
    if (!server) { return; }
    Transaction transaction(db);
    server->catalogueRows("SELECT pg_advisory_xact_lock(hashtext('qz_prefix_index'))::text", {});
    server->matchPrefixIndexes();
    transaction.commit();
}

} // namespace dao
