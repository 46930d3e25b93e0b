// The login: the user looked up by ID and location, the password checked
// against its hash, three attempts, the user state, the session number and the
// access-log row; the first user of a new location, with the workgroup account
// the user maintenance makes; the password hashes. On a data folder and on the
// shop's server.

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/MessageService.h"
#include "shell/LoginSession.h"
#include "shell/PasswordHash.h"
#include "tests/shell/StoreFolder.h"

#include <gtest/gtest.h>

namespace {

UserRights allRights()
{
    UserRights r;
    r.sales = r.inventory = r.commissions = r.reporting = r.utilities = r.systemAccess = r.deleteAuthority =
        r.incomePayout = true;
    return r;
}

class LoginTest : public ::testing::TestWithParam<Store> {
protected:
    LoginTest()
    {
        resetProgramState();
        UserRights clerk;
        clerk.sales = true;
        clerk.deleteAuthority = true;
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("SECRET1"), 1, clerk);
        store.addUser(QStringLiteral("BOSS"), QStringLiteral("IT'S \"ME\"; DROP TABLE USERS; --"), 1, allRights());
        store.addUser(QStringLiteral("ELSEWHERE"), QStringLiteral("SECRET2"), 2, allRights());
        store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AreaCode = '555', StateCode = 'TX', "
                                             "ZipCode = '75001' WHERE DefaultModule = 1"));
        store.open();
    }
    ~LoginTest() override { resetProgramState(); }

    qint64 logRows() const { return store.scalar(Data, QStringLiteral("SELECT Count(*) FROM tblLoginLog")).toLongLong(); }
    qint64 sessionCounter() const
    {
        return store.scalar(Data, QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'SessionNum'"))
            .toLongLong();
    }

    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
};

TEST_P(LoginTest, RefusedAttemptsShowOneMessageAndLeaveNoTrace)
{
    struct Case {
        const char* what;
        QString userId;
        QString password;
    };
    const Case cases[] = {
        {"wrong password", QStringLiteral("CLERK"), QStringLiteral("SECRET2")},
        {"unknown user", QStringLiteral("NOBODY"), QStringLiteral("SECRET1")},
        {"user of another location", QStringLiteral("ELSEWHERE"), QStringLiteral("SECRET2")},
        {"empty password", QStringLiteral("CLERK"), QString()},
        {"SQL in the user ID", QStringLiteral("CLERK' OR '1'='1"), QStringLiteral("SECRET1")},
        {"SQL in the password", QStringLiteral("CLERK"), QStringLiteral("' OR '1'='1")},
        {"the stored hash typed as password", QStringLiteral("CLERK"),
         store.scalar(System, QStringLiteral("SELECT Password FROM Users WHERE UserID = 'CLERK'")).toString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        LoginSession login(*gclsData);
        EXPECT_EQ(login.OkButtonClick(c.userId, c.password), LoginSession::Outcome::Denied);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("Invalid Login or Password"));
        EXPECT_EQ(messages.last().title, QStringLiteral("Access Denied:"));
        EXPECT_EQ(messages.last().buttons, 64);
        EXPECT_EQ(login.failedAttempts(), 1);
        EXPECT_FALSE(login.rights());
        EXPECT_TRUE(gsUserID.isEmpty());
        EXPECT_EQ(glSessionNum, 0);
    }
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(sessionCounter(), 0);
}

TEST_P(LoginTest, GoodLoginFillsTheUserStateAndWritesOneLogRow)
{
    LoginSession login(*gclsData);
    ASSERT_EQ(login.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("SECRET1")), LoginSession::Outcome::LoggedIn);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(gsUserID, QStringLiteral("CLERK"));
    EXPECT_TRUE(gUserRights.sales);
    EXPECT_FALSE(gUserRights.inventory);
    EXPECT_TRUE(gbDeleteAuthority);
    EXPECT_FALSE(gbIncomePayout);
    EXPECT_EQ(gsDefaultAreaCode, QStringLiteral("555"));
    EXPECT_EQ(gsDefaultStateCode, QStringLiteral("TX"));
    EXPECT_EQ(gsDefaultZipCode, QStringLiteral("75001"));
    EXPECT_EQ(glSessionNum, 1);
    ASSERT_TRUE(login.rights());
    EXPECT_EQ(login.rights()->rights(), gUserRights);

    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT UserName FROM tblLoginLog WHERE SessionNum = 1")).toString(),
              QStringLiteral("CLERK"));
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT LocationNum FROM tblLoginLog WHERE SessionNum = 1")).toInt(), 1);
    EXPECT_FALSE(store.scalar(Data, QStringLiteral("SELECT InTime FROM tblLoginLog WHERE SessionNum = 1")).isNull());
    EXPECT_TRUE(store.scalar(Data, QStringLiteral("SELECT OutTime IS NULL FROM tblLoginLog")).toBool());

    // A further login (another run) takes the next number and its own row.
    LoginSession again(*gclsData);
    ASSERT_EQ(again.OkButtonClick(QStringLiteral("BOSS"), QStringLiteral("IT'S \"ME\"; DROP TABLE USERS; --")),
              LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(glSessionNum, 2);
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(sessionCounter(), 2);
}

TEST_P(LoginTest, ThePasswordWithQuotesAndSqlIsOnlyAPassword)
{
    LoginSession login(*gclsData);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("BOSS"), QStringLiteral("IT'S \"ME\"")), LoginSession::Outcome::Denied);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("BOSS"), QStringLiteral("IT'S \"ME\"; DROP TABLE USERS; --")),
              LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT Count(*) FROM Users")).toInt(), 3);
    // The password's own text, quotes and all, which no hash holds (a salted
    // hash may hold any two capitals by chance).
    EXPECT_FALSE(store.scalar(System, QStringLiteral("SELECT Password FROM Users WHERE UserID = 'BOSS'"))
                     .toString()
                     .contains(QLatin1String("IT'S \"ME\"")));
}

TEST_P(LoginTest, TheThirdFailureEndsTheLoginWithoutALogRow)
{
    LoginSession login(*gclsData);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("A")), LoginSession::Outcome::Denied);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("NOBODY"), QStringLiteral("B")), LoginSession::Outcome::Denied);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("C")), LoginSession::Outcome::Ended);
    // The third message is still shown before the end.
    EXPECT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(login.failedAttempts(), 3);
    EXPECT_EQ(logRows(), 0);
}

TEST_P(LoginTest, AFailedWriteShowsTheErrorBoxAndChangesNothing)
{
    store.execute(Data, QStringLiteral("DELETE FROM tblUniqueID WHERE UniqueIDCode = 'SessionNum'"));
    LoginSession login(*gclsData);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("SECRET1")), LoginSession::Outcome::Failed);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  Login.OkButtonClick\r"
                                                              "Error Number  ")))
        << messages.last().text.toStdString();
    EXPECT_EQ(login.failedAttempts(), 0);
    EXPECT_TRUE(gsUserID.isEmpty());
    EXPECT_EQ(glSessionNum, 0);
    EXPECT_EQ(logRows(), 0);
}

TEST_P(LoginTest, RightsOfTheUserAndTheLocationMakeThePolicy)
{
    store.execute(System, QStringLiteral("UPDATE Company_Info SET UseIntegratedCrystalReports = -1 WHERE RecordNum = 1"));
    store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = 1 WHERE DefaultModule = 1"));
    gclsData.reset();
    store.open();
    struct Case {
        QString userId;
        QString password;
        bool refreshReports;
        bool postingEnabled;
    };
    const Case cases[] = {
        {QStringLiteral("BOSS"), QStringLiteral("IT'S \"ME\"; DROP TABLE USERS; --"), true, true},
        {QStringLiteral("CLERK"), QStringLiteral("SECRET1"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId.toStdString());
        LoginSession login(*gclsData);
        ASSERT_EQ(login.OkButtonClick(c.userId, c.password), LoginSession::Outcome::LoggedIn);
        const RightsPolicy& policy = *login.rights();
        EXPECT_EQ(policy.accountingSystem(), 1);
        EXPECT_EQ(policy.integratedReports(), c.refreshReports);
        EXPECT_EQ(policy.menuItem(QStringLiteral("mnuRefreshReports")).enabled.value_or(false), c.refreshReports);
        EXPECT_EQ(policy.toolbarButtonHidden(3), c.userId == QLatin1String("CLERK"));
    }
}

TEST_P(LoginTest, TheFirstUserOfALocationHasEveryRightAndAHashedPassword)
{
    EXPECT_TRUE(users::locationHasUsers(*gclsData->dbSystem(), 1));
    EXPECT_FALSE(users::locationHasUsers(*gclsData->dbSystem(), 3));
    users::createFirstUser(*gclsData->dbSystem(), 3, QStringLiteral("FIRST'PASS"));
    EXPECT_TRUE(users::locationHasUsers(*gclsData->dbSystem(), 3));

    const QString stored = store.scalar(System, QStringLiteral("SELECT Password FROM Users WHERE UserID = 'MANAGER'")).toString();
    EXPECT_NE(stored, QStringLiteral("FIRST'PASS"));
    // On the server the first user's login keeps the password, the row nothing of it.
    if (GetParam() == Store::File) {
        EXPECT_TRUE(passwordHash::verify(stored, QStringLiteral("FIRST'PASS")));
    } else {
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_TRUE(store.logsOnWith(QStringLiteral("MANAGER"), QStringLiteral("FIRST'PASS")));
    }
    EXPECT_EQ(store.scalar(System, QStringLiteral("SELECT modSales + modInventory + modCommissions + modReporting + "
                                                  "modUtilities + modSystemAccess + modUserSetup + modDeleteAuthority + "
                                                  "modIncomePayout FROM Users WHERE UserID = 'MANAGER'"))
                  .toInt(),
              -9);

    gclsData->setLocationNum(3);
    LoginSession login(*gclsData);
    ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("FIRST'PASS")), LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(gUserRights, allRights());
    // The location has no DEFAULTS row: its defaults stay empty.
    EXPECT_TRUE(gsDefaultAreaCode.isEmpty());
}

// The first user of a location made as start-up makes it, with the workgroup
// account the user maintenance makes, logs in with that password alone.
TEST_P(LoginTest, AFirstUserMadeWithItsWorkgroupAccountLogsInAndItsSessionIsLogged)
{
    dao::ScopedCheapWorkgroupHashing cheapWorkgroup;
    ASSERT_FALSE(users::locationHasUsers(*gclsData->dbSystem(), 4));
    gclsData->setLocationNum(4);
    users::createFirstUser(*gclsData->dbSystem(), 4, QStringLiteral("MGR'PASS"));
    ASSERT_TRUE(gclsData->sCreateUser(users::firstUserID(), users::firstUserID(), QStringLiteral("MGR'PASS")));
    EXPECT_TRUE(dao::checkWorkgroupAccount(store.workgroup(), users::firstUserID(), QStringLiteral("MGR'PASS")));

    LoginSession login(*gclsData);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("mgr'pass")), LoginSession::Outcome::Denied);
    ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("MGR'PASS")), LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(gsUserID, QStringLiteral("MANAGER"));
    EXPECT_EQ(glSessionNum, 1);
    ASSERT_TRUE(login.rights());
    EXPECT_TRUE(login.rights()->rights().systemAccess);
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT UserName FROM tblLoginLog WHERE SessionNum = 1 AND LocationNum = 4"))
                  .toString(),
              QStringLiteral("MANAGER"));
}

INSTANTIATE_TEST_SUITE_P(Stores, LoginTest, everyStore(), storeName);

TEST(PasswordHash, HashesVerifyOnlyTheirOwnPassword)
{
    passwordHash::ScopedCheapHashing cheap;
    const QString password = QStringLiteral("Pässwörd ' \" ; --");
    const QString first = passwordHash::hash(password);
    const QString second = passwordHash::hash(password);
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_LE(first.size(), 127);
    EXPECT_FALSE(first.contains(password));
    EXPECT_TRUE(passwordHash::verify(first, password));
    EXPECT_TRUE(passwordHash::verify(second, password));
    EXPECT_FALSE(passwordHash::verify(first, password.toUpper()));
    for (const QString& damaged : {QString(), QStringLiteral("plain text"), first.left(first.size() - 4),
                                   QString(200, QLatin1Char('$'))}) {
        EXPECT_FALSE(passwordHash::verify(damaged, password)) << damaged.toStdString();
        EXPECT_FALSE(passwordHash::verify(damaged, damaged)) << damaged.toStdString();
    }
}

} // namespace
