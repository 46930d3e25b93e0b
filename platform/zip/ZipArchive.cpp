#include "platform/zip/ZipArchive.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/TemporaryFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace ziparchive {

namespace {

const QString kSource = QStringLiteral("Quenzar");
constexpr size_t kChunk = 256 * 1024;
// Deflate at the level the zip programs use by default. Left to itself the
// library deflates at the highest level, which takes two and a half times
// as long for a data folder and makes its archive about 1% smaller.
constexpr zip_uint32_t kDeflateLevel = 6;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

long numberOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return RuntimeError::PermissionDenied;
    case ENOENT:
    case ENOTDIR: return RuntimeError::PathNotFound;
    case ENOMEDIUM: return DiskNotReady;
    default: return FileAccessError;
    }
}

QString descriptionOf(long number)
{
    switch (number) {
    case DiskFull: return QStringLiteral("Disk full");
    case DiskNotReady: return QStringLiteral("Disk not ready");
    case FileAccessError: return QStringLiteral("Path/File access error");
    default: return runtimeErrorDescription(number);
    }
}

// `what` names the file's part: "the archive '/x/y.qzb' could not be written".
[[noreturn]] void raiseFileError(int error, const QString& what)
{
    const long number = numberOfErrno(error);
    throw AppError(number, kSource,
                   QStringLiteral("%1: %2 (%3).").arg(descriptionOf(number), what, systemText(error)));
}

[[noreturn]] void raiseZipError(zip_error_t* error, const QString& what)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
        raiseFileError(zip_error_code_system(error), what);
    }
    throw AppError(FileAccessError, kSource,
                   QStringLiteral("%1: %2 (%3).")
                       .arg(descriptionOf(FileAccessError), what, QString::fromUtf8(zip_error_strerror(error))));
}

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// The bytes read into the archive so far, for the progress.
struct WriteState {
    qint64 done = 0;
    qint64 total = 0;
    const Progress* progress = nullptr;
    void advance(qint64 bytes)
    {
        done += bytes;
        if (progress && *progress) { (*progress)(std::min(done, total), total); }
    }
};

// One file as libzip reads it: from our own descriptor, so that a descriptor
// the caller holds is never closed here.
struct FileSource {
    QString path;
    int fd = -1;
    bool ownsDescriptor = true;
    qint64 size = 0;
    qint64 offset = 0;
    time_t mtime = 0;
    WriteState* state = nullptr;
    zip_error_t error{};

    ~FileSource()
    {
        closeOwn();
        zip_error_fini(&error);
    }
    void closeOwn()
    {
        if (ownsDescriptor && fd >= 0) { ::close(fd); }
        if (ownsDescriptor) { fd = -1; }
    }
};

zip_int64_t readFileSource(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<FileSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (source->fd < 0) {
            source->fd = ::open(QFile::encodeName(source->path).constData(), O_RDONLY | O_CLOEXEC);
            if (source->fd < 0) {
                zip_error_set(&source->error, ZIP_ER_OPEN, errno);
                return -1;
            }
        }
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t n;
        do {
            n = ::pread(source->fd, data, length, source->offset);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, errno);
            return -1;
        }
        source->offset += n;
        source->state->advance(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        source->closeOwn();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (!stat) { return -1; }
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(source->size);
        stat->mtime = source->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

struct SourceFacts {
    qint64 size = 0;
    time_t mtime = 0;
};

SourceFacts factsOf(const Source& source)
{
    struct stat st {};
    const int rc = source.descriptor >= 0 ? ::fstat(source.descriptor, &st)
                                          : ::stat(QFile::encodeName(source.path).constData(), &st);
    if (rc != 0) { raiseFileError(errno, QStringLiteral("the file ") + quoted(source.path) + QStringLiteral(" could not be read")); }
    return {qint64(st.st_size), st.st_mtime};
}

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) { return false; }
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Makes the folders of `relative` below `root` (each only readable by the
// owner); every part is a folder made here, never a link.
void makeFolders(const QString& root, const QString& relative)
{
    QString path = root;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".")) { continue; }
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) != 0) {
            const int error = errno;
            struct stat st {};
            if (error == EEXIST && ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) { continue; }
            raiseFileError(error, QStringLiteral("the folder ") + quoted(path) + QStringLiteral(" could not be made"));
        }
    }
}

void writeAll(int fd, const char* data, qint64 length, const QString& path)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, size_t(length));
        if (n < 0) {
            if (errno == EINTR) { continue; }
            raiseFileError(errno, QStringLiteral("the file ") + quoted(path) + QStringLiteral(" could not be written"));
        }
        data += n;
        length -= n;
    }
}

// An archive is written under "<name>.qzpart.XXXXXX", and libzip writes its
// copy beside that under a further random ending: files of these names are
// what a killed writer leaves.
const QString kPartInfix = QStringLiteral(".qzpart");

bool isPartName(const QString& name)
{
    static const QRegularExpression part(QStringLiteral("^.+\\.qzpart\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return part.match(name).hasMatch();
}

void removePartsIn(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (isPartName(name)) { QFile::remove(dir.filePath(name)); }
    }
}

int openFolder(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

// Shared by each writer, alone by the one that removes what writers that
// were killed left there (no other writer is at work then).
ArchiveFolderHold::ArchiveFolderHold(const QString& folder) : m_fd(openFolder(folder))
{
    if (m_fd < 0) { return; }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) { removePartsIn(folder); }
    int rc;
    do { rc = ::flock(m_fd, LOCK_SH); } while (rc != 0 && errno == EINTR);
}

ArchiveFolderHold::~ArchiveFolderHold()
{
    if (m_fd >= 0) { ::close(m_fd); }
}

QString partNamePattern(const QString& path)
{
    return path + kPartInfix + QStringLiteral(".XXXXXX");
}

void removeLeftParts(const QString& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0) { return; }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) { removePartsIn(folder); }
    ::close(fd);
}

bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0))) { return false; }
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) { return false; }
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) { return false; }
    }
    return true;
}

void writeArchive(const QString& path, const QList<Source>& sources, const WriteOptions& options)
{
    const QString what = QStringLiteral("the archive ") + quoted(path) + QStringLiteral(" could not be written");
    if (sources.isEmpty()) {
        throw AppError(RuntimeError::InvalidProcedureCall, kSource,
                       QStringLiteral("The archive %1 would hold no file.").arg(quoted(path)));
    }
    WriteState state;
    state.progress = &options.progress;
    QList<SourceFacts> facts;
    for (const Source& source : sources) {
        facts.append(factsOf(source));
        state.total += facts.last().size;
    }

    const ArchiveFolderHold hold(QFileInfo(path).absolutePath());
    TemporaryFile temporary(path, kPartInfix);
    if (!temporary.isValid()) {
        raiseFileError(temporary.error(), QStringLiteral("the archive ") + quoted(path) + QStringLiteral(" could not be made"));
    }
    if (options.prepareFile) { options.prepareFile(temporary.path()); }

    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary.path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init(&error);
        zip_error_set(&error, openError, errno);
        raiseZipError(&error, what);
    }
    try {
        for (int i = 0; i < sources.size(); ++i) {
            auto* file = new FileSource;
            file->path = sources[i].path;
            file->fd = sources[i].descriptor;
            file->ownsDescriptor = sources[i].descriptor < 0;
            file->size = facts[i].size;
            file->mtime = facts[i].mtime;
            file->state = &state;
            zip_error_init(&file->error);
            zip_source_t* zipSource = zip_source_function_create(&readFileSource, file, nullptr);
            if (!zipSource) {
                delete file;
                raiseZipError(zip_get_error(archive), what);
            }
            const zip_int64_t index = zip_file_add(archive, sources[i].name.toUtf8().constData(), zipSource, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(zipSource);
                raiseZipError(zip_get_error(archive), what);
            }
            if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0) {
                raiseZipError(zip_get_error(archive), what);
            }
        }
        if (zip_close(archive) != 0) { raiseZipError(zip_get_error(archive), what); }
    } catch (...) {
        zip_discard(archive);
        throw;
    }

    // Read back before it takes its name: every file whole, of the size it had.
    Reader reader(temporary.path());
    const TestResult result = reader.test();
    bool same = result.ok() && result.entries.size() == sources.size();
    for (int i = 0; same && i < sources.size(); ++i) {
        same = result.entries[i].name == sources[i].name && result.entries[i].size == facts[i].size;
    }
    if (!same) {
        const QString reason = result.ok() ? QStringLiteral("a file changed while it was read") : result.reason;
        throw AppError(ArchiveDamaged, kSource,
                       QStringLiteral("The archive %1 was not written whole: %2.").arg(quoted(path), reason));
    }
    if (options.prepareFile) { options.prepareFile(temporary.path()); }
    if (!temporary.replaceTarget()) { raiseFileError(temporary.error(), what); }
}

struct Reader::Impl {
    QString path;
    zip_t* archive = nullptr;
    int openError = 0;
    int openErrno = 0;

    ~Impl()
    {
        if (archive) { zip_discard(archive); }
    }

    // The entries with their names checked, without reading them.
    TestResult entries() const
    {
        TestResult result;
        if (!archive) {
            zip_error_t error;
            zip_error_init(&error);
            zip_error_set(&error, openError, openErrno);
            result.code = openError ? openError : NotOpened;
            result.reason = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            return result;
        }
        QSet<QString> seen;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count <= 0) {
            result.code = EmptyArchive;
            result.reason = QStringLiteral("the archive holds no file");
            return result;
        }
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) {
                result.code = zip_error_code_zip(zip_get_error(archive));
                result.reason = QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
                return result;
            }
            Entry entry;
            entry.name = QString::fromUtf8(stat.name);
            entry.size = qint64(stat.size);
            entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
            if (!isSafeEntryName(entry.name) || isLink(archive, zip_uint64_t(i))) {
                result.code = UnsafeEntry;
                result.reason = QStringLiteral("the entry %1 would be written outside the folder").arg(quoted(entry.name));
                return result;
            }
            // File names of a data folder are found without regard to case.
            const QString key = QDir::cleanPath(entry.name).toLower();
            if (seen.contains(key)) {
                result.code = DuplicateEntry;
                result.reason = QStringLiteral("the entry %1 is there twice").arg(quoted(entry.name));
                return result;
            }
            seen.insert(key);
            result.entries.append(entry);
        }
        return result;
    }

    // Reads entry `index` through, handing each piece to `sink`; an error
    // code of libzip (a checksum or a damaged entry), or 0.
    int read(zip_uint64_t index, qint64 expected, const std::function<void(const char*, qint64)>& sink,
             QString& reason) const
    {
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file) {
            reason = QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
            return zip_error_code_zip(zip_get_error(archive));
        }
        std::unique_ptr<char[]> buffer(new char[kChunk]);
        qint64 total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer.get(), kChunk);
            if (n < 0) {
                reason = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
                const int code = zip_error_code_zip(zip_file_get_error(file));
                zip_fclose(file);
                return code ? code : ZIP_ER_READ;
            }
            if (n == 0) { break; }
            total += n;
            sink(buffer.get(), n);
        }
        const int closed = zip_fclose(file);
        if (closed != 0) {
            zip_error_t error;
            zip_error_init_with_code(&error, closed);
            reason = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            return closed;
        }
        if (total != expected) {
            reason = QStringLiteral("an entry is shorter than its size");
            return ZIP_ER_INCONS;
        }
        return 0;
    }
};

Reader::Reader(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    errno = 0;
    d->archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &d->openError);
    d->openErrno = errno;
}

Reader::~Reader() = default;

TestResult Reader::test(const Progress& progress)
{
    TestResult result = d->entries();
    if (!result.ok()) { return result; }
    qint64 total = 0;
    for (const Entry& entry : result.entries) { total += entry.size; }
    qint64 done = 0;
    for (int i = 0; i < result.entries.size(); ++i) {
        const int code = d->read(zip_uint64_t(i), result.entries[i].size, [&](const char*, qint64 n) {
            done += n;
            if (progress) { progress(done, total); }
        }, result.reason);
        if (code != 0) {
            result.code = code;
            result.reason = QStringLiteral("%1: %2").arg(quoted(result.entries[i].name), result.reason);
            return result;
        }
    }
    return result;
}

void Reader::extractTo(const QString& folder, const Progress& progress,
                       const std::function<void(const QString& file)>& madeFile)
{
    const TestResult listed = d->entries();
    if (!listed.ok()) {
        throw AppError(ArchiveDamaged, kSource,
                       QStringLiteral("The archive %1 cannot be extracted: %2.").arg(quoted(d->path), listed.reason));
    }
    const QString root = QDir::cleanPath(folder);
    qint64 total = 0;
    for (const Entry& entry : listed.entries) { total += entry.size; }
    qint64 done = 0;
    for (int i = 0; i < listed.entries.size(); ++i) {
        const Entry& entry = listed.entries[i];
        if (entry.isFolder) {
            makeFolders(root, entry.name);
            continue;
        }
        const QString relative = QDir::cleanPath(entry.name);
        makeFolders(root, QFileInfo(relative).path());
        const QString target = root + QLatin1Char('/') + relative;
        const int fd = ::open(QFile::encodeName(target).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            raiseFileError(errno, QStringLiteral("the file ") + quoted(target) + QStringLiteral(" could not be made"));
        }
        try {
            QString reason;
            const int code = d->read(zip_uint64_t(i), entry.size, [&](const char* data, qint64 n) {
                writeAll(fd, data, n, target);
                done += n;
                if (progress) { progress(done, total); }
            }, reason);
            if (code != 0) {
                throw AppError(ArchiveDamaged, kSource,
                               QStringLiteral("The archive %1 cannot be extracted: %2: %3.")
                                   .arg(quoted(d->path), quoted(entry.name), reason));
            }
            if (::fsync(fd) != 0) {
                raiseFileError(errno, QStringLiteral("the file ") + quoted(target) + QStringLiteral(" could not be written"));
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) {
            raiseFileError(errno, QStringLiteral("the file ") + quoted(target) + QStringLiteral(" could not be written"));
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(d->archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
            const struct timespec times[2] = {{stat.mtime, 0}, {stat.mtime, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, AT_SYMLINK_NOFOLLOW);
        }
        if (madeFile) { madeFile(target); }
    }
}

} // namespace ziparchive
