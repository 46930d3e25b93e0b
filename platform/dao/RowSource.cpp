#include "platform/dao/RowSource.h"

#include "platform/dao/Database.h"
#include "platform/dao/postgres/ServerRowSource.h"
#include "platform/dao/sqlite/SqliteRowSource.h"

namespace dao::detail {

std::unique_ptr<RowSource> RowSource::of(RowSet& list)
{
    // The one place a list's store is told.
    if (list.m_source.db->onServer()) { return std::make_unique<ServerRowSource>(list); }
    return std::make_unique<SqliteRowSource>(list);
}

} // namespace dao::detail
