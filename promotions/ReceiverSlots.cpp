#include "promotions/ReceiverSlots.h"

namespace promotions {

QString slotColumn(int receiverNum, SlotBox box)
{
    static const char* const kSlots[] = {"Primary", "Secondary", "Third", "Fourth"};
    if (receiverNum < 1 || receiverNum > 4) { return {}; }
    const QLatin1String slot(kSlots[receiverNum - 1]);
    switch (box) {
    case SlotBox::Installation: return QStringLiteral("IncomeInstallation") + slot;
    case SlotBox::Activation: return QStringLiteral("IncomeActivationCommission") + slot;
    case SlotBox::Equipment: return QStringLiteral("IncomeEquipmentReinbursement") + slot;
    case SlotBox::BestFlex: return receiverNum == 1 ? QStringLiteral("IncomeBestFlex") : QString();
    case SlotBox::QuadLandB: return receiverNum == 3 ? QStringLiteral("IncomeQuadLBReinbursement") : QString();
    }
    return {};
}

QString paysFlagCaption(const QString& field)
{
    static const struct {
        const char* field;
        const char* caption;
    } kFlags[] = {
        {"PaysInstallation", "Pays Installation"},
        {"PaysEquipmentReinbursement", "Pays Equipment Reinbursement"},
        {"PaysActivation", "Pays Activation"},
        {"PaysBestFlex", "Pays Best Flex"},
        {"PaysQuadLandB", "Pays Quad L and B"},
    };
    for (const auto& flag : kFlags) {
        if (field.compare(QLatin1String(flag.field), Qt::CaseInsensitive) == 0) { return QLatin1String(flag.caption); }
    }
    return field;
}

} // namespace promotions
