#include "orders/rules/RulePrompt.h"

#include "platform/runtime/VbValue.h"

namespace orders {

PromotionKind promotionKindOf(const QVariant& promotionTypeId)
{
    if (vb::IsNull(promotionTypeId) || vb::IsEmpty(promotionTypeId) || !vb::IsNumeric(promotionTypeId)) {
        return PromotionKind::Other;
    }
    const double type = vb::CDbl(promotionTypeId);
    if (type == 1) { return PromotionKind::Sale; }
    if (type == 2) { return PromotionKind::ServiceCall; }
    return PromotionKind::Other;
}

} // namespace orders
