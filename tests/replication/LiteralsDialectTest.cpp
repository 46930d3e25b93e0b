// The literals and type codes of replication, the key criteria, and the
// master's form of the engine's dialect.

#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SqlDialect.h"
#include "platform/runtime/AppError.h"
#include "replication/KeyCriteria.h"
#include "replication/ReplicationLiterals.h"

#include <QtCore/QDateTime>
#include <gtest/gtest.h>

using namespace replication;

TEST(ReplicationLiterals, TypeMapFromEngineTypesToLoggedCodes)
{
    const std::pair<int, int> cases[] = {
        {dao::dbBoolean, 11}, {dao::dbByte, 16},    {dao::dbLong, 3},       {dao::dbCurrency, 6},
        {dao::dbDouble, 5},   {dao::dbDate, 7},     {dao::dbBinary, 128},   {dao::dbText, 200},
        {dao::dbLongBinary, 205}, {dao::dbMemo, 202}, {dao::dbChar, 130},   {dao::dbDecimal, 5},
        {dao::dbTimeStamp, 135},
        // Unmapped codes, the small integer among them.
        {dao::dbInteger, 0},  {dao::dbSingle, 0},   {dao::dbGUID, 0},       {99, 0},
    };
    for (const auto& [daoType, adoType] : cases) {
        EXPECT_EQ(DAOtoADODataTypeConversion(daoType), adoType) << "engine type " << daoType;
    }
}

TEST(ReplicationLiterals, LiteralFormsByCode)
{
    const QDateTime afternoon(QDate(2003, 8, 1), QTime(13, 5, 9));
    const QDateTime midnight(QDate(2003, 8, 1), QTime(0, 0));
    struct Case {
        QVariant value;
        int code;
        const char* literal;
    } cases[] = {
        // Null under every kind of code.
        {QVariant(), 200, "NULL"}, {QVariant(), 3, "NULL"}, {QVariant(), 7, "NULL"}, {QVariant(), 135, "NULL"},
        // Texts: empty is NULL, anything else quoted, embedded quotes doubled.
        {QString(), 200, "NULL"}, {QStringLiteral("1"), 200, "'1'"}, {QStringLiteral("Smith"), 200, "'Smith'"},
        {QStringLiteral("O'Brien"), 200, "'O''Brien'"}, {QStringLiteral("it''s"), 202, "'it''''s'"},
        {QStringLiteral("a memo's text"), 203, "'a memo''s text'"}, {15, 130, "'15'"},
        {QStringLiteral("x'); DROP TABLE tblCustomers; --"), 200, "'x''); DROP TABLE tblCustomers; --'"},
        // Numbers: unquoted; what is no number is NULL; flags -1/0.
        {12.5, 6, "12.5"}, {42, 3, "42"}, {QStringLiteral("abc"), 3, "NULL"}, {QStringLiteral(" 7 "), 3, "7"},
        {true, 11, "-1"}, {false, 11, "0"}, {QStringLiteral("True"), 11, "-1"}, {QStringLiteral("O'Brien"), 0, "NULL"},
        // Dates in the one canonical form that both targets read back.
        {afternoon, 135, "'2003-08-01 13:05:09'"}, {afternoon, 7, "'2003-08-01 13:05:09'"},
        {midnight, 7, "'2003-08-01'"}, {QStringLiteral("08/01/2003 13:05:09"), 135, "'2003-08-01 13:05:09'"},
        {QStringLiteral("xyz"), 135, "NULL"}, {QStringLiteral("xyz"), 7, "NULL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatADOColumnData(c.value, c.code), QString::fromUtf8(c.literal))
            << c.value.toString().toStdString() << " under " << c.code;
    }
}

TEST(ReplicationLiterals, LoggedValuesReadBackAsTheirValues)
{
    EXPECT_EQ(valueFromLogged(QStringLiteral("O'Brien"), 200), QVariant(QStringLiteral("O'Brien")));
    EXPECT_TRUE(valueFromLogged(QString(), 200).isNull());
    EXPECT_EQ(valueFromLogged(QStringLiteral("42"), 3), QVariant(qlonglong(42)));
    EXPECT_EQ(valueFromLogged(QStringLiteral("12.5"), 6).toDouble(), 12.5);
    EXPECT_EQ(valueFromLogged(QStringLiteral("08/01/2003 13:05:09"), 135), QVariant(QStringLiteral("2003-08-01 13:05:09")));
    EXPECT_TRUE(valueFromLogged(QStringLiteral("abc"), 3).isNull());
}

TEST(ReplicationKeys, CriteriaOfTheKeyTables)
{
    const QVariantMap customer{{QStringLiteral("LocationNum"), 2}, {QStringLiteral("CustNum"), 15}};
    const QVariantMap items{{QStringLiteral("LocationNum"), 1},
                            {QStringLiteral("TaxGroupCode"), QStringLiteral("A")},
                            {QStringLiteral("TaxItemCode"), QStringLiteral("X1")}};
    const QVariantMap taxGroup{{QStringLiteral("LocationNum"), 3}, {QStringLiteral("TaxGroupCode"), QStringLiteral("O'B")}};
    auto from = [](const QVariantMap& row) { return [row](const QString& f) { return row.value(f); }; };
    EXPECT_EQ(BuildKeyCriteria(QStringLiteral("tblCustomers"), from(customer)), QStringLiteral("LocationNum = 2 AND CustNum = 15"));
    EXPECT_EQ(BuildKeyCriteria(QStringLiteral("tlkpTaxGroupItems"), from(items)),
              QStringLiteral("LocationNum = 1 AND TaxGroupCode = 'A' AND TaxItemCode = 'X1'"));
    EXPECT_EQ(BuildKeyCriteria(QStringLiteral("tlkpTaxGroup"), from(taxGroup)),
              QStringLiteral("LocationNum = 3 AND TaxGroupCode = 'O''B'"));
    // Tables outside the list, and a name in another case, have no key.
    EXPECT_TRUE(BuildKeyCriteria(QStringLiteral("tblZipCode"), from(customer)).isEmpty());
    EXPECT_TRUE(BuildKeyCriteria(QStringLiteral("TBLCUSTOMERS"), from(customer)).isEmpty());
    QVariantMap bound;
    EXPECT_EQ(boundKeyCriteria(QStringLiteral("tblOrderDetail"),
                               from({{QStringLiteral("LocationNum"), 1}, {QStringLiteral("CustNum"), 2},
                                     {QStringLiteral("OrderNum"), 3}, {QStringLiteral("OrderLineItem"), 4}}),
                               bound),
              QStringLiteral("LocationNum = :k0 AND CustNum = :k1 AND OrderNum = :k2 AND OrderLineItem = :k3"));
    EXPECT_EQ(bound.value(QStringLiteral("k3")).toInt(), 4);
}

TEST(PostgresDialect, StatementsAsTheMasterRunsThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM [tblCustomers] WHERE LocationNum = 1 AND DateLastChanged > #08/01/2003 01:00:00#",
         "SELECT * FROM \"tblcustomers\" WHERE LocationNum = 1 AND DateLastChanged > '2003-08-01 01:00:00'"},
        {"UPDATE [Order Header] SET [Paid] = True, Void = False WHERE Name = 'O''Brien'",
         "UPDATE \"order header\" SET \"paid\" = -1, Void = 0 WHERE Name = 'O''Brien'"},
        {"SELECT Last(tblChanges.NewValue) AS NewValue FROM tblChanges GROUP BY FieldName",
         "SELECT (array_agg(tblChanges.NewValue))[count(*)] AS NewValue FROM tblChanges GROUP BY FieldName"},
        {"DELETE * FROM tblChanges WHERE UniqueGUID = \"{A}\"", "DELETE FROM tblChanges WHERE UniqueGUID = '{A}'"},
        {"SELECT a FROM t WHERE b = :name AND c = ? AND d = :NAME", "SELECT a FROM t WHERE b = $1 AND c = $2 AND d = $1"},
        {"SELECT 'a ''[b]'' #c#' FROM t", "SELECT 'a ''[b]'' #c#' FROM t"},
    };
    for (const auto& [jet, pg] : cases) {
        EXPECT_EQ(dao::dialect::toPostgres(QString::fromUtf8(jet)), QString::fromUtf8(pg)) << jet;
    }
    QStringList names;
    dao::dialect::toPostgres(QStringLiteral("SELECT :a, ?, :b, :A"), &names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("?"), QStringLiteral("b")}));
    try {
        dao::dialect::toPostgres(QStringLiteral("SELECT * FROM t WHERE d > #not a date#"));
        ADD_FAILURE() << "a #date# that is no date was sent on";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), dao::Err::SyntaxError);
    }
}
