#include "maintenance/ReopenDatabases.h"

#include "core/clsData.h"

namespace maintenance {

OpenDatabases releaseGlobalData()
{
    OpenDatabases saved;
    if (gclsData) { saved = {gclsData->DBType(), gclsData->DBPath()}; }
    gclsData.reset();
    return saved;
}

void reopenGlobalData(const OpenDatabases& saved)
{
    if (gclsData) { return; }
    gclsData = std::make_shared<clsData>();
    if (saved.type.toUpper() == QLatin1String("ACCESS")) {
        // The folder first: the type opens the workspace on its workgroup file.
        gclsData->setDBPath(saved.path);
        gclsData->setDBType(QStringLiteral("ACCESS"));
        gclsData->dbOpenAccess();
    } else {
        gclsData->setDBType(QStringLiteral("ODBC"));
        gclsData->dbOpenODBC();
    }
}

} // namespace maintenance
