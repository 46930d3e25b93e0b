#include "tests/support/TestStores.h"

#include "platform/dao/Database.h"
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

void makeOwnServerSchemas(dao::server::Settings& settings)
{
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    settings = PgCluster::instance()->ownerSettings(shopDatabase(), QStringLiteral(""));
    dao::server::PostgresConnection::prepareShopDatabase(settings);
}

QString shopFileName(dao::server::ShopDatabase which)
{
    switch (which) {
    case dao::server::ShopDatabase::System: return QStringLiteral("System.MDB");
    case dao::server::ShopDatabase::Contracts: return QStringLiteral("Contracts.MDB");
    case dao::server::ShopDatabase::Data: break;
    }
    return QStringLiteral("DATA.MDB");
}

std::shared_ptr<dao::Database> openShopDatabase(Store store, const QString& folder, const dao::server::Settings& settings,
                                                dao::server::ShopDatabase which)
{
    if (store == Store::Server) { return dao::Database::openServer(settings, which); }
    return dao::Database::open(folder + shopFileName(which), false, true);
}
