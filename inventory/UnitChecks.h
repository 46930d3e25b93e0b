#pragma once
// What a unit entered or changed by hand may not be: a second unit with a
// serial or card number that another unit of the inventory has (a number
// stands for one piece of equipment, and order entry finds the unit by it),
// or a unit of a model that the equipment models do not hold. Receiving
// refuses a scanned duplicate the same way.

#include <QtCore/QString>
#include <optional>

namespace dao {
class Database;
}

namespace inventory {

// The unit as the window is about to save it; `itemNum` 0 or less for a new
// unit, which no stored unit counts as.
struct UnitEntry {
    qint16 locationNum = 0;
    qint32 itemNum = 0;
    QString modelNumber;
    QString serialNumber;
    QString cardNumber;
};

// Which of the unit's values to check: those typed for a new unit, and those
// changed on a stored one (a number it already shared is not the person's
// doing now).
struct UnitCheck {
    bool model = false;
    bool serial = false;
    bool card = false;
};

struct UnitRefusal {
    enum class Field { Model, Serial, Card };
    Field field = Field::Model;
    QString text;
    QString title;
};

// The captions the person knows the numbers by (the location's provider's).
struct UnitCaptions {
    QString serialNumber = QStringLiteral("Serial Number");
    QString cardNumber = QStringLiteral("Card Number");
};

// The first reason to refuse the unit, model first; nothing when it may be
// saved. Numbers compare as the inventory's columns do, without regard to
// letter case; empty values are never refused.
std::optional<UnitRefusal> refuseUnit(dao::Database& data, const UnitEntry& unit, const UnitCheck& check,
                                      const UnitCaptions& captions = {});

} // namespace inventory
