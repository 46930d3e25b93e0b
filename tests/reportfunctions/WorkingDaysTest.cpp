// The working-day functions as report formulas call them, with the holiday
// file they load: a table of formulas and their values, and what a failing
// function shows and answers.

#include "core/Globals.h"
#include "core/ReportsFolder.h"
#include "platform/report/FormulaFunctions.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/Windows1252.h"
#include "reportfunctions/ReportFunctions.h"
#include "reportfunctions/UFL.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>

using report::Value;

namespace {

// Friday 5 March 2004 to Monday 8 March 2004; Saturday the 6th.
constexpr const char* kWeekdays = "\"0234560\"";

class WorkingDays : public ::testing::Test {
protected:
    void SetUp() override
    {
        reportfunctions::registerWithReportEngine();
        functions = report::FunctionRegistry::forRun();
    }

    // The file's lines, written in the shop's code page.
    QString holidayFile(const QString& name, const QStringList& lines)
    {
        const QString path = folder.file(name);
        writeBytes(path, Windows1252::encode(lines.join(QStringLiteral("\r\n"))));
        return path;
    }
    Value run(const QString& formula) { return reporttest::evaluateOver(formula, {}, {}, &functions); }
    Value run(const char* formula) { return run(QString::fromUtf8(formula).replace(QLatin1String("MF"), QLatin1String(kWeekdays))); }
    // Loads a file through the formula language, as a report's formula does.
    void load(const QString& path)
    {
        QString literal = path;
        ASSERT_TRUE(run(QStringLiteral("WdLoad(\"%1\")").arg(literal)) == Value::boolean(true));
    }

    TempFolder folder;
    ScopedScriptedMessages messages;
    report::FunctionRegistry functions;
};

struct Case {
    const char* formula;
    Value expected;
};

Value date(int y, int m, int d)
{
    return Value::date(QDate(y, m, d));
}

TEST_F(WorkingDays, FormulasCountAndAddWorkingDaysBetweenHolidays)
{
    // Monday 8 March 2004 is a holiday for the cases that load the file.
    const QString file = holidayFile(QStringLiteral("holidays.txt"),
                                     {QStringLiteral("Shop holidays 2004"), QString(), QStringLiteral("03/08/2004 Shop closed"),
                                      QStringLiteral("12/25/2004 Christmas Day"), QStringLiteral("01/01/2005 New Year")});
    const Case withoutHolidays[] = {
        // Friday to Monday: Monday alone, or Friday too when the start counts.
        {"numWorkingDays(Date(2004, 3, 5), Date(2004, 3, 8), MF, false)", Value::number(1)},
        {"numWorkingDays(Date(2004, 3, 5), Date(2004, 3, 8), MF, true)", Value::number(2)},
        {"numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 5), MF, false)", Value::number(-1)},
        {"numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 5), MF, true)", Value::number(-2)},
        {"numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 8), MF, true)", Value::number(1)},
        {"numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 8), MF, false)", Value::number(0)},
        {"numWorkingDays(Date(2004, 3, 6), Date(2004, 3, 6), MF, true)", Value::number(0)},
        {"numWorkingDays(Date(2004, 3, 6), Date(2004, 3, 6), MF, false)", Value::number(0)},
        {"numWorkingDays(Date(2004, 3, 1), Date(2004, 3, 31), MF, true)", Value::number(23)},
        {"numWorkingDays(Date(2004, 3, 1), Date(2004, 3, 31), \"1234567\", true)", Value::number(31)},
        {"numWorkingDays(Date(2004, 3, 1), Date(2004, 3, 31), \"0234567\", true)", Value::number(27)},
        // Each digit one place before its own names no weekday; so does a short mask.
        {"numWorkingDays(Date(2004, 3, 1), Date(2004, 3, 31), \"23456\", true)", Value::number(0)},
        {"IsWorkDay(Date(2004, 3, 8), \"23456\")", Value::boolean(false)},
        {"IsWorkDay(Date(2004, 3, 8), \"02\")", Value::boolean(true)},
        {"IsWorkDay(Date(2004, 3, 9), \"02\")", Value::boolean(false)},
        {"IsWorkDay(Date(2004, 3, 6), MF)", Value::boolean(false)},
        {"IsWorkDay(Date(2004, 3, 6), \" 234567\")", Value::boolean(true)},
        // Adding: the date itself is the first that can count.
        {"wdDateAdd(Date(2004, 3, 8), 1, MF)", date(2004, 3, 9)},  // Monday + 1: Tuesday
        {"wdDateAdd(Date(2004, 3, 5), 1, MF)", date(2004, 3, 6)},  // Friday + 1: Saturday
        {"wdDateAdd(Date(2004, 3, 6), 1, MF)", date(2004, 3, 9)},  // Saturday + 1: Tuesday
        {"wdDateAdd(Date(2004, 3, 8), 5, MF)", date(2004, 3, 13)}, // Monday + 5: Saturday
        {"wdDateAdd(Date(2004, 3, 5), -1, MF)", date(2004, 3, 4)}, // Friday - 1: Thursday
        {"wdDateAdd(Date(2004, 3, 8), -1, MF)", date(2004, 3, 7)}, // Monday - 1: Sunday
        {"wdDateAdd(Date(2004, 3, 6), 0, MF)", date(2004, 3, 6)},
        // Formulas combine them with the rest of the language.
        {"numWorkingDays(Date(2004, 3, 5), wdDateAdd(Date(2004, 3, 5), 10, MF), MF, false) = 10", Value::boolean(true)},
        {"if IsWorkDay(Date(2004, 3, 5), MF) then \"open\" else \"closed\"", Value::string(QStringLiteral("open"))},
    };
    for (const Case& c : withoutHolidays) {
        SCOPED_TRACE(c.formula);
        const Value got = run(c.formula);
        EXPECT_TRUE(got == c.expected) << got.text().toStdString() << " instead of " << c.expected.text().toStdString();
    }

    load(file);
    const Case withHolidays[] = {
        // The Monday is a holiday: Friday to Monday counts only Friday, and only when the start counts.
        {"numWorkingDays(Date(2004, 3, 5), Date(2004, 3, 8), MF, false)", Value::number(0)},
        {"numWorkingDays(Date(2004, 3, 5), Date(2004, 3, 8), MF, true)", Value::number(1)},
        {"numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 5), MF, true)", Value::number(-1)},
        // A holiday is no working day whatever the mask says.
        {"IsWorkDay(Date(2004, 3, 8), \"1234567\")", Value::boolean(false)},
        {"IsWorkDay(Date(2004, 12, 25), \"1234567\")", Value::boolean(false)},
        {"IsWorkDay(Date(2005, 1, 1), \"1234567\")", Value::boolean(false)},
        {"IsWorkDay(Date(2004, 12, 24), MF)", Value::boolean(true)},
        // Adding 0 gives the date even on a holiday; counting walks over it.
        {"wdDateAdd(Date(2004, 3, 8), 0, MF)", date(2004, 3, 8)},
        {"wdDateAdd(Date(2004, 3, 5), 2, MF)", date(2004, 3, 10)},
        {"wdDateAdd(Date(2004, 3, 9), -2, MF)", date(2004, 3, 4)},
    };
    for (const Case& c : withHolidays) {
        SCOPED_TRACE(c.formula);
        const Value got = run(c.formula);
        EXPECT_TRUE(got == c.expected) << got.text().toStdString() << " instead of " << c.expected.text().toStdString();
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The holiday list as files load it, seen on the UFL object itself.
TEST_F(WorkingDays, HolidayFilesLoadTheDatesOfTheirLines)
{
    struct FileCase {
        const char* name;
        QStringList lines;
        QStringList keys; // the holidays' keys, in file order
    };
    const FileCase cases[] = {
        {"names after the date are ignored",
         {QStringLiteral("12/25/2004 Christmas Day"), QStringLiteral("01/01/2005 New Year")},
         {QStringLiteral("12/25/2004"), QStringLiteral("1/1/2005")}},
        {"a date twice counts once",
         {QStringLiteral("12/25/2004 Christmas Day"), QStringLiteral("12/25/2004 again"), QStringLiteral("07/04/2005")},
         {QStringLiteral("12/25/2004"), QStringLiteral("7/4/2005")}},
        {"blank lines and headings are skipped",
         {QStringLiteral("HOLIDAYS"), QString(), QStringLiteral("   "), QStringLiteral("Date       Name"),
          QStringLiteral("11/25/2004 Thanksgiving")},
         {QStringLiteral("11/25/2004")}},
        {"a short date alone on its line counts, with more text it does not",
         {QStringLiteral("7/4/2005"), QStringLiteral("9/5/2005 Labor Day"), QStringLiteral("2005-12-26")},
         {QStringLiteral("7/4/2005"), QStringLiteral("12/26/2005")}},
        {"an empty file gives an empty list", {}, {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        UFL ufl;
        ASSERT_TRUE(ufl.WdLoad(holidayFile(QStringLiteral("h.txt"), c.lines)));
        QStringList keys;
        for (const clsHoliday& h : ufl.holidays().NewEnum()) { keys.append(colcHolidays::keyOf(h.Holiday())); }
        EXPECT_EQ(keys, c.keys);
    }
    // A list saved in UTF-8 by an editor that begins it with a byte order
    // mark loses no date, its first included; its lines may end in CR alone.
    const QString saved = folder.file(QStringLiteral("utf8.txt"));
    writeBytes(saved, "\xEF\xBB\xBF" "12/25/2004 No\xC3\xABl\r01/01/2005 Neujahr\r\n");
    UFL ufl;
    ASSERT_TRUE(ufl.WdLoad(saved));
    QStringList keys;
    for (const clsHoliday& h : ufl.holidays().NewEnum()) { keys.append(colcHolidays::keyOf(h.Holiday())); }
    EXPECT_EQ(keys, QStringList({QStringLiteral("12/25/2004"), QStringLiteral("1/1/2005")}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(WorkingDays, ASecondFileReplacesTheFirstAndAMissingOneKeepsIt)
{
    UFL ufl;
    ASSERT_TRUE(ufl.WdLoad(holidayFile(QStringLiteral("a.txt"), {QStringLiteral("12/25/2004"), QStringLiteral("12/26/2004")})));
    ASSERT_TRUE(ufl.WdLoad(holidayFile(QStringLiteral("b.txt"), {QStringLiteral("01/01/2005")})));
    EXPECT_EQ(ufl.holidays().Count(), 1);
    EXPECT_TRUE(ufl.holidays().KeyExists(QDate(2005, 1, 1)));

    EXPECT_FALSE(ufl.WdLoad(folder.file(QStringLiteral("missing.txt"))));
    EXPECT_EQ(ufl.holidays().Count(), 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().text.startsWith(QLatin1String("Error Occurred in Procedure:  UFL.WdLoad\r")))
        << messages.shown().first().text.toStdString();
    EXPECT_TRUE(messages.shown().first().text.contains(QLatin1String("Error Number:  53")));
}

// A report of a shop on its server names its holiday file alone: the file is
// read from the shop's shared reports folder, which every workstation reaches.
// A shop on one computer reads such a name where it always did.
TEST_F(WorkingDays, AHolidayFileNamedAloneIsReadFromTheSharedFolderOfAShopOnItsServer)
{
    holidayFile(QStringLiteral("HOLIDAYS.TXT"), {QStringLiteral("03/08/2004 Shop closed")});
    setSharedReportsFolder(folder.path());
    const auto restore = qScopeGuard([] {
        QSettings().remove(kReportsFolderSetting);
        gsDBType.clear();
    });
    const char* count = "numWorkingDays(Date(2004, 3, 8), Date(2004, 3, 8), MF, true)";

    EXPECT_TRUE(run("WdLoad(\"holidays.txt\")") == Value::boolean(false));
    EXPECT_TRUE(run(count) == Value::number(1));
    gsDBType = QStringLiteral("ODBC");
    messages.clear();
    EXPECT_TRUE(run("WdLoad(\"holidays.txt\")") == Value::boolean(true));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(run(count) == Value::number(0));
}

// A function that fails shows the error box naming it and answers its zero
// result; walks that could never end stop at once.
TEST_F(WorkingDays, FailuresShowTheBoxAndGiveTheZeroResult)
{
    struct FailCase {
        const char* formula;
        Value zero;
        const char* procedure;
        const char* says;
    };
    const FailCase cases[] = {
        {"numWorkingDays(Date(1900, 1, 1), Date(2100, 1, 1), \"1234567\", true)", Value::number(0), "UFL.numWorkingDays",
         "Overflow"},
        {"wdDateAdd(Date(2004, 3, 8), 3, \"23456\")", date(1899, 12, 30), "UFL.wdDateAdd", "names no working day"},
        {"wdDateAdd(Date(9999, 12, 30), 5, \"1234567\")", date(1899, 12, 30), "UFL.wdDateAdd", "Overflow"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.formula);
        messages.clear();
        const Value got = run(c.formula);
        EXPECT_TRUE(got == c.zero) << got.text().toStdString();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown().first().text.contains(QLatin1String(c.procedure)));
        EXPECT_TRUE(messages.shown().first().text.contains(QLatin1String(c.says))) << messages.shown().first().text.toStdString();
    }

    // Every day of a stretch a holiday: the walk stops after the weekends and the holidays.
    UFL ufl;
    QStringList lines;
    for (QDate d(2004, 3, 1); d <= QDate(2004, 3, 31); d = d.addDays(1)) { lines.append(d.toString(QStringLiteral("MM/dd/yyyy"))); }
    ASSERT_TRUE(ufl.WdLoad(holidayFile(QStringLiteral("march.txt"), lines)));
    messages.clear();
    EXPECT_EQ(ufl.wdDateAdd(QDate(2004, 3, 1), 1, QStringLiteral("0000000")), UFL::zeroDate());
    EXPECT_EQ(ufl.wdDateAdd(QDate(2004, 3, 1), 1, QStringLiteral("0234560")), QDate(2004, 4, 2));
    ASSERT_EQ(messages.shown().size(), 1);
}

// Each report run gets its own holiday list: a run's load does not reach the next.
TEST_F(WorkingDays, EachRunHasItsOwnHolidayList)
{
    load(holidayFile(QStringLiteral("h.txt"), {QStringLiteral("03/08/2004")}));
    EXPECT_TRUE(run("IsWorkDay(Date(2004, 3, 8), MF)") == Value::boolean(false));
    const report::FunctionRegistry nextRun = report::FunctionRegistry::forRun();
    EXPECT_TRUE(reporttest::evaluateOver(QStringLiteral("IsWorkDay(Date(2004, 3, 8), \"0234560\")"), {}, {}, &nextRun) ==
                Value::boolean(true));
}

} // namespace
