#pragma once
// What the upgrade steps share: the version check and driver, and the two
// helpers that add a field and set an engine property.

#include "schema/UpgradeSteps.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

class clsData;
namespace dao {
class TableDef;
class FieldDef;
}

namespace schema {

// Compares the stored version with the required one and upgrades older files
// (installed as the global data object's schema check). Each step runs in one
// transaction over every open database and is committed before the next one
// starts; the stored version is written once, after the last step. Runs the
// steps of `steps` registered without a gap from step 1 and never writes a
// version whose steps did not run. A step that gives up shows "Update Attempt
// Failed!" and ends the program; an engine error leaves for the caller.
void CheckDatabaseVersion(clsData& data, const StepTable& steps = upgradeSteps());
// Runs the steps after `currentVersion` up to `targetVersion`, advancing
// `currentVersion`; false at the first step that returns false (that step's
// changes are rolled back, those of the steps before it stay).
bool UpdateDatabase(clsData& data, int& currentVersion, int targetVersion,
                    const StepTable& steps = upgradeSteps());

// Installs CheckDatabaseVersion as the global data object's schema check.
void installSchemaCheck();

// Adds a field to a table definition unless one of that name is there.
void CreateTableField(dao::TableDef& table, const QString& name, int fieldType, int fieldSize,
                      bool allowZeroLength);
// Sets a named engine property, creating it when missing (error 3270).
bool SetAccessProperty(dao::TableDef& object, const QString& name, int type, const QVariant& setting);
bool SetAccessProperty(dao::FieldDef& object, const QString& name, int type, const QVariant& setting);

} // namespace schema
