#pragma once
// The captions of the serial, card and receiver numbers: the default
// provider's names of them (the global data object), or the plain names where
// the location has no provider.

#include <QtCore/QString>

namespace inventory {

QString serialNumberCaption();
QString cardNumberCaption();
QString receiverNumberCaption();

} // namespace inventory
