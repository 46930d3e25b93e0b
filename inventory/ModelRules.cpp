#include "inventory/ModelRules.h"

#include "platform/runtime/VbValue.h"

namespace inventory {

namespace {

QString textOf(const QVariant& value) { return vb::IsNull(value) || !value.isValid() ? QString() : value.toString(); }

} // namespace

const QStringList& itemTypes()
{
    static const QStringList types = {kSerialized, kBulk};
    return types;
}

const QList<ScanMode>& scanModes()
{
    static const QList<ScanMode> modes = {
        {1, QStringLiteral("Serial Number")},
        {2, QStringLiteral("Scan Serial and Card Num")},
        {3, QStringLiteral("Scan Serial, Card and Receiver Num")},
        {4, QStringLiteral("Card Number")},
        {kNoBarCode, QStringLiteral("No BarCode")},
    };
    return modes;
}

ListRule productTypeRule(const QVariant& productTypeCode)
{
    if (textOf(productTypeCode) == kReceiverType) { return {kSerialized, false}; }
    return {QVariant(), true};
}

ListRule itemTypeRule(const QVariant& itemType)
{
    if (textOf(itemType) == kSerialized) { return {QVariant(), true}; }
    return {QVariant(kNoBarCode), false};
}

} // namespace inventory
