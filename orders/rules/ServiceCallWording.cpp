#include "orders/rules/ServiceCallWording.h"

namespace orders {

ServiceCallWording ServiceCallWording::of(PromotionKind kind)
{
    if (kind == PromotionKind::ServiceCall) {
        return {QStringLiteral("Service Call Code:"), QStringLiteral("Completed By:"),
                QStringLiteral("Serivce Call Completed:"), QStringLiteral("Date Completed:"), false};
    }
    return {QStringLiteral("Installation Code:"), QStringLiteral("Installer:"),
            QStringLiteral("Installation Completed:"), QStringLiteral("Installation Date:"), true};
}

} // namespace orders
