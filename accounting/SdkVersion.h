#pragma once
// The message versions of the accounting package: which one the host
// supports best and which a request set is written in. Versions compare as
// numbers, major first then minor, so "10.0" is above "2.0".

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <compare>

namespace accounting {

struct SdkVersion {
    int major = 0;
    int minor = 0;
    friend constexpr auto operator<=>(const SdkVersion&, const SdkVersion&) = default;
};

// The version number at the start of a text ("3.0", "2", "13.0 beta");
// 0.0 when the text starts with none.
SdkVersion parseSdkVersion(const QString& text);

// The highest of the host's supported versions, as the host wrote it: the
// first of equal ones wins, and none of value 0.0 ever does; empty for an
// empty list.
QString highestSupportedVersion(const QStringList& supported);

struct RequestVersion {
    int major = 1;
    int minor = 0;
    // The host is older than the link expects: the user is warned.
    bool warn = false;
};

// The version a request set is made in for the host's best version: 3.0 from
// 3.0 up, 2.0 from 2.0 up, 1.1 for 1.1, and 1.0 with a warning below.
RequestVersion requestVersionFor(const QString& supported);

} // namespace accounting
