#pragma once
// ItemExists: whether a keyed collection holds an item of a key, without
// failing when it does not. The engine's collections (table and query
// definitions, indexes, relations, fields, properties, recordset fields) match
// names without regard to letter case.

#include "platform/runtime/AppError.h"

#include <QtCore/QString>

namespace dao {
class Recordset;
}

template <class Collection>
bool ItemExists(const Collection& collection, const QString& key)
{
    try {
        (void)collection.Item(key);
        return true;
    } catch (const std::exception&) {
        // An item that cannot be had is one the collection does not hold.
        return false;
    }
}

// A recordset's fields: whether it has a column of this name (any case).
bool ItemExists(const dao::Recordset& recordset, const QString& key);
