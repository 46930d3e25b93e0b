// The engine layer over each of its stores: a database file, and a schema of
// the shop's PostgreSQL server the test program starts. The same test runs on
// both (a parameter of the fixture); other connections stand for the shop's
// other workstations.

#include "platform/dao/Counter.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/StoreIndexes.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/DateText.h"
#include "tests/platform/dao/DaoTestSupport.h"
#include "tests/platform/dao/StoreFixture.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QSet>
#include <libpq-fe.h>
#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>

namespace {

class EachStore : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        db = openStore();
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum LONG PRIMARY KEY, LastName TEXT(40) NOT NULL, "
                                   "Active YESNO, Balance CURRENCY, Since DATETIME, Notes MEMO)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX Customers_LastName ON Customers (LastName)"), dao::dbFailOnError);
    }

    long count(dao::Database& on, const QString& where, const QVariantMap& values = {})
    {
        return on.firstValue(QStringLiteral("SELECT Count(*) FROM Customers WHERE ") + where, values)
            .value_or(QVariant())
            .toLongLong();
    }
    long count(const QString& where, const QVariantMap& values = {}) { return count(*db, where, values); }

    void add(int custNum, const QString& lastName)
    {
        db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (:n, :name)"),
                    {{QStringLiteral("n"), custNum}, {QStringLiteral("name"), lastName}});
    }

    std::shared_ptr<dao::Database> db;
};

TEST_P(EachStore, ValuesAreBoundByNameAndByPositionAndKeepTheirTypes)
{
    const QString hostile = QStringLiteral("O'Brien'); DELETE FROM Customers; --");
    const QDateTime since(QDate(2024, 2, 29), QTime(13, 45, 10));
    EXPECT_EQ(db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since) "
                                         "VALUES (:n, :NAME, :active, :balance, :since)"),
                          {{QStringLiteral("N"), 1},
                           {QStringLiteral("name"), hostile},
                           {QStringLiteral("active"), true},
                           {QStringLiteral("balance"), QVariant::fromValue(Currency::fromRaw(123456789))},
                           {QStringLiteral("since"), since}}),
              1);
    const QList<long> changed = db->ExecuteEachByPosition(
        QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance) VALUES (?, ?, ?, ?)"),
        {{2, QStringLiteral("Baker"), false, QVariant::fromValue(Currency::fromRaw(1000))},
         {3, QStringLiteral("Carter"), true, QVariant::fromValue(Currency::fromRaw(2000))}});
    EXPECT_EQ(changed, (QList<long>{1, 1}));
    db->ExecuteEach(QStringLiteral("UPDATE Customers SET Notes = :notes WHERE CustNum = :n"),
                    {{{QStringLiteral("n"), 2}, {QStringLiteral("notes"), QStringLiteral("first")}},
                     {{QStringLiteral("n"), 3}, {QStringLiteral("notes"), QVariant()}}});

    // The text came back as it was typed; nothing of it ran.
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum = 1"))->toString(), hostile);
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 3);
    // Money is exact to four decimals, also summed; flags are -1/0; a date is the date it was.
    EXPECT_EQ(count(QStringLiteral("Balance = 12345.6789")), 1);
    EXPECT_EQ(count(QStringLiteral("Balance + 0.2 = 0.3")), 1);
    EXPECT_EQ(count(QStringLiteral("Active = True")), 2);
    EXPECT_EQ(count(QStringLiteral("Active = -1 AND CustNum = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("Active = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("Since = #2/29/2024 13:45:10#")), 1);
    EXPECT_EQ(count(QStringLiteral("Since = :since"), {{QStringLiteral("since"), since}}), 1);
    EXPECT_EQ(count(QStringLiteral("Notes IS NULL")), 2);

    // RecordsAffected follows the last statement.
    db->Execute(QStringLiteral("UPDATE Customers SET Active = False WHERE CustNum > 1"), dao::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    // A parameter without a value is the engine's 3061, and nothing runs.
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = :n"), QVariantMap{});
              }),
              3061);
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 3);
}

// A value bound as a date is a date wherever the statement uses it: as a
// column of its own, between two dates, joined to a text, written into a
// date field; a "$1" inside a quoted text is no parameter.
TEST_P(EachStore, ADateBoundIsADateWhereverTheStatementUsesIt)
{
    const QDateTime now(QDate(2024, 2, 29), QTime(13, 45, 10));
    const QVariantMap values{{QStringLiteral("now"), now}};
    add(1, QStringLiteral("Adams"));
    add(2, QStringLiteral("$1"));
    db->Execute(QStringLiteral("UPDATE Customers SET Since = :now - 1, Notes = 'since ' & :now"), values);
    const auto text = [](const QVariant& v) {
        return v.metaType().id() == QMetaType::QDateTime ? DateText::toCanonical(v.toDateTime()) : v.toString();
    };
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT :now AS Today, LastName, Notes FROM Customers "
                                                   "WHERE (:now Between [Since] And [Since] + 2) AND LastName <> '$1'"),
                                    dao::dbOpenSnapshot, 0, values);
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(text(rs->Fields(0).Value()), QStringLiteral("2024-02-29 13:45:10"));
        EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("Adams"));
        EXPECT_EQ(rs->Fields(2).Value().toString(), QStringLiteral("since 2024-02-29 13:45:10"));
        rs->MoveNext();
        EXPECT_TRUE(rs->EOF_());
        // A keyed recordset, and a date given as a day.
        auto keyed = db->OpenRecordset(QStringLiteral("SELECT CustNum, :day AS Day FROM Customers WHERE :day > Since "
                                                      "ORDER BY CustNum"),
                                       dao::dbOpenDynaset, 0, {{QStringLiteral("day"), QDate(2024, 3, 1)}});
        ASSERT_FALSE(keyed->EOF_());
        EXPECT_EQ(text(keyed->Fields(QStringLiteral("Day")).Value()).left(10), QStringLiteral("2024-03-01"));
        EXPECT_EQ(count(QStringLiteral("Since = :now - 1 AND :now > Since"), values), 2);
    } catch (const AppError& e) {
        ADD_FAILURE() << e.number() << " " << e.description().toStdString();
    }
}

// A recordset's fields are named as the statement writes them, or as the
// table defines them where the statement does not name them ("*"), on
// either store: never as a store keeps them folded.
TEST_P(EachStore, FieldsAreNamedAsWrittenOrAsDefined)
{
    add(1, QStringLiteral("Adams"));
    dao::TableDef made = db->CreateTableDef(QStringLiteral("tblSalesReps"));
    made.Fields().Append(made.CreateField(QStringLiteral("RepID"), dao::dbLong));
    made.Fields().Append(made.CreateField(QStringLiteral("RepName"), dao::dbText, 30));
    made.Fields().Append(made.CreateField(QStringLiteral("HireDate"), dao::dbDate));
    made.Fields().Append(made.CreateField(QStringLiteral("CustNum"), dao::dbLong));
    dao::Index key = made.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setPrimary(true);
    key.Fields().Append(key.CreateField(QStringLiteral("RepID")));
    made.Indexes().Append(key);
    db->TableDefs().Append(made);
    db->Execute(QStringLiteral("INSERT INTO tblSalesReps (RepID, RepName, CustNum) VALUES (1, 'Kim', 1)"),
                dao::dbFailOnError);
    struct Case {
        const char* sql;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT RepID, repname, tblSalesReps.HireDate, [CustNum] FROM tblSalesReps",
         {"RepID", "RepName", "HireDate", "CustNum"}},
        {"SELECT * FROM tblSalesReps", {"RepID", "RepName", "HireDate", "CustNum"}},
        {"SELECT r.*, c.LastName AS TheCustomer FROM tblSalesReps AS r INNER JOIN Customers AS c "
         "ON c.CustNum = r.CustNum",
         {"RepID", "RepName", "HireDate", "CustNum", "TheCustomer"}},
        {"SELECT Count(*) AS NumReps, Max([RepName]) AS [Last Name], RepName & '!' AS Shouted "
         "FROM tblSalesReps GROUP BY RepName",
         {"NumReps", "Last Name", "Shouted"}},
        {"SELECT RepID AS repnumber, RepName FROM tblSalesReps ORDER BY repnumber", {"repnumber", "RepName"}},
        // Without FROM, and a union, whose first part names its columns.
        {"SELECT 1 AS LocationNum, 'Smith' & 'x' AS [Last Name]", {"LocationNum", "Last Name"}},
        {"SELECT RepID AS TheKey, RepName FROM tblSalesReps UNION SELECT CustNum, LastName FROM Customers",
         {"TheKey", "RepName"}},
    };
    for (const Case& c : cases) {
        for (const int type : {int(dao::dbOpenDynaset), int(dao::dbOpenSnapshot)}) {
            SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(QLatin1String(c.sql)).arg(type).toStdString());
            try {
                auto rs = db->OpenRecordset(QLatin1String(c.sql), type);
                QStringList names;
                for (int i = 0; i < rs->FieldCount(); ++i) { names << rs->Fields(i).Name(); }
                EXPECT_EQ(names, c.names);
            } catch (const AppError& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
        }
    }
}

TEST_P(EachStore, TextComparesWithoutRegardToCase)
{
    add(1, QStringLiteral("adams"));
    add(2, QStringLiteral("Jones"));
    add(3, QStringLiteral("élan"));
    EXPECT_EQ(count(QStringLiteral("LastName = 'ADAMS'")), 1);
    EXPECT_EQ(count(QStringLiteral("LastName = :name"), {{QStringLiteral("name"), QStringLiteral("JONES")}}), 1);
    EXPECT_EQ(count(QStringLiteral("LastName IN ('jones', 'Adams')")), 2);
    EXPECT_EQ(count(QStringLiteral("LastName = 'ÉLAN'")), 1);
    // (Compared by code, "adams" would come after "Jones".)
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum < 3 ORDER BY LastName DESC"))
                  ->toString(),
              QStringLiteral("Jones"));
    // A unique index holds without regard to case too.
    EXPECT_EQ(errorNumberOf([&] { add(4, QStringLiteral("ADAMS")); }), 3022);
}

TEST_P(EachStore, ErrorsAreTheEngineNumbers)
{
    add(1, QStringLiteral("Adams"));
    struct Case {
        const char* what;
        const char* sql;
        long error;
    };
    const Case cases[] = {
        {"a duplicate key", "INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Other')", 3022},
        {"a Null in a required field", "INSERT INTO Customers (CustNum) VALUES (2)", 3314},
        {"a table that is not there", "SELECT * FROM NoSuchTable", 3078},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf([&] { db->Execute(QString::fromLatin1(c.sql), dao::dbFailOnError); }), c.error);
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 1);
}

TEST_P(EachStore, TransactionsNestAsSavepointsAndAFailedStatementLeavesTheRestStanding)
{
    {
        dao::Transaction outer(*db);
        add(1, QStringLiteral("Kept"));
        {
            dao::Transaction inner(*db);
            add(2, QStringLiteral("Undone"));
            inner.rollback();
        }
        // A statement that fails inside the transaction takes only itself back.
        EXPECT_EQ(errorNumberOf([&] { add(1, QStringLiteral("Duplicate")); }), 3022);
        add(3, QStringLiteral("After"));
        outer.commit();
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 2);
    EXPECT_EQ(count(QStringLiteral("CustNum = 2")), 0);
    {
        dao::Transaction whole(*db);
        db->Execute(QStringLiteral("DELETE FROM Customers"), dao::dbFailOnError);
        EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 0);
        // Not committed: rolled back as the guard goes.
    }
    EXPECT_EQ(count(QStringLiteral("CustNum > 0")), 2);
    EXPECT_EQ(db->transactionLevel(), 0);
}

TEST_P(EachStore, ALockAnotherWorkstationHoldsPastTheWaitIs3260)
{
    add(1, QStringLiteral("Held"));
    auto other = openStore();
    other->setBusyTimeout(200);
    {
        dao::Transaction holding(*db);
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine' WHERE CustNum = 1"), dao::dbFailOnError);
        EXPECT_EQ(errorNumberOf([&] {
                      other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"),
                                     dao::dbFailOnError);
                  }),
                  3260);
        holding.commit();
    }
    // Once the lock is let go, the other workstation writes, and sees what was committed.
    EXPECT_EQ(other->firstValue(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"))->toString(),
              QStringLiteral("mine"));
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"), dao::dbFailOnError);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Notes FROM Customers WHERE CustNum = 1"))->toString(),
              QStringLiteral("theirs"));
}

TEST_P(EachStore, CountersDrawnFromFourWorkstationsAtOnceGiveNoNumberTwice)
{
    db->Execute(QStringLiteral("CREATE TABLE Counters (CounterName TEXT(20) PRIMARY KEY, LastNum LONG)"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Counters (CounterName, LastNum) VALUES ('Order', 0)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, Station LONG)"), dao::dbFailOnError);
    const dao::Counter orderCounter =
        dao::Counter::row(QStringLiteral("Counters"), QStringLiteral("LastNum"), QStringLiteral("CounterName"),
                          QStringLiteral("order"));
    const dao::Counter greatest = dao::Counter::greatest(QStringLiteral("Orders"), QStringLiteral("OrderNum"));

    constexpr int kStations = 4;
    constexpr int kDraws = 40;
    std::mutex mutex;
    QList<qint64> drawn;
    QStringList failures;
    std::atomic<int> ready{0};
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([&, s] {
            try {
                auto station = openStore();
                station->setBusyTimeout(30000);
                ++ready;
                while (ready < kStations) { std::this_thread::yield(); }
                for (int i = 0; i < kDraws; ++i) {
                    const qint64 first = station->DrawNumbers(orderCounter, 2);
                    // A number after the greatest in the table, written in the same transaction.
                    dao::Transaction t(*station);
                    const qint64 next = station->DrawNumbers(greatest);
                    station->Execute(QStringLiteral("INSERT INTO Orders (OrderNum, Station) VALUES (:n, :s)"),
                                     {{QStringLiteral("n"), next}, {QStringLiteral("s"), s}});
                    t.commit();
                    const std::lock_guard<std::mutex> lock(mutex);
                    drawn << first << first + 1;
                }
            } catch (const AppError& e) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << e.description();
            }
        });
    }
    for (std::thread& t : stations) { t.join(); }
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    const QSet<qint64> distinct(drawn.cbegin(), drawn.cend());
    EXPECT_EQ(distinct.size(), kStations * kDraws * 2);
    EXPECT_EQ(*std::max_element(drawn.cbegin(), drawn.cend()), kStations * kDraws * 2);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM Orders"))->toLongLong(), kStations * kDraws);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Max(OrderNum) FROM Orders"))->toLongLong(), kStations * kDraws);
}

// A value as both stores give it back, written as the engine would write it
// into a statement: numbers whatever their type, dates in their canonical form.
QString asWritten(const std::optional<QVariant>& value)
{
    if (!value || value->isNull()) { return QStringLiteral("Null"); }
    const QVariant& v = *value;
    if (v.typeId() == QMetaType::QDateTime) { return DateText::toCanonical(v.toDateTime()); }
    if (v.typeId() == qMetaTypeId<Currency>()) { return QString::number(v.value<Currency>().toDouble(), 'g', 15); }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
        || v.typeId() == QMetaType::Float) {
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

struct ValueCase {
    const char* expression;
    const char* value;
};
// Expressions over the first customer of the Expressions fixture and their values.
const ValueCase kValueCases[] = {
    // & joins texts and any value as its text; Null joins as nothing, Null & Null is Null.
    {"LastName & ' ' & CustNum", "Adams 1"},
    {"Balance & ''", "12.5"},
    {"Notes & LastName", "Adams"},
    {"Notes & Notes", "Null"},
    {"Since & ''", "2024-02-29 13:45:10"},
    {"True & '/' & False", "-1/0"},
    // + - * / \ Mod ^: exact money, dates by days, texts joined by +.
    {"1 + 2", "3"},
    {"Balance + 0.25", "12.75"},
    {"Balance * 3", "37.5"},
    {"0.3 / 0.1", "3"},
    {"7 / 2", "3.5"},
    {"7 \\ 2", "3"},
    {"-7 \\ 2", "-3"},
    {"7 Mod 3", "1"},
    {"2.5 \\ 1", "2"},
    {"2 ^ 3", "8"},
    {"Since + 1", "2024-03-01 13:45:10"},
    {"Since - 0.5", "2024-02-29 01:45:10"},
    {"Since - #2/28/2024 13:45:10#", "1"},
    {"'a' + 'b'", "ab"},
    {"Notes + 'x'", "Null"},
    // Choice and Null.
    {"IIf(Active, 'yes', 'no')", "yes"},
    {"IIf(Notes Is Null, 1, 2)", "1"},
    {"IIf(CustNum - 1, 1, 2)", "2"},
    {"Nz(Notes, 'none')", "none"},
    {"Nz(Balance, 0)", "12.5"},
    {"Nz(Notes) & '|'", "|"},
    {"IsNull(Notes)", "-1"},
    {"IsNull(LastName)", "0"},
    // Text.
    {"Left(LastName, 3)", "Ada"},
    {"Left(LastName, 30)", "Adams"},
    {"Right(LastName, 2)", "ms"},
    {"Mid(LastName, 2, 3)", "dam"},
    {"Mid(LastName, 3)", "ams"},
    {"Mid(LastName, 9)", ""},
    {"Left(Notes, 2)", "Null"},
    {"Left(CustNum + 10, 1)", "1"},
    {"Len(LastName)", "5"},
    {"Len(Notes)", "Null"},
    {"InStr(LastName, 'M')", "4"},
    {"InStr(3, 'abcabc', 'B')", "5"},
    {"InStr(LastName, 'x')", "0"},
    {"InStr(LastName, '')", "1"},
    {"UCase(LastName) & LCase('ÉLAN')", "ADAMSélan"},
    {"'[' & Trim('  x  ') & '|' & LTrim('  x  ') & '|' & RTrim('  x  ') & ']'", "[x|x  |  x]"},
    {"Space(3) & '|'", "   |"},
    // Dates.
    {"Year(Since) & '-' & Month(Since) & '-' & Day(Since)", "2024-2-29"},
    {"Hour(Since) & ':' & Minute(Since) & ':' & Second(Since)", "13:45:10"},
    {"Weekday(Since)", "5"},
    {"Weekday(Since, 2)", "4"},
    {"DateAdd('m', 1, Since)", "2024-03-29 13:45:10"},
    {"DateAdd('yyyy', 1, Since)", "2025-02-28 13:45:10"},
    {"DateAdd('d', -29, Since)", "2024-01-31 13:45:10"},
    {"DateAdd('h', 11, Since)", "2024-03-01 00:45:10"},
    {"DateDiff('d', #1/1/2024#, Since)", "59"},
    {"DateDiff('m', #12/31/2023#, Since)", "2"},
    {"DateDiff('yyyy', #12/31/2023#, #1/1/2024#)", "1"},
    {"DateDiff('ww', #2/1/2024#, Since)", "4"},
    {"DateDiff('w', #2/1/2024#, Since)", "4"},
    {"DateDiff('h', #2/29/2024#, Since)", "13"},
    {"DateDiff('d', Null, Since)", "Null"},
    {"DatePart('q', Since)", "1"},
    {"DatePart('y', Since)", "60"},
    {"DatePart('w', Since)", "5"},
    {"DatePart('ww', Since)", "9"},
    {"DateSerial(2024, 14, 1)", "2025-02-01"},
    {"DateSerial(24, 2, 30)", "2024-03-01"},
    {"DateValue(Since)", "2024-02-29"},
    {"Year(Date()) >= 2024", "-1"},
    {"Now() > Since", "-1"},
    // Conversions and numbers.
    {"Val('  12.5abc')", "12.5"},
    {"Val('1 2 3')", "123"},
    {"Val('x')", "0"},
    {"CStr(CustNum)", "1"},
    {"CLng(2.5) & ' ' & CLng(3.5)", "2 4"},
    {"CInt('7')", "7"},
    {"CCur(Balance * 3)", "37.5"},
    {"CDbl(Balance)", "12.5"},
    {"CBool(5)", "-1"},
    {"Int(-2.5) & ' ' & Fix(-2.5)", "-3 -2"},
    {"Abs(-3)", "3"},
    {"Sgn(-4) & ' ' & Sgn(0)", "-1 0"},
    {"Round(2.5) & ' ' & Round(3.5) & ' ' & Round(1.2345, 3)", "2 4 1.234"},
    {"True", "-1"},
    {"False", "0"},
    // Format: the named formats and the patterns of dates, numbers and texts;
    // a date as text is the engine's date text.
    {"Format(Since, 'mm/dd/yyyy')", "02/29/2024"},
    {"Format(Since, 'Short Date')", "2/29/2024"},
    {"Format(Since, 'Long Date')", "Thursday, February 29, 2024"},
    {"Format(Since, 'Medium Date')", "29-Feb-24"},
    {"Format(Since, 'Long Time')", "1:45:10 PM"},
    {"Format(Since, 'Short Time')", "13:45"},
    {"Format(Since, 'General Date')", "2/29/2024 1:45:10 PM"},
    {"Format(Since)", "2/29/2024 1:45:10 PM"},
    {"Format(DateValue(Since), 'General Date')", "2/29/2024"},
    {"Format(Since, 'yyyy-mm-dd hh:nn:ss')", "2024-02-29 13:45:10"},
    {"Format(Since, 'ddd mmm d, yy h:mm am/pm')", "Thu Feb 29, 24 1:45 pm"},
    {"Format(Since, 'dddd q y w ww')", "Thursday 1 60 5 9"},
    {"Format(Since, 'd\\d hh:mm')", "29d 13:45"},
    {"Format(Balance, 'Currency')", "$12.50"},
    {"Format(-Balance, 'Currency')", "($12.50)"},
    {"Format(1234567.891, 'Standard')", "1,234,567.89"},
    {"Format(Balance, 'Fixed')", "12.50"},
    {"Format(0.256, 'Percent')", "25.60%"},
    {"Format(Balance, '000.00')", "012.50"},
    {"Format(Balance, '#.###')", "12.5"},
    {"Format(0.5, '#.00')", ".50"},
    {"Format(1234.5, '#,##0')", "1,235"},
    {"Format(0, '0.00;(0.00);-')", "-"},
    {"Format(-3, '0.00;(0.00);-')", "(3.00)"},
    {"Format(CustNum, '0000')", "0001"},
    {"Format(Active, 'Yes/No') & Format(CustNum - 1, 'True/False')", "YesFalse"},
    {"Format(Balance)", "12.5"},
    {"Format(LastName, '>') & Format(LastName)", "ADAMSAdams"},
    {"Len(Format(Notes))", "0"},
    {"CStr(Since)", "2/29/2024 1:45:10 PM"},
    {"CStr(DateValue(Since))", "2/29/2024"},
    {"Str(CustNum) & '|' & Str(-2)", " 1|-2"},
    {"Chr(65) & Asc('a')", "A97"},
    {"String(3, '*') & String(2, 65)", "***AA"},
    {"CDate('2/29/2024') + 1", "2024-03-01"},
    {"CDate(45351)", "2024-02-29"},
    {"Hour(CDate('12/31/2023 10:20:30 PM'))", "22"},
    // A bare value as the condition of ON and HAVING.
    {"(SELECT Count(*) FROM Customers AS a INNER JOIN Customers AS b ON a.CustNum - b.CustNum)", "12"},
    {"(SELECT Count(*) FROM (SELECT CustNum FROM Customers GROUP BY CustNum HAVING CustNum - 1) AS g)", "3"},
    {"(SELECT Count(*) FROM (SELECT Active FROM Customers GROUP BY Active HAVING Max(Active)) AS g)", "1"},
};

struct ConditionCase {
    const char* condition;
    long rows;
};
// Conditions over the customers of the Expressions fixture and the rows they select.
const ConditionCase kConditionCases[] = {
    // Like with the engine's wildcards, without regard to case, accented letters too.
    {"LastName Like 'ad*'", 1},
    {"LastName Like 'J?NES'", 1},
    {"LastName Like '[a-c]*'", 1},
    {"LastName Like '[!a-c]*'", 3},
    {"LastName Like '*#'", 1},
    {"LastName Like 'ÉL*'", 1},
    {"LastName Not Like '*a*'", 2},
    {"LastName & '' Like 'AD%'", 1},
    {"LastName Like 'Unit *'", 1},
    {"'x' & LastName = 'XADAMS'", 1},
    {"Left(LastName, 2) = 'AD'", 1},
    {"UCase(LastName) = 'élan'", 1},
    {"Notes & LastName = 'jones'", 1},
    {"InStr(LastName, 'AM') = 3", 1},
    {"IIf(Active, 1, 0) = 1", 1},
    {"Nz(Notes) = ''", 4},
    {"IsNull(Notes)", 4},
    {"Since > #1/1/2024# AND Since < #3/1/2024#", 1},
    {"Year(Since) = 2024", 1},
    {"Active = True", 1},
    {"Active = False", 0},
    // A value that is not a comparison stands as a condition: not zero is True, Null is not.
    {"Active", 1},
    {"CustNum - 1", 3},
    {"NOT (CustNum - 1)", 1},
    {"Active AND CustNum", 1},
    {"CustNum = 4 OR Active", 2},
    {"NOT Active", 0},
    {"(CustNum - 1) AND NOT (CustNum - 2) OR Active", 2},
    {"IIf(CustNum - 1, False, True)", 1},
};

class Expressions : public EachStore {
protected:
    void SetUp() override
    {
        EachStore::SetUp();
        db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since) "
                                   "VALUES (1, 'Adams', True, 12.5, #2/29/2024 13:45:10#)"),
                    dao::dbFailOnError);
        add(2, QStringLiteral("Jones"));
        add(3, QStringLiteral("élan"));
        add(4, QStringLiteral("Unit 7"));
    }
    // An expression over the first customer.
    QString valueOf(const QString& expression)
    {
        return asWritten(db->firstValue(QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM Customers "
                                                                                                  "WHERE CustNum = 1")));
    }
    void expectTheValues()
    {
        for (const ValueCase& c : kValueCases) {
            SCOPED_TRACE(c.expression);
            try {
                EXPECT_EQ(valueOf(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value));
            } catch (const AppError& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
        }
    }
    void expectTheRows()
    {
        for (const ConditionCase& c : kConditionCases) {
            SCOPED_TRACE(c.condition);
            try {
                EXPECT_EQ(count(QString::fromUtf8(c.condition)), c.rows);
            } catch (const AppError& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
        }
    }
};

TEST_P(Expressions, TheEngineOperatorsAndFunctionsGiveTheSameValueOnEachStore)
{
    expectTheValues();
}

TEST_P(Expressions, ConditionsSelectTheSameRowsOnEachStore)
{
    expectTheRows();
}

// A date moved by DateAdd or by a number of days is the same date on each
// store, written literally or read from a field, and so is its text: a date
// alone where the answer falls at midnight.
TEST_P(Expressions, DateArithmeticAnswersTheSameDateOnEachStore)
{
    struct Case {
        const char* expression;
        const char* answer;
    };
    const Case cases[] = {
        {"DateAdd('d', 1, #1/31/2024#)", "2024-02-01"},
        {"DateAdd('d', -1, DateValue(Since))", "2024-02-28"},
        {"DateAdd('m', 1, #1/31/2024#)", "2024-02-29"},
        {"DateAdd('yyyy', 1, #2/29/2024#)", "2025-02-28"},
        {"DateAdd('yyyy', -1, Since)", "2023-02-28 13:45:10"},
        {"DateAdd('h', 2, #1/31/2024#)", "2024-01-31 02:00:00"},
        {"DateAdd('h', 11, DateValue(Since))", "2024-02-29 11:00:00"},
        {"#1/31/2024# + 1", "2024-02-01"},
        {"1 + #1/31/2024#", "2024-02-01"},
        {"#1/31/2024# + 0.5", "2024-01-31 12:00:00"},
        {"#3/1/2024# - 1", "2024-02-29"},
        {"#3/1/2024 6:00:00 AM# - 0.25", "2024-03-01"},
        {"DateValue(Since) + 1", "2024-03-01"},
        {"DateValue(Since) - 29", "2024-01-31"},
        {"Since - 1", "2024-02-28 13:45:10"},
        {"#3/1/2024# - #2/28/2024#", "2"},
        {"DateAdd('d', 1, #1/31/2024#) - #1/31/2024#", "1"},
        // Written out as the engine writes a date: the date alone at midnight.
        {"CStr(DateAdd('d', 1, #1/31/2024#))", "2/1/2024"},
        {"Format(#1/31/2024# + 1)", "2/1/2024"},
        {"Format(DateAdd('h', 2, #1/31/2024#))", "1/31/2024 2:00:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            EXPECT_EQ(valueOf(QString::fromUtf8(c.expression)), QLatin1String(c.answer));
            EXPECT_EQ(valueOf(u'(' + QString::fromUtf8(c.expression) + QStringLiteral(") & ''")), QLatin1String(c.answer));
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    // In a condition as in a value.
    EXPECT_EQ(count(QStringLiteral("DateValue(Since) = #3/1/2024# - 1")), 1);
    EXPECT_EQ(count(QStringLiteral("Since BETWEEN #2/28/2024# + 1 AND DateAdd('d', 1, #2/29/2024#)")), 1);
}

// A listing's date expression is a date on each store, as a date field is:
// its field says so and its value is a date, where a file would otherwise
// answer the date's text and the server a date and time.
TEST_P(Expressions, AListingsDateExpressionIsADateOnEachStore)
{
    struct Case {
        const char* expression;
        int type;            // the field's type; 0: anything but a date
        const char* answer;  // as written, for a date
    };
    const Case cases[] = {
        {"DateAdd('d', 1, #1/31/2024#)", dbDate, "2024-02-01"},
        {"DateAdd('h', 2, Since)", dbDate, "2024-02-29 15:45:10"},
        {"#1/31/2024# + 1", dbDate, "2024-02-01"},
        {"1 + DateValue(Since)", dbDate, "2024-03-01"},
        {"Since - 1", dbDate, "2024-02-28 13:45:10"},
        {"(Customers.Since) + Balance - 2", dbDate, "2024-03-11 01:45:10"},
        {"DateSerial(2024, 2, 30)", dbDate, "2024-03-01"},
        {"CDate('3/1/2024')", dbDate, "2024-03-01"},
        {"#3/1/2024#", 0, nullptr},
        {"Since - #2/28/2024#", 0, nullptr},
        {"Year(Since) + 1", 0, nullptr},
        {"LastName & ''", 0, nullptr},
        {"Since & ''", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression)
                                        + QStringLiteral(" AS X, LastName FROM Customers WHERE CustNum = 1"));
            if (c.type == dbDate) {
                EXPECT_EQ(rs->Fields(0).Type(), dbDate);
                const QVariant v = rs->Fields(0).Value();
                EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << v.typeName();
                EXPECT_EQ(asWritten(v), QLatin1String(c.answer));
            } else {
                EXPECT_NE(rs->Fields(0).Type(), dbDate);
            }
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
}

// A date written into a text field is the date's text on each store: the
// date alone at midnight, as a file writes it, where the server would add
// "00:00:00".
TEST_P(Expressions, ADateWrittenIntoATextFieldIsTheSameTextOnEachStore)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = DateAdd('d', 1, #1/31/2024#), "
                               "LastName = Customers.Since - 1 WHERE CustNum = 1"),
                dao::dbFailOnError);
    EXPECT_EQ(valueOf(QStringLiteral("Notes & '|' & LastName")), QStringLiteral("2024-02-01|2024-02-28 13:45:10"));
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Notes) "
                               "VALUES (9, #1/31/2024# + 1, DateAdd('h', 2, #1/31/2024#))"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Notes) "
                               "SELECT 10, DateValue(Since) + 1, 'x' FROM Customers WHERE CustNum = 1"),
                dao::dbFailOnError);
    EXPECT_EQ(asWritten(db->firstValue(QStringLiteral("SELECT LastName & '|' & Notes FROM Customers WHERE CustNum = 9"))),
              QStringLiteral("2024-02-01|2024-01-31 02:00:00"));
    EXPECT_EQ(asWritten(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum = 10"))),
              QStringLiteral("2024-03-01"));
    // A date field takes a date as before.
    db->Execute(QStringLiteral("UPDATE Customers SET Since = DateAdd('d', 1, #1/31/2024#) WHERE CustNum = 9"),
                dao::dbFailOnError);
    EXPECT_EQ(asWritten(db->firstValue(QStringLiteral("SELECT Since FROM Customers WHERE CustNum = 9"))),
              QStringLiteral("2024-02-01"));
}

// On the server the connection's own schema comes first on its search path:
// anyone who may make objects there could make a function with the name and
// arguments of one of the engine's, which would be found first.
TEST_P(Expressions, AFunctionOfTheSameNameInTheConnectionSchemaChangesNoResult)
{
    if (GetParam() == Store::Server) {
        const QString planted = PgCluster::instance()->runAsOwner(
            shopDatabase(), QStringLiteral("DO $do$ DECLARE f record; BEGIN "
                                           "FOR f IN SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS args, "
                                           "pg_get_function_result(p.oid) AS result FROM pg_proc p "
                                           "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                           "WHERE n.nspname = 'public' AND p.proname LIKE 'qz%' LOOP "
                                           "EXECUTE format('CREATE FUNCTION %1.%I(%s) RETURNS %s LANGUAGE sql "
                                           "AS $f$ SELECT NULL::%s $f$', f.proname, f.args, f.result, f.result); "
                                           "END LOOP; END $do$")
                                .arg(settings.dataSchema.toLower()));
        ASSERT_TRUE(planted.isEmpty()) << planted.toStdString();
    }
    expectTheValues();
    expectTheRows();
}

TEST_P(Expressions, AFunctionThatFailsFailsTheStatementOnEachStore)
{
    for (const char* expression : {"1 / 0", "7 \\ 0", "Mid(LastName, 0)", "Left(LastName, -1)", "CLng(Notes)",
                                   "Val(Notes)", "DateAdd('x', 1, Since)", "LastName Like '[a'"}) {
        SCOPED_TRACE(expression);
        EXPECT_NE(errorNumberOf([&] { valueOf(QString::fromUtf8(expression)); }), 0);
    }
}

TEST_P(Expressions, TopGivesTheRowsTiedWithTheLast)
{
    db->Execute(QStringLiteral("UPDATE Customers SET Balance = CustNum * 10 WHERE CustNum <> 3"), dao::dbFailOnError);
    db->Execute(QStringLiteral("UPDATE Customers SET Balance = 20 WHERE CustNum = 3"), dao::dbFailOnError);
    // 10, 20, 20, 40: the first two and the row tied with the second.
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM (SELECT TOP 2 CustNum FROM Customers "
                                            "ORDER BY Balance) AS t"))
                  ->toLongLong(),
              3);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT TOP 1 LastName FROM Customers ORDER BY Balance DESC"))->toString(),
              QStringLiteral("Unit 7"));
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM (SELECT TOP 3 CustNum FROM Customers) AS t"))
                  ->toLongLong(),
              3);
}

TEST_P(Expressions, AViewIsWrittenInTheEngineDialect)
{
    db->Execute(QStringLiteral("CREATE VIEW Shouts AS SELECT CustNum, UCase(LastName) & '!' AS Shout FROM Customers "
                               "WHERE LastName Like '[a-f]*' AND Since < #1/1/2030#"),
                dao::dbFailOnError);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Shout FROM Shouts"))->toString(), QStringLiteral("ADAMS!"));
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Count(*) FROM Shouts WHERE Shout = 'adams!'"))->toLongLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, Expressions, everyStore(), storeName);

// A search of a list by the start of a name, as the listings search: the
// same rows on each store, without regard to case, accented letters too, a
// wildcard of either form in the text searched for standing for itself
// where the form makes it so; on the server through the index of the
// column's lower case.
struct PrefixCase {
    const char* pattern;
    const char* rows;   // the customers' numbers, ";" between
};
const PrefixCase kPrefixCases[] = {
    {"ad*", "1;2;3"},
    {"ADAMS*", "1;2"},
    {"aDaMs*", "1;2"},
    {"Adams", "1"},
    {"él*", "4;5"},
    {"ÉLI*", "5"},
    {"e*", "6"},
    // The engine's form: % and _ are themselves; SQLite's: they are wildcards.
    {"50%*", "7"},
    {"50%", "7;8"},
    {"a_b*", "9"},
    {"A_B%", "9;10"},
    {"back\\*", "11"},
    {"back\\%", "11"},
    {"*CO", "9;10"},
    {"zz*", ""},
};

class PrefixSearches : public EachStore {
protected:
    void SetUp() override
    {
        EachStore::SetUp();
        if (HasFatalFailure()) { return; }
        int number = 0;
        for (const char* name : {"Adams", "ADAMSON", "adamant", "Élan", "élise", "Ely", "50% Off", "50 Percent",
                                 "A_B Co", "AXB Co", "Back\\slash"}) {
            add(++number, QString::fromUtf8(name));
        }
    }
    QString rowsOf(const QString& sql, const QVariantMap& values = {})
    {
        QStringList numbers;
        auto rs = db->OpenRecordset(sql, dao::dbOpenDynaset, 0, values);
        for (; !rs->EOF_(); rs->MoveNext()) { numbers << rs->Fields(0).Value().toString(); }
        return numbers.join(u';');
    }
};

TEST_P(PrefixSearches, TheSameRowsOnEachStoreWrittenOrBound)
{
    for (const PrefixCase& c : kPrefixCases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        try {
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT CustNum FROM Customers WHERE LastName Like %1 ORDER BY CustNum")
                                 .arg(dao::dialect::stringLiteral(pattern))),
                      QLatin1String(c.rows));
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT CustNum FROM Customers WHERE LastName Like :p ORDER BY CustNum"),
                             {{QStringLiteral("p"), pattern}}),
                      QLatin1String(c.rows));
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT CustNum FROM Customers c WHERE c.LastName Like :p "
                                            "AND c.CustNum > 0 ORDER BY CustNum"),
                             {{QStringLiteral("p"), pattern}}),
                      QLatin1String(c.rows));
            // A listing's filter: the list's own statement with the
            // criteria and the sort added, each read once in the engine's form.
            auto all = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers"));
            all->setFilter(QStringLiteral("LastName Like ") + dao::dialect::stringLiteral(pattern));
            all->setSort(QStringLiteral("CustNum"));
            QStringList filtered;
            for (auto rs = all->OpenRecordset(); !rs->EOF_(); rs->MoveNext()) {
                filtered << rs->Fields(0).Value().toString();
            }
            EXPECT_EQ(filtered.join(u';'), QLatin1String(c.rows));
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
}

// The index of the column (a file's index of a case-blind column serves a
// Like that starts with plain characters) gives the server an index of the
// column's lower case, which the translated search uses, whether the
// pattern is written in the statement or bound to it; it goes with the
// column's index.
TEST_P(PrefixSearches, OnTheServerAnIndexServesTheSearch)
{
    if (!onServer()) { GTEST_SKIP() << "the file's own index serves it"; }
    QString why;
    PGconn* bare = dao::server::connectLibpq(settings, "-c client_min_messages=warning", &why);
    ASSERT_NE(bare, nullptr) << why.toStdString();
    const auto plan = [&](const QString& engineSql, const QByteArray& value) {
        QStringList names;
        const QByteArray sql = dao::dialect::toPostgresStore(engineSql, &names).toUtf8();
        const QByteArray path = "SET search_path = " + settings.dataSchema.toLower().toUtf8()
                                + ", public; SET enable_seqscan = off";
        PQclear(PQexec(bare, path.constData()));
        const char* values[] = {value.constData()};
        PGresult* r = PQexecParams(bare, ("EXPLAIN " + sql).constData(), int(names.size()), nullptr, values, nullptr,
                                   nullptr, 0);
        QString text = QString::fromUtf8(PQresultErrorMessage(r));
        for (int row = 0; row < PQntuples(r); ++row) { text += QString::fromUtf8(PQgetvalue(r, row, 0)) + u'\n'; }
        PQclear(r);
        return text;
    };
    const QString written = plan(QStringLiteral("SELECT * FROM Customers WHERE LastName Like 'Adam*' ORDER BY CustNum"), {});
    EXPECT_TRUE(written.contains(QLatin1String(dao::server::kPrefixIndex))) << written.toStdString();
    const QString bound = plan(QStringLiteral("SELECT * FROM Customers WHERE LastName Like :p ORDER BY CustNum"), "Adam*");
    EXPECT_TRUE(bound.contains(QLatin1String(dao::server::kPrefixIndex))) << bound.toStdString();
    // No listing of the schema's indexes shows it.
    EXPECT_EQ(db->objectNames(dao::Database::ObjectKind::Index).filter(QLatin1String(dao::server::kPrefixIndex)),
              QStringList());
    db->Execute(QStringLiteral("DROP INDEX Customers_LastName"), dao::dbFailOnError);
    PGresult* left = PQexec(bare, "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                  "AND indexname LIKE 'qz\\_prefix\\_%'");
    EXPECT_EQ(QByteArray(PQgetvalue(left, 0, 0)), "0");
    PQclear(left);
    PQfinish(bare);
}

// A shop made on the server before the store kept its own indexes gets them
// when it is opened; a second open changes nothing; a file has none to make.
TEST_P(PrefixSearches, AShopWithoutTheStoresOwnIndexesGetsThemWhenOpened)
{
    dao::ensureStoreIndexes(*db);
    if (!onServer()) { SUCCEED() << "a file keeps no indexes of the store's own"; return; }
    QString why;
    PGconn* bare = dao::server::connectLibpq(settings, "-c client_min_messages=warning", &why);
    ASSERT_NE(bare, nullptr) << why.toStdString();
    const QByteArray path = "SET search_path = " + settings.dataSchema.toLower().toUtf8() + ", public";
    PQclear(PQexec(bare, path.constData()));
    const auto prefixIndexes = [bare] {
        PGresult* r = PQexec(bare, "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                   "AND indexname LIKE 'qz\\_prefix\\_%'");
        const QByteArray n = PQgetvalue(r, 0, 0);
        PQclear(r);
        return n;
    };
    EXPECT_EQ(prefixIndexes(), "1");
    // As a shop made before them: the column's index without its twin.
    PGresult* dropped = PQexec(bare, "DO $$ DECLARE i text; BEGIN FOR i IN SELECT indexname FROM pg_indexes "
                                     "WHERE schemaname = current_schema() AND indexname LIKE 'qz\\_prefix\\_%' "
                                     "LOOP EXECUTE format('DROP INDEX %I', i); END LOOP; END $$");
    EXPECT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQresultErrorMessage(dropped);
    PQclear(dropped);
    EXPECT_EQ(prefixIndexes(), "0");
    dao::ensureStoreIndexes(*db);
    EXPECT_EQ(prefixIndexes(), "1");
    dao::ensureStoreIndexes(*db);
    EXPECT_EQ(prefixIndexes(), "1");
    PQfinish(bare);
}

// Each index made through the layer brings the prefix index its first column
// calls for, however its table's name is written (bracketed, plain, in
// another case than it was made in, or holding a blank), and only those: a
// match of every index of the schema afterwards finds none to make or drop.
TEST_P(PrefixSearches, EachIndexMadeBringsTheTwinItsColumnCallsFor)
{
    if (!onServer()) { GTEST_SKIP() << "a file keeps no indexes of the store's own"; }
    db->Execute(QStringLiteral("CREATE TABLE [Old Accounts] (Code TEXT(10), Name TEXT(20), Opened LONG)"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE TABLE ZipAreas (Zip TEXT(5), City TEXT(30))"), dao::dbFailOnError);
    dao::server::PostgresConnection look(settings, dao::server::ShopDatabase::Data);
    const auto twins = [&look] {
        return look
            .catalogueRows("SELECT count(*)::text FROM pg_indexes WHERE schemaname = current_schema() "
                           "AND indexname LIKE 'qz\\_prefix\\_%'",
                           {})
            .value(0)
            .value(0)
            .toInt();
    };
    struct Case {
        const char* statement;
        int added;
    };
    const Case cases[] = {
        {"CREATE INDEX ByNotes ON Customers (Notes)", 1},
        {"CREATE UNIQUE INDEX [By Number] ON [Customers] (CustNum)", 0},
        {"CREATE INDEX ByNameAndNumber ON Customers (LastName, CustNum)", 0},
        {"CREATE INDEX ByCode ON [Old Accounts] (Code)", 1},
        {"CREATE INDEX [By Opened] ON [Old Accounts] (Opened, Name)", 0},
        {"CREATE UNIQUE INDEX ByCity ON ZIPAREAS (City, Zip)", 1},
        {"CREATE INDEX ByCityDown ON zipareas (City DESC)", 0},
        {"CREATE INDEX [Zip first]ON[ZipAreas](Zip)", 1},
    };
    int expected = twins();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        db->Execute(QString::fromUtf8(c.statement), dao::dbFailOnError);
        expected += c.added;
        EXPECT_EQ(twins(), expected);
        look.matchPrefixIndexes();
        EXPECT_EQ(twins(), expected) << "a match of every index found twins to make or drop";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefixSearches, everyStore(), storeName);

// A first value is worked out from the first row alone, as a file does: the
// server neither works out nor sends the rows after it (over a large table, a
// check whether any row qualifies would otherwise read every one). The second
// row here cannot be worked out at all; statements that limit their rows
// themselves keep their own limit.
TEST_P(EachStore, AFirstValueReadsNoRowAfterTheFirst)
{
    add(1, QStringLiteral("Adams"));
    add(2, QStringLiteral("Baker"));
    add(3, QStringLiteral("Carter"));
    try {
        EXPECT_DOUBLE_EQ(db->firstValue(QStringLiteral("SELECT 10 / (CustNum - 2) FROM Customers"))->toDouble(), -10.0);
        EXPECT_DOUBLE_EQ(db->firstValue(QStringLiteral("SELECT 10 / (CustNum - 2) FROM Customers WHERE CustNum <> 2;"))
                             ->toDouble(),
                         -10.0);
        EXPECT_EQ(db->firstValue(QStringLiteral("SELECT TOP 2 LastName FROM Customers ORDER BY CustNum DESC"))->toString(),
                  QStringLiteral("Carter"));
        EXPECT_EQ(db->firstValue(QStringLiteral("SELECT LastName FROM Customers ORDER BY CustNum LIMIT 1 OFFSET 1"))
                      ->toString(),
                  QStringLiteral("Baker"));
        EXPECT_FALSE(db->firstValue(QStringLiteral("SELECT LastName FROM Customers WHERE CustNum > 3")).has_value());
    } catch (const AppError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

TEST_P(EachStore, TheCatalogueListsTablesAndTheirColumns)
{
    EXPECT_TRUE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("CUSTOMERS")));
    EXPECT_FALSE(db->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Suppliers")));
    QStringList columns = db->columnNames(QStringLiteral("customers"));
    for (QString& c : columns) { c = c.toLower(); }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("custnum"), QStringLiteral("lastname"), QStringLiteral("active"),
                                    QStringLiteral("balance"), QStringLiteral("since"), QStringLiteral("notes")}));
}

TEST_P(EachStore, TheSchemaStampIsKeptWithTheDataForEveryWorkstation)
{
    constexpr int kProgram = 0x515A;
    EXPECT_FALSE(db->schemaStamp(kProgram).has_value());
    db->setSchemaStamp(kProgram, 24);
    EXPECT_EQ(db->schemaStamp(kProgram), 24);
    // Another program's stamp is no stamp of this one.
    EXPECT_FALSE(db->schemaStamp(kProgram + 1).has_value());
    db->setSchemaStamp(kProgram, 25);
    auto other = openStore();
    EXPECT_EQ(other->schemaStamp(kProgram), 25);
    // The stamp is the layer's own: no table of the shop's.
    EXPECT_EQ(db->objectNames(dao::Database::ObjectKind::Table).size(), 1);
}

TEST_P(EachStore, TheCatalogueListsViewsAndIndexesWithoutRegardToCase)
{
    db->Execute(QStringLiteral("CREATE VIEW ActiveCustomers AS SELECT CustNum FROM Customers WHERE Active = -1"),
                dao::dbFailOnError);
    EXPECT_TRUE(db->hasObject(dao::Database::ObjectKind::View, QStringLiteral("ACTIVECUSTOMERS")));
    EXPECT_FALSE(db->hasObject(dao::Database::ObjectKind::View, QStringLiteral("Customers")));
    EXPECT_TRUE(db->hasObject(dao::Database::ObjectKind::Index, QStringLiteral("customers_lastname")));
}

INSTANTIATE_TEST_SUITE_P(Stores, EachStore, everyStore(), storeName);

// Tables a statement makes from a query (SELECT ... INTO, CREATE TABLE ... AS
// SELECT, as the data manager's SQL runner runs them): each column has the
// engine's type of the column it comes from, on each store alike.
class MadeTables : public EachStore {
protected:
    void SetUp() override
    {
        EachStore::SetUp();
        if (HasFatalFailure()) { return; }
        db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since, Notes) VALUES "
                                   "(1, 'Adams', True, 12.3456, #2/29/2024 13:45:10#, 'first'), "
                                   "(2, 'baker', False, 0.5, Null, Null)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, CustNum LONG, Paid YESNO, "
                                   "Amount CURRENCY, Placed DATETIME)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO Orders VALUES (10, 1, False, 100.25, #1/2/2025#), "
                                   "(11, 2, True, 7.5, #3/4/2025#)"),
                    dao::dbFailOnError);
    }

    // A value as a person reads it, its kind told apart: a flag True/False,
    // money with "$", a date in ISO form.
    static QString shown(const QVariant& value)
    {
        if (value.isNull()) { return QStringLiteral("Null"); }
        if (value.metaType() == QMetaType::fromType<bool>()) { return value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
        if (value.metaType() == QMetaType::fromType<Currency>()) { return u'$' + value.value<Currency>().toString(); }
        if (value.metaType() == QMetaType::fromType<QDateTime>()) { return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }
        return value.toString();
    }

    // The rows of a table as another workstation reads them, in the order of
    // its first column: fields by "|", rows by ";".
    QString rowsOf(const QString& table)
    {
        auto other = openStore();
        auto rs = other->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table), dao::dbOpenSnapshot);
        QStringList rows;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->FieldCount(); ++i) { fields << shown(rs->Fields(i).Value()); }
            rows << fields.join(u'|');
        }
        return rows.join(u';');
    }
};

TEST_P(MadeTables, ColumnsKeepTheEngineTypesOfTheColumnsTheyComeFrom)
{
    struct Column {
        const char* name;
        int type;
        int size;
    };
    struct Case {
        const char* what;
        const char* statement;
        const char* table;
        std::vector<Column> columns;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT ... INTO",
         "SELECT CustNum, LastName, Active, Balance, Since, Notes INTO Copied FROM Customers",
         "Copied",
         {{"CustNum", dao::dbLong, 4},
          {"LastName", dao::dbText, 40},
          {"Active", dao::dbBoolean, 1},
          {"Balance", dao::dbCurrency, 8},
          {"Since", dao::dbDate, 8},
          {"Notes", dao::dbMemo, 0}},
         "1|Adams|True|$12.3456|2024-02-29T13:45:10|first;2|baker|False|$0.5|Null|Null"},
        {"CREATE TABLE ... AS SELECT, with a condition in the engine's terms",
         "CREATE TABLE Settled AS SELECT OrderNum, Paid, Amount, Placed FROM Orders WHERE Paid = True",
         "Settled",
         {{"OrderNum", dao::dbLong, 4}, {"Paid", dao::dbBoolean, 1}, {"Amount", dao::dbCurrency, 8}, {"Placed", dao::dbDate, 8}},
         "11|True|$7.5|2025-03-04T00:00:00"},
        {"a join, with columns under names of their own",
         "SELECT o.OrderNum, c.LastName AS Who, c.Active AS Current, o.Paid AS Settled, o.Amount INTO Joined "
         "FROM Customers AS c INNER JOIN Orders AS o ON c.CustNum = o.CustNum",
         "Joined",
         {{"OrderNum", dao::dbLong, 4},
          {"Who", dao::dbText, 40},
          {"Current", dao::dbBoolean, 1},
          {"Settled", dao::dbBoolean, 1},
          {"Amount", dao::dbCurrency, 8}},
         "10|Adams|True|False|$100.25;11|baker|False|True|$7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        try {
            db->Execute(QString::fromLatin1(c.statement), dao::dbFailOnError);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
            continue;
        }
        EXPECT_EQ(db->RecordsAffected(), QByteArray(c.rows).count(';') + 1);
        const dao::FieldDefs fields = db->TableDefs().Item(table).Fields();
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(table), dao::dbOpenSnapshot);
        ASSERT_EQ(fields.Count(), int(c.columns.size()));
        for (const Column& column : c.columns) {
            SCOPED_TRACE(column.name);
            const QString name = QString::fromLatin1(column.name);
            EXPECT_EQ(fields.Item(name).Type(), column.type);
            EXPECT_EQ(fields.Item(name).Size(), column.size);
            EXPECT_EQ(rs->Fields(name).Type(), column.type);
        }
        EXPECT_EQ(rowsOf(table), QString::fromLatin1(c.rows));
    }
}

// A make that fails (a row that cannot be worked out, a name taken) leaves
// no table, the connection working and, inside a transaction, the work
// before it standing.
TEST_P(MadeTables, AMakeThatFailsLeavesNoTableAndTheWorkBeforeItStanding)
{
    struct Case {
        const char* what;
        const char* statement;
        const char* table;
    };
    const Case cases[] = {
        {"a row that cannot be worked out", "SELECT CustNum, Active, 10 / (CustNum - 2) AS Ratio INTO Broken FROM Customers",
         "Broken"},
        {"a name taken", "SELECT CustNum, Active INTO Orders FROM Customers", "Orders"},
    };
    for (const bool inTransaction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? ", inside a transaction" : ""));
            const bool there = db->hasObject(dao::Database::ObjectKind::Table, QString::fromLatin1(c.table));
            if (inTransaction) {
                db->BeginTrans();
                add(7, QStringLiteral("Carter"));
            }
            EXPECT_NE(errorNumberOf([&] { db->Execute(QString::fromLatin1(c.statement), dao::dbFailOnError); }), 0);
            if (inTransaction) { db->CommitTrans(); }
            EXPECT_EQ(db->hasObject(dao::Database::ObjectKind::Table, QString::fromLatin1(c.table)), there);
            EXPECT_EQ(count(QStringLiteral("CustNum = 7")), inTransaction ? 1 : 0);
            db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 7"), dao::dbFailOnError);
        }
    }
    // The connection goes on working: the same make without the fault is made.
    db->Execute(QStringLiteral("SELECT CustNum, Active INTO Broken FROM Customers"), dao::dbFailOnError);
    EXPECT_EQ(rowsOf(QStringLiteral("Broken")), QStringLiteral("1|True;2|False"));
}

// A listing writes a made table's rows as any table's, whether the query read
// a table with a key of its own or one without; no listing of the made
// table's columns shows a key the store keeps for itself.
TEST_P(MadeTables, AListingWritesTheRowsOfAMadeTable)
{
    db->Execute(QStringLiteral("CREATE TABLE Unkeyed (Code TEXT(10), Flag YESNO)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Unkeyed VALUES ('A', True), ('B', False)"), dao::dbFailOnError);
    struct Case {
        const char* what;
        const char* statement;
        const char* table;
        QStringList columns;
        QVariant added;
        const char* rows;
    };
    const Case cases[] = {
        {"from a keyed table", "SELECT CustNum, LastName, Active INTO Kept FROM Customers", "Kept",
         {QStringLiteral("CustNum"), QStringLiteral("LastName"), QStringLiteral("Active")}, 3,
         "1|Adams|False;2|baker|False;3|Null|True"},
        {"every column of a table without a key", "CREATE TABLE Copy AS SELECT * FROM Unkeyed", "Copy",
         {QStringLiteral("Code"), QStringLiteral("Flag")}, QStringLiteral("C"), "A|False;B|False;C|True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        db->Execute(QString::fromLatin1(c.statement), dao::dbFailOnError);
        QStringList columns;
        for (const QString& column : c.columns) { columns << storedName(column); }
        EXPECT_EQ(db->columnNames(table), columns);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table), dao::dbOpenDynaset);
        ASSERT_TRUE(rs->Updatable());
        const int flag = rs->FieldCount() - 1;
        rs->Edit();
        rs->Fields(flag).setValue(false);
        rs->Update();
        rs->AddNew();
        rs->Fields(0).setValue(c.added);
        rs->Fields(flag).setValue(true);
        rs->Update();
        EXPECT_EQ(rowsOf(table), QString::fromLatin1(c.rows));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, MadeTables, everyStore(), storeName);

// Recordsets over each store: the keyed walk, finds, bookmarks and writes.
class EachStoreRecordsets : public EachStore {
protected:
    void SetUp() override
    {
        EachStore::SetUp();
        if (HasFatalFailure()) { return; }
        QList<QVariantList> rows;
        for (int n = 1; n <= kRows; ++n) {
            rows.append({n, QStringLiteral("Name%1").arg(n, 3, 10, QLatin1Char('0')), n % 2 == 0,
                         QVariant::fromValue(Currency::fromRaw(n * 10001LL)), QDateTime(QDate(2024, 1, 1).addDays(n), QTime(9, 0))});
        }
        db->ExecuteEachByPosition(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance, Since) "
                                                 "VALUES (?, ?, ?, ?, ?)"),
                                  rows);
    }

    static int custNum(dao::Recordset& rs) { return rs.Fields(QStringLiteral("CustNum")).Value().toInt(); }

    static constexpr int kRows = 120;
};

TEST_P(EachStoreRecordsets, AWalkFindsBookmarksAndCountsTheRows)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > :low ORDER BY CustNum DESC"),
                                dao::dbOpenDynaset, 0, {{QStringLiteral("low"), 20}});
    ASSERT_TRUE(rs->Updatable());
    std::vector<int> walked;
    for (; !rs->EOF_(); rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    ASSERT_EQ(walked.size(), std::size_t(kRows - 20));
    EXPECT_EQ(walked.front(), kRows);
    EXPECT_EQ(walked.back(), 21);
    EXPECT_EQ(rs->RecordCount(), kRows - 20);

    // The values come back in the engine's types.
    rs->FindFirst(QStringLiteral("LastName = 'NAME047'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 47);
    EXPECT_EQ(rs->Fields(QStringLiteral("Balance")).Value().value<Currency>(), Currency::fromRaw(47 * 10001LL));
    EXPECT_EQ(rs->Fields(QStringLiteral("Since")).Value().toDateTime(), QDateTime(QDate(2024, 2, 17), QTime(9, 0)));
    const QByteArray at47 = rs->Bookmark();
    // Found in the list's own order, from where the last look stopped.
    rs->FindNext(QStringLiteral("CustNum < 45 AND Balance > 40"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 44);
    rs->FindPrevious(QStringLiteral("Active <> 0 AND CustNum > 99"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 100);
    rs->FindFirst(QStringLiteral("CustNum = 5"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(custNum(*rs), 100);
    rs->MoveFirst();
    rs->setBookmark(at47);
    EXPECT_EQ(custNum(*rs), 47);
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 46);
    // A clone's bookmarks are good in the list it came from.
    auto clone = rs->Clone();
    clone->MoveLast();
    EXPECT_EQ(custNum(*clone), 21);
    rs->setBookmark(clone->Bookmark());
    EXPECT_EQ(custNum(*rs), 21);
    rs->MovePrevious();
    EXPECT_EQ(custNum(*rs), 22);

    // A filter and a sort over the recordset's fields make a recordset of their own.
    rs->setFilter(QStringLiteral("LastName >= 'name100' AND Active = 0"));
    rs->setSort(QStringLiteral("LastName"));
    auto filtered = rs->OpenRecordset();
    std::vector<int> kept;
    for (; !filtered->EOF_(); filtered->MoveNext()) { kept.push_back(custNum(*filtered)); }
    EXPECT_EQ(kept, (std::vector<int>{101, 103, 105, 107, 109, 111, 113, 115, 117, 119}));

    // A table opened by its name, and a snapshot, count every row.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("customers"), dao::dbOpenTable)->RecordCount(), kRows);
    auto snapshot = db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers WHERE Active <> 0"),
                                      dao::dbOpenSnapshot);
    snapshot->MoveLast();
    EXPECT_EQ(snapshot->RecordCount(), kRows / 2);
    EXPECT_FALSE(snapshot->Updatable());
}

TEST_P(EachStoreRecordsets, AddNewEditAndDeleteWriteTheirRows)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(500);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("O'Hara"));
    rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(Currency::fromRaw(123456789)));
    rs->Update();
    // The added row is listed last and is the current row's bookmark.
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(custNum(*rs), 500);
    rs->MoveLast();
    EXPECT_EQ(custNum(*rs), 500);
    EXPECT_EQ(rs->RecordCount(), kRows + 1);
    EXPECT_EQ(count(QStringLiteral("LastName = 'o''hara' AND Balance = 12345.6789")), 1);

    rs->MoveFirst();
    rs->Move(9);
    ASSERT_EQ(custNum(*rs), 10);
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("called back"));
    rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(Currency::fromRaw(5)));
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value().toString(), QStringLiteral("called back"));
    EXPECT_EQ(count(QStringLiteral("CustNum = 10 AND Notes = 'called back' AND Balance = 0.0005")), 1);

    // A duplicate key is the engine's 3022, and the row stays as it was.
    rs->Edit();
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("name011"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3022);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = 10 AND LastName = 'Name010'")), 1);

    rs->Delete();
    rs->MoveNext();
    EXPECT_EQ(custNum(*rs), 11);
    EXPECT_EQ(count(QStringLiteral("CustNum = 10")), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), kRows);
}

TEST_P(EachStoreRecordsets, AnotherWorkstationsWritesAreSeenAndNeverOverwritten)
{
    auto other = openStore();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    // A conflicting edit: the other workstation changed the row after Edit read it.
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'theirs' WHERE CustNum = 1"), dao::dbFailOnError);
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = 1 AND Notes = 'theirs'")), 1);
    // Edited again, the row is read as it stands now and the write goes through.
    rs->Edit();
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value().toString(), QStringLiteral("theirs"));
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    rs->Update();
    EXPECT_EQ(count(*other, QStringLiteral("CustNum = 1 AND Notes = 'mine'")), 1);

    // A row deleted meanwhile.
    rs->MoveNext();
    ASSERT_EQ(custNum(*rs), 2);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 2"), dao::dbFailOnError);
    EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), 3167);
    EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), 3167);

    // A walk while the other workstation writes: the rows show what it
    // wrote, and the rows it deleted say so.
    rs->MoveNext();
    ASSERT_EQ(custNum(*rs), 3);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'later' WHERE CustNum IN (50, 90)"), dao::dbFailOnError);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 70"), dao::dbFailOnError);
    std::vector<int> walked;
    int deleted = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        if (errorNumberOf([&] { walked.push_back(custNum(*rs)); }) == 3167) {
            ++deleted;
            continue;
        }
        const QString notes = rs->Fields(QStringLiteral("Notes")).Value().toString();
        const int n = walked.back();
        EXPECT_EQ(notes, n == 50 || n == 90 ? QStringLiteral("later") : n == 1 ? QStringLiteral("mine") : QString()) << n;
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(walked.size(), std::size_t(kRows - 2));
    // The row another workstation changed is not overwritten by an edit that read it before.
    rs->MoveFirst();
    rs->Move(10);
    const int edited = custNum(*rs);
    rs->Edit();
    other->Execute(QStringLiteral("UPDATE Customers SET Balance = 1 WHERE CustNum = :n"), {{QStringLiteral("n"), edited}});
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("stale"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
    rs->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("CustNum = :n AND Notes IS NULL AND Balance = 1"), {{QStringLiteral("n"), edited}}), 1);
}

TEST_P(EachStoreRecordsets, AnEditOfARowAnotherWorkstationHoldsIs3260)
{
    auto other = openStore();
    db->setBusyTimeout(200);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"));
    dao::Transaction holding(*other);
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'held' WHERE CustNum = 1"), dao::dbFailOnError);
    rs->Edit();
    rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("mine"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3260);
    rs->CancelUpdate();
    holding.commit();
    EXPECT_EQ(count(QStringLiteral("CustNum = 1 AND Notes = 'held'")), 1);
}

// A table without a key of one whole number, keyed by a text or by nothing
// at all, has its rows told apart by the store's own key: a dynaset over it
// writes back and deletes the very row it stands on (of two rows alike, one),
// reports another workstation's change (3197) and delete (3167) as over a
// keyed table, and no listing of columns, "*" or a plain INSERT sees that key.
TEST_P(EachStore, ATableWithoutAWholeNumberKeyHasItsRowsKeyedAllTheSame)
{
    struct Case {
        const char* what;
        const char* table;
        const char* columns;
    };
    const Case cases[] = {
        {"a text key", "Coded", "Code TEXT(10) PRIMARY KEY, Label TEXT(40), Amount CURRENCY"},
        {"no key", "Unkeyed", "Code TEXT(10), Label TEXT(40), Amount CURRENCY"},
    };
    auto other = openStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        const bool keyed = QByteArray(c.columns).contains("PRIMARY KEY");
        auto rows = [&](dao::Database& on, const QString& where) {
            return on.firstValue(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(table, where))->toLongLong();
        };
        db->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, QString::fromLatin1(c.columns)), dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO %1 VALUES ('A', 'Alpha', 1), ('B', 'Beta', 2), ('C', 'Gamma', 3)")
                        .arg(table),
                    dao::dbFailOnError);
        // Two rows alike, where nothing but the store's key tells them apart.
        if (!keyed) {
            db->Execute(QStringLiteral("INSERT INTO %1 (Code, Label, Amount) VALUES ('B', 'Beta', 2)").arg(table),
                        dao::dbFailOnError);
        }
        const QStringList columns{storedName(QStringLiteral("Code")), storedName(QStringLiteral("Label")),
                                  storedName(QStringLiteral("Amount"))};
        EXPECT_EQ(db->columnNames(table), columns);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY Code, Label").arg(table));
        QStringList fields;
        for (int i = 0; i < rs->FieldCount(); ++i) { fields << rs->Fields(i).Name(); }
        // The fields are named as the definition wrote them, on every store.
        EXPECT_EQ(fields, (QStringList{"Code", "Label", "Amount"}));
        ASSERT_TRUE(rs->Updatable());

        // The row it stands on is the one written.
        rs->MoveNext();
        ASSERT_EQ(rs->Fields(QStringLiteral("Code")).Value().toString(), QStringLiteral("B"));
        rs->Edit();
        rs->Fields(QStringLiteral("Label")).setValue(QStringLiteral("Bee"));
        rs->Update();
        EXPECT_EQ(rows(*db, QStringLiteral("Label = 'Bee'")), 1);
        EXPECT_EQ(rows(*db, QStringLiteral("Code = 'B'")), keyed ? 1 : 2);

        // Another workstation's change between Edit and Update, and its delete.
        rs->MoveLast();
        ASSERT_EQ(rs->Fields(QStringLiteral("Code")).Value().toString(), QStringLiteral("C"));
        rs->Edit();
        rs->Fields(QStringLiteral("Label")).setValue(QStringLiteral("mine"));
        other->Execute(QStringLiteral("UPDATE %1 SET Amount = 30 WHERE Code = 'C'").arg(table), dao::dbFailOnError);
        EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
        rs->CancelUpdate();
        other->Execute(QStringLiteral("DELETE FROM %1 WHERE Code = 'A'").arg(table), dao::dbFailOnError);
        rs->MoveFirst();
        EXPECT_EQ(errorNumberOf([&] { rs->Edit(); }), 3167);

        // A delete takes the one row; a row added is found again by its bookmark.
        rs->MoveNext();
        ASSERT_EQ(rs->Fields(QStringLiteral("Code")).Value().toString(), QStringLiteral("B"));
        rs->Delete();
        EXPECT_EQ(rows(*db, QStringLiteral("Code = 'B'")), keyed ? 0 : 1);
        rs->AddNew();
        rs->Fields(QStringLiteral("Code")).setValue(QStringLiteral("D"));
        rs->Fields(QStringLiteral("Amount")).setValue(QVariant::fromValue(Currency::fromRaw(45000)));
        rs->Update();
        rs->setBookmark(rs->LastModified());
        EXPECT_EQ(rs->Fields(QStringLiteral("Code")).Value().toString(), QStringLiteral("D"));
        EXPECT_EQ(rs->Fields(QStringLiteral("Amount")).Value().value<Currency>(), Currency::fromRaw(45000));
        EXPECT_EQ(rows(*other, QStringLiteral("Code = 'D' AND Amount = 4.5")), 1);
        EXPECT_EQ(rows(*other, QStringLiteral("Code = 'C' AND Amount = 30 AND Label = 'Gamma'")), 1);
    }
}

// A listing reads its rows as it goes. Another listing opened after another
// workstation wrote makes it let go of what it was reading; it goes on from
// the last row it listed, with the data as it stands then.
TEST_P(EachStoreRecordsets, AListingThatLetGoGoesOnFromItsLastRowWithNoneTwice)
{
    auto other = openStore();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), dao::dbOpenDynaset);
    std::vector<int> walked;
    for (int i = 0; i < 80; ++i, rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'later' WHERE CustNum = 100"), dao::dbFailOnError);
    other->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = 110"), dao::dbFailOnError);
    other->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (500, 'Later')"), dao::dbFailOnError);
    auto another = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > 90 ORDER BY CustNum"),
                                     dao::dbOpenDynaset);
    EXPECT_EQ(custNum(*another), 91);
    QString notesOf100;
    for (; !rs->EOF_(); rs->MoveNext()) {
        // The deleted row is passed over, or says so where its key was read before.
        if (errorNumberOf([&] { walked.push_back(custNum(*rs)); }) == 3167) { continue; }
        if (walked.back() == 100) { notesOf100 = rs->Fields(QStringLiteral("Notes")).Value().toString(); }
    }
    // The row added meanwhile comes last where the list was not read to its end yet.
    if (walked.back() == 500) { walked.pop_back(); }
    std::vector<int> expected;
    for (int n = 1; n <= kRows; ++n) {
        if (n != 110) { expected.push_back(n); }
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(notesOf100, QStringLiteral("later"));
}

INSTANTIATE_TEST_SUITE_P(Stores, EachStoreRecordsets, everyStore(), storeName);

// The server's reading connection: listings open at once share one read-only
// transaction, which a failing statement ends; the other listings go on.
class ServerReading : public EachStoreRecordsets {};

TEST_P(ServerReading, AStatementFailingFarDownLeavesTheOtherListingsReading)
{
    QList<QVariantList> more;
    for (int n = 1001; n <= 1400; ++n) { more.append({n, QStringLiteral("More%1").arg(n)}); }
    db->ExecuteEachByPosition(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (?, ?)"), more);
    std::vector<int> expected;
    for (int n = 1; n <= kRows; ++n) { expected.push_back(n); }
    for (int n = 1001; n <= 1400; ++n) { expected.push_back(n); }

    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), dao::dbOpenDynaset);
    std::vector<int> walked;
    for (int i = 0; i < 100; ++i, rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    // The failure comes as a walk reaches it: at row 100, in the batch after
    // the first; at row 1300, in a batch asked for ahead of the walk.
    for (const int failsAt : {100, 1300}) {
        auto failing = db->OpenRecordset(QStringLiteral("SELECT CustNum, 1000 \\ (CustNum - %1) AS Share FROM Customers "
                                                        "ORDER BY CustNum")
                                             .arg(failsAt),
                                         dao::dbOpenDynaset);
        int reached = 0;
        const long number = errorNumberOf([&] {
            for (; !failing->EOF_(); failing->MoveNext()) {
                failing->Fields(QStringLiteral("Share")).Value();
                reached = failing->Fields(QStringLiteral("CustNum")).Value().toInt();
            }
        });
        EXPECT_EQ(number, 11) << failsAt;
        EXPECT_LT(reached, failsAt);
        // The other listing goes on in between.
        for (int i = 0; i < 150 && !rs->EOF_(); ++i, rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    }
    for (; !rs->EOF_(); rs->MoveNext()) { walked.push_back(custNum(*rs)); }
    EXPECT_EQ(walked, expected);
    // A listing opened after it reads as any other.
    auto after = db->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > 50 ORDER BY CustNum DESC"),
                                   dao::dbOpenDynaset);
    after->MoveLast();
    EXPECT_EQ(after->RecordCount(), kRows - 50 + 400);
    EXPECT_EQ(custNum(*after), 51);
}

// A listing read to its end while another listing reads on: the server
// holds nothing more for it, and it goes with their transaction; nothing is
// sent on the network that the layer does not wait for.
TEST_P(ServerReading, AListingReadToItsEndCostsNoExchangeOfItsOwn)
{
    DelayProxy proxy(PgCluster::instance()->port());
    dao::server::Settings through = settings;
    through.port = proxy.port();
    auto station = openShopDatabase(Store::Server, folder.path(), through, dao::server::ShopDatabase::Data);
    auto listing = station->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), dao::dbOpenDynaset);
    std::vector<int> walked;
    for (int i = 0; i < 20; ++i, listing->MoveNext()) { walked.push_back(custNum(*listing)); }
    const quint64 waits = station->serverRoundTrips();
    const quint64 exchanges = proxy.exchanges();
    auto few = station->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum <= 3 ORDER BY CustNum"),
                                      dao::dbOpenDynaset);
    int read = 0;
    for (; !few->EOF_(); few->MoveNext()) { ++read; }
    EXPECT_EQ(read, 3);
    EXPECT_EQ(proxy.exchanges() - exchanges, station->serverRoundTrips() - waits);
    for (; !listing->EOF_(); listing->MoveNext()) { walked.push_back(custNum(*listing)); }
    EXPECT_EQ(walked.size(), std::size_t(kRows));
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerReading, ::testing::Values(Store::Server), storeName);

// What a recordset on the server costs in waits for the server's answer: the
// same whatever the table's size, a few for each thing a window does, and a
// walk by pages rather than by rows.
class ServerRoundTrips : public EachStore {
protected:
    struct Trips {
        quint64 firstScreen = 0;
        quint64 nextScreen = 0;
        quint64 findFarDown = 0;
        quint64 edit = 0;
        quint64 addNew = 0;
        quint64 save = 0;
        quint64 walk = 0;
        int walked = 0;
        quint64 lists = 0;
    };

    // The table holds `rows` rows; a workstation that has just logged on lists them.
    Trips measure(int rows)
    {
        db->Execute(QStringLiteral("DELETE FROM Customers"), dao::dbFailOnError);
        QList<QVariantList> values;
        for (int n = 1; n <= rows; ++n) {
            values.append({n, QStringLiteral("Name%1").arg(n, 5, 10, QLatin1Char('0')),
                           QVariant::fromValue(Currency::fromRaw(n * 100LL))});
        }
        db->ExecuteEachByPosition(QStringLiteral("INSERT INTO Customers (CustNum, LastName, Balance) VALUES (?, ?, ?)"),
                                  values);
        auto station = openStore();
        Trips trips;
        quint64 mark = station->serverRoundTrips();
        auto taken = [&] {
            const quint64 now = station->serverRoundTrips();
            return now - std::exchange(mark, now);
        };

        auto rs = station->OpenRecordset(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), dao::dbOpenDynaset);
        for (int i = 0; i < kScreen; ++i, rs->MoveNext()) { EXPECT_EQ(custNum(*rs), i + 1); }
        trips.firstScreen = taken();

        rs->FindFirst(QStringLiteral("CustNum = %1").arg(rows - 3));
        EXPECT_FALSE(rs->NoMatch());
        EXPECT_EQ(custNum(*rs), rows - 3);
        trips.findFarDown = taken();

        rs->Edit();
        rs->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("called back"));
        rs->Update();
        trips.edit = taken();

        rs->AddNew();
        rs->Fields(QStringLiteral("CustNum")).setValue(rows + 1);
        rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Added"));
        rs->Update();
        trips.addNew = taken();

        // A save as a window makes it: one transaction, a recordset opened on
        // no row, a row added.
        {
            dao::Transaction transaction(*station);
            auto added = station->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum = :n"), dao::dbOpenDynaset,
                                                0, {{QStringLiteral("n"), rows + 2}});
            added->AddNew();
            added->Fields(QStringLiteral("CustNum")).setValue(rows + 2);
            added->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Saved"));
            added->Update();
            transaction.commit();
        }
        trips.save = taken();

        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            custNum(*rs);
            ++trips.walked;
        }
        trips.walk = taken();

        // Another listing on the same connection, in another order: the
        // table's key and the server's types are known by now.
        auto byName = station->OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum > 10 ORDER BY LastName DESC"),
                                             dao::dbOpenDynaset);
        for (int i = 0; i < kScreen; ++i, byName->MoveNext()) { EXPECT_EQ(custNum(*byName), i == 0 ? rows + 2 : rows + 1 - i); }
        trips.nextScreen = taken();

        // A window filling its lists, one copy of rows after another.
        for (int list = 0; list < kLists; ++list) {
            auto rs = station->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers WHERE CustNum <= %1")
                                                 .arg(12 + list),
                                             dao::dbOpenSnapshot);
            int listed = 0;
            for (; !rs->EOF_(); rs->MoveNext()) { ++listed; }
            EXPECT_EQ(listed, 12 + list);
        }
        trips.lists = taken();
        EXPECT_EQ(count(QStringLiteral("Notes = 'called back' OR LastName IN ('Added', 'Saved')")), 3);
        return trips;
    }

    static int custNum(dao::Recordset& rs) { return rs.Fields(QStringLiteral("CustNum")).Value().toInt(); }

    static constexpr int kScreen = 40;
    static constexpr int kLists = 16;
};

TEST_P(ServerRoundTrips, AListingAFindAndASaveTakeAFewWhateverTheTablesSizeAndAWalkGoesByPages)
{
    const Trips small = measure(200);
    const Trips large = measure(5000);
    for (const Trips* t : {&small, &large}) {
        std::cout << "round trips: first screen " << t->firstScreen << ", next screen " << t->nextScreen
                  << ", find far down " << t->findFarDown
                  << ", edit " << t->edit << ", add " << t->addNew << ", save " << t->save << ", walk of " << t->walked
                  << " rows "
                  << t->walk << ", " << kLists << " lists "
                  << t->lists << '\n';
    }
    // A listing asks whether the data changed, then reads its first rows
    // with their keys, and how the server describes them, through a cursor:
    // one wait each. The first listing on a connection also reads the
    // table's key and the server's types, once. Other workstations' writes
    // are asked for again when a moment has passed: one more at most.
    const struct {
        const char* what;
        quint64 Trips::*trips;
        quint64 most;
    } fixed[] = {{"first screen", &Trips::firstScreen, 6},
                 {"next screen", &Trips::nextScreen, 3},
                 {"find far down", &Trips::findFarDown, 7},
                 {"edit", &Trips::edit, 4},
                 {"add", &Trips::addNew, 2},
                 {"save", &Trips::save, 6}};
    for (const auto& f : fixed) {
        EXPECT_EQ(small.*f.trips, large.*f.trips) << f.what;
        EXPECT_LE(large.*f.trips, f.most) << f.what;
    }
    // Each list its rows; the server is asked whether the data changed
    // once a moment, not before each list.
    EXPECT_LE(small.lists, quint64(kLists + 3));
    EXPECT_LE(large.lists, quint64(kLists + 3));
    ASSERT_EQ(small.walked, 201);
    ASSERT_EQ(large.walked, 5001);
    // A page of up to 512 rows by their keys, each after asking whether
    // another workstation wrote; the first pages are smaller, and on the
    // straight way forward the asking also comes now and then.
    EXPECT_LE(large.walk, 2u * (5001u / 512u + 1u) + 40u);
    EXPECT_LE(small.walk, 2u * (201u / 512u + 1u) + 40u);
}

// A window's lists over one table, each searched as it opens: the table,
// its key and its columns are known once the first list read them, whether
// a list names the table or a statement over it.
TEST_P(ServerRoundTrips, ListsOpenedAndSearchedOneAfterTheOtherAskNothingOfTheCatalogueAgain)
{
    measure(300);
    auto station = openStore();
    auto openAndFind = [&](const QString& source, const QString& criteria, int found) {
        const quint64 before = station->serverRoundTrips();
        auto rs = station->OpenRecordset(source, dao::dbOpenDynaset);
        rs->FindFirst(criteria);
        EXPECT_FALSE(rs->NoMatch()) << criteria.toStdString();
        EXPECT_EQ(custNum(*rs), found) << criteria.toStdString();
        return station->serverRoundTrips() - before;
    };
    openAndFind(QStringLiteral("SELECT * FROM Customers ORDER BY CustNum"), QStringLiteral("LastName = 'Name00007'"), 7);
    const struct {
        const char* source;
        const char* criteria;
        int found;
    } lists[] = {{"Customers", "LastName = 'Name00150'", 150},
                 {"SELECT * FROM Customers ORDER BY CustNum", "LastName = 'Name00009'", 9},
                 {"SELECT CustNum, LastName FROM Customers WHERE CustNum > 5 ORDER BY LastName DESC", "CustNum = 8", 8},
                 {"Customers", "Balance > 2.5", 251}};
    std::vector<quint64> trips;
    for (const auto& list : lists) {
        trips.push_back(openAndFind(QString::fromLatin1(list.source), QString::fromLatin1(list.criteria), list.found));
    }
    for (std::size_t i = 0; i < trips.size(); ++i) {
        // The first rows with a look for other workstations' writes; the find
        // after a look; the rows before the row found counted; the list read
        // on from that row after a look, and the row's values.
        EXPECT_LE(trips[i], 7u) << lists[i].source << " " << lists[i].criteria;
    }
    EXPECT_EQ(trips[0], trips[1]) << "a table by its name, a statement over it";
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerRoundTrips, ::testing::Values(Store::Server), storeName);

TEST(ServerStore, ASecretNeverShowsInWhatIsToldAndNamesCannotAddOptions)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    dao::server::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = pg->port();
    settings.database = shopDatabase();
    settings.role = QStringLiteral("nosuchrole");
    settings.password = QStringLiteral("S3cret-Do-Not-Show");
    settings.sslMode = QStringLiteral("disable");
    try {
        dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
        ADD_FAILURE() << "a role the server does not know logged on";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3146);
        EXPECT_TRUE(e.description().contains(QStringLiteral("refused the role \"nosuchrole\""))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(settings.password)) << e.description().toStdString();
    }
    // A schema name from the settings goes to the server as a name, or not at all.
    settings.role = PgCluster::owner();
    settings.dataSchema = QStringLiteral("data -c search_path=public");
    EXPECT_EQ(errorNumberOf([&] { dao::Database::openServer(settings, dao::server::ShopDatabase::Data); }), 3146);
    // Closed, a database of the server is gone as a file's is.
    settings.dataSchema = QStringLiteral("quenzar_data");
    dao::server::PostgresConnection::prepareShopDatabase(settings);
    auto db = dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
    EXPECT_TRUE(db->onServer());
    db->Close();
    EXPECT_EQ(errorNumberOf([&] { db->Execute(QStringLiteral("SELECT 1")); }), 3420);
}

} // namespace
