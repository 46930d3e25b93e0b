#pragma once
// The report engine reaches the program's databases through the global data
// object: a report table of database "Data" reads DATA.MDB, "System" reads
// System.MDB and "Contracts" reads Contracts.MDB, whichever folder is open at
// the time it prints.

#include <QtCore/QString>

// Points the report engine at the global data object's databases; the
// program's start-up calls it once.
void installReportDatabases();

// The report file of that name in the shop's reports folder (its data folder,
// or the shared folder of a shop on its server: core/ReportsFolder.h), found
// without regard to letter case as the folder's files are.
QString reportFilePath(const QString& rptName);
