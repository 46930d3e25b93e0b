// Reading a SELECT into its clauses and the tables of its FROM clause, as the
// recordsets do to know which rows of which tables they show.

#include "platform/dao/SqlText.h"

#include <gtest/gtest.h>

using namespace dao::sqltext;

TEST(SqlText, TheTablesOfAFromClause)
{
    struct Case {
        const char* from;
        const char* tables;   // "table as name, ..."; nullptr when the rows are not rows of tables
    };
    const Case cases[] = {
        {"Customers", "Customers as Customers"},
        {"[Order Header] h", "Order Header as h"},
        {"Customers AS c", "Customers as c"},
        {"tblOrderHeader LEFT JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND "
         "(tblOrderHeader.CustNum = tblOrderDetail.CustNum)",
         "tblOrderHeader as tblOrderHeader, tblOrderDetail as tblOrderDetail"},
        {"(tblPromotion INNER JOIN tblPromotionDetail ON tblPromotion.PromoID = tblPromotionDetail.PromoID) "
         "LEFT JOIN tlkpProgrammingProviders p ON p.ProgrammingProviderID = tblPromotion.ProviderID",
         "tblPromotion as tblPromotion, tblPromotionDetail as tblPromotionDetail, tlkpProgrammingProviders as p"},
        {"a, b AS bee", "a as a, b as bee"},
        {"a JOIN b USING (k) NATURAL JOIN c", "a as a, b as b, c as c"},
        {"Customers c LEFT JOIN (SELECT 1 AS k) s ON s.k = c.CustNum", nullptr},
        {"json_each('[1]')", nullptr},
        {"main.Customers", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto refs = tableReferences(QString::fromUtf8(c.from));
        if (!c.tables) {
            EXPECT_FALSE(refs.has_value());
            continue;
        }
        ASSERT_TRUE(refs.has_value());
        QStringList found;
        for (const TableReference& r : *refs) {
            found << r.table + QStringLiteral(" as ") + r.name;
            EXPECT_EQ(r.qualifier, quoteIdentifier(r.name));
        }
        EXPECT_EQ(found.join(QLatin1String(", ")), QString::fromUtf8(c.tables));
    }
}

TEST(SqlText, TheClausesOfASelect)
{
    struct Case {
        const char* sql;
        const char* clauses;   // list | from | where | group | having | order | tail | flags; nullptr: not one SELECT
    };
    const Case cases[] = {
        {"SELECT * FROM Customers", "* | Customers |  |  |  |  |  | "},
        {"select a, b from t where a = (select max(a) from t) order by b desc limit 5;",
         "a, b | t | a = (select max(a) from t) |  |  | b desc | limit 5 | "},
        {"SELECT DISTINCT a FROM t", "a | t |  |  |  |  |  | distinct"},
        {"SELECT a, Count(*) AS n FROM t GROUP BY a HAVING Count(*) > 1 ORDER BY 2",
         "a, Count(*) AS n | t |  | a | Count(*) > 1 | 2 |  | aggregate"},
        {"SELECT Nz(Sum(x), 0) FROM t", "Nz(Sum(x), 0) | t |  |  |  |  |  | aggregate"},
        {"SELECT a, row_number() OVER (ORDER BY a) FROM t", "a, row_number() OVER (ORDER BY a) | t |  |  |  |  |  | aggregate"},
        {"SELECT 'FROM x WHERE' AS [from] FROM t WHERE [order] = 'ORDER BY'",
         "'FROM x WHERE' AS [from] | t | [order] = 'ORDER BY' |  |  |  |  | "},
        {"SELECT a FROM t UNION SELECT a FROM u", nullptr},
        {"WITH x AS (SELECT 1) SELECT * FROM x", nullptr},
        {"SELECT 1", nullptr},
        {"UPDATE t SET a = 1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto p = parseSelect(QString::fromUtf8(c.sql));
        if (!c.clauses) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        const QString flags = QStringList{p->distinct ? QStringLiteral("distinct") : QString(),
                                          p->aggregate ? QStringLiteral("aggregate") : QString()}
                                  .join(QString())
                                  .trimmed();
        EXPECT_EQ(QStringList({p->selectList, p->fromClause, p->where, p->groupBy, p->having, p->orderBy, p->tail, flags})
                      .join(QLatin1String(" | ")),
                  QString::fromUtf8(c.clauses));
    }
}

TEST(SqlText, SelectItemsNamesAndAggregatesOfAColumn)
{
    struct Case {
        const char* item;
        const char* expression;
        const char* alias;
        const char* aggregateOf;   // "FN column", or ""
    };
    const Case cases[] = {
        {"tblOrderHeader.LocationNum as LocationNum", "tblOrderHeader.LocationNum", "LocationNum", ""},
        {"SerialNumber AS SerialNum", "SerialNumber", "SerialNum", ""},
        {"count(*) n", "count(*)", "n", ""},
        {"c.LastName", "c.LastName", "", ""},
        {"Balance * 2 Twice", "Balance * 2", "Twice", ""},
        {"CASE WHEN a THEN 1 ELSE 0 END", "CASE WHEN a THEN 1 ELSE 0 END", "", ""},
        {"x IS NULL", "x IS NULL", "", ""},
        {"Name COLLATE NOCASE", "Name COLLATE NOCASE", "", ""},
        {"Max(Since) AS Latest", "Max(Since)", "Latest", "MAX Since"},
        {"sum(c.[Balance])", "sum(c.[Balance])", "", "SUM c.[Balance]"},
        {"Sum(Balance * 2)", "Sum(Balance * 2)", "", ""},
        {"'it''s' [Quoted Name]", "'it''s'", "Quoted Name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QList<SelectItem> items = selectItems(QString::fromUtf8(c.item));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].expression, QString::fromUtf8(c.expression));
        EXPECT_EQ(items[0].alias, QString::fromUtf8(c.alias));
        const auto aggregate = aggregateOfColumn(items[0].expression);
        EXPECT_EQ(aggregate ? aggregate->first + u' ' + aggregate->second : QString(), QString::fromUtf8(c.aggregateOf));
    }
    EXPECT_EQ(selectItems(QStringLiteral("a, Nz(b, 0) AS c, d")).size(), 3);
    EXPECT_TRUE(refersToNames(QStringLiteral("SerialNum DESC, t.CardNum"), {QStringLiteral("serialnum")}));
    EXPECT_FALSE(refersToNames(QStringLiteral("t.SerialNum, Max(x)"), {QStringLiteral("SerialNum"), QStringLiteral("Max")}));
    EXPECT_TRUE(refersToNames(QStringLiteral("LastName, 2 DESC"), {}, true));
    EXPECT_FALSE(refersToNames(QStringLiteral("LastName, 2 DESC"), {}));
}

// A recordset's source is a table or query by name only when it is one name;
// a statement is never taken for one, however long.
TEST(SqlText, ASourceIsANameOnlyWhenItIsOneName)
{
    const struct {
        const char* source;
        const char* name;   // nullptr: not a name
    } cases[] = {
        {"Customers", "Customers"},
        {"  Customers\n", "Customers"},
        {"[Order Details]", "Order Details"},
        {" \"Order Details\" ", "Order Details"},
        {"`tbl Orders`", "tbl Orders"},
        {"Customers -- all of them", nullptr},
        {"Customers/*x*/", nullptr},
        {"[Order Details] WHERE 1", nullptr},
        {"SELECT * FROM Customers", nullptr},
        {"SELECT*FROM[Customers]", nullptr},
        {"'Customers'", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto name = singleIdentifier(QString::fromUtf8(c.source));
        if (c.name) {
            ASSERT_TRUE(name.has_value()) << c.source;
            EXPECT_EQ(*name, QString::fromUtf8(c.name)) << c.source;
        } else {
            EXPECT_FALSE(name.has_value()) << c.source;
        }
    }
}
