#pragma once
// What the walks through the whole program share: the program started as its
// main() starts it (printing to PDF files), its main window on a screen of
// 1280 by 800, and a person's hands on the windows: the mouse and keyboard on
// a window's boxes, the menu, the windows the openers hold and the frames of
// the main window. Everything the walk opened is closed again at its end.
//
// A walk derives from WindowWalk, runs on every store (its parameter), and
// calls startTheProgram() in SetUp and closeTheProgram() in TearDown.

#include "core/WindowOpeners.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "shell/MDIForm.h"
#include "shell/PasswordHash.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

class DateCombo;
class ListingWindow;
class QCheckBox;
class QComboBox;
class QMdiArea;
class RightsPolicy;
class frmDesktop;
namespace dao {
class Database;
}

class WindowWalk : public ::testing::TestWithParam<Store> {
protected:
    bool onServer() const { return GetParam() == Store::Server; }

    // The program's state as a new process has it, its subsystems registered
    // as its main() registers them, and whatever goes to the printer landing
    // in PDF files (printedSince).
    void startTheProgram();
    // The main window as the start-up leaves it for a user of these rights,
    // on a screen of 1280 by 800, the desktop shown in it and active.
    void openMainWindow(const RightsPolicy& rights);
    // Every window the walk left open deleted (those the openers hold, the
    // previews, document viewers and import wizards), then the main window,
    // the printer's output and the data.
    void closeTheProgram();

    // The messages shown, as "title: text" joined by "|", for a failure's message.
    std::string texts() const;

    static void pause();
    // A click of the mouse at the middle of the widget, or on the box of a
    // check box or option button; the widget must be there and enabled.
    static void click(QWidget* w);
    static void tick(QCheckBox* box, bool on = true);
    // Typed as a person types: the keyboard in the box, its text replaced,
    // then Tab to the next box (but in a box of lines, where Tab is typed).
    static void type(QWidget* box, const QString& text);
    static void date(DateCombo* box, const QDate& day);
    // The arrow keys down the list until it shows the wanted entry.
    static void choose(QComboBox* list, const QString& wanted);
    // The drop-down opened and the row clicked with the mouse.
    static void pick(QComboBox* list, const QString& wanted);

    template <class W>
    static W* child(QWidget* window, const char* name)
    {
        W* found = window ? window->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The newest window the openers hold, of that class.
    template <class W>
    static W* newest()
    {
        W* found = nullptr;
        for (QWidget* w : windowOpeners().openWindows()) {
            if (auto* typed = qobject_cast<W*>(w)) { found = typed; }
        }
        return found;
    }
    // A window of that class shown outside the main window.
    template <class W>
    static W* topLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* typed = qobject_cast<W*>(w); typed && typed->isVisible()) { return typed; }
        }
        return nullptr;
    }
    static ListingWindow* listing(const char* name);
    // Closed as a person closes it: its Close button, or its frame's.
    static void closeWindow(QWidget* w);

    // The menu item chosen; it must be there and enabled.
    void menu(const char* item);
    QMdiArea* area() const;
    QWidget* activeWindow() const;
    // The person comes back to a window: its frame becomes the active one.
    void activate(QWidget* w);
    // The main window is the active one again (a modal window that closed
    // hands the activation back to it, as the window system does).
    void backToMain();
    // Back at the menu: only the desktop is left inside the main window.
    void backAtTheMenu();

    // The first field of the query's first row, or "<no row>".
    static QVariant value(dao::Database& db, const QString& sql);

    // The text of the documents printed since `before` (a count of pdf's files).
    QString printedSince(qsizetype before) const;
    // The previews open now, written to PDF as their Save as PDF does, and closed.
    QString previewsShown();

    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    TempFolder pdfs;
    std::shared_ptr<print::PdfOutput> pdf;
    std::optional<print::ScopedPrinterOutput> printer;
    std::unique_ptr<MDIForm> main;
    frmDesktop* desktop = nullptr;
    int previews = 0;
};
