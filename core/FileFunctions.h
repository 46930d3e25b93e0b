#pragma once
// File helpers shared by the windows and the start-up.

#include <QtCore/QString>

namespace funcFile {

// True when a file that is neither hidden nor a system file matches `path`, as a
// directory listing finds it: a folder does not count, '*' and '?' in the name
// match as wildcards, and the name is matched without regard to letter case.
bool FileExists(const QString& path);

} // namespace funcFile
