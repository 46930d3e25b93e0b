#pragma once
// What the data-access information window tells: the versions of the
// libraries this program really uses to keep and print its data, each with
// its release label, as the libraries themselves report them at run time.

#include <QtCore/QString>

namespace dataAccessInfo {

enum class Component {
    Sqlite,  // the database engine of every data file
    Qt,      // Qt SQL, through which the files are opened, and Qt Print Support
    Sodium,  // libsodium, which hashes the workgroup file's passwords
};

// The version the library reports: SQLite's through the engine layer,
// qVersion(), sodium_version_string().
QString runtimeVersion(Component component);

// The release of a version: "SQLite 3.40", "Qt 6.4", "Qt 6.5 LTS" (a release
// with long-term support), "libsodium 1.0". The version's numbers are read as
// 16-bit whole numbers: an empty version or a part that is no number raises
// AppError 13, a part out of range raises 6.
QString releaseLabel(Component component, const QString& version);

// The version in four parts ("3.40.1" gives "3.40.1.0"); raises AppError 13 for
// text that is no version.
QString productVersion(const QString& version);

// The row's text: the release label, "  |  Prod # : " and the version in four
// parts ("SQLite 3.40  |  Prod # : 3.40.1.0").
QString versionText(Component component, const QString& version);

// True when Qt SQL can open SQLite files (its driver plug-in is installed).
bool sqliteDriverAvailable();

} // namespace dataAccessInfo
