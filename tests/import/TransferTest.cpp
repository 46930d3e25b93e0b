// Customers copied from a workbook into a store's customer table: appended,
// overwritten, and a transfer that fails part of the way, which leaves the
// table as it was; on the data folder and on the shop's server.

#include "import/RowTransfer.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/shell/StoreFolder.h"

#include <gtest/gtest.h>

using namespace qximport;

namespace {
const QString kRows = QStringLiteral(
    "SELECT LocationNum, CustNum, FirstName, LastName, StateCode, ZipCode FROM tblCustomers ORDER BY CustNum");
const QStringList kBefore = {"1|1|Old|Customer|OR|<null>", "1|2|Older|Customer|WA|<null>"};
} // namespace

class CustomerTransfer : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        m_data = m_store.openDatabase(Data);
        m_data->Execute("DELETE FROM tblCustomers", dao::dbFailOnError);
        m_data->Execute("INSERT INTO tblCustomers (LocationNum, CustNum, FirstName, LastName, StateCode) "
                        "VALUES (1, 1, 'Old', 'Customer', 'OR')", dao::dbFailOnError);
        m_data->Execute("INSERT INTO tblCustomers (LocationNum, CustNum, FirstName, LastName, StateCode) "
                        "VALUES (1, 2, 'Older', 'Customer', 'WA')", dao::dbFailOnError);
    }
    void TearDown() override { m_data->Close(); }

    // A sheet "Customers" with a header row and these rows.
    QString workbook(const QList<QVariantList>& rows)
    {
        QList<QVariantList> all = {{"Location", "Number", "First", "Last", "State", "Zip"}};
        all += rows;
        const QString path = m_files.file("customers.xls");
        writeWorkbook(path, {{"Customers", all}});
        return path;
    }

    TransferRequest request(const QString& path, bool overwrite) const
    {
        TransferRequest r;
        r.format = FormatExcel97Name();
        r.path = path;
        r.sourceTable = "Customers";
        r.targetTable = "tblCustomers";
        r.overwrite = overwrite;
        r.mappings = {{"Location", "LocationNum"}, {"Number", "CustNum"}, {"First", "FirstName"},
                      {"Last", "LastName"},        {"State", "StateCode"}, {"Zip", "ZipCode"}};
        return r;
    }
    static QString FormatExcel97Name() { return QStringLiteral("EXCEL 8.0/97"); }

    // Read through a connection of its own, as another workstation sees them.
    QStringList rows() const { return queryRows(*m_store.openDatabase(Data), kRows); }

    StoreFolder m_store{GetParam()};
    TempFolder m_files;
    std::shared_ptr<dao::Database> m_data;
};

TEST_P(CustomerTransfer, OverwriteReplacesTheCustomersAndAppendKeepsThem)
{
    const QString path = workbook({{1, 10, "Ada", "Lovelace", "NY", 10001},
                                   {1, 11, "Brendan", "Behan", "MA", "02134"},
                                   {1, 12.5, "Clara", QVariant(), QVariant(), QVariant()}});
    EXPECT_EQ(TransferData(request(path, true), *m_data), 3);
    // The zip column holds numbers and text, so it is a text column: its
    // number reads as its digits. The customer number 12.5 rounds to even.
    EXPECT_EQ(rows(), QStringList({"1|10|Ada|Lovelace|NY|10001", "1|11|Brendan|Behan|MA|02134",
                                   "1|12|Clara|<null>|<null>|<null>"}));

    const QString more = workbook({{1, 20, "Dora", "Maar", "CA", "90001"}});
    EXPECT_EQ(TransferData(request(more, false), *m_data), 1);
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(rows().last(), "1|20|Dora|Maar|CA|90001");
}

TEST_P(CustomerTransfer, NoTableChosenChangesNothing)
{
    TransferRequest r = request(workbook({{1, 10, "Ada", "Lovelace", "NY", "1"}}), true);
    r.sourceTable.clear();
    EXPECT_EQ(TransferData(r, *m_data), 0);
    EXPECT_EQ(rows(), kBefore);
}

TEST_P(CustomerTransfer, AFailedOverwriteLeavesTheTableWhole)
{
    struct Case {
        const char* what;
        QList<QVariantList> rows;
        long number;
    };
    const QList<Case> cases = {
        {"a state too long for its field on the third row",
         {{1, 10, "Ada", "L", "NY", "1"}, {1, 11, "Bo", "B", "MA", "2"}, {1, 12, "Cy", "C", "Texas", "3"}}, 3163},
        {"a customer number twice", {{1, 10, "Ada", "L", "NY", "1"}, {1, 10, "Bo", "B", "MA", "2"}}, 3022},
        {"a number too large for the key", {{1, 10, "Ada", "L", "NY", "1"}, {1, 3e9, "Bo", "B", "MA", "2"}},
         RuntimeError::Overflow},
        {"a sheet without rows", {}, 3021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TransferData(request(workbook(c.rows), true), *m_data);
            ADD_FAILURE() << "the transfer did not fail";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.number) << error.description().toStdString();
        }
        EXPECT_EQ(rows(), kBefore);
        EXPECT_EQ(m_data->transactionLevel(), 0);
    }
}

TEST_P(CustomerTransfer, AMappedFieldMissingOnEitherSideFailsBeforeAnyChange)
{
    const QString path = workbook({{1, 10, "Ada", "L", "NY", "1"}});
    for (const FieldMapping& wrong : {FieldMapping{"Nickname", "FirstName"}, FieldMapping{"First", "Nickname"}}) {
        TransferRequest r = request(path, true);
        r.mappings.append(wrong);
        try {
            TransferData(r, *m_data);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 3265);
        }
        EXPECT_EQ(rows(), kBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CustomerTransfer, everyStore(), storeName);
