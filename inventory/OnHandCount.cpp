#include "inventory/OnHandCount.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QSet>
#include <optional>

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

// The rows of an index on a text column (its collation folds A-Z only) that
// can hold a text equal to `text` without regard to case: those starting
// with its ASCII start, which the engine's comparison compares as the index
// does. Nothing when the text starts outside ASCII (or is empty).
std::optional<std::pair<QString, QString>> asciiStartRange(const QString& text)
{
    QString start;
    for (const QChar c : text) {
        if (c.unicode() >= 128) { break; }
        start += c.toLower();
    }
    if (start.isEmpty()) { return std::nullopt; }
    QString after = start;
    // The greatest ASCII character has no successor: the range stays open.
    if (after.back().unicode() >= 127) { return std::pair{start, QString()}; }
    after.back() = QChar(after.back().unicode() + 1);
    return std::pair{start, after};
}

// A scanned unit that is not in store because an installer has it out:
// "Checked Out to " and the installer's name (his number where the installer
// row is gone, "an Installer" where none is recorded); nothing for any other
// unit. The numbers compare by the count's rule; the unit is found through
// the index of the first number that has an ASCII start, not by reading the
// whole inventory for every scanned unit that is not in store.
std::optional<QString> checkedOutTo(dao::Database& data, const Numbers& scanned)
{
    QString sought;
    QVariantMap values{{QStringLiteral("serial"), scanned.serial}, {QStringLiteral("card"), scanned.card}};
    for (const auto& [column, number] : {std::pair{QStringLiteral("SerialNumber"), scanned.serial},
                                         std::pair{QStringLiteral("CardNumber"), scanned.card}}) {
        const auto range = asciiStartRange(number);
        if (!range) { continue; }
        sought = QStringLiteral(" AND [tblInventory].[%1] >= :from").arg(column);
        values.insert(QStringLiteral("from"), range->first);
        if (!range->second.isEmpty()) {
            sought += QStringLiteral(" AND [tblInventory].[%1] < :before").arg(column);
            values.insert(QStringLiteral("before"), range->second);
        }
        break;
    }
    auto rs = data.OpenRecordset(
        QStringLiteral("SELECT [tblInventory].[InstallerID], [tlkpInstaller].[Installer] FROM [tblInventory] "
                       "LEFT JOIN [tlkpInstaller] ON [tlkpInstaller].[LocationNum] = [tblInventory].[LocationNum] "
                       "AND [tlkpInstaller].[InstallerID] = [tblInventory].[InstallerID] "
                       "WHERE [tblInventory].[CheckedOutToInstaller] = true AND [tblInventory].[AssignedToCustomer] = false "
                       "AND Nz([tblInventory].[SerialNumber], '') = :serial AND Nz([tblInventory].[CardNumber], '') = :card")
            + sought,
        dao::dbOpenSnapshot, 0, values);
    if (rs->EOF_()) { return std::nullopt; }
    QString installer = rs->Fields(1).Value().toString().trimmed();
    if (installer.isEmpty()) {
        const QVariant number = rs->Fields(0).Value();
        installer = number.isNull() ? QStringLiteral("an Installer") : QStringLiteral("Installer ") + number.toString();
    }
    return kCheckedOutTo + installer;
}

} // namespace onhand

qint64 unitsOnHand(dao::Database& data, const QString& modelNumber)
{
    const QVariantMap model{{QStringLiteral("model"), modelNumber}};
    auto units = data.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [tblInventory] WHERE [ModelNumber] = :model "
                                                   "AND [AssignedToCustomer] = false AND [CheckedOutToInstaller] = false"),
                                    dao::dbOpenSnapshot, 0, model);
    auto bulk = data.OpenRecordset(QStringLiteral("SELECT Sum(IIf(Nz([InvCheckOutNum], 0) > 0, -Nz([Quantity], 0), "
                                                  "Nz([Quantity], 0))) FROM [tblInventoryBulk] WHERE [ModelNumber] = :model"),
                                   dao::dbOpenSnapshot, 0, model);
    return units->Fields(0).Value().toLongLong() + bulk->Fields(0).Value().toLongLong();
}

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
        if (storedKeys.contains(row.key)) { continue; }
        count.lines.append({row.serial, row.card, onhand::checkedOutTo(data, row).value_or(kNotInSystemInventory)});
    }
    count.result = count.lines.isEmpty() ? OnHandCount::Result::Matched : OnHandCount::Result::Differences;
    return count;
}

} // namespace inventory
