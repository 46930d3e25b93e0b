// A new data folder's tables made on the shop's server by the same code that
// makes them in the folder's files, and read back through the engine layer
// the same, definition for definition.

#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Properties.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "tests/schema/CatalogueFiles.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace schema;

namespace {


TEST(ServerCatalogueTest, NewFolderTablesReadBackOnTheServerAsInAFile)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const dao::server::Settings settings = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("shop")));
    ASSERT_FALSE(settings.database.isEmpty());
    dao::server::PostgresConnection::prepareShopDatabase(settings);

    TempFolder folder;
    for (Db which : {Db::Data, Db::System, Db::Contracts}) {
        SCOPED_TRACE(databaseFileName(which).toStdString());
        auto file = dao::Database::open(folder.file(databaseFileName(which)), false, true);
        createBaseSchema(*file, which);
        auto server = dao::Database::openServer(settings, schema::shopDatabaseOf(which));
        createBaseSchema(*server, which);

        const QStringList expected = schematest::definitionLines(*file);
        ASSERT_FALSE(expected.isEmpty());
        // Read on another connection, as another workstation of the shop reads them.
        auto other = dao::Database::openServer(settings, schema::shopDatabaseOf(which));
        const QStringList onServer = schematest::definitionLines(*other);
        EXPECT_EQ(onServer.size(), expected.size());
        for (qsizetype i = 0; i < std::min(expected.size(), onServer.size()); ++i) {
            EXPECT_EQ(onServer[i].toStdString(), expected[i].toStdString());
        }
        // The stored queries became views on neither: the upgrade makes them so.
        for (const dao::QueryDef& q : other->QueryDefs()) { EXPECT_FALSE(q.hasView()) << q.Name().toStdString(); }
    }
}

} // namespace
