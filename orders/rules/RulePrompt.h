#pragma once
// What the order window's rules hand back to the window: a message box to show
// (its text, buttons code and title exactly as the box shows them) and the
// kind of promotion on the order, which several rules branch on.

#include <QtCore/QString>

class QVariant;

namespace orders {

// Buttons codes of the boxes the rules ask for.
namespace PromptButtons {
constexpr int Notice = 64;     // information icon, OK only
constexpr int Question = 276;  // Yes and No, critical icon, No the default
}

struct Prompt {
    QString text;
    int buttons = PromptButtons::Notice;
    QString title;

    friend bool operator==(const Prompt&, const Prompt&) = default;
};

// The promotion type box read as a number: exactly 1 a sale, exactly 2 a
// service call; 3 (a service call paid through the sales-rep payout), 0, an
// empty box or anything else count as neither.
enum class PromotionKind { Other, Sale, ServiceCall };
PromotionKind promotionKindOf(const QVariant& promotionTypeId);

} // namespace orders
