// The order window's address and installer choice driven headless: Enter in
// the zip boxes under each installer filter setting of the location, over
// installers of several states and zip codes, and the capacity warning when an
// installer or a day is chosen.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "orders/OrderWindowLink.h"
#include "orders/frmOrderNew.h"
#include "orders/rules/InstallerCapacity.h"
#include "tests/orders/OrdersTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>

namespace {

class InstallerChoiceWindow : public OnEveryStore<OrdersFixture> {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        if (HasFatalFailure()) { return; }
        system = openDatabase(dao::server::ShopDatabase::System);
        createSystemCatalogueTables(*system, {QStringLiteral("Defaults")});
        windowOpeners().registerOpener(orders::kOrderWindow, [this] {
            auto* w = new frmOrderNew;
            w->setSystemDatabase(system);
            w->setUseShipToAddress(true);
            return w;
        });
        createCatalogueTables(*db, {QStringLiteral("tlkpOrderStatusCodes"), QStringLiteral("tlkpInstallTime"),
                                    QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpProgrammingProviders"),
                                    QStringLiteral("tlkpPymtType"), QStringLiteral("tlkpCreditCardType"),
                                    QStringLiteral("tlkpInstallCode"), QStringLiteral("tlkpTaxGroup"),
                                    QStringLiteral("tlkpTaxCodes"), QStringLiteral("tlkpInstallerZipCodes")});
        exec("INSERT INTO tlkpOrderStatusCodes (OrderStatusID, Description) VALUES (0, 'New')");
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        exec("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES (1, 'Albany', 'NY'), "
             "(2, 'Rensselaer', 'NY'), (3, 'Essex', 'NJ')");
        // Albany and Troy about 6 miles apart; Newark far from both; 99999 has no position.
        exec("INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID, Latitude, Longitude) VALUES "
             "('12207', 'Albany', 'NY', 1, 42.6526, -73.7562), ('12180', 'Troy', 'NY', 2, 42.7284, -73.6918), "
             "('07102', 'Newark', 'NJ', 3, 40.7357, -74.1724), ('99999', 'Nowhere', 'NY', NULL, NULL, NULL)");
        // Bravo is inactive; Delta works for another location.
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, StateCode, ZipCode, Active, "
             "InstallationsPerDay) VALUES "
             "(2, 1, 'Alpha', 'NY', '12207', -1, 2), (2, 2, 'Bravo', 'NY', '12180', 0, 2), "
             "(2, 3, 'Charlie', 'NJ', '07102', -1, 2), (3, 4, 'Delta', 'NY', '12180', -1, NULL)");
        exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES "
             "(2, 1, '12207'), (2, 2, '12207'), (2, 3, '12180'), (3, 4, '12180')");
    }

    void TearDown() override
    {
        OrdersFixture::TearDown();
        system.reset();
    }

    void setFilter(const QString& filterBy, const QVariant& radius)
    {
        system->Execute(QStringLiteral("DELETE FROM Defaults"), dao::dbFailOnError);
        system->Execute(QStringLiteral("INSERT INTO Defaults (DefaultModule, FilterInstallersBy, ZipCodeRadius) "
                                       "VALUES (2, '%1', %2)")
                            .arg(filterBy, radius.isValid() ? radius.toString() : QStringLiteral("NULL")),
                        dao::dbFailOnError);
    }

    frmOrderNew* openNew()
    {
        QWidget* w = windowOpeners().openNew(orders::kOrderWindow,
                                             {{QStringLiteral("LocationNum"), 2},
                                              {QStringLiteral("OrderNum"), -1},
                                              {QStringLiteral("CustomerType"), 0},
                                              {QStringLiteral("PushedButton"), 0}},
                                             [this](QWidget& window) {
                                                 static_cast<frmOrderNew&>(window).setDataDatabase(db);
                                                 invokeDisplay(window);
                                             });
        return qobject_cast<frmOrderNew*>(w);
    }

    static void enterZip(QLineEdit* box, const char* zip)
    {
        box->clear();
        QTest::keyClicks(box, QLatin1String(zip));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Every box a new customer's save asks for, but the address's.
    static void fillNewCustomer(frmOrderNew* w)
    {
        w->customerPage().txtLastName->setText(QStringLiteral("Moss"));
        w->customerPage().txtFirstName->setText(QStringLiteral("Ann"));
        w->customerPage().txtAddr1->setText(QStringLiteral("2 Oak Ave"));
        w->customerPage().txtHomePhone->setText(QStringLiteral("(518) 555-0101"));
        w->customerPage().txtComments->setPlainText(QStringLiteral("1"));
        w->infoPage().txtPromoID->setText(QStringLiteral("4"));
    }

    static QStringList listed(const GridCombo* list)
    {
        QStringList names;
        for (int r = 0; r < list->Rows(); ++r) { names << list->model()->index(r, 1).data().toString(); }
        return names;
    }

    static QStringList installers(const frmOrderNew* w)
    {
        QStringList names;
        for (int r = 0; r < w->installationPage().cboInstaller->Rows(); ++r) {
            names << w->installationPage().cboInstaller->model()->index(r, 1).data().toString();
        }
        return names;
    }

    std::shared_ptr<dao::Database> system;
};

INSTANTIATE_TEST_SUITE_P(, InstallerChoiceWindow, everyStore(), storeName);

TEST_P(InstallerChoiceWindow, EnterInTheBillToZipOffersTheInstallersOfTheLocationsSetting)
{
    struct Case {
        const char* filterBy;
        QVariant radius;
        const char* zip;
        QStringList offered;
    };
    const Case cases[] = {
        // By the name of the state the zip code gives.
        {"State", 0, "12207", {"Alpha", "Delta"}},
        {"State", 0, "07102", {"Charlie"}},
        // Every installer whose own zip code is in the box, active or not.
        {"ZipCode Radius", 10, "12207", {"Alpha", "Bravo", "Delta"}},
        {"ZipCode Radius", 0, "12180", {"Bravo", "Delta"}},
        {"ZipCode Radius", QVariant(), "12207", {"Alpha"}},
        {"ZipCode Radius", 10, "99999", {}},
        // The active installers that serve the zip code.
        {"Zip Code", 0, "12207", {"Alpha"}},
        {"Zip Code", 0, "12180", {"Charlie", "Delta"}},
        {"Zip Code", 0, "07102", {}},
        // Anything else: every active installer.
        {"", 0, "07102", {"Alpha", "Charlie", "Delta"}},
        {"zip code", 0, "12207", {"Alpha", "Charlie", "Delta"}},
    };
    for (const Case& c : cases) {
        setFilter(QLatin1String(c.filterBy), c.radius);
        frmOrderNew* w = openNew();
        ASSERT_NE(w, nullptr);
        enterZip(w->customerPage().txtZip, c.zip);
        EXPECT_EQ(installers(w), c.offered) << c.filterBy << " " << c.zip;
        EXPECT_TRUE(w->BillToZipFound());
        // The zip typed into the new order is asked about when it closes (No).
        w->close();
    }
    const QStringList asked(qsizetype(std::size(cases)), QStringLiteral("Do you want to Save this Record First?"));
    EXPECT_EQ(texts(), asked);
}

TEST_P(InstallerChoiceWindow, ZipLookupsFillTheAddressAndKeepWhatTheyCannotFind)
{
    setFilter(QStringLiteral("State"), 0);
    frmOrderNew* w = openNew();
    enterZip(w->customerPage().txtZip, "12180");
    EXPECT_EQ(w->customerPage().txtCity->text(), QStringLiteral("Troy"));
    EXPECT_EQ(w->customerPage().cboState->Value().toString(), QStringLiteral("NY"));
    EXPECT_EQ(w->customerPage().cboCounty->Rows(), 2);
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Rensselaer"));
    EXPECT_EQ(installers(w), (QStringList{"Alpha", "Delta"}));

    // An unknown zip code changes nothing; one of another length is not looked up.
    for (const char* zip : {"00000", "1220", "12207-0001"}) {
        enterZip(w->customerPage().txtZip, zip);
        EXPECT_EQ(w->customerPage().txtCity->text(), QStringLiteral("Troy")) << zip;
    }
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid ZipCode")});

    // Letters are dropped from a zip box.
    enterZip(w->customerPage().txtZip, "07a1b02");
    EXPECT_EQ(w->customerPage().txtZip->text(), QStringLiteral("07102"));
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Essex"));
    EXPECT_EQ(installers(w), QStringList{QStringLiteral("Charlie")});

    // The ship-to zip fills the ship-to address; the installers follow the bill-to address.
    enterZip(w->customerPage().txtShipZipCode, "12207");
    EXPECT_EQ(w->customerPage().txtShipCity->text(), QStringLiteral("Albany"));
    EXPECT_EQ(w->customerPage().cboShipStateCode->Value().toString(), QStringLiteral("NY"));
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Essex"));
    EXPECT_EQ(installers(w), QStringList{QStringLiteral("Charlie")});

    // Without a setting for the location the installer list stays as it is.
    system->Execute(QStringLiteral("DELETE FROM Defaults"), dao::dbFailOnError);
    enterZip(w->customerPage().txtZip, "12207");
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Albany"));
    EXPECT_EQ(installers(w), QStringList{QStringLiteral("Charlie")});
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid ZipCode")});
}

// The address as the person leaves it before Save: a zip code looked up (the
// lists read for it), then perhaps a zip code or a state changed without a
// look-up. The order shown again after its save offers the counties of its
// state and the installers its address and the location's setting give.
TEST_P(InstallerChoiceWindow, TheOrderShownAfterItsSaveOffersTheListsOfItsAddress)
{
    struct Case {
        const char* filterBy;
        const char* lookedUp;
        const char* typedZip;  // over the looked-up one, without Enter
        const char* chosenState;
        QStringList counties;
        QStringList offered;
        QString county;
    };
    const Case cases[] = {
        {"State", "12180", nullptr, nullptr, {"Albany", "Rensselaer"}, {"Alpha", "Delta"}, "Rensselaer"},
        {"Zip Code", "12207", nullptr, nullptr, {"Albany", "Rensselaer"}, {"Alpha"}, "Albany"},
        {"Zip Code", "12207", "12180", nullptr, {"Albany", "Rensselaer"}, {"Charlie", "Delta"}, "Albany"},
        {"ZipCode Radius", "12180", "12207", nullptr, {"Albany", "Rensselaer"}, {"Alpha"}, "Rensselaer"},
        {"State", "12207", nullptr, "NJ", {"Essex"}, {"Charlie"}, ""},
        {"", "07102", "12207", nullptr, {"Essex"}, {"Alpha", "Charlie", "Delta"}, "Essex"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.filterBy) + " " + c.lookedUp;
        setFilter(QLatin1String(c.filterBy), 0);
        frmOrderNew* w = openNew();
        ASSERT_NE(w, nullptr);
        enterZip(w->customerPage().txtZip, c.lookedUp);
        if (c.typedZip) { w->customerPage().txtZip->setText(QLatin1String(c.typedZip)); }
        if (c.chosenState) { w->customerPage().cboState->setValue(QLatin1String(c.chosenState)); }
        fillNewCustomer(w);
        w->cmdNew()->click();
        ASSERT_TRUE(messages.shown().isEmpty()) << label << ": " << texts().join(u'|').toStdString();
        ASSERT_EQ(w->PushedButton(), 1) << label;
        EXPECT_EQ(listed(w->customerPage().cboCounty), c.counties) << label;
        EXPECT_EQ(w->customerPage().cboCounty->currentText(), c.county) << label;
        EXPECT_EQ(installers(w), c.offered) << label;
        w->close();
    }
}

// Saved with its address as it was looked up, the order is shown again with
// the county and installer lists it has, the person's place in them kept: the
// save changed neither.
TEST_P(InstallerChoiceWindow, TheOrderShownAfterItsSaveKeepsTheListsOfAnUnchangedAddress)
{
    setFilter(QStringLiteral("State"), 0);
    frmOrderNew* w = openNew();
    ASSERT_NE(w, nullptr);
    enterZip(w->customerPage().txtZip, "12180");
    fillNewCustomer(w);
    w->installationPage().cboInstaller->setValue(4);
    QStringList refilled;
    for (GridCombo* list : {w->customerPage().cboCounty, w->installationPage().cboInstaller}) {
        const auto note = [&refilled, list] { refilled.append(list->objectName()); };
        QObject::connect(list->model(), &QAbstractItemModel::rowsRemoved, w, note);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, w, note);
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, w, note);
    }
    w->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(refilled, QStringList());
    EXPECT_EQ(w->customerPage().cboCounty->currentText(), QStringLiteral("Rensselaer"));
    EXPECT_EQ(w->installationPage().cboInstaller->currentText(), QStringLiteral("Delta"));
    EXPECT_EQ(installers(w), (QStringList{"Alpha", "Delta"}));
    w->close();
}

TEST_P(InstallerChoiceWindow, ChoosingAnInstallerOrADayWarnsOnlyAboveTheDailyAllowance)
{
    // Alpha takes 2 a day; every location and status counts.
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, InstallerID, InitialInstallationDate, "
         "OrderStatusID) VALUES (2, 1, 1, 1, '2004-02-09', 10), "
         "(2, 1, 2, 1, '2004-02-10', 10), (3, 1, 3, 1, '2004-02-10', 95), "
         "(2, 1, 4, 1, '2004-02-11', 10), (2, 1, 5, 1, '2004-02-11', 10), (3, 1, 6, 1, '2004-02-11', 95), "
         "(2, 1, 7, 4, '2004-02-11', 10), (2, 1, 8, 4, '2004-02-11', 10), (2, 1, 9, 4, '2004-02-11', 10)");
    struct Case {
        int installer;
        QDate day;
        std::optional<orders::Prompt> warning;
    };
    const Case cases[] = {
        {1, QDate(2004, 2, 9), std::nullopt},                              // below
        {1, QDate(2004, 2, 10), std::nullopt},                             // at the allowance
        {1, QDate(2004, 2, 11), orders::InstallerCapacity::warning(3, 2)}, // above
        {4, QDate(2004, 2, 11), std::nullopt},                             // no allowance
    };
    frmOrderNew* w = openNew();
    for (const Case& c : cases) {
        // Chosen as an installer, then as a day.
        for (bool byDay : {false, true}) {
            messages.clear();
            w->installationPage().cboInstaller->setValue(c.installer);
            w->installationPage().datInitialInstallationDate->setDate(c.day);
            if (byDay) {
                Q_EMIT w->installationPage().datInitialInstallationDate->closeUp();
            } else {
                Q_EMIT w->installationPage().cboInstaller->closeUp();
            }
            ASSERT_EQ(messages.shown().size(), c.warning ? 1 : 0) << c.installer << " " << byDay;
            if (c.warning) {
                EXPECT_EQ(messages.shown().first().text, c.warning->text);
                EXPECT_EQ(messages.shown().first().title, QStringLiteral("Installer Installation Max Reached"));
                EXPECT_EQ(messages.shown().first().buttons, 64);
            }
            // The choice stands.
            EXPECT_EQ(w->installationPage().cboInstaller->Value().toInt(), c.installer);
            EXPECT_EQ(w->installationPage().datInitialInstallationDate->date(), c.day);
        }
    }
}

// Pictures of the installer choice by radius: the order tab with the list
// of installers around the bill-to zip code, and that list dropped down,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='*InstallerChoiceWindow*Screenshots*'
TEST_P(InstallerChoiceWindow, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    setFilter(QStringLiteral("ZipCode Radius"), 10);
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 860);
    area.show();
    windowOpeners().setMdiArea(&area);
    frmOrderNew* w = openNew();
    ASSERT_NE(w, nullptr);
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    QTest::keyClicks(w->customerPage().txtLastName, QStringLiteral("Baker"));
    enterZip(w->customerPage().txtZip, "12207");
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/frmOrderNew-radius-address.png")));
    w->vsTab->setCurrentIndex(w->vsTab->indexOf(w->installationPage().cboInstaller->parentWidget()));
    w->installationPage().cboInstaller->setValue(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/frmOrderNew-radius-installer.png")));
    w->installationPage().cboInstaller->showPopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->installationPage().cboInstaller->view()->window()->grab().save(out + QStringLiteral("/frmOrderNew-radius-list.png")));
    w->installationPage().cboInstaller->hidePopup();
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
