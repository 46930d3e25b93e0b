#pragma once
// The backup of a data folder into a zip archive, and the restore of such an
// archive into a folder.
//
// The backup takes every ordinary file at the top of the folder; a database
// goes in as it stood at one moment, the same moment for all of them, also
// while other programs go on working on the folder. The restore tests the
// archive, extracts it beside the folder and only then puts its files in
// place of those of the same names: until then the folder stays as it was,
// and a failure leaves it as it was.

#include "platform/zip/ZipArchive.h"

#include <QtCore/QString>
#include <functional>

namespace maintenance {

using ArchiveProgress = ziparchive::Progress;

// Writes the files of the data folder `dataPath` (ending in '/') into a new
// archive at `archivePath`, private to the folder's owner and group. The
// logs SQLite keeps beside a database ("-wal", "-shm", "-journal") are not
// taken: what they hold is in the database as archived. While the backup
// runs it is on the folder's roster, so that no restore or compaction
// elsewhere replaces a file under it. Raises an AppError (the archive that
// was at the path stays as it was): 53 when the folder holds no file, the
// zip layer's numbers when the archive cannot be written, 3049 when it does
// not test whole.
void BackupDataFolder(const QString& dataPath, const QString& archivePath, const ArchiveProgress& progress = {});

class DataFolderRestore {
public:
    explicit DataFolderRestore(const QString& archivePath);
    ~DataFolderRestore();
    DataFolderRestore(const DataFolderRestore&) = delete;
    DataFolderRestore& operator=(const DataFolderRestore&) = delete;

    // Reads the whole archive through its checksums and checks its names;
    // code 0 when it is sound.
    ziparchive::TestResult test(const ArchiveProgress& progress = {});

    // Puts the archive's files into `folder` (made when missing), in place of
    // files of the same names found without regard to case, each keeping the
    // group and mode of the file it replaces (a new one is private to the
    // folder's group); files the archive does not hold stay. The archive is
    // first extracted in full into a work folder inside `folder`; refused
    // with 3045 while the folder's roster lists a program. The logs of a
    // replaced database go with it. On any failure `folder` is as it was.
    void restoreInto(const QString& folder, const ArchiveProgress& progress = {});

private:
    QString m_archivePath;
    ziparchive::Reader m_reader;
};

} // namespace maintenance
