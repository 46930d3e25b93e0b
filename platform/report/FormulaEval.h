#pragma once
// Binding a formula to what it names (the columns of the report's rows, the
// report's formula fields, the functions) and evaluating it for one row.

#include "platform/report/Formula.h"
#include "platform/report/FormulaFunctions.h"

#include <functional>

namespace report {

struct BindScope {
    // The column of a field in the rows evaluated; -1 when the report has no such field.
    std::function<int(const QString& table, const QString& field)> columnOf;
    const FunctionRegistry* functions = nullptr;
    // A formula field of the report by name (any case); nullptr when there is none.
    std::function<const Formula*(const QString& name)> formulaOf;
};

// Binds a formula and the formula fields it names; raises a formula error
// (20515) naming the formula for a field, formula or function the report does
// not know, a wrong number of arguments, or a formula that names itself.
void bindFormula(const Formula& formula, const BindScope& scope);

// The value of a bound formula for the row of `context`; an empty formula is
// Null. Raises a formula error for values of kinds that do not go together
// and for a division by zero.
Value evaluate(const Formula& formula, const EvalContext& context);
Value evaluate(const Node& node, const EvalContext& context);

// Whether a selection formula keeps the row: an empty formula keeps every
// row; otherwise only a result of true does (false and Null reject it).
// A result that is no Boolean raises a formula error.
bool selects(const Formula& formula, const EvalContext& context);

// True when the node's value does not depend on the row, the page or any
// state: literals and pure functions of such values.
bool isConstant(const Node& node);

} // namespace report
