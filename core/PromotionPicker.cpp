#include "core/PromotionPicker.h"

#include "core/WindowOpeners.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QWidget>
#include <utility>

QVariant PromotionChoice::value(const QString& member) const
{
    const auto amount = [](const Currency& c) { return QVariant::fromValue(c); };
    const std::pair<const char*, QVariant> members[] = {
        {"PromoID", PromoID},
        {"PromoName", PromoName},
        {"Receivers", Receivers},
        {"NumTVs", NumTVs},
        {"ProgrammingProviderID", ProgrammingProviderID},
        {"DueFromCustomerInstallation", amount(DueFromCustomerInstallation)},
        {"DueFromCustomerSystem", amount(DueFromCustomerSystem)},
        {"CreditCardRequired", CreditCardRequired},
        {"CommissionPayingPromotion", CommissionPayingPromotion},
        {"DuefromCustomerCancellationFees", amount(DuefromCustomerCancellationFees)},
        {"DuefromCustomerMinMonthlyPayment", amount(DuefromCustomerMinMonthlyPayment)},
        {"DuefromCustomerProgramming", amount(DuefromCustomerProgramming)},
        {"DuefromCustomerOther", amount(DuefromCustomerOther)},
        {"PromotionTermMonths", PromotionTermMonths},
        {"PromotionTypeID", PromotionTypeID},
        {"ClaimCodeRequired", ClaimCodeRequired},
        {"IncomeInstallationPrimary", amount(IncomeInstallationPrimary)},
        {"IncomeInstallationSecondary", amount(IncomeInstallationSecondary)},
        {"IncomeInstallationThird", amount(IncomeInstallationThird)},
        {"IncomeInstallationFourth", amount(IncomeInstallationFourth)},
        {"IncomeEquipmentReinbursementPrimary", amount(IncomeEquipmentReinbursementPrimary)},
        {"IncomeEquipmentReinbursementSecondary", amount(IncomeEquipmentReinbursementSecondary)},
        {"IncomeEquipmentReinbursementThird", amount(IncomeEquipmentReinbursementThird)},
        {"IncomeEquipmentReinbursementFourth", amount(IncomeEquipmentReinbursementFourth)},
        {"IncomeBestFlex", amount(IncomeBestFlex)},
        {"IncomeActivationCommissionPrimary", amount(IncomeActivationCommissionPrimary)},
        {"IncomeActivationCommissionSecondary", amount(IncomeActivationCommissionSecondary)},
        {"IncomeActivationCommissionThird", amount(IncomeActivationCommissionThird)},
        {"IncomeActivationCommissionFourth", amount(IncomeActivationCommissionFourth)},
        {"PayoutSalesRepCommission", amount(PayoutSalesRepCommission)},
        {"PayoutInstallationPrimary", amount(PayoutInstallationPrimary)},
        {"PayoutInstallationSecondary", amount(PayoutInstallationSecondary)},
        {"PayoutInstallationThird", amount(PayoutInstallationThird)},
        {"PayoutInstallationFourth", amount(PayoutInstallationFourth)},
        {"PayoutInstallationAdditional", amount(PayoutInstallationAdditional)},
        {"TaxCode", TaxCode},
    };
    for (const auto& [name, v] : members) {
        if (member == QLatin1String(name)) { return v; }
    }
    return {};
}

namespace promotionPicker {

namespace {

IPromotionPicker& pickerOf(QWidget& window)
{
    auto* picker = dynamic_cast<IPromotionPicker*>(&window);
    if (!picker) {
        throw AppError(438, kWindowName, QStringLiteral("Object doesn't support this property or method"));
    }
    return *picker;
}

} // namespace

std::optional<PromotionChoice> choosePromotion(const PromotionPickerInputs& inputs, std::shared_ptr<dao::Database> db)
{
    std::optional<PromotionChoice> chosen;
    windowOpeners().openModal(
        kWindowName, {},
        [&](QWidget& window) {
            try {
                IPromotionPicker& picker = pickerOf(window);
                picker.setInputs(inputs);
                if (db) { picker.setDataDatabase(db); }
                picker.Load();
            } catch (...) {
                // The picker is not shown; it goes with the error.
                window.deleteLater();
                throw;
            }
        },
        [&](QWidget& window) {
            const IPromotionPicker& picker = pickerOf(window);
            if (picker.PushedButton() == QLatin1String("Select")) { chosen = picker.choice(); }
        });
    return chosen;
}

} // namespace promotionPicker
