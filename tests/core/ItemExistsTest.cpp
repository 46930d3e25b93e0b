// ItemExists over a recordset's fields and over the engine's keyed collections.

#include "core/ItemExists.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workgroup.h"
#include "tests/core/DataFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemExistsTest, ARecordsetHasItsColumnsInAnyCase)
{
    DataFolder folder;
    auto db = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")));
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

TEST(ItemExistsTest, TheWorkgroupCollectionsMatchWithoutCase)
{
    DataFolder folder;
    const QString workgroup = folder.file(QStringLiteral("SECURE.MDW"));
    EXPECT_TRUE(ItemExists(dao::UserCollection(workgroup), QStringLiteral("quenzaradmin")));
    EXPECT_FALSE(ItemExists(dao::UserCollection(workgroup), QStringLiteral("Ghost")));
    EXPECT_TRUE(ItemExists(dao::GroupCollection(workgroup), QStringLiteral("SYSUSERS")));
    // An empty collection holds nothing.
    EXPECT_FALSE(ItemExists(dao::UserCollection(workgroup, QStringLiteral("sysUsers")), QStringLiteral("QuenzarAdmin")));
}

} // namespace
