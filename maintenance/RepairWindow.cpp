#include "maintenance/RepairWindow.h"

#include "core/clsData.h"
#include "maintenance/Reindex.h"

namespace maintenance {

void installRepairWindow()
{
    setRepairWindow([](const QString& database, const QString& dataPath) {
        Reindex window;
        window.setDatabase(database);
        window.setDataPath(dataPath);
        window.exec();
    });
}

} // namespace maintenance
