// The work table between "Transfer Data" and "Load Data into": a transfer
// never touches the store's customers; the rows that wait are checked for
// values too long for their fields; the load writes them all or none, each
// with the workstation's location and an identifier of its own.

#include "import/RowTransfer.h"
#include "import/WorkTable.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/dao/Recordset.h"
#include "tests/import/ImportTestFiles.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/TestStores.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

using namespace qximport;

namespace {
const QString kCustomerRows = QStringLiteral("SELECT LocationNum, CustNum, FirstName, City, StateCode FROM tblCustomers "
                                     "ORDER BY LocationNum, CustNum");
} // namespace

// On either store: the shop's customers in a data folder, or on the shop's
// server, where the import works as a person of the shop with the utilities
// right, whose menu imports customers, the sales right, whose customers they
// are, and Delete Authority, which an Overwrite needs.
class ImportWorkTable : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        m_store.execute(Data, "DELETE FROM tblCustomers");
        m_store.execute(Data, "INSERT INTO tblCustomers (LocationNum, CustNum, FirstName, StateCode) "
                              "VALUES (1, 1, 'Old', 'OR')");
        if (GetParam() == Store::Server) {
            m_store.addUser(QStringLiteral("IMPORTER"), QStringLiteral("Import-Secret-8"), 1,
                              {.sales = true, .utilities = true, .deleteAuthority = true});
            dao::server::Settings person = dao::server::personalSettings(m_store.server(), QStringLiteral("IMPORTER"),
                                                                         QStringLiteral("Import-Secret-8"));
            person.passFile.clear();
            m_data = dao::Database::openServer(person, dao::server::ShopDatabase::Data);
        } else {
            m_data = m_store.openDatabase(Data);
        }
    }
    void TearDown() override
    {
        if (m_data) { m_data->Close(); }
    }

    // Transfers a sheet of customers (number, first name, city, state) into a new work table.
    std::unique_ptr<WorkTable> transfer(const QList<QVariantList>& rows)
    {
        return transfer(*m_data, "tblCustomers", {"Number", "First", "City", "State"}, rows,
                        {{"Number", "CustNum"}, {"First", "FirstName"}, {"City", "City"}, {"State", "StateCode"}});
    }
    // Transfers a sheet (its heading, then its rows) into a new work table of `table`.
    std::unique_ptr<WorkTable> transfer(dao::Database& db, const QString& table, const QVariantList& heading,
                                        const QList<QVariantList>& rows, const QList<FieldMapping>& mappings)
    {
        QList<QVariantList> all = {heading};
        all += rows;
        const QString path = m_files.file("sheet.xls");
        writeWorkbook(path, {{"Sheet", all}});
        auto work = std::make_unique<WorkTable>(db, table);
        TransferRequest r;
        r.format = QStringLiteral("EXCEL 8.0/97");
        r.path = path;
        r.sourceTable = "Sheet";
        r.targetTable = table;
        r.overwrite = true;
        r.mappings = mappings;
        TransferData(r, work->database());
        return work;
    }

    LoadRequest load(bool overwrite) const
    {
        LoadRequest r;
        r.overwrite = overwrite;
        r.locationNum = 7;
        r.newGuid = [n = 0]() mutable { return QStringLiteral("{GUID-%1}").arg(++n); };
        return r;
    }

    // The rows of a statement as another workstation reads them.
    QStringList rows(const QString& sql = kCustomerRows) const
    {
        auto other = m_store.openDatabase(Data);
        QStringList out;
        for (auto rs = other->OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Fields(i).Value();
                values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out.append(values.join(u'|'));
        }
        return out;
    }

    StoreFolder m_store{GetParam()};
    TempFolder m_files;
    std::shared_ptr<dao::Database> m_data;
};

TEST_P(ImportWorkTable, TransferredRowsWaitAndLoadWithTheLocationAndAnIdentifier)
{
    auto work = transfer({{101, "Ada", "London", "GB"}, {102, "Brendan", QVariant(), "IE"}});
    EXPECT_EQ(rows(), QStringList({"1|1|Old|<null>|OR"})) << "a transfer writes nothing into the customers";
    EXPECT_EQ(work->rowCount(), 2);
    EXPECT_TRUE(valuesTooLong(*work, *m_data).isEmpty());

    EXPECT_EQ(LoadWorkRows(*work, *m_data, load(false)), 2);
    EXPECT_EQ(rows(), QStringList({"1|1|Old|<null>|OR", "7|101|Ada|London|GB", "7|102|Brendan|<null>|IE"}));
    const QStringList guids = rows("SELECT UniqueGUID FROM tblCustomers WHERE LocationNum = 7");
    EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()), QSet<QString>({"{GUID-1}", "{GUID-2}"}));
    EXPECT_EQ(work->rowCount(), 0) << "loaded rows wait no longer";
}

TEST_P(ImportWorkTable, ValuesTooLongAreNamedByRowAndField)
{
    const QString city(64, QLatin1Char('c'));
    auto work = transfer({{101, "Ada", "London", "GB"}, {102, "Brendan", city, "IE"}, {103, "Clara", "Leipzig", "SAX"}});
    EXPECT_EQ(work->rowCount(), 3) << "the work table takes text of any length";
    const QList<TooLongValue> expected = {{2, "City", 64, 50}, {3, "StateCode", 3, 2}};
    EXPECT_EQ(valuesTooLong(*work, *m_data), expected);
    EXPECT_EQ(tooLongText(expected.first()), "Row 2, City: 64 characters; the field holds 50");
}

TEST_P(ImportWorkTable, ALoadThatFailsLeavesTheCustomersAsTheyWereAndTheRowsWaiting)
{
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        bool overwrite;
    };
    const QList<Case> cases = {
        // The second row takes the number of the first: the first must not stay loaded.
        {"a key twice among the rows", {{101, "Ada", "London", "GB"}, {101, "Again", "Paris", "FR"}}, false},
        // Overwrite empties the table first: that too is undone.
        {"a key twice, overwriting", {{101, "Ada", "London", "GB"}, {101, "Again", "Paris", "FR"}}, true},
        {"a value too long that slipped through", {{101, "Ada", "London", "GBR"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = transfer(c.rows);
        EXPECT_THROW(LoadWorkRows(*work, *m_data, load(c.overwrite)), AppError);
        EXPECT_EQ(rows(), QStringList({"1|1|Old|<null>|OR"}));
        EXPECT_EQ(work->rowCount(), c.rows.size());
    }
}

// The import is the utilities menu's: a person who holds that right alone
// loads the customers and the units it offers as the tables to load into, on
// the shop's server as in a data folder.
TEST_P(ImportWorkTable, APersonWithTheUtilitiesRightAloneLoadsIntoEachTableTheImportOffers)
{
    std::shared_ptr<dao::Database> data = m_data;
    if (GetParam() == Store::Server) {
        m_store.addUser(QStringLiteral("LOADER"), QStringLiteral("Load-Secret-9"), 1, {.utilities = true});
        dao::server::Settings person = dao::server::personalSettings(m_store.server(), QStringLiteral("LOADER"),
                                                                     QStringLiteral("Load-Secret-9"));
        person.passFile.clear();
        data = dao::Database::openServer(person, dao::server::ShopDatabase::Data);
    }
    struct Case {
        const char* table;
        QVariantList heading;
        QList<QVariantList> rows;
        QList<FieldMapping> mappings;
        const char* sql;
        QStringList loaded;
    };
    const QList<Case> cases = {
        {"tblCustomers", {"Number", "First", "City", "State"}, {{101, "Ada", "London", "GB"}},
         {{"Number", "CustNum"}, {"First", "FirstName"}, {"City", "City"}, {"State", "StateCode"}},
         "SELECT CustNum, FirstName FROM tblCustomers WHERE LocationNum = 7", {"101|Ada"}},
        {"tblInventory", {"Item", "Model", "Serial"}, {{31, "RX-300", "S-31"}, {32, "RX-300", "S-32"}},
         {{"Item", "ItemNum"}, {"Model", "ModelNumber"}, {"Serial", "SerialNumber"}},
         "SELECT ItemNum, SerialNumber FROM tblInventory WHERE LocationNum = 7 ORDER BY ItemNum",
         {"31|S-31", "32|S-32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto work = transfer(*data, QLatin1String(c.table), c.heading, c.rows, c.mappings);
        try {
            EXPECT_EQ(LoadWorkRows(*work, *data, load(false)), c.rows.size());
        } catch (const AppError& error) {
            ADD_FAILURE() << error.description().toStdString();
        }
        EXPECT_EQ(rows(QLatin1String(c.sql)), c.loaded);
    }
    if (data != m_data) { data->Close(); }
}

INSTANTIATE_TEST_SUITE_P(Stores, ImportWorkTable, everyStore(), storeName);

// A load refused for a repeated key names the rows: those that repeat a key
// of an earlier row, and, when the rows are appended, those whose key a
// customer of the table has; the first few, and how many there are.
TEST_P(ImportWorkTable, ALoadRefusedForARepeatedKeyNamesTheRows)
{
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        bool overwrite;
        int location;   // of the workstation, given to every row
        QString says;
    };
    QList<QVariantList> many;
    for (int i = 0; i < 9; ++i) { many.append({500, QStringLiteral("Same %1").arg(i), "Rome", "IT"}); }
    const QList<Case> cases = {
        {"a number twice among the rows",
         {{101, "Ada", "London", "GB"}, {102, "Brendan", "Dublin", "IE"}, {101, "Again", "Paris", "FR"}}, false, 7,
         "1 row(s) repeat a key of tblCustomers: row 3 (LocationNum 7, CustNum 101) as row 1."},
        {"numbers a customer of the table has, appending",
         {{101, "Ada", "London", "GB"}, {1, "Olga", "Oslo", "NO"}, {101, "Again", "Paris", "FR"}}, false, 1,
         "2 row(s) repeat a key of tblCustomers: row 2 (LocationNum 1, CustNum 1) is in tblCustomers already; "
         "row 3 (LocationNum 1, CustNum 101) as row 1."},
        {"overwriting, only the rows' own repeats",
         {{1, "Olga", "Oslo", "NO"}, {1, "Again", "Paris", "FR"}}, true, 1,
         "1 row(s) repeat a key of tblCustomers: row 2 (LocationNum 1, CustNum 1) as row 1."},
        {"many repeats: the first five and the count", many, false, 7,
         "8 row(s) repeat a key of tblCustomers: row 2 (LocationNum 7, CustNum 500) as row 1; row 3 (LocationNum 7, "
         "CustNum 500) as row 1; row 4 (LocationNum 7, CustNum 500) as row 1; row 5 (LocationNum 7, CustNum 500) as "
         "row 1; row 6 (LocationNum 7, CustNum 500) as row 1; and 3 more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = transfer(c.rows);
        LoadRequest request = load(c.overwrite);
        request.locationNum = c.location;
        try {
            LoadWorkRows(*work, *m_data, request);
            ADD_FAILURE() << "the load did not fail";
        } catch (const KeysRepeated& error) {
            EXPECT_EQ(error.number(), 3022) << error.description().toStdString();
            EXPECT_EQ(error.description(), c.says);
        }
        EXPECT_EQ(rows(), QStringList({"1|1|Old|<null>|OR"}));
        EXPECT_EQ(work->rowCount(), c.rows.size());
    }
}
