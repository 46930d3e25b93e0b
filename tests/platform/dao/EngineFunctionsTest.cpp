#include "platform/dao/sqlite/EngineFunctions.h"
#include "platform/runtime/DateText.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

// An in-memory database with the engine's functions.
class EngineFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        dao::registerEngineFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    struct Result {
        int type = SQLITE_NULL;   // 0 when the statement failed
        std::string text;         // the value as SQLite writes it, or the error message
    };

    Result eval(const std::string& expression)
    {
        const std::string sql = "SELECT " + expression;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            return {0, sqlite3_errmsg(m_db)};
        }
        Result r;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            r.type = sqlite3_column_type(stmt, 0);
            if (r.type != SQLITE_NULL) { r.text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)); }
        } else {
            r = {0, sqlite3_errmsg(m_db)};
        }
        sqlite3_finalize(stmt);
        return r;
    }

    void exec(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }

    sqlite3* m_db = nullptr;
};

constexpr int Null = SQLITE_NULL;
constexpr int Int = SQLITE_INTEGER;
constexpr int Real = SQLITE_FLOAT;
constexpr int Text = SQLITE_TEXT;

TEST_F(EngineFunctions, ComputeAsTheOriginalEngine)
{
    struct Case { const char* expression; int type; const char* text; };
    const Case cases[] = {
        // choice and Null
        {"IIf(1 > 0, 'yes', 'no')", Text, "yes"},
        {"IIf(-1, 1, 2)", Int, "1"},
        {"IIf(0, 1, 2)", Int, "2"},
        {"IIf(NULL, 1, 2)", Int, "2"},
        {"iif('True', 1, 2)", Int, "1"},
        {"IIf(Trim(' 301 ') = '301', 1, 0)", Int, "1"},
        {"Nz(NULL, 0)", Int, "0"},
        {"Nz(NULL)", Text, ""},
        {"Nz(5, 0)", Int, "5"},
        {"Nz('a')", Text, "a"},
        {"\"IsNull\"(NULL)", Int, "-1"},
        {"[IsNull]('')", Int, "0"},
        // Format
        {"Format('2024-01-05', 'mm/dd/yyyy')", Text, "01/05/2024"},
        {"Format('2024-01-05 13:04:05', 'mm/dd/yyyy hh:nn:ss')", Text, "01/05/2024 13:04:05"},
        {"Format('1899-12-30 13:04:05', 'h:nn:ss ampm')", Text, "1:04:05 PM"},
        {"Format('2024-01-05', 'wwyyyy')", Text, "12024"},
        {"Format('2024-03-05', 'mmyyyy')", Text, "032024"},
        {"Format('01/05/2024', 'yyyymmdd')", Text, "20240105"},
        {"Format(1234.5, '#,##0.00')", Text, "1,234.50"},
        {"Format(7, '000')", Text, "007"},
        {"Format(-1, 'Yes/No')", Text, "Yes"},
        {"Format('2024-01-05')", Text, "1/5/2024"},
        {"Format('Smith')", Text, "Smith"},
        {"Format(NULL)", Text, ""},
        {"Len(Trim(Format(NULL))) = 0", Int, "1"},
        {"Format(NULL, 'mm/dd/yyyy')", Text, ""},
        // dates
        {"DateAdd('m', 1, '2024-01-31')", Text, "2024-02-29"},
        {"DateAdd('d', -1, '01/01/2024')", Text, "2023-12-31"},
        {"DateAdd('h', 2, '2024-01-05 23:00:00')", Text, "2024-01-06 01:00:00"},
        {"DateAdd('n', 30, '1899-12-30 08:00:00')", Text, "1899-12-30 08:30:00"},
        {"DateAdd('yyyy', 1, NULL)", Null, ""},
        {"DateDiff('d', '2024-01-01', '2024-03-01')", Int, "60"},
        {"DateDiff('m', '2024-01-31', '2024-02-01')", Int, "1"},
        {"DateDiff('ww', '2024-01-06', '2024-01-07')", Int, "1"},
        {"DateDiff('d', NULL, '2024-01-01')", Null, ""},
        {"DatePart('q', '2024-08-15')", Int, "3"},
        {"DatePart('w', '2024-08-15', 2)", Int, "4"},
        {"DateSerial(2024, 13, 1)", Text, "2025-01-01"},
        {"DateSerial(2024, 3, 0)", Text, "2024-02-29"},
        {"DateValue('1/5/2024 13:04:05')", Text, "2024-01-05"},
        {"TimeValue('2024-01-05 13:04:05')", Text, "1899-12-30 13:04:05"},
        {"TimeValue('1:04 PM')", Text, "1899-12-30 13:04:00"},
        {"Year('2024-01-05')", Int, "2024"},
        {"Month('2024-01-05')", Int, "1"},
        {"Day('2024-01-05 13:04:05')", Int, "5"},
        {"Hour('2024-01-05 13:04:05')", Int, "13"},
        {"Minute('2024-01-05 13:04:05')", Int, "4"},
        {"Second('2024-01-05 13:04:05')", Int, "5"},
        {"Weekday('2024-01-05')", Int, "6"},
        {"Year(NULL)", Null, ""},
        {"CDate('January 5, 2024')", Text, "2024-01-05"},
        {"CDate(45296.75)", Text, "2024-01-05 18:00:00"},
        // conversions
        {"Val('12.5 kg')", Real, "12.5"},
        {"Val('  1 2 3')", Int, "123"},
        {"Val('abc')", Int, "0"},
        {"Val('12') || ''", Text, "12"},
        {"Str(12)", Text, " 12"},
        {"Str(-3.5)", Text, "-3.5"},
        {"Str(NULL)", Null, ""},
        {"CStr(12)", Text, "12"},
        {"CStr(0.1 + 0.2)", Text, "0.3"},
        {"CStr('abc')", Text, "abc"},
        {"CStr('2024-01-05 13:04:05')", Text, "1/5/2024 1:04:05 PM"},
        {"CInt(2.5)", Int, "2"},
        {"CInt(3.5)", Int, "4"},
        {"CInt('12')", Int, "12"},
        {"CLng(-2.5)", Int, "-2"},
        {"CLng('2024-01-05')", Int, "45296"},
        {"CCur(1.23456)", Real, "1.2346"},
        {"CCur(1.23445)", Real, "1.2344"},
        {"CCur('$1,234.5')", Real, "1234.5"},
        {"CDbl('1,234.5')", Real, "1234.5"},
        {"CBool(5)", Int, "-1"},
        {"CBool('False')", Int, "0"},
        // text
        {"\"Left\"('abcdef', 2)", Text, "ab"},
        {"[Right]('abcdef', 2)", Text, "ef"},
        {"\"Left\"(NULL, 2)", Null, ""},
        {"\"Left\"(12345, 3)", Text, "123"},
        {"Mid('abcdef', 2, 3)", Text, "bcd"},
        {"Mid('abcdef', 3)", Text, "cdef"},
        {"Mid(NULL, 1)", Null, ""},
        {"Len('abc')", Int, "3"},
        {"Len(NULL)", Null, ""},
        {"Len(123.5)", Int, "5"},
        {"InStr('abcabc', 'C')", Int, "3"},
        {"InStr(4, 'abcabc', 'c')", Int, "6"},
        {"InStr('abc', 'x')", Int, "0"},
        {"InStr(NULL, 'x')", Null, ""},
        {"UCase('abc')", Text, "ABC"},
        {"LCase('ABC')", Text, "abc"},
        {"Trim('  a b  ')", Text, "a b"},
        {"LTrim('  a  ')", Text, "a  "},
        {"RTrim('  a  ')", Text, "  a"},
        {"Trim(NULL)", Null, ""},
        {"trim('xxaxx', 'x')", Text, "a"},   // SQLite's two-argument form stays
        {"Space(3) || '|'", Text, "   |"},
        {"String(3, '*')", Text, "***"},
        {"String(2, 65)", Text, "AA"},
        {"Chr(65)", Text, "A"},
        {"Asc('a')", Int, "97"},
        // numbers
        {"Int(-2.5)", Int, "-3"},
        {"Fix(-2.5)", Int, "-2"},
        {"Int(7)", Int, "7"},
        {"Int(NULL)", Null, ""},
        {"Abs(-3)", Int, "3"},
        {"Abs(-2.5)", Real, "2.5"},
        {"Sgn(-0.1)", Int, "-1"},
        {"Sgn(0)", Int, "0"},
        {"Round(2.5)", Real, "2.0"},
        {"Round(3.5)", Real, "4.0"},
        {"Round(0.125, 2)", Real, "0.12"},
        {"Round(2.675, 2)", Real, "2.68"},
        {"Round(-2.5)", Real, "-2.0"},
        {"Round(12)", Int, "12"},
        {"Round(NULL, 2)", Null, ""},
    };
    for (const Case& c : cases) {
        const Result r = eval(c.expression);
        EXPECT_EQ(r.type, c.type) << c.expression << " gave " << r.text;
        EXPECT_EQ(r.text, c.text) << c.expression;
    }
}

TEST_F(EngineFunctions, RuntimeErrorsFailTheStatement)
{
    struct Case { const char* expression; const char* message; };
    const Case cases[] = {
        {"CInt(40000)", "Overflow"},
        {"CLng('abc')", "Type mismatch"},
        {"CLng(NULL)", "Invalid use of Null"},
        {"CStr(NULL)", "Invalid use of Null"},
        {"Val(NULL)", "Invalid use of Null"},
        {"CDate('soon')", "Type mismatch"},
        {"\"Left\"('abc', -1)", "Invalid procedure call or argument"},
        {"Mid('abc', 0)", "Invalid procedure call or argument"},
        {"DateAdd('x', 1, '2024-01-01')", "Invalid procedure call or argument"},
        {"Chr(300)", "Invalid procedure call or argument"},
        {"IIf(1, 2, CInt(99999))", "Overflow"},   // both branches are evaluated
    };
    for (const Case& c : cases) {
        const Result r = eval(c.expression);
        EXPECT_EQ(r.type, 0) << c.expression;
        EXPECT_EQ(r.text, c.message) << c.expression;
    }
}

TEST_F(EngineFunctions, ClockFunctionsGiveCanonicalText)
{
    EXPECT_EQ(eval("Date()").text, DateText::toCanonical(DateText::today()).toStdString());
    const Result now = eval("Now()");
    const auto parsed = DateText::fromCanonical(QString::fromStdString(now.text));
    ASSERT_TRUE(parsed.has_value()) << now.text;
    EXPECT_LE(std::llabs(parsed->secsTo(DateText::now())), 5);
    const Result time = eval("Time()");
    EXPECT_EQ(time.text.substr(0, 11), "1899-12-30 ") << time.text;
    // SQLite's own date() with arguments is still there.
    EXPECT_EQ(eval("date('2024-01-05', '+1 day')").text, "2024-01-06");
}

TEST_F(EngineFunctions, WorkOnStoredColumns)
{
    exec("CREATE TABLE t (Name TEXT COLLATE NOCASE, Placed TEXT, Amount REAL, Paid INTEGER);"
         "INSERT INTO t VALUES ('Smith', '2024-01-05 09:30:00', 19.99, -1),"
         " (NULL, '2024-02-10', NULL, 0), ('  ', NULL, 5, 0);");
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db,
                  "SELECT count(*) FROM t WHERE Len(Trim(Format(Name))) = 0", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);   // the Null and the blank name
    sqlite3_finalize(stmt);

    ASSERT_EQ(sqlite3_prepare_v2(m_db,
                  "SELECT Format(Placed, 'mm/dd/yyyy'), Nz(Amount, 0) * 2, IIf(Paid, 'paid', 'open')"
                  " FROM t ORDER BY rowid", -1, &stmt, nullptr), SQLITE_OK);
    const char* expected[3][3] = {{"01/05/2024", "39.98", "paid"}, {"02/10/2024", "0", "open"}, {"", "10.0", "open"}};
    for (const auto& row : expected) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        for (int col = 0; col < 3; ++col) {
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)), row[col]) << col;
        }
    }
    sqlite3_finalize(stmt);
}

} // namespace
