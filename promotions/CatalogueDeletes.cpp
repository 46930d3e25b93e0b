#include "promotions/CatalogueDeletes.h"

#include "core/SqlLiterals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

namespace promotions {

namespace {

constexpr int kOptions = dao::dbFailOnError | dao::dbSeeChanges;

long count(dao::Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->EOF_() ? 0 : vb::CLng(rs->Fields(0).Value());
}

QString plural(long n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

} // namespace

long ordersNamingPromotion(dao::Database& db, qint32 promoID)
{
    return count(db, QStringLiteral("SELECT Count(*) FROM [tblOrderHeader] WHERE [PromoID] = ") + SQLNumber(promoID));
}

void DeletePromotion(dao::Database& db, qint32 promoID)
{
    const QString ofPromotion = QStringLiteral(" WHERE [PromoID] = ") + SQLNumber(promoID);
    dao::Transaction transaction(db);
    for (const char* table : {"tblPromotionDetail", "tblPromotionSalesReps", "tblPromotionInstaller", "tblPromotion"}) {
        db.Execute(QStringLiteral("DELETE FROM [") + QLatin1String(table) + u']' + ofPromotion, kOptions);
    }
    transaction.commit();
}

long promotionsOfProvider(dao::Database& db, qint32 providerID)
{
    return count(db, QStringLiteral("SELECT Count(*) FROM [tblPromotion] WHERE [ProgrammingProviderID] = ")
                         + SQLNumber(providerID));
}

long payeesOnScale(dao::Database& db, qint32 scaleID)
{
    const QString onScale = QStringLiteral(" WHERE [CommissionScaleID] = ") + SQLNumber(scaleID);
    return count(db, QStringLiteral("SELECT Count(*) FROM [tlkpInstaller]") + onScale)
        + count(db, QStringLiteral("SELECT Count(*) FROM [tlkpSalesman]") + onScale);
}

void DeleteCommissionScale(dao::Database& db, qint32 scaleID)
{
    const QString ofScale = QStringLiteral(" WHERE [ScaleID] = ") + SQLNumber(scaleID);
    dao::Transaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM [tlkpCommissionScale]") + ofScale, kOptions);
    db.Execute(QStringLiteral("DELETE FROM [tlkpCommissionScaleHeader]") + ofScale, kOptions);
    transaction.commit();
}

QString promotionInUseText(long orders)
{
    return QStringLiteral("This Promotion is on ") + plural(orders, "order", "orders")
        + QStringLiteral(" and cannot be deleted. Clear its \"Promotion Active\" box to stop offering it.");
}

QString providerInUseText(long promotions)
{
    return QStringLiteral("This Programming Provider has ") + plural(promotions, "promotion", "promotions")
        + QStringLiteral(" and cannot be deleted.");
}

QString scaleInUseText(long payees)
{
    return QStringLiteral("This Commission Scale is set for ") + plural(payees, "installer or sales rep", "installers or sales reps")
        + QStringLiteral(" and cannot be deleted.");
}

} // namespace promotions
