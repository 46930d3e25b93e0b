#pragma once
// The installation settings of the workstation: the program's settings key
// with "DBType", "SystemDB", "ImportLocation", "WordMailMergeDocuments",
// "ReportWriter", "QuickBooksFile" and "ToolBar", read into the program-wide
// variables at start-up and written after the preferences dialog's OK.
//
// The dialog and the first run's data folder are services that tests replace.

#include <QtCore/QString>
#include <functional>

// What the preferences dialog is given and gives back.
struct PreferencesValues {
    QString DBType;
    QString SystemDatabaseLocation;
    QString ImportLocation;
    QString MailMergeDocumentsLocation;
    QString CrystalReportsLocation;
    QString QuickBooksLocation;
    friend bool operator==(const PreferencesValues&, const PreferencesValues&) = default;
};

struct PreferencesAnswer {
    // "OK", "CANCEL", or empty when the window was closed otherwise.
    QString PushedButton;
    PreferencesValues values;
};

// Shows the preferences dialog modally with the values and answers how it was left.
using PreferencesDialogRunner = std::function<PreferencesAnswer(const PreferencesValues&)>;
// Installs the dialog; an empty one restores frmDatabaseLocation.
void setPreferencesDialogRunner(PreferencesDialogRunner runner);
PreferencesAnswer runPreferencesDialog(const PreferencesValues& values);

// The data folder proposed on a first run with nothing configured, and how a
// new one is made there (schema::defaultDataFolder and
// schema::createNewDataFolder unless replaced).
struct FirstRunFolder {
    std::function<QString()> proposedFolder;
    std::function<void(const QString& folder)> create;
};
// Installs the first-run folder service; empty members restore the defaults.
void setFirstRunFolder(FirstRunFolder service);

// "NT": the settings are the user's own. The program keeps the per-user store
// of the system it runs on, as on the systems of that family.
QString GetOSVersion();

// Reads the settings into gsDBType, gsSystemDBPath, gsImportLocation,
// gsMailMergeFolder, gsReportWriterPath, gsQuickBooksFile and
// giToolbarPosition, showing the preferences dialog when the database type or
// folder is missing or gbForceLocationDialog is set. Answers "OK" when values
// were written, "CANCEL" when a forced dialog was cancelled, and "" when no
// dialog was needed or an error was reported. An unforced Cancel ends the
// program.
//
// A first run with neither database type nor folder set first offers the
// proposed data folder (made new when it holds no system database); accepting
// it stores "ACCESS" and that folder as a confirmed dialog would.
QString GetSystemRegistryInformation();

// The settings key of the program.
QString settingsKeyName();

// The six values the preferences dialog edits, as the program-wide variables
// hold them now.
PreferencesValues currentPreferences();
// Writes the six values to the key and the variables, as a confirmed dialog
// does (a change that could not be taken into use is put back this way).
void storePreferences(const PreferencesValues& values);
