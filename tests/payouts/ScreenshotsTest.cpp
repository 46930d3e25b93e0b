// Pictures of the installer and sales-rep windows at their opening size, for a
// person to look at, written as PNG files into the folder named by
// QUENZAR_SCREENSHOTS. Run by hand (under xvfb-run -a for the desktop's own look):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/payouts/test_payouts
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/ProgramIcon.h"
#include "payouts/frmInstallerAdd.h"
#include "tests/payouts/PayoutsTestSupport.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

class Screens : public PayoutsFixture {};

TEST_F(Screens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, CompanyName, Address1, City, StateCode, "
         "ZipCode, MainPhone, MobilePhone, EIN_SSN, DriversLicenseNumber, DriversLicenseStateCode, DateHired, ACTIVE, "
         "CommissionRate, UseCommissionScale, CommissionScaleID, InstallationsPerDay) VALUES "
         "(2, 7, 'Ivan Petrovsky', 'Ivan Installs Satellite Systems Inc', '1200 Long Avenue Suite 4', 'Brooklyn', "
         "'NY', '11201', '(718) 555-0100', '(917) 555-0101', '12-3456789', 'D123-456-789', 'NY', '2021-03-15', -1, "
         "45, -1, 2, 4)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
         "INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, CompanyName, City, StateCode, ZipCode, "
         "MainPhone, ACTIVE) SELECT 1 + i % 2, 100 + i, 'Installer ' || i, 'Dish Crew ' || i, 'Albany', 'NY', '12207', "
         "'(518) 555-' || (1000 + i), -1 FROM n");
    exec("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('11201', 'Brooklyn', 'NY'), "
         "('11215', 'Brooklyn', 'NY'), ('10001', 'New York', 'NY')");
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES (2, 7, '11201'), "
         "(2, 7, '11215'), (2, 7, '10001')");
    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, InstallerID, DateCheckedOut, NumberofUnits, "
         "DateEntered, Enteredby) VALUES (2, 40, 7, '2024-03-01', 2, '2024-03-01', 'CLERK')");
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, ProductTypeCode, SerialNumber, CardNumber, "
         "InstallerID, InvCheckOutNum, DateCheckedOut, CheckedOutToInstaller) VALUES "
         "(2, 100, 'DP301', 'REC', 'R0012345678', 'S0098765432', 7, 40, '2024-03-01', -1)");

    QApplication::setWindowIcon(programIcon());
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    QWidget* installers = showListing<ListingWindow>(QStringLiteral("frmInstallerLst"));
    save(*installers, "frmInstallerLst.png");
    auto* installer = qobject_cast<frmInstallerAdd*>(windowOpeners().openNew(
        QStringLiteral("frmInstallerAdd"),
        {{QStringLiteral("LocationNum"), 2}, {QStringLiteral("InstallerID"), 7}, {QStringLiteral("PushedButton"), 1}},
        [this](QWidget& w) {
            auto& window = static_cast<frmInstallerAdd&>(w);
            window.setDataDatabase(db);
            window.setFilterInstallersBy(QStringLiteral("Zip Code"));
            window.Display();
        }));
    const char* const pages[] = {"frmInstallerAdd.png", "frmInstallerAdd-payment.png", "frmInstallerAdd-zipcodes.png",
                                 "frmInstallerAdd-checkout.png", "frmInstallerAdd-equipment.png"};
    for (int tab = 0; tab < 5; ++tab) {
        installer->vsTab->setCurrentIndex(tab);
        save(*installer, pages[tab]);
    }
    installer->cmdAddZipCode->click();
    save(*lastOpened<EntryWindow>(), "frmInstallerZipCodes.png");
    QWidget* reps = showListing<ListingWindow>(QStringLiteral("frmSalesmanLst"));
    save(*reps, "frmSalesmanLst.png");
    QWidget* rep = openEntry<EntryWindow>(QStringLiteral("frmSalesmanAdd"), {{QStringLiteral("LocationNum"), 2},
                                                                             {QStringLiteral("SalesmanCode"), QString()},
                                                                             {QStringLiteral("PushedButton"), 0}});
    save(*rep, "frmSalesmanAdd.png");
    save(area, "area.png");
    area.closeAllSubWindows();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
