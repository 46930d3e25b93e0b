// The manual in the program, over the help file the build makes: Help >
// Contents opens its first page; F1 in a window opens the page of that window
// (the setup checklist, the customer listing), and in a window no page names
// the first page; the index finds a window by its caption.

#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/Globals.h"
#include "help/HelpWindow.h"
#include "orders/frmCustomerLst.h"
#include "platform/runtime/MessageService.h"
#include "reports/designer/frmReportDesigner.h"
#include "shell/MDIForm.h"
#include "shell/MainMenu.h"
#include "shell/frmSetupCheckList.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtHelp/QHelpContentWidget>
#include <QtHelp/QHelpEngine>
#include <QtHelp/QHelpLink>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextBrowser>
#include <gtest/gtest.h>

namespace {

// On either store: the windows F1 is pressed in read the shop's data.
class HelpWindowTest : public ::testing::TestWithParam<Store> {
protected:
    HelpWindowTest() { resetProgramState(); }
    ~HelpWindowTest() override
    {
        if (help::HelpWindow* window = help::helpWindow()) { delete window; }
        // The windows let go of their rows before the databases close.
        qDeleteAll(main.mdiArea()->subWindowList());
        QSettings().remove(QStringLiteral("Help/HelpFile"));
        gclsData.reset();
        resetProgramState();
    }

    void SetUp() override
    {
        QSettings().setValue(QStringLiteral("Help/HelpFile"), inBuild(QUENZAR_HELP_FILE));
        ASSERT_TRUE(QFileInfo::exists(help::helpFilePath())) << help::helpFilePath().toStdString();
        m_store.open();
        main.show();
    }

    // Puts a window into the main window's area and the keyboard into `focus`, then presses F1 there.
    void pressF1In(QWidget* window, QWidget* focus)
    {
        main.mdiArea()->addSubWindow(window)->show();
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
    }

    QString pageTitle() const
    {
        help::HelpWindow* window = help::helpWindow();
        return window ? window->pageTitle() : QStringLiteral("<no help window>");
    }

    StoreFolder m_store{GetParam()};
    WindowOpeners openers;
    ListingWindows listings;
    MDIForm main{openers, listings};
    ScopedScriptedMessages messages;
};

} // namespace

TEST_P(HelpWindowTest, ContentsOpensTheFirstPageAndF1ThePageOfTheWindowWorkedIn)
{
    // Help > Contents, as a person clicks it.
    main.mainMenu().item(QStringLiteral("mnuHelpContents"))->trigger();
    ASSERT_NE(help::helpWindow(), nullptr) << (messages.shown().isEmpty() ? "" : messages.last().text.toStdString());
    EXPECT_TRUE(help::helpWindow()->isVisible());
    EXPECT_EQ(pageTitle(), "Quenzar Manual");

    // F1 in the setup checklist: its page, not the first.
    auto* checklist = new frmSetupCheckList(openers);
    pressF1In(checklist, checklist->findChild<QWidget*>(QStringLiteral("cmdClose")));
    EXPECT_EQ(pageTitle(), "Setting up a new shop");

    // F1 in the customer listing, from its grid.
    auto* customers = new frmCustomerLst;
    customers->Load();
    pressF1In(customers, customers->findChild<QTableView*>());
    EXPECT_EQ(pageTitle(), "Taking an order with its receivers and cards");
    // The page shows its picture, read from the help file.
    const QVariant picture = help::helpWindow()->browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("images/frmOrderLst.png")));
    EXPECT_FALSE(picture.toByteArray().isEmpty());

    // F1 where no page names the window: the first page.
    auto* plain = new QWidget;
    plain->setObjectName(QStringLiteral("SomethingWithoutAPage"));
    pressF1In(plain, plain);
    EXPECT_EQ(pageTitle(), "Quenzar Manual");

    // Back goes to the page read before.
    help::helpWindow()->browser()->backward();
    EXPECT_EQ(pageTitle(), "Taking an order with its receivers and cards");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(HelpWindowTest, TheIndexFindsAWindowByItsCaption)
{
    help::HelpWindow* window = help::openHelpWindow();
    ASSERT_NE(window, nullptr);
    const QList<QHelpLink> pages = window->engine()->documentsForKeyword(QStringLiteral("Inventory CheckOut Listing"));
    ASSERT_EQ(pages.size(), 1);
    window->showPage(pages.first().url);
    EXPECT_EQ(pageTitle(), "Checking equipment out to installers and in again");
}

// Pictures for the manual that no other test takes: the help window itself
// and the report designer on the invoice the program ships. Written as PNG
// files into the folder named by QUENZAR_SCREENSHOTS (scripts/manual-pictures.sh).
TEST_P(HelpWindowTest, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);

    help::HelpWindow* window = help::openHelpWindow();
    ASSERT_NE(window, nullptr);
    window->showPageOf(QStringLiteral("frmOrderLst"));
    window->resize(1000, 700);
    // The contents are read in the background.
    for (int i = 0; i < 200 && window->engine()->contentModel()->rowCount() == 0; ++i) { QTest::qWait(50); }
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + QStringLiteral("/help-window.png")));

    const QString invoice = m_store.file(QStringLiteral("Invoice.rpt"));
    QFile::remove(invoice);
    ASSERT_TRUE(QFile::copy(inSources(QUENZAR_REPORT_FILES "/Invoice.rpt"), invoice));
    frmReportDesigner designer;
    designer.setReportName(invoice);
    designer.resize(1280, 800);
    designer.show();
    designer.OpenReport();
    QApplication::processEvents();
    EXPECT_TRUE(designer.grab().save(out + QStringLiteral("/designer.png")));
}

INSTANTIATE_TEST_SUITE_P(Stores, HelpWindowTest, everyStore(), storeName);
