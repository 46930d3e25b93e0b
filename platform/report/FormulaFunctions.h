#pragma once
// The functions a formula can call, by name (without regard to letter case):
// the engine's own and those of function libraries that the program registers
// at start-up. Each report run gets a registry with one new object of each
// library, so a library's state (a loaded holiday list) lives as long as the
// run and is shared by all its formulas.

#include "platform/report/FormulaValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// What a formula can see besides the current row.
struct EvalContext {
    const Value* row = nullptr; // the current row's values, by column
    int pageNumber = 0;
    int totalPages = 0;
    long recordNumber = 0; // the current row's number in the report, from 1
    long recordCount = 0;  // the rows the report prints
    int groupNumber = 0;   // the current group's number in the report, from 1
    QDateTime printTime;   // when the report was laid out
};

struct FunctionDef {
    using Call = std::function<Value(const std::vector<Value>& args, const EvalContext& context)>;
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    Call call;
    // The result depends on the arguments alone (a call with constant
    // arguments may be worked out once).
    bool pure = true;
    // A Null argument makes the result Null without a call.
    bool nullGivesNull = true;
};

// An object whose functions the engine offers to formulas.
class FunctionLibrary {
public:
    virtual ~FunctionLibrary() = default;
    // The functions, each calling this object.
    virtual std::vector<FunctionDef> functions() = 0;
};
using LibraryFactory = std::function<std::shared_ptr<FunctionLibrary>()>;

class FunctionRegistry {
public:
    FunctionRegistry() = default;
    // The engine's own functions.
    static FunctionRegistry builtIn();
    // The engine's own functions and a new object of each registered library.
    static FunctionRegistry forRun();

    // Adds a function, replacing one of the same name.
    void add(FunctionDef function);
    // Adds the functions of a library object and keeps the object.
    void addLibrary(std::shared_ptr<FunctionLibrary> library);
    const FunctionDef* find(const QString& name) const;
    QStringList names() const;

private:
    QHash<QString, std::shared_ptr<const FunctionDef>> m_functions;
    std::vector<std::shared_ptr<FunctionLibrary>> m_libraries;
};

// Registers (or replaces) a function library by name for every later run.
void registerFunctionLibrary(const QString& name, LibraryFactory factory);
void unregisterFunctionLibrary(const QString& name);

// Arguments as the functions want them; each raises a formula error naming
// the function when the value is of another kind.
double numberArg(const std::vector<Value>& args, int index, const QString& function);
QString textArg(const std::vector<Value>& args, int index, const QString& function);
QDate dateArg(const std::vector<Value>& args, int index, const QString& function);
bool boolArg(const std::vector<Value>& args, int index, const QString& function);

} // namespace report
