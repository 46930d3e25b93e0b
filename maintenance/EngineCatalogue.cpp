#include "maintenance/EngineCatalogue.h"

#include "platform/dao/Database.h"

namespace maintenance {

void ensureEngineCatalogue(dao::Database& db)
{
    if (db.isOpen()) { db.ensureSystemCatalogue(); }
}

} // namespace maintenance
