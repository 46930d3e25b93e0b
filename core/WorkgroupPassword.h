#pragma once
// Where the workgroup password of a data folder is kept. The program logs on
// to its own workgroup file with it; nobody types it. It lives in the data
// folder's key file, which only the owner and the shop's group can read, so
// that every account of the shop that may open the folder finds it there and
// no other account can; a user's own settings (readable by that user alone)
// may still name it under "Database/DBPassword".

#include <QtCore/QString>

namespace WorkgroupPassword {

// The key file of a data folder (ending in '/').
QString keyFile(const QString& dataPath);

// The password to log on to the folder's workgroup file with: the key file's
// when the folder has one, else the user's setting; empty when neither has one.
// Raises an AppError when the key file exists but cannot be read.
QString forFolder(const QString& dataPath);

// Writes the key file whole (owner reads and writes, the group reads, others
// nothing) and syncs it to the disk.
void writeKeyFile(const QString& dataPath, const QString& password, unsigned groupId);

} // namespace WorkgroupPassword
