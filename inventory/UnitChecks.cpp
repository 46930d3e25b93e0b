#include "inventory/UnitChecks.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace inventory {

namespace {

// The other unit that has the number: "Item Num 5 at location 2".
std::optional<QString> otherUnitWith(dao::Database& data, const QString& field, const QString& number,
                                     const UnitEntry& unit)
{
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [LocationNum], [ItemNum] FROM [tblInventory] WHERE [")
                                     + field
                                     + QStringLiteral("] = :number AND NOT ([LocationNum] = :location AND "
                                                      "[ItemNum] = :item) ORDER BY [LocationNum], [ItemNum]"),
                                 dao::dbOpenSnapshot, 0,
                                 {{QStringLiteral("number"), number},
                                  {QStringLiteral("location"), unit.locationNum},
                                  {QStringLiteral("item"), unit.itemNum}});
    if (rs->EOF_()) { return std::nullopt; }
    return QStringLiteral("Item Num %1 at location %2")
        .arg(vb::CStr(rs->Fields(1).Value()), vb::CStr(rs->Fields(0).Value()));
}

bool modelExists(dao::Database& data, const QString& modelNumber)
{
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [ModelID] FROM [tlkpModel] WHERE [ModelNumber] = :model"),
                                 dao::dbOpenSnapshot, 0, {{QStringLiteral("model"), modelNumber}});
    return !rs->EOF_();
}

UnitRefusal duplicate(UnitRefusal::Field field, const QString& caption, const QString& number, const QString& other)
{
    return {field,
            caption + QStringLiteral(" \"") + number + QStringLiteral("\" is already the number of ") + other
                + QStringLiteral(".\n\nEach unit has its own ") + caption
                + QStringLiteral(": check the number typed, or put that unit right first."),
            QStringLiteral("Duplicate ") + caption + u':'};
}

} // namespace

std::optional<UnitRefusal> refuseUnit(dao::Database& data, const UnitEntry& unit, const UnitCheck& check,
                                      const UnitCaptions& captions)
{
    const QString model = unit.modelNumber.trimmed();
    if (check.model && !model.isEmpty() && !modelExists(data, model)) {
        return UnitRefusal{UnitRefusal::Field::Model,
                           QStringLiteral("Model Number \"") + model
                               + QStringLiteral("\" is not one of the equipment models.\n\n"
                                                "Enter the model under Equipment Models first, or type the number "
                                                "of a model that is there."),
                           QStringLiteral("Unknown Model Number:")};
    }
    const QString serial = unit.serialNumber.trimmed();
    if (check.serial && !serial.isEmpty()) {
        if (const auto other = otherUnitWith(data, QStringLiteral("SerialNumber"), unit.serialNumber, unit)) {
            return duplicate(UnitRefusal::Field::Serial, captions.serialNumber, unit.serialNumber, *other);
        }
    }
    const QString card = unit.cardNumber.trimmed();
    if (check.card && !card.isEmpty()) {
        if (const auto other = otherUnitWith(data, QStringLiteral("CardNumber"), unit.cardNumber, unit)) {
            return duplicate(UnitRefusal::Field::Card, captions.cardNumber, unit.cardNumber, *other);
        }
    }
    return std::nullopt;
}

} // namespace inventory
