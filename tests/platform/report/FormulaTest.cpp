// The formula language: expressions and their values over one row, the
// errors a formula raises, and the literals a formula is written back with.

#include "platform/report/Formula.h"
#include "platform/report/ReportError.h"
#include "platform/runtime/DateText.h"
#include "tests/platform/report/ReportTestSupport.h"

using namespace report;
using reporttest::evaluateOver;

namespace {

Value money(const char* text)
{
    return Value::money(*Currency::parse(QString::fromLatin1(text)));
}

// One row: {t.Num} 5, {t.Name} "Smith", {t.Amount} 12.50 (money), {t.Tax}
// 0.0825, {t.OrderDate} 6 March 2004, {t.Paid} true, {t.Missing} Null, {t.At}
// 6 March 2004 10:30.
const std::vector<std::pair<QString, Value>>& sampleRow()
{
    static const std::vector<std::pair<QString, Value>> row = {
        {QStringLiteral("Num"), Value::number(5)},
        {QStringLiteral("Name"), Value::string(QStringLiteral("Smith"))},
        {QStringLiteral("Amount"), money("12.50")},
        {QStringLiteral("Tax"), Value::number(0.0825)},
        {QStringLiteral("OrderDate"), Value::date(QDate(2004, 3, 6))},
        {QStringLiteral("Paid"), Value::boolean(true)},
        {QStringLiteral("Missing"), Value()},
        {QStringLiteral("At"), Value::dateTime(DateText::makeDateTime(QDate(2004, 3, 6), QTime(10, 30)))},
    };
    return row;
}

const std::vector<std::pair<QString, QString>>& sampleFormulas()
{
    static const std::vector<std::pair<QString, QString>> formulas = {
        {QStringLiteral("Double"), QStringLiteral("{t.Num} * 2")},
        {QStringLiteral("Label"), QStringLiteral("\"Order \" & {@Double}")},
        {QStringLiteral("ReportingDate"), QStringLiteral("\"Reporting Date:  03/06/2004  -  Saturday\"")},
        {QStringLiteral("Self"), QStringLiteral("{@Self} + 1")},
        {QStringLiteral("Ping"), QStringLiteral("{@Pong}")},
        {QStringLiteral("Pong"), QStringLiteral("{@Ping}")},
    };
    return formulas;
}

struct Case {
    const char* formula;
    Value expected;
};

TEST(FormulaLanguage, ExpressionsGiveTheirValues)
{
    const Case cases[] = {
        // Arithmetic binds tighter than comparison, comparison than not, not than and, and than or.
        {"1 + 2 * 3", Value::number(7)},
        {"(1 + 2) * 3", Value::number(9)},
        {"10 / 4", Value::number(2.5)},
        {"7 mod 3", Value::number(1)},
        {"-2 + 5", Value::number(3)},
        {"true or false and false", Value::boolean(true)},
        {"not 1 = 2 and 2 = 2", Value::boolean(true)},
        {"1 + 1 = 2", Value::boolean(true)},
        // Text: both quotes, doubled quotes inside, joined by + and &, compared without regard to case.
        {"\"ab\" & \"cd\"", Value::string(QStringLiteral("abcd"))},
        {"'it''s' + \"!\"", Value::string(QStringLiteral("it's!"))},
        {"\"say \"\"hi\"\"\"", Value::string(QStringLiteral("say \"hi\""))},
        {"\"ABC\" = \"abc\"", Value::boolean(true)},
        {"\"abc\" < \"ABD\"", Value::boolean(true)},
        {"\"Total: \" & 12", Value::string(QStringLiteral("Total: 12"))},
        // Fields and formula fields.
        {"{t.Num} = 5 and {t.Name} = \"smith\"", Value::boolean(true)},
        {"{ t.Name }", Value::string(QStringLiteral("Smith"))},
        {"{@Double}", Value::number(10)},
        {"{@label}", Value::string(QStringLiteral("Order 10"))},
        {"{@ReportingDate}", Value::string(QStringLiteral("Reporting Date:  03/06/2004  -  Saturday"))},
        // Money stays exact: sums, multiples, comparisons with numbers.
        {"{t.Amount} = 12.5", Value::boolean(true)},
        {"{t.Amount} + {t.Amount} + 0.01", money("25.01")},
        {"{t.Amount} * 3", money("37.50")},
        {"{t.Amount} * {t.Tax}", money("1.0312")},
        {"{t.Amount} / 4", money("3.125")},
        {"{t.Amount} / {t.Amount}", Value::number(1)},
        {"{t.Amount} > 12.4999", Value::boolean(true)},
        // Dates: the clauses the print window builds, date arithmetic, functions.
        {"{t.OrderDate} = Date(2004, 03, 06)", Value::boolean(true)},
        {"{t.OrderDate} in Date(2004, 03, 01) to Date(2004, 03, 15)", Value::boolean(true)},
        {"{t.OrderDate} in Date(2004, 03, 07) to Date(2004, 03, 15)", Value::boolean(false)},
        {"{t.OrderDate} in Date(2004, 03, 06) to Date(2004, 03, 06)", Value::boolean(true)},
        {"{t.At} = Date(2004, 3, 6)", Value::boolean(false)},
        {"{t.At} in Date(2004, 3, 6) to Date(2004, 3, 7)", Value::boolean(true)},
        {"Date(2004, 3, 6) + 1", Value::date(QDate(2004, 3, 7))},
        {"Date(2004, 3, 6) - Date(2004, 2, 28)", Value::number(7)},
        {"Date(2004, 12, 31) + 1 = Date(2005, 1, 1)", Value::boolean(true)},
        {"Year({t.OrderDate}) * 100 + Month({t.OrderDate})", Value::number(200403)},
        {"DayOfWeek({t.OrderDate})", Value::number(7)},
        {"WeekdayName(DayOfWeek({t.OrderDate}))", Value::string(QStringLiteral("Saturday"))},
        {"ToText({t.OrderDate}, \"mm/dd/yyyy\")", Value::string(QStringLiteral("03/06/2004"))},
        {"Date(\"03/06/2004\")", Value::date(QDate(2004, 3, 6))},
        // Lists, conditions, flags.
        {"{t.Num} in [1, 5, 9]", Value::boolean(true)},
        {"{t.Name} in [\"Jones\", \"Brown\"]", Value::boolean(false)},
        {"not ({t.Num} = 5)", Value::boolean(false)},
        {"{t.Paid} = true", Value::boolean(true)},
        {"if {t.Num} > 3 then \"big\" else \"small\"", Value::string(QStringLiteral("big"))},
        {"IIf({t.Paid}, 1, 2)", Value::number(1)},
        // Null: comparisons with it are unknown, and unknown rows are not selected;
        // & treats it as empty text; or/and still decide when the other side does.
        {"{t.Missing} = 1", Value()},
        {"not ({t.Missing} = 1)", Value()},
        {"{t.Missing} = 1 or true", Value::boolean(true)},
        {"{t.Missing} = 1 and false", Value::boolean(false)},
        {"IsNull({t.Missing})", Value::boolean(true)},
        {"{t.Missing} & \"x\"", Value::string(QStringLiteral("x"))},
        {"{t.Missing} + 1", Value()},
        {"UpperCase({t.Missing})", Value()},
        // Text functions.
        {"UpperCase(\"abc\") & LowerCase(\"DEF\")", Value::string(QStringLiteral("ABCdef"))},
        {"Left(\"abcdef\", 3) & Mid(\"abcdef\", 5) & Right(\"abcdef\", 1)", Value::string(QStringLiteral("abceff"))},
        {"Trim(\"  a b  \")", Value::string(QStringLiteral("a b"))},
        {"Length(\"abc\")", Value::number(3)},
        {"ToText(1234.5, 2)", Value::string(QStringLiteral("1,234.50"))},
        {"ToText({t.Amount})", Value::string(QStringLiteral("12.50"))},
        {"Round(2.675, 2)", Value::number(2.68)},
        {"Round({t.Amount} * {t.Tax}, 2)", money("1.03")},
        {"ToNumber(\"42\") + 1", Value::number(43)},
        {"DATE(2004, 3, 6) = date(2004, 3, 6) AND TRUE", Value::boolean(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Value got = evaluateOver(QString::fromUtf8(c.formula), sampleRow(), sampleFormulas());
        EXPECT_EQ(got.type(), c.expected.type()) << got.text().toStdString();
        EXPECT_TRUE(got == c.expected) << "got " << got.text().toStdString() << ", expected "
                                       << c.expected.text().toStdString();
    }
}

struct ErrorCase {
    const char* formula;
    const char* says;
};

TEST(FormulaLanguage, FaultsRaiseTheFormulaErrorSayingWhatAndWhere)
{
    const ErrorCase cases[] = {
        {"1 / 0", "Division by zero."},
        {"{t.Amount} / ({t.Num} - 5)", "Division by zero."},
        {"7 mod 0", "Division by zero."},
        {"{t.Num} = \"x\"", "cannot be compared: a number and text"},
        {"{t.Name} + 1", "cannot be added to"},
        {"{t.Nope} = 1", "the field {t.Nope} is not known in this report (at character 1 of: {t.Nope} = 1)"},
        {"{x.Num} = 1", "the field {x.Num} is not known"},
        {"{@Nope}", "the formula {@Nope} is not known"},
        {"{@Self}", "names itself"},
        {"{@Ping}", "names itself"},
        {"Frobnicate(1)", "there is no function named Frobnicate"},
        {"Left(\"a\")", "Left takes 2 arguments, not 1"},
        {"Date(2004, 2, 30)", "2004, 2, 30 is not a date"},
        {"Year(\"2004\")", "Year: argument 1 must be a date, not text"},
        {"(1 + 2", "a closing parenthesis is missing (at character 7 of: (1 + 2)"},
        {"1 +", "the formula ends where a value is expected"},
        {"{t.Num} in 1", "\"to\" is missing"},
        {"{t.Num} in [1, 2", "the list has no closing bracket"},
        {"\"abc", "the text has no closing quote (at character 1"},
        {"{t.Num", "the field has no closing brace"},
        {"{Num} = 1", "{Num} does not name a table and a field"},
        {"1 2", "the formula goes on where it should end (at character 3"},
        {"5 # 3", "\"#\" has no meaning here"},
        {"not 5", "not needs a Boolean, not a number"},
        {"if 1 then 2 else 3", "if needs a Boolean"},
        {"and 1", "\"and\" stands where a value is expected"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.formula);
        try {
            const Value v = evaluateOver(QString::fromUtf8(c.formula), sampleRow(), sampleFormulas());
            ADD_FAILURE() << "no error, the value " << v.text().toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::FormulaError);
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.says))) << error.description().toStdString();
        }
    }
}

// A formula is read and evaluated by recursion: one nested or chained far
// past any a person writes is refused as unreadable, never a crash. One of
// sensible depth still reads.
TEST(FormulaLanguage, FormulasNestedOrChainedPastTheBoundsAreRefused)
{
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')'));
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 200000; ++i) { chain += QStringLiteral(" + 1"); }
    QString nots;
    for (int i = 0; i < 100000; ++i) { nots += QStringLiteral("not "); }
    nots += QStringLiteral("true");
    const struct {
        QString formula;
        const char* says;
    } cases[] = {
        {deep, "the formula is nested more than 300 deep"},
        {QString(100000, QLatin1Char('-')) + QStringLiteral("1"), "the formula is nested more than 300 deep"},
        {nots, "the formula is nested more than 300 deep"},
        {chain, "the formula has more than 2000 operators"},
    };
    for (const auto& c : cases) {
        try {
            Formula::parse(c.formula, QStringLiteral("Deep"));
            ADD_FAILURE() << "no error for " << c.formula.left(40).toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::FormulaError);
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.says))) << error.description().left(200).toStdString();
        }
    }
    const QString fine = QString(60, QLatin1Char('(')) + QStringLiteral("1 + 2") + QString(60, QLatin1Char(')'));
    EXPECT_EQ(evaluateOver(fine, sampleRow(), sampleFormulas()).asNumber(), 3);
}

TEST(FormulaLanguage, NamedFormulasSayTheirNameInErrors)
{
    try {
        Formula::parse(QStringLiteral("{t.Num} +"), QStringLiteral("Total"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ReportError::FormulaError);
        EXPECT_TRUE(error.description().startsWith(QLatin1String("Formula Total: "))) << error.description().toStdString();
    }
}

TEST(FormulaLanguage, AFormulaListsTheFieldsAndFormulasItNamesOnce)
{
    const Formula f = Formula::parse(QStringLiteral("{a.X} = 1 and {A.x} = 2 or {b.Y} = {@F} and {@f}"));
    ASSERT_EQ(f.fields().size(), 2u);
    EXPECT_EQ(f.fields()[0], (FieldRef{QStringLiteral("a"), QStringLiteral("X")}));
    EXPECT_EQ(f.fields()[1], (FieldRef{QStringLiteral("b"), QStringLiteral("Y")}));
    EXPECT_EQ(f.formulas(), QStringList{QStringLiteral("F")});
    EXPECT_TRUE(Formula::parse(QStringLiteral("   ")).isEmpty());
}

TEST(FormulaLanguage, LiteralsReadBackAsTheValuesTheyWrite)
{
    const Value values[] = {Value::string(QStringLiteral("Reporting Date:  \"03/06/2004\"")),
                            Value::date(QDate(2004, 3, 6)), Value::number(-12.25), money("1234.5678"),
                            Value::boolean(false)};
    for (const Value& v : values) {
        const QString literal = formulaLiteral(v);
        SCOPED_TRACE(literal.toStdString());
        const Value back = evaluateOver(literal);
        EXPECT_EQ(compareValues(back, v), 0);
    }
    EXPECT_EQ(formulaLiteral(Value::date(QDate(2004, 3, 6))), QStringLiteral("Date(2004, 03, 06)"));
}

} // namespace
