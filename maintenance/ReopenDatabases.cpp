#include "maintenance/ReopenDatabases.h"

#include "core/DataAdministration.h"
#include "core/clsData.h"

namespace maintenance {

OpenDatabases releaseGlobalData()
{
    OpenDatabases saved;
    if (gclsData) {
        saved = {gclsData->DBType(), gclsData->DBPath(), administrationOf(*gclsData)};
    } else {
        saved.administration = folderAdministration(QString());
    }
    gclsData.reset();
    return saved;
}

OpenDatabases releaseForReplicaFiles()
{
    if (gclsData && !administrationOf(*gclsData)->hasReplicaFiles()) { return {}; }
    return releaseGlobalData();
}

void reopenGlobalData(const OpenDatabases& saved)
{
    ::reopenGlobalData(saved.type, saved.path);
}

} // namespace maintenance
