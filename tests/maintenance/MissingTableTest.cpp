// A table dropped in the data manager is not a damaged file: the next
// opening names it and offers to make it again, empty; the program goes on
// whatever the answer, and no repair is started.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "maintenance/DataManager.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/AppError.h"
#include "tests/shell/StoreFolder.h"

#include <gtest/gtest.h>

namespace {

class MissingTable : public ::testing::Test {
protected:
    void TearDown() override
    {
        gclsData.reset();
        setRepairWindow({});
        // The other tests of this program open folders without the schema's check.
        setSchemaCheck({});
        setRequiredTables({});
    }

    // Opens the folder as the start-up does; false when the opening ended the program.
    bool open()
    {
        ScopedEndProgramThrows ends;
        try {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            data->setDBPath(store.path());
            data->setDBType(QStringLiteral("ACCESS"));
            data->dbOpenAccess();
        } catch (const ProgramEnded&) {
            return false;
        }
        return gclsData != nullptr;
    }
    bool hasTable(const QString& name)
    {
        return store.scalar(Data, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                      .arg(name))
                   .toInt()
            == 1;
    }

    StoreFolder store;
};

TEST_F(MissingTable, ATableDroppedInTheDataManagerIsNamedAndMadeAgainEmpty)
{
    store.open();
    ASSERT_TRUE(gclsData);
    const int fields = gclsData->dbData()->TableDefs().Item(QStringLiteral("tblCustomers")).Fields().Count();
    {
        ScopedScriptedMessages messages;
        // The change marks replication reads are the engine's own: not dropped alone...
        EXPECT_THROW(maintenance::runStatement(*gclsData->dbData(), QStringLiteral("DROP TRIGGER qz_mark_tblCustomers_update"),
                                               false, {true, true}),
                     AppError);
        EXPECT_TRUE(messages.shown().isEmpty());
        // ...but they go with their table, unnamed in what the person is told.
        messages.queueAnswer(MsgAnswer::Yes);
        maintenance::runStatement(*gclsData->dbData(), QStringLiteral("DROP TABLE tblCustomers"), false, {true, true});
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.last().text, QStringLiteral("Table tblCustomers was dropped."));
    }
    gclsData.reset();
    ASSERT_FALSE(hasTable(QStringLiteral("tblCustomers")));

    QStringList repaired;
    setRepairWindow([&](const QString& database, const QString&) { repaired << database; });
    ScopedScriptedMessages messages;

    // No: the program opens the folder and goes on without the table.
    messages.queueAnswer(MsgAnswer::No);
    ASSERT_TRUE(open()) << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Missing Table"));
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("DATA.MDB has no table tblCustomers.")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.endsWith(QStringLiteral("Make it again now?")));
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo | MsgButtons::Question);
    EXPECT_TRUE(repaired.isEmpty());
    EXPECT_FALSE(hasTable(QStringLiteral("tblCustomers")));
    gclsData.reset();

    // Yes: the table is there again, empty, with its fields.
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(open()) << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(repaired.isEmpty());
    ASSERT_TRUE(hasTable(QStringLiteral("tblCustomers")));
    EXPECT_EQ(gclsData->dbData()->TableDefs().Item(QStringLiteral("tblCustomers")).Fields().Count(), fields);
    auto rows = gclsData->dbData()->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblCustomers"), dao::dbOpenSnapshot);
    EXPECT_EQ(rows->Fields(0).Value().toInt(), 0);
    gclsData.reset();

    // The next opening finds nothing missing.
    messages.clear();
    ASSERT_TRUE(open());
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
