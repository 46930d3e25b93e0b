// The shop's server enforces the users and their rights: each person logs on
// as a login of his own made by the user maintenance, and what his rights
// do not give the server itself refuses, whatever client he connects with.
// The connections here are made outside the program, as psql would make them.

#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/ShopServer.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/FolderState.h"
#include "schema/SchemaTools.h"
#include "schema/ShopGrants.h"
#include "schema/UpgradeSteps.h"
#include "shell/LoginSession.h"
#include "shell/PasswordHash.h"
#include "shell/UserAccounts.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QScopeGuard>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct PgConnClose {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, PgConnClose>;

// A connection of the person's own, as psql makes one; null when refused.
Connection connectAs(const dao::server::Settings& shop, const QString& userID, const QString& password)
{
    const dao::server::Settings person = dao::server::personalSettings(shop, userID, password);
    const QByteArray host = person.host.toUtf8(), port = QByteArray::number(person.port),
                     database = person.database.toUtf8(), user = person.role.toUtf8(),
                     secret = person.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "passfile", nullptr};
    const char* values[] = {host.constData(), port.constData(), database.constData(), user.constData(),
                            secret.constData(), "disable", "/nonexistent", nullptr};
    Connection conn(PQconnectdbParams(keys, values, 0));
    if (PQstatus(conn.get()) != CONNECTION_OK) { return nullptr; }
    return conn;
}

// Runs a statement in a transaction rolled back after it: the server's
// SQLSTATE when it refused it, "" when it ran.
QByteArray refusal(PGconn* conn, const QString& sql)
{
    PQclear(PQexec(conn, "BEGIN"));
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    QByteArray state;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        if (state.isEmpty()) { state = "?"; }
    }
    PQclear(result);
    PQclear(PQexec(conn, "ROLLBACK"));
    return state;
}

QString scalarOf(PGconn* conn, const QString& sql)
{
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
        ? QString::fromUtf8(PQgetvalue(result, 0, 0))
        : QStringLiteral("<failed: %1>").arg(QString::fromUtf8(PQresultErrorMessage(result)));
    PQclear(result);
    return value;
}

constexpr char kPermissionDenied[] = "42501";

class ServerLogins : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::File) {
            GTEST_SKIP() << "a data folder's files are the computer account's; it has no logins of the server to "
                            "refuse or allow";
        }
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbSystem());
        users::createFirstUser(*gclsData->dbSystem(), 1, QStringLiteral("MGRPASS"));
        // The manager logs in as the program does: the data opens as his login.
        LoginSession session(*gclsData);
        ASSERT_EQ(session.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")),
                  LoginSession::Outcome::LoggedIn)
            << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
        ASSERT_EQ(gclsData->serverSettings()->role,
                  dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Login,
                                            QStringLiteral("MANAGER")));
        // The clerk is made by the manager in the user maintenance: sales only.
        const auto outcome = accounts().save(clerk(QStringLiteral("CLERKPW"), true), manager());
        ASSERT_FALSE(outcome.refused) << outcome.refused->message.toStdString();
    }
    void TearDown() override { resetProgramState(); }

    users::UserAccounts accounts() const { return users::UserAccounts(*gclsData->dbSystem(), *gclsData); }
    static users::Editor manager() { return {{1, QStringLiteral("MANAGER")}, true}; }
    static users::UserSave clerk(const QString& password, bool adding)
    {
        users::UserSave save;
        save.adding = adding;
        save.row = {1, QStringLiteral("CLERK")};
        save.password = password;
        save.verify = password;
        save.fields = {{QStringLiteral("UserID"), QStringLiteral("CLERK")},
                       {QStringLiteral("LastName"), QStringLiteral("LAST")},
                       {QStringLiteral("FirstName"), QStringLiteral("FIRST")},
                       {QStringLiteral("LocationNum"), 1},
                       {QStringLiteral("modAccessviaAccess"), 0},
                       {QStringLiteral("modSales"), -1}};
        return save;
    }
    QString schema(dao::server::ShopDatabase which) const { return store.server().schemaOf(which); }
    QString users() const { return schema(dao::server::ShopDatabase::System) + QStringLiteral(".users"); }
    QString customers() const { return schema(dao::server::ShopDatabase::Data) + QStringLiteral(".tblcustomers"); }

    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Stores, ServerLogins, everyStore(), storeName);

TEST_P(ServerLogins, AClerksOwnConnectionCannotGiveItselfRightsNorChangeTheTables)
{
    const Connection conn = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    ASSERT_TRUE(conn) << "the clerk's login, made by the user maintenance, logs on";
    const QString denied = QString::fromLatin1(kPermissionDenied);
    const struct {
        const char* what;
        QString sql;
    } refused[] = {
        {"give itself a right in the users' table",
         QStringLiteral("UPDATE %1 SET modsystemaccess = -1, moduserSetup = -1 WHERE userid = 'CLERK'").arg(users())},
        {"add a user", QStringLiteral("INSERT INTO %1 (locationnum, userid) VALUES (1, 'INTRUDER')").arg(users())},
        {"change the manager's row", QStringLiteral("UPDATE %1 SET lastname = 'X' WHERE userid = 'MANAGER'").arg(users())},
        {"give its login rights through the user maintenance's function",
         QStringLiteral("SELECT %1.qz_set_login('CLERK', current_user, NULL, '{modSystemAccess,modUserSetup}', true)")
             .arg(schema(dao::server::ShopDatabase::System))},
        {"drop a table", QStringLiteral("DROP TABLE %1").arg(customers())},
        {"alter a table", QStringLiteral("ALTER TABLE %1 ADD COLUMN x integer").arg(customers())},
        {"make a table", QStringLiteral("CREATE TABLE %1.x (y integer)").arg(schema(dao::server::ShopDatabase::Data))},
        {"delete rows without Delete Authority", QStringLiteral("DELETE FROM %1").arg(customers())},
        {"read the workgroup's password hashes",
         QStringLiteral("SELECT passwordhash FROM %1.qz_workgroup_users").arg(schema(dao::server::ShopDatabase::System))},
        {"make a role", QStringLiteral("CREATE ROLE intruder LOGIN")},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(QString::fromLatin1(refusal(conn.get(), c.sql)), denied) << c.what;
    }
    // The user maintenance's rights reach the server: the clerk's login holds sales, and no other right.
    EXPECT_EQ(scalarOf(conn.get(), QStringLiteral("SELECT string_agg(b.rolname, ',' ORDER BY b.rolname) FROM "
                                                  "pg_auth_members m JOIN pg_roles b ON b.oid = m.roleid "
                                                  "WHERE m.member = (SELECT oid FROM pg_roles WHERE rolname = current_user)")),
              dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Everyone) + u','
                  + dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Right,
                                              QStringLiteral("modSales")));
    // What the clerk's rights give, the server lets him do: his own printers, a customer.
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("UPDATE %1 SET reportprintername = 'DESK' WHERE userid = 'CLERK'")
                                      .arg(users())),
              QByteArray());
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("UPDATE %1 SET lastname = lastname").arg(customers())), QByteArray());
    // Nobody reads a password's hash from the users' rows: the server keeps the verifier.
    EXPECT_EQ(scalarOf(conn.get(), QStringLiteral("SELECT count(*) FROM %1 WHERE password IS NOT NULL").arg(users())),
              QStringLiteral("0"));
}

TEST_P(ServerLogins, TheManagersConnectionDoesWhatHisRightsGiveAndNoDefinitions)
{
    const Connection conn = connectAs(store.server(), QStringLiteral("MANAGER"), QStringLiteral("MGRPASS"));
    ASSERT_TRUE(conn);
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("UPDATE %1 SET modsystemaccess = -1 WHERE userid = 'CLERK'").arg(users())),
              QByteArray());
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("DELETE FROM %1").arg(customers())), QByteArray());
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("DROP TABLE %1").arg(customers())), QByteArray(kPermissionDenied))
        << "definitions are the owner's alone";
    // A table the session makes for itself does not stand for the shop's
    // registry of logins: the functions cannot be turned on another shop's role.
    ASSERT_EQ(PgCluster::instance()->runAsOwner(QStringLiteral("postgres"), QStringLiteral("DO $$BEGIN CREATE ROLE \"othershop.victim\"; EXCEPTION WHEN duplicate_object THEN NULL; END$$")),
              QString());
    PQclear(PQexec(conn.get(), "BEGIN"));
    PQclear(PQexec(conn.get(), "CREATE TEMP TABLE qz_logins (account text, rolename text); "
                               "INSERT INTO qz_logins VALUES ('victim', 'othershop.victim')"));
    scalarOf(conn.get(), QStringLiteral("SELECT %1.qz_drop_login('victim')").arg(schema(dao::server::ShopDatabase::System)));
    EXPECT_EQ(scalarOf(conn.get(), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'othershop.victim'")),
              QStringLiteral("1"));
    PQclear(PQexec(conn.get(), "ROLLBACK"));
}

// The shop's database is named by whoever made it on the server, and every
// role of the shop carries its name: quotes, a placeholder, a letter outside
// the basic plane, or a try to end a function's body and add a statement.
// The shop gets its roles, a person's login is made, used and removed, and
// nothing else runs.
TEST_P(ServerLogins, AShopsDatabaseNamedAsTypedGetsItsRolesAndNothingElse)
{
    const QString names[] = {
        QStringLiteral("\U0001D516hop \u00e9t\u00e9"),
        QStringLiteral("o'b \"q\" %1 $qz$;CREATE ROLE qz_intruder;DO $qz$"),
    };
    const QString sales = QStringLiteral("modSales");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(PgCluster::instance()->runAsOwner(
                      QStringLiteral("postgres"),
                      QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE %2")
                          .arg(QString(name).replace(u'"', QStringLiteral("\"\"")), templateShop(QStringLiteral("storeshop")))),
                  QString());
        const dao::server::Settings shop = PgCluster::instance()->ownerSettings(name);
        try {
            schema::establishShopRoles(shop);
            const auto system = dao::Database::openServer(shop, dao::server::ShopDatabase::System);
            dao::server::setShopLogin(*system, QStringLiteral("O'BRIEN"), QStringLiteral("OBPW"), {sales});
            system->Close();
        } catch (const AppError& error) {
            ADD_FAILURE() << error.description().toStdString();
            continue;
        }
        {
            const Connection person = connectAs(shop, QStringLiteral("O'BRIEN"), QStringLiteral("OBPW"));
            ASSERT_TRUE(person);
            const QByteArray right =
                dao::server::shopRoleName(name, dao::server::RoleKind::Right, sales).toUtf8();
            const char* values[] = {right.constData()};
            PGresult* held = PQexecParams(person.get(), "SELECT pg_has_role(current_user, $1, 'MEMBER')::text || "
                                                        "(SELECT count(*) FROM pg_roles WHERE rolname = 'qz_intruder')",
                                          1, nullptr, values, nullptr, nullptr, 0);
            EXPECT_EQ(QByteArray(PQgetvalue(held, 0, 0)), "true0") << PQresultErrorMessage(held);
            PQclear(held);
        }
        const auto system = dao::Database::openServer(shop, dao::server::ShopDatabase::System);
        EXPECT_NO_THROW(dao::server::dropShopLogin(*system, QStringLiteral("O'BRIEN")));
        system->Close();
        EXPECT_FALSE(connectAs(shop, QStringLiteral("O'BRIEN"), QStringLiteral("OBPW")));
    }
}

TEST_P(ServerLogins, APasswordChangedOrAUserRemovedInTheProgramIsWhatTheServerAccepts)
{
    // Given a new password in the user maintenance: the server takes that one, not the old.
    const auto changed = accounts().save(clerk(QStringLiteral("NEWPW"), false), manager());
    ASSERT_FALSE(changed.refused) << changed.refused->message.toStdString();
    EXPECT_TRUE(connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("NEWPW")));
    EXPECT_FALSE(connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW")));

    // The program's login of that person opens the data as his login.
    LoginSession session(*gclsData);
    EXPECT_EQ(session.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("CLERKPW")), LoginSession::Outcome::Denied);
    EXPECT_EQ(messages.last().text, QStringLiteral("Invalid Login or Password"));
    ASSERT_EQ(session.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("NEWPW")), LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(gclsData->serverSettings()->role,
              dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Login, QStringLiteral("CLERK")));
    EXPECT_TRUE(gUserRights.sales);
    EXPECT_FALSE(gUserRights.systemAccess);

    // The clerk, logged in, cannot add a user through the program either: the server refuses.
    users::UserSave intruder = clerk(QStringLiteral("X"), true);
    intruder.fields[QStringLiteral("UserID")] = QStringLiteral("INTRUDER");
    EXPECT_ANY_THROW(accounts().save(intruder, manager()));

    // Removed by the manager, the clerk can no longer log on.
    ScopedScriptedMessages again;
    LoginSession managerSession(*gclsData);
    ASSERT_EQ(managerSession.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")),
              LoginSession::Outcome::LoggedIn);
    EXPECT_FALSE(accounts().remove({1, QStringLiteral("CLERK")}));
    EXPECT_FALSE(connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("NEWPW")));
}

// A person logged in (as the program logs on: his sessions own temporary
// views) is removed all the same: the manager is told where he works, his
// sessions end, and he can no longer log on.
TEST_P(ServerLogins, AUserLoggedInElsewhereIsRemovedAndHisSessionsEnd)
{
    const dao::server::Settings clerkLogin =
        dao::server::personalSettings(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    const auto workstation = dao::Database::openServer(clerkLogin, dao::server::ShopDatabase::Data);
    ASSERT_EQ(workstation->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers"))->toInt(), 0);
    const users::UserKey key{1, QStringLiteral("CLERK")};
    const QString here = dao::server::connectionName().mid(QStringLiteral("Quenzar ").size());
    EXPECT_EQ(accounts().loggedInAt(key), QStringList{here});

    try {
        EXPECT_FALSE(accounts().remove(key));
    } catch (const AppError& error) {
        FAIL() << error.description().toStdString();
    }
    EXPECT_FALSE(accounts().read(key));
    EXPECT_FALSE(connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW")));
    EXPECT_EQ(scalarOf(connectAs(store.server(), QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")).get(),
                       QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(clerkLogin.role)),
              QStringLiteral("0"));
    // The workstation's next action finds its session ended, and cannot log on again.
    EXPECT_THROW(workstation->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers")), AppError);
    EXPECT_EQ(accounts().loggedInAt(key), QStringList());
}

// What the user maintenance takes away, the person's open sessions are
// refused at once: the server checks the rights at each statement.
TEST_P(ServerLogins, ARightTakenAwayIsRefusedAtOnceOnThePersonsOpenSessions)
{
    const auto workstation = dao::Database::openServer(
        dao::server::personalSettings(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW")),
        dao::server::ShopDatabase::Data);
    const Connection own = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    ASSERT_TRUE(own);
    const auto addCustomer = [&](int number) {
        workstation->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, %1, "
                                            "'Baker')")
                                 .arg(number),
                             dao::dbFailOnError);
    };
    const QString psqlInsert =
        QStringLiteral("INSERT INTO %1 (locationnum, custnum, lastname) VALUES (1, 99, 'Olsen')").arg(customers());
    addCustomer(1);
    EXPECT_EQ(refusal(own.get(), psqlInsert), QByteArray());

    users::UserSave withoutSales = clerk(QString(), false);
    withoutSales.fields[QStringLiteral("modSales")] = 0;
    const auto outcome = accounts().save(withoutSales, manager());
    ASSERT_FALSE(outcome.refused) << outcome.refused->message.toStdString();

    EXPECT_THROW(addCustomer(2), AppError);
    EXPECT_EQ(refusal(own.get(), psqlInsert), QByteArray(kPermissionDenied));
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT Count(*) FROM tblCustomers")).toInt(), 1);
}

// Bringing the shop to a new version makes definitions, which only the
// shop's owner makes: a person's login asks the owner's password, the steps
// run as the owner, and the person then reads what they made, as himself.
TEST_P(ServerLogins, AnUpgradeOpenedByAPersonAsksTheOwnersPasswordAndRunsAsTheOwner)
{
    // The shop one step behind: its files' marks and its version row say so.
    const int last = schema::kSystemDBVersion;
    for (const auto which : {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System,
                             dao::server::ShopDatabase::Contracts}) {
        const auto db = dao::Database::openServer(store.server(), which);
        dao::Transaction transaction(*db);
        schema::markVersion(*db, last - 1);
        transaction.commit();
        db->Close();
    }
    ASSERT_EQ(PgCluster::instance()->runAsOwner(store.server().database,
                                                QStringLiteral("UPDATE %1.dbversion SET dbversion = %2")
                                                    .arg(schema(dao::server::ShopDatabase::System))
                                                    .arg(last - 1)),
              QString());
    schema::StepTable steps = schema::upgradeSteps();
    QStringList ranAs;
    steps.steps[std::size_t(last)] = [&ranAs](clsData& data) {
        ranAs << data.serverSettings()->role;
        data.dbData()->Execute(QStringLiteral("CREATE TABLE tblOwnersProbe (N LONG PRIMARY KEY)"), dao::dbFailOnError);
        return true;
    };
    QStringList asked;
    std::optional<QString> answer;
    shopServer::setOwnerPasswordPrompt([&](const QString& role, const QString& database) {
        asked << role + u'@' + database;
        return answer;
    });
    const auto unprompt = qScopeGuard([] { shopServer::setOwnerPasswordPrompt({}); });
    const QString managerLogin = gclsData->serverSettings()->role;
    const QString ownerAsked = PgCluster::owner() + u'@' + store.server().database;
    ScopedEndProgramThrows ends;

    // Not given: nothing is upgraded, and the program ends saying why.
    messages.clear();
    EXPECT_THROW(schema::CheckDatabaseVersion(*gclsData, steps), ProgramEnded);
    EXPECT_EQ(asked, QStringList{ownerAsked});
    EXPECT_TRUE(ranAs.isEmpty());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.last().title, QStringLiteral("Update Attempt Failed!"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("shop's owner"))) << messages.last().text.toStdString();

    // Given (the test server's owner logs on from the loopback address without one).
    asked.clear();
    messages.clear();
    answer = QStringLiteral("typed");
    schema::CheckDatabaseVersion(*gclsData, steps);
    EXPECT_EQ(asked, QStringList{ownerAsked});
    EXPECT_EQ(ranAs, QStringList{PgCluster::owner()});
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    // The person's session stays his own login, reading what the owner made.
    EXPECT_EQ(gclsData->serverSettings()->role, managerLogin);
    auto rs = gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT DBVersion FROM DBVersion"), dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields(0).Value().toInt(), last);
    rs->Close();
    EXPECT_NO_THROW(gclsData->dbData()->OpenRecordset(QStringLiteral("SELECT * FROM tblOwnersProbe"), dao::dbOpenSnapshot));
    const Connection conn = connectAs(store.server(), QStringLiteral("MANAGER"), QStringLiteral("MGRPASS"));
    ASSERT_TRUE(conn);
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("SELECT count(*) FROM %1.tblownersprobe")
                                      .arg(schema(dao::server::ShopDatabase::Data))),
              QByteArray());
    EXPECT_EQ(refusal(conn.get(), QStringLiteral("DROP TABLE %1.tblownersprobe").arg(schema(dao::server::ShopDatabase::Data))),
              QByteArray(kPermissionDenied));
    // Opened again, the shop is current: nobody is asked.
    asked.clear();
    schema::CheckDatabaseVersion(*gclsData, steps);
    EXPECT_TRUE(asked.isEmpty());
}

// What each right's windows write beyond its own area of the catalogue, and
// the rows they delete without Delete Authority, the server lets them do;
// other deletes stay Delete Authority's.
TEST_P(ServerLogins, EachRightsWindowsWriteWhatTheirWorkNeeds)
{
    users::UserSave books = clerk(QStringLiteral("BOOKSPW"), true);
    books.row = {1, QStringLiteral("BOOKS")};
    books.fields[QStringLiteral("UserID")] = QStringLiteral("BOOKS");
    books.fields[QStringLiteral("modSales")] = 0;
    books.fields[QStringLiteral("modCommissions")] = -1;
    const auto made = accounts().save(books, manager());
    ASSERT_FALSE(made.refused) << made.refused->message.toStdString();
    const Connection sales = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    const Connection accounting = connectAs(store.server(), QStringLiteral("BOOKS"), QStringLiteral("BOOKSPW"));
    ASSERT_TRUE(sales && accounting);
    const QString data = schema(dao::server::ShopDatabase::Data);
    const QString system = schema(dao::server::ShopDatabase::System);
    const struct {
        PGconn* who;
        const char* what;
        QString sql;
        bool allowed;
    } cases[] = {
        {sales.get(), "the order window removes an equipment line",
         QStringLiteral("DELETE FROM %1.tblorderdetail WHERE ordernum = 700 AND orderlineitem = 2").arg(data), true},
        {sales.get(), "an order is deleted only with Delete Authority",
         QStringLiteral("DELETE FROM %1.tblorderheader WHERE ordernum = 700").arg(data), false},
        {accounting.get(), "the accounting menu's tax code listing adds and deletes",
         QStringLiteral("INSERT INTO %1.tlkptaxcodes (taxcode, description) VALUES ('Z', 'Zero'); "
                        "DELETE FROM %1.tlkptaxcodes WHERE taxcode = 'Z'")
             .arg(data),
         true},
        {accounting.get(), "a tax group's save replaces its members",
         QStringLiteral("DELETE FROM %1.tlkptaxgroupitems WHERE taxgroupcode = 'NYC'").arg(data), true},
        {accounting.get(), "the accounting menu's programming provider window saves",
         QStringLiteral("UPDATE %1.tlkpprogrammingproviders SET programmingproviderdescription = 'X' WHERE false")
             .arg(data),
         true},
        {accounting.get(), "a programming provider is deleted only with Delete Authority",
         QStringLiteral("DELETE FROM %1.tlkpprogrammingproviders WHERE false").arg(data), false},
        {accounting.get(), "the Word invoice documents listing deletes a document",
         QStringLiteral("DELETE FROM %1.reports WHERE rptname = 'Invoice'").arg(system), true},
        {sales.get(), "a Word invoice document is the accounting menu's",
         QStringLiteral("DELETE FROM %1.reports WHERE rptname = 'Invoice'").arg(system), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.who, c.sql), c.allowed ? QByteArray() : QByteArray(kPermissionDenied)) << c.what;
    }
}

// The card and identity numbers as the shop keeps them, and as a person
// without the income and payout right is shown them.
struct MaskedNumber {
    const char* table;
    const char* column;
    const char* whole;
    const char* masked;
};
const MaskedNumber kMaskedNumbers[] = {
    {"tblOrderHeader", "CreditCardNumber", "4111222233334444", "****4444"},
    {"tblOrderHeader", "CCSecurityCode", "987", "****"},
    {"tblOrderHeader", "SocialSecurityNumber", "123-45-6789", "****6789"},
    {"tblOrderHeader", "DriversLicenseNumber", "D7654321", "****4321"},
    {"tblCustomers", "SocialSecurityNumber", "987-65-4321", "****4321"},
    {"tblCustomers", "DriversLicenseNumber", "L55", "****L55"},
    {"tlkpInstaller", "DriversLicenseNumber", "X1234", "****1234"},
};

class ServerNumbers : public ServerLogins {
protected:
    void SetUp() override
    {
        ServerLogins::SetUp();
        if (IsSkipped() || HasFatalFailure()) { return; }
        // The shop's owner keeps an order, a customer and an installer with their numbers.
        store.execute(QStringLiteral("DATA.MDB"),
                      QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, "
                                     "CreditCardNumber, CCSecurityCode, SocialSecurityNumber, DriversLicenseNumber) "
                                     "VALUES (1, 60, 700, 'Baker', '4111222233334444', '987', '123-45-6789', "
                                     "'D7654321'), (1, 61, 701, 'Empty', '', NULL, NULL, NULL)"));
        store.execute(QStringLiteral("DATA.MDB"),
                      QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, SocialSecurityNumber, "
                                     "DriversLicenseNumber) VALUES (1, 60, 'Baker', '987-65-4321', 'L55')"));
        store.execute(QStringLiteral("DATA.MDB"),
                      QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, "
                                     "DriversLicenseNumber) VALUES (1, 7, 'Ivan', 'X1234')"));
    }
    QString data() const { return schema(dao::server::ShopDatabase::Data); }
    QString numberOf(const MaskedNumber& c) const
    {
        return store.scalar(QStringLiteral("DATA.MDB"),
                            QStringLiteral("SELECT [%1] FROM [%2] WHERE LocationNum = 1 AND %3")
                                .arg(QLatin1String(c.column), QLatin1String(c.table),
                                     QLatin1String(c.table) == QLatin1String("tlkpInstaller")
                                         ? QStringLiteral("InstallerID = 7")
                                         : QStringLiteral("CustNum = 60")))
            .toString();
    }
};
INSTANTIATE_TEST_SUITE_P(Stores, ServerNumbers, everyStore(), storeName);

TEST_P(ServerNumbers, AClerksOwnConnectionReadsTheNumbersOnlyMaskedTheManagersWhole)
{
    const Connection clerk = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    const Connection manager = connectAs(store.server(), QStringLiteral("MANAGER"), QStringLiteral("MGRPASS"));
    ASSERT_TRUE(clerk && manager);
    const QString masked = dao::server::maskedSchemaOf(data());
    for (const MaskedNumber& c : kMaskedNumbers) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const QString where = QLatin1String(c.table) == QLatin1String("tlkpInstaller") ? QStringLiteral("installerid = 7")
                                                                                       : QStringLiteral("custnum = 60");
        const auto from = [&](const QString& schema) {
            return QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4").arg(QLatin1String(c.column), schema,
                                                                       QLatin1String(c.table), where);
        };
        // The table itself: the column, every column, or a condition on it.
        for (const QString& sql :
             {from(data()), QStringLiteral("SELECT * FROM %1.%2").arg(data(), QLatin1String(c.table)),
              QStringLiteral("SELECT count(*) FROM %1.%2 WHERE %3 LIKE '4%'")
                  .arg(data(), QLatin1String(c.table), QLatin1String(c.column))}) {
            EXPECT_EQ(refusal(clerk.get(), sql), QByteArray(kPermissionDenied)) << sql.toStdString();
        }
        EXPECT_EQ(scalarOf(clerk.get(), from(masked)), QLatin1String(c.masked));
        EXPECT_EQ(scalarOf(manager.get(), from(data())), QLatin1String(c.whole));
    }
    // An empty number stays empty; the other columns are the clerk's to read.
    EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT creditcardnumber || '|' || lastname FROM %1.tblorderheader "
                                                   "WHERE ordernum = 701").arg(masked)),
              QStringLiteral("|Empty"));
    EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT lastname FROM %1.tblorderheader WHERE ordernum = 700")
                                        .arg(data())),
              QStringLiteral("Baker"));
    // A stored query over the numbers reads as the person who runs it.
    const QString invoice = QStringLiteral("SELECT creditcardnumber FROM %1.qryreport_invoice WHERE ordernum = 700")
                                .arg(data());
    EXPECT_EQ(refusal(clerk.get(), invoice), QByteArray(kPermissionDenied));
    EXPECT_EQ(scalarOf(manager.get(), invoice), QStringLiteral("4111222233334444"));
}

TEST_P(ServerNumbers, TheProgramAsAClerkShowsTheNumbersMaskedAndKeepsThemWhole)
{
    LoginSession session(*gclsData);
    ASSERT_EQ(session.OkButtonClick(QStringLiteral("CLERK"), QStringLiteral("CLERKPW")), LoginSession::Outcome::LoggedIn);
    const auto db = gclsData->dbData();
    ASSERT_TRUE(db);
    // What the program reads, a table's rows and a stored query's, is masked; every field keeps its type.
    for (const MaskedNumber& c : kMaskedNumbers) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE LocationNum = 1 ORDER BY 2")
                                        .arg(QLatin1String(c.table)),
                                    dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields(QLatin1String(c.column)).Value(), QVariant(QLatin1String(c.masked)));
    }
    for (const char* from : {"tblOrderHeader", "qryReport_Invoice"}) {
        SCOPED_TRACE(from);
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT CreditCardNumber, InstallationCompleted FROM [%1] WHERE OrderNum = 700")
                .arg(QLatin1String(from)),
            dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields(0).Value(), QVariant(QStringLiteral("****4444")));
        EXPECT_EQ(rs->Fields(1).Type(), dao::dbBoolean);
    }

    // A save of other fields keeps the stored numbers; a number typed anew is stored whole.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE OrderNum = 700"), dao::dbOpenDynaset);
    rs->Edit();
    rs->Fields(QStringLiteral("FirstName")).setValue(QStringLiteral("Cleo"));
    rs->Update();
    for (const MaskedNumber& c : kMaskedNumbers) { EXPECT_EQ(numberOf(c), QLatin1String(c.whole)) << c.column; }
    rs->Edit();
    rs->Fields(QStringLiteral("CreditCardNumber")).setValue(QStringLiteral("5500000000000004"));
    rs->Fields(QStringLiteral("CCSecurityCode")).setValue(QVariant());
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("CreditCardNumber")).Value(), QVariant(QStringLiteral("****0004")));
    rs->Close();
    EXPECT_EQ(numberOf(kMaskedNumbers[0]), QStringLiteral("5500000000000004"));
    EXPECT_TRUE(numberOf(kMaskedNumbers[1]).isEmpty());
    EXPECT_EQ(store.scalar(QStringLiteral("DATA.MDB"), QStringLiteral("SELECT FirstName FROM tblOrderHeader WHERE "
                                                                     "OrderNum = 700")),
              QVariant(QStringLiteral("Cleo")));

    // A new row of the clerk's keeps its number whole, and its table's defaults.
    auto added = db->OpenRecordset(QStringLiteral("tblCustomers"), dao::dbOpenDynaset);
    added->AddNew();
    added->Fields(QStringLiteral("LocationNum")).setValue(1);
    added->Fields(QStringLiteral("CustNum")).setValue(62);
    added->Fields(QStringLiteral("SocialSecurityNumber")).setValue(QStringLiteral("111-22-3333"));
    added->Update();
    added->Close();
    EXPECT_EQ(store.scalar(QStringLiteral("DATA.MDB"),
                           QStringLiteral("SELECT SocialSecurityNumber FROM tblCustomers WHERE CustNum = 62")),
              QVariant(QStringLiteral("111-22-3333")));
}

TEST_P(ServerNumbers, TheMaskedViewsFollowTheTablesDefinitions)
{
    // The owner changes the tables, through their definitions or by
    // statements: a field added to a table of numbers, a number's field
    // dropped (which its view would block).
    struct Case {
        const char* how;
        const char* added;
        const char* droppedFrom;
        std::function<void(dao::Database&)> change;
    };
    const Case cases[] = {
        {"the tables' definitions", "Nickname", "tlkpInstaller",
         [](dao::Database& owner) {
             dao::TableDef customers = owner.TableDefs().Item(QStringLiteral("tblCustomers"));
             customers.Fields().Append(customers.CreateField(QStringLiteral("Nickname"), dao::dbText, 20));
             dao::TableDef installers = owner.TableDefs().Item(QStringLiteral("tlkpInstaller"));
             installers.Fields().Delete(QStringLiteral("DriversLicenseNumber"));
             installers.Fields().Delete(QStringLiteral("EIN_SSN"));
         }},
        {"statements", "Alias", "tblCustomers",
         [](dao::Database& owner) {
             owner.Execute(QStringLiteral("ALTER TABLE tblCustomers ADD COLUMN Alias TEXT(20)"), dao::dbFailOnError);
             owner.Execute(QStringLiteral("ALTER TABLE tblCustomers DROP COLUMN DriversLicenseNumber"), dao::dbFailOnError);
         }},
    };
    const QString masked = dao::server::maskedSchemaOf(data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        {
            const auto owner = store.openDatabase(QStringLiteral("DATA.MDB"));
            ASSERT_NO_THROW(c.change(*owner));
            owner->Execute(QStringLiteral("UPDATE tblCustomers SET [%1] = 'Bee' WHERE CustNum = 60").arg(QLatin1String(c.added)),
                           dao::dbFailOnError);
            owner->Close();
        }
        const Connection clerk = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
        ASSERT_TRUE(clerk);
        EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT %1 || '|' || socialsecuritynumber FROM %2.tblcustomers")
                                            .arg(QLatin1String(c.added), masked)),
                  QStringLiteral("Bee|****4321"));
        EXPECT_EQ(refusal(clerk.get(), QStringLiteral("SELECT * FROM %1.tblcustomers").arg(data())),
                  QByteArray(kPermissionDenied));
        EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                                       "table_schema = '%1' AND table_name = lower('%2') AND "
                                                       "column_name = 'driverslicensenumber'")
                                            .arg(masked, QLatin1String(c.droppedFrom))),
                  QStringLiteral("0"));
    }
    // A table left without numbers is read as it is.
    const Connection clerk = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    ASSERT_TRUE(clerk);
    EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT installer FROM %1.tlkpinstaller").arg(data())),
              QStringLiteral("Ivan"));
    EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                                   "c.relnamespace WHERE n.nspname = '%1' AND c.relname = "
                                                   "'tlkpinstaller'")
                                        .arg(masked)),
              QStringLiteral("0"));
}

// A statement that finds its table or view as it wants it (one that makes
// its table before each use) changes no definition: the masked views stand
// as they are, not set aside and made again. One that does change a table
// still has them follow it.
TEST_P(ServerNumbers, AStatementThatChangesNoDefinitionLeavesTheMaskedViewsStanding)
{
    const QString masked = dao::server::maskedSchemaOf(data());
    // The masked view of the customers, by its identity on the server: made
    // again, it is another.
    const auto maskedView = [&] {
        const Connection clerk = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
        EXPECT_TRUE(clerk);
        return scalarOf(clerk.get(), QStringLiteral("SELECT '%1.tblcustomers'::regclass::oid").arg(masked));
    };
    const QString before = maskedView();
    ASSERT_FALSE(before.isEmpty());
    const auto owner = store.openDatabase(QStringLiteral("DATA.MDB"));
    const struct {
        const char* sql;
        bool changes;
    } cases[] = {
        {"CREATE TABLE IF NOT EXISTS tblCustomers (LocationNum LONG)", false},
        {"CREATE TABLE IF NOT EXISTS [TBLCUSTOMERS] (LocationNum LONG)", false},
        {"DROP TABLE IF EXISTS NoSuchTable", false},
        {"DROP VIEW IF EXISTS \"No Such View\"", false},
        {"CREATE TABLE IF NOT EXISTS tblCustomers (LocationNum LONG); CREATE TABLE IF NOT EXISTS tlkpInstaller (LocationNum LONG)", false},
        {"CREATE TABLE IF NOT EXISTS SyncBook (TableName TEXT(64))", true},
        {"CREATE TABLE IF NOT EXISTS tblCustomers (LocationNum LONG); DROP TABLE IF EXISTS SyncBook", true},
    };
    QString last = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ASSERT_NO_THROW(owner->Execute(QString::fromLatin1(c.sql), dao::dbFailOnError));
        const QString now = maskedView();
        EXPECT_EQ(now != last, c.changes) << "the masked view made again";
        last = now;
    }
    owner->Close();
    const Connection clerk = connectAs(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW"));
    ASSERT_TRUE(clerk);
    EXPECT_EQ(scalarOf(clerk.get(), QStringLiteral("SELECT socialsecuritynumber FROM %1.tblcustomers").arg(masked)),
              QStringLiteral("****4321"));
}

} // namespace
