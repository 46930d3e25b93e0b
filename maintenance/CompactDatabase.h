#pragma once
// Compacting one database file of the data folder: a whole, checked copy is
// made in the work folder "compact/" and then takes the file's place in one
// rename, so the file is never gone before its copy is complete.

#include <QtCore/QString>

namespace maintenance {

// The work folder of a data folder ("compact/", found without regard to case).
QString compactFolder(const QString& dataPath);

// Compacts dataPath + database into the work folder, checks the copy and puts
// it in place of the file. Raises an AppError, leaving the file as it was,
// when the file is missing or in use by another session, the work folder is
// missing or already holds a file of that name, the copy fails or is not whole,
// or the copy cannot be put in place (the copy then stays in the work folder).
void CompactDatabaseFile(const QString& dataPath, const QString& database);

} // namespace maintenance
