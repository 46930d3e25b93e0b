#pragma once
// The main window (MainMenu): the frame of every other window, with the menu
// bar, the toolbar, the status bar and the desktop. Start-up and shutdown
// build on the members here.

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <functional>
#include <memory>

#include "shell/MainMenu.h"

class frmDesktop;
class KeyStatePanels;
class ListingWindows;
class MainToolbar;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class RightsPolicy;
class WindowOpeners;

class MDIForm : public QMainWindow {
    Q_OBJECT
public:
    static QString mainCaption() { return QStringLiteral("Rozuzorev Quenzar - POS"); }

    // Builds the window on the openers' area and installs the filter banner and
    // the row-count panel for the listing windows.
    explicit MDIForm(WindowOpeners& openers, ListingWindows& listings, QWidget* parent = nullptr);
    ~MDIForm() override;

    QMdiArea* mdiArea() const { return m_area; }
    MainMenu& mainMenu() const { return *m_menu; }
    MainToolbar& toolbar() const { return *m_toolbar; }
    // The desktop while it is open, else nullptr.
    frmDesktop* desktop() const;

    // Status bar panels 1 (under the filter banner), 2 (row count), 3 (user),
    // 4 (empty), 5 to 7 (Caps Lock, Num Lock and Insert states).
    QLabel* statusPanel(int index) const;
    KeyStatePanels& keyStates() const { return *m_keyStates; }
    // Panel 3: "USER:  " and the user's identifier.
    void setUserPanel(const QString& userId);
    // Panel 2: "Row Count: " and the number.
    void setRowCount(qint64 rows);
    void setRowCountText(const QString& text);

    // Writes a line of text onto the main window itself, below those written
    // before (the internet connection test's state lines); the child windows
    // stand above it.
    void printLine(const QString& line);
    QStringList printedLines() const { return m_printedLines; }

    // Applies the user's rights to the menus, the toolbar and the desktop, and
    // keeps them for every desktop opened later.
    void applyRights(const RightsPolicy& policy);

    // Shows the desktop as a child window, creating it (with the kept rights)
    // when it is not open.
    frmDesktop* showDesktop();

    // What the commands read of the global data object.
    void setDataAccess(MainMenu::DataAccess access);

    // The shutdown, asked when the window is to close after its child windows
    // closed; false keeps the window, which then shows the desktop again.
    using CloseHandler = std::function<bool()>;
    void setCloseHandler(CloseHandler handler);
    // Set by a command that closes the window without the exit question.
    bool SkipExitPrompt() const { return m_skipExitPrompt; }
    void setSkipExitPrompt(bool skip) { m_skipExitPrompt = skip; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();

    WindowOpeners& m_openers;
    ListingWindows& m_listings;
    QMdiArea* m_area;
    MainMenu* m_menu;
    MainToolbar* m_toolbar;
    QList<QLabel*> m_panels;
    KeyStatePanels* m_keyStates = nullptr;
    QPointer<frmDesktop> m_desktop;
    std::unique_ptr<RightsPolicy> m_rights;
    MainMenu::DataAccess m_data;
    CloseHandler m_closeHandler;
    bool m_skipExitPrompt = false;
    QStringList m_printedLines;
    QLabel* m_printed = nullptr;
};
