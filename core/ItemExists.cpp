#include "core/ItemExists.h"

#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

bool ItemExists(const dao::Recordset& recordset, const QString& key)
{
    // Looking a field up by name changes nothing of the recordset; its
    // accessor is simply not const.
    auto& rs = const_cast<dao::Recordset&>(recordset);
    try {
        (void)rs.Fields(key);
        return true;
    } catch (const AppError&) {
        // A field that cannot be had is one the recordset does not have.
        return false;
    }
}
