#pragma once
// ItemExists: whether a keyed collection holds an item of a key, without
// failing when it does not. The engine's collections (table and query
// definitions, indexes, relations, fields, properties, recordset fields) match
// names without regard to letter case.

#include "platform/runtime/AppError.h"

#include <QtCore/QString>

template <class Collection>
bool ItemExists(const Collection& collection, const QString& key)
{
    try {
        (void)collection.Item(key);
        return true;
    } catch (const AppError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
