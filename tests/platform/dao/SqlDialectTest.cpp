// Statements, criteria and filters written in the engine's dialect, run on a
// small store through the translation, with the rows they give.
#include "DaoTestSupport.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/SqlDialect.h"

#include <sqlite3.h>

using namespace dao;

namespace {

class DialectFixture : public ::testing::Test {
protected:
    void SetUp() override { openStore(QStringLiteral("DATA.MDB")); }

    // A new store in a file of this name.
    void openStore(const QString& fileName)
    {
        db = Database::open(folder.file(fileName), false, true);
        const QString text = declaredType(dbText, 20);
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum %1 PRIMARY KEY, LastName %2 COLLATE NOCASE,"
                                   " Active %3, Balance %4, Since %5, Notes %6 COLLATE NOCASE)")
                        .arg(declaredType(dbLong), text, declaredType(dbBoolean), declaredType(dbCurrency),
                             declaredType(dbDate), declaredType(dbMemo)));
        db->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum %1 PRIMARY KEY, CustNum %1, Amount %2,"
                                   " Status %3 COLLATE NOCASE)")
                        .arg(declaredType(dbLong), declaredType(dbCurrency), declaredType(dbText, 10)));
        db->Execute(QStringLiteral(
            "INSERT INTO Customers VALUES (1, 'Smith', -1, 0.1, '2026-11-01', 'ok'),"
            " (2, 'jones', 0, 0.2, '2026-12-01', NULL), (3, 'O''Brien', -1, 12.5, '2026-12-15 10:30:00', 'Paid 5%'),"
            " (4, 'Name?', 0, NULL, NULL, '#1')"));
        db->Execute(QStringLiteral("INSERT INTO Orders VALUES (10, 1, 0.1, 'open'), (11, 1, 0.2, 'Closed'),"
                                   " (12, 2, 0.3, 'OPEN'), (13, 3, 5, 'closed')"));
    }

    // The rows of a statement already in SQLite's terms: columns joined by
    // '|', rows by ';', Null as "Null".
    QString rowsOfSqlite(const QString& sql, const QVariantMap& params = {})
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(dao::bare::handle(*db), utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(dao::bare::handle(*db)) << "\n  in: " << sql.toStdString();
            return QStringLiteral("(not prepared)");
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
            const QByteArray value = params.value(name).toString().toUtf8();
            sqlite3_bind_text(stmt, i, value.constData(), -1, SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                columns << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                                ? QStringLiteral("Null")
                                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
            }
            rows << columns.join(u'|');
        }
        if (rc != SQLITE_DONE) {
            ADD_FAILURE() << sqlite3_errmsg(dao::bare::handle(*db)) << "\n  in: " << sql.toStdString();
        }
        sqlite3_finalize(stmt);
        return rows.join(u';');
    }

    QString rows(const QString& dialectSql, const QVariantMap& params = {})
    {
        return rowsOfSqlite(dialect::toSqlite(dialectSql), params);
    }

    TempFolder folder;
    std::shared_ptr<Database> db;
};

} // namespace

TEST_F(DialectFixture, QueriesAndCriteriaInTheEnginesDialectGiveItsRows)
{
    struct Case { const char* sql; const char* expected; };
    const Case cases[] = {
        // Yes/No literals are the engine's -1 and 0.
        {"SELECT CustNum FROM Customers WHERE Active = True ORDER BY CustNum", "1;3"},
        {"SELECT CustNum FROM Customers WHERE [Active] = FALSE ORDER BY CustNum", "2;4"},
        {"SELECT True, False", "-1|0"},
        // A comparison used as a value is True (-1) or False, as the engine gives it.
        {"SELECT (Balance > 0.15) = True, CustNum > 1 FROM Customers WHERE CustNum = 2", "-1|-1"},
        // Date literals, month first, with a time, with a two-digit year.
        {"SELECT CustNum FROM Customers WHERE Since = #12/01/2026#", "2"},
        {"SELECT CustNum FROM Customers WHERE Since >= #2026-12-15 10:30#", "3"},
        {"SELECT CustNum FROM Customers WHERE Since < #12/1/26#", "1"},
        {"SELECT CustNum FROM Customers WHERE Since Between #11/1/2026# And #12/1/2026# ORDER BY 1", "1;2"},
        // & joins texts and numbers; Null counts as an empty text unless both are Null.
        {"SELECT 'c' & Null, Null & Null, 'ab' & 'cd', 1 & 2, LastName & \", \" & CustNum FROM Customers"
         " WHERE CustNum = 1",
         "c|Null|abcd|12|Smith, 1"},
        // Like with the engine's wildcards, without regard to case.
        {"SELECT CustNum FROM Customers WHERE LastName Like 's*'", "1"},
        {"SELECT CustNum FROM Customers WHERE LastName Like 'Name?' ORDER BY 1", "4"},
        {"SELECT CustNum FROM Customers WHERE LastName Like 'Nam[!x]?'", "4"},
        {"SELECT CustNum FROM Customers WHERE Notes Like '[#]#'", "4"},
        {"SELECT CustNum FROM Customers WHERE Notes Like '#*'", ""},
        {"SELECT CustNum FROM Customers WHERE LastName Like '[a-j]*'", "2"},
        {"SELECT CustNum FROM Customers WHERE LastName Like '[!a-m]*' ORDER BY CustNum", "1;3;4"},
        {"SELECT CustNum FROM Customers WHERE Notes Like '*5%'", "3"},
        {"SELECT CustNum FROM Customers WHERE LastName Not Like '*o*' ORDER BY CustNum", "1;4"},
        {"SELECT CustNum FROM Customers WHERE LastName Like Left(LastName, 1) & '*' ORDER BY 1", "1;2;3;4"},
        {"SELECT CustNum FROM Customers WHERE LastName LIKE 'JON%'", "2"},
        // A date plus or minus a number of days is a date; two dates differ by days.
        {"SELECT CustNum FROM Customers WHERE Since + 30 > #12/31/2026#", "3"},
        {"SELECT CustNum FROM Customers WHERE [Since] - 7 > #11/20/2026# ORDER BY CustNum", "2;3"},
        {"SELECT #12/01/2026# - 30, #12/31/2026# - #12/01/2026#, #1/1/2026# + 0.5", "2026-11-01|30|2026-01-01 12:00:00"},
        {"SELECT count(*) FROM Customers WHERE Since > Date() - 100000", "3"},
        // Numbers as the engine reckons them.
        {"SELECT 7 Mod 3, 7 \\ 2, 2 ^ 10, -2 ^ 2, 5.5 Mod 2, 7 / 2, 6 / 3, 'ab' + 'cd', '2' + 3", "1|3|1024|-4|0|3.5|2|abcd|5"},
        // Double-quoted text is a text where a value stands.
        {"SELECT [CustNum] FROM [Customers] WHERE [LastName] = \"smith\"", "1"},
        // The engine's functions stay as they are.
        {"SELECT IIf(Active = True, 'yes', 'no'), Nz(Notes, '-'), IsNull(Notes), Left(LastName, 2) FROM Customers"
         " WHERE CustNum = 2",
         "no|-|-1|jo"},
        // DISTINCTROW: one row per customer record of a join; over one table nothing changes.
        {"SELECT DISTINCTROW Customers.CustNum, Customers.LastName FROM Customers INNER JOIN Orders"
         " ON Customers.CustNum = Orders.CustNum ORDER BY Customers.CustNum",
         "1|Smith;2|jones;3|O'Brien"},
        {"SELECT DISTINCTROW LastName FROM Customers WHERE CustNum < 3 ORDER BY LastName", "jones;Smith"},
        // Joins nest in parentheses, as the engine writes several of them.
        {"SELECT c.CustNum, o.OrderNum FROM (Customers AS c INNER JOIN Orders AS o ON o.CustNum = c.CustNum)"
         " LEFT JOIN Customers AS d ON d.CustNum = o.CustNum WHERE o.OrderNum = 10",
         "1|10"},
        {"SELECT DISTINCTROW Customers.CustNum FROM (Customers INNER JOIN Orders ON Customers.CustNum = Orders.CustNum)"
         " ORDER BY Customers.CustNum",
         "1;2;3"},
        {"SELECT count(*) FROM (SELECT CustNum FROM Orders) AS x, Customers WHERE Customers.CustNum = x.CustNum"
         " AND Customers.CustNum = 1",
         "2"},
        // TOP n, and the rows tied with the last one.
        {"SELECT TOP 2 CustNum FROM Customers ORDER BY CustNum DESC", "4;3"},
        {"SELECT TOP 1 OrderNum FROM Orders ORDER BY CustNum, OrderNum", "10"},
        {"SELECT TOP 1 OrderNum FROM Orders ORDER BY CustNum", "10;11"},
        {"SELECT TOP 1 CustNum AS c FROM Orders ORDER BY c DESC", "3"},
        {"SELECT TOP 1 CustNum, Sum(Amount) AS Total FROM Orders WHERE CustNum < 3 GROUP BY CustNum ORDER BY Total",
         "1|0.3;2|0.3"},
        {"SELECT count(*) FROM (SELECT TOP 3 * FROM Orders)", "3"},
        {"SELECT CustNum FROM Customers WHERE CustNum IN (SELECT TOP 1 CustNum FROM Orders ORDER BY Amount DESC)", "3"},
        // Names as SQLite writes them, SQLite's own operators and a union.
        {"SELECT \"LastName\" || '!' FROM \"Customers\" WHERE \"CustNum\" = 1 AND CustNum % 2 = 1", "Smith!"},
        {"SELECT LastName FROM Customers WHERE CustNum = 1 UNION SELECT Status FROM Orders WHERE OrderNum = 10"
         " ORDER BY 1",
         "open;Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        QString translated;
        try {
            translated = dialect::toSqlite(sql);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
            continue;
        }
        EXPECT_EQ(rowsOfSqlite(translated), QString::fromUtf8(c.expected)) << translated.toStdString();
        // Translating what was translated changes nothing.
        EXPECT_EQ(rowsOfSqlite(dialect::toSqlite(translated)), QString::fromUtf8(c.expected));
    }

    // A PARAMETERS clause declares names that are bound by name.
    EXPECT_EQ(rows(QStringLiteral("PARAMETERS [which] Long, Who Text (20); SELECT LastName FROM Customers"
                                  " WHERE CustNum = [which] OR LastName = Who ORDER BY 1"),
                   {{QStringLiteral("which"), 2}, {QStringLiteral("Who"), QStringLiteral("SMITH")}}),
              QStringLiteral("jones;Smith"));

    // Criteria and filters on their own.
    struct Criterion { const char* condition; const char* expected; };
    const Criterion criteria[] = {
        {"Active = True AND LastName Like 's*'", "1"},
        {"[Since] = #12/1/2026#", "2"},
        {"Notes & '' = ''", "2"},
        {"Balance * 2 = 0.4 Or LastName = \"o'brien\"", "2;3"},
    };
    for (const Criterion& c : criteria) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(rowsOfSqlite(QStringLiteral("SELECT CustNum FROM Customers WHERE ")
                               + dialect::conditionToSqlite(QString::fromUtf8(c.condition))
                               + QStringLiteral(" ORDER BY CustNum")),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(DialectFixture, StatementsInTheEnginesDialectChangeWhatTheySay)
{
    struct Case { const char* statement; const char* check; const char* expected; };
    const Case cases[] = {
        {"UPDATE Customers SET Active = True WHERE CustNum = 2", "SELECT Active FROM Customers WHERE CustNum = 2", "-1"},
        {"INSERT INTO Customers (CustNum, LastName, Active) VALUES (5, 'New', True)",
         "SELECT Active FROM Customers WHERE CustNum = 5", "-1"},
        {"INSERT INTO Customers (CustNum, LastName, Active, Since) SELECT 6, \"Sel\", 1, '12/31/2026'",
         "SELECT LastName, Active, Since FROM Customers WHERE CustNum = 6", "Sel|-1|2026-12-31"},
        {"UPDATE Customers SET Customers.Notes = 'x', Since = Since + 1 WHERE CustNum = 1",
         "SELECT Notes, Since FROM Customers WHERE CustNum = 1", "x|2026-11-02"},
        // What is written takes the field's form: a date given as text, a Yes/No given as 1.
        {"UPDATE Customers SET Since = '12/24/2026', Active = 1 WHERE CustNum = 2",
         "SELECT Since, Active FROM Customers WHERE CustNum = 2", "2026-12-24|-1"},
        {"INSERT INTO Customers (CustNum, LastName, Since, Active) VALUES (7, 'Dated', \"1/2/2026 3:04 PM\", 5)",
         "SELECT Since, Active FROM Customers WHERE CustNum = 7", "2026-01-02 15:04:00|-1"},
        {"UPDATE Orders INNER JOIN Customers ON Orders.CustNum = Customers.CustNum SET Customers.Since = '3/1/2027'"
         " WHERE OrderNum = 13",
         "SELECT CustNum FROM Customers WHERE Since = '2027-03-01'", "3"},
        {"DELETE * FROM Orders WHERE Amount > 1", "SELECT OrderNum FROM Orders", "10;11;12"},
        {"DELETE Orders.* FROM Orders INNER JOIN Customers ON Orders.CustNum = Customers.CustNum"
         " WHERE Customers.LastName = 'JONES'",
         "SELECT OrderNum FROM Orders", "10;11;13"},
        {"DELETE o.* FROM Orders AS o INNER JOIN Customers AS c ON o.CustNum = c.CustNum WHERE c.Active = True",
         "SELECT OrderNum FROM Orders", "12"},
        {"UPDATE Orders INNER JOIN Customers ON Orders.CustNum = Customers.CustNum"
         " SET Orders.Status = [Customers].[LastName] WHERE Customers.Active = True",
         "SELECT OrderNum, Status FROM Orders", "10|Smith;11|Smith;12|OPEN;13|O'Brien"},
        {"UPDATE (Customers INNER JOIN Orders ON Customers.CustNum = Orders.CustNum) SET Notes = Status"
         " WHERE OrderNum = 12",
         "SELECT Notes FROM Customers WHERE CustNum = 2", "OPEN"},
        // A table made by a query keeps the declared types; its text compares without regard to case.
        {"SELECT CustNum, LastName, Balance INTO Archive FROM Customers WHERE Active = True",
         "SELECT count(*), (SELECT group_concat(type, ',') FROM pragma_table_info('Archive')) FROM Archive"
         " WHERE LastName = 'SMITH'",
         "1|INTEGER,TEXT(20),CURRENCY"},
        {"CREATE TABLE Copied AS SELECT Status, Trim(Status) AS Trimmed FROM Orders",
         "SELECT count(*) FROM Copied WHERE Status = 'open' AND Trimmed = 'OPEN'", "2"},
        {"CREATE TABLE Plain (Code TEXT(5), N LONG, Flag YESNO)",
         "SELECT group_concat(type, ',') FROM pragma_table_info('Plain')", "TEXT(5),INTEGER,BOOLEAN"},
    };
    int store = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        openStore(QStringLiteral("STORE%1.MDB").arg(++store));
        try {
            db->Execute(QString::fromUtf8(c.statement), dbFailOnError);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString() << "\n  as: "
                          << dialect::toSqlite(QString::fromUtf8(c.statement)).toStdString();
            continue;
        }
        EXPECT_EQ(rowsOfSqlite(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }

    // The plain table's text column ignores case as well.
    db->Execute(QStringLiteral("CREATE TABLE Codes (Code TEXT(5))"));
    db->Execute(QStringLiteral("INSERT INTO Codes VALUES ('abc')"));
    EXPECT_EQ(rowsOfSqlite(QStringLiteral("SELECT count(*) FROM Codes WHERE Code = 'ABC'")), QStringLiteral("1"));
}

TEST_F(DialectFixture, FormsWithoutTranslationFailNamingTheFormAndRunNothing)
{
    struct Case { const char* sql; long number; const char* named; };
    const Case cases[] = {
        {"TRANSFORM Count(*) SELECT Status FROM Orders GROUP BY Status PIVOT CustNum", Err::SyntaxError, "TRANSFORM"},
        {"SELECT TOP 10 PERCENT * FROM Customers", Err::SyntaxError, "PERCENT"},
        {"SELECT Active Xor True FROM Customers", Err::SyntaxError, "Xor"},
        {"SELECT * FROM Customers WHERE CustNum = [Forms]![frmOrder]![txtCustNum]", Err::SyntaxError, "!"},
        {"UPDATE Customers LEFT JOIN Orders ON Customers.CustNum = Orders.CustNum SET Customers.Notes = 'x'",
         Err::SyntaxError, "LEFT"},
        {"UPDATE Customers INNER JOIN Orders ON Customers.CustNum = Orders.CustNum"
         " SET Customers.Notes = 'x', Orders.Status = 'y'",
         Err::SyntaxError, "two tables"},
        {"UPDATE Customers SET Notes = 'x' WHERE Since = #13/45/2026#", Err::SyntaxError, "#13/45/2026#"},
        {"DELETE FROM Customers INNER JOIN Orders ON Customers.CustNum = Orders.CustNum", Err::DeleteWithoutTable,
         "Specify the table"},
        {"SELECT DISTINCTROW LastName FROM Customers INNER JOIN Orders ON Customers.CustNum = Orders.CustNum",
         Err::SyntaxError, "DISTINCTROW"},
        {"SELECT * INTO Elsewhere IN 'other.mdb' FROM Customers", Err::SyntaxError, "IN"},
        {"SELECT * INTO Orders FROM Customers WHERE Notes = 'x'", Err::ObjectExists, "Orders"},
        {"UPDATE Customers SET Notes = 'x' WHERE LastName Like '[a-'", 93, "pattern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db->Execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "ran as: " << dialect::toSqlite(QString::fromUtf8(c.sql)).toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named), Qt::CaseInsensitive))
                << e.description().toStdString();
        }
    }
    EXPECT_EQ(rowsOfSqlite(QStringLiteral("SELECT count(*) FROM Customers WHERE Notes = 'x'")), QStringLiteral("0"));
}

TEST_F(DialectFixture, SqlInSqliteTermsComesOutAsWritten)
{
    const char* const statements[] = {
        "SELECT a FROM t WHERE b <> 0 AND c LIKE 'x%' ESCAPE '\\' ORDER BY a COLLATE NOCASE LIMIT 5 OFFSET 2",
        "SELECT \"t\".rowid AS __qz_rowid, \"a\", \"b\" FROM \"t\" WHERE \"t\".rowid = :__qz_key",
        "UPDATE \"t\" SET \"a\" = ?, \"b\" = ? WHERE rowid = ?",
        "INSERT INTO \"t\" (\"a\", \"b\") VALUES (?1, ?2)",
        "DELETE FROM \"t\" WHERE rowid = ?",
        "CREATE TABLE x (a INTEGER PRIMARY KEY, b TEXT(20) COLLATE NOCASE NOT NULL, c CURRENCY DEFAULT 0,"
        " CHECK (a > 0))",
        "CREATE UNIQUE INDEX x_b ON x (b)",
        "SELECT count(*) AS n FROM t WHERE d IS NOT NULL AND e IN (1, 2) AND f = 'x' COLLATE NOCASE",
        "DROP TABLE IF EXISTS x",
    };
    for (const char* s : statements) {
        EXPECT_EQ(dialect::toSqlite(QString::fromUtf8(s)), QString::fromUtf8(s));
    }
}

TEST_F(DialectFixture, TextComparesWithoutRegardToCaseInExpressionsAndMadeTables)
{
    db->Execute(QStringLiteral("CREATE TABLE Codes (Code TEXT(10))"));
    db->Execute(QStringLiteral("INSERT INTO Codes VALUES ('abc')"));
    db->Execute(QStringLiteral("CREATE TABLE Copied AS SELECT LastName FROM Customers"));
    db->Execute(QStringLiteral("SELECT Trim(LastName) AS Name INTO Made FROM Customers"));
    db->Execute(QStringLiteral("CREATE VIEW Names AS SELECT Trim(LastName) AS n FROM Customers"));
    struct Case { const char* sql; const char* expected; };
    const Case cases[] = {
        {"SELECT count(*) FROM Customers WHERE Trim(LastName) = 'SMITH'", "1"},
        {"SELECT count(*) FROM Customers WHERE Nz(Notes, '') = 'OK'", "1"},
        {"SELECT count(*) FROM Customers WHERE UCase(LastName) = 'jones'", "1"},
        {"SELECT count(*) FROM Customers WHERE 'SMITH' = LCase(LastName)", "1"},
        {"SELECT count(*) FROM Customers WHERE LastName & '' = 'JONES'", "1"},
        {"SELECT count(*) FROM Customers WHERE Left(LastName, 3) = 'smi'", "1"},
        {"SELECT count(*) FROM Customers WHERE Trim(LastName) IN ('SMITH', 'JONES')", "2"},
        {"SELECT count(*) FROM Customers WHERE Trim(LastName) Between 'J' And 'K'", "1"},
        {"SELECT count(*) FROM Customers WHERE IIf(Active = True, LastName, 'x') = 'SMITH'", "1"},
        {"SELECT count(*) FROM Customers WHERE CASE Trim(LastName) WHEN 'SMITH' THEN 1 ELSE 0 END = 1", "1"},
        {"SELECT count(*) FROM (SELECT DISTINCT Trim(Status) FROM Orders)", "2"},
        {"SELECT count(*) FROM (SELECT Trim(Status) FROM Orders GROUP BY Trim(Status))", "2"},
        {"SELECT Trim(LastName) FROM Customers ORDER BY Trim(LastName)", "jones;Name?;O'Brien;Smith"},
        {"SELECT Min(Trim(LastName)), Max(UCase(LastName) & '') FROM Customers", "jones|SMITH"},
        {"SELECT count(*) FROM Codes WHERE Code = 'ABC'", "1"},
        {"SELECT count(*) FROM Copied WHERE LastName = 'SMITH'", "1"},
        {"SELECT count(*) FROM Made WHERE Name = 'SMITH'", "1"},
        {"SELECT count(*) FROM Names WHERE n = 'SMITH'", "1"},
        {"SELECT count(*) FROM (SELECT Trim(LastName) AS k FROM Customers) WHERE k = 'SMITH'", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
    }
}

TEST_F(DialectFixture, MoneySumsAndComparesExactlyToFourDecimals)
{
    db->Execute(QStringLiteral("CREATE TABLE Tenths (Amount CURRENCY, Small DOUBLE, Whole INTEGER)"));
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                               "INSERT INTO Tenths SELECT 0.1, 0.00001, i FROM n"));
    db->Execute(QStringLiteral("CREATE TABLE Empty (Amount CURRENCY)"));
    struct Case { const char* sql; const char* expected; };
    const Case cases[] = {
        {"SELECT Sum(Amount), Sum(Amount) = 1, Total(Amount), Avg(Amount) FROM Tenths", "1.0|-1|1.0|0.1"},
        {"SELECT count(*) FROM Tenths WHERE Amount + 0.2 - 0.3 <> 0", "0"},
        {"SELECT count(*) FROM Tenths WHERE Amount * 3 = 0.3 AND 3 * Amount - 0.3 = 0", "10"},
        {"SELECT Sum(Amount * 3) = 3, Sum(Whole), Sum(Small) FROM Tenths", "-1|55|0.0001"},
        {"SELECT Sum(Amount), Total(Amount), Avg(Amount) FROM Empty", "Null|0.0|Null"},
        {"SELECT max(s) FROM (SELECT Sum(Amount) OVER (ORDER BY Whole ROWS BETWEEN 2 PRECEDING AND CURRENT ROW)"
         " AS s FROM Tenths)",
         "0.3"},
        {"SELECT (SELECT Sum(Amount) FROM Tenths) = (SELECT Sum(Amount) FROM Orders WHERE Amount < 1) + 0.4", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
    }
}

TEST_F(DialectFixture, StoredQueriesKeepTheDialectAndRunTranslated)
{
    const QString byNumSql = QStringLiteral(
        "PARAMETERS [which] Long; SELECT LastName FROM Customers WHERE CustNum = [which]");
    QueryDef byNum = db->CreateQueryDef(QStringLiteral("qryByNum"), byNumSql);
    EXPECT_EQ(byNum.SQL(), byNumSql);
    EXPECT_FALSE(byNum.hasView());
    ASSERT_EQ(byNum.Parameters().Count(), 1);
    EXPECT_EQ(byNum.Parameters().Item(0).Name(), QStringLiteral("which"));
    EXPECT_EQ(byNum.Parameters().Item(0).Type(), dbLong);
    auto rs = db->OpenRecordset(QStringLiteral("qryByNum"), dbOpenSnapshot, 0, {{QStringLiteral("which"), 2}});
    EXPECT_EQ(rs->Fields(0).Value(), QVariant(QStringLiteral("jones")));

    QueryDef top = db->CreateQueryDef(QStringLiteral("qryTop"),
                                      QStringLiteral("SELECT TOP 1 LastName & '!' AS Shout FROM Customers"
                                                     " WHERE Active = True ORDER BY CustNum;"));
    EXPECT_TRUE(top.hasView());
    EXPECT_EQ(rowsOfSqlite(QStringLiteral("SELECT Shout FROM qryTop")), QStringLiteral("Smith!"));

    QueryDef make = db->CreateQueryDef(QStringLiteral("qryMake"),
                                       QStringLiteral("SELECT * INTO Archive FROM Customers WHERE Active = True"));
    EXPECT_EQ(make.Type(), dbQMakeTable);
    db->Execute(QStringLiteral("qryMake"), dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    EXPECT_EQ(rowsOfSqlite(QStringLiteral("SELECT count(*) FROM Archive WHERE LastName = 'SMITH'")), QStringLiteral("1"));

    // A form without a translation stays a definition without a view.
    QueryDef crosstab = db->CreateQueryDef(
        QStringLiteral("qryCross"), QStringLiteral("TRANSFORM Count(*) SELECT Status FROM Orders GROUP BY Status PIVOT CustNum"));
    EXPECT_FALSE(crosstab.hasView());
    EXPECT_EQ(crosstab.Type(), dbQCrosstab);
}

namespace {

// Statements the shop's server store makes of the engine's dialect: the
// layer's own tables are tables after INTO, the engine's functions are the
// server's, and a column added to a table takes the server's type.
TEST(ServerStoreDialect, TablesFunctionsAndAddedColumns)
{
    struct Case { const char* sql; const char* holds; const char* lacks; };
    const Case cases[] = {
        {"INSERT INTO qz_fields (tbl, name) VALUES (?, ?)", "INTO qz_fields (", "public.qz_fields"},
        {"SELECT LastName & '!' FROM Customers", "public.qz_concat(", ""},
        {"ALTER TABLE [t] ADD COLUMN [Code] TEXT(50) NOT NULL", "\"code\" citext NOT NULL", "\"code\" TEXT"},
        {"ALTER TABLE [t] ADD [Flag] YESNO", "\"flag\" smallint", "YESNO"},
        {"ALTER TABLE [t] ADD COLUMN [Money] CURRENCY", "numeric(19,4)", "\"money\" CURRENCY"},
        // The engine's type, which the server's does not tell, is the column's comment,
        // with the name as written, which the server folds.
        {"ALTER TABLE [t] ADD [Flag] BIT", "COMMENT ON COLUMN \"t\".\"flag\" IS 'BOOLEAN\nFlag'", ""},
        {"CREATE TABLE [t] (Code TEXT(50), [Note] MEMO)", "COMMENT ON COLUMN \"t\".\"note\" IS 'LONGTEXT\nNote'", "TEXT(50),"},
        {"ALTER TABLE [t] ALTER COLUMN [Code] SET NOT NULL", "ALTER COLUMN \"code\" SET NOT NULL", "citext"},
        // The file's case-blind collation is the server's case-blind text type.
        {"CREATE TABLE [t] (Code TEXT(50) COLLATE NOCASE PRIMARY KEY, [Note] TEXT COLLATE NOCASE)",
         "Code citext PRIMARY KEY", "NOCASE"},
        {"ALTER TABLE [t] ADD COLUMN [Code] TEXT(50) COLLATE NOCASE", "\"code\" citext", "NOCASE"},
        // A table made from a query: the query is the dialect's, as after SELECT ... INTO.
        {"CREATE TABLE [t] AS SELECT LastName & '!' AS Shout FROM Customers", "public.qz_concat(", "&"},
        {"SELECT LastName & '!' AS Shout INTO [t] FROM Customers", "public.qz_concat(", "&"},
    };
    for (const Case& c : cases) {
        const QString out = dialect::toPostgresStore(QLatin1String(c.sql));
        EXPECT_TRUE(out.contains(QLatin1String(c.holds))) << c.sql << " -> " << out.toStdString();
        if (*c.lacks) { EXPECT_FALSE(out.contains(QLatin1String(c.lacks))) << c.sql << " -> " << out.toStdString(); }
    }
}

} // namespace
