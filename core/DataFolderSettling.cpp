#include "core/DataFolderSettling.h"

namespace {
DataFolderSettler& settlerOfTheProgram()
{
    static DataFolderSettler settler;
    return settler;
}
} // namespace

void setDataFolderSettler(DataFolderSettler settler)
{
    settlerOfTheProgram() = std::move(settler);
}

void settleDataFolder(const QString& dataPath)
{
    if (settlerOfTheProgram()) { settlerOfTheProgram()(dataPath); }
}
