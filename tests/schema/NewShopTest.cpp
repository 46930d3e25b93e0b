// A new shop's data made on its server: the three schemas at the current
// version, equal definition for definition and row count for row count to a
// new folder opened for the first time, with the workgroup account; made
// whole or not at all. An older shop's schemas on the server brought to the
// current version by the upgrade steps as a folder's files are: each step
// once, whichever workstations open it at once, and a run cut short in a
// step goes on from the step before it.

#include "core/ProgramEnd.h"
#include "core/ShopServer.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/CatalogueFiles.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

using namespace schema;
using dao::server::ShopDatabase;

namespace {

const Db kDatabases[] = {Db::Data, Db::System, Db::Contracts};


const QString& shopDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        return pg ? pg->createShopDatabase(QStringLiteral("newshop")) : QString();
    }();
    return name;
}

// Each table with its number of rows, one line a table.
QStringList rowCounts(dao::Database& db)
{
    QStringList lines;
    for (const QString& table : db.objectNames(dao::Database::ObjectKind::Table)) {
        const auto count = db.firstValue(QStringLiteral("SELECT Count(*) FROM [%1]").arg(table));
        // (The server gives the names in lower case.)
        lines << QStringLiteral("%1 %2").arg(table.toLower(), count ? count->toString() : QStringLiteral("?"));
    }
    lines.sort();
    return lines;
}

// A database's definitions without the fields' positions, each field and
// index line under its table's name, sorted: a field a step retyped comes
// last on the server (its column is added again there), where a file keeps
// it in its place; index names compare without regard to case.
QStringList definitionsByName(dao::Database& db)
{
    static const QRegularExpression position(QStringLiteral(" #\\d+ "));
    QStringList out;
    QString table;
    for (QString line : schematest::definitionLines(db)) {
        if (line.startsWith(QLatin1String("table "))) {
            table = line.section(u' ', 1, 1);
        } else if (line.startsWith(QLatin1String("  index "))) {
            // The listings' indexes are made with a shop on its server by its
            // owner, and in a folder when a listing first opens: no part of
            // the definitions a new shop and a new folder share.
            if (line.startsWith(QLatin1String("  index qz_listing_"), Qt::CaseInsensitive)) { continue; }
            // An index a statement made (not the table definition) is named
            // as the server folds it.
            line = table + line.toLower();
        } else if (line.startsWith(QLatin1String("  "))) {
            line = table + line.replace(position, QStringLiteral(" "));
        }
        out << line;
    }
    out.sort();
    return out;
}

// The lines of `actual` and `expected` that differ, marked "-" (expected) and "+" (actual).
QStringList differingLines(const QStringList& actual, const QStringList& expected)
{
    QStringList out;
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (actual.value(i) == expected.value(i)) { continue; }
        out << QStringLiteral("- ") + expected.value(i) << QStringLiteral("+ ") + actual.value(i);
    }
    return out;
}

class NewShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
        ASSERT_FALSE(shopDatabase().isEmpty());
        ASSERT_EQ(highestContiguousStep(), kSystemDBVersion) << "the steps are not all registered";
        QSettings().remove(QStringLiteral("Database"));
        // A schema set of each test's own.
        server = PgCluster::instance()->ownerSettings(shopDatabase(), QStringLiteral("ns_"));
    }
    void TearDown() override
    {
        shopServer::setNewShopHook({});
        setStepCommitHook({});
        QSettings().remove(QStringLiteral("Database"));
    }

    std::shared_ptr<dao::Database> onServer(Db which) { return dao::Database::openServer(server, schema::shopDatabaseOf(which)); }

    // Which of the shop's schemas, and of the ones it is made in, are there.
    QStringList shopSchemas()
    {
        QList<QByteArray> names;
        for (const QString& name : {server.dataSchema, server.systemSchema, server.contractsSchema}) {
            names << name.toLower().toUtf8() << "qznew_" + name.toLower().toUtf8();
        }
        dao::server::PostgresConnection conn(server, ShopDatabase::System);
        QStringList there;
        for (const QStringList& row : conn.catalogueRows("SELECT nspname::text FROM pg_namespace WHERE nspname IN "
                                                         "($1, $2, $3, $4, $5, $6) ORDER BY nspname",
                                                         names)) {
            there << row.value(0);
        }
        return there;
    }
    // The shop's three schemas, as shopSchemas() lists them.
    QStringList madeSchemas() const
    {
        QStringList names{server.dataSchema.toLower(), server.systemSchema.toLower(), server.contractsSchema.toLower()};
        names.sort();
        return names;
    }

    dao::ScopedCheapWorkgroupHashing cheap;
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    dao::server::Settings server;
};

TEST_F(NewShopTest, AShopMadeOnTheServerIsANewFolderOpenedForTheFirstTime)
{
    EXPECT_TRUE(shopServer::holdsNoShop(server));
    shopServer::makeNewShop(server, QStringLiteral("Shop-Secret"));
    EXPECT_FALSE(shopServer::holdsNoShop(server));
    EXPECT_TRUE(messages.shown().isEmpty());

    // The folder, made and opened as a first run does.
    TempFolder folder;
    createNewDataFolder(folder.path(), QStringLiteral("Folder-Secret"));
    {
        clsData opened;
        opened.setDBPath(folder.path());
        opened.setDBType(QStringLiteral("ACCESS"));
        setSchemaCheck(checkOpenedSchema);
        opened.dbOpenAccess();
        setSchemaCheck({});
    }
    for (Db which : kDatabases) {
        SCOPED_TRACE(databaseFileName(which).toStdString());
        auto file = dao::Database::open(folder.file(databaseFileName(which)));
        auto shop = onServer(which);
        EXPECT_EQ(schematest::differencesFromCatalogue(*shop, which, kSystemDBVersion), QStringList());
        EXPECT_EQ(differingLines(definitionsByName(*shop), definitionsByName(*file)), QStringList());
        EXPECT_EQ(rowCounts(*shop), rowCounts(*file));
    }
    EXPECT_EQ(onServer(Db::System)->firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion"))->toInt(),
              kSystemDBVersion);

    // The account the global data object uses, with its password, in both groups.
    const dao::WorkgroupPlace workgroup = dao::WorkgroupPlace::onServer(server);
    EXPECT_TRUE(dao::checkWorkgroupAccount(workgroup, workgroupUserId(), QStringLiteral("Shop-Secret")));
    EXPECT_FALSE(dao::checkWorkgroupAccount(workgroup, workgroupUserId(), QStringLiteral("Folder-Secret")));
    for (const char* group : {"Admins", "Users"}) {
        EXPECT_TRUE(dao::GroupCollection(workgroup).Item(QLatin1String(group)).Users().contains(workgroupUserId()))
            << group;
    }

    // Opened as the program opens the shop's server: nothing left to upgrade.
    QList<int> committed;
    setStepCommitHook([&committed](int step, Db) { committed << step; });
    clsData data;
    data.useServer(server);
    setSchemaCheck(checkOpenedSchema);
    data.dbOpenODBC();
    setSchemaCheck({});
    EXPECT_EQ(committed, QList<int>());
    EXPECT_EQ(data.LocationNum(), 1);
    EXPECT_EQ(shopSchemas(), madeSchemas());
}

TEST_F(NewShopTest, AShopIsMadeWholeOrNotAtAllAndTheNextTryGoesOn)
{
    // Each try fails one stage further on than the one before; each leaves
    // no schema of the shop's, and the last one, that fails nowhere, makes it.
    const QStringList stages{QStringLiteral("schemas"), QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"),
                             QStringLiteral("Contracts.MDB"), QStringLiteral("workgroup"), QStringLiteral("step 1"),
                             QStringLiteral("step 12"), QStringLiteral("step %1").arg(kSystemDBVersion),
                             QStringLiteral("upgraded")};
    QString failAt;
    QStringList reached;
    const auto reach = [&](const QString& stage) {
        reached << stage;
        if (stage == failAt) { dao::raiseWith(dao::Err::ReservedError, QStringLiteral("stopped at ") + stage); }
    };
    shopServer::setNewShopHook(reach);
    setStepCommitHook([&](int step, Db which) {
        if (which == Db::System) { reach(QStringLiteral("step %1").arg(step)); }
    });
    for (const QString& stage : stages) {
        SCOPED_TRACE(stage.toStdString());
        failAt = stage;
        reached.clear();
        try {
            shopServer::makeNewShop(server);
            ADD_FAILURE() << "made whole";
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), QStringLiteral("stopped at ") + stage);
        }
        EXPECT_EQ(reached.value(reached.size() - 1), stage);
        EXPECT_EQ(shopSchemas(), QStringList());
        EXPECT_TRUE(shopServer::holdsNoShop(server));
    }

    // A run cut short (the program ended) leaves its schemas: the next run drops them.
    dao::server::Settings left = server;
    left.dataSchema = QStringLiteral("qznew_") + server.dataSchema;
    left.systemSchema = QStringLiteral("qznew_") + server.systemSchema;
    left.contractsSchema = QStringLiteral("qznew_") + server.contractsSchema;
    dao::server::PostgresConnection::prepareShopDatabase(left);
    dao::Database::openServer(left, ShopDatabase::Data)
        ->Execute(QStringLiteral("CREATE TABLE LeftOver (Id LONG PRIMARY KEY)"), dao::dbFailOnError);

    failAt.clear();
    shopServer::makeNewShop(server);
    EXPECT_EQ(shopSchemas(), madeSchemas());
    EXPECT_FALSE(onServer(Db::Data)->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("LeftOver")));
    EXPECT_EQ(onServer(Db::System)->firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion"))->toInt(),
              kSystemDBVersion);
}

TEST_F(NewShopTest, AServerThatHoldsAShopsDataAlreadyIsLeftAsItIs)
{
    dao::server::PostgresConnection::prepareShopDatabase(server);
    onServer(Db::Contracts)->Execute(QStringLiteral("CREATE TABLE Kept (Id LONG PRIMARY KEY)"), dao::dbFailOnError);
    EXPECT_FALSE(shopServer::holdsNoShop(server));
    try {
        shopServer::makeNewShop(server);
        ADD_FAILURE() << "made over the shop's data";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), dao::Err::DatabaseExists);
        EXPECT_TRUE(error.description().contains(server.database)) << error.description().toStdString();
    }
    EXPECT_TRUE(onServer(Db::Contracts)->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Kept")));
    EXPECT_FALSE(onServer(Db::System)->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("DBVersion")));

    // Empty schemas (made by hand before the first run) are no shop's data.
    dao::server::PostgresConnection::dropShopSchemas(server);
    dao::server::PostgresConnection::prepareShopDatabase(server);
    EXPECT_TRUE(shopServer::holdsNoShop(server));
    shopServer::makeNewShop(server);
    EXPECT_TRUE(onServer(Db::System)->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("DBVersion")));
}

TEST_F(NewShopTest, OneWorkstationMakesTheShopAtATime)
{
    // Another workstation is making it: this one waits, then says so and makes nothing.
    QSettings().setValue(QStringLiteral("Database/UpgradeWaitSeconds"), 1);
    auto other = dao::server::PostgresConnection::lockShop(server, shopServer::kNewShopLock, 1000);
    ASSERT_NE(other, nullptr);
    try {
        shopServer::makeNewShop(server);
        ADD_FAILURE() << "made while another workstation makes it";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), dao::Err::RecordLocked);
        EXPECT_TRUE(error.description().contains(QStringLiteral("Another workstation"))) << error.description().toStdString();
    }
    EXPECT_EQ(shopSchemas(), QStringList());
    other.reset();
    shopServer::makeNewShop(server);
    EXPECT_EQ(shopSchemas(), madeSchemas());
}

// Opens the data object with `check` as its schema check.
void openWith(clsData& data, SchemaCheck check)
{
    setSchemaCheck(std::move(check));
    const auto restore = qScopeGuard([] { setSchemaCheck({}); });
    if (data.DBType() == QLatin1String("ODBC")) {
        data.dbOpenODBC();
    } else {
        data.dbOpenAccess();
    }
}

// A shop's schemas on the server at version 0, beside a new folder, the
// two brought up in the same way.
class OlderShopTest : public NewShopTest {
protected:
    void SetUp() override
    {
        NewShopTest::SetUp();
        dao::server::PostgresConnection::prepareShopDatabase(server);
        shopServer::makeBaseSchemas(server);
    }

    // Opens the shop's server with `check`; answers the steps it committed.
    QList<int> openServer(SchemaCheck check)
    {
        QList<int> committed;
        setStepCommitHook([&committed](int step, Db which) {
            if (which == Db::System) { committed << step; }
        });
        const auto restore = qScopeGuard([] { setStepCommitHook({}); });
        clsData data;
        data.useServer(server);
        openWith(data, std::move(check));
        return committed;
    }
    void openFolder(SchemaCheck check)
    {
        clsData data;
        data.setDBPath(folder.path());
        data.setDBType(QStringLiteral("ACCESS"));
        openWith(data, std::move(check));
    }
    // Brings the server's schemas and the folder to `version` as a program
    // that knows no later step: its open is left after the check, since the
    // location's settings it reads next come with later steps.
    void bringBothTo(int version)
    {
        struct Stopped {};
        const StepTable older = stepsUpTo(version);
        const SchemaCheck upToOlder = [&older](clsData& data) {
            CheckDatabaseVersion(data, older);
            throw Stopped{};
        };
        EXPECT_THROW(openServer(upToOlder), Stopped);
        EXPECT_THROW(openFolder(upToOlder), Stopped);
    }
    // The server's schemas and the folder's files read back the same.
    void expectServerAsFolder(int version)
    {
        for (Db which : kDatabases) {
            SCOPED_TRACE(databaseFileName(which).toStdString());
            auto file = dao::Database::open(folder.file(databaseFileName(which)));
            auto shop = onServer(which);
            EXPECT_EQ(differingLines(definitionsByName(*shop), definitionsByName(*file)), QStringList());
            EXPECT_EQ(rowCounts(*shop), rowCounts(*file));
            EXPECT_EQ(markedVersion(*shop), std::optional<int>(version));
            EXPECT_EQ(markedVersion(*file), std::optional<int>(version));
        }
        EXPECT_EQ(onServer(Db::System)->firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion"))->toInt(), version);
    }
    static QList<int> stepsAfter(int version)
    {
        QList<int> steps;
        for (int n = version + 1; n <= kSystemDBVersion; ++n) { steps << n; }
        return steps;
    }

    TempFolder folder;
};

class OlderShopFromVersion : public OlderShopTest, public ::testing::WithParamInterface<int> {};

TEST_P(OlderShopFromVersion, IsBroughtToTheCurrentVersionAsAFolderIs)
{
    const int version = GetParam();
    createNewDataFolder(folder.path(), QStringLiteral("Folder-Secret"));
    if (version > 0) { bringBothTo(version); }
    EXPECT_EQ(openServer(checkOpenedSchema), stepsAfter(version));
    openFolder(checkOpenedSchema);
    EXPECT_TRUE(messages.shown().isEmpty());
    expectServerAsFolder(kSystemDBVersion);
    for (Db which : kDatabases) {
        EXPECT_EQ(schematest::differencesFromCatalogue(*onServer(which), which, kSystemDBVersion), QStringList());
    }
    // As the folder's, the upgraded shop's rows are marked for the stores'
    // master as they are written, and the pays window's stored query writes through.
    auto data = onServer(Db::Data);
    data->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, InMaster) VALUES (1, 9, 'NEW', -1)"),
                  dao::dbFailOnError);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT IIf(InMaster = 0 AND Len(UniqueGUID) = 38, 'marked', 'not marked') "
                                              "FROM tblCustomers WHERE CustNum = 9"))
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("marked"));
    data->Execute(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName) VALUES (7, 'SEVEN')"), dao::dbFailOnError);
    data->Execute(QStringLiteral("INSERT INTO sysQuery_PromotionLink (PromoID, ReceiverNum, PaysInstallation) VALUES (7, 1, -1)"),
                  dao::dbFailOnError);
    EXPECT_EQ(data->firstValue(QStringLiteral("SELECT Count(*) FROM tblPromotionDetail WHERE PromoID = 7 AND PaysInstallation <> 0"))
                  .value_or(QVariant())
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(BaseAndMidVersion, OlderShopFromVersion, ::testing::Values(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Version" + std::to_string(info.param);
                         });

TEST_F(OlderShopTest, TwoWorkstationsOpeningAtOnceUpgradeItOnce)
{
    // The other workstation starts while this one is between two steps, and
    // waits for it on the server; then finds the shop at the current version.
    QProcess other;
    other.setProcessChannelMode(QProcess::SeparateChannels);
    dao::server::PostgresConnection watcher(server, ShopDatabase::System);
    const auto waiting = [&watcher] {
        return watcher
            .catalogueRows("SELECT count(*)::text FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                           "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())",
                           {})
            .value(0)
            .value(0);
    };
    QList<int> committed;
    setStepCommitHook([&](int step, Db which) {
        if (which != Db::System) { return; }
        committed << step;
        if (step != 3) { return; }
        other.start(inBuild(FOLDER_PROBE),
                    {QStringLiteral("open-server"), server.host, QString::number(server.port), server.database,
                     server.role, server.dataSchema, server.systemSchema, server.contractsSchema});
        ASSERT_TRUE(other.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        while (waiting() != QLatin1String("1") && waited.elapsed() < 60000) { QThread::msleep(50); }
        ASSERT_EQ(waiting(), QStringLiteral("1")) << "the other workstation does not wait";
    });
    clsData data;
    data.useServer(server);
    openWith(data, checkOpenedSchema);
    setStepCommitHook({});

    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()), QString()) << "the other workstation ran steps";
    EXPECT_EQ(committed, stepsAfter(0));
    EXPECT_EQ(onServer(Db::System)->firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion"))->toInt(),
              kSystemDBVersion);
}

TEST_F(OlderShopTest, AStepFailingMidwayLeavesTheLastWholeStepAndTheNextOpenGoesOn)
{
    // Step 13 does its work on the server, then fails before its commit:
    // the schemas are as a folder brought to version 12.
    StepTable failing = upgradeSteps();
    const UpgradeStep real = failing.steps[13];
    failing.steps[13] = [real](clsData& data) {
        real(data);
        dao::raiseWith(dao::Err::ReservedError, QStringLiteral("stopped in step 13"));
        return true;
    };
    EXPECT_THROW(openServer([&failing](clsData& data) { CheckDatabaseVersion(data, failing); }), AppError);
    createNewDataFolder(folder.path(), QStringLiteral("Folder-Secret"));
    struct Stopped {};
    const StepTable older = stepsUpTo(12);
    EXPECT_THROW(openFolder([&older](clsData& data) {
                     CheckDatabaseVersion(data, older);
                     throw Stopped{};
                 }),
                 Stopped);
    expectServerAsFolder(12);

    // The next open goes on with step 13.
    EXPECT_EQ(openServer(checkOpenedSchema), stepsAfter(12));
    for (Db which : kDatabases) {
        SCOPED_TRACE(databaseFileName(which).toStdString());
        EXPECT_EQ(schematest::differencesFromCatalogue(*onServer(which), which, kSystemDBVersion), QStringList());
    }
}

} // namespace
