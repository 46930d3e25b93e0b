#include "reports/RunWorkTable.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"

namespace reports {

void startRunWorkTable(dao::Database& system, const QString& table)
{
    const QString name = QLatin1Char('[') + table + QLatin1Char(']');
    system.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + name + QStringLiteral(" AS SELECT * FROM ") +
                       name + QStringLiteral(" WHERE 1 = 0"),
                   dao::dbFailOnError);
    system.Execute(QStringLiteral("DELETE * FROM ") + name, dao::dbFailOnError);
}

} // namespace reports
