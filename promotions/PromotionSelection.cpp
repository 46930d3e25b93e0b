#include "promotions/PromotionSelection.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

namespace promotions {

namespace {

const QString kSource = QStringLiteral("frmPromotions");

[[noreturn]] void emptyValue(const QString& where)
{
    throw AppError(94, kSource,
                   QStringLiteral("Invalid use of Null: %1 is empty. Fill it in and choose the promotion again.").arg(where));
}

Currency amount(const QVariant& v, const QString& where)
{
    if (v.isNull() || !v.isValid()) { emptyValue(where); }
    return vb::CCur(v);
}

// The column of the chosen promotion, which must hold a value.
QVariant required(dao::Recordset& row, const char* column)
{
    const QVariant v = row.Fields(QLatin1String(column)).Value();
    if (v.isNull() || !v.isValid()) { emptyValue(QStringLiteral("the promotion's %1").arg(QLatin1String(column))); }
    return v;
}

Currency amountOf(dao::Recordset& row, const char* column) { return vb::CCur(required(row, column)); }
qint32 wholeOf(dao::Recordset& row, const char* column) { return vb::CLng(required(row, column)); }
bool flagOf(dao::Recordset& row, const char* column) { return vb::CBool(required(row, column)); }

std::optional<CommissionOverride> firstOverride(dao::Database& data, const QString& sql, const QVariantMap& params)
{
    auto rs = data.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    if (rs->EOF_()) { return std::nullopt; }
    return CommissionOverride{rs->Fields(QStringLiteral("Commission")).Value(),
                              rs->Fields(QStringLiteral("Commission2")).Value()};
}

const char* const kInstallationPayouts[] = {"PayoutInstallationPrimary", "PayoutInstallationSecondary",
                                            "PayoutInstallationThird", "PayoutInstallationFourth",
                                            "PayoutInstallationAdditional"};

} // namespace

ResolvedPayouts resolvePayouts(const PromotionPayouts& own, const std::optional<CommissionOverride>& rep,
                               const std::optional<CommissionOverride>& installer, qint16 saleType)
{
    const bool inside = saleType == 2;
    const auto overrideValue = [inside](const CommissionOverride& row, const char* whose) {
        return amount(inside ? row.Commission2 : row.Commission,
                      QStringLiteral("the %1 override's %2")
                          .arg(QLatin1String(whose), QLatin1String(inside ? "Commission2" : "Commission")));
    };
    ResolvedPayouts out;
    out.salesRep = rep ? overrideValue(*rep, "sales rep")
                       : amount(own.PayoutSalesRepCommission, QStringLiteral("the promotion's PayoutSalesRepCommission"));
    if (installer) {
        // The override pays the installation as a whole: the other slots pay nothing.
        out.installation = {overrideValue(*installer, "installer"), Currency(), Currency(), Currency(), Currency()};
    } else {
        for (std::size_t i = 0; i < out.installation.size(); ++i) {
            out.installation[i] = amount(own.PayoutInstallation[i],
                                         QStringLiteral("the promotion's ") + QLatin1String(kInstallationPayouts[i]));
        }
    }
    return out;
}

std::optional<CommissionOverride> salesRepOverride(dao::Database& data, qint32 promoID, const QString& salesmanCode)
{
    return firstOverride(data,
                         QStringLiteral("SELECT Commission, Commission2 FROM tblPromotionSalesReps"
                                        " WHERE [PROMOID] = :promo AND [SALESMANCODE] = :code"),
                         {{QStringLiteral("promo"), promoID}, {QStringLiteral("code"), salesmanCode}});
}

std::optional<CommissionOverride> installerOverride(dao::Database& data, qint32 promoID, qint32 installerID)
{
    return firstOverride(data,
                         QStringLiteral("SELECT Commission, Commission2 FROM tblPromotionInstaller"
                                        " WHERE [PROMOID] = :promo AND [InstallerID] = :installer"),
                         {{QStringLiteral("promo"), promoID}, {QStringLiteral("installer"), installerID}});
}

QString offeredPromotionsSql()
{
    return QStringLiteral(
        "SELECT tblPromotion.PromoID, tblPromotion.PromoName, tlkpProgrammingProviders.ProgrammingProviderDescription,"
        " tblPromotion.Receivers, tblPromotion.ProgrammingProviderID, tblPromotion.DuefromCustomerInstallation,"
        " tblPromotion.DuefromCustomerSystem, tblPromotion.DuefromCustomerProgramming, tblPromotion.DuefromCustomerOther,"
        " tblPromotion.DuefromCustomerCancellationFees, tblPromotion.PromotionTermMonths, tblPromotion.EffDate,"
        " tblPromotion.ExpDate, tblPromotion.IncomeInstallationPrimary, tblPromotion.IncomeInstallationSecondary,"
        " tblPromotion.IncomeInstallationThird, tblPromotion.IncomeInstallationFourth,"
        " tblPromotion.IncomeEquipmentReinbursementPrimary, tblPromotion.IncomeEquipmentReinbursementSecondary,"
        " tblPromotion.IncomeEquipmentReinbursementThird, tblPromotion.IncomeEquipmentReinbursementFourth,"
        " tblPromotion.IncomeBestFlex, tblPromotion.IncomeActivationCommissionPrimary,"
        " tblPromotion.IncomeActivationCommissionSecondary, tblPromotion.IncomeActivationCommissionThird,"
        " tblPromotion.IncomeActivationCommissionFourth, tblPromotion.PayoutSalesRepCommission,"
        " tblPromotion.PromotionTypeID, tblPromotion.PayoutInstallationPrimary, tblPromotion.PayoutInstallationSecondary,"
        " tblPromotion.PayoutInstallationThird, tblPromotion.PayoutInstallationFourth,"
        " tblPromotion.PayoutInstallationAdditional, tblPromotion.AccountType, tblPromotion.CreditCardRequired,"
        " tblPromotion.ReceiverModelIDPrimary, tblPromotion.ReceiverModelIDSecondary,"
        " tblPromotion.SupportsMultiReceivers, tblPromotion.ClaimCodeRequired, tblPromotion.CommissionPayingPromotion,"
        " :now AS Today, tblPromotion.TaxCode, tblPromotion.MinMonthlyPayment, tblPromotion.NumTVs"
        " FROM tlkpProgrammingProviders INNER JOIN tblPromotion"
        " ON tlkpProgrammingProviders.ProgrammingProviderID = tblPromotion.ProgrammingProviderID"
        " WHERE tblPromotion.PromotionActive = True and ((:now Between [EffDate] And [ExpDate]))"
        " ORDER BY tlkpProgrammingProviders.ProgrammingProviderID, tblPromotion.PromoName;");
}

QVariantMap offeredPromotionsParams(const QDateTime& now) { return {{QStringLiteral("now"), now}}; }

PromotionChoice selectPromotion(dao::Database& data, dao::Recordset& offered, const PromotionPickerInputs& inputs)
{
    if (offered.BOF() || offered.EOF_()) { throw AppError(3021, kSource, QStringLiteral("No current record.")); }
    PromotionChoice c;
    c.PromoID = wholeOf(offered, "PromoID");
    c.PromoName = vb::CStr(required(offered, "PromoName"));
    c.TaxCode = vb::CStr(vb::Nz(offered.Fields(QStringLiteral("TaxCode")).Value(), QString()));
    c.Receivers = wholeOf(offered, "Receivers");
    c.NumTVs = wholeOf(offered, "NumTVs");
    c.ProgrammingProviderID = wholeOf(offered, "ProgrammingProviderID");
    c.DueFromCustomerInstallation = amountOf(offered, "DuefromCustomerInstallation");
    c.DueFromCustomerSystem = amountOf(offered, "DuefromCustomerSystem");
    c.DuefromCustomerProgramming = amountOf(offered, "DuefromCustomerProgramming");
    c.DuefromCustomerOther = amountOf(offered, "DuefromCustomerOther");
    c.DuefromCustomerCancellationFees = amountOf(offered, "DuefromCustomerCancellationFees");
    c.DuefromCustomerMinMonthlyPayment = amountOf(offered, "MinMonthlyPayment");
    c.CreditCardRequired = flagOf(offered, "CreditCardRequired");
    c.PromotionTermMonths = wholeOf(offered, "PromotionTermMonths");
    c.ClaimCodeRequired = flagOf(offered, "ClaimCodeRequired");
    c.CommissionPayingPromotion = flagOf(offered, "CommissionPayingPromotion");
    c.IncomeInstallationPrimary = amountOf(offered, "IncomeInstallationPrimary");
    c.IncomeInstallationSecondary = amountOf(offered, "IncomeInstallationSecondary");
    c.IncomeInstallationThird = amountOf(offered, "IncomeInstallationThird");
    c.IncomeInstallationFourth = amountOf(offered, "IncomeInstallationFourth");
    c.IncomeEquipmentReinbursementPrimary = amountOf(offered, "IncomeEquipmentReinbursementPrimary");
    c.IncomeEquipmentReinbursementSecondary = amountOf(offered, "IncomeEquipmentReinbursementSecondary");
    c.IncomeEquipmentReinbursementThird = amountOf(offered, "IncomeEquipmentReinbursementThird");
    c.IncomeEquipmentReinbursementFourth = amountOf(offered, "IncomeEquipmentReinbursementFourth");
    c.IncomeBestFlex = amountOf(offered, "IncomeBestFlex");
    c.IncomeActivationCommissionPrimary = amountOf(offered, "IncomeActivationCommissionPrimary");
    c.IncomeActivationCommissionSecondary = amountOf(offered, "IncomeActivationCommissionSecondary");
    c.IncomeActivationCommissionThird = amountOf(offered, "IncomeActivationCommissionThird");
    c.IncomeActivationCommissionFourth = amountOf(offered, "IncomeActivationCommissionFourth");

    PromotionPayouts own;
    own.PayoutSalesRepCommission = offered.Fields(QStringLiteral("PayoutSalesRepCommission")).Value();
    for (std::size_t i = 0; i < own.PayoutInstallation.size(); ++i) {
        own.PayoutInstallation[i] = offered.Fields(QLatin1String(kInstallationPayouts[i])).Value();
    }
    const ResolvedPayouts payouts =
        resolvePayouts(own, salesRepOverride(data, c.PromoID, inputs.SALESMANCODE),
                       installerOverride(data, c.PromoID, inputs.InstallerID), inputs.SaleType);
    c.PayoutSalesRepCommission = payouts.salesRep;
    c.PayoutInstallationPrimary = payouts.installation[0];
    c.PayoutInstallationSecondary = payouts.installation[1];
    c.PayoutInstallationThird = payouts.installation[2];
    c.PayoutInstallationFourth = payouts.installation[3];
    c.PayoutInstallationAdditional = payouts.installation[4];
    c.PromotionTypeID = wholeOf(offered, "PromotionTypeID");
    return c;
}

std::optional<QString> receiverLevelWarning(dao::Database& data, qint32 promoID)
{
    const QVariantMap key{{QStringLiteral("promo"), promoID}};
    const auto promotion = data.OpenRecordset(
        QStringLiteral("SELECT PromoName, PaysatReceiverLevel FROM [tblPromotion] WHERE [PromoID] = :promo"),
        dao::dbOpenSnapshot, 0, key);
    if (promotion->EOF_()) { return std::nullopt; }
    const QVariant level = promotion->Fields(1).Value();
    if (vb::IsNull(level) || !vb::CBool(level)) { return std::nullopt; }
    const auto positions = data.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM [tblPromotionDetail] WHERE [PromoID] = :promo"), dao::dbOpenSnapshot, 0, key);
    if (vb::CLng(positions->Fields(0).Value()) > 0) { return std::nullopt; }
    return QStringLiteral("The promotion %1 pays at the receiver level, but no receiver position is entered for it: "
                          "the equipment lines of an order that takes it get no pays flags.\n\n"
                          "Enter the receiver positions in the promotion window (Accounting > Promotion Listing), "
                          "under \"Pays at Receiver Level\", or untick \"Pays at Receiver Level\".")
        .arg(promotion->Fields(0).Value().toString().trimmed());
}

} // namespace promotions
