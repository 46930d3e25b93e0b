// The users and their workgroup accounts kept in step: adding, editing and
// deleting a user with the account following, rows of the same user ID at
// other locations left alone, a refused row or a failing workgroup file
// leaving both as they were, the rules that keep a store manageable, and the
// rights a saved user logs in with.

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Workgroup.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/MessageService.h"
#include "shell/LoginSession.h"
#include "shell/PasswordHash.h"
#include "shell/UserAccounts.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

using users::UserKey;
using users::UserSave;

class UserAccountsTest : public ::testing::TestWithParam<Store> {
protected:
    UserAccountsTest()
    {
        resetProgramState();
        store.open();
        users::createFirstUser(system(), 1, QStringLiteral("MGRPASS"));
        UserRights clerk;
        clerk.sales = true;
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, clerk);
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("OTHERPW"), 2, clerk);
    }
    ~UserAccountsTest() override { resetProgramState(); }

    dao::Database& system() const { return *gclsData->dbSystem(); }
    users::UserAccounts accounts() const { return users::UserAccounts(system(), *gclsData); }
    static users::Editor manager() { return {{1, QStringLiteral("MANAGER")}, true}; }

    // A save of every field the window shows.
    static UserSave user(const QString& id, qint16 location, const QString& password, QVariant access,
                         bool adding = true)
    {
        UserSave save;
        save.adding = adding;
        save.row = {location, id};
        save.password = password;
        save.verify = password;
        save.fields = {{QStringLiteral("UserID"), id},
                       {QStringLiteral("LastName"), QStringLiteral("LAST")},
                       {QStringLiteral("FirstName"), QStringLiteral("FIRST")},
                       {QStringLiteral("LocationNum"), location},
                       {QStringLiteral("modAccessviaAccess"), access},
                       {QStringLiteral("modSales"), -1},
                       {QStringLiteral("ReportPrinterName"), QStringLiteral("FRONT DESK")}};
        return save;
    }

    QVariant field(const UserKey& key, const char* name) const
    {
        return store.scalar(System, QStringLiteral("SELECT [%1] FROM Users WHERE LocationNum = %2 AND UserID = '%3'")
                                        .arg(QLatin1String(name))
                                        .arg(key.locationNum)
                                        .arg(key.userID));
    }
    bool rowExists(const UserKey& key) const
    {
        return store.scalar(System, QStringLiteral("SELECT Count(*) FROM Users WHERE LocationNum = %1 AND UserID = '%2'")
                                        .arg(key.locationNum)
                                        .arg(key.userID))
                   .toInt()
            == 1;
    }
    bool passwordIs(const UserKey& key, const QString& password) const
    {
        // On the server the user's login keeps the password; the row keeps nothing of it.
        if (store.store() == Store::Server) { return store.logsOnWith(key.userID, password); }
        return passwordHash::verify(field(key, "Password").toString(), password);
    }
    // On the server a user ID is one login of the server, whatever its
    // locations: the password last given to any of its rows is its password.
    bool onServer() const { return store.store() == Store::Server; }
    bool hasAccount(const QString& id) const { return gclsData->wsKVR()->Users().contains(id); }
    bool accountPasswordIs(const QString& id, const QString& password) const
    {
        return dao::checkWorkgroupAccount(store.workgroup(), id, password);
    }
    bool inSysUsers(const QString& id) const
    {
        return gclsData->wsKVR()->Groups().Item(QStringLiteral("sysUsers")).Users().contains(id);
    }
    void saved(const UserSave& save, const users::Editor& editor = manager())
    {
        const auto outcome = accounts().save(save, editor);
        ASSERT_FALSE(outcome.refused) << outcome.refused->message.toStdString();
    }

    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Stores, UserAccountsTest, everyStore(), storeName);

// What only a data folder has: its workgroup file.
class UserAccountsOfAFolder : public UserAccountsTest {};
INSTANTIATE_TEST_SUITE_P(Stores, UserAccountsOfAFolder, fileStoreOnly(), storeName);

TEST_P(UserAccountsTest, AddEditAndDeleteKeepTheAccountInStep)
{
    const UserKey tech{1, QStringLiteral("TECH")};
    saved(user(tech.userID, 1, QStringLiteral("FIRSTPW"), -1));
    EXPECT_TRUE(rowExists(tech));
    EXPECT_TRUE(passwordIs(tech, QStringLiteral("FIRSTPW")));
    EXPECT_NE(field(tech, "Password").toString(), QStringLiteral("FIRSTPW")) << "only the hash is stored";
    EXPECT_TRUE(accountPasswordIs(tech.userID, QStringLiteral("FIRSTPW")));
    EXPECT_TRUE(inSysUsers(tech.userID));
    EXPECT_EQ(gclsData->wsKVR()->Users().Item(tech.userID).PID(), tech.userID);

    // A changed password changes the account's.
    saved(user(tech.userID, 1, QStringLiteral("SECONDPW"), -1, false));
    EXPECT_TRUE(passwordIs(tech, QStringLiteral("SECONDPW")));
    EXPECT_TRUE(accountPasswordIs(tech.userID, QStringLiteral("SECONDPW")));

    // Blank password boxes keep both passwords.
    UserSave rename = user(tech.userID, 1, QString(), -1, false);
    rename.fields[QStringLiteral("LastName")] = QStringLiteral("RENAMED");
    saved(rename);
    EXPECT_EQ(field(tech, "LastName").toString(), QStringLiteral("RENAMED"));
    EXPECT_TRUE(passwordIs(tech, QStringLiteral("SECONDPW")));
    EXPECT_TRUE(accountPasswordIs(tech.userID, QStringLiteral("SECONDPW")));

    // Cleared, the account goes; ticked again, it needs a typed password.
    saved(user(tech.userID, 1, QString(), 0, false));
    EXPECT_FALSE(hasAccount(tech.userID));
    const auto refused = accounts().save(user(tech.userID, 1, QString(), -1, false), manager());
    ASSERT_TRUE(refused.refused);
    EXPECT_EQ(refused.refused->message, QStringLiteral("Password is required!"));
    EXPECT_EQ(field(tech, "modAccessviaAccess").toInt(), 0) << "a refused save writes nothing";
    saved(user(tech.userID, 1, QStringLiteral("THIRDPW"), -1, false));
    EXPECT_TRUE(accountPasswordIs(tech.userID, QStringLiteral("THIRDPW")));

    // A greyed box leaves the account and the field as they are.
    saved(user(tech.userID, 1, QString(), QVariant(), false));
    EXPECT_TRUE(hasAccount(tech.userID));
    EXPECT_TRUE(field(tech, "modAccessviaAccess").toBool());

    // Deleting the user deletes the account in the same step.
    EXPECT_FALSE(accounts().remove(tech));
    EXPECT_FALSE(rowExists(tech));
    EXPECT_FALSE(hasAccount(tech.userID));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(UserAccountsTest, TheSameUserIDAtAnotherLocationIsLeftAlone)
{
    const UserKey here{1, QStringLiteral("CLERK")};
    const UserKey there{2, QStringLiteral("CLERK")};
    UserSave edit = user(there.userID, 2, QStringLiteral("NEWPW"), -1, false);
    edit.fields[QStringLiteral("FirstName")] = QStringLiteral("SECOND");
    saved(edit);
    EXPECT_EQ(field(there, "FirstName").toString(), QStringLiteral("SECOND"));
    EXPECT_TRUE(field(here, "FirstName").isNull());
    EXPECT_EQ(passwordIs(here, QStringLiteral("CLERKPW")), !onServer());
    EXPECT_TRUE(passwordIs(there, QStringLiteral("NEWPW")));

    // Both rows ask for the one account of the user ID: while one still asks, it stays.
    saved(user(here.userID, 1, QStringLiteral("NEWPW"), -1, false));
    saved(user(there.userID, 2, QString(), 0, false));
    EXPECT_TRUE(hasAccount(here.userID));
    EXPECT_FALSE(accounts().remove(there));
    EXPECT_FALSE(rowExists(there));
    EXPECT_TRUE(rowExists(here));
    EXPECT_TRUE(hasAccount(here.userID));
    EXPECT_FALSE(accounts().remove(here));
    EXPECT_FALSE(hasAccount(here.userID));
}

TEST_P(UserAccountsTest, ARefusedRowLeavesNoAccount)
{
    struct Case {
        const char* what;
        UserSave save;
        long error;
    };
    UserSave noLocation = user(QStringLiteral("NOWHERE"), 1, QStringLiteral("PW"), -1);
    noLocation.fields[QStringLiteral("LocationNum")] = QVariant();
    const Case cases[] = {
        {"the user ID stands at that location", user(QStringLiteral("CLERK"), 1, QStringLiteral("PW"), -1),
         dao::Err::DuplicateKey},
        {"no location", noLocation, 3058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            accounts().save(c.save, manager());
            ADD_FAILURE() << "the row was taken";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.error);
        }
        EXPECT_FALSE(hasAccount(c.save.fields.value(QStringLiteral("UserID")).toString()));
    }
    EXPECT_TRUE(passwordIs({1, QStringLiteral("CLERK")}, onServer() ? QStringLiteral("OTHERPW") : QStringLiteral("CLERKPW")));
}

TEST_P(UserAccountsOfAFolder, AFailingWorkgroupFileIsReportedAndTheRowStaysAsItWas)
{
    const QString workgroup = store.file(QStringLiteral("SECURE.MDW"));
    saved(user(QStringLiteral("TECH"), 1, QStringLiteral("PW"), -1));
    ASSERT_TRUE(QFile::rename(workgroup, workgroup + QStringLiteral(".away")));
    const std::function<void()> actions[] = {
        [&] { accounts().save(user(QStringLiteral("NEWBIE"), 1, QStringLiteral("PW"), -1), manager()); },
        [&] { accounts().save(user(QStringLiteral("TECH"), 1, QStringLiteral("NEWPW"), 0, false), manager()); },
        [&] { accounts().remove({1, QStringLiteral("TECH")}); },
    };
    for (const auto& action : actions) {
        try {
            action();
            ADD_FAILURE() << "the failure was passed over";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), dao::Err::FileNotFound);
        }
    }
    ASSERT_TRUE(QFile::rename(workgroup + QStringLiteral(".away"), workgroup));
    EXPECT_FALSE(rowExists({1, QStringLiteral("NEWBIE")}));
    EXPECT_TRUE(rowExists({1, QStringLiteral("TECH")}));
    EXPECT_TRUE(passwordIs({1, QStringLiteral("TECH")}, QStringLiteral("PW")));
    EXPECT_TRUE(field({1, QStringLiteral("TECH")}, "modAccessviaAccess").toBool());
    EXPECT_TRUE(accountPasswordIs(QStringLiteral("TECH"), QStringLiteral("PW")));
}

TEST_P(UserAccountsTest, TheProgramsOwnAccountIsNeverChanged)
{
    const QString own = gclsData->DBUserID().toUpper();
    const QString ownPassword = gclsData->DBPassword();
    saved(user(own, 1, QStringLiteral("PW"), -1));
    saved(user(own, 1, QStringLiteral("OTHERPW"), -1, false));
    saved(user(own, 1, QString(), 0, false));
    EXPECT_FALSE(accounts().remove({1, own}));
    EXPECT_TRUE(accountPasswordIs(own, ownPassword));
}

TEST_P(UserAccountsTest, RulesThatKeepTheStoreManageable)
{
    const UserKey managerRow{1, QStringLiteral("MANAGER")};
    const QString last = QStringLiteral("This is the last user with User Setup at this location; the right cannot be taken away.");
    struct Case {
        const char* what;
        UserSave save;
        QString message;  // empty: saved
    };
    UserSave dropRight = user(managerRow.userID, 1, QString(), 0, false);
    dropRight.fields[QStringLiteral("modUserSetup")] = 0;
    UserSave moveAway = user(managerRow.userID, 1, QString(), 0, false);
    moveAway.fields[QStringLiteral("LocationNum")] = 2;
    UserSave rename = user(managerRow.userID, 1, QString(), 0, false);
    rename.fields[QStringLiteral("LastName")] = QStringLiteral("SOMEONE ELSE");
    const Case cases[] = {
        {"the last User Setup cleared", dropRight, last},
        {"the last User Setup moved to another location", moveAway, last},
        {"MANAGER keeps its names", rename, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = accounts().save(c.save, manager());
        EXPECT_EQ(outcome.refused ? outcome.refused->message : QString(), c.message);
        EXPECT_TRUE(field(managerRow, "modUserSetup").toBool());
        EXPECT_EQ(field(managerRow, "LocationNum").toInt(), 1);
        EXPECT_TRUE(field(managerRow, "LastName").isNull());
    }

    const auto deleteManager = accounts().remove(managerRow);
    ASSERT_TRUE(deleteManager);
    EXPECT_EQ(deleteManager->message, QStringLiteral("This is a System Account, Your cannot delete Manager!"));
    EXPECT_EQ(deleteManager->title, QStringLiteral("Access Denied:"));
    EXPECT_TRUE(accounts().remove({1, QStringLiteral("manager")})) << "in any case";

    // With a second holder of the right, the first may lose it.
    store.execute(System, QStringLiteral("UPDATE Users SET modUserSetup = -1 WHERE UserID = 'CLERK' AND LocationNum = 1"));
    saved(dropRight);
    EXPECT_EQ(field(managerRow, "modUserSetup").toInt(), 0);
    // ... and then the second is the last: he is not deleted.
    const auto deleteLast = accounts().remove({1, QStringLiteral("CLERK")});
    ASSERT_TRUE(deleteLast);
    EXPECT_EQ(deleteLast->title, QStringLiteral("Access Denied:"));
    EXPECT_TRUE(rowExists({1, QStringLiteral("CLERK")}));
}

TEST_P(UserAccountsTest, AUserWithoutUserSetupChangesOnlyHisPasswordLocationAndPrinters)
{
    const UserKey clerk{1, QStringLiteral("CLERK")};
    const users::Editor self{clerk, false};
    UserSave own = user(clerk.userID, 1, QStringLiteral("MYNEWPW"), -1, false);
    own.fields[QStringLiteral("LastName")] = QStringLiteral("BOSS");
    own.fields[QStringLiteral("modUserSetup")] = -1;
    own.fields[QStringLiteral("modInventory")] = -1;
    saved(own, self);
    EXPECT_TRUE(passwordIs(clerk, QStringLiteral("MYNEWPW")));
    EXPECT_EQ(field(clerk, "ReportPrinterName").toString(), QStringLiteral("FRONT DESK"));
    EXPECT_TRUE(field(clerk, "LastName").isNull());
    EXPECT_EQ(field(clerk, "modUserSetup").toInt(), 0);
    EXPECT_EQ(field(clerk, "modInventory").toInt(), 0);
    EXPECT_FALSE(hasAccount(clerk.userID)) << "the account box is not his to tick";

    for (const UserSave& other : {user(QStringLiteral("MANAGER"), 1, QStringLiteral("X"), 0, false),
                                  user(QStringLiteral("CLERK"), 2, QStringLiteral("X"), 0, false),
                                  user(QStringLiteral("NEWBIE"), 1, QStringLiteral("X"), 0)}) {
        const auto outcome = accounts().save(other, self);
        ASSERT_TRUE(outcome.refused) << other.row.userID.toStdString();
        EXPECT_EQ(outcome.refused->title, QStringLiteral("Access Denied:"));
    }
    EXPECT_FALSE(rowExists({1, QStringLiteral("NEWBIE")}));
    EXPECT_TRUE(passwordIs({2, QStringLiteral("CLERK")}, onServer() ? QStringLiteral("MYNEWPW") : QStringLiteral("OTHERPW")));
}

TEST(UserAccounts, EntryChecksInTheirOrder)
{
    struct Case {
        const char* what;
        bool adding;
        const char* userID;
        const char* lastName;
        const char* firstName;
        const char* password;
        const char* verify;
        const char* message;  // empty: passes
        const char* title;
    };
    const Case cases[] = {
        {"no user ID", true, "  ", "L", "F", "P", "P", "User ID is required!", "User ID:"},
        {"no last name", true, "U", " ", "F", "P", "P", "Last Name is required!", "Last Name:"},
        {"no first name", true, "U", "L", "", "P", "P", "First name is required!", "First Name:"},
        {"no password for a new user", true, "U", "L", "F", "", "", "Password is required!", "Password:"},
        {"a blank password", false, "U", "L", "F", "  ", "  ", "Password is required!", "Password:"},
        {"different boxes", true, "U", "L", "F", "P", "Q", "The Passwords do not Match!", "Password:"},
        {"only the verify box", false, "U", "L", "F", "", "P", "Password is required!", "Password:"},
        {"the case of the verify box", true, "U", "L", "F", "P", "p", "The Passwords do not Match!", "Password:"},
        {"editing, both boxes blank", false, "U", "L", "F", "", "", "", ""},
        {"a new user", true, "U", "L", "F", "P", "P", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserSave save;
        save.adding = c.adding;
        save.row = {1, QString::fromLatin1(c.userID)};
        save.fields = {{QStringLiteral("USERID"), QString::fromLatin1(c.userID)},
                       {QStringLiteral("lastname"), QString::fromLatin1(c.lastName)},
                       {QStringLiteral("FirstName"), QString::fromLatin1(c.firstName)}};
        save.password = QString::fromLatin1(c.password);
        save.verify = QString::fromLatin1(c.verify);
        const auto refused = users::UserAccounts::validate(save);
        EXPECT_EQ(refused ? refused->message : QString(), QString::fromLatin1(c.message));
        EXPECT_EQ(refused ? refused->title : QString(), QString::fromLatin1(c.title));
    }
}

// User IDs as the manager types them: quotes, a placeholder, spaces, letters
// outside ASCII, and a try to close a quote and add a statement. Each is
// added, logs in, gets another password and other rights, and is removed;
// the other users are as they were.
TEST_P(UserAccountsTest, UserIDsAsTypedAreAddedChangedAndRemoved)
{
    const QString ids[] = {
        QStringLiteral("O'BRIEN"),
        QStringLiteral("\"QUOTED\""),
        QStringLiteral("%1 AND %2"),
        QStringLiteral("TWO WORDS"),
        QStringLiteral("\u00c9T\u00c9 M\u00dcLLER"),
        QStringLiteral("X'); DROP TABLE USERS; --"),
        QStringLiteral("X\"; DROP TABLE USERS; --"),
    };
    const auto logsIn = [](const QString& id, const QString& password) {
        LoginSession session(*gclsData);
        const bool in = session.OkButtonClick(id, password) == LoginSession::Outcome::LoggedIn;
        return in ? std::optional<UserRights>(session.rights()->rights()) : std::nullopt;
    };
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const UserKey key{1, id};
        UserSave save = user(id, 1, QStringLiteral("FIRSTPW"), 0);
        saved(save);
        ASSERT_TRUE(accounts().read(key));
        EXPECT_TRUE(store.passwordIs(id, 1, QStringLiteral("FIRSTPW")));
        auto rights = logsIn(id, QStringLiteral("FIRSTPW"));
        ASSERT_TRUE(rights);
        EXPECT_TRUE(rights->sales);
        EXPECT_FALSE(rights->commissions);

        // The manager gives another password and other rights.
        ASSERT_TRUE(logsIn(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")));
        save.adding = false;
        save.password = save.verify = QStringLiteral("SECONDPW");
        save.fields[QStringLiteral("modSales")] = 0;
        save.fields[QStringLiteral("modCommissions")] = -1;
        saved(save);
        EXPECT_TRUE(store.passwordIs(id, 1, QStringLiteral("SECONDPW")));
        EXPECT_FALSE(store.passwordIs(id, 1, QStringLiteral("FIRSTPW")));
        EXPECT_FALSE(logsIn(id, QStringLiteral("FIRSTPW")));
        rights = logsIn(id, QStringLiteral("SECONDPW"));
        ASSERT_TRUE(rights);
        EXPECT_FALSE(rights->sales);
        EXPECT_TRUE(rights->commissions);

        ASSERT_TRUE(logsIn(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")));
        EXPECT_FALSE(accounts().remove(key));
        EXPECT_FALSE(accounts().read(key));
        EXPECT_FALSE(logsIn(id, QStringLiteral("SECONDPW")));
        if (onServer()) { EXPECT_FALSE(store.logsOnWith(id, QStringLiteral("SECONDPW"))); }
    }
    // Nobody else was touched.
    EXPECT_TRUE(accounts().read({1, QStringLiteral("CLERK")}));
    EXPECT_TRUE(accounts().read({2, QStringLiteral("CLERK")}));
    EXPECT_TRUE(logsIn(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")));
}

TEST_P(UserAccountsTest, SavedRightsApplyAtTheNextLogin)
{
    UserSave tech = user(QStringLiteral("TECH"), 1, QStringLiteral("TECHPW"), 0);
    saved(tech);
    LoginSession first(*gclsData);
    ASSERT_EQ(first.OkButtonClick(QStringLiteral("TECH"), QStringLiteral("TECHPW")), LoginSession::Outcome::LoggedIn);
    EXPECT_TRUE(first.rights()->rights().sales);
    EXPECT_FALSE(first.rights()->rights().inventory);
    EXPECT_TRUE(first.rights()->toolbarButtonHidden(3));

    // The manager changes the rights (on the server the tech's own login could not).
    LoginSession manager(*gclsData);
    ASSERT_EQ(manager.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")),
              LoginSession::Outcome::LoggedIn);
    tech.adding = false;
    tech.password.clear();
    tech.verify.clear();
    tech.fields[QStringLiteral("modSales")] = 0;
    tech.fields[QStringLiteral("modInventory")] = -1;
    saved(tech);
    EXPECT_TRUE(gUserRights.sales) << "the run keeps the rights it logged in with";
    EXPECT_TRUE(first.rights()->rights().sales);

    LoginSession next(*gclsData);
    ASSERT_EQ(next.OkButtonClick(QStringLiteral("TECH"), QStringLiteral("TECHPW")), LoginSession::Outcome::LoggedIn);
    EXPECT_FALSE(next.rights()->rights().sales);
    EXPECT_TRUE(next.rights()->rights().inventory);
    EXPECT_FALSE(next.rights()->toolbarButtonHidden(3));
    EXPECT_TRUE(next.rights()->toolbarButtonHidden(1));
}

} // namespace
