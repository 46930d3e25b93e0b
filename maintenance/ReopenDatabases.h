#pragma once
// Releasing the global data object for work on the database files, and
// creating it again afterwards from the folder and type it had.

#include <QtCore/QString>
#include <memory>

class DataAdministration;

namespace maintenance {

struct OpenDatabases {
    QString type;   // "ACCESS", "ODBC", ...
    QString path;   // the data folder, ending in '/'
    // The administration of the store they were on, for the work done
    // while they are let go.
    std::shared_ptr<const DataAdministration> administration;
};

// Saves the global data object's type, folder and administration and
// releases it, which closes the databases; without one, nothing is saved
// but the administration of a data folder, the program's default store.
OpenDatabases releaseGlobalData();
// Before work on the replica files of the store's databases: releases the
// global data object as releaseGlobalData does where the databases are such
// files; a store without them (the shop's server, whose work goes through
// connections of its own) stays open, and nothing is saved.
OpenDatabases releaseForReplicaFiles();

// When no global data object exists: opens the saved store again, the
// folder for the type "ACCESS" (in any case), the shop's server for any
// other (core/clsData.h). A failed open reports and ends the program.
void reopenGlobalData(const OpenDatabases& saved);

} // namespace maintenance
