#pragma once
// What the upgrade steps share: the version check and driver, and the two
// helpers that add a field and set an engine property.

#include "schema/UpgradeSteps.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

class clsData;
namespace dao {
class TableDef;
class FieldDef;
}

namespace schema {

// Compares the stored version with the required one and upgrades older files
// (installed as the global data object's schema check). Runs the steps of
// `steps` registered without a gap from step 1 and never writes a version
// whose steps did not run.
//
// Each step runs in one transaction on each open file, which is committed
// together with the file's new version (the system database, which holds the
// version row, last): a run that stops anywhere goes on with the step it was
// in, and ends as a run that never stopped. When the version row is missing,
// Null, or lower than a file already holds, the files' own versions decide;
// files whose versions cannot be told or differ by more than the one step
// an interrupted run leaves are refused (error 3343) before anything is
// written. One program upgrades a folder at a time: another one waits for it,
// up to the setting "Database/UpgradeWaitSeconds" (60), and is then told that
// an update is running and ends.
//
// A step that gives up shows "Update Attempt Failed!" and ends the program; an
// engine error leaves for the caller. Files newer than the program (a version
// above kSystemDBVersion) show "New Executable Exists" and end the program
// before anything is written into them.
void CheckDatabaseVersion(clsData& data, const StepTable& steps = upgradeSteps());
// Runs the steps after `currentVersion` up to `targetVersion`, each as above,
// advancing `currentVersion`; false at the first step that returns false (that
// step's changes are rolled back, those of the steps before it stay).
bool UpdateDatabase(clsData& data, int& currentVersion, int targetVersion,
                    const StepTable& steps = upgradeSteps());

// Installs CheckDatabaseVersion as the global data object's schema check, and
// the tables that make a file one of this program's.
void installSchemaCheck();
// The schema check installed: the missing tables offered, the upgrade, and
// what every opening brings a store to (writable views, the stored queries'
// indexes, rows later lists brought, report files, change marks).
void checkOpenedSchema(clsData& data);
// What checkOpenedSchema does after the version's check: the views' write
// triggers, the stored queries' indexes, rows later lists brought, the
// reports folder's new files, the change marks and the store's indexes.
void finishOpenedSchema(clsData& data);

// Called after each file's commit of a step, with the step's number and the
// file; a test stops a run there to see it go on from that point.
enum class Db;
using StepCommitHook = std::function<void(int step, Db file)>;
void setStepCommitHook(StepCommitHook hook);

// Adds a field to a table definition unless one of that name is there.
void CreateTableField(dao::TableDef& table, const QString& name, int fieldType, int fieldSize,
                      bool allowZeroLength);
// Sets a named engine property, creating it when missing (error 3270).
bool SetAccessProperty(dao::TableDef& object, const QString& name, int type, const QVariant& setting);
bool SetAccessProperty(dao::FieldDef& object, const QString& name, int type, const QVariant& setting);

} // namespace schema
