#include "core/RequireDatabase.h"

#include "core/clsData.h"
#include "platform/runtime/AppError.h"

std::shared_ptr<dao::Database> ownOrOpenDataDatabase(const std::shared_ptr<dao::Database>& own)
{
    if (own) { return own; }
    return gclsData ? gclsData->dbData() : nullptr;
}

std::shared_ptr<dao::Database> requireDataDatabase(const std::shared_ptr<dao::Database>& own, const QString& source)
{
    std::shared_ptr<dao::Database> db = ownOrOpenDataDatabase(own);
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}

std::shared_ptr<dao::Database> requireDataDatabase(const QString& source)
{
    return requireDataDatabase(nullptr, source);
}

std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source)
{
    std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbSystem() : nullptr;
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}
