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
    s.columns = {{QStringLiteral("InstallerID"), QStringLiteral("Installer #")},
                 {QStringLiteral("Installer"), QStringLiteral("Installer")},
                 {QStringLiteral("CompanyName"), QStringLiteral("Company")},
                 {QStringLiteral("City"), QStringLiteral("City")},
                 {QStringLiteral("StateCode"), QStringLiteral("State")},
                 {QStringLiteral("ZipCode"), QStringLiteral("Zip Code")},
                 {QStringLiteral("MainPhone"), QStringLiteral("Main Phone")},
                 {QStringLiteral("MobilePhone"), QStringLiteral("Mobile Phone")},
                 {QStringLiteral("ACTIVE"), QStringLiteral("Active"), true}};
    return s;
}

} // namespace

frmInstallerLst::frmInstallerLst(QWidget* parent) : PayeeListing(installerListing(), parent) {}
