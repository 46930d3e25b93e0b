#pragma once
// What the installer window shows and changes besides the installer's own row:
// the zip codes the installer serves (with the city and state of each from the
// zip code table), the check-out batches of equipment handed to the installer,
// and the units still out with the installer. Each is selected by the
// installer's location and number, bound as values.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace payouts {

// The location's "Filter Installers By" setting (DEFAULTS of the system
// database); empty when the location has no row.
QString filterInstallersBy(dao::Database& system, int location);
// Whether that setting chooses installers by the zip codes they serve.
bool servesByZipCode(const QString& filterInstallersBy);

// ZipCode, City, StateCode of each zip code the installer serves, by zip code
// (and the installer's keys), of the installer ":LocationNum", ":InstallerID".
QString servedZipCodesSql();
std::shared_ptr<dao::Recordset> openServedZipCodes(dao::Database& data, qint32 location, qint32 installer);
// Deletes one served zip code in its own transaction; false when there was no such row.
bool deleteServedZipCode(dao::Database& data, qint32 location, qint32 installer, const QString& zipCode);

// The check-out batches of the installer, newest first.
std::shared_ptr<dao::Recordset> openCheckOutBatches(dao::Database& data, qint32 location, qint32 installer);
// The units checked out to the installer and not yet back or assigned.
std::shared_ptr<dao::Recordset> openOutstandingEquipment(dao::Database& data, qint32 location, qint32 installer);

// The report file of the outstanding units, and the selection that prints the installer's.
inline const QString kOutstandingEquipmentReport = QStringLiteral("OutStdEq.rpt");
QString outstandingEquipmentSelection(qint32 location, qint32 installer);

} // namespace payouts
