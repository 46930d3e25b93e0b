#pragma once
// The report engine's errors: every failure is an AppError with the engine's
// number, the engine as its source and a description naming what failed (the
// file and line, the formula, the table).

#include <QtCore/QString>

namespace report {

namespace ReportError {
// A formula that cannot be read or evaluated: a syntax error, an unknown
// field, formula or function, values of kinds that do not go together, a
// division by zero.
constexpr long FormulaError = 20515;
// A table the report reads that its database does not hold (or a database
// the program has not opened), or a field the table does not have.
constexpr long DatabaseLocation = 20534;
// A report file that is not a report of this engine or breaks its format.
constexpr long BadReportFile = 20599;
// The runtime's numbers for the rest.
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long SubscriptOutOfRange = 9;
constexpr long InvalidValue = 380;
} // namespace ReportError

// The source of the engine's errors.
QString errorSource();
[[noreturn]] void raise(long number, const QString& description);
[[noreturn]] void raiseFormulaError(const QString& description);

} // namespace report
