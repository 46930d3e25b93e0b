#pragma once
// The login of one run: checks a user ID and password against the `Users`
// rows of the workstation's location, counts the failed attempts, and on
// success fills the program-wide user state and writes the session's row of
// the access log `tblLoginLog`. The login window only shows it.
//
// Also the first user of a new location: a location without users cannot log
// in, so its first user "MANAGER", with every right, is made before the login.

#include "shell/RightsPolicy.h"

#include <QtCore/QString>
#include <optional>

class clsData;
namespace dao {
class Database;
}

class LoginSession {
public:
    enum class Outcome {
        LoggedIn,  // the window closes, the start-up goes on
        Denied,    // wrong user ID or password; the window stays
        Ended,     // the last attempt failed: the program is to end
        Failed,    // an error was shown; the attempt does not count
    };
    static constexpr int MaxAttempts = 3;

    explicit LoginSession(clsData& data);

    // The OK button: one attempt, with its messages.
    Outcome OkButtonClick(const QString& userId, const QString& password);
    int failedAttempts() const { return m_failed; }
    // The rights of the user who logged in, for the menus, desktop and toolbar.
    const std::optional<RightsPolicy>& rights() const { return m_policy; }

private:
    bool check(const QString& userId, const QString& password);

    clsData& m_data;
    int m_failed = 0;
    std::optional<RightsPolicy> m_policy;
};

namespace users {

// The user ID of the first user of a location.
QString firstUserID();
// True when the location has at least one user.
bool locationHasUsers(dao::Database& system, qint16 locationNum);
// Adds the first user of the location with every right of the program and
// the password's hash. Raises the engine's 3022 when the user exists.
void createFirstUser(dao::Database& system, qint16 locationNum, const QString& password);

// The first user of a shop's server, made in Set Preferences with the
// password typed twice there: kept in memory until the data opened next
// (that shop's) takes it to log the first user in at once, as a new
// folder's first user is, rather than asking for it a third time.
void keepFirstUserPassword(const QString& password);
// The password kept, once; none when no first user was made since.
std::optional<QString> takeFirstUserPassword();

} // namespace users
