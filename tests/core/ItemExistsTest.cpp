// ItemExists over a recordset's fields and over the engine's keyed collections.

#include "core/ItemExists.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workgroup.h"
#include "tests/core/DataFolder.h"

#include <gtest/gtest.h>

namespace {

class ItemExistsTest : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, ItemExistsTest, everyStore(), storeName);

TEST_P(ItemExistsTest, ARecordsetHasItsColumnsInAnyCase)
{
    DataFolder folder(GetParam());
    auto db = folder.openDatabase(QStringLiteral("DATA.MDB"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT UniqueIDCode, LastID AS Highest FROM tblUniqueID"),
                                dao::dbOpenSnapshot);
    EXPECT_TRUE(ItemExists(*rs, QStringLiteral("UniqueIDCode")));
    EXPECT_TRUE(ItemExists(*rs, QStringLiteral("uniqueidcode")));
    EXPECT_TRUE(ItemExists(*rs, QStringLiteral("HIGHEST")));
    EXPECT_FALSE(ItemExists(*rs, QStringLiteral("LastID")));
    EXPECT_FALSE(ItemExists(*rs, QString()));
    const dao::Recordset& constRs = *rs;
    EXPECT_TRUE(ItemExists(constRs, QStringLiteral("highest")));

    // A closed recordset holds nothing.
    rs->Close();
    EXPECT_FALSE(ItemExists(*rs, QStringLiteral("UniqueIDCode")));
}

TEST_P(ItemExistsTest, TheWorkgroupCollectionsMatchWithoutCase)
{
    DataFolder folder(GetParam());
    const dao::WorkgroupPlace workgroup = folder.workgroup();
    EXPECT_TRUE(ItemExists(dao::UserCollection(workgroup), QStringLiteral("quenzaradmin")));
    EXPECT_FALSE(ItemExists(dao::UserCollection(workgroup), QStringLiteral("Ghost")));
    EXPECT_TRUE(ItemExists(dao::GroupCollection(workgroup), QStringLiteral("SYSUSERS")));
    // An empty collection holds nothing.
    EXPECT_FALSE(ItemExists(dao::UserCollection(workgroup, QStringLiteral("sysUsers")), QStringLiteral("QuenzarAdmin")));
}

} // namespace
