// Answers of the engine layer that must be the original engine's: text
// compared without regard to the case of any letter (accented and non-Latin
// ones too) wherever text is compared, the errors of statements that cannot
// run, and aggregates of dates that stay dates.

#include "DaoTestSupport.h"

#include "platform/dao/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SqlDialect.h"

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

INSTANTIATE_TEST_SUITE_P(Stores, EngineAnswers, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, EngineAnswersFile, fileStoreOnly(), storeName);
