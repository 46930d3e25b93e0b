#pragma once
// The main window's load and unload: the start-up of the whole program and
// its shutdown, as a plain sequence over the services it needs, so that each
// branch can run without windows.

#include "shell/RightsPolicy.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class MDIForm;
class SingleInstance;
class clsData;
namespace dao {
class Database;
}

namespace startup {

struct Services {
    // False when another instance of the user's session runs.
    std::function<bool()> checkUnique;
    // Status bar panel 3.
    std::function<void(const QString& userId)> showUser;
    std::function<void(const QString& caption)> setCaption;
    // Applies a stored toolbar placement without writing it back.
    std::function<void(qint16 position)> placeToolbar;
    // The first-user dialog of a location without users, modal: the password
    // the person gave the first user (typed twice there), or nothing when
    // cancelled. The first user is then logged in with it, without a login.
    std::function<std::optional<QString>(dao::Database& system, qint16 locationNum)> createFirstUser;
    // The login, modal; the user's rights, or nothing after Cancel or the
    // last failed attempt.
    std::function<std::optional<RightsPolicy>(clsData& data)> login;
    std::function<void(const RightsPolicy& rights)> applyRights;
    std::function<void()> showDesktop;
};

// MDIForm_Load. False when another instance runs: nothing was read or
// opened and the program is to end without a window. Every other way out
// ends the program through EndProgram (settings refused, login cancelled,
// an error shown).
bool MDIForm_Load(const Services& services);

// MDIForm_Unload: the exit question (unless skipped), the session's logout
// time, the release of the global data object. False when the user answered
// No: the program goes on.
bool MDIForm_Unload(bool skipExitPrompt);

// The services of the program's own main window.
Services programServices(MDIForm& window, SingleInstance& instance);
// Those of them a login after start-up uses: login, applyRights, showUser.
Services sessionServices(MDIForm& window);

// "Set Preferences": the preferences dialog (forced), and on OK the databases
// closed and opened again with the type and folder chosen, the open windows
// letting go of their data before and reading it again after. A folder that
// holds no system database is refused before anything closes, and so is the
// change when the person cancels the question of a window with unsaved
// changes; either way the settings are put back. Moving to another folder
// ends the session there and logs in to the folder now open (`services`:
// login, applyRights, showUser); a cancelled login ends the program, as at
// start-up.
void SetPreferences(const Services& services);

// "Get Updates": tells that updates are to be applied, then closes the main
// window without the exit question (the logout time is written as at every
// exit). Nothing is downloaded.
void GetUpdates(MDIForm& window);

// Installs what the main window needs of the start-up's objects: the global
// data object for its commands, the access log and the shell's tool windows,
// and the shutdown.
void installMainWindowCommands(MDIForm& window);

} // namespace startup
