#include "payouts/InstallerRecords.h"

#include "core/ReportDatabases.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QVariantMap>

namespace payouts {

namespace {

QVariantMap installerKey(qint32 location, qint32 installer)
{
    return {{QStringLiteral("location"), location}, {QStringLiteral("installer"), installer}};
}

} // namespace

QString filterInstallersBy(dao::Database& system, int location)
{
    auto rs = system.OpenRecordset(
        QStringLiteral("SELECT FilterInstallersBy FROM [DEFAULTS] WHERE [DefaultModule] = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), location}});
    return rs->EOF_() ? QString() : rs->Fields(0).Value().toString();
}

bool servesByZipCode(const QString& filterInstallersBy)
{
    return filterInstallersBy.compare(QLatin1String("Zip Code"), Qt::CaseInsensitive) == 0;
}

QString servedZipCodesSql()
{
    return QStringLiteral("SELECT tlkpInstallerZipCodes.ZipCode, tblZipCode.City, tblZipCode.StateCode,"
                          " tlkpInstallerZipCodes.LocationNum, tlkpInstallerZipCodes.InstallerID"
                          " FROM tlkpInstallerZipCodes LEFT JOIN tblZipCode"
                          " ON tlkpInstallerZipCodes.ZipCode = tblZipCode.ZipCode"
                          " WHERE tlkpInstallerZipCodes.LocationNum = :LocationNum"
                          " AND tlkpInstallerZipCodes.InstallerID = :InstallerID"
                          " ORDER BY tlkpInstallerZipCodes.ZipCode");
}

std::shared_ptr<dao::Recordset> openServedZipCodes(dao::Database& data, qint32 location, qint32 installer)
{
    return data.OpenRecordset(servedZipCodesSql(), dao::dbOpenSnapshot, 0,
                              {{QStringLiteral("LocationNum"), location}, {QStringLiteral("InstallerID"), installer}});
}

bool deleteServedZipCode(dao::Database& data, qint32 location, qint32 installer, const QString& zipCode)
{
    dao::Transaction removal(data);
    QVariantMap key = installerKey(location, installer);
    key.insert(QStringLiteral("zip"), zipCode);
    auto rs = data.OpenRecordset(QStringLiteral("SELECT * FROM [tlkpInstallerZipCodes] WHERE [LocationNum] = :location"
                                                " AND [InstallerID] = :installer AND [ZipCode] = :zip"),
                                 dao::dbOpenDynaset, 0, key);
    if (rs->EOF_()) { return false; }
    rs->Delete();
    removal.commit();
    return true;
}

std::shared_ptr<dao::Recordset> openCheckOutBatches(dao::Database& data, qint32 location, qint32 installer)
{
    return data.OpenRecordset(
        QStringLiteral("SELECT * FROM [tblInvCheckOut] WHERE [LocationNum] = :location AND [InstallerID] = :installer"
                       " ORDER BY [DateCheckedOut] DESC, [InvCheckOutNum] DESC"),
        dao::dbOpenSnapshot, 0, installerKey(location, installer));
}

std::shared_ptr<dao::Recordset> openOutstandingEquipment(dao::Database& data, qint32 location, qint32 installer)
{
    return data.OpenRecordset(
        QStringLiteral("SELECT * FROM [tblInventory] WHERE [LocationNum] = :location AND [InstallerID] = :installer"
                       " AND [CheckedOutToInstaller] = TRUE ORDER BY [ModelNumber], [ItemNum]"),
        dao::dbOpenSnapshot, 0, installerKey(location, installer));
}

} // namespace payouts

namespace payouts {

QString outstandingEquipmentSelection(qint32 location, qint32 installer)
{
    return QStringLiteral("{tblInventory.LocationNum} = ") + QString::number(location) +
           QStringLiteral(" AND {tblInventory.InstallerID} = ") + QString::number(installer) +
           QStringLiteral(" AND {tblInventory.CheckedOutToInstaller} = TRUE");
}

} // namespace payouts
