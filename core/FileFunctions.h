#pragma once
// File helpers shared by the windows and the start-up.

#include <QtCore/QString>

namespace funcFile {

// True when a file that is neither hidden nor a system file matches `path`, as a
// directory listing finds it: a folder does not count, '*' and '?' in the name
// match as wildcards, and the name is matched without regard to letter case.
bool FileExists(const QString& path);

// The entry of that name in its folder (a file, or a folder when `folder`),
// found without regard to letter case as the data folder's files are; the
// path as given when there is none.
QString ResolvedPath(const QString& path, bool folder = false);

// Writes what the system holds of a file or folder (a folder: its entries,
// such as a rename into it) to the disk.
void SyncToDisk(const QString& path);

} // namespace funcFile
