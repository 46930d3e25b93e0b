#pragma once
// Who may read a store's files: the data folder and its files belong to the
// owner and to the group the shop chooses, and to nobody else; the user's
// settings file to the user alone.

#include <QtCore/QString>

namespace PrivateFiles {

// The group of a new data folder: the group named by the setting
// "Database/ShopGroup" (the user's own settings or the machine-wide ones),
// else the user's own group. Raises an AppError for a group name the system
// does not know.
unsigned shopGroupId();
// The group of an existing file or folder.
unsigned groupOf(const QString& path);

// Makes the folder when missing (its parent must exist) and gives it the
// group and the mode of a data folder: owner and group may read, write and enter it, others nothing, and
// what is made in it takes its group.
void makePrivateFolder(const QString& path, unsigned groupId);
// A file of the data folder: the group and read and write for owner and group
// only. `groupReadOnly` leaves the group reading only.
void makePrivateFile(const QString& path, unsigned groupId, bool groupReadOnly = false);
// Takes every right of other users from a file or folder of this user, which
// keeps its group; entries of other owners are left as they are.
void removeOthersAccess(const QString& path);
// Read and write for the owner alone (and the folder it lies in entered by
// the owner alone when `folderToo`).
void makeOwnerOnly(const QString& path, bool folderToo = false);

// Writes `bytes` as the file at `path`, readable and writable by the owner
// alone from its first byte on: a file of another name in the same folder,
// made with that mode, renamed over `path` once whole. A failure leaves
// `path` as it was and raises 76 when the folder is missing, 70 otherwise.
void writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);

// The user's settings file of the program (QSettings' own), made when missing,
// readable by the user alone; later writes keep its mode.
void makeSettingsPrivate();

} // namespace PrivateFiles
