// Where this build's programs and the source tree's files are, for tests that
// start a helper program of the build or read a file of the sources. The two
// folders are named in one small file the build generates, so that every
// other compile is the same from checkout to checkout, as the compiler cache
// needs; the tests name each place by its path inside them.
#pragma once

#include <QtCore/QString>

namespace testPlaces {
const char* buildRoot();
const char* sourceRoot();
} // namespace testPlaces

// `relative`: a path inside the build's folder, e.g. a helper program's.
inline QString inBuild(const char* relative)
{
    return QString::fromUtf8(testPlaces::buildRoot()) + QLatin1Char('/') + QString::fromUtf8(relative);
}

// `relative`: a path inside the source tree, e.g. a script's.
inline QString inSources(const char* relative)
{
    return QString::fromUtf8(testPlaces::sourceRoot()) + QLatin1Char('/') + QString::fromUtf8(relative);
}
