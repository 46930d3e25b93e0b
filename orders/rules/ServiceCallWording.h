#pragma once
// The installation block of the order window speaks of a service call when
// the order's promotion is one: four captions and whether the activation
// controls show.

#include "orders/rules/RulePrompt.h"

#include <QtCore/QString>

namespace orders {

struct ServiceCallWording {
    QString installationCodeCaption;       // lblInstallationCode
    QString installerCaption;              // lblInstaller
    QString installationCompletedCaption;  // chkInstallationCompleted
    QString installationDateCaption;       // lblInstallationDate
    // chkActivationCompleted, lblActivationKey, txtActivationKey,
    // lblActivationDate and datActivationDate.
    bool activationShown = true;

    friend bool operator==(const ServiceCallWording&, const ServiceCallWording&) = default;

    // A service call's wording, or the installation wording for every other type.
    static ServiceCallWording of(PromotionKind kind);
};

} // namespace orders
