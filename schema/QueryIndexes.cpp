#include "schema/QueryIndexes.h"

#include "core/entry/QueryIndex.h"

namespace schema {

void makeStoredQueryIndexes(dao::Database& data)
{
    // sysQuery_InventoryStatus: tblInventory LEFT JOIN tblOrderHeader ON OrderNum AND LocationNum.
    ensureQueryIndex(data, QStringLiteral("tblOrderHeader"), {QStringLiteral("LocationNum"), QStringLiteral("OrderNum")});
}

} // namespace schema
