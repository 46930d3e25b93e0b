#pragma once
// The menu bar of the main window: every menu and item with its object name,
// caption and access key, the items hidden or disabled from the start, and the
// command of each item. Commands that open a window go through the window
// openers; an item whose window has no opener (or whose procedure has no
// command installed yet) stays disabled until one is registered.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <functional>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class RightsPolicy;
class WindowOpeners;

class MainMenu : public QObject {
    Q_OBJECT
public:
    using Command = std::function<void()>;

    // What the commands read of the global data object; the program wires
    // these to `gclsData` (location number, data folder, same-name backups).
    struct DataAccess {
        std::function<qint16()> locationNum;
        std::function<QString()> dbPath;
        std::function<bool()> useSameNameOnBackup;
    };

    // Builds the menu bar on the window; `area` holds the child windows.
    MainMenu(QMainWindow& window, WindowOpeners& openers, QMdiArea* area);
    ~MainMenu() override;

    // Every item by object name: commands, separators and the actions of the
    // menus and submenus; nullptr for an unknown name.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // The names of every item, in menu order.
    QStringList itemNames() const;
    // The window an item's command opens; empty for procedures and menus.
    QString windowOf(const QString& name) const;

    // Installs (or replaces) the command of an item, for the procedures that
    // belong to the main window (toolbar placement, preferences, ...).
    void setCommand(const QString& name, Command command);
    // True when the item has a command and the window it opens has an opener.
    bool isAvailable(const QString& name) const;
    // Runs the item's command as a click does, with the item's error handling;
    // does nothing for an unavailable item.
    void run(const QString& name);

    // Shows, hides, enables and disables the items that the rights govern.
    void applyRights(const RightsPolicy& policy);
    void setDataAccess(DataAccess access);

Q_SIGNALS:
    void availabilityChanged();

private:
    struct Item;
    void build();
    void installCommands();
    void updateAvailability();
    void fillWindowList();
    QWidget* owner() const;
    qint16 locationNum() const;
    QString dbPath() const;

    QMainWindow& m_window;
    WindowOpeners& m_openers;
    QPointer<QMdiArea> m_area;
    DataAccess m_data;
    QStringList m_order;
    QHash<QString, Item*> m_items;
    QHash<QString, QMenu*> m_menus;
    QList<QAction*> m_windowList;
};
