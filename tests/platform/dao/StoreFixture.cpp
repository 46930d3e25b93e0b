#include "tests/platform/dao/StoreFixture.h"

#include "tests/support/PgCluster.h"

std::string storeName(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::File ? "File" : "Server";
}

const QString& shopDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { return QString(); }
        return pg->createShopDatabase(QStringLiteral("shop"));
    }();
    return name;
}

void StoreTest::SetUp()
{
    if (!onServer()) { return; }
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    // A schema set of its own for each test of the program.
    settings = PgCluster::instance()->ownerSettings(shopDatabase(), QStringLiteral(""));
    dao::server::PostgresConnection::prepareShopDatabase(settings);
}

std::shared_ptr<dao::Database> StoreTest::openStore()
{
    if (onServer()) { return dao::Database::openServer(settings, dao::server::ShopDatabase::Data); }
    return dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
}
