#include "shell/WindowData.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "platform/runtime/AppError.h"

namespace windowData {

namespace {

std::shared_ptr<dao::Database> opened(const QString& window, std::shared_ptr<dao::Database> (clsData::*which)() const)
{
    std::shared_ptr<dao::Database> db = gclsData ? ((*gclsData).*which)() : nullptr;
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, window); }
    return db;
}

} // namespace

std::shared_ptr<dao::Database> systemDatabase(const QString& window)
{
    return opened(window, &clsData::dbSystem);
}

std::shared_ptr<dao::Database> dataDatabase(const QString& window)
{
    return opened(window, &clsData::dbData);
}

void run(const QString& window, const char* procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(window + u'.' + QLatin1String(procedure), error);
    }
}

} // namespace windowData
