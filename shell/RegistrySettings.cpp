#include "shell/RegistrySettings.h"

#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/ProgressWindow.h"
#include "core/ReportsFolder.h"
#include "core/Registry.h"
#include "platform/dao/ServerSettings.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "schema/DataFolder.h"
#include "shell/frmDatabaseLocation.h"

#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>

namespace {

const QString Procedure = QStringLiteral("modSTANDARD.GetSystemRegistryInformation");

PreferencesDialogRunner g_dialog;
FirstRunFolder g_firstRun;

PreferencesAnswer showDatabaseLocation(const PreferencesValues& values)
{
    frmDatabaseLocation dialog;
    dialog.setDBType(values.DBType);
    dialog.setSystemDatabaseLocation(values.SystemDatabaseLocation);
    dialog.setImportLocation(values.ImportLocation);
    dialog.setMailMergeDocumentsLocation(values.MailMergeDocumentsLocation);
    dialog.setCrystalReportsLocation(values.CrystalReportsLocation);
    dialog.setQuickBooksLocation(values.QuickBooksLocation);
    {
        QSettings settings;
        dialog.setServerSettings(dao::server::Settings::fromSettings(settings));
    }
    dialog.setReportsFolder(sharedReportsFolder());
    dialog.exec();
    PreferencesAnswer answer;
    answer.PushedButton = dialog.PushedButton();
    // The server the dialog tried (its secret in the password file, never here).
    if (answer.PushedButton == QLatin1String("OK") && dialog.DBType() == QLatin1String("ODBC")) {
        QSettings settings;
        dialog.ServerSettings().save(settings);
        setSharedReportsFolder(dialog.ReportsFolder());
    }
    answer.values = {dialog.DBType(),
                     dialog.SystemDatabaseLocation(),
                     dialog.ImportLocation(),
                     dialog.MailMergeDocumentsLocation(),
                     dialog.CrystalReportsLocation(),
                     dialog.QuickBooksLocation()};
    return answer;
}

PreferencesValues currentValues()
{
    return {gsDBType, gsSystemDBPath, gsImportLocation, gsMailMergeFolder, gsReportWriterPath, gsQuickBooksFile};
}

// Each value is written to the key, then taken over into its variable.
void writeValues(cRegistry& registry, const PreferencesValues& values)
{
    registry.SetStringValue(QStringLiteral("DBType"), values.DBType);
    gsDBType = values.DBType;
    registry.SetStringValue(QStringLiteral("SystemDB"), values.SystemDatabaseLocation);
    gsSystemDBPath = values.SystemDatabaseLocation;
    registry.SetStringValue(QStringLiteral("ImportLocation"), values.ImportLocation);
    gsImportLocation = values.ImportLocation;
    registry.SetStringValue(QStringLiteral("WordMailMergeDocuments"), values.MailMergeDocumentsLocation);
    gsMailMergeFolder = values.MailMergeDocumentsLocation;
    registry.SetStringValue(QStringLiteral("ReportWriter"), values.CrystalReportsLocation);
    gsReportWriterPath = values.CrystalReportsLocation;
    registry.SetStringValue(QStringLiteral("QuickBooksFile"), values.QuickBooksLocation);
    gsQuickBooksFile = values.QuickBooksLocation;
}

[[noreturn]] void settingsNotSet()
{
    MsgBox(QStringLiteral("Database Locations where not set, the System will now exit."),
           MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Invalid Settings:"));
    EndProgram();
}

// The database type, and for a folder its folder: the shop's server is named
// by its own settings, which its open checks.
bool locationComplete()
{
    if (gsDBType.trimmed().isEmpty()) { return false; }
    return gsDBType == QLatin1String("ODBC") || !gsSystemDBPath.trimmed().isEmpty();
}

bool nothingConfigured()
{
    return gsDBType.trimmed().isEmpty() && gsSystemDBPath.trimmed().isEmpty();
}

// The first run's offer of a data folder. True when the person took it and
// the folder holds the databases; the caller then stores it.
bool offerDataFolder(QString& folder)
{
    folder = g_firstRun.proposedFolder ? g_firstRun.proposedFolder() : schema::defaultDataFolder();
    if (!folder.endsWith(QLatin1Char('/'))) { folder += QLatin1Char('/'); }
    const bool exists = funcFile::FileExists(folder + QStringLiteral("System.MDB"));
    const QString question = exists ? QStringLiteral("Use the data folder in ") : QStringLiteral("Create a new data folder in ");
    const int answer = MsgBox(QStringLiteral("No data folder is set up for Quenzar on this computer.\n\n") + question
                                  + folder + QStringLiteral(" ?\n\n")
                                  + QStringLiteral("Choose No to open the shop's server or another folder instead."),
                              MsgButtons::YesNo | MsgButtons::Question, QStringLiteral("Data Folder:"));
    if (answer != MsgAnswer::Yes) { return false; }
    if (exists) { return true; }
    try {
        ProgressWindow window(QStringLiteral("Data Folder:"));
        if (g_firstRun.create) {
            window.show(QStringLiteral("Making the new data folder..."), 0, 1);
            g_firstRun.create(folder);
        } else {
            schema::createNewDataFolder(folder, QString(), window.progress());
        }
        return true;
    } catch (const AppError& error) {
        ShowErrorBox(Procedure, error);
    }
    return false;
}

// The first run's path: the offered folder, or the dialog when it was declined.
PreferencesAnswer firstRunAnswer(const PreferencesValues& values)
{
    if (nothingConfigured()) {
        QString folder;
        if (offerDataFolder(folder)) {
            PreferencesValues chosen = values;
            chosen.DBType = QStringLiteral("ACCESS");
            chosen.SystemDatabaseLocation = folder;
            return {QStringLiteral("OK"), chosen};
        }
    }
    QGuiApplication::restoreOverrideCursor();
    return runPreferencesDialog(values);
}

} // namespace

void setPreferencesDialogRunner(PreferencesDialogRunner runner)
{
    g_dialog = std::move(runner);
}

PreferencesAnswer runPreferencesDialog(const PreferencesValues& values)
{
    return g_dialog ? g_dialog(values) : showDatabaseLocation(values);
}

void setFirstRunFolder(FirstRunFolder service)
{
    g_firstRun = std::move(service);
}

QString GetOSVersion()
{
    return QStringLiteral("NT");
}

PreferencesValues currentPreferences() { return currentValues(); }

void storePreferences(const PreferencesValues& values)
{
    glRegistryRoot = GetOSVersion() == QLatin1String("NT") ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    cRegistry registry;
    if (!registry.OpenKey(settingsKeyName(), glRegistryRoot) && !registry.CreateKeyNew(settingsKeyName(), glRegistryRoot)) {
        throw AppError(5, Procedure, QStringLiteral("The settings of the workstation cannot be written."));
    }
    writeValues(registry, values);
}

QString settingsKeyName()
{
    return QStringLiteral("Software\\VessamarConsulting\\Quenzar");
}

QString GetSystemRegistryInformation()
{
    try {
        glRegistryRoot = GetOSVersion() == QLatin1String("NT") ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        cRegistry registry;
        if (registry.OpenKey(settingsKeyName(), glRegistryRoot)) {
            gsDBType = registry.GetStringValue(QStringLiteral("DBType"), QString());
            gsSystemDBPath = registry.GetStringValue(QStringLiteral("SystemDB"), QString());
            gsImportLocation = registry.GetStringValue(QStringLiteral("ImportLocation"), QString());
            gsMailMergeFolder = registry.GetStringValue(QStringLiteral("WordMailMergeDocuments"), QString());
            gsReportWriterPath = registry.GetStringValue(QStringLiteral("ReportWriter"), QString());
            gsQuickBooksFile = registry.GetStringValue(QStringLiteral("QuickBooksFile"), QString());

            const QString toolbar = registry.GetStringValue(QStringLiteral("Toolbar"), QStringLiteral("None"));
            giToolbarPosition = toolbar == QLatin1String("None") ? ToolbarPosition::Top
                                                                 : qint16(vb::CInt(QVariant(toolbar)));

            const bool needed = gbForceLocationDialog || !locationComplete();
            if (!needed) { return QString(); }

            const PreferencesAnswer answer = gbForceLocationDialog ? runPreferencesDialog(currentValues())
                                                                   : firstRunAnswer(currentValues());
            if (answer.PushedButton != QLatin1String("OK")) {
                if (!gbForceLocationDialog) { settingsNotSet(); }
                return QStringLiteral("CANCEL");
            }
            writeValues(registry, answer.values);
            return QStringLiteral("OK");
        }

        // No key yet, so no toolbar value: the toolbar starts at the top, as a
        // missing value gives on the runs after this one.
        giToolbarPosition = ToolbarPosition::Top;
        // On the per-user systems the machine-wide key may seed the new key.
        if (GetOSVersion() == QLatin1String("NT")) {
            cRegistry machine;
            if (machine.OpenKeyReadOnly(settingsKeyName(), HKEY_LOCAL_MACHINE)) {
                gsDBType = machine.GetStringValue(QStringLiteral("DBType"), QString());
                gsSystemDBPath = machine.GetStringValue(QStringLiteral("SystemDB"), QString());
            }
        }
        if (!registry.CreateKeyNew(settingsKeyName(), glRegistryRoot)) {
            MsgBox(QStringLiteral("Cannot Create Quenzar Database Registry Settings.\n\n")
                       + QStringLiteral("Cannot create Registry Key for Current User"),
                   MsgButtons::OKOnly | MsgButtons::Critical, QStringLiteral("Cannot Open Registry Settings:"));
            EndProgram();
        }
        if (locationComplete()) {
            registry.SetStringValue(QStringLiteral("DBType"), gsDBType);
            registry.SetStringValue(QStringLiteral("SystemDB"), gsSystemDBPath);
            return QStringLiteral("OK");
        }
        const PreferencesAnswer answer = firstRunAnswer(PreferencesValues());
        if (answer.PushedButton != QLatin1String("OK")) { settingsNotSet(); }
        writeValues(registry, answer.values);
        return QStringLiteral("OK");
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        ShowErrorBox(Procedure, error);
    }
    return QString();
}
