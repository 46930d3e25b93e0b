// Answers of the engine layer that must be the original engine's: text
// compared without regard to the case of any letter (accented and non-Latin
// ones too) wherever text is compared, the errors of statements that cannot
// run, aggregates of dates that stay dates, aggregates of money that stay
// exact money, Nulls sorted first, and Nz and IIf over dates.

#include "DaoTestSupport.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SqlDialect.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QDateTime>
#include <sqlite3.h>

using namespace dao;

namespace {

class EngineAnswers : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // The unique index on LastName stays on a file: names that differ
        // only in case outside A-Z are different rows there. The server's
        // index holds without regard to the case of any letter, as the
        // original engine's: it goes, for the rows below to be two.
        if (onServer()) { db->Execute(QStringLiteral("DROP INDEX Customers_LastName"), dbFailOnError); }
        db->Execute(QStringLiteral(
            "INSERT INTO Customers (CustNum, LastName, Notes) VALUES (1, 'José', 'Madrid'), (2, 'Zoë', 'Ghent'),"
            " (3, 'Émile', 'Lyon'), (4, 'émile', 'Paris'), (5, 'Müller', 'Bonn'), (6, 'Σοφία', 'Athens'),"
            " (7, 'Иван', 'Kyiv'), (8, 'Adams', 'Boston'), (9, 'àlex', 'Nice'), (10, 'Peña', 'Lima')"));
    }

    std::vector<int> numbers(const QString& sql)
    {
        std::vector<int> found;
        auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) { found.push_back(rs->Fields(0).Value().toInt()); }
        return found;
    }
};

class EngineAnswersFile : public EngineAnswers {};

// Four customers whose notes differ only in case, whose balances and dates
// are partly Null.
class StoresAnswerAlike : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        if (HasFatalFailure()) { return; }
        db->Execute(QStringLiteral(
                        "INSERT INTO Customers (CustNum, LastName, Notes, Balance, Since) VALUES"
                        " (1, 'Adams', 'Smith', 0.1, Null), (2, 'Baker', 'smith', 0.2, #3/15/2024#),"
                        " (3, 'Clark', 'SMITH', 0.1, Null), (4, 'Davis', 'Jones', 0.2, #1/10/2024#)"),
                    dbFailOnError);
    }

    std::vector<int> numbers(const QString& sql)
    {
        std::vector<int> found;
        auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
        for (; !rs->EOF_(); rs->MoveNext()) { found.push_back(rs->Fields(0).Value().toInt()); }
        return found;
    }

    // A value with the kind the recordset serves it as.
    static QString kindAndValue(const QVariant& v)
    {
        if (v.isNull()) { return QStringLiteral("null"); }
        if (v.metaType() == QMetaType::fromType<Currency>()) { return QStringLiteral("currency:") + v.value<Currency>().toString(); }
        switch (v.metaType().id()) {
        case QMetaType::QDateTime: return QStringLiteral("date:") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QString: return QStringLiteral("text:") + v.toString();
        case QMetaType::Int:
        case QMetaType::LongLong: return QStringLiteral("number:") + v.toString();
        case QMetaType::Double: return QStringLiteral("double:") + v.toString();
        default: return QString::fromLatin1(v.metaType().name()) + u':' + v.toString();
        }
    }
};

} // namespace

TEST_P(EngineAnswers, TextComparesWithoutRegardToTheCaseOfAnyLetter)
{
    struct Case {
        const char* criteria;
        std::vector<int> customers;
    };
    const Case cases[] = {
        {"LastName = 'JOSÉ'", {1}},
        {"LastName = 'josé'", {1}},
        {"'ZOË' = LastName", {2}},
        {"LastName = 'émile'", {3, 4}},
        {"LastName = 'MÜLLER'", {5}},
        {"LastName = 'ΣΟΦΊΑ'", {6}},
        {"LastName = 'иван'", {7}},
        {"LastName = 'PEÑA'", {10}},
        {"LastName <> 'PEÑA' AND CustNum > 8", {9}},
        {"LastName IN ('JOSÉ', 'ZOË')", {1, 2}},
        {"LastName BETWEEN 'ÉMILE' AND 'émile'", {3, 4}},
        {"LastName LIKE 'MÜL*'", {5}},
        {"UCase(LastName) = 'jOSÉ'", {1}},
        {"LastName & '' = 'ÀLEX'", {9}},
        {"LastName = 'ADAMS'", {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        const QString criteria = QString::fromUtf8(c.criteria);
        // In a statement's criteria ...
        EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers WHERE ") + criteria
                          + QStringLiteral(" ORDER BY CustNum")),
                  c.customers);
        // ... in a filter ...
        auto all = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers ORDER BY CustNum"));
        all->setFilter(criteria);
        auto filtered = all->OpenRecordset();
        std::vector<int> inFilter;
        for (; !filtered->EOF_(); filtered->MoveNext()) { inFilter.push_back(filtered->Fields(0).Value().toInt()); }
        EXPECT_EQ(inFilter, c.customers);
        // ... and in the finds of a dynaset and of a snapshot.
        for (const int type : {dbOpenDynaset, dbOpenSnapshot}) {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers ORDER BY CustNum"), type);
            std::vector<int> found;
            for (rs->FindFirst(criteria); !rs->NoMatch(); rs->FindNext(criteria)) {
                found.push_back(rs->Fields(0).Value().toInt());
            }
            EXPECT_EQ(found, c.customers);
        }
    }
}

TEST_P(EngineAnswers, TextGroupsAndSortsWithoutRegardToTheCaseOfAnyLetter)
{
    auto groups = db->OpenRecordset(
        QStringLiteral("SELECT LastName, Count(*) AS Rows_ FROM Customers GROUP BY LastName HAVING Count(*) > 1"),
        dbOpenSnapshot);
    ASSERT_FALSE(groups->EOF_());
    EXPECT_EQ(groups->Fields(QStringLiteral("LastName")).Value().toString().toCaseFolded(), QStringLiteral("émile"));
    EXPECT_EQ(groups->Fields(QStringLiteral("Rows_")).Value().toInt(), 2);
    groups->MoveNext();
    EXPECT_TRUE(groups->EOF_());
    // The two Émiles together, whatever the case of their first letter. The
    // server sorts by the letters' own order, as the original engine does:
    // "àlex" between "Adams" and "Émile"; a file's order puts an accented
    // first letter after Z.
    const std::vector<int> sorted = numbers(QStringLiteral("SELECT CustNum FROM Customers ORDER BY LastName, CustNum"));
    const std::vector<int> expected = onServer() ? std::vector<int>{8, 9, 3, 4, 1, 5, 10, 2, 6, 7}
                                                 : std::vector<int>{8, 1, 5, 10, 2, 9, 3, 4, 6, 7};
    EXPECT_EQ(sorted, expected);
}

// The comparison with a text outside ASCII still finds its rows through the
// column's index (SQLite's NOCASE, as the file declares it).
TEST_P(EngineAnswersFile, AComparisonWithAnAccentedTextUsesTheColumnsIndex)
{
    db->Execute(QStringLiteral("CREATE INDEX Customers_Notes ON Customers (Notes)"));
    for (const char* criteria : {"LastName = 'JOSÉ'", "Notes = 'LIMA'"}) {
        SCOPED_TRACE(criteria);
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN SELECT CustNum FROM Customers WHERE ")
                                + dialect::conditionToSqlite(QString::fromUtf8(criteria)))
                                   .toUtf8();
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(dao::bare::handle(*db), sql.constData(), -1, &plan, nullptr), SQLITE_OK);
        QString detail;
        while (sqlite3_step(plan) == SQLITE_ROW) {
            detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        }
        sqlite3_finalize(plan);
        EXPECT_TRUE(detail.contains(QLatin1String("INDEX"))) << detail.toStdString();
    }
}

TEST_P(EngineAnswers, StatementsThatCannotRunFailWithTheEnginesNumbers)
{
    struct Case {
        const char* statement;
        long number;
        const char* description;
    };
    const Case cases[] = {
        {"UPDATE Customers SET Notes = 'x' WHERE Nowhere = 1", Err::TooFewParameters, "Expected 1."},
        // (The server names the first name it cannot find, one at a time.)
        {"UPDATE Customers SET Notes = Nowhere & Elsewhere WHERE [No Name] = 1", Err::TooFewParameters,
         onServer() ? "Expected 1." : "Expected 3."},
        {"INSERT INTO Customers (CustNum, LastName) SELECT CustNum + 100, Nowhere FROM Customers", Err::TooFewParameters,
         "Expected 1."},
        {"DELETE FROM Customers WHERE Customers.Nowhere = 1", Err::TooFewParameters, "Expected 1."},
        {"UPDATE Customers SET Notes = 'x' WHERE", Err::UpdateSyntax, "UPDATE"},
        {"UPDATE Customers Notes = 'x'", Err::UpdateSyntax, "UPDATE"},
        {"INSERT INTO Customers (CustNum VALUES (1)", Err::InsertSyntax, "INSERT"},
        {"DELETE FROM Customers WHERE CustNum = = 1", Err::DeleteWithoutTable, "delete"},
        {"SELECT CustNum FROM Customers WHERE (CustNum = 1 INTO Copy", Err::SelectSyntax, "SELECT"},
        {"UPDATE Customers SET Since = #13/45/2001#", Err::SyntaxError, "date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        long number = 0;
        QString description;
        try {
            db->Execute(QString::fromUtf8(c.statement), dbFailOnError);
        } catch (const AppError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, c.number);
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.description))) << description.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("Notes = 'x'")), 0);
    // A recordset's statement, and a criterion (an expression).
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("SELECT CustNum, Nowhere FROM Customers")); }),
              Err::TooFewParameters);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("SELECT CustNum FROM Customers WHERE")); }),
              Err::SelectSyntax);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    EXPECT_EQ(errorNumberOf([&] { rs->FindFirst(QStringLiteral("CustNum = = 1")); }), Err::SyntaxError);
}

TEST_P(EngineAnswers, AggregatesOfDatesAreDates)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Since = DateSerial(2024, CustNum Mod 9 + 1, 15), Active = CustNum Mod 2"));
    struct Case {
        const char* select;
        const char* value;
    };
    const Case cases[] = {
        {"SELECT Max(Since) FROM Customers", "2024-09-15"},
        {"SELECT Min([Customers].[Since]) AS Earliest FROM Customers", "2024-01-15"},
        {"SELECT First(Since) FROM (SELECT Since FROM Customers ORDER BY CustNum)", "2024-02-15"},
        {"SELECT Last(Since) AS Latest FROM (SELECT Since FROM Customers WHERE CustNum < 9 ORDER BY CustNum)",
         "2024-09-15"},
        {"SELECT Active, Max(Since) AS Latest FROM Customers GROUP BY Active ORDER BY Active", "2024-09-15"},
        {"SELECT Max(c.Since) FROM Customers c WHERE c.CustNum < 5", "2024-05-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        auto rs = db->OpenRecordset(QString::fromUtf8(c.select), dbOpenSnapshot);
        Field& f = rs->Fields(rs->FieldCount() - 1);
        EXPECT_EQ(f.Type(), dbDate);
        const QVariant value = f.Value();
        ASSERT_EQ(value.metaType().id(), QMetaType::QDateTime);
        EXPECT_EQ(value.toDateTime().date().toString(Qt::ISODate), QString::fromUtf8(c.value));
    }
}

TEST_P(StoresAnswerAlike, AggregatesOfMoneyAreExactMoneyAndCountsAreLong)
{
    struct Case {
        const char* select;
        int type;
        const char* value;
    };
    const Case cases[] = {
        {"SELECT Sum(Balance) AS v FROM Customers", dbCurrency, "currency:0.6"},
        {"SELECT Avg(Balance) AS v FROM Customers", dbCurrency, "currency:0.15"},
        {"SELECT Max(Balance) AS v FROM Customers", dbCurrency, "currency:0.2"},
        {"SELECT Min([Customers].[Balance]) AS v FROM Customers", dbCurrency, "currency:0.1"},
        {"SELECT Sum(c.Balance) AS v FROM Customers AS c WHERE c.CustNum > 1", dbCurrency, "currency:0.5"},
        {"SELECT Notes, Sum(Balance) AS v FROM Customers GROUP BY Notes ORDER BY Notes", dbCurrency, "currency:0.2"},
        {"SELECT Count(*) AS v FROM Customers", dbLong, "number:4"},
        {"SELECT Count(Since) AS v FROM Customers", dbLong, "number:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        auto rs = db->OpenRecordset(QString::fromUtf8(c.select), dbOpenSnapshot);
        Field& f = rs->Fields(QStringLiteral("v"));
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(kindAndValue(f.Value()), QString::fromUtf8(c.value));
    }
    // Summed exactly, however many amounts: ten thousand of 0.1 are 1000.
    db->Execute(QStringLiteral("UPDATE Customers SET Balance = 0.1"), dbFailOnError);
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 + 0 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                               "INSERT INTO Customers (CustNum, LastName, Balance) SELECT i, 'Name' & i, 0.1 FROM n"),
                dbFailOnError);
    auto total = db->OpenRecordset(QStringLiteral("SELECT Sum(Balance) AS Total, Avg(Balance) AS Mean FROM Customers"),
                                   dbOpenSnapshot);
    EXPECT_EQ(total->Fields(QStringLiteral("Total")).Value().value<Currency>(), Currency::fromInteger(1000));
    EXPECT_EQ(kindAndValue(total->Fields(QStringLiteral("Mean")).Value()), QStringLiteral("currency:0.1"));
}

TEST_P(StoresAnswerAlike, NzAndIIfOverADateRun)
{
    // A date joined with a text in one column is the date's text.
    struct Case {
        const char* expression;
        std::vector<const char*> values;   // of customers 1 to 4
    };
    const Case cases[] = {
        {"Nz(Since, 'none')", {"text:none", "text:2024-03-15", "text:none", "text:2024-01-10"}},
        {"Nz(Since, '')", {"text:", "text:2024-03-15", "text:", "text:2024-01-10"}},
        {"IIf(IsNull(Since), 'none', Since)", {"text:none", "text:2024-03-15", "text:none", "text:2024-01-10"}},
        {"IIf(IsNull(Since), Since, 'dated')", {"null", "text:dated", "null", "text:dated"}},
    };
    auto column = [&](const QString& expression, auto&& shown) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT %1 AS v FROM Customers ORDER BY CustNum").arg(expression),
                                    dbOpenSnapshot);
        std::vector<QString> values;
        for (; !rs->EOF_(); rs->MoveNext()) { values.push_back(shown(rs->Fields(0).Value())); }
        return values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        std::vector<QString> expected;
        for (const char* v : c.values) { expected.push_back(QString::fromUtf8(v)); }
        EXPECT_EQ(column(QString::fromUtf8(c.expression), kindAndValue), expected);
    }
    // A file gives each row's value its own type, the server's column has
    // one: the 0 of a Nz over dates is a number on a file, a text there.
    EXPECT_EQ(column(QStringLiteral("Nz(Since, 0)"), [](const QVariant& v) { return v.toString(); }),
              (std::vector<QString>{QStringLiteral("0"), QStringLiteral("2024-03-15"), QStringLiteral("0"),
                                    QStringLiteral("2024-01-10")}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers WHERE Nz(Since, '') = '' ORDER BY CustNum")),
              (std::vector<int>{1, 3}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers WHERE Nz(Since, 0) = 0 ORDER BY CustNum")),
              (std::vector<int>{1, 3}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers WHERE IIf(IsNull(Since), 'none', Since) = 'NONE'"
                                     " ORDER BY CustNum")),
              (std::vector<int>{1, 3}));
}

TEST_P(StoresAnswerAlike, TextJoinedWithBarsComparesWithoutRegardToCase)
{
    for (const char* join : {"||", "&"}) {
        SCOPED_TRACE(join);
        const QString joined = QStringLiteral("Notes %1 ''").arg(QString::fromUtf8(join));
        EXPECT_EQ(numbers(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT %1 AS n FROM Customers) AS d").arg(joined)),
                  std::vector<int>{2});
        EXPECT_EQ(numbers(QStringLiteral("SELECT Count(*) AS c FROM Customers GROUP BY %1 ORDER BY Count(*)").arg(joined)),
                  (std::vector<int>{1, 3}));
        EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers WHERE %1 = 'smith' ORDER BY CustNum").arg(joined)),
                  (std::vector<int>{1, 2, 3}));
    }
}

TEST_P(StoresAnswerAlike, AnAggregateBesideAFieldWithoutGroupsIsRefused)
{
    for (const char* select : {"SELECT Notes, Count(*) FROM Customers", "SELECT CustNum, Sum(Balance) AS s FROM Customers",
                               "SELECT Count(*) + CustNum FROM Customers WHERE CustNum > 1"}) {
        SCOPED_TRACE(select);
        long number = 0;
        QString description;
        try {
            db->OpenRecordset(QString::fromUtf8(select), dbOpenSnapshot);
        } catch (const AppError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, 3122);
        EXPECT_TRUE(description.startsWith(QLatin1String("You tried to execute a query that does not include the "
                                                         "specified expression")))
            << description.toStdString();
    }
    // Aggregates alone, with groups, over a query of their own, or beside values.
    for (const char* select : {"SELECT Count(*), Sum(Balance) FROM Customers",
                               "SELECT Notes, Count(*) FROM Customers GROUP BY Notes",
                               "SELECT 'all' AS Whom, Count(*) + 1 FROM Customers",
                               "SELECT CustNum, (SELECT Max(Balance) FROM Customers) AS Most FROM Customers",
                               "SELECT Max(CustNum) FROM (SELECT CustNum, LastName FROM Customers) AS c"}) {
        SCOPED_TRACE(select);
        EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QString::fromUtf8(select), dbOpenSnapshot); }), 0);
    }
}

TEST_P(StoresAnswerAlike, NullsSortFirstGoingUpAndLastGoingDown)
{
    EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers ORDER BY Since, CustNum")),
              (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT CustNum FROM Customers ORDER BY Since DESC, CustNum")),
              (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT TOP 2 CustNum FROM Customers ORDER BY Since, CustNum")),
              (std::vector<int>{1, 3}));
    // A dynaset walked both ways, and a recordset sorted by its Sort.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, Since FROM Customers ORDER BY Since, CustNum"),
                                dbOpenDynaset);
    std::vector<int> forth;
    for (; !rs->EOF_(); rs->MoveNext()) { forth.push_back(custNum(*rs)); }
    std::vector<int> back;
    for (rs->MoveLast(); !rs->BOF(); rs->MovePrevious()) { back.push_back(custNum(*rs)); }
    EXPECT_EQ(forth, (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(back, (std::vector<int>{2, 4, 3, 1}));
    auto all = db->OpenRecordset(QStringLiteral("SELECT CustNum, Since FROM Customers"), dbOpenSnapshot);
    all->setSort(QStringLiteral("Since DESC, CustNum"));
    auto sorted = all->OpenRecordset();
    std::vector<int> bySort;
    for (; !sorted->EOF_(); sorted->MoveNext()) { bySort.push_back(custNum(*sorted)); }
    EXPECT_EQ(bySort, (std::vector<int>{2, 4, 1, 3}));
}

INSTANTIATE_TEST_SUITE_P(Stores, EngineAnswers, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, StoresAnswerAlike, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, EngineAnswersFile, fileStoreOnly(), storeName);
