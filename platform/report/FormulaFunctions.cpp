#include "platform/report/FormulaFunctions.h"

#include "platform/report/ReportError.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QMutex>
#include <cmath>

namespace report {

namespace {

struct Libraries {
    QMutex mutex;
    std::vector<std::pair<QString, LibraryFactory>> factories;
};

Libraries& libraries()
{
    static Libraries instance;
    return instance;
}

[[noreturn]] void argumentError(const QString& function, int index, const QString& wanted, const Value& got)
{
    raiseFormulaError(QStringLiteral("%1: argument %2 must be %3, not %4.")
                          .arg(function)
                          .arg(index + 1)
                          .arg(wanted, Value::kindName(got.type())));
}

int wholeArg(const std::vector<Value>& args, int index, const QString& function)
{
    const double n = numberArg(args, index, function);
    if (!(std::fabs(n) < 2147483647.0)) { argumentError(function, index, QStringLiteral("a whole number"), args[index]); }
    return static_cast<int>(std::lround(n));
}

Value dateOf(int year, int month, int day, const QString& function)
{
    const QDate date(year, month, day);
    if (!date.isValid()) {
        raiseFormulaError(QStringLiteral("%1: %2, %3, %4 is not a date.").arg(function).arg(year).arg(month).arg(day));
    }
    return Value::date(date);
}

// Runs a runtime function, turning its errors into formula errors.
template <typename F>
Value runtime(const QString& function, F&& f)
{
    try {
        return f();
    } catch (const AppError& error) {
        raiseFormulaError(QStringLiteral("%1: %2").arg(function, error.description()));
    }
}

Value roundOf(const Value& value, int decimals)
{
    if (value.type() == Value::Type::Currency) { return Value::money(vb::Round(value.asCurrency(), decimals)); }
    return Value::number(vb::Round(value.asNumber(), decimals));
}

void addBuiltIns(FunctionRegistry& r)
{
    const auto add = [&r](const char* name, int minArgs, int maxArgs, FunctionDef::Call call, bool pure = true,
                          bool nullGivesNull = true) {
        r.add(FunctionDef{QLatin1String(name), minArgs, maxArgs, std::move(call), pure, nullGivesNull});
    };
    using Args = std::vector<Value>;

    add("Date", 1, 3, [](const Args& a, const EvalContext&) {
        if (a.size() == 1) {
            if (a[0].isDateLike()) { return Value::date(a[0].asDate()); }
            if (a[0].type() == Value::Type::String) {
                const std::optional<QDateTime> parsed = vb::parseDate(a[0].asString());
                if (parsed) { return Value::date(parsed->date()); }
            }
            argumentError(QStringLiteral("Date"), 0, QStringLiteral("a date"), a[0]);
        }
        if (a.size() != 3) { raiseFormulaError(QStringLiteral("Date: a year, a month and a day are needed.")); }
        return dateOf(wholeArg(a, 0, QStringLiteral("Date")), wholeArg(a, 1, QStringLiteral("Date")),
                      wholeArg(a, 2, QStringLiteral("Date")), QStringLiteral("Date"));
    });
    add("DateTime", 3, 6, [](const Args& a, const EvalContext&) {
        const QString f = QStringLiteral("DateTime");
        const QDate date = dateOf(wholeArg(a, 0, f), wholeArg(a, 1, f), wholeArg(a, 2, f), f).asDate();
        const int h = a.size() > 3 ? wholeArg(a, 3, f) : 0;
        const int n = a.size() > 4 ? wholeArg(a, 4, f) : 0;
        const int s = a.size() > 5 ? wholeArg(a, 5, f) : 0;
        const QTime time(h, n, s);
        if (!time.isValid()) { raiseFormulaError(QStringLiteral("DateTime: %1:%2:%3 is not a time.").arg(h).arg(n).arg(s)); }
        return Value::dateTime(DateText::makeDateTime(date, time));
    });
    add("CurrentDate", 0, 0, [](const Args&, const EvalContext& c) {
        return Value::date(c.printTime.isValid() ? c.printTime.date() : DateText::today());
    });
    add("CurrentDateTime", 0, 0, [](const Args&, const EvalContext& c) {
        return Value::dateTime(c.printTime.isValid() ? c.printTime : DateText::now());
    });
    add("Year", 1, 1, [](const Args& a, const EvalContext&) { return Value::number(dateArg(a, 0, QStringLiteral("Year")).year()); });
    add("Month", 1, 1, [](const Args& a, const EvalContext&) { return Value::number(dateArg(a, 0, QStringLiteral("Month")).month()); });
    add("Day", 1, 1, [](const Args& a, const EvalContext&) { return Value::number(dateArg(a, 0, QStringLiteral("Day")).day()); });
    add("DayOfWeek", 1, 1, [](const Args& a, const EvalContext&) {
        return Value::number(dateArg(a, 0, QStringLiteral("DayOfWeek")).dayOfWeek() % 7 + 1);
    });
    add("WeekdayName", 1, 1, [](const Args& a, const EvalContext&) {
        const int day = wholeArg(a, 0, QStringLiteral("WeekdayName"));
        static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        if (day < 1 || day > 7) { argumentError(QStringLiteral("WeekdayName"), 0, QStringLiteral("1 to 7"), a[0]); }
        return Value::string(QLatin1String(names[day - 1]));
    });
    add("MonthName", 1, 1, [](const Args& a, const EvalContext&) {
        const int month = wholeArg(a, 0, QStringLiteral("MonthName"));
        if (month < 1 || month > 12) { argumentError(QStringLiteral("MonthName"), 0, QStringLiteral("1 to 12"), a[0]); }
        return Value::string(vb::Format(QDate(2000, month, 1), QStringLiteral("mmmm")));
    });
    add("DateAdd", 3, 3, [](const Args& a, const EvalContext&) {
        return runtime(QStringLiteral("DateAdd"), [&] {
            return Value::dateTime(vb::DateAdd(textArg(a, 0, QStringLiteral("DateAdd")),
                                               numberArg(a, 1, QStringLiteral("DateAdd")),
                                               DateText::makeDateTime(dateArg(a, 2, QStringLiteral("DateAdd")))));
        });
    });
    add("DateDiff", 3, 3, [](const Args& a, const EvalContext&) {
        return runtime(QStringLiteral("DateDiff"), [&] {
            return Value::number(static_cast<double>(vb::DateDiff(textArg(a, 0, QStringLiteral("DateDiff")),
                                                                  a[1].isDateLike() ? a[1].asDateTime() : QDateTime(),
                                                                  a[2].isDateLike() ? a[2].asDateTime() : QDateTime())));
        });
    });

    add("ToText", 1, 2, [](const Args& a, const EvalContext&) {
        if (a.size() == 1) { return Value::string(a[0].text()); }
        if (a[1].isNumeric() && a[0].isNumeric()) {
            const int decimals = wholeArg(a, 1, QStringLiteral("ToText"));
            const QString picture = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                                 : QStringLiteral("#,##0");
            return Value::string(vb::Format(a[0].toVariant(), picture));
        }
        return Value::string(vb::Format(a[0].toVariant(), textArg(a, 1, QStringLiteral("ToText"))));
    });
    add("Format", 2, 2, [](const Args& a, const EvalContext&) {
        return Value::string(vb::Format(a[0].toVariant(), textArg(a, 1, QStringLiteral("Format"))));
    }, true, false);
    add("ToNumber", 1, 1, [](const Args& a, const EvalContext&) {
        if (a[0].isNumeric()) { return a[0]; }
        if (a[0].type() == Value::Type::Boolean) { return Value::number(a[0].asBool() ? 1 : 0); }
        const std::optional<double> n = vb::parseNumber(textArg(a, 0, QStringLiteral("ToNumber")));
        if (!n) { raiseFormulaError(QStringLiteral("ToNumber: \"%1\" is not a number.").arg(a[0].asString())); }
        return Value::number(*n);
    });
    add("Trim", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(vb::Trim(textArg(a, 0, QStringLiteral("Trim")))); });
    add("TrimLeft", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(vb::LTrim(textArg(a, 0, QStringLiteral("TrimLeft")))); });
    add("TrimRight", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(vb::RTrim(textArg(a, 0, QStringLiteral("TrimRight")))); });
    add("UpperCase", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(textArg(a, 0, QStringLiteral("UpperCase")).toUpper()); });
    add("LowerCase", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(textArg(a, 0, QStringLiteral("LowerCase")).toLower()); });
    add("Length", 1, 1, [](const Args& a, const EvalContext&) { return Value::number(textArg(a, 0, QStringLiteral("Length")).size()); });
    add("Left", 2, 2, [](const Args& a, const EvalContext&) {
        return runtime(QStringLiteral("Left"), [&] {
            return Value::string(vb::Left(textArg(a, 0, QStringLiteral("Left")), wholeArg(a, 1, QStringLiteral("Left"))));
        });
    });
    add("Right", 2, 2, [](const Args& a, const EvalContext&) {
        return runtime(QStringLiteral("Right"), [&] {
            return Value::string(vb::Right(textArg(a, 0, QStringLiteral("Right")), wholeArg(a, 1, QStringLiteral("Right"))));
        });
    });
    add("Mid", 2, 3, [](const Args& a, const EvalContext&) {
        return runtime(QStringLiteral("Mid"), [&] {
            const QString f = QStringLiteral("Mid");
            return Value::string(vb::Mid(textArg(a, 0, f), wholeArg(a, 1, f), a.size() > 2 ? wholeArg(a, 2, f) : -1));
        });
    });
    add("Replace", 3, 3, [](const Args& a, const EvalContext&) {
        const QString f = QStringLiteral("Replace");
        return Value::string(vb::Replace(textArg(a, 0, f), textArg(a, 1, f), textArg(a, 2, f)));
    });
    add("InStr", 2, 2, [](const Args& a, const EvalContext&) {
        const QString f = QStringLiteral("InStr");
        return Value::number(vb::InStr(textArg(a, 0, f), textArg(a, 1, f), Qt::CaseInsensitive));
    });
    add("Space", 1, 1, [](const Args& a, const EvalContext&) { return Value::string(QString(std::max(0, wholeArg(a, 0, QStringLiteral("Space"))), QLatin1Char(' '))); });

    add("Round", 1, 2, [](const Args& a, const EvalContext&) {
        if (!a[0].isNumeric()) { argumentError(QStringLiteral("Round"), 0, QStringLiteral("a number"), a[0]); }
        return roundOf(a[0], a.size() > 1 ? wholeArg(a, 1, QStringLiteral("Round")) : 0);
    });
    add("Abs", 1, 1, [](const Args& a, const EvalContext&) {
        if (a[0].type() == Value::Type::Currency) {
            const Currency c = a[0].asCurrency();
            return Value::money(c < Currency() ? -c : c);
        }
        return Value::number(std::fabs(numberArg(a, 0, QStringLiteral("Abs"))));
    });
    add("Truncate", 1, 1, [](const Args& a, const EvalContext&) { return Value::number(vb::Fix(numberArg(a, 0, QStringLiteral("Truncate")))); });
    add("ToCurrency", 1, 1, [](const Args& a, const EvalContext&) {
        if (!a[0].isNumeric()) { argumentError(QStringLiteral("ToCurrency"), 0, QStringLiteral("a number"), a[0]); }
        return Value::money(a[0].asCurrency());
    });

    add("IsNull", 1, 1, [](const Args& a, const EvalContext&) { return Value::boolean(a[0].isNull()); }, true, false);
    add("IIf", 3, 3, [](const Args& a, const EvalContext&) {
        return !a[0].isNull() && boolArg(a, 0, QStringLiteral("IIf")) ? a[1] : a[2];
    }, true, false);

    add("PageNumber", 0, 0, [](const Args&, const EvalContext& c) { return Value::number(c.pageNumber); }, false);
    add("TotalPageCount", 0, 0, [](const Args&, const EvalContext& c) { return Value::number(c.totalPages); }, false);
    add("RecordNumber", 0, 0, [](const Args&, const EvalContext& c) { return Value::number(c.recordNumber); }, false);
    add("RecordCount", 0, 0, [](const Args&, const EvalContext& c) { return Value::number(c.recordCount); }, false);
    add("GroupNumber", 0, 0, [](const Args&, const EvalContext& c) { return Value::number(c.groupNumber); }, false);
}

} // namespace

double numberArg(const std::vector<Value>& args, int index, const QString& function)
{
    const Value& v = args.at(static_cast<std::size_t>(index));
    if (v.isNumeric()) { return v.asNumber(); }
    argumentError(function, index, QStringLiteral("a number"), v);
}

QString textArg(const std::vector<Value>& args, int index, const QString& function)
{
    const Value& v = args.at(static_cast<std::size_t>(index));
    if (v.type() == Value::Type::String) { return v.asString(); }
    argumentError(function, index, QStringLiteral("text"), v);
}

QDate dateArg(const std::vector<Value>& args, int index, const QString& function)
{
    const Value& v = args.at(static_cast<std::size_t>(index));
    if (v.isDateLike()) { return v.asDate(); }
    argumentError(function, index, QStringLiteral("a date"), v);
}

bool boolArg(const std::vector<Value>& args, int index, const QString& function)
{
    const Value& v = args.at(static_cast<std::size_t>(index));
    if (v.type() == Value::Type::Boolean) { return v.asBool(); }
    if (v.isNumeric()) { return v.asNumber() != 0; }
    argumentError(function, index, QStringLiteral("a Boolean"), v);
}

FunctionRegistry FunctionRegistry::builtIn()
{
    static const FunctionRegistry registry = [] {
        FunctionRegistry r;
        addBuiltIns(r);
        return r;
    }();
    return registry;
}

FunctionRegistry FunctionRegistry::forRun()
{
    FunctionRegistry registry = builtIn();
    std::vector<std::pair<QString, LibraryFactory>> factories;
    {
        QMutexLocker lock(&libraries().mutex);
        factories = libraries().factories;
    }
    for (const auto& [name, factory] : factories) {
        if (std::shared_ptr<FunctionLibrary> library = factory()) { registry.addLibrary(std::move(library)); }
    }
    return registry;
}

void FunctionRegistry::add(FunctionDef function)
{
    const QString key = function.name.toLower();
    m_functions.insert(key, std::make_shared<const FunctionDef>(std::move(function)));
}

void FunctionRegistry::addLibrary(std::shared_ptr<FunctionLibrary> library)
{
    for (FunctionDef& f : library->functions()) { add(std::move(f)); }
    m_libraries.push_back(std::move(library));
}

const FunctionDef* FunctionRegistry::find(const QString& name) const
{
    const auto it = m_functions.constFind(name.toLower());
    return it == m_functions.cend() ? nullptr : it->get();
}

QStringList FunctionRegistry::names() const
{
    QStringList result;
    for (const auto& f : m_functions) { result.append(f->name); }
    result.sort(Qt::CaseInsensitive);
    return result;
}

void registerFunctionLibrary(const QString& name, LibraryFactory factory)
{
    QMutexLocker lock(&libraries().mutex);
    auto& list = libraries().factories;
    for (auto& entry : list) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(factory);
            return;
        }
    }
    list.emplace_back(name, std::move(factory));
}

void unregisterFunctionLibrary(const QString& name)
{
    QMutexLocker lock(&libraries().mutex);
    auto& list = libraries().factories;
    std::erase_if(list, [&name](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace report
