#include "maintenance/FileInUse.h"

#include "core/DataFolderRoster.h"
#include "core/ServerRoster.h"
#include "platform/dao/ServerSettings.h"
#include "platform/runtime/AppError.h"


namespace maintenance {

namespace {
constexpr long kFileInUse = 3045;
}

void raiseInUse(const QString& what, const QString& who)
{
    QString text = QStringLiteral("Could not use '%1'; file already in use.").arg(what);
    if (!who.isEmpty()) { text += QStringLiteral("\nIt is open in:\n") + who; }
    throw AppError(kFileInUse, QStringLiteral("DAO.DBEngine"), text);
}

void refuseWhileOnRoster(const QString& dataPath, const QString& what)
{
    const QList<RosterEntry> users = DataFolderRoster::entries(dataPath);
    if (!users.isEmpty()) { raiseInUse(what, DataFolderRoster::describe(users)); }
}

void refuseWhileServerConnected(const dao::server::Settings& settings)
{
    // Each by its computer and account, and the user ID of the person the
    // program logged on as.
    const QList<RosterEntry> others = ServerRoster::entries(settings, kLockWaitMs);
    if (others.isEmpty()) { return; }
    throw AppError(kFileInUse, QStringLiteral("DAO.DBEngine"),
                   QStringLiteral("Could not use the shop's database %1; others are working on it:\n%2\n"
                                  "Please have them exit the program, then try again. Nothing was changed.")
                       .arg(settings.describe(), DataFolderRoster::describe(others)));
}

} // namespace maintenance
