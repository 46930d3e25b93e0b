#pragma once
// The code sets of the equipment models and the two rules of the model window
// between product type, item type and scan mode. The table itself enforces
// none of them; only the model window applies them, to what it shows.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace inventory {

// Item types: units are numbered (one inventory row each) or counted.
inline const QString kSerialized = QStringLiteral("Serialized");
inline const QString kBulk = QStringLiteral("Bulk");
const QStringList& itemTypes();

// Scan modes (BarCodeScanNum): what receiving scans for each unit of a model.
struct ScanMode {
    qint16 code;
    QString text;
};
const QList<ScanMode>& scanModes();
// Nothing is scanned: receiving records quantities.
constexpr qint16 kNoBarCode = 5;

// The product type that marks a receiver.
inline const QString kReceiverType = QStringLiteral("REC");

// What a rule makes of a list: the value it puts in (none: the list keeps its
// own) and whether the list stays open to the user.
struct ListRule {
    QVariant value;
    bool enabled = true;
};

// A receiver is always serialized: product type "REC" sets the item type to
// "Serialized" and locks it; any other type unlocks it. Compared exactly.
ListRule productTypeRule(const QVariant& productTypeCode);
// Only serialized units are scanned: item type "Serialized" unlocks the scan
// mode; anything else (an empty item type too) sets it to 5 and locks it.
ListRule itemTypeRule(const QVariant& itemType);

} // namespace inventory
