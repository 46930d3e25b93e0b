#include "payouts/frmInstallerLst.h"

namespace {

ListingWindow::Settings installerListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmInstallerLst");
    s.caption = QStringLiteral("Installer Listing");
    s.listingSql = QStringLiteral("SELECT LocationNum, InstallerID, Installer, CompanyName, City, StateCode, ZipCode, "
                                  "MainPhone, MobilePhone, ACTIVE FROM [tlkpInstaller] ORDER BY [Installer]");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("InstallerID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Installer");
    s.entryWindow = QStringLiteral("frmInstallerAdd");
    return s;
}

} // namespace

frmInstallerLst::frmInstallerLst(QWidget* parent) : PayeeListing(installerListing(), parent) {}
