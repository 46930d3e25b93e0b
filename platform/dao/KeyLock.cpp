#include "platform/dao/KeyLock.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Store.h"

namespace dao {

void lockKey(Database& db, const QString& key)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    if (db.transactionLevel() == 0) {
        raiseWith(Err::NoTransaction, QStringLiteral("The lock '%1' is taken inside a transaction.").arg(key));
    }
    detail::storeOf(db).lockKey(key);
}

} // namespace dao
