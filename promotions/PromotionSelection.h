#pragma once
// What the promotion picker does without its window: the promotions it
// offers at a moment, and Select, which copies the chosen promotion and
// resolves the payouts against the commission overrides of the order's sales
// rep and installer.
//
// The override rule: a rep row of the promotion (tblPromotionSalesReps, any
// location) gives the rep's commission: Commission2 for an inside sale
// (SaleType 2), Commission otherwise. An installer row (tblPromotionInstaller)
// gives the primary installation payout the same way, and the secondary,
// third, fourth and additional payouts are 0. Without a row the promotion's
// own payouts stand.
//
// Every value Select converts but the tax code must be there: a Null raises
// 94 with a text that names the promotion's empty column (or the override's),
// so the person knows what to fill in.

#include "core/PromotionPicker.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <array>
#include <optional>

namespace dao {
class Database;
class Recordset;
}

namespace promotions {

// One override row's commissions: outside sale, inside sale (Null possible).
struct CommissionOverride {
    QVariant Commission;
    QVariant Commission2;
};

// The promotion's payouts as stored: the rep's commission, then the
// installer's for slots 1 to 4 and for each receiver beyond the fourth.
struct PromotionPayouts {
    QVariant PayoutSalesRepCommission;
    std::array<QVariant, 5> PayoutInstallation;
};

struct ResolvedPayouts {
    Currency salesRep;
    std::array<Currency, 5> installation;
};

// The override rule. Raises 94 when a value it takes is Null.
ResolvedPayouts resolvePayouts(const PromotionPayouts& own, const std::optional<CommissionOverride>& rep,
                               const std::optional<CommissionOverride>& installer, qint16 saleType);

// The first override row of the promotion for that rep or installer, of any location.
std::optional<CommissionOverride> salesRepOverride(dao::Database& data, qint32 promoID, const QString& salesmanCode);
std::optional<CommissionOverride> installerOverride(dao::Database& data, qint32 promoID, qint32 installerID);

// The active promotions valid at the moment `now` (bounds included) whose
// provider exists, by provider number and then by name: the statement and the
// values bound to it.
QString offeredPromotionsSql();
QVariantMap offeredPromotionsParams(const QDateTime& now);

// A promotion that pays at the receiver level (PaysatReceiverLevel) but has
// no receiver position (tblPromotionDetail): an order that takes it gives its
// lines no pays flags. The warning to show then, or nothing.
std::optional<QString> receiverLevelWarning(dao::Database& data, qint32 promoID);

// Select on the listing's current row.
PromotionChoice selectPromotion(dao::Database& data, dao::Recordset& offered, const PromotionPickerInputs& inputs);

} // namespace promotions
