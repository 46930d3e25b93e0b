#pragma once
// Deleting what the promotion windows keep, whole or not at all, and the
// references that forbid a delete. A promotion goes with its receiver
// positions and its rep and installer overrides; a commission scale with its
// ranges. Orders that name a promotion read its amounts again when their
// income is computed, providers name the promotions' provider and installers
// and reps name their scale, so a record that is still named is kept.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace dao {
class Database;
}

namespace promotions {

// How many orders (of any location) name the promotion.
long ordersNamingPromotion(dao::Database& db, qint32 promoID);
// The promotion's row, its tblPromotionDetail rows and its rows of
// tblPromotionSalesReps and tblPromotionInstaller, in one transaction. Errors go
// to the caller with nothing deleted.
void DeletePromotion(dao::Database& db, qint32 promoID);

// How many promotions name the provider.
long promotionsOfProvider(dao::Database& db, qint32 providerID);

// How many installers and sales reps (of any location) are set to the scale.
long payeesOnScale(dao::Database& db, qint32 scaleID);
// The scale's header row and its ranges, in one transaction.
void DeleteCommissionScale(dao::Database& db, qint32 scaleID);

// The refusals the listings show when a record is still named.
QString promotionInUseText(long orders);
QString providerInUseText(long promotions);
QString scaleInUseText(long payees);

} // namespace promotions
