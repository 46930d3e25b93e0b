#pragma once
// The promotion picker as the order window sees it. The picker ("frmPromotions")
// belongs to a later subsystem than the order window; the order window opens it
// through the window openers and reads what was chosen through the interface
// and the value type below, which both sides include from here.
//
// Calling order: choosePromotion with the order's sales-rep code, installer
// (0 for none) and sale type (the ad tracker's SaleType, 1 when it has none).
// The picker lists the active promotions valid at that moment; Select hands
// back the chosen promotion with the rep's and the installer's commission
// overrides already applied. Nothing when the picker was closed otherwise.
//
// The order window copies the choice member by member:
//   orders::PromotionFieldMap::headerValues([&](const QString& m) { return choice->value(m); })

#include "platform/runtime/Currency.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <optional>

namespace dao {
class Database;
}

// What the order window gives the picker.
struct PromotionPickerInputs {
    QString SALESMANCODE;    // the rep whose override is looked up
    qint32 InstallerID = 0;  // the installer whose override is looked up; 0 for none
    qint16 SaleType = 1;     // 2 takes the inside-sale commission of an override, any other value the outside one
};

// The chosen promotion: its values, and its payouts after the overrides.
struct PromotionChoice {
    qint32 PromoID = 0;
    QString PromoName;
    qint32 Receivers = 0;
    qint32 NumTVs = 0;
    qint32 ProgrammingProviderID = 0;
    Currency DueFromCustomerInstallation;
    Currency DueFromCustomerSystem;
    bool CreditCardRequired = false;
    bool CommissionPayingPromotion = false;
    Currency DuefromCustomerCancellationFees;
    Currency DuefromCustomerMinMonthlyPayment;
    Currency DuefromCustomerProgramming;
    Currency DuefromCustomerOther;
    qint32 PromotionTermMonths = 0;
    qint32 PromotionTypeID = 0;
    bool ClaimCodeRequired = false;
    Currency IncomeInstallationPrimary;
    Currency IncomeInstallationSecondary;
    Currency IncomeInstallationThird;
    Currency IncomeInstallationFourth;
    Currency IncomeEquipmentReinbursementPrimary;
    Currency IncomeEquipmentReinbursementSecondary;
    Currency IncomeEquipmentReinbursementThird;
    Currency IncomeEquipmentReinbursementFourth;
    Currency IncomeBestFlex;
    Currency IncomeActivationCommissionPrimary;
    Currency IncomeActivationCommissionSecondary;
    Currency IncomeActivationCommissionThird;
    Currency IncomeActivationCommissionFourth;
    Currency PayoutSalesRepCommission;
    Currency PayoutInstallationPrimary;
    Currency PayoutInstallationSecondary;
    Currency PayoutInstallationThird;
    Currency PayoutInstallationFourth;
    Currency PayoutInstallationAdditional;
    QString TaxCode;  // empty when the promotion has none

    // A member by its name as above (amounts as Currency); invalid for a name
    // that is no member.
    QVariant value(const QString& member) const;
};

// What the picker window offers its opener.
class IPromotionPicker {
public:
    virtual ~IPromotionPicker() = default;
    virtual void setInputs(const PromotionPickerInputs& inputs) = 0;
    // The database listed; the data database of the global data object when none is set.
    virtual void setDataDatabase(std::shared_ptr<dao::Database> db) = 0;
    // Reads the promotions offered. Errors go to the caller.
    virtual void Load() = 0;
    // "Select" or "Cancel" once left through a button; empty otherwise.
    virtual QString PushedButton() const = 0;
    // Meaningful once PushedButton is "Select".
    virtual PromotionChoice choice() const = 0;
};

namespace promotionPicker {

// The picker's name with the window openers.
inline const QString kWindowName = QStringLiteral("frmPromotions");

// Shows the picker modally; the promotion chosen with Select, or nothing.
// A failure while it reads its list reaches the caller (AppError); so does a
// missing opener (429).
std::optional<PromotionChoice> choosePromotion(const PromotionPickerInputs& inputs,
                                               std::shared_ptr<dao::Database> db = {});

} // namespace promotionPicker
