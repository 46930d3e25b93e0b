#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "shell/AnalogClock.h"
#include "shell/MDIForm.h"
#include "shell/MainToolbar.h"
#include "shell/RightsPolicy.h"
#include "shell/frmDesktop.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <gtest/gtest.h>

namespace {

const char* const Listings[] = {"frmOrderLst", "frmCustomerLst", "frmInventoryLst", "frmInstallationLst"};

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest()
    {
        resetProgramState();
        for (const char* name : Listings) { registerWindow(QString::fromLatin1(name)); }
        registerWindow(QStringLiteral("frmOrderNew"));
        main.show();
        desktop = main.showDesktop();
    }
    ~DesktopTest() override { resetProgramState(); }

    void registerWindow(const QString& name)
    {
        openers.registerOpener(name, [this, name] {
            ++opened[name];
            auto* w = new EntryLike;
            w->setWindowTitle(name);
            return w;
        });
    }

    // An order window as the order subsystem registers it.
    class EntryLike : public QWidget {
    public:
        EntryLike()
        {
            auto* tab = new QWidget(this);
            tab->setObjectName(QStringLiteral("vsTab"));
        }
    };

    static void move(QWidget* target)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    static void click(QWidget* target)
    {
        const QPointF at(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    QStringList redButtons() const
    {
        QStringList red;
        for (const char* name : {"vseWorkSpace", "vseOrders", "vseCustomers", "vseInventory", "vseInstallations",
                                 "vseHelp", "vseExit"}) {
            if (desktop->button(QString::fromLatin1(name))->backColor() == frmDesktop::hoverColor()) {
                red << QString::fromLatin1(name);
            }
        }
        return red;
    }

    WindowOpeners openers;
    ListingWindows listings;
    MDIForm main{openers, listings};
    frmDesktop* desktop = nullptr;
    QHash<QString, int> opened;
};

TEST_F(DesktopTest, TheMainWindowHoldsMenuToolbarStatusBarAndDesktop)
{
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Rozuzorev Quenzar - POS"));
    EXPECT_NE(main.menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile")), nullptr);
    EXPECT_TRUE(main.toolbar().toolBar()->isVisibleTo(&main));
    EXPECT_EQ(main.statusBar()->objectName(), QStringLiteral("msStatusBar"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("Row Count: "));
    EXPECT_EQ(main.statusPanel(3)->text(), QStringLiteral("USER:  "));
    main.setUserPanel(QStringLiteral("ADMIN"));
    main.setRowCount(17);
    EXPECT_EQ(main.statusPanel(3)->text(), QStringLiteral("USER:  ADMIN"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("Row Count: 17"));
    ShowRowCount(3);
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("Row Count: 3")) << "the listings write through core";

    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->objectName(), QStringLiteral("frmImage"));
    EXPECT_EQ(desktop->windowTitle(), QStringLiteral("Quenzar Desktop"));
    EXPECT_EQ(desktop->size(), QSize(460, 380));
    auto* frame = qobject_cast<QMdiSubWindow*>(desktop->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(main.showDesktop(), desktop) << "one desktop";
    ASSERT_NE(desktop->clock(), nullptr);
    EXPECT_EQ(desktop->clock()->timer()->interval(), 6000);

    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"vseWorkSpace", "New Order"}, {"vseOrders", "Orders"},           {"vseCustomers", "Customers"},
                   {"vseInventory", "Inventory"}, {"vseInstallations", "Installations"}, {"vseHelp", "Help"},
                   {"vseExit", "Exit"}};
    for (const auto& b : buttons) {
        ASSERT_NE(desktop->button(QString::fromLatin1(b.name)), nullptr) << b.name;
        EXPECT_EQ(desktop->button(QString::fromLatin1(b.name))->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(desktop->button(QString::fromLatin1(b.name))->accessibleName(), QString::fromLatin1(b.caption));
    }
}

TEST_F(DesktopTest, AClosedWindowHandsTheFrontToTheWindowWorkedInBefore)
{
    // The desktop, then a listing, then an order opened from the listing:
    // closing the order goes back to the listing, closing the listing to the
    // desktop.
    QMdiArea* area = main.findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QWidget* listing = openers.show(QStringLiteral("frmOrderLst"));
    ASSERT_NE(listing, nullptr);
    QWidget* order = openers.openNew(QStringLiteral("frmOrderNew"));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(area->activeSubWindow(), order->parentWidget());
    order->parentWidget()->close();
    QCoreApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), listing);
    listing->parentWidget()->close();
    QCoreApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), desktop);
}

TEST_F(DesktopTest, NavigatorButtonsAndTheirPictureAreasOpenTheListings)
{
    const struct {
        const char* button;
        const char* area;
        const char* window;
    } cases[] = {{"vseOrders", "ImageOrders", "frmOrderLst"},
                 {"vseCustomers", "ImageCustomers", "frmCustomerLst"},
                 {"vseInventory", "ImageInventory", "frmInventoryLst"},
                 {"vseInstallations", "ImageInstallations", "frmInstallationLst"}};
    for (const auto& c : cases) {
        click(desktop->button(QString::fromLatin1(c.button)));
        click(desktop->pictureArea(QString::fromLatin1(c.area)));
        EXPECT_EQ(opened.value(QString::fromLatin1(c.window)), 1) << c.button << ": one instance, brought forward";
        EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget()->objectName(), QLatin1String(c.window));
    }

    // New Order: a further order window on every click.
    click(desktop->button(QStringLiteral("vseWorkSpace")));
    click(desktop->pictureArea(QStringLiteral("ImageWorkspace")));
    EXPECT_EQ(opened.value(QStringLiteral("frmOrderNew")), 2);

    int exits = 0;
    QObject::connect(desktop, &frmDesktop::exitRequested, [&exits] { ++exits; });
    QObject::disconnect(desktop, &frmDesktop::exitRequested, &main, nullptr);
    click(desktop->button(QStringLiteral("vseExit")));
    click(desktop->pictureArea(QStringLiteral("ImageExit")));
    EXPECT_EQ(exits, 2);
}

TEST_F(DesktopTest, RightsDisableButtonsAndTheRecreatedDesktopGetsThemToo)
{
    UserRights rights;
    rights.inventory = true;
    main.applyRights(RightsPolicy(rights, 0, false));
    const auto check = [](frmDesktop* d, const char* when) {
        for (const char* name : {"vseOrders", "vseCustomers", "vseInstallations"}) {
            EXPECT_FALSE(d->button(QString::fromLatin1(name))->isEnabled()) << when << ' ' << name;
        }
        for (const char* name : {"vseInventory", "vseWorkSpace", "vseHelp", "vseExit"}) {
            EXPECT_TRUE(d->button(QString::fromLatin1(name))->isEnabled()) << when << ' ' << name;
        }
    };
    check(desktop, "first desktop");

    // Disabled buttons and their picture areas ignore clicks.
    click(desktop->button(QStringLiteral("vseOrders")));
    click(desktop->pictureArea(QStringLiteral("ImageCustomers")));
    EXPECT_TRUE(opened.isEmpty());

    // The exit question answered No shows a new desktop: it has the rights as well.
    QPointer<frmDesktop> old = desktop;
    desktop->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(old.isNull());
    desktop = main.showDesktop();
    ASSERT_NE(desktop, nullptr);
    check(desktop, "re-created desktop");
}

TEST_F(DesktopTest, HoverPaintsOneEnabledButtonRed)
{
    UserRights rights;
    rights.sales = true;  // inventory stays disabled
    main.applyRights(RightsPolicy(rights, 0, false));

    move(desktop->button(QStringLiteral("vseOrders")));
    EXPECT_EQ(redButtons(), QStringList{QStringLiteral("vseOrders")});
    move(desktop->pictureArea(QStringLiteral("ImageCustomers")));
    EXPECT_EQ(redButtons(), QStringList{QStringLiteral("vseCustomers")}) << "only the second stays red";
    move(desktop->pictureArea(QStringLiteral("ImageInventory")));
    EXPECT_EQ(redButtons(), QStringList{QStringLiteral("vseCustomers")}) << "a disabled button's area does nothing";
    move(desktop->button(QStringLiteral("vseHelp")));
    EXPECT_EQ(redButtons(), QStringList{QStringLiteral("vseHelp")});
    move(desktop);
    EXPECT_TRUE(redButtons().isEmpty()) << "the background clears it";
    EXPECT_EQ(desktop->filterBanner()->backColor(), frmDesktop::bannerColor()) << "the banner keeps its green";
}

TEST_F(DesktopTest, TheBannerLiesOverTheFirstPanelAndItsClickClearsTheFilter)
{
    NavigatorPanel* banner = desktop->filterBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), desktop) << "parked in the desktop";
    EXPECT_EQ(banner->text(), QStringLiteral("Filter On"));

    QObject orders;
    QObject customers;
    QStringList cleared;
    listings.registerListing(QStringLiteral("frmOrderLst"), &orders, [&cleared] { cleared << QStringLiteral("orders"); });
    listings.registerListing(QStringLiteral("frmCustomerLst"), &customers,
                             [&cleared] { cleared << QStringLiteral("customers"); });

    // A listing filters: it names itself and shows its notice.
    gsFilteredForm = QStringLiteral("frmOrderLst");
    gbFilterActive = true;
    ShowFilterStatus(true, QStringLiteral("Order Filter On - Click Here to Clear"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), main.statusBar());
    EXPECT_EQ(banner->geometry(), main.statusPanel(1)->geometry());
    EXPECT_EQ(banner->text(), QStringLiteral("Order Filter On - Click Here to Clear"));

    // The window changes size: the banner follows the panel and keeps its text.
    main.resize(main.width() + 120, main.height() + 40);
    QCoreApplication::processEvents();

    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->geometry(), main.statusPanel(1)->geometry());
    EXPECT_EQ(banner->text(), QStringLiteral("Order Filter On - Click Here to Clear"));

    click(banner);
    EXPECT_EQ(cleared, QStringList{QStringLiteral("orders")});
    EXPECT_FALSE(gbFilterActive);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), desktop);
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmOrderLst")) << "nothing clears the name";

    // A wait message with no listing of that name open: the click only hides it.
    gsFilteredForm = QStringLiteral("frmZipCodeLst");
    ShowFilterStatus(true, QStringLiteral("Please Wait, Posting Checks into QuickBooks ..."));
    click(banner);
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_FALSE(banner->isVisible());

    // Hiding a hidden banner leaves it hidden in the desktop.
    ShowFilterStatus(false, QString());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), desktop);

    // A resize without an active filter leaves a shown wait message hidden.
    ShowFilterStatus(true, QStringLiteral("Please Wait, Requesting Access to QuickBooks ..."));
    main.resize(main.width() - 50, main.height());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(DesktopTest, TheToolbarAndTheMenuRunTheSameCommands)
{
    main.toolbar().ButtonClick(QStringLiteral("Orders"));
    EXPECT_EQ(opened.value(QStringLiteral("frmOrderLst")), 1);
    EXPECT_FALSE(main.toolbar().button(4)->isEnabled()) << "zip codes have no window yet";
    registerWindow(QStringLiteral("frmZipCodeLst"));
    EXPECT_TRUE(main.toolbar().button(4)->isEnabled());
    EXPECT_TRUE(main.mainMenu().item(QStringLiteral("mnuUtilToolBarLockRight"))->isEnabled());
    main.mainMenu().run(QStringLiteral("mnuUtilToolBarLockRight"));
    EXPECT_EQ(main.toolBarArea(main.toolbar().toolBar()), Qt::RightToolBarArea);
    main.mainMenu().run(QStringLiteral("mnuUtilToolBarNone"));
    EXPECT_FALSE(main.toolbar().toolBar()->isVisibleTo(&main));
}

} // namespace
