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
    const QList<RosterEntry> others = ServerRoster::entries(settings, kLockWaitMs);
    if (others.isEmpty()) { return; }
    // Each by the user ID of the person the program logged on as (or the
    // other program's name), then the computer and its account.
    QStringList who;
    for (const RosterEntry& other : others) {
        QString line = other.programUser.isEmpty()
                           ? QStringLiteral("%1 (%2)").arg(other.workstation, other.loginName)
                           : QStringLiteral("%1 at %2 (%3)").arg(other.programUser, other.workstation, other.loginName);
        if (other.started.isValid()) {
            line += QStringLiteral(" since ") + other.started.toString(QStringLiteral("MM/dd/yyyy hh:mm"));
        }
        who << line;
    }
    throw AppError(kFileInUse, QStringLiteral("DAO.DBEngine"),
                   QStringLiteral("Could not use the shop's database \"%1\" on its server %2:%3; others are logged "
                                  "in to it:\n%4\nPlease have them exit the program, then try again. Nothing was "
                                  "changed.")
                       .arg(settings.database, settings.host)
                       .arg(settings.port)
                       .arg(who.join(u'\n')));
}

} // namespace maintenance
