// Workspaces: accounts of the workgroup file and transactions over several databases.

#include "DaoTestSupport.h"

#include "platform/dao/DaoError.h"

#include <QtCore/QFile>

using namespace dao;

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workgroup = folder.file(QStringLiteral("SECURE.MDW"));
        createWorkgroupFile(workgroup, QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF"));
        engine().setSystemDB(workgroup);
    }
    void TearDown() override { engine().setSystemDB(QString()); }

    TempFolder folder;
    QString workgroup;
};

TEST_F(WorkspaceTest, AccountsAreCheckedAgainstTheWorkgroupFile)
{
    auto ws = engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("quenzaradmin"), QStringLiteral("1234ABCDEF"),
                                       dbUseJet);
    EXPECT_EQ(ws->Name(), QStringLiteral("New"));
    EXPECT_EQ(errorNumberOf([&] {
                  engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("QuenzarAdmin"),
                                           QStringLiteral("1234abcdef"), dbUseJet);
              }),
              Err::WorkgroupLogon);
    EXPECT_EQ(errorNumberOf([&] {
                  engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("Nobody"), QString(), dbUseJet);
              }),
              Err::WorkgroupLogon);
    // Other kinds of workspace are made without a check.
    EXPECT_NO_THROW(engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("Admin"), QString(), dbUseODBC));

    engine().setSystemDB(folder.file(QStringLiteral("NONE.MDW")));
    EXPECT_EQ(errorNumberOf([&] {
                  engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("QuenzarAdmin"),
                                           QStringLiteral("1234ABCDEF"), dbUseJet);
              }),
              Err::FileNotFound);

    // The password is kept only as a hash.
    QFile file(workgroup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("1234ABCDEF"));
    EXPECT_TRUE(bytes.contains("$argon2"));
}

TEST_F(WorkspaceTest, UsersAndGroupMembership)
{
    auto ws = engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF"),
                                       dbUseJet);
    ws->Groups().Append(ws->CreateGroup(QStringLiteral("sysUsers"), QStringLiteral("pid")));
    ws->Users().Append(ws->CreateUser(QStringLiteral("Clerk"), QStringLiteral("Clerk"), QStringLiteral("secret")));
    Group group = ws->Groups().Item(QStringLiteral("SYSUSERS"));
    group.Users().Append(group.CreateUser(QStringLiteral("clerk")));

    EXPECT_TRUE(ws->Users().contains(QStringLiteral("CLERK")));
    EXPECT_EQ(ws->Users().Item(QStringLiteral("clerk")).PID(), QStringLiteral("Clerk"));
    EXPECT_EQ(group.Users().names(), QStringList{QStringLiteral("Clerk")});
    EXPECT_EQ(errorNumberOf([&] { ws->Users().Append(ws->CreateUser(QStringLiteral("CLERK"), {}, {})); }),
              Err::PropertyExists);
    EXPECT_EQ(errorNumberOf([&] { ws->Users().Item(QStringLiteral("Ghost")); }), Err::ItemNotFound);
    EXPECT_NO_THROW(engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("Clerk"), QStringLiteral("secret"),
                                             dbUseJet));

    group.Users().Delete(QStringLiteral("CLERK"));
    EXPECT_EQ(group.Users().Count(), 0);
    ws->Users().Delete(QStringLiteral("clerk"));
    EXPECT_FALSE(ws->Users().contains(QStringLiteral("Clerk")));
    EXPECT_EQ(errorNumberOf([&] { ws->Users().Delete(QStringLiteral("clerk")); }), Err::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] {
                  engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("Clerk"), QStringLiteral("secret"),
                                           dbUseJet);
              }),
              Err::WorkgroupLogon);
}

TEST_F(WorkspaceTest, AnAccountTakesANewPasswordAndOnlyThatAccount)
{
    auto ws = engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF"),
                                       dbUseJet);
    ws->Groups().Append(ws->CreateGroup(QStringLiteral("sysUsers")));
    ws->Users().Append(ws->CreateUser(QStringLiteral("Clerk"), QStringLiteral("Clerk"), QStringLiteral("old")));
    ws->Groups().Item(QStringLiteral("sysUsers")).Users().Append(User(QStringLiteral("Clerk")));

    ws->Users().setPassword(QStringLiteral("CLERK"), QStringLiteral("new"));
    EXPECT_TRUE(checkWorkgroupAccount(workgroup, QStringLiteral("Clerk"), QStringLiteral("new")));
    EXPECT_FALSE(checkWorkgroupAccount(workgroup, QStringLiteral("Clerk"), QStringLiteral("old")));
    EXPECT_TRUE(checkWorkgroupAccount(workgroup, QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF")));
    EXPECT_TRUE(ws->Groups().Item(QStringLiteral("sysUsers")).Users().contains(QStringLiteral("Clerk")));

    EXPECT_EQ(errorNumberOf([&] { ws->Users().setPassword(QStringLiteral("Ghost"), QStringLiteral("x")); }),
              Err::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] {
                  ws->Groups().Item(QStringLiteral("sysUsers")).Users().setPassword(QStringLiteral("Clerk"),
                                                                                   QStringLiteral("x"));
              }),
              Err::InvalidOperation);
    EXPECT_TRUE(checkWorkgroupAccount(workgroup, QStringLiteral("Clerk"), QStringLiteral("new")));
}

TEST_F(WorkspaceTest, TransactionsSpanEveryOpenDatabase)
{
    auto ws = engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("QuenzarAdmin"), QStringLiteral("1234ABCDEF"),
                                       dbUseJet);
    auto data = ws->CreateDatabase(folder.file(QStringLiteral("DATA.MDB")));
    auto system = ws->CreateDatabase(folder.file(QStringLiteral("System.MDB")));
    data->Execute(QStringLiteral("CREATE TABLE A (X INTEGER)"));
    system->Execute(QStringLiteral("CREATE TABLE B (X INTEGER)"));
    auto rows = [](const std::shared_ptr<Database>& db, const char* table) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table), dbOpenSnapshot);
        return rs->Fields(0).Value().toInt();
    };

    ws->BeginTrans();
    data->Execute(QStringLiteral("INSERT INTO A VALUES (1)"));
    system->Execute(QStringLiteral("INSERT INTO B VALUES (1)"));
    ws->Rollback();
    EXPECT_EQ(rows(data, "A"), 0);
    EXPECT_EQ(rows(system, "B"), 0);

    ws->BeginTrans();
    data->Execute(QStringLiteral("INSERT INTO A VALUES (1)"));
    ws->BeginTrans();
    system->Execute(QStringLiteral("INSERT INTO B VALUES (2)"));
    ws->Rollback();   // the inner level only
    system->Execute(QStringLiteral("INSERT INTO B VALUES (3)"));
    ws->CommitTrans();
    EXPECT_EQ(ws->transactionLevel(), 0);
    // Another connection sees what the outer commit wrote.
    auto reader = Database::open(folder.file(QStringLiteral("System.MDB")));
    EXPECT_EQ(rows(reader, "B"), 1);
    EXPECT_EQ(rows(Database::open(folder.file(QStringLiteral("DATA.MDB"))), "A"), 1);

    EXPECT_EQ(errorNumberOf([&] { ws->CommitTrans(); }), Err::NoTransaction);
    EXPECT_EQ(errorNumberOf([&] { data->Rollback(); }), Err::NoTransaction);

    // A database's own transaction.
    data->BeginTrans();
    data->Execute(QStringLiteral("DELETE FROM A"));
    data->Rollback();
    EXPECT_EQ(rows(data, "A"), 1);
    ws->Close();
    EXPECT_FALSE(data->isOpen());
}
