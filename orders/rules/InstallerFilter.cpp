#include "orders/rules/InstallerFilter.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"
#include "core/calculators/Distance.h"

namespace orders {

namespace {

InstallerListQuery radiusQuery(dao::Database& data, const QVariant& radius, const QString& zipCode)
{
    const auto centre = data.OpenRecordset(
        QStringLiteral("SELECT Latitude, Longitude FROM [tblZipCode] WHERE [ZipCode] = :zip"), dao::dbOpenSnapshot, 0,
        {{QStringLiteral("zip"), zipCode}});
    if (centre->EOF_()) { return {InstallerListQuery::Kind::EmptyList, {}, {}}; }
    const QVariant latitude = centre->Fields(QStringLiteral("Latitude")).Value();
    const QVariant longitude = centre->Fields(QStringLiteral("Longitude")).Value();
    if (vb::IsNull(latitude) || vb::IsNull(longitude)) { return {InstallerListQuery::Kind::EmptyList, {}, {}}; }

    Distance box;
    const qint16 miles = vb::IsNull(radius) || vb::IsEmpty(radius) ? 0 : static_cast<qint16>(vb::CInt(radius));
    box.GetRadius(miles, vb::CDbl(latitude), vb::CDbl(longitude));
    return {InstallerListQuery::Kind::Query,
            QStringLiteral("SELECT tlkpInstaller.InstallerID, tlkpInstaller.Installer"
                           " FROM tlkpInstaller INNER JOIN tblZipCode ON tlkpInstaller.ZipCode = tblZipCode.ZipCode"
                           " WHERE [LATITUDE] <= :highLatitude AND [LATITUDE] >= :lowLatitude"
                           " AND [LONGITUDE] >= :lowLongitude AND [LONGITUDE] <= :highLongitude"
                           " ORDER BY [Installer]"),
            {{QStringLiteral("highLatitude"), box.HighLatitude()},
             {QStringLiteral("lowLatitude"), box.LowLatitude()},
             {QStringLiteral("lowLongitude"), box.LowLongitude()},
             {QStringLiteral("highLongitude"), box.HighLongitude()}}};
}

} // namespace

std::optional<InstallerFilterSetting> readInstallerFilterSetting(dao::Database& system, long locationNum)
{
    const auto rs = system.OpenRecordset(
        QStringLiteral("SELECT FilterInstallersBy, ZipCodeRadius FROM Defaults WHERE [DefaultModule] = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), static_cast<qlonglong>(locationNum)}});
    if (rs->EOF_()) { return std::nullopt; }
    const QVariant filterBy = rs->Fields(QStringLiteral("FilterInstallersBy")).Value();
    return InstallerFilterSetting{vb::IsNull(filterBy) ? QString() : filterBy.toString(),
                                  rs->Fields(QStringLiteral("ZipCodeRadius")).Value()};
}

InstallerListQuery InstallerFilter::query(dao::Database& data, const std::optional<InstallerFilterSetting>& setting,
                                          const QString& stateName, const QString& zipCode)
{
    if (!setting) { return {}; }
    const QString& filterBy = setting->filterBy;
    if (filterBy == QLatin1String("State")) {
        return {InstallerListQuery::Kind::Query,
                QStringLiteral("SELECT tlkpInstaller.InstallerID, tlkpInstaller.Installer"
                               " FROM tlkpInstaller INNER JOIN tlkpState ON tlkpInstaller.StateCode = tlkpState.StateCode"
                               " WHERE (((tlkpInstaller.Active)=True) AND ((tlkpState.NAME)=:stateName))"
                               " ORDER BY [Installer]"),
                {{QStringLiteral("stateName"), stateName}}};
    }
    if (filterBy == QLatin1String("ZipCode Radius")) { return radiusQuery(data, setting->zipCodeRadius, zipCode); }
    if (filterBy == QLatin1String("Zip Code")) {
        return {InstallerListQuery::Kind::Query,
                QStringLiteral("SELECT tlkpInstaller.InstallerID, tlkpInstaller.Installer, tlkpInstallerZipCodes.ZipCode"
                               " FROM tlkpInstaller INNER JOIN tlkpInstallerZipCodes"
                               " ON tlkpInstaller.InstallerID = tlkpInstallerZipCodes.InstallerID"
                               " WHERE (((tlkpInstallerZipCodes.ZipCode)= :zip AND [ACTIVE] = TRUE ))"
                               " ORDER BY [Installer]"),
                {{QStringLiteral("zip"), zipCode}}};
    }
    return {InstallerListQuery::Kind::Query,
            QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE ORDER BY [Installer]"),
            {}};
}

std::shared_ptr<dao::Recordset> InstallerFilter::open(dao::Database& data, const InstallerListQuery& query)
{
    if (query.kind != InstallerListQuery::Kind::Query) { return nullptr; }
    return data.OpenRecordset(query.sql, dao::dbOpenSnapshot, 0, query.params);
}

QString InstallerFilter::followedBy(const std::optional<InstallerFilterSetting>& setting, const QString& stateName,
                                   const QString& zipCode)
{
    if (!setting) { return QString(); }
    const QString& filterBy = setting->filterBy;
    if (filterBy == QLatin1String("State")) { return QStringLiteral("State ") + stateName; }
    if (filterBy == QLatin1String("ZipCode Radius")) {
        return QStringLiteral("Radius %1 around %2").arg(setting->zipCodeRadius.toString(), zipCode);
    }
    if (filterBy == QLatin1String("Zip Code")) { return QStringLiteral("Zip ") + zipCode; }
    return QStringLiteral("All");
}

} // namespace orders
