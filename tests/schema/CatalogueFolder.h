#pragma once
// A store's data folder whose three databases hold the tables, indexes and
// stored queries of one schema version as the catalogue describes them, with
// the workgroup file; and the opening of a folder through the global data
// object that stops where the schema check would run, so that a test can run
// upgrade steps itself.

#include <QtCore/QString>

namespace schema {

// Makes "DATA.MDB", "System.MDB", "Contracts.MDB" and "SECURE.MDW" in `folder`
// (ending in '/') at `version`, without rows. The workgroup password is put in
// the settings, where the global data object reads it.
void buildFolderAtVersion(const QString& folder, int version);

// Sets gclsData to a new global data object over the folder and opens its
// three files as start-up does, up to the schema check, which is not run.
// Query definitions stay text while the test's steps run.
void openWithoutUpgrade(const QString& folder);

} // namespace schema
