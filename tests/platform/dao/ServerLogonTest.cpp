// Logging on to the shop's server: each failure told apart and named by what
// to check, never by the secret; the secret kept in the user's password file;
// and the workgroup's accounts kept in a file or on the server by the same rules.

#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/Workgroup.h"
#include "tests/platform/dao/DaoTestSupport.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <functional>

namespace {

using dao::server::LogonFailure;

// A shop database of the test program's server, made as a shop's is.
const QString& logonDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { return QString(); }
        return pg->createShopDatabase(QStringLiteral("logon"));
    }();
    return name;
}

dao::server::Settings serverSettings()
{
    return PgCluster::instance()->ownerSettings(logonDatabase());
}

// A server is told as its settings name it: a "%" and a digit in a typed
// role, database or address (an IPv6 address's zone) stay as typed.
TEST(ServerDescription, TypedNamesAreToldAsTyped)
{
    dao::server::Settings s;
    s.host = QStringLiteral("fe80::1%2");
    s.port = 5433;
    s.role = QStringLiteral("clerk %1");
    s.database = QStringLiteral("shop %3");
    EXPECT_EQ(s.describe(), QStringLiteral("clerk %1@fe80::1%2:5433/shop %3"));
    LogonFailure kind = LogonFailure::Other;
    const QString text = dao::server::logonFailureText(s, QStringLiteral("database \"shop %3\" does not exist"), &kind);
    EXPECT_EQ(kind, LogonFailure::NoDatabase);
    EXPECT_TRUE(text.contains(QStringLiteral("at fe80::1%2:5433 has no database \"shop %3\"."))) << text.toStdString();
}

// A port of the loopback address nothing listens on.
TEST(PassFile, TheLineOfTheSameServerIsReplacedAndEveryOtherKept)
{
    dao::server::Settings s;
    s.host = QStringLiteral("shop.lan");
    s.port = 5433;
    s.database = QStringLiteral("shop");
    s.role = QStringLiteral("counter");
    struct Case {
        const char* what;
        QByteArray before;
        QString secret;
        QByteArray after;
    };
    const Case cases[] = {
        {"a new file", "", QStringLiteral("n3w"), "shop.lan:5433:shop:counter:n3w\n"},
        {"other servers, roles and comments kept, the line added last",
         "# the master\nmaster:5432:*:store1:m\\:x\nshop.lan:5433:shop:office:o\n", QStringLiteral("n3w"),
         "# the master\nmaster:5432:*:store1:m\\:x\nshop.lan:5433:shop:office:o\nshop.lan:5433:shop:counter:n3w\n"},
        {"the same four replaced where they stood, a second line of them gone",
         "a:1:b:c:d\nshop.lan:5433:shop:counter:old\nz:1:y:x:w\nshop.lan:5433:shop:counter:older", QStringLiteral("n3w"),
         "a:1:b:c:d\nshop.lan:5433:shop:counter:n3w\nz:1:y:x:w\n"},
        {"a colon and a backslash in the secret escaped", "", QStringLiteral("a:b\\c"),
         "shop.lan:5433:shop:counter:a\\:b\\\\c\n"},
        {"a line of another port is another server's", "shop.lan:5432:shop:counter:x\n", QStringLiteral("n3w"),
         "shop.lan:5432:shop:counter:x\nshop.lan:5433:shop:counter:n3w\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dao::server::passFileWithSecret(c.before, s, c.secret), c.after);
    }
    // A field of the settings with a colon is escaped when matched as when written.
    s.database = QStringLiteral("sh:op");
    const QByteArray once = dao::server::passFileWithSecret(QByteArray(), s, QStringLiteral("1"));
    EXPECT_EQ(once, "shop.lan:5433:sh\\:op:counter:1\n");
    EXPECT_EQ(dao::server::passFileWithSecret(once, s, QStringLiteral("2")), "shop.lan:5433:sh\\:op:counter:2\n");
}

TEST(ServerLogon, EachFailureNamesWhatToCheckAndNeverTheSecret)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(logonDatabase().isEmpty());
    ASSERT_EQ(pg->runAsOwner(logonDatabase(),
                             QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'clerk') "
                                            "THEN CREATE ROLE clerk LOGIN PASSWORD 'Right-Secret'; END IF; END $$")),
              QString());
    const QString wrongSecret = QStringLiteral("Wrong-S3cret-Never-Shown");
    struct Case {
        const char* what;
        std::function<void(dao::server::Settings&)> change;
        LogonFailure failure;
        QStringList named;     // what the description names
        QStringList notNamed;  // and what it does not
    };
    const int closed = PgCluster::closedPort();
    // A password file of the clerk's with a wrong secret, and one that is not there.
    TempFolder files;
    const QString wrongPassFile = files.file(QStringLiteral("pgpass"));
    const QString noPassFile = files.file(QStringLiteral("none"));
    const QString shopLogin =
        dao::server::shopRoleName(logonDatabase(), dao::server::RoleKind::Login, QStringLiteral("ANNA"));
    const QString typed = QStringLiteral("with the password typed");
    const QString passFile = QStringLiteral("password file");
    const Case cases[] = {
        {"nothing listens there", [&](dao::server::Settings& s) { s.port = closed; }, LogonFailure::Unreachable,
         {QStringLiteral("127.0.0.1:%1").arg(closed), QStringLiteral("address and port")}, {}},
        {"a wrong secret typed",
         [&](dao::server::Settings& s) {
             s.role = QStringLiteral("clerk");
             s.password = wrongSecret;
             s.passFile = wrongPassFile;
         },
         LogonFailure::Refused, {QStringLiteral("\"clerk\""), typed}, {passFile, QStringLiteral("capitals")}},
        {"a role the server does not know",
         [&](dao::server::Settings& s) {
             s.role = QStringLiteral("nobody");
             s.password = wrongSecret;
         },
         LogonFailure::Refused, {QStringLiteral("\"nobody\""), typed}, {passFile}},
        {"a wrong password of a user's login, whose passwords are in capitals",
         [&](dao::server::Settings& s) {
             s.role = shopLogin;
             s.password = wrongSecret;
         },
         LogonFailure::Refused, {u'"' + shopLogin + u'"', typed, QStringLiteral("capitals")}, {passFile}},
        {"no password typed, nor a password file",
         [&](dao::server::Settings& s) {
             s.role = QStringLiteral("clerk");
             s.password.clear();
             s.passFile = noPassFile;
         },
         LogonFailure::Refused, {QStringLiteral("\"clerk\""), QStringLiteral("no password was typed")}, {passFile}},
        {"no password typed, a wrong one in the password file",
         [&](dao::server::Settings& s) {
             s.role = QStringLiteral("clerk");
             s.password.clear();
             s.passFile = wrongPassFile;
         },
         LogonFailure::Refused, {QStringLiteral("\"clerk\""), passFile, wrongPassFile}, {typed}},
        {"no such database", [&](dao::server::Settings& s) { s.database = QStringLiteral("noshop"); },
         LogonFailure::NoDatabase, {QStringLiteral("\"noshop\""), QStringLiteral("database name")}, {}},
        {"nothing set", [&](dao::server::Settings& s) { s.host.clear(); }, LogonFailure::Settings,
         {QStringLiteral("address")}, {}},
    };
    {
        dao::server::Settings clerk = serverSettings();
        clerk.role = QStringLiteral("clerk");
        QFile file(wrongPassFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dao::server::passFileWithSecret(QByteArray(), clerk, wrongSecret));
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dao::server::Settings settings = serverSettings();
        c.change(settings);
        LogonFailure failure = LogonFailure::Other;
        try {
            dao::server::checkLogon(settings, &failure);
            ADD_FAILURE() << "the logon went through";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), dao::server::kLogonFailed);
            EXPECT_EQ(failure, c.failure) << e.description().toStdString();
            for (const QString& named : c.named) {
                EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
            }
            for (const QString& notNamed : c.notNamed) {
                EXPECT_FALSE(e.description().contains(notNamed)) << e.description().toStdString();
            }
            EXPECT_FALSE(e.description().contains(wrongSecret));
        }
    }
    // The right secret, given by the settings or by the password file, logs on.
    dao::server::Settings clerk = serverSettings();
    clerk.role = QStringLiteral("clerk");
    clerk.password = QStringLiteral("Right-Secret");
    EXPECT_NO_THROW(dao::server::checkLogon(clerk));
    TempFolder folder;
    clerk.password.clear();
    clerk.passFile = folder.file(QStringLiteral("pgpass"));
    QFile file(clerk.passFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dao::server::passFileWithSecret(QByteArray(), clerk, QStringLiteral("Right-Secret")));
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NO_THROW(dao::server::checkLogon(clerk));
    EXPECT_EQ(dao::server::passFileOf(clerk), clerk.passFile);
}

// The look whether the server answers, before the logon, goes out as the
// logon does: as the role, with the TLS mode and root certificate of the
// settings. A server that lets in only the shop's role over TLS sees no
// connection as the computer's own user (which it would refuse, and log),
// nor one without TLS; a root certificate that is not the server's stops the
// look before anything is sent, and the failure is named as a TLS one.
TEST(ServerLogon, TheLookWhetherTheServerAnswersGoesOutAsTheLogonDoes)
{
    QString why;
    std::unique_ptr<PgCluster> pg = PgCluster::startOwn(QString(), &why);
    ASSERT_NE(pg, nullptr) << why.toStdString();
    const QString certificate = pg->rootCertificate();
    if (certificate.isEmpty()) { GTEST_SKIP() << "the server was made without a certificate: it offers no TLS"; }
    const QString database = pg->createShopDatabase(QStringLiteral("tls"));
    ASSERT_FALSE(database.isEmpty());
    ASSERT_EQ(pg->runAsOwner(database, QStringLiteral("CREATE ROLE counter LOGIN PASSWORD 'Counter-Secret'")), QString());
    // The shop's role over TLS, and the owner of the tests; nobody else.
    {
        QFile hba(pg->socketFolder() + QStringLiteral("/data/pg_hba.conf"));
        ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write(QStringLiteral("local all %1 trust\nhost all %1 127.0.0.1/32 trust\n"
                                 "hostssl all counter 127.0.0.1/32 scram-sha-256\n")
                      .arg(PgCluster::owner())
                      .toUtf8());
    }
    ASSERT_EQ(pg->runAsOwner(database, QStringLiteral("SELECT pg_reload_conf()")), QString());
    QFile log(pg->socketFolder() + QStringLiteral("/log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The lines the server wrote since the last look.
    const auto logged = [&log] {
        QThread::msleep(200);
        return QString::fromUtf8(log.readAll());
    };
    logged();

    dao::server::Settings counter = pg->ownerSettings(database);
    counter.role = QStringLiteral("counter");
    counter.password = QStringLiteral("Counter-Secret");
    struct Case {
        const char* mode;
        bool rightCertificate;
    };
    for (const Case c : {Case{"require", true}, Case{"verify-ca", true}, Case{"verify-full", true}}) {
        SCOPED_TRACE(c.mode);
        counter.sslMode = QLatin1String(c.mode);
        counter.sslRootCert = certificate;
        EXPECT_NO_THROW(dao::server::checkLogon(counter));
        const QString lines = logged();
        EXPECT_FALSE(lines.contains(QStringLiteral("FATAL"))) << lines.toStdString();
    }

    // A root certificate of another server's.
    TempFolder folder;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), folder.file(QStringLiteral("other.key")),
                   QStringLiteral("-out"), folder.file(QStringLiteral("other.crt"))});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    counter.sslMode = QStringLiteral("verify-full");
    counter.sslRootCert = folder.file(QStringLiteral("other.crt"));
    LogonFailure failure = LogonFailure::Other;
    try {
        dao::server::checkLogon(counter, &failure);
        ADD_FAILURE() << "a server whose certificate the root does not sign was logged on to";
    } catch (const AppError& e) {
        EXPECT_EQ(failure, LogonFailure::Tls) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("verify-full"))) << e.description().toStdString();
    }
    const QString lines = logged();
    EXPECT_FALSE(lines.contains(QStringLiteral("FATAL"))) << lines.toStdString();
}

// The workgroup's rules over each place it may be kept.
enum class Place { File, Server };

class WorkgroupPlaces : public ::testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        if (GetParam() == Place::File) {
            place = dao::WorkgroupPlace(folder.file(QStringLiteral("SECURE.MDW")));
            dao::createWorkgroupFile(place.filePath(), QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF"));
            return;
        }
        ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
        ASSERT_FALSE(logonDatabase().isEmpty());
        server = PgCluster::instance()->ownerSettings(logonDatabase(), QStringLiteral("wg_"));
        dao::server::PostgresConnection::prepareShopDatabase(server);
        dao::prepareServerWorkgroup(server);
        // Made again, a workgroup there is left as it is.
        dao::prepareServerWorkgroup(server);
        place = dao::WorkgroupPlace::onServer(server);
    }

    dao::ScopedCheapWorkgroupHashing cheap;
    TempFolder folder;
    dao::server::Settings server;
    dao::WorkgroupPlace place;
};

TEST_P(WorkgroupPlaces, AccountsGroupsAndMembershipsKeepTheirRules)
{
    dao::GroupCollection groups(place);
    dao::UserCollection users(place);
    EXPECT_TRUE(groups.contains(QStringLiteral("admins")));
    EXPECT_TRUE(groups.contains(QStringLiteral("Users")));

    groups.Append(dao::Group(place, QStringLiteral("sysUsers"), QStringLiteral("pid")));
    EXPECT_EQ(errorNumberOf([&] { groups.Append(dao::Group(place, QStringLiteral("SYSUSERS"))); }),
              dao::Err::PropertyExists);
    users.Append(dao::User(QStringLiteral("Clerk"), QStringLiteral("ClerkPID"), QStringLiteral("o'ld; --")));
    EXPECT_EQ(errorNumberOf([&] { users.Append(dao::User(QStringLiteral("CLERK"))); }), dao::Err::PropertyExists);
    EXPECT_EQ(errorNumberOf([&] { users.Append(dao::User(QStringLiteral("  "))); }), dao::Err::InvalidArgument);
    dao::Group sysUsers = groups.Item(QStringLiteral("sysusers"));
    EXPECT_EQ(sysUsers.Name(), QStringLiteral("sysUsers"));
    EXPECT_EQ(sysUsers.PID(), QStringLiteral("pid"));
    sysUsers.Users().Append(sysUsers.CreateUser(QStringLiteral("clerk")));
    EXPECT_EQ(errorNumberOf([&] { sysUsers.Users().Append(sysUsers.CreateUser(QStringLiteral("Clerk"))); }),
              dao::Err::PropertyExists);
    EXPECT_EQ(errorNumberOf([&] { sysUsers.Users().Append(sysUsers.CreateUser(QStringLiteral("Ghost"))); }),
              dao::Err::ItemNotFound);

    EXPECT_EQ(users.Item(QStringLiteral("CLERK")).PID(), QStringLiteral("ClerkPID"));
    EXPECT_EQ(sysUsers.Users().names(), QStringList{QStringLiteral("Clerk")});
    users.Append(dao::User(QStringLiteral("Office"), QString(), QStringLiteral("x")));
    EXPECT_EQ(errorNumberOf([&] { sysUsers.Users().Item(QStringLiteral("Office")); }), dao::Err::ItemNotFound);
    EXPECT_TRUE(dao::checkWorkgroupAccount(place, QStringLiteral("clerk"), QStringLiteral("o'ld; --")));
    EXPECT_FALSE(dao::checkWorkgroupAccount(place, QStringLiteral("clerk"), QStringLiteral("O'LD; --")));

    users.setPassword(QStringLiteral("Clerk"), QStringLiteral("new"));
    EXPECT_TRUE(dao::checkWorkgroupAccount(place, QStringLiteral("Clerk"), QStringLiteral("new")));
    EXPECT_FALSE(dao::checkWorkgroupAccount(place, QStringLiteral("Clerk"), QStringLiteral("o'ld; --")));
    EXPECT_EQ(errorNumberOf([&] { users.setPassword(QStringLiteral("Ghost"), QStringLiteral("x")); }),
              dao::Err::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] { sysUsers.Users().setPassword(QStringLiteral("Clerk"), QStringLiteral("x")); }),
              dao::Err::InvalidOperation);

    // An account goes with its memberships; a group with its members' memberships.
    users.Delete(QStringLiteral("CLERK"));
    EXPECT_FALSE(users.contains(QStringLiteral("Clerk")));
    EXPECT_EQ(sysUsers.Users().Count(), 0);
    EXPECT_EQ(errorNumberOf([&] { users.Delete(QStringLiteral("Clerk")); }), dao::Err::ItemNotFound);
    EXPECT_FALSE(dao::checkWorkgroupAccount(place, QStringLiteral("Clerk"), QStringLiteral("new")));
    groups.Delete(QStringLiteral("SYSUSERS"));
    EXPECT_FALSE(groups.contains(QStringLiteral("sysUsers")));
    EXPECT_EQ(errorNumberOf([&] { groups.Delete(QStringLiteral("sysUsers")); }), dao::Err::ItemNotFound);
}

TEST_P(WorkgroupPlaces, APasswordIsKeptOnlyAsItsHash)
{
    dao::UserCollection(place).Append(dao::User(QStringLiteral("Clerk"), QString(), QStringLiteral("Plain-Secret-9")));
    QByteArray stored;
    if (GetParam() == Place::File) {
        QFile file(place.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        stored = file.readAll();
    } else {
        auto system = dao::Database::openServer(server, dao::server::ShopDatabase::System);
        stored = system->firstValue(QStringLiteral("SELECT PasswordHash FROM qz_workgroup_users WHERE Name = 'clerk'"), {})
                     .value_or(QVariant())
                     .toString()
                     .toUtf8();
        // The workgroup's tables are the layer's own, not the shop's.
        EXPECT_FALSE(system->objectNames(dao::Database::ObjectKind::Table).contains(QStringLiteral("qz_workgroup_users")));
    }
    EXPECT_FALSE(stored.contains("Plain-Secret-9"));
    EXPECT_TRUE(stored.contains("$argon2"));
}

INSTANTIATE_TEST_SUITE_P(Places, WorkgroupPlaces, ::testing::Values(Place::File, Place::Server),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             return std::string(info.param == Place::File ? "File" : "Server");
                         });

} // namespace
