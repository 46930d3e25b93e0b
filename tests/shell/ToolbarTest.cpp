#include "core/Globals.h"
#include "core/Registry.h"
#include "shell/MainToolbar.h"
#include "shell/RightsPolicy.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSettings>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <gtest/gtest.h>

namespace {

const QString Key = QStringLiteral("Software\\VessamarConsulting\\Quenzar");

// The stored "ToolBar" value, or "missing".
QString storedToolbar()
{
    cRegistry registry;
    if (!registry.OpenKeyReadOnly(Key, HKEY_CURRENT_USER)) { return QStringLiteral("no key"); }
    return registry.GetStringValue(QStringLiteral("Toolbar"), QStringLiteral("missing"));
}

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest()
    {
        QSettings().clear();
        resetProgramState();
        window.resize(800, 600);
        window.show();
    }
    ~ToolbarTest() override
    {
        QSettings().clear();
        resetProgramState();
    }

    void createKey()
    {
        cRegistry registry;
        ASSERT_TRUE(registry.CreateKey(Key, HKEY_CURRENT_USER));
    }

    QMainWindow window;
    QStringList ran;
    MainToolbar toolbar{window, [this](const QString& item) { ran.append(item); }};
};

TEST(ToolbarLayout, SizesForCaptionsAndOrientation)
{
    struct Case {
        bool captions;
        int orientation;
        int captionPos;
        ToolbarSizes sizes;
    };
    const Case cases[] = {
        {true, ToolbarCode::Horizontal, ToolbarCode::CaptionBelow, {900, std::nullopt, 700, 750}},
        {true, ToolbarCode::Horizontal, ToolbarCode::CaptionRight, {600, std::nullopt, 400, 750}},
        {true, ToolbarCode::Vertical, ToolbarCode::CaptionBelow, {std::nullopt, 1300, 700, 750}},
        {true, ToolbarCode::Vertical, ToolbarCode::CaptionRight, {std::nullopt, 1300, 400, 750}},
        {false, ToolbarCode::Horizontal, ToolbarCode::CaptionBelow, {900, std::nullopt, 600, 600}},
        {false, ToolbarCode::Horizontal, ToolbarCode::CaptionRight, {900, std::nullopt, 600, 600}},
        {false, ToolbarCode::Vertical, ToolbarCode::CaptionRight, {std::nullopt, 900, 600, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolbarSizes(c.captions, c.orientation, c.captionPos), c.sizes)
            << c.captions << ' ' << c.orientation << ' ' << c.captionPos;
    }
}

TEST_F(ToolbarTest, ButtonsInOrderRunTheirMenuCommandsByExactKey)
{
    EXPECT_EQ(toolbar.toolBar()->objectName(), QStringLiteral("SWBCoolbar1"));
    const struct {
        const char* key;
        const char* toolTip;
        const char* menuItem;
    } expected[] = {
        {"Customers", "Customers", "mnuSalesCustomerListing"},
        {"Orders", "Orders", "mnuSalesOrderListing"},
        {"Inventory", "Inventory", "mnuInventoryListing"},
        {"ZipCode", "Zip Code Listing", "mnuUtilTableMainSalesZipCodeLst"},
        {"Calculator", "Calculator", "mnuToolsEasyCalc"},
        {"PrinterSetup", "Printer Setup", "mnuPrinter"},
        {"Help", "Help", "mnuHelpContents"},
        {"Exit", "Exit", "mnuFileExit"},
    };
    for (int position = 1; position <= 8; ++position) {
        QAction* button = toolbar.button(position);
        ASSERT_NE(button, nullptr) << position;
        const auto& e = expected[position - 1];
        EXPECT_EQ(button->objectName(), QLatin1String(e.key));
        EXPECT_EQ(button->text(), QLatin1String(e.key)) << "the caption is the key";
        EXPECT_EQ(button->toolTip(), QLatin1String(e.toolTip));
        button->trigger();
        EXPECT_EQ(ran.last(), QLatin1String(e.menuItem)) << e.key;
    }
    ran.clear();
    toolbar.ButtonClick(QStringLiteral("exit"));
    toolbar.ButtonClick(QStringLiteral("Zip Code"));
    EXPECT_TRUE(ran.isEmpty()) << "keys are compared exactly";
}

TEST_F(ToolbarTest, PlacementMenuItemsPlaceTheBarAndStoreTheCode)
{
    createKey();
    struct Step {
        void (MainToolbar::*place)();
        bool visible;
        Qt::ToolBarArea area;
        Qt::Orientation orientation;
        qint16 code;
    };
    const Step steps[] = {
        {&MainToolbar::placeRight, true, Qt::RightToolBarArea, Qt::Vertical, 2},
        {&MainToolbar::placeRight, true, Qt::RightToolBarArea, Qt::Vertical, 2},  // again: written again
        {&MainToolbar::placeNone, false, Qt::RightToolBarArea, Qt::Vertical, 0},   // layout untouched
        {&MainToolbar::placeTop, true, Qt::TopToolBarArea, Qt::Horizontal, 1},
    };
    for (const Step& step : steps) {
        {
            cRegistry registry;
            ASSERT_TRUE(registry.OpenKey(Key, HKEY_CURRENT_USER));
            registry.SetStringValue(QStringLiteral("ToolBar"), QStringLiteral("before"));
        }
        (toolbar.*step.place)();
        EXPECT_EQ(toolbar.toolBar()->isVisibleTo(&window), step.visible) << step.code;
        EXPECT_EQ(window.toolBarArea(toolbar.toolBar()), step.area) << step.code;
        EXPECT_EQ(toolbar.toolBar()->orientation(), step.orientation) << step.code;
        EXPECT_EQ(giToolbarPosition, step.code);
        EXPECT_EQ(storedToolbar(), QString::number(step.code));
    }
    EXPECT_EQ(toolbar.sizes().barHeight, 900);
    EXPECT_EQ(toolbar.sizes().barWidth, 900) << "the right-hand placement set the width";
    EXPECT_EQ(toolbar.toolBar()->maximumHeight(), 60) << "900 twips";
}

TEST_F(ToolbarTest, TheStoredPlacementIsAppliedWithoutWritingItBack)
{
    createKey();
    struct Case {
        qint16 code;
        bool visible;
        Qt::ToolBarArea area;
    };
    const Case cases[] = {{0, false, Qt::TopToolBarArea}, {2, true, Qt::RightToolBarArea},
                          {1, true, Qt::TopToolBarArea}, {7, true, Qt::TopToolBarArea}};
    for (const Case& c : cases) {
        giToolbarPosition = c.code;
        toolbar.applyStoredPosition(c.code);
        EXPECT_FALSE(toolbar.isLoading());
        EXPECT_EQ(toolbar.toolBar()->isVisibleTo(&window), c.visible) << c.code;
        if (c.visible) { EXPECT_EQ(window.toolBarArea(toolbar.toolBar()), c.area) << c.code; }
        EXPECT_EQ(giToolbarPosition, c.code) << "the code stays as stored, 7 included";
        EXPECT_EQ(storedToolbar(), QStringLiteral("missing"));
    }
}

TEST_F(ToolbarTest, SetToolbarWritesNothingWithoutTheSettingsKey)
{
    giToolbarPosition = 2;
    SetToolbar();
    EXPECT_EQ(storedToolbar(), QStringLiteral("no key"));
    createKey();
    SetToolbar();
    EXPECT_EQ(storedToolbar(), QStringLiteral("2"));
}

TEST_F(ToolbarTest, RightsHideButtonsAndAvailabilityDisablesThem)
{
    toolbar.applyRights(RightsPolicy(UserRights(), 0, false));
    for (int position = 1; position <= 8; ++position) {
        EXPECT_EQ(toolbar.button(position)->isVisible(), position > 3) << position;
    }
    UserRights granted;
    granted.sales = granted.inventory = true;
    toolbar.applyRights(RightsPolicy(granted, 0, false));
    EXPECT_FALSE(toolbar.button(1)->isVisible()) << "a granted right shows no button again";

    toolbar.updateAvailability([](const QString& item) { return item != QLatin1String("mnuToolsEasyCalc"); });
    EXPECT_FALSE(toolbar.button(5)->isEnabled());
    EXPECT_TRUE(toolbar.button(8)->isEnabled());
}

} // namespace
