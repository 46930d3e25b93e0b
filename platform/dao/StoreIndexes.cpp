#include "platform/dao/StoreIndexes.h"

#include "platform/dao/Database.h"
#include "platform/dao/Store.h"

namespace dao {

void ensureStoreIndexes(Database& db)
{
    if (!db.isOpen() || !db.Updatable()) { return; }
    detail::storeOf(db).matchStoreIndexes(db.levels());
}

} // namespace dao
