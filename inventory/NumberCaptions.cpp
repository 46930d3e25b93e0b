#include "inventory/NumberCaptions.h"

#include "core/clsData.h"

namespace inventory {

namespace {

QString providerCaption(QString (clsData::*caption)() const, const char* plain)
{
    const QString text = gclsData ? ((*gclsData).*caption)() : QString();
    return text.isEmpty() ? QLatin1String(plain) : text;
}

} // namespace

QString serialNumberCaption() { return providerCaption(&clsData::SerialNumberCaption, "Serial Number"); }

QString cardNumberCaption() { return providerCaption(&clsData::CardNumberCaption, "Card Number"); }

QString receiverNumberCaption() { return providerCaption(&clsData::ReceiverNumberCaption, "Receiver Number"); }

} // namespace inventory
