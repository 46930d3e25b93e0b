#include "reportfunctions/ReportFunctions.h"

#include "core/ReportsFolder.h"
#include "platform/report/FormulaFunctions.h"
#include "reportfunctions/UFL.h"

namespace reportfunctions {

namespace {

using report::Value;
using Args = std::vector<Value>;

// The UFL object of one run, its functions offered under their own names.
class WorkingDayLibrary : public report::FunctionLibrary {
public:
    std::vector<report::FunctionDef> functions() override
    {
        const QString prefix = m_ufl.UFPrefixFunctions() ? QStringLiteral("UFL") : QString();
        UFL& ufl = m_ufl;
        const auto flag = [](const Value& v) { return v.type() == Value::Type::Boolean ? v.asBool() : v.asNumber() != 0; };
        const auto whole = [](const Args& a, int i, const QString& f) {
            return static_cast<short>(std::lround(report::numberArg(a, i, f)));
        };
        // The functions depend on the holiday list loaded, not on their arguments alone.
        const bool pure = false;
        return {
            {prefix + QStringLiteral("numWorkingDays"), 4, 4,
             [&ufl, flag](const Args& a, const report::EvalContext&) {
                 const QString f = QStringLiteral("numWorkingDays");
                 if (!a[3].isNumeric() && a[3].type() != Value::Type::Boolean) { report::boolArg(a, 3, f); }
                 return Value::number(ufl.numWorkingDays(report::dateArg(a, 0, f), report::dateArg(a, 1, f),
                                                         report::textArg(a, 2, f), flag(a[3])));
             },
             pure},
            {prefix + QStringLiteral("wdDateAdd"), 3, 3,
             [&ufl, whole](const Args& a, const report::EvalContext&) {
                 const QString f = QStringLiteral("wdDateAdd");
                 return Value::date(ufl.wdDateAdd(report::dateArg(a, 0, f), whole(a, 1, f), report::textArg(a, 2, f)));
             },
             pure},
            {prefix + QStringLiteral("WdLoad"), 1, 1,
             [&ufl](const Args& a, const report::EvalContext&) {
                 return Value::boolean(ufl.WdLoad(holidayFilePath(report::textArg(a, 0, QStringLiteral("WdLoad")))));
             },
             pure},
            {prefix + QStringLiteral("IsWorkDay"), 2, 2,
             [&ufl](const Args& a, const report::EvalContext&) {
                 const QString f = QStringLiteral("IsWorkDay");
                 return Value::boolean(ufl.IsWorkDay(report::dateArg(a, 0, f), report::textArg(a, 1, f)));
             },
             pure},
        };
    }

    UFL& ufl() { return m_ufl; }

private:
    UFL m_ufl;
};

} // namespace

void registerWithReportEngine()
{
    report::registerFunctionLibrary(QStringLiteral("CRUFLqxTools"),
                                    [] { return std::make_shared<WorkingDayLibrary>(); });
}

} // namespace reportfunctions
