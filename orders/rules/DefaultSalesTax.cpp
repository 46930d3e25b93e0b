#include "orders/rules/DefaultSalesTax.h"

#include "orders/rules/OrderTotals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace orders {

std::optional<LocationSalesTax> readLocationSalesTax(dao::Database& system, long locationNum)
{
    const auto rs = system.OpenRecordset(
        QStringLiteral("SELECT DoYouChargeSalesTax, TaxGroupCode FROM Defaults WHERE [DefaultModule] = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), static_cast<qlonglong>(locationNum)}});
    if (rs->EOF_()) { return std::nullopt; }
    const QVariant charges = rs->Fields(QStringLiteral("DoYouChargeSalesTax")).Value();
    const QVariant group = rs->Fields(QStringLiteral("TaxGroupCode")).Value();
    return LocationSalesTax{!vb::IsNull(charges) && vb::CBool(charges), vb::IsNull(group) ? QString() : group.toString()};
}

SalesTaxDecision DefaultSalesTax::decide(const std::optional<LocationSalesTax>& location, bool taxCodeTaxable,
                                         const QString& groupText, const QList<TaxGroupRow>& groups)
{
    if (!location) { return {}; }
    // The rate changes in both branches, so the total due follows it in both.
    if (!location->chargesSalesTax || !taxCodeTaxable) {
        return {SalesTaxDecision::Kind::NoSalesTax, QString(), 0.0, true};
    }
    SalesTaxDecision decision{SalesTaxDecision::Kind::TaxGroup, groupText, std::nullopt, false};
    if (vb::Trim(groupText).isEmpty()) { decision.taxGroupCode = location->taxGroupCode; }
    for (const TaxGroupRow& group : groups) {
        if (vb::UCase(group.taxGroupCode) != vb::UCase(decision.taxGroupCode)) { continue; }
        decision.taxRate = OrderTotals::rateOfTaxGroup(decision.taxGroupCode, group.totalTaxRate);
        decision.recomputeTotals = decision.taxRate.has_value();
        break;
    }
    return decision;
}

} // namespace orders
