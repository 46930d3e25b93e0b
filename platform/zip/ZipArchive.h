#pragma once
// Zip archives of a folder's files, over libzip: an archive written under a
// temporary name and given its own name only when it is whole, tested and on
// the disk; an archive tested by reading every entry through its checksum;
// and an archive extracted into a folder without any entry ever written
// outside it.
//
// Failures raise an AppError with the runtime's number for what the file
// system said: 61 the disk is full (also a file larger than the program may
// write), 70 permission denied, 71 the disk is not ready, 76 path not found,
// 75 any other failure; a damaged archive raises ArchiveDamaged.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <functional>
#include <memory>

namespace ziparchive {

constexpr long DiskFull = 61;
constexpr long DiskNotReady = 71;
constexpr long FileAccessError = 75;
constexpr long ArchiveDamaged = 3049;

// The codes of a test besides libzip's own (which are below 100).
constexpr int UnsafeEntry = 1001;     // a name that leaves the folder, or a link
constexpr int DuplicateEntry = 1002;  // two entries of one name
constexpr int NotOpened = 1003;       // the archive could not be opened at all
constexpr int EmptyArchive = 1004;    // an archive without any entry

// Bytes done of the total of a long operation.
using Progress = std::function<void(qint64 done, qint64 total)>;

// One file to put into an archive: the entry's name, and the file it is read
// from. With a descriptor (>= 0) the file is read through it, from its start,
// and the descriptor is left open: a caller that holds a database file with
// locks of its own keeps them, which closing another descriptor of the file
// would release.
struct Source {
    QString name;
    QString path;
    int descriptor = -1;
};

struct WriteOptions {
    // Called on the new archive's file before anything is written into it and
    // again before it takes its name: the caller gives it its group and mode.
    std::function<void(const QString& file)> prepareFile;
    Progress progress;
};

// Writes the sources, in order, into a new archive at `path`, replacing a file
// of that name only when the new archive is whole: on any failure no new file
// remains and the file that was at `path` is as it was. The archive is
// written under a temporary name beside `path` ("<name>.qzpart.XXXXXX"); the
// temporaries that writers which were killed left in that folder are
// removed first, when no other writer is at work there.
void writeArchive(const QString& path, const QList<Source>& sources, const WriteOptions& options = {});

// The folder an archive is written into, held by its writer while it
// writes there (an archive written by another program too): what writers
// that were killed left in the folder is removed only while no writer holds
// it. Taking it removes those leftovers when no other writer is at work.
class ArchiveFolderHold {
public:
    explicit ArchiveFolderHold(const QString& folder);
    ~ArchiveFolderHold();
    ArchiveFolderHold(const ArchiveFolderHold&) = delete;
    ArchiveFolderHold& operator=(const ArchiveFolderHold&) = delete;

private:
    int m_fd = -1;
};

// The name pattern of a temporary archive written beside `path` to become
// it, of the kind that removeLeftParts finds ("<path>.qzpart.XXXXXX").
QString partNamePattern(const QString& path);

// Removes the temporary archives that writers which were killed left in
// `folder`, when no writer is at work there (else nothing); a folder that is
// not there has none.
void removeLeftParts(const QString& folder);

struct Entry {
    QString name;
    qint64 size = 0;
    bool isFolder = false;
};

struct TestResult {
    int code = 0;        // 0: sound
    QString reason;      // what is wrong, in words
    QList<Entry> entries;
    bool ok() const { return code == 0; }
};

// Whether an entry name stays inside the folder it is extracted to: relative,
// without a ".." part.
bool isSafeEntryName(const QString& name);

// An archive open for reading; the file is read through one descriptor from
// the test to the extraction, so both see the same archive.
class Reader {
public:
    explicit Reader(const QString& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads every entry to its end, checking its checksum, and checks every
    // name; 0 when the archive is sound.
    TestResult test(const Progress& progress = {});

    // Writes every entry into `folder`, which must exist and be empty, as new
    // files only readable by their owner (`madeFile` is told of each). Raises
    // an AppError for an archive that does not test sound or a file that
    // cannot be written; what was written stays in the folder.
    void extractTo(const QString& folder, const Progress& progress = {},
                   const std::function<void(const QString& file)>& madeFile = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ziparchive
