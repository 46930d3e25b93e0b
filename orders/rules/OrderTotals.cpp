#include "orders/rules/OrderTotals.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <array>
#include <limits>

namespace orders {

namespace {

struct TotalColumns {
    RunningTotal total;
    QStringList inputs;
    // Read by the total without being added into it.
    QStringList alsoReads = {};
};

const QString kPaid = QStringLiteral("CustomerPayAmount");

const std::array<TotalColumns, 4>& totals()
{
    static const std::array<TotalColumns, 4> table{{
        {RunningTotal::AmountsDue,
         {QStringLiteral("DueFromCustomerInstallation"), QStringLiteral("DueFromCustomerSystem"),
          QStringLiteral("DueFromCustomerProgramming"), QStringLiteral("DueFromCustomerOther"),
          QStringLiteral("DueFromCustomerTripCharge")},
         {kPaid}},
        {RunningTotal::IncomeIn,
         {QStringLiteral("IncomeInstallationPrimary"), QStringLiteral("IncomeInstallationSecondary"),
          QStringLiteral("IncomeInstallationThird"), QStringLiteral("IncomeInstallationFourth"),
          QStringLiteral("IncomeEquipmentReinbursementPrimary"), QStringLiteral("IncomeEquipmentReinbursementSecondary"),
          QStringLiteral("IncomeEquipmentReinbursementThird"), QStringLiteral("IncomeEquipmentReinbursementFourth"),
          QStringLiteral("IncomeQuadLBReinbursement"), QStringLiteral("IncomeBestFlex"),
          QStringLiteral("IncomeActivationCommissionPrimary"), QStringLiteral("IncomeActivationCommissionSecondary"),
          QStringLiteral("IncomeActivationCommissionThird"), QStringLiteral("IncomeActivationCommissionFourth"),
          QStringLiteral("IncomePaymentAdjustment")}},
        {RunningTotal::InstallerPayout,
         {QStringLiteral("PayoutInstallationPrimary"), QStringLiteral("PayoutInstallationSecondary"),
          QStringLiteral("PayoutInstallationThird"), QStringLiteral("PayoutInstallationFourth"),
          QStringLiteral("PayoutInstallationAdditional"), QStringLiteral("PayoutInstallationTripCharge"),
          QStringLiteral("PayoutInstallationAdjustment")}},
        {RunningTotal::SalesRepPayout,
         {QStringLiteral("PayoutSalesRepCommission"), QStringLiteral("PayoutSalesRepAdjustment")}},
    }};
    return table;
}

Currency sumOf(const QStringList& columns, const OrderTotals::AmountOf& amountOf)
{
    Currency sum;
    for (const QString& column : columns) { sum += amountOf(column); }
    return sum;
}

// a * b / divisor over the raw units, rounded half to even.
std::int64_t scaledHalfEven(std::int64_t a, std::int64_t b, std::int64_t divisor)
{
    const __int128 numerator = static_cast<__int128>(a) * b;
    __int128 q = numerator / divisor;
    __int128 r = numerator % divisor;
    if (r < 0) { r = -r; }
    if (2 * r > divisor || (2 * r == divisor && q % 2 != 0)) { q += numerator < 0 ? -1 : 1; }
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min()) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<std::int64_t>(q);
}

} // namespace

RunningTotal OrderTotals::recomputedBy(QStringView column)
{
    for (const TotalColumns& t : totals()) {
        for (const QStringList* columns : {&t.inputs, &t.alsoReads}) {
            for (const QString& input : *columns) {
                if (input.compare(column, Qt::CaseInsensitive) == 0) { return t.total; }
            }
        }
    }
    return RunningTotal::None;
}

const QStringList& OrderTotals::inputsOf(RunningTotal total)
{
    for (const TotalColumns& t : totals()) {
        if (t.total == total) { return t.inputs; }
    }
    static const QStringList none;
    return none;
}

QList<ColumnAmount> OrderTotals::recompute(RunningTotal total, const AmountOf& amountOf, double taxRate)
{
    const Currency sum = sumOf(inputsOf(total), amountOf);
    switch (total) {
    case RunningTotal::AmountsDue: {
        const Currency tax = taxOn(sum, taxRate);
        // What the customer still owes goes with the total, so that a stored
        // order (and its invoice) never has a total without its balance.
        return {{QStringLiteral("SubTotal"), sum}, {QStringLiteral("TaxAmount"), tax},
                {QStringLiteral("PromoCost"), sum + tax}, {QStringLiteral("Balance"), sum + tax - amountOf(kPaid)}};
    }
    case RunningTotal::IncomeIn:
        return {{QStringLiteral("IncomeTotalPayment"), sum}};
    case RunningTotal::InstallerPayout:
        return {{QStringLiteral("PayoutInstallationTotalPaid"), sum}};
    case RunningTotal::SalesRepPayout:
        return {{QStringLiteral("PayoutSalesRepTotalPaid"), sum}};
    case RunningTotal::None:
        break;
    }
    return {};
}

Currency OrderTotals::taxOn(Currency amount, double ratePercent)
{
    const Currency rate = Currency::fromDouble(ratePercent);
    // amount.raw * rate.raw is in 1/10^8 units of money times percent.
    return Currency::fromRaw(scaledHalfEven(amount.raw(), rate.raw(), Currency::Scale * 100));
}

std::optional<double> OrderTotals::rateOfTaxGroup(const QString& groupText, const QVariant& totalTaxRate)
{
    if (vb::Trim(groupText).isEmpty()) { return std::nullopt; }
    if (vb::IsNull(totalTaxRate) || vb::IsEmpty(totalTaxRate)) { return 0.0; }
    return vb::CDbl(totalTaxRate);
}

} // namespace orders
