#pragma once
// The "ANSI" code page of the original's text files. Every byte decodes to one
// character; a character the code page has no byte for is written as '?'.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace Windows1252 {

QChar decodeByte(unsigned char byte);
QString decode(QByteArrayView bytes);

// A character outside the code page (a surrogate pair counts as one) becomes '?'.
QByteArray encode(QStringView text);

} // namespace Windows1252
