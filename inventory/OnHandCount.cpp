#include "inventory/OnHandCount.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QSet>

namespace inventory {

namespace onhand {

// Two numbers and the key both directions compare them by, made once.
struct Numbers {
    QString serial;
    QString card;
    QString key;
};

// The one rule both directions compare by: the two numbers, case folded.
Numbers numbers(const QString& serial, const QString& card)
{
    return {serial, card, serial.toCaseFolded() + QChar(0x1f) + card.toCaseFolded()};
}

QSet<QString> matchKeys(const QList<Numbers>& list)
{
    QSet<QString> keys;
    keys.reserve(list.size());
    for (const Numbers& numbers : list) { keys.insert(numbers.key); }
    return keys;
}

QList<Numbers> inStoreUnits(dao::Database& data, const QString& modelNumber)
{
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [SerialNumber], [CardNumber] FROM [tblInventory] "
                                                "WHERE [AssignedToCustomer] = false and [CheckedOutToInstaller] = false "
                                                "and [ModelNumber] = :model ORDER BY [ItemNum], [LocationNum]"),
                                 dao::dbOpenSnapshot, 0, {{QStringLiteral("model"), modelNumber}});
    QList<Numbers> units;
    dao::Field& serial = rs->Fields(0);
    dao::Field& card = rs->Fields(1);
    for (; !rs->EOF_(); rs->MoveNext()) {
        // A number not stored reads as empty text.
        units.append(numbers(serial.Value().toString(), card.Value().toString()));
    }
    return units;
}

} // namespace onhand

OnHandCount countOnHand(dao::Database& data, const QString& modelNumber, const QList<ScanRow>& rows)
{
    OnHandCount count;
    if (modelNumber.trimmed().isEmpty()) { return count; }
    const QList<onhand::Numbers> stored = onhand::inStoreUnits(data, modelNumber);
    if (stored.isEmpty()) {
        count.result = OnHandCount::Result::NoStock;
        return count;
    }
    if (rows.isEmpty()) {
        count.result = OnHandCount::Result::NothingScanned;
        return count;
    }
    QList<onhand::Numbers> scanned;
    scanned.reserve(rows.size());
    for (const ScanRow& row : rows) { scanned.append(onhand::numbers(row.value(kSerialNumberColumn), row.value(kCardNumberColumn))); }
    const QSet<QString> scannedKeys = onhand::matchKeys(scanned);
    const QSet<QString> storedKeys = onhand::matchKeys(stored);
    for (const onhand::Numbers& unit : stored) {
        if (!scannedKeys.contains(unit.key)) { count.lines.append({unit.serial, unit.card, kNotInPhysicalInventory}); }
    }
    for (const onhand::Numbers& row : scanned) {
        if (!storedKeys.contains(row.key)) { count.lines.append({row.serial, row.card, kNotInSystemInventory}); }
    }
    count.result = count.lines.isEmpty() ? OnHandCount::Result::Matched : OnHandCount::Result::Differences;
    return count;
}

} // namespace inventory
