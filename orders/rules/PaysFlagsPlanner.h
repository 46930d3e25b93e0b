#pragma once
// Which pays flags the order's lines take from its promotion. A promotion that
// does not pay at receiver level gives every line its own five flags; one that
// does gives each line the flags of its receiver position, and a line whose
// position the promotion has no row for keeps its flags.

#include "orders/rules/OrderLines.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <optional>

namespace dao {
class Database;
}

namespace orders {

// The pays of a promotion: tblPromotion's PaysatReceiverLevel (nothing for a
// Null) and five flags, and tblPromotionDetail's flags by ReceiverNum.
struct PromotionPays {
    std::optional<bool> paysAtReceiverLevel;
    PaysFlags promotion;
    QMap<int, PaysFlags> byReceiverNum;
};

// The promotion's pays, or nothing when no promotion has that key.
std::optional<PromotionPays> readPromotionPays(dao::Database& data, long promoID);

class PaysFlagsPlanner {
public:
    // A promotion chosen for an order: the lines it gives flags, with them;
    // every line, whatever its product type, when the promotion pays at
    // promotion level; otherwise (also for a Null PaysatReceiverLevel) the
    // lines whose position has a detail row.
    static QList<OrderLine> forChosenPromotion(const PromotionPays& pays, const QList<OrderLine>& lines);

    // After the lines moved: only a promotion that pays at receiver level
    // (True, not Null) gives the lines whose new position has a detail row its
    // flags; a promotion-level promotion gives every position the same flags,
    // so its lines are left alone.
    static QList<OrderLine> afterRenumbering(const PromotionPays& pays, const QList<OrderLine>& lines);

    // The flags of a new line at `receiverLineNumber`; nothing when it keeps
    // the flags it has.
    static std::optional<PaysFlags> forNewLine(const PromotionPays& pays, int receiverLineNumber);
};

} // namespace orders
