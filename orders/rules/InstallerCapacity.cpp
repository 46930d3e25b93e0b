#include "orders/rules/InstallerCapacity.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

namespace orders {

std::optional<Prompt> InstallerCapacity::check(dao::Database& data, const QString& installer,
                                               const std::optional<QDate>& scheduledDate)
{
    if (vb::Trim(installer).isEmpty() || !scheduledDate || !scheduledDate->isValid()) { return std::nullopt; }
    const qlonglong installerId = vb::CLng(installer);

    const auto count = data.OpenRecordset(
        QStringLiteral("SELECT Count(tblOrderHeader.CustNum) AS InstallationCount From tblOrderHeader"
                       " WHERE (((tblOrderHeader.InstallerID)=:installer)"
                       " AND ((tblOrderHeader.InitialInstallationDate)=:scheduled));"),
        dao::dbOpenSnapshot, 0,
        {{QStringLiteral("installer"), installerId},
         {QStringLiteral("scheduled"), DateText::toCanonical(*scheduledDate)}});
    const long installations = vb::CLng(count->Fields(QStringLiteral("InstallationCount")).Value());

    const auto profile = data.OpenRecordset(
        QStringLiteral("SELECT InstallationsPerDay FROM [tlkpInstaller] WHERE [InstallerID] = :installer"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("installer"), installerId}});
    if (profile->EOF_()) { return std::nullopt; }
    const QVariant allowance = profile->Fields(QStringLiteral("InstallationsPerDay")).Value();
    if (vb::IsNull(allowance) || installations <= vb::CLng(allowance)) { return std::nullopt; }
    return warning(installations, vb::CLng(allowance));
}

Prompt InstallerCapacity::warning(long installations, long allowance)
{
    return {QStringLiteral("The Selected Installer Currently has < %1 > Installations.\n\n"
                           "The Installation Profile has a Daily count of only < %2 > Installations Allowed.\n\n"
                           "Please Select a Difference Installer or a Different Day for Installation")
                .arg(installations)
                .arg(allowance),
            PromptButtons::Notice, QStringLiteral("Installer Installation Max Reached")};
}

} // namespace orders
