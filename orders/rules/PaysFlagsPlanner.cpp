#include "orders/rules/PaysFlagsPlanner.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

std::optional<PaysFlags> detailRowOf(const PromotionPays& pays, const QVariant& receiverLineNumber)
{
    if (vb::IsNull(receiverLineNumber) || vb::IsEmpty(receiverLineNumber)) { return std::nullopt; }
    const auto row = pays.byReceiverNum.constFind(receiverLineNumber.toInt());
    if (row == pays.byReceiverNum.constEnd()) { return std::nullopt; }
    return *row;
}

} // namespace

std::optional<PromotionPays> readPromotionPays(dao::Database& data, long promoID)
{
    const QVariantMap key{{QStringLiteral("promo"), static_cast<qlonglong>(promoID)}};
    const auto promotion = data.OpenRecordset(
        QStringLiteral("SELECT PaysatReceiverLevel, PaysBestFlex, PaysInstallation, PaysActivation,"
                       " PaysEquipmentReinbursement, PaysQuadLandB FROM [tblPromotion] WHERE [PromoID] = :promo"),
        dao::dbOpenSnapshot, 0, key);
    if (promotion->EOF_()) { return std::nullopt; }
    PromotionPays pays;
    const QVariant level = promotion->Fields(QStringLiteral("PaysatReceiverLevel")).Value();
    if (!vb::IsNull(level)) { pays.paysAtReceiverLevel = vb::CBool(level); }
    pays.promotion = paysFlagsOf(*promotion);

    const auto detail = data.OpenRecordset(
        QStringLiteral("SELECT ReceiverNum, PaysBestFlex, PaysInstallation, PaysActivation,"
                       " PaysEquipmentReinbursement, PaysQuadLandB FROM [tblPromotionDetail] WHERE [PromoID] = :promo"),
        dao::dbOpenSnapshot, 0, key);
    for (; !detail->EOF_(); detail->MoveNext()) {
        const QVariant position = detail->Fields(QStringLiteral("ReceiverNum")).Value();
        if (!vb::IsNull(position)) { pays.byReceiverNum.insert(position.toInt(), paysFlagsOf(*detail)); }
    }
    return pays;
}

QList<OrderLine> PaysFlagsPlanner::forChosenPromotion(const PromotionPays& pays, const QList<OrderLine>& lines)
{
    QList<OrderLine> flagged;
    for (OrderLine line : lines) {
        if (pays.paysAtReceiverLevel == false) {
            line.pays = pays.promotion;
        } else if (const auto position = detailRowOf(pays, line.receiverLineNumber)) {
            line.pays = *position;
        } else {
            continue;
        }
        flagged.append(line);
    }
    return flagged;
}

QList<OrderLine> PaysFlagsPlanner::afterRenumbering(const PromotionPays& pays, const QList<OrderLine>& lines)
{
    if (pays.paysAtReceiverLevel != true) { return {}; }
    return forChosenPromotion(pays, lines);
}

std::optional<PaysFlags> PaysFlagsPlanner::forNewLine(const PromotionPays& pays, int receiverLineNumber)
{
    if (pays.paysAtReceiverLevel == false) { return pays.promotion; }
    return detailRowOf(pays, receiverLineNumber);
}

} // namespace orders
