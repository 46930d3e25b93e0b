// A table dropped in the data manager is not a damaged file: the next
// opening names it and offers to make it again, empty; the program goes on
// whatever the answer, and no repair is started. Alike on a data folder and
// on the shop's server, where a schema with none of the shop's tables still
// holds no shop's data.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "maintenance/DataManager.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/AppError.h"
#include "tests/shell/StoreFolder.h"

#include <gtest/gtest.h>

namespace {

class MissingTable : public ::testing::TestWithParam<Store> {
protected:
    void TearDown() override
    {
        gclsData.reset();
        setRepairWindow({});
        // The other tests of this program open folders without the schema's check.
        setSchemaCheck({});
        setRequiredTables({});
    }

    // Opens the store as the start-up does; false when the opening ended the
    // program or was refused (`refusal` says why).
    bool open()
    {
        ScopedEndProgramThrows ends;
        refusal.clear();
        try {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            if (store.store() == Store::Server) {
                store.nameServerInSettings();
                data->setDBType(QStringLiteral("ODBC"));
                data->dbOpenODBC();
            } else {
                data->setDBPath(store.path());
                data->setDBType(QStringLiteral("ACCESS"));
                data->dbOpenAccess();
            }
        } catch (const ProgramEnded&) {
            return false;
        } catch (const AppError& error) {
            refusal = error.description();
            gclsData.reset();
            return false;
        }
        return gclsData != nullptr;
    }
    bool hasTable(const QString& name)
    {
        return store.openDatabase(Data)->hasObject(dao::Database::ObjectKind::Table, name);
    }

    StoreFolder store{GetParam()};
    QString refusal;
};

TEST_P(MissingTable, ATableDroppedInTheDataManagerIsNamedAndMadeAgainEmpty)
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
    ASSERT_TRUE(open()) << refusal.toStdString()
                        << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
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
    ASSERT_TRUE(open()) << refusal.toStdString()
                        << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(repaired.isEmpty());
    ASSERT_TRUE(hasTable(QStringLiteral("tblCustomers")));
    EXPECT_EQ(gclsData->dbData()->TableDefs().Item(QStringLiteral("tblCustomers")).Fields().Count(), fields);
    auto rows = gclsData->dbData()->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblCustomers"), dao::dbOpenSnapshot);
    EXPECT_EQ(rows->Fields(0).Value().toInt(), 0);
    gclsData.reset();

    // The next opening finds nothing missing.
    messages.clear();
    ASSERT_TRUE(open()) << refusal.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
}

// On the server, a schema with none of the shop's tables (another program's,
// or one emptied) is no shop's data: the opening is refused naming it, as
// before, and nothing is offered.
TEST_P(MissingTable, AStoreWithNoneOfItsTablesIsNoShopsData)
{
    if (GetParam() == Store::File) {
        GTEST_SKIP() << "a data folder's file with none of the shop's tables is a damaged file, which the folder's "
                        "repair takes (RepairTest.ADamagedFileAtStartUpOpensTheRepairWindowModally)";
    }
    store.open();
    ASSERT_TRUE(gclsData);
    QStringList tables;
    for (const dao::TableDef& table : gclsData->dbContracts()->TableDefs()) { tables << table.Name(); }
    ASSERT_FALSE(tables.isEmpty());
    gclsData->dbContracts()->Execute(QStringLiteral("CREATE TABLE tblOtherNotes (Note TEXT(50))"), dao::dbFailOnError);
    for (const QString& table : tables) {
        gclsData->dbContracts()->Execute(QStringLiteral("DROP TABLE [%1]").arg(table), dao::dbFailOnError);
    }
    gclsData.reset();

    ScopedScriptedMessages messages;
    EXPECT_FALSE(open());
    EXPECT_TRUE(refusal.contains(QStringLiteral("holds no shop's data"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("has none of the shop's tables"))) << refusal.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, MissingTable, everyStore(), storeName);

} // namespace
