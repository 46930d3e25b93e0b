#pragma once
// The location's invoice-number rule, kept in its DEFAULTS row:
// `EDI_InvoiceType` 0 leaves the number to the book, 1 numbers by fiscal year
// and counter (04-007), 2 by counter alone (007), 3 takes the order number;
// `EDI_LastInvoiceNumber` is the counter of rules 1 and 2 and
// `EDI_Fiscal_Year` the year of rule 1.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace accounting {

struct InvoiceNumberRule {
    QVariant type;
    QVariant fiscalYear;
};

// Whether a rule draws from the counter.
bool ruleUsesCounter(const InvoiceNumberRule& rule);

struct InvoiceNumber {
    QString number;
    // Set when the rule says who numbers the invoice: true the book, false the
    // system; unset for a rule the system does not know.
    std::optional<bool> assignedByBook;
};

// The number the rule gives; `counter` is the counter already advanced for
// rules 1 and 2. A fiscal year of 2 characters stands in front as it is, one
// of 4 by its last two; a year kept as a number below 100 is its two digits.
// Any other year gives an empty number.
InvoiceNumber invoiceNumberByRule(const InvoiceNumberRule& rule, qint64 counter, const QString& orderNumber);

} // namespace accounting
