// Pictures of the lookup and zip code windows as child windows of the main
// window's area at their opening size, for a person to look at, written as PNG
// files into the folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/reference/test_reference
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/entry/EntryWindow.h"
#include "reference/ReferenceRows.h"
#include "tests/reference/WindowsFixture.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class WindowScreenshots : public WindowsFixture {
protected:
    void shoot(const QString& out, const QString& name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.grab().save(out + u'/' + name + QStringLiteral(".png")));
        area.closeAllSubWindows();
        settle();
    }
};

TEST_F(WindowScreenshots, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    createCatalogueTables(*db, {QStringLiteral("tblUniqueID"), QStringLiteral("tlkpAdTracker"),
                                QStringLiteral("tlkpPymtType"), QStringLiteral("tblZipCode"),
                                QStringLiteral("tlkpState"), QStringLiteral("tlkpCounty"),
                                QStringLiteral("tlkpSearchBy"), QStringLiteral("tlkpCreditCardType"),
                                QStringLiteral("tlkpTypeofDwelling"), QStringLiteral("tlkpInstallTime"),
                                QStringLiteral("tlkpOrderStatusCodes")});
    reference::loadReferenceRows(*db);
    exec(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('PaymentTypeID', 0), ('CCTypeID', 0), "
                        "('TypeofDwellingID', 0), ('InstallTimeID', 0), ('OrderStatusID', 0), ('AdTrackerID', 2)"));
    reference::loadSalesTableRows(*db);
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription, QuantityMailed, Comments, Cost, "
                        "GiftCard, SaleType) VALUES (1, 'Spring mailer', 5000, 'Zip codes around the store', 1250.5, 0, 1), "
                        "(2, 'Holiday gift cards', 800, NULL, 300, -1, 2)"));
    gbDeleteAuthority = true;

    ListingWindow* adTrackers = showListing(QStringLiteral("frmAdTrackerLst"));
    shoot(out, QStringLiteral("frmAdTrackerLst"));
    adTrackers = showListing(QStringLiteral("frmAdTrackerLst"));
    adTrackers->cmdEdit()->click();
    shoot(out, QStringLiteral("frmAdTrackerAdd"));

    ListingWindow* payments = showListing(QStringLiteral("frmPaymentTypeLst"));
    payments->gridTable()->setCurrentIndex(payments->model()->index(2, 0));
    payments->cmdEdit()->click();
    shoot(out, QStringLiteral("frmPaymentTypeAdd"));

    ListingWindow* zips = showListing(QStringLiteral("frmZipCodeLst"));
    shoot(out, QStringLiteral("frmZipCodeLst"));
    zips = showListing(QStringLiteral("frmZipCodeLst"));
    zips->cmdEdit()->click();
    shoot(out, QStringLiteral("frmZipCodeAdd"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

} // namespace
