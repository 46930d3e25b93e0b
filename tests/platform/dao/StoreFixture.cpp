#include "tests/platform/dao/StoreFixture.h"

void StoreTest::SetUp()
{
    if (onServer()) { makeOwnServerSchemas(settings); }
}

std::shared_ptr<dao::Database> StoreTest::openStore()
{
    return openShopDatabase(GetParam(), folder.path(), settings, dao::server::ShopDatabase::Data);
}
