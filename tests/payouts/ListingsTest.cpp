// How the installer and sales-rep listings are opened: the main menu's items
// show one shared listing, the setup checklist's way makes a new one, and the
// accounting integration wizard that opened a listing hears when it closes.

#include "payouts/PayeeListing.h"
#include "shell/MainMenu.h"
#include "tests/payouts/PayoutsTestSupport.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>

namespace {

class Listings : public OnEveryStore<PayoutsFixture> {};

INSTANTIATE_TEST_SUITE_P(Stores, Listings, everyStore(), storeName);

const struct {
    const char* menuItem;
    const char* window;
    const char* caption;
} kListings[] = {{"mnuUtilTableMainSalesInstallerLst", "frmInstallerLst", "Installer Listing"},
                 {"mnuUtilTableMainSalesSalesManLst", "frmSalesmanLst", "Salesman Listing"}};

TEST_P(Listings, TheMenuShowsOneListingAndTheChecklistMakesAnother)
{
    QMainWindow window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    windowOpeners().setMdiArea(area);
    MainMenu menu(window, windowOpeners(), area);
    for (const auto& l : kListings) {
        const QString name = QLatin1String(l.window);
        ASSERT_TRUE(menu.isAvailable(QLatin1String(l.menuItem))) << l.menuItem;
        EXPECT_EQ(menu.windowOf(QLatin1String(l.menuItem)), name);
        menu.run(QLatin1String(l.menuItem));
        auto* shown = qobject_cast<PayeeListing*>(windowOpeners().instance(name));
        ASSERT_NE(shown, nullptr) << l.window;
        EXPECT_EQ(shown->windowTitle(), QLatin1String(l.caption));
        menu.run(QLatin1String(l.menuItem));
        EXPECT_EQ(windowOpeners().instance(name), shown);

        // The checklist sets nothing on its own listing.
        auto* own = qobject_cast<PayeeListing*>(windowOpeners().openNew(name));
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, shown);
        EXPECT_FALSE(own->CallingFormIntegrationWizard());
    }
    area->closeAllSubWindows();
    windowOpeners().setMdiArea(nullptr);
}

TEST_P(Listings, TheWizardHearsOfTheClosingOfTheListingItOpened)
{
    for (const auto& l : kListings) {
        for (bool calling : {true, false}) {
            auto* listing = qobject_cast<PayeeListing*>(windowOpeners().openNew(
                QLatin1String(l.window), {{QStringLiteral("CallingFormIntegrationWizard"), calling}},
                [this](QWidget& w) { static_cast<ListingWindow&>(w).setDataDatabase(db); }));
            ASSERT_NE(listing, nullptr);
            EXPECT_EQ(listing->CallingFormIntegrationWizard(), calling);
            int heard = 0;
            QObject::connect(listing, &PayeeListing::ShowIntegrationWizard, [&heard] { ++heard; });
            listing->Hide();
            EXPECT_FALSE(listing->isVisible());
            EXPECT_EQ(heard, 0);
            listing->cmdClose()->click();
            EXPECT_EQ(heard, calling ? 1 : 0) << l.window << calling;
        }
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
