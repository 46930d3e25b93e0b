// SQL literals of values and the next numbers of the counter table.

#include "core/SqlLiterals.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/core/DataFolder.h"

#include <QtCore/QDateTime>
#include <gtest/gtest.h>
#include <set>

namespace {

const QVariant kNull(QMetaType::fromType<QString>());
const QVariant kEmpty;

struct LiteralCase {
    const char* name;
    QVariant value;
    const char* date;
    const char* number;
    const char* text;
};

TEST(SqlLiteralsTest, LiteralsByKind)
{
    const QDateTime noon = DateText::makeDateTime(QDate(2004, 2, 29), QTime(12, 30, 5));
    const LiteralCase cases[] = {
        {"Null", kNull, "NULL", "0", "NULL"},
        {"Empty", kEmpty, "NULL", "0", "NULL"},
        {"empty text", QString(""), "NULL", "0", "NULL"},
        {"blank", QStringLiteral(" "), "NULL", "0", "' '"},
        {"abc", QStringLiteral("abc"), "NULL", "0", "'abc'"},
        {"apostrophe", QStringLiteral("O'Brien"), "NULL", "0", "'O''Brien'"},
        {"double quote", QStringLiteral("He said \"no\""), "NULL", "0", "'He said \"no\"'"},
        {"only quotes", QStringLiteral("''"), "NULL", "0", "''''''"},
        {"number 1", 1, "NULL", "1", "'1'"},
        {"text 1", QStringLiteral("1"), "NULL", "1", "'1'"},
        {"12.5", 12.5, "NULL", "12.5", "'12.5'"},
        {"negative", -3, "NULL", "-3", "'-3'"},
        {"thousands", QStringLiteral("1,000"), "NULL", "1000", "'1,000'"},
        {"money text", QStringLiteral("$1,234.50"), "NULL", "1234.5", "'$1,234.50'"},
        {"brackets", QStringLiteral("(2)"), "NULL", "-2", "'(2)'"},
        {"hex", QStringLiteral("&HFF"), "NULL", "255", "'&HFF'"},
        {"exponent", QStringLiteral("1E3"), "NULL", "1000", "'1E3'"},
        {"big", 1e20, "NULL", "1e+20", "'1E+20'"},
        {"currency", QVariant::fromValue(Currency::fromRaw(123450)), "NULL", "12.345", "'12.345'"},
        {"True", true, "NULL", "-1", "'True'"},
        {"False", false, "NULL", "0", "'False'"},
        {"date", QVariant(DateText::makeDateTime(QDate(2004, 2, 29))), "#2004-02-29#", "0", "'2/29/2004'"},
        {"date and time", QVariant(noon), "#2004-02-29 12:30:05#", "0", "'2/29/2004 12:30:05 PM'"},
        {"QDate", QDate(2024, 1, 5), "#2024-01-05#", "0", "'1/5/2024'"},
        {"date text", QStringLiteral("1/5/2024"), "#2024-01-05#", "0", "'1/5/2024'"},
        {"canonical text", QStringLiteral("2024-01-05 08:00:00"), "#2024-01-05 08:00:00#", "0",
         "'2024-01-05 08:00:00'"},
        {"not a date", QStringLiteral("31/02/2004"), "NULL", "0", "'31/02/2004'"},
        {"injection", QStringLiteral("x'); DROP TABLE t; --"), "NULL", "0", "'x''); DROP TABLE t; --'"},
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SQLDate(c.value), QLatin1String(c.date));
        EXPECT_EQ(SQLNumber(c.value), QLatin1String(c.number));
        EXPECT_EQ(SQLText(c.value), QString::fromUtf8(c.text));
    }
}

class SqlLiteralsOnEveryStore : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, SqlLiteralsOnEveryStore, everyStore(), storeName);

// The literals are read back through the engine layer as the values they
// stand for; a data folder keeps the date as its text.
TEST_P(SqlLiteralsOnEveryStore, TheStoreReadsTheLiteralsBack)
{
    DataFolder folder(GetParam());
    auto db = folder.openDatabase(QStringLiteral("DATA.MDB"));
    db->Execute(QStringLiteral("CREATE TABLE t (n DOUBLE, s TEXT(50), d DATETIME)"));
    db->Execute(QStringLiteral("INSERT INTO t (n, s, d) VALUES (") + SQLNumber(QStringLiteral("1,000")) + u','
                    + SQLText(QStringLiteral("It's \"x\"")) + u',' + SQLDate(QStringLiteral("1/5/2024")) + u')',
                dao::dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT n, s, d FROM t"), dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toDouble(), 1000.0);
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("It's \"x\""));
    EXPECT_EQ(rs->Fields(2).Value().toDateTime(), DateText::makeDateTime(QDate(2024, 1, 5)));
    rs->Close();
    if (GetParam() == Store::File) {
        // The file's own reading of the column, below the engine's dialect.
        auto raw = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")));
        EXPECT_EQ(raw->firstValue(QStringLiteral("SELECT typeof(d) FROM t"), {})->toString(), QStringLiteral("text"));
    }
}

class CountersTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override { db = folder.openDatabase(QStringLiteral("DATA.MDB")); }

    QVariant lastId(const QString& code)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = :code"),
                                    dao::dbOpenSnapshot, 0, {{QStringLiteral("code"), code}});
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }

    DataFolder folder{GetParam()};
    std::shared_ptr<dao::Database> db;
    const QString table = QStringLiteral("tblUniqueID");
};

INSTANTIATE_TEST_SUITE_P(Stores, CountersTest, everyStore(), storeName);

TEST_P(CountersTest, GetMaxPlusOneNumbersTheLinesOfAnOrder)
{
    auto criteria = [](int cust) {
        return QStringLiteral(" WHERE [LocationNum] = 1 AND [CustNum] = %1 AND [OrderNum] = 7").arg(cust);
    };
    EXPECT_EQ(GetMaxPlusOne(*db, QStringLiteral("tblOrderDetail"),
                            QStringLiteral("OrderLineItem"), criteria(1001)),
              QVariant(1));
    db->Execute(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) "
                               "VALUES (1, 1001, 7, 1), (1, 1001, 7, 3), (1, 1001, 7, 2), (1, 1002, 7, 9)"),
                dao::dbFailOnError);
    EXPECT_EQ(GetMaxPlusOne(*db, QStringLiteral("tblOrderDetail"), QStringLiteral("OrderLineItem"), criteria(1001))
                  .toLongLong(),
              4);
    EXPECT_EQ(GetMaxPlusOne(*db, QStringLiteral("tblOrderDetail"), QStringLiteral("OrderLineItem"), QString())
                  .toLongLong(),
              10);
    // A database error is not an order without lines.
    EXPECT_THROW(GetMaxPlusOne(*db, QStringLiteral("tblMissing"), QStringLiteral("OrderLineItem"), QString()),
                 AppError);
}

TEST_P(CountersTest, GetNextIdDrawsAndStoresTheNextNumber)
{
    folder.addCounter(QStringLiteral("PromoID"), 41);
    folder.addCounter(QStringLiteral("CustNum"), 1000);
    EXPECT_EQ(GetNextID(*db, table, QStringLiteral("PromoID")), 42);
    EXPECT_EQ(lastId(QStringLiteral("PromoID")).toInt(), 42);
    EXPECT_EQ(GetNextID(*db, table, QStringLiteral("promoid")), 43);
    EXPECT_EQ(lastId(QStringLiteral("CustNum")).toInt(), 1000);

    // A code is a value, never SQL.
    EXPECT_THROW(GetNextID(*db, table, QStringLiteral("x' OR '1'='1")), AppError);
    EXPECT_EQ(lastId(QStringLiteral("CustNum")).toInt(), 1000);
}

TEST_P(CountersTest, AMissingCounterRaisesAndWritesNothing)
{
    folder.addCounter(QStringLiteral("PromoID"), 41);
    folder.addCounter(QStringLiteral("ScaleID"), QVariant(QMetaType::fromType<int>()));
    for (const QString& code : {QStringLiteral("OrderNum"), QStringLiteral("ScaleID")}) {
        SCOPED_TRACE(code.toStdString());
        try {
            GetNextID(*db, table, code);
            ADD_FAILURE() << "a number was handed out";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), dao::Err::NoCurrentRecord);
            EXPECT_TRUE(e.description().contains(code));
        }
    }
    EXPECT_TRUE(lastId(QStringLiteral("ScaleID")).isNull());
    EXPECT_FALSE(lastId(QStringLiteral("OrderNum")).isValid());
    EXPECT_EQ(lastId(QStringLiteral("PromoID")).toInt(), 41);
    EXPECT_THROW(GetNextID(*db, QStringLiteral("tblNoCounters"), QStringLiteral("PromoID")), AppError);
}

TEST_P(CountersTest, TwoConnectionsNeverDrawTheSameNumber)
{
    folder.addCounter(QStringLiteral("OrderNum"), 0);
    auto other = folder.openDatabase(QStringLiteral("DATA.MDB"));
    // A reader part-way through its rows on each connection must not make a draw fail.
    auto reading = db->OpenRecordset(QStringLiteral("SELECT * FROM tblUniqueID"), dao::dbOpenSnapshot);
    auto readingOther = other->OpenRecordset(QStringLiteral("SELECT * FROM tblUniqueID"), dao::dbOpenSnapshot);
    std::set<long> drawn;
    for (int i = 0; i < 200; ++i) {
        dao::Database& from = (i % 3 == 0) ? *other : *db;
        EXPECT_TRUE(drawn.insert(GetNextID(from, table, QStringLiteral("OrderNum"))).second) << i;
    }
    EXPECT_EQ(drawn.size(), 200u);
    EXPECT_EQ(*drawn.rbegin(), 200);
    EXPECT_EQ(lastId(QStringLiteral("OrderNum")).toInt(), 200);

    // Inside a transaction the draw is part of it.
    db->BeginTrans();
    EXPECT_EQ(GetNextID(*db, table, QStringLiteral("OrderNum")), 201);
    db->Rollback();
    EXPECT_EQ(GetNextID(*other, table, QStringLiteral("OrderNum")), 201);
}

} // namespace
