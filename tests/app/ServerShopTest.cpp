// A shop on its server with every subsystem of the program registered, as
// the program runs it: a new shop made from the preferences, a workstation
// started on a shop made before this version's rows, and a data folder moved
// to the server. What the subsystems bring to data that is opened (the rows a
// later list added, the report files, the stored queries' views) must answer
// on the server as in a folder.

#include "app/Program.h"
#include "core/Globals.h"
#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "maintenance/FolderMove.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reference/ReferenceRows.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

class ServerShop : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        PgCluster* pg = PgCluster::instance();
        ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
        const QString database = pg->createShopDatabase(QStringLiteral("programshop"));
        ASSERT_FALSE(database.isEmpty());
        server = pg->ownerSettings(database);
        program::registerSubsystems();
    }
    void TearDown() override
    {
        gclsData.reset();
        QSettings().remove(QStringLiteral("Server"));
        resetProgramState();
    }

    // What a workstation's start does with the server in its settings.
    void startWorkstation()
    {
        {
            QSettings stored;
            server.save(stored);
        }
        gclsData = std::make_shared<clsData>();
        gclsData->setDBType(QStringLiteral("ODBC"));
        gclsData->dbOpenODBC();
    }

    // The rows of a table of the data schema.
    qint64 rowsOf(const QString& table)
    {
        auto data = dao::Database::openServer(server, dao::server::ShopDatabase::Data);
        return data->firstValue(QStringLiteral("SELECT Count(*) FROM [%1]").arg(table)).value_or(QVariant(-1)).toLongLong();
    }

    std::string said() const { return messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString(); }

    dao::server::Settings server;
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    dao::ScopedCheapWorkgroupHashing cheap;
};

// Set Preferences' OK on a database without a shop, answered Yes: the new
// shop is made, opened as a workstation opens it, with the counties a new
// folder gets.
TEST_F(ServerShop, ANewShopIsMadeFromThePreferencesAndAWorkstationStartsOnIt)
{
    try {
        shopServer::makeNewShop(server);
        startWorkstation();
    } catch (const AppError& error) {
        FAIL() << error.number() << " " << error.description().toStdString();
    } catch (const ProgramEnded&) {
        FAIL() << said();
    }
    ASSERT_NE(gclsData->dbData(), nullptr);
    EXPECT_TRUE(gclsData->dbData()->onServer());
    EXPECT_GT(rowsOf(QStringLiteral("tlkpCounty")), 3000);
}

// A shop made before a county list shipped gets the counties it lacks when
// the next workstation starts on it, as a folder does.
TEST_F(ServerShop, AWorkstationStartsOnAShopMadeBeforeAndItGetsTheCountiesItLacks)
{
    // Made by a program that brought no later rows to opened data.
    unregisterFolderRowsUpdate(QStringLiteral("reference"));
    shopServer::makeNewShop(server);
    const qint64 shipped = rowsOf(QStringLiteral("tlkpCounty"));
    {
        auto data = dao::Database::openServer(server, dao::server::ShopDatabase::Data);
        data->Execute(QStringLiteral("DELETE FROM tlkpCounty WHERE CountyID IN (9001, 9003)"), dao::dbFailOnError);
    }
    reference::installReferenceRows();
    try {
        startWorkstation();
    } catch (const AppError& error) {
        FAIL() << error.number() << " " << error.description().toStdString();
    } catch (const ProgramEnded&) {
        FAIL() << said();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("tlkpCounty")), shipped);
}

// Database Maintenance's "Move to the Shop's Server" of a folder the program
// made: the folder's rows are on the server, and a workstation starts there.
TEST_F(ServerShop, AFolderMovesToTheServerAndAWorkstationStartsThere)
{
    TempFolder home;
    const QString folder = home.path() + QStringLiteral("data/");
    schema::createNewDataFolder(folder);
    {
        // Opened once by the program, which brings it to the current version.
        clsData opened;
        opened.setDBPath(folder);
        opened.setDBType(QStringLiteral("ACCESS"));
        opened.dbOpenAccess();
    }
    const qint64 counties = [&] {
        auto data = dao::Database::open(folder + QStringLiteral("DATA.MDB"));
        return data->firstValue(QStringLiteral("SELECT Count(*) FROM tlkpCounty")).value_or(QVariant(-1)).toLongLong();
    }();
    try {
        for (const maintenance::MovedTable& moved : maintenance::MoveFolderToServer(folder, server)) {
            EXPECT_EQ(moved.onServer, moved.inFolder) << moved.table.toStdString();
        }
        startWorkstation();
    } catch (const AppError& error) {
        FAIL() << error.number() << " " << error.description().toStdString();
    } catch (const ProgramEnded&) {
        FAIL() << said();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("tlkpCounty")), counties);
}

} // namespace
