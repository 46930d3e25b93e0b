#pragma once
// What the upgrade steps share: the version check and driver, and the two
// helpers that add a field and set an engine property.

#include <QtCore/QString>
#include <QtCore/QVariant>

class clsData;
namespace dao {
class TableDef;
class FieldDef;
}

namespace schema {

// Compares the stored version with the required one and upgrades older files
// (installed as the global data object's schema check).
void CheckDatabaseVersion(clsData& data);
// Runs the steps after `currentVersion` up to `targetVersion`, advancing
// `currentVersion`; false at the first step that returns false.
bool UpdateDatabase(clsData& data, int& currentVersion, int targetVersion);

// Adds a field to a table definition unless one of that name is there.
void CreateTableField(dao::TableDef& table, const QString& name, int fieldType, int fieldSize,
                      bool allowZeroLength);
// Sets a named engine property, creating it when missing (error 3270).
bool SetAccessProperty(dao::TableDef& object, const QString& name, int type, const QVariant& setting);
bool SetAccessProperty(dao::FieldDef& object, const QString& name, int type, const QVariant& setting);

} // namespace schema
