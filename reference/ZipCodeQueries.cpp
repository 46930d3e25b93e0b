#include "reference/ZipCodeQueries.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "core/calculators/Distance.h"

#include <QtCore/QVariantMap>

namespace reference {

std::shared_ptr<dao::Recordset> statesByName(dao::Database& data)
{
    return data.OpenRecordset(QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]"),
                              dao::dbOpenSnapshot);
}

QList<Place> placesOfState(dao::Database& data, const QString& stateCode)
{
    const auto rows = data.OpenRecordset(
        QStringLiteral("SELECT * FROM [tblZipCode] WHERE [STATECODE] = :state ORDER BY [CITY],[STATECODE],[ZIPCODE]"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("state"), stateCode}});
    QList<Place> places;
    for (; !rows->EOF_(); rows->MoveNext()) {
        places.append({rows->Fields(QStringLiteral("City")).Value().toString(),
                       rows->Fields(QStringLiteral("StateCode")).Value().toString(),
                       rows->Fields(QStringLiteral("ZipCode")).Value().toString(),
                       rows->Fields(QStringLiteral("Latitude")).Value(),
                       rows->Fields(QStringLiteral("Longitude")).Value()});
    }
    return places;
}

std::shared_ptr<dao::Recordset> zipCodesInBox(dao::Database& data, const Distance& box)
{
    return data.OpenRecordset(
        QStringLiteral("SELECT City, StateCode, ZipCode FROM tblZipCode WHERE [LATITUDE] <= :highLatitude"
                       " AND [LATITUDE] >= :lowLatitude AND [LONGITUDE] >= :lowLongitude"
                       " AND [LONGITUDE] <= :highLongitude ORDER BY City, StateCode, ZipCode"),
        dao::dbOpenSnapshot, 0,
        {{QStringLiteral("highLatitude"), box.HighLatitude()},
         {QStringLiteral("lowLatitude"), box.LowLatitude()},
         {QStringLiteral("lowLongitude"), box.LowLongitude()},
         {QStringLiteral("highLongitude"), box.HighLongitude()}});
}

} // namespace reference
