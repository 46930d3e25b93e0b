#pragma once
// The program-wide state: one set of variables for the whole run, read by
// every subsystem. Flags are plain bools here; where one is written to the
// database it becomes the -1/0 integer of the stored flags.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The global data object `gclsData` (a shared pointer to clsData) joins this
// header when the database layer is in place.

// The rights of the logged-in user, as the login reads them from `Users`.
// Each governs menus, desktop buttons and toolbar buttons of the shell.
struct UserRights {
    bool sales = false;            // modSales
    bool inventory = false;        // modInventory
    bool commissions = false;      // modCommissions
    bool reporting = false;        // modReporting
    bool utilities = false;        // modUtilities
    bool systemAccess = false;     // modSystemAccess
    bool deleteAuthority = false;  // modDeleteAuthority
    bool incomePayout = false;     // modIncomePayout

    friend bool operator==(const UserRights&, const UserRights&) = default;
};

// The user state, filled by the login and unchanged for the rest of the run.
extern QString gsUserID;
extern UserRights gUserRights;
extern bool gbIncomePayout;
extern bool gbDeleteAuthority;
extern qint32 glSessionNum;
extern QString gsDefaultAreaCode;
extern QString gsDefaultStateCode;
extern QString gsDefaultZipCode;

// The search filter of the listing windows: whether one is active and which
// listing (by window name) set it. Nothing clears the name.
extern bool gbFilterActive;
extern QString gsFilteredForm;

// The installation settings read from the settings store.
extern QString gsDBType;
extern QString gsSystemDBPath;
extern QString gsImportLocation;
extern QString gsMailMergeFolder;
extern QString gsReportWriterPath;
extern QString gsQuickBooksFile;

// Toolbar placement codes of `giToolbarPosition` and the "ToolBar" setting.
namespace ToolbarPosition {
constexpr qint16 None = 0;
constexpr qint16 Top = 1;
constexpr qint16 Right = 2;
}
extern qint16 giToolbarPosition;
// The settings root of the program's key (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE).
extern qint32 glRegistryRoot;
// Once set, the settings routine always shows the preferences dialog.
extern bool gbForceLocationDialog;
extern bool gbQBIntegrationDone;
// Switch of the entry framework's record-change log; the program keeps it off.
extern bool gbLogFieldChanges;

// Puts every variable back to its value at start of the run (tests).
void resetProgramState();
