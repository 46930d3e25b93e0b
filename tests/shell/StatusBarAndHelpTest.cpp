// The status bar's panels and key states, the help command where the help
// file is missing, and Printer Setup.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/MessageService.h"
#include "shell/KeyStatePanels.h"
#include "shell/MDIForm.h"
#include "shell/ShellCommands.h"
#include "shell/frmDesktop.h"
#include "shell/frmPrinterSetup.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { resetProgramState(); }
    ~MainWindowTest() override { resetProgramState(); }

    WindowOpeners openers;
    ListingWindows listings;
    MDIForm main{openers, listings};
    ScopedScriptedMessages messages;
};

// A key as the keyboard reports it, with the modifier state it carries.
void key(QWidget* target, QEvent::Type type, Qt::Key code, quint32 nativeModifiers)
{
    QKeyEvent event(type, code, Qt::NoModifier, 1, 0, nativeModifiers);
    QApplication::sendEvent(target, &event);
}

TEST_F(MainWindowTest, StatusBarHasItsSevenPanels)
{
    for (int i = 1; i <= 7; ++i) {
        ASSERT_NE(main.statusPanel(i), nullptr) << i;
        EXPECT_EQ(main.statusPanel(i)->objectName(), QStringLiteral("msStatusBarPanel%1").arg(i));
    }
    EXPECT_EQ(main.statusPanel(8), nullptr);
    EXPECT_EQ(main.statusPanel(4)->text(), QString());
    EXPECT_EQ(main.statusPanel(5)->text(), QStringLiteral("CAPS"));
    EXPECT_EQ(main.statusPanel(6)->text(), QStringLiteral("NUM"));
    EXPECT_EQ(main.statusPanel(7)->text(), QStringLiteral("INS"));
}

TEST_F(MainWindowTest, KeyStatePanelsFollowTheKeyboard)
{
    auto* box = new QLineEdit;
    main.mdiArea()->addSubWindow(box)->show();
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    KeyStatePanels& states = main.keyStates();
    EXPECT_FALSE(states.capsLock()->isEnabled());
    EXPECT_TRUE(states.insert()->isEnabled());

    struct Case {
        QEvent::Type type;
        Qt::Key code;
        quint32 modifiers;
        bool caps, num;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_A, KeyStatePanels::LockMask, true, false},
        {QEvent::KeyPress, Qt::Key_B, KeyStatePanels::LockMask | KeyStatePanels::NumLockMask, true, true},
        // The Caps Lock key's own press carries the state before it: no change until released.
        {QEvent::KeyPress, Qt::Key_CapsLock, KeyStatePanels::LockMask | KeyStatePanels::NumLockMask, true, true},
        {QEvent::KeyRelease, Qt::Key_CapsLock, KeyStatePanels::NumLockMask, false, true},
        {QEvent::KeyPress, Qt::Key_C, 0, false, false},
    };
    for (const Case& c : cases) {
        key(box, c.type, c.code, c.modifiers);
        EXPECT_EQ(states.capsLockOn(), c.caps) << c.code;
        EXPECT_EQ(states.capsLock()->isEnabled(), c.caps) << c.code;
        EXPECT_EQ(states.numLock()->isEnabled(), c.num) << c.code;
    }
    key(box, QEvent::KeyPress, Qt::Key_Insert, 0);
    EXPECT_FALSE(states.insert()->isEnabled());
    key(box, QEvent::KeyPress, Qt::Key_Insert, 0);
    EXPECT_TRUE(states.insert()->isEnabled());
}

TEST_F(MainWindowTest, HelpSaysSoWhenItsFileIsMissing)
{
    ASSERT_FALSE(QFileInfo::exists(helpFilePath()));
    const QString said = QStringLiteral("The help file is not installed:\n") + QDir::toNativeSeparators(helpFilePath());
    main.mainMenu().run(QStringLiteral("mnuHelpContents"));
    frmDesktop* desktop = main.showDesktop();
    desktop->clickButton(QStringLiteral("vseHelp"));
    ASSERT_EQ(messages.shown().size(), 2);
    for (const ShownMessage& m : messages.shown()) {
        EXPECT_EQ(m.text, said);
        EXPECT_EQ(m.title, QStringLiteral("Help"));
        EXPECT_EQ(m.buttons, 64);
    }
}

TEST(PrinterSetup, ChoosesPaperAndOrientationWithoutPrinting)
{
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    {
        frmPrinterSetup dialog(printer);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printer Setup"));
        EXPECT_EQ(dialog.cboPaperSize()->currentText(), QPageSize::name(QPageSize::Letter));
        EXPECT_TRUE(dialog.optPortrait()->isChecked());
        dialog.cboPaperSize()->setCurrentText(QPageSize::name(QPageSize::Legal));
        dialog.optLandscape()->setChecked(true);
        dialog.reject();
    }
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    {
        frmPrinterSetup dialog(printer);
        dialog.cboPaperSize()->setCurrentText(QPageSize::name(QPageSize::Legal));
        dialog.optLandscape()->setChecked(true);
        dialog.accept();
    }
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrinterSetup, SaveAsPdfIsAPrinterToChoose)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/left-over.pdf"));
    {
        frmPrinterSetup dialog(printer);
        // Chosen already, and the last of the list after the installed printers.
        EXPECT_EQ(dialog.cboPrinter()->currentText(), QStringLiteral("Save as PDF"));
        EXPECT_EQ(dialog.cboPrinter()->currentIndex(), dialog.cboPrinter()->count() - 1);
        EXPECT_TRUE(dialog.cboPrinter()->isEnabled());
        dialog.accept();
    }
    // Each print asks for its file: no name is kept from before.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
}

} // namespace
