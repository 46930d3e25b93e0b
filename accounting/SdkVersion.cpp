#include "accounting/SdkVersion.h"

namespace accounting {

namespace {

// Reads the digits at `pos`; false when there are none.
bool readNumber(const QString& text, qsizetype& pos, int& value)
{
    const qsizetype start = pos;
    qint64 n = 0;
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        n = qMin<qint64>(n * 10 + text.at(pos).digitValue(), 1000000);
        ++pos;
    }
    value = int(n);
    return pos > start;
}

} // namespace

SdkVersion parseSdkVersion(const QString& text)
{
    SdkVersion version;
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char(' ')) { ++pos; }
    if (!readNumber(text, pos, version.major)) { return {}; }
    if (pos < text.size() && text.at(pos) == QLatin1Char('.')) {
        ++pos;
        readNumber(text, pos, version.minor);
    }
    return version;
}

QString highestSupportedVersion(const QStringList& supported)
{
    SdkVersion best;
    QString result;
    for (const QString& entry : supported) {
        const SdkVersion value = parseSdkVersion(entry);
        if (value > best) {
            best = value;
            result = entry;
        }
    }
    return result;
}

RequestVersion requestVersionFor(const QString& supported)
{
    const SdkVersion version = parseSdkVersion(supported);
    if (version >= SdkVersion{3, 0}) { return {3, 0, false}; }
    if (version >= SdkVersion{2, 0}) { return {2, 0, false}; }
    if (version == SdkVersion{1, 1}) { return {1, 1, false}; }
    return {1, 0, true};
}

} // namespace accounting
