#pragma once
// The exception report of a statement match, printed through the columnar printer.

#include "reconciliation/StatementMatcher.h"

namespace reconciliation {

// Prints the exception report of a statement source through the columnar
// printer: "Payment Reconciliation Exceptions", portrait, the six columns of
// the source, one row per exception, with `subTitle`, the batch text and the
// period text in its header.
void PrintExceptionReport(const StatementSource& source, const QList<ExceptionRow>& rows, const QString& subTitle,
                          const QString& batchText, const QString& periodText, bool skipPrintDialog);

} // namespace reconciliation
