#pragma once
// The running totals of an order: what the customer owes with its tax and
// total, the income-in total, and the installer and sales-rep payout totals;
// and which change of an amount recomputes which of them. Every amount is
// Currency, so a total is exact however many amounts go into it and the tax is
// rounded once, to 1/10000.

#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <functional>
#include <optional>

class QVariant;

namespace orders {

enum class RunningTotal { None, AmountsDue, IncomeIn, InstallerPayout, SalesRepPayout };

struct ColumnAmount {
    QString column;
    Currency amount;

    friend bool operator==(const ColumnAmount&, const ColumnAmount&) = default;
};

class OrderTotals {
public:
    // The amount of a tblOrderHeader column as its box shows it (an empty box is 0).
    using AmountOf = std::function<Currency(const QString& column)>;

    // The total that a change in the value of the column's box recomputes,
    // whoever changed it (the amount paid recomputes the amounts due, whose
    // balance it lowers); None for the tax rate, the results, the "Possible"
    // payouts, the receiver count and every other column. Names compare
    // without regard to case.
    static RunningTotal recomputedBy(QStringView column);

    // The columns a total adds up, in the order the order window adds them.
    static const QStringList& inputsOf(RunningTotal total);

    // The total's result columns with their new values, in the order they are
    // written: SubTotal, TaxAmount (at `taxRate` percent of the new SubTotal),
    // PromoCost and Balance (PromoCost less CustomerPayAmount) for the amounts
    // due; the one total column for the others.
    static QList<ColumnAmount> recompute(RunningTotal total, const AmountOf& amountOf, double taxRate = 0);

    // `ratePercent` percent of the amount, to 1/10000, halves to even. The rate
    // is first taken to four decimals, so a rate summed in floating point
    // (6.25 + 1.1 + 0.375) counts as the rate it stands for.
    static Currency taxOn(Currency amount, double ratePercent);

    // The rate a tax group chosen in its list gives the order: the group's
    // TotalTaxRate (a Null rate reads 0) when the list's text, trimmed, is not
    // empty; nothing when it is, and then nothing is recomputed.
    static std::optional<double> rateOfTaxGroup(const QString& groupText, const QVariant& totalTaxRate);
};

} // namespace orders
