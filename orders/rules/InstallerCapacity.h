#pragma once
// The warning when the installer chosen for an order already has more
// installations on its scheduled day than the installer takes a day. Orders of
// every location and status count, the order being edited among them once it
// is saved with that installer and day. The check only warns.

#include "orders/rules/RulePrompt.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

namespace dao {
class Database;
}

namespace orders {

class InstallerCapacity {
public:
    // The warning, or nothing: nothing without an installer (the list's bound
    // value, trimmed, empty) or a date, for an installer the table lacks, one
    // without an allowance, or a count at or below the allowance.
    static std::optional<Prompt> check(dao::Database& data, const QString& installer,
                                       const std::optional<QDate>& scheduledDate);

    static Prompt warning(long installations, long allowance);
};

} // namespace orders
