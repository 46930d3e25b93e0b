#include "reconciliation/modRexPayments.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QHash>

namespace {

// The pays flags a receiver-level promotion sets per receiver position.
const char* const kRexPaysFlags[] = {"PaysInstallation", "PaysEquipmentReinbursement", "PaysBestFlex", "PaysActivation",
                                     "PaysQuadLandB"};

bool rexHoldsTrue(const QVariant& flag)
{
    return !flag.isNull() && flag.toBool();
}

QString rexText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

namespace modRexPayments {

QString ReceiverLineFilter(long lReceiverCount, int bReceiverCountLevel)
{
    if (bReceiverCountLevel != 1) { return QString(); }
    return QStringLiteral(" and [ReceiverLineNumber] = ") + QString::number(lReceiverCount);
}

void ApplyPromotionReceiverPays(dao::Database& db, long lLocationNum, long lOrderNum, long lPromoID)
{
    const auto lines = db.OpenRecordset(
        QStringLiteral("SELECT * FROM tblOrderDetail WHERE [LocationNum] = :locationNum AND [OrderNum] = :orderNum"),
        dao::dbOpenDynaset, 0,
        {{QStringLiteral("locationNum"), QVariant::fromValue(qlonglong(lLocationNum))},
         {QStringLiteral("orderNum"), QVariant::fromValue(qlonglong(lOrderNum))}});
    if (lines->EOF_()) { return; }

    // The promotion's detail rows by receiver position, read once for all lines.
    const auto detail = db.OpenRecordset(
        QStringLiteral("SELECT tblPromotion.PromoID, tblPromotion.PaysatReceiverLevel, tblPromotionDetail.ReceiverNum,"
                       " tblPromotionDetail.PaysBestFlex, tblPromotionDetail.PaysInstallation,"
                       " tblPromotionDetail.PaysActivation, tblPromotionDetail.PaysEquipmentReinbursement,"
                       " tblPromotionDetail.PaysQuadLandB"
                       " FROM tblPromotion INNER JOIN tblPromotionDetail ON tblPromotion.PromoID = tblPromotionDetail.PromoID"
                       " WHERE tblPromotion.[PromoID] = :promoId"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("promoId"), QVariant::fromValue(qlonglong(lPromoID))}});
    QHash<qlonglong, QVariantList> flagsByPosition;
    for (; !detail->EOF_(); detail->MoveNext()) {
        if (!rexHoldsTrue(detail->Fields(QStringLiteral("PaysatReceiverLevel")).Value())) { continue; }
        const QVariant position = detail->Fields(QStringLiteral("ReceiverNum")).Value();
        if (position.isNull()) { continue; }
        QVariantList flags;
        for (const char* pays : kRexPaysFlags) { flags.append(detail->Fields(QLatin1String(pays)).Value()); }
        flagsByPosition.insert(position.toLongLong(), flags);
    }
    if (flagsByPosition.isEmpty()) { return; }

    dao::Transaction transaction(db);
    for (; !lines->EOF_(); lines->MoveNext()) {
        // A line without a receiver position has no detail row to follow.
        const QVariant position = lines->Fields(QStringLiteral("ReceiverLineNumber")).Value();
        if (position.isNull()) { continue; }
        const auto found = flagsByPosition.constFind(position.toLongLong());
        if (found == flagsByPosition.constEnd()) { continue; }
        lines->Edit();
        int i = 0;
        for (const char* pays : kRexPaysFlags) { lines->Fields(QLatin1String(pays)).setValue(found->at(i++)); }
        lines->Update();
    }
    transaction.commit();
}

QString FindCustomerBySerialCard(dao::Database& db, const QVariant& serialNumber, const QVariant& cardNumber)
{
    // The line belongs to the order of its own location, customer and order number.
    const auto rs = db.OpenRecordset(
        QStringLiteral("SELECT tblOrderHeader.CustNum, tblOrderHeader.OrderNum, tblOrderHeader.LastName,"
                       " tblOrderHeader.FirstName, tblOrderDetail.SerialNumber, tblOrderDetail.CardNumber,"
                       " tblOrderDetail.Activated"
                       " FROM tblOrderHeader INNER JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum)"
                       " AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum) AND (tblOrderHeader.CustNum = tblOrderDetail.CustNum)"
                       " WHERE [SerialNumber] = :serialNumber AND [CardNumber] = :cardNumber AND [Activated] = TRUE;"),
        dao::dbOpenSnapshot, 0,
        {{QStringLiteral("serialNumber"), rexText(serialNumber)}, {QStringLiteral("cardNumber"), rexText(cardNumber)}});
    if (rs->EOF_()) { return kCannotFindCustomer; }
    return rexText(rs->Fields(QStringLiteral("LastName")).Value()) + QLatin1Char(',') +
           rexText(rs->Fields(QStringLiteral("FirstName")).Value());
}

} // namespace modRexPayments
