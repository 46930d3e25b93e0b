#pragma once
// Releasing the global data object for work on the database files, and
// creating it again afterwards from the folder and type it had.

#include <QtCore/QString>

namespace maintenance {

struct OpenDatabases {
    QString type;   // "ACCESS", "ODBC", ...
    QString path;   // the data folder, ending in '/'
};

// Saves the global data object's type and folder and releases it, which
// closes the databases; nothing is saved when there is none.
OpenDatabases releaseGlobalData();

// When no global data object exists: creates one, and for the type "ACCESS"
// (in any case) sets its folder, then its type, and opens the databases;
// for any other type sets "ODBC", which opens nothing. A failed open reports
// and ends the program.
void reopenGlobalData(const OpenDatabases& saved);

} // namespace maintenance
