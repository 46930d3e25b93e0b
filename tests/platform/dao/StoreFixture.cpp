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
        return pg->createDatabase(QStringLiteral("shop"),
                                  QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'und'"));
    }();
    return name;
}

void StoreTest::SetUp()
{
    if (!onServer()) { return; }
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = PgCluster::instance()->port();
    settings.database = shopDatabase();
    settings.role = PgCluster::owner();
    settings.sslMode = QStringLiteral("disable");
    // A schema set of its own for each test of the program.
    static int tests = 0;
    const QString suffix = QString::number(++tests);
    settings.dataSchema = QStringLiteral("data") + suffix;
    settings.systemSchema = QStringLiteral("system") + suffix;
    settings.contractsSchema = QStringLiteral("contracts") + suffix;
    dao::server::PostgresConnection::prepareShopDatabase(settings);
}

std::shared_ptr<dao::Database> StoreTest::openStore()
{
    if (onServer()) { return dao::Database::openServer(settings, dao::server::ShopDatabase::Data); }
    return dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
}
