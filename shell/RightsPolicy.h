#pragma once
// What the logged-in user's rights show, hide, enable and disable in the main
// window: menus and menu items, the desktop's navigator buttons and the
// toolbar's buttons. The menus, the desktop and the toolbar all ask this one
// policy, so the three never disagree.

#include "core/Globals.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

class RightsPolicy {
public:
    // The location's accounting system: 0 none, 1 QuickBooks, 2 PeachTree.
    static constexpr qint16 QuickBooks = 1;

    // `integratedReports` is the location's UseIntegratedCrystalReports.
    RightsPolicy(const UserRights& rights, qint16 accountingSystem, bool integratedReports);

    // What the rights decide about one menu item (by object name); an empty
    // optional leaves that side of the item as it stands.
    struct ItemState {
        std::optional<bool> visible;
        std::optional<bool> enabled;
    };
    ItemState menuItem(const QString& name) const;
    // Every menu item on which some right decides.
    static QStringList governedMenuItems();

    // Whether a navigator button of the desktop (by object name) takes clicks;
    // buttons that no right governs always do.
    bool desktopButtonEnabled(const QString& name) const;
    static QStringList governedDesktopButtons();

    // Whether the rights hide the toolbar button at a position (1 to 8). A
    // granted right hides nothing and shows nothing.
    bool toolbarButtonHidden(int position) const;

    const UserRights& rights() const { return m_rights; }
    qint16 accountingSystem() const { return m_accountingSystem; }
    bool integratedReports() const { return m_integratedReports; }

private:
    UserRights m_rights;
    qint16 m_accountingSystem;
    bool m_integratedReports;
};
