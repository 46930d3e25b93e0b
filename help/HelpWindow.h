#pragma once
// The program's manual in Qt's help system: the help file (a help collection
// built with the program), the help window that shows its pages with their
// contents, index and search, and F1, which opens the page of the window the
// person works in.
//
// The help file is the setting "Help/HelpFile"; a name without a folder lies
// beside the program. The window reads a private copy of it in the user's
// cache folder, where the search index can be written, so that the program's
// own folder is never written and two accounts never share one index.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QMainWindow>
#include <memory>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace help {

// The help file as the setting names it, with its folder.
QString helpFilePath();

class HelpBrowser;

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens the collection; raises AppError when it cannot be read.
    explicit HelpWindow(const QString& collection, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The first page of the manual.
    void showContents();
    // The page that names this window (by its class or one of its base
    // classes); false, and nothing shown, when no page does.
    bool showPageOf(const QString& windowClass);
    void showPage(const QUrl& url);

    // The title of the page shown.
    QString pageTitle() const;
    QUrl pageUrl() const;
    QHelpEngine* engine() const { return m_engine.get(); }
    QTabWidget* navigation() const { return m_navigation; }
    QTextBrowser* browser() const;

private:
    void createControls();
    QUrl firstPage() const;

    std::unique_ptr<QHelpEngine> m_engine;
    QTabWidget* m_navigation = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    HelpBrowser* m_browser = nullptr;
};

// The help window, made the first time, shown and brought forward; nullptr
// after saying, in a box, that the help file is missing or cannot be read.
HelpWindow* openHelpWindow();
// The help window when one is open.
HelpWindow* helpWindow();

// Help > Contents: the first page.
void showHelpContents();
// The page of the window that holds `widget` (the nearest window up its
// parents that a page names), else the first page.
void showHelpFor(QWidget* widget);

// F1 anywhere in the program: the page of the window the keyboard is in.
void installHelpKey();

} // namespace help
