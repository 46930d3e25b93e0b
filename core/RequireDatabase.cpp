#include "core/RequireDatabase.h"

#include "core/clsData.h"
#include "platform/runtime/AppError.h"

std::shared_ptr<dao::Database> requireDataDatabase(const QString& source)
{
    std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbData() : nullptr;
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}

std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source)
{
    std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbSystem() : nullptr;
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}
