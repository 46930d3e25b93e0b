// A new data folder: its schema read back through the engine layer is the
// catalogue's at version 0, it holds the rows a working system starts from,
// and its workgroup account is the one the global data object logs on with.

#include "core/ProgramEnd.h"
#include "core/WorkgroupPassword.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

using namespace schema;

namespace {

const QString kPasswordKey = QStringLiteral("Database/DBPassword");

QStringList column(dao::Database& db, const QString& sql)
{
    QStringList values;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) { values << rs->Fields(0).Value().toString(); }
    rs->Close();
    return values;
}

class NewDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(QStringLiteral("Database")); }
    void TearDown() override { QSettings().remove(QStringLiteral("Database")); }

    std::shared_ptr<dao::Database> open(Db which)
    {
        return dao::Database::open(m_folder.file(databaseFileName(which)));
    }

    TempFolder m_folder;
};

TEST_F(NewDataFolderTest, SchemaReadBackIsTheCatalogueAtVersionZero)
{
    createNewDataFolder(m_folder.path(), QStringLiteral("secret"));
    for (Db which : {Db::Data, Db::System, Db::Contracts}) {
        auto db = open(which);
        QSet<QString> expectedTables;
        for (const CatalogueTable& table : schemaAtVersion(0)) {
            if (table.db != which) { continue; }
            expectedTables.insert(table.name.toLower());
            SCOPED_TRACE(table.name.toStdString());
            ASSERT_TRUE(db->TableDefs().Contains(table.name));
            dao::TableDef def = db->TableDefs().Item(table.name);
            EXPECT_EQ(def.Name(), table.name);
            ASSERT_EQ(def.Fields().Count(), table.fields.size());
            for (int i = 0; i < table.fields.size(); ++i) {
                const CatalogueField& expected = table.fields[i];
                const dao::FieldDef field = def.Fields().Item(i);
                SCOPED_TRACE(expected.name.toStdString());
                EXPECT_EQ(field.Name(), expected.name);
                EXPECT_EQ(field.Type(), expected.type);
                if (expected.type == dao::dbText) {
                    EXPECT_EQ(field.Size(), expected.size);
                    EXPECT_EQ(field.AllowZeroLength(), expected.allowZeroLength);
                }
                EXPECT_EQ(field.Required(), expected.required);
                if (!expected.format.isEmpty()) {
                    EXPECT_EQ(field.Properties().Item(QStringLiteral("Format")).Value().toString(), expected.format);
                }
            }
            int withFields = 0;
            for (const CatalogueIndex& expected : table.indexes) {
                if (expected.fields.isEmpty()) {
                    EXPECT_FALSE(def.Indexes().Contains(expected.name)) << expected.name.toStdString();
                    continue;
                }
                ++withFields;
                SCOPED_TRACE(expected.name.toStdString());
                ASSERT_TRUE(def.Indexes().Contains(expected.name));
                const dao::Index index = def.Indexes().Item(expected.name);
                QStringList fields;
                for (const QString& f : expected.fields) {
                    fields << (f.startsWith(QLatin1Char('-')) ? f : QLatin1Char('+') + f);
                }
                EXPECT_EQ(index.FieldsText(), fields.join(QLatin1Char(';')));
                EXPECT_EQ(index.Primary(), expected.primary);
                EXPECT_EQ(index.Unique(), expected.unique || expected.primary);
            }
            EXPECT_EQ(def.Indexes().Count(), withFields);
        }
        QSet<QString> found;
        for (const dao::TableDef& def : db->TableDefs()) { found.insert(def.Name().toLower()); }
        EXPECT_EQ(found, expectedTables) << databaseFileName(which).toStdString();

        // The queries the base data file holds, as text only: a step writes their text.
        for (const CatalogueQuery& query : queriesAtVersion(0)) {
            if (query.db != which) { continue; }
            EXPECT_TRUE(db->QueryDefs().Contains(query.name)) << query.name.toStdString();
            EXPECT_FALSE(db->objectName(query.name)) << query.name.toStdString();
        }
        db->Close();
    }
}

TEST_F(NewDataFolderTest, BaseRowsAreThoseAWorkingSystemStartsFrom)
{
    createNewDataFolder(m_folder.path(), QStringLiteral("secret"));
    auto system = open(Db::System);
    EXPECT_EQ(column(*system, QStringLiteral("SELECT RecordNum || '/' || DBVersion FROM DBVersion")),
              QStringList{QStringLiteral("1/0")});
    EXPECT_EQ(column(*system, QStringLiteral("SELECT DefaultModule FROM DEFAULTS")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(*system, QStringLiteral("SELECT RecordNum FROM Company_Info")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(*system, QStringLiteral("SELECT Database_Name FROM Databases ORDER BY Database_Name")),
              (QStringList{"Contracts", "Data", "System"}));
    EXPECT_EQ(column(*system, QStringLiteral("SELECT Modules FROM Modules ORDER BY Modules")),
              (QStringList{"DailyReports", "Sales"}));
    EXPECT_EQ(column(*system, QStringLiteral("SELECT COUNT(*) FROM Users")), QStringList{QStringLiteral("0")});

    // Every database a row names is a file of the folder and an object of the data object.
    for (const QString& name : column(*system, QStringLiteral("SELECT DatabaseName FROM Databases"))) {
        EXPECT_TRUE(QFileInfo::exists(m_folder.file(name + QStringLiteral(".MDB")))
                    || QFileInfo::exists(m_folder.file(name.toUpper() + QStringLiteral(".MDB"))))
            << name.toStdString();
    }
    system->Close();

    auto data = open(Db::Data);
    const QStringList counters = column(*data, QStringLiteral("SELECT UniqueIDCode FROM tblUniqueID"));
    for (const char* code : {"SessionNum", "CustNum", "OrderNum", "ItemNum", "PromoID", "UniqueID", "CCTypeID",
                             "SalesManTypeID", "TypeofDwellingID", "PayoutInstallerOtherNum"}) {
        EXPECT_TRUE(counters.contains(QLatin1String(code))) << code;
    }
    // The steps add these with their own starting values; a base row would be kept instead.
    for (const char* code : {"LocationNum", "BarcodeID", "QBBatchNum", "InventoryBulkNum", "DeptNum"}) {
        EXPECT_FALSE(counters.contains(QLatin1String(code), Qt::CaseInsensitive)) << code;
    }
    EXPECT_EQ(column(*data, QStringLiteral("SELECT COUNT(*) FROM tblUniqueID WHERE LastID <> 0")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(column(*data, QStringLiteral("SELECT IncomeInPaymentTypeID FROM tlkpIncomeInPaymentType ORDER BY IncomeInPaymentTypeID")),
              (QStringList{"1", "2", "3", "5"}));
    EXPECT_EQ(column(*data, QStringLiteral("SELECT ProgrammingProviderID FROM tlkpScreenTranslation")),
              QStringList{QStringLiteral("1")});
    // Units entered by hand and models start in line 1, the line an order takes its units from.
    EXPECT_EQ(column(*data, QStringLiteral("SELECT ProductLineID || ' ' || Description FROM tlkpProductLine ORDER BY 1")),
              (QStringList{"1 Satellite Equipment", "2 Other Equipment"}));
    // A promotion can be a sale or a service call from the first day.
    EXPECT_EQ(column(*data, QStringLiteral("SELECT PromotionTypeID || ' ' || Description FROM tlkpPromotionType "
                                           "WHERE PromotionTypeID < 3 ORDER BY 1")),
              (QStringList{"1 Sale", "2 Service Call"}));
    data->Close();
}

// Each search field offered by the base rows is a column of the table its
// listing reads, at the current version.
TEST_F(NewDataFolderTest, BaseSearchFieldsNameColumnsOfTheirListings)
{
    createNewDataFolder(m_folder.path(), QStringLiteral("secret"));
    const QHash<QString, QString> listingTable = {
        {QStringLiteral("Customer"), QStringLiteral("tblCustomers")},
        {QStringLiteral("OrderHeader"), QStringLiteral("tblOrderHeader")},
        {QStringLiteral("Inventory"), QStringLiteral("tblInventory")},
        {QStringLiteral("ZipCode"), QStringLiteral("tblZipCode")},
        {QStringLiteral("DishPayments"), QStringLiteral("tblPaymentsDishNetwork")},
        {QStringLiteral("PegasusPayments"), QStringLiteral("tblPaymentsPegasus")},
        {QStringLiteral("DirectTVPayments"), QStringLiteral("tblPaymentsDirectTV")},
    };
    const QList<CatalogueTable> current = schemaAtVersion(kCurrentSchemaVersion);
    auto data = open(Db::Data);
    auto rs = data->OpenRecordset(QStringLiteral("SELECT [Table], [SearchBy] FROM tlkpSearchBy"), dao::dbOpenSnapshot);
    int rows = 0;
    for (; !rs->EOF_(); rs->MoveNext(), ++rows) {
        const QString listing = rs->Fields(0).Value().toString();
        const QString field = rs->Fields(1).Value().toString();
        ASSERT_TRUE(listingTable.contains(listing)) << listing.toStdString();
        const CatalogueTable* table = nullptr;
        for (const CatalogueTable& t : current) {
            if (t.db == Db::Data && t.name == listingTable.value(listing)) { table = &t; }
        }
        ASSERT_NE(table, nullptr);
        EXPECT_NE(findField(*table, field), nullptr) << listing.toStdString() << "." << field.toStdString();
    }
    EXPECT_GT(rows, 0);
    rs->Close();
    data->Close();
}

TEST_F(NewDataFolderTest, WorkgroupAccountIsTheOneTheDataObjectLogsOnWith)
{
    QSettings().setValue(QStringLiteral("Database/DBUserID"), QStringLiteral("StoreAdmin"));
    createNewDataFolder(m_folder.path(), QStringLiteral("given-password"));
    EXPECT_TRUE(dao::checkWorkgroupAccount(m_folder.file(QStringLiteral("SECURE.MDW")), QStringLiteral("StoreAdmin"),
                                           QStringLiteral("given-password")));
    EXPECT_EQ(WorkgroupPassword::forFolder(m_folder.path()), QStringLiteral("given-password"));
    EXPECT_FALSE(QSettings().contains(kPasswordKey));
}

TEST_F(NewDataFolderTest, WithoutAPasswordARandomOneIsMadeAndKeptInTheFoldersKey)
{
    createNewDataFolder(m_folder.path());
    const QString password = WorkgroupPassword::forFolder(m_folder.path());
    EXPECT_GE(password.size(), 16);
    EXPECT_TRUE(dao::checkWorkgroupAccount(m_folder.file(QStringLiteral("SECURE.MDW")), QStringLiteral("QuenzarAdmin"),
                                           password));
    EXPECT_FALSE(QSettings().contains(kPasswordKey));

    // A password in the user's settings is the one a new folder gets.
    QSettings().setValue(kPasswordKey, QStringLiteral("from-the-settings"));
    TempFolder second;
    createNewDataFolder(second.path());
    EXPECT_EQ(WorkgroupPassword::forFolder(second.path()), QStringLiteral("from-the-settings"));
    EXPECT_TRUE(dao::checkWorkgroupAccount(second.file(QStringLiteral("SECURE.MDW")), QStringLiteral("QuenzarAdmin"),
                                           QStringLiteral("from-the-settings")));
}

TEST_F(NewDataFolderTest, FolderWithAnyOfTheFilesIsRefusedAndLeftAlone)
{
    for (const char* existing : {"DATA.MDB", "SECURE.MDW"}) {
        SCOPED_TRACE(existing);
        TempFolder folder;
        writeBytes(folder.file(QLatin1String(existing)), "not ours");
        try {
            createNewDataFolder(folder.path(), QStringLiteral("secret"));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), dao::Err::DatabaseExists);
        }
        EXPECT_EQ(readBytes(folder.file(QLatin1String(existing))), QByteArray("not ours"));
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("System.MDB"))));
    }
}

TEST_F(NewDataFolderTest, DefaultFolderIsTheApplicationDataFolder)
{
    const QString folder = defaultDataFolder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/data/")));
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// Opening a new folder through the global data object runs the check before
// the location's settings are read: steps that bring in the settings columns
// let the open finish; a step that gives up ends the program on the way.
TEST_F(NewDataFolderTest, DataObjectRunsTheCheckBeforeReadingTheLocationSettings)
{
    createNewDataFolder(m_folder.path());
    StepTable steps;
    bool giveUp = true;
    steps.steps[1] = [&giveUp](clsData& data) {
        for (const char* column : {"GeneratePayoutsAfterIncomeIn BOOLEAN DEFAULT 0", "CheckOutInInvScan SMALLINT DEFAULT 0",
                                   "DefaultProvider SMALLINT DEFAULT 0", "PrintInvoicesToScreen SMALLINT DEFAULT 0",
                                   "PrintErrorReportsToScreen BOOLEAN DEFAULT 0", "UseShipToAddress BOOLEAN DEFAULT 0",
                                   "AccountingSystem SMALLINT DEFAULT 0", "UseSameNameonBackup BOOLEAN DEFAULT 0",
                                   "ReplicationServer TEXT(100)", "MatchOnID SMALLINT DEFAULT 0"}) {
            data.dbSystem()->Execute(QStringLiteral("ALTER TABLE DEFAULTS ADD COLUMN ") + QLatin1String(column),
                                     dao::dbFailOnError);
        }
        return !giveUp;
    };
    setSchemaCheck([&steps](clsData& data) { CheckDatabaseVersion(data, steps); });
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;

    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(m_folder.path());
    gclsData->setDBType(QStringLiteral("ACCESS"));
    EXPECT_THROW(gclsData->dbOpenAccess(), ProgramEnded);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Update Attempt Failed!"));
    gclsData.reset();

    giveUp = false;
    messages.clear();
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(m_folder.path());
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
    setSchemaCheck({});
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_TRUE(gclsData);
    EXPECT_EQ(gclsData->LocationNum(), 1);
    EXPECT_EQ(column(*gclsData->dbSystem(), QStringLiteral("SELECT DBVersion FROM DBVersion")),
              QStringList{QStringLiteral("1")});
    gclsData.reset();
}

// The program's path: a new folder opened by the global data object with the
// installed check comes up at the highest version whose steps all exist.
TEST_F(NewDataFolderTest, NewFolderOpensThroughTheDataObjectAndIsUpgraded)
{
    if (highestContiguousStep() < kSystemDBVersion) {
        GTEST_SKIP() << "steps 1 to " << kSystemDBVersion << " are not all registered yet";
    }
    createNewDataFolder(m_folder.path());
    installSchemaCheck();
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    auto data = std::make_shared<clsData>();
    gclsData = data;
    data->setDBPath(m_folder.path());
    data->setDBType(QStringLiteral("ACCESS"));
    data->dbOpenAccess();
    setSchemaCheck({});
    ASSERT_TRUE(data->dbSystem());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(column(*data->dbSystem(), QStringLiteral("SELECT DBVersion FROM DBVersion")),
              QStringList{QString::number(kSystemDBVersion)});
    EXPECT_EQ(data->LocationNum(), 1);
    gclsData.reset();
}

} // namespace
