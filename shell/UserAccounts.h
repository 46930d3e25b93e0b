#pragma once
// The program's users (`Users` of the system database) and their accounts in
// the workgroup file, kept in step.
//
// A row is found by its key, location and user ID together: one user ID may
// stand at several locations, and each such row is a user of its own. User
// IDs reach SQL only as bound values. Passwords are kept only as the salted
// hash the login checks; a save without a typed password keeps the stored one.
//
// A row that asks for an account ("Access via MS Access") gets one named by
// its user ID in the group "sysUsers"; the account takes the password of each
// later save that types one. The account goes when no row of that user ID asks
// for it any more (the box cleared or the row deleted). Only accounts of
// "sysUsers" are changed or removed here, never the program's own account.
// Row and account change in one step: the row is written in a transaction of
// the system database, the account while it is open, and a failure of either
// leaves both as they were.
//
// Rules that keep the store manageable: "MANAGER" is never deleted and keeps
// its names; the last user of a location with User Setup neither loses that
// right nor goes; a user without User Setup changes only his own row, and of
// it only his password, location and printers.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <optional>

class clsData;
namespace dao {
class Database;
}

namespace users {

struct UserKey {
    qint16 locationNum = 0;
    QString userID;
};
// User IDs compare without regard to case, as the table's key does.
bool sameKey(const UserKey& a, const UserKey& b);

// The built-in user "MANAGER".
bool isSystemAccount(const QString& userID);

// The fields of a row that the user maintenance shows, besides `LocationNum`,
// `UserID` and `Password`.
const QStringList& nameFields();     // LastName, FirstName
const QStringList& rightFields();    // the eleven boxes of "Module Access"
const QStringList& printerFields();  // the report and label printers

// The user who changes users: the logged-in user and whether his own row
// holds User Setup.
struct Editor {
    UserKey self;
    bool userSetup = false;
};

// One save of the user maintenance.
struct UserSave {
    bool adding = false;
    UserKey row;          // editing: the row as it was read
    QVariantMap fields;   // field name (any case) -> value; a Null modAccessviaAccess leaves the account as it is
    QString password;     // as typed; empty while editing: the stored password stays
    QString verify;       // "Verify Password:"
};

// A rule that stops a save or a delete, with the message box that says so.
struct Refusal {
    QString message;
    QString title;
};

class UserAccounts {
public:
    UserAccounts(dao::Database& system, clsData& data);

    // The row's fields by their names in upper case (the password's hash left
    // out), or nothing when there is no such row.
    std::optional<QVariantMap> read(const UserKey& key) const;
    // The type (engine code) and size of each field of `Users`, by its name in
    // upper case, for the boxes that show them.
    struct FieldShape {
        int type = 0;
        int size = 0;
    };
    QHash<QString, FieldShape> fieldShapes() const;
    // Whether the row holds User Setup; false when there is no such row.
    bool holdsUserSetup(const UserKey& key) const;

    // The entry checks of the window, in order: user ID, last name, first
    // name, password, verify box. Editing, a name left out of the fields (one
    // the editor may not change) is not checked.
    static std::optional<Refusal> validate(const UserSave& save);

    struct Outcome {
        std::optional<Refusal> refused;  // nothing was written
        UserKey written;                 // the key of the row written
    };
    // Checks and writes the row and its account. Failures of the database or
    // the workgroup file are raised, with nothing written.
    Outcome save(const UserSave& save, const Editor& editor);
    // Why the row may not be deleted: "MANAGER", or the last user of the
    // location with User Setup.
    std::optional<Refusal> deleteRefusal(const UserKey& key) const;
    // Deletes the row and, when no other row of the user ID asks for it, its
    // account, unless deleteRefusal refuses. On the shop's server the login
    // goes with the user ID's last row, its sessions ended first.
    std::optional<Refusal> remove(const UserKey& key);
    // Where the person is logged in now whose work remove() would end: on
    // the shop's server, the workstations of the login's sessions when the
    // row is the user ID's last; otherwise none.
    QStringList loggedInAt(const UserKey& key) const;

    // Whether the user ID has an account that the user maintenance keeps.
    bool keepsAccount(const QString& userID) const;

private:
    // Drops what the editor may not change; refuses what no one may.
    std::optional<Refusal> checkRights(UserSave& save, const Editor& editor,
                                       const std::optional<QVariantMap>& stored) const;
    bool lastUserSetupAt(const UserKey& key) const;
    UserKey writeRow(const UserSave& save);
    // Whether some row of the user ID asks for an account.
    bool accountAskedFor(const QString& userID) const;

    dao::Database& m_system;
    clsData& m_data;
};

} // namespace users
