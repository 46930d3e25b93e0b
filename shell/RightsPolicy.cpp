#include "shell/RightsPolicy.h"

#include <initializer_list>

namespace {

// One right and what it governs.
struct Rule {
    bool UserRights::*right;
    std::initializer_list<const char*> menuItems;       // shown when granted, hidden otherwise
    std::initializer_list<const char*> desktopButtons;  // enabled when granted, disabled otherwise
    std::initializer_list<int> toolbarButtons;          // hidden when not granted
};

const Rule Rules[] = {
    {&UserRights::sales, {"mnuSales"}, {"vseOrders", "vseCustomers", "vseInstallations"}, {1, 2}},
    {&UserRights::inventory, {"mnuInventory"}, {"vseInventory"}, {3}},
    {&UserRights::commissions, {"mnuCommissions"}, {}, {}},
    {&UserRights::reporting, {"mnuReporting"}, {}, {}},
    {&UserRights::utilities, {"mnuUtil"}, {}, {}},
    {&UserRights::systemAccess,
     {"mnuUtilSystem", "mnuFileSep2", "mnuFileBackup", "mnuFileRestore", "mnuFileCheckListSep", "mnuFileCheckList"},
     {},
     {}},
};

// The posting items follow the accounting system, and only for a user with the
// commissions right; without it they keep their state behind the hidden menu.
const char* const PostingItems[] = {"mnuQBPostSalesRep", "mnuQBInstallerPost"};
const char* const RefreshReports = "mnuRefreshReports";

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate)) { return true; }
    }
    return false;
}

} // namespace

RightsPolicy::RightsPolicy(const UserRights& rights, qint16 accountingSystem, bool integratedReports)
    : m_rights(rights), m_accountingSystem(accountingSystem), m_integratedReports(integratedReports)
{
}

RightsPolicy::ItemState RightsPolicy::menuItem(const QString& name) const
{
    ItemState state;
    for (const Rule& rule : Rules) {
        if (isOneOf(name, rule.menuItems)) { state.visible = m_rights.*(rule.right); }
    }
    for (const char* item : PostingItems) {
        if (name == QLatin1String(item) && m_rights.commissions) {
            state.enabled = m_accountingSystem == QuickBooks;
        }
    }
    // Refresh Reports starts disabled; only here is it ever enabled, and
    // nothing disables it again.
    if (name == QLatin1String(RefreshReports) && m_rights.systemAccess && m_integratedReports) {
        state.enabled = true;
    }
    return state;
}

QStringList RightsPolicy::governedMenuItems()
{
    QStringList names;
    for (const Rule& rule : Rules) {
        for (const char* item : rule.menuItems) { names.append(QLatin1String(item)); }
    }
    for (const char* item : PostingItems) { names.append(QLatin1String(item)); }
    names.append(QLatin1String(RefreshReports));
    return names;
}

bool RightsPolicy::desktopButtonEnabled(const QString& name) const
{
    for (const Rule& rule : Rules) {
        if (isOneOf(name, rule.desktopButtons)) { return m_rights.*(rule.right); }
    }
    return true;
}

QStringList RightsPolicy::governedDesktopButtons()
{
    QStringList names;
    for (const Rule& rule : Rules) {
        for (const char* button : rule.desktopButtons) { names.append(QLatin1String(button)); }
    }
    return names;
}

bool RightsPolicy::toolbarButtonHidden(int position) const
{
    for (const Rule& rule : Rules) {
        for (int button : rule.toolbarButtons) {
            if (button == position && !(m_rights.*(rule.right))) { return true; }
        }
    }
    return false;
}
