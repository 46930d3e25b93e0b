#pragma once
// Where a shop keeps its files that are not rows of its databases: the report
// files, the mail-merge documents and the holiday file the reports read. A
// shop on one computer keeps them in its data folder, as it always has; a shop
// whose data is on its server keeps them in one folder that every workstation
// reaches at the same place (a network share), which the setting
// "Server/ReportsFolder" names.

#include "core/ReportsFolderSetting.h"

#include <QtCore/QString>

class clsData;

// The folder of the shop's report files, ending in '/': the data folder of a
// shop on one computer; for a shop on its server the shared folder, or while
// none is named the workstation's own (workstationReportsFolder), so that
// its invoices and payouts print from the files the program ships.
QString reportsFolder(const clsData& data);
// The reports folder of `data` when this workstation reaches it, the
// workstation's own made when missing: the folder an opening writes the
// report files the shop lacks into. Empty when it is not there (a shared
// folder that is not mounted is never made here).
QString reachableReportsFolder(const clsData& data);
// The same for the global data object; empty without one.
QString reportsFolder();

// The folder of the mail-merge documents: the one this workstation's
// preferences name; without one, where the shop keeps its report files (the
// data folder, or for a shop on its server its shared folder). Empty without
// a data object.
QString mailMergeFolder();

// The holiday file a report names: a name without a folder is read from the
// shared folder of a shop on its server; any other name as it is.
QString holidayFilePath(const QString& name);
