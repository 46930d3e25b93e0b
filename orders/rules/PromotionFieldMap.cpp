#include "orders/rules/PromotionFieldMap.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

// SetCheckBox: ticked for True only; a value that is no flag at all clears it.
bool ticked(const QVariant& value)
{
    if (vb::IsNull(value) || vb::IsEmpty(value)) { return false; }
    try {
        return vb::CBool(value);
    } catch (const AppError&) {
        // No flag: the box is cleared, as above.
        return false;
    }
}

constexpr PromotionField kFields[] = {
    {"PromoID", "txtPromoID", "PromoID", BoxKind::Count},
    {"PromoName", "txtPromoName", "PromoName", BoxKind::Text},
    {"Receivers", "txtReceivers", "Receivers", BoxKind::Count},
    {"NumTVs", "dbNumTVs", "NumTVs", BoxKind::Count},
    {"TaxCode", "cboTaxCode", "TaxCode", BoxKind::Code},
    {"ProgrammingProviderID", "cboProgrammingProviderID", "ProgrammingProviderID", BoxKind::Code},
    {"DueFromCustomerInstallation", "dbDueFromCustomerInstallation", "DueFromCustomerInstallation", BoxKind::Amount},
    {"DueFromCustomerSystem", "dbDueFromCustomerSystem", "DueFromCustomerSystem", BoxKind::Amount},
    {"DuefromCustomerProgramming", "dbDuefromCustomerProgramming", "DueFromCustomerProgramming", BoxKind::Amount},
    {"DuefromCustomerOther", "dbDueFromCustomerOther", "DueFromCustomerOther", BoxKind::Amount},
    {"DuefromCustomerCancellationFees", "dbDuefromCustomerCancellationFees", "DueFromCustomerCancellationFees",
     BoxKind::Amount},
    {"DuefromCustomerMinMonthlyPayment", "dbDueFromCustomerMinMonthlyPayment", "MinMonthlyPayment", BoxKind::Amount},
    {"CreditCardRequired", "chkCreditCardRequired", "CreditCardRequired", BoxKind::Flag},
    {"PromotionTermMonths", "txtProgrammingTerm", "PromotionTermsMonths", BoxKind::Count},
    {"ClaimCodeRequired", "chkClaimCodeRequired", "ClaimCodeRequired", BoxKind::Flag},
    {"CommissionPayingPromotion", "chkCommissionPayingOrder", "CommissionPayingOrder", BoxKind::Flag},
    {"IncomeInstallationPrimary", "dbIncomeInstallationPrimary", "IncomeInstallationPrimary", BoxKind::Amount},
    {"IncomeInstallationSecondary", "dbIncomeInstallationSecondary", "IncomeInstallationSecondary", BoxKind::Amount},
    {"IncomeInstallationThird", "dbIncomeInstallationThird", "IncomeInstallationThird", BoxKind::Amount},
    {"IncomeInstallationFourth", "dbIncomeInstallationFourth", "IncomeInstallationFourth", BoxKind::Amount},
    {"IncomeEquipmentReinbursementPrimary", "dbIncomeEquipmentReinbursementPrimary",
     "IncomeEquipmentReinbursementPrimary", BoxKind::Amount},
    {"IncomeEquipmentReinbursementSecondary", "dbIncomeEquipmentReinbursementSecondary",
     "IncomeEquipmentReinbursementSecondary", BoxKind::Amount},
    {"IncomeEquipmentReinbursementThird", "dbIncomeEquipmentReinbursementThird", "IncomeEquipmentReinbursementThird",
     BoxKind::Amount},
    {"IncomeEquipmentReinbursementFourth", "dbIncomeEquipmentReinbursementFourth",
     "IncomeEquipmentReinbursementFourth", BoxKind::Amount},
    {"IncomeBestFlex", "dbIncomeBestFlex", "IncomeBestFlex", BoxKind::Amount},
    {"IncomeActivationCommissionPrimary", "dbIncomeActivationCommissionPrimary", "IncomeActivationCommissionPrimary",
     BoxKind::Amount},
    {"IncomeActivationCommissionSecondary", "dbIncomeActivationCommissionSecondary",
     "IncomeActivationCommissionSecondary", BoxKind::Amount},
    {"IncomeActivationCommissionThird", "dbIncomeActivationCommissionThird", "IncomeActivationCommissionThird",
     BoxKind::Amount},
    {"IncomeActivationCommissionFourth", "dbIncomeActivationCommissionFourth", "IncomeActivationCommissionFourth",
     BoxKind::Amount},
    {"PayoutSalesRepCommission", "dbPayoutSalesRepCommission", "PayoutSalesRepCommission", BoxKind::Amount},
    {"PayoutInstallationPrimary", "dbPayoutInstallationPossiblePrimary", "PayoutInstallationPossiblePrimary",
     BoxKind::Amount},
    {"PayoutInstallationSecondary", "dbPayoutInstallationPossibleSecondary", "PayoutInstallationPossibleSecondary",
     BoxKind::Amount},
    {"PayoutInstallationThird", "dbPayoutInstallationPossibleThird", "PayoutInstallationPossibleThird",
     BoxKind::Amount},
    {"PayoutInstallationFourth", "dbPayoutInstallationPossibleFourth", "PayoutInstallationPossibleFourth",
     BoxKind::Amount},
    {"PayoutInstallationAdditional", "dbPayoutInstallationPossibleAdditional", "PayoutInstallationPossibleAdditional",
     BoxKind::Amount},
    {"PromotionTypeID", "dbPromotionTypeID", "PromotionTypeID", BoxKind::Code},
};

} // namespace

std::span<const PromotionField> PromotionFieldMap::fields() { return kFields; }

QList<std::pair<QString, QVariant>> PromotionFieldMap::headerValues(
    const std::function<QVariant(const QString& member)>& pickerValue)
{
    QList<std::pair<QString, QVariant>> values;
    for (const PromotionField& field : kFields) {
        QVariant value = pickerValue(QLatin1String(field.member));
        if (field.kind == BoxKind::Flag) { value = ticked(value) ? -1 : 0; }
        values.append({QLatin1String(field.column), value});
    }
    return values;
}

} // namespace orders
