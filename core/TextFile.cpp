#include "core/TextFile.h"

#include "core/TextEncoding.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Windows1252.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace {

// Runtime error numbers of file operations that AppError does not name.
constexpr long BadFileNameOrNumber = 52;
constexpr long PathFileAccessError = 75;

[[noreturn]] void raiseFileError(long number)
{
    QString description;
    switch (number) {
    case BadFileNameOrNumber: description = QStringLiteral("Bad file name or number"); break;
    case PathFileAccessError: description = QStringLiteral("Path/File access error"); break;
    default: description = runtimeErrorDescription(number); break;
    }
    throw AppError(number, QStringLiteral("Quenzar"), description);
}

std::array<std::unique_ptr<QFile>, FileTable::MaxFiles + 1>& openFiles()
{
    static std::array<std::unique_ptr<QFile>, FileTable::MaxFiles + 1> files;
    return files;
}

// The table is the process's: two workstations' imports in one process (as
// the tests run them) take and give back numbers at the same time.
std::mutex& tableLock()
{
    static std::mutex lock;
    return lock;
}

int freeNumber()
{
    for (int number = 1; number <= FileTable::MaxFiles; ++number) {
        if (!openFiles()[number])
            return number;
    }
    return 0;
}

QFile* fileOf(int fileNum)
{
    if (fileNum < 1 || fileNum > FileTable::MaxFiles)
        return nullptr;
    const std::lock_guard<std::mutex> held(tableLock());
    return openFiles()[fileNum].get();
}

QFile& openFileOf(int fileNum)
{
    QFile* file = fileOf(fileNum);
    if (!file)
        raiseFileError(BadFileNameOrNumber);
    return *file;
}

// Opens `path` under the lowest free number, taken in the same step, and
// answers it; 0 when every number is taken.
int openInTable(const QString& path, int mode)
{
    if (path.contains(QChar(0)))
        raiseFileError(BadFileNameOrNumber);
    const QFileInfo info(path);
    if (info.isDir())
        raiseFileError(PathFileAccessError);
    if (!info.dir().exists())
        raiseFileError(RuntimeError::PathNotFound);
    if (mode == clsTextFile::ModeRead && !info.exists())
        raiseFileError(RuntimeError::FileNotFound);

    auto file = std::make_unique<QFile>(path);
    QIODevice::OpenMode openMode = QIODevice::ReadOnly;
    if (mode == clsTextFile::ModeWrite)
        openMode = QIODevice::WriteOnly | QIODevice::Truncate;
    else if (mode == clsTextFile::ModeAppend)
        openMode = QIODevice::WriteOnly | QIODevice::Append;
    if (!file->open(openMode)) {
        raiseFileError(file->error() == QFileDevice::PermissionsError ? RuntimeError::PermissionDenied
                                                                       : PathFileAccessError);
    }
    const std::lock_guard<std::mutex> held(tableLock());
    const int fileNum = freeNumber();
    if (fileNum > 0)
        openFiles()[fileNum] = std::move(file);
    return fileNum;
}

// Closing a number that is not open is harmless, as the runtime's Close is.
void closeInTable(int fileNum)
{
    std::unique_ptr<QFile> file;
    if (fileNum >= 1 && fileNum <= FileTable::MaxFiles) {
        const std::lock_guard<std::mutex> held(tableLock());
        file = std::move(openFiles()[fileNum]);
    }
    if (!file)
        return;
    const bool flushed = !file->isWritable() || file->flush();
    file.reset();
    if (!flushed)
        raiseFileError(PathFileAccessError);
}

} // namespace

namespace FileTable {

int FreeFile()
{
    const std::lock_guard<std::mutex> held(tableLock());
    return freeNumber();
}

bool IsOpen(int fileNum)
{
    return fileOf(fileNum) != nullptr;
}

qint64 LOF(int fileNum)
{
    return openFileOf(fileNum).size();
}

} // namespace FileTable

QString clsTextFile::errorSource()
{
    return QStringLiteral("TextFile Object");
}

clsTextFile::clsTextFile() = default;

clsTextFile::~clsTextFile()
{
    if (m_open) {
        try {
            closeInTable(m_fileNum);
        } catch (const AppError&) {
            // WriteLine flushed each line as it wrote it: nothing is left
            // to lose, and a destructor cannot raise.
        }
    }
}

void clsTextFile::setAccessMode(int Mode)
{
    m_accessModeText = QString::number(Mode);
    if (Mode != ModeRead && Mode != ModeWrite && Mode != ModeAppend)
        RaiseTextFileError(ErrInvalidAccessMode);
    m_accessMode = Mode;
}

void clsTextFile::setBufferDelim(const QString& sDelim)
{
    m_bufferDelim = sDelim;
    m_bufferSize = DelimBufferSize;
}

void clsTextFile::RaiseTextFileError(long code) const
{
    const QString name = QLatin1Char('\'') + m_filename + QLatin1Char('\'');
    QString description;
    switch (code) {
    case ErrNoFreeHandle: description = QStringLiteral("Unable to Open File ") + name + QStringLiteral(" - No Free Handle"); break;
    case ErrFileNotFound: description = QStringLiteral("Unable to Find File ") + name; break;
    case ErrAlreadyExists: description = QStringLiteral("Unable to Open File ") + name + QStringLiteral(" - Already Exists"); break;
    case ErrInvalidAccessMode:
        description = QStringLiteral("Unable to Open File ") + name + QStringLiteral(" - Invalid File Acess Mode '")
            + m_accessModeText + QLatin1Char('\'');
        break;
    case ErrNoFileName: description = QStringLiteral("Unable to Open File - No File Name"); break;
    case ErrBadFileName: description = QStringLiteral("Unable to Open File ") + name + QStringLiteral(" - Bad File Name"); break;
    case ErrInvalidBufferSize: description = QStringLiteral("Invalid Buffer Size"); break;
    case ErrInvalidBufferDelim: description = QStringLiteral("Invalid Buffer Delimiter"); break;
    case ErrReadNotOpen: description = QStringLiteral("Unable to Read File ") + name + QStringLiteral(" - File Not Open"); break;
    case ErrRead: description = QStringLiteral("Unable to Read File ") + name; break;
    case ErrNoReadAccess: description = QStringLiteral("Unable to Read File ") + name + QStringLiteral(" - No Read Access"); break;
    case ErrReadEOF:
        description = QStringLiteral("Unable to Read File ") + name + QStringLiteral(" - EOF Encountered (File May Be Empty)");
        break;
    case ErrWriteNotOpen: description = QStringLiteral("Unable to Write File ") + name + QStringLiteral(" - File Not Open"); break;
    case ErrWrite: description = QStringLiteral("Unable to Write File ") + name; break;
    case ErrNoWriteAccess: description = QStringLiteral("Unable to Write File ") + name + QStringLiteral(" - No Write Access"); break;
    case ErrClose: description = QStringLiteral("Unable to Close File") + name; break;
    default: description = runtimeErrorDescription(code); break;
    }
    throw AppError(AppError::objectError(code), errorSource(), description);
}

bool clsTextFile::OpenFile()
{
    // An object holds one file: opening again releases the previous one, whose
    // number nothing could close any more.
    if (m_open) {
        m_open = false;
        try {
            closeInTable(m_fileNum);
        } catch (const AppError&) {
            RaiseTextFileError(ErrClose);
        }
    }
    // A fresh file starts with nothing read ahead and not at its end.
    m_fileEOF = false;
    m_readAhead.clear();
    m_utf8.reset();

    m_fileNum = FileTable::FreeFile();
    if (m_fileNum < 1)
        RaiseTextFileError(ErrNoFreeHandle);
    if (m_filename.isEmpty())
        RaiseTextFileError(ErrNoFileName);
    if (m_accessMode == ModeWrite && !m_overwrite && QFileInfo(m_filename).isFile())
        RaiseTextFileError(ErrAlreadyExists);

    try {
        m_fileNum = openInTable(m_filename, m_accessMode);
    } catch (const AppError& error) {
        if (error.number() == BadFileNameOrNumber)
            RaiseTextFileError(ErrBadFileName);
        if (error.number() == RuntimeError::FileNotFound)
            RaiseTextFileError(ErrFileNotFound);
        throw AppError(error.number(), errorSource(),
                       QStringLiteral("TextFile Error - ") + error.description() + QStringLiteral(" - '") + m_filename
                           + QLatin1Char('\''));
    }
    if (m_fileNum < 1)
        RaiseTextFileError(ErrNoFreeHandle);
    m_open = true;
    if (m_accessMode == ModeRead) { chooseDecoding(); }
    return true;
}

void clsTextFile::chooseDecoding()
{
    // A file that cannot be read through is read as the code page says; its
    // reads then report the failure, as they would have anyway.
    QFile& file = openFileOf(m_fileNum);
    TextEncodingScan scan;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError) { return; }
        scan.add(piece);
    }
    if (!file.seek(0)) { return; }
    if (scan.encoding() == TextEncoding::Utf8) { m_utf8 = std::make_unique<QStringDecoder>(QStringDecoder::Utf8); }
}

QString clsTextFile::decode(QByteArrayView bytes)
{
    return m_utf8 ? QString(m_utf8->decode(bytes)) : Windows1252::decode(bytes);
}

bool clsTextFile::CloseFile()
{
    try {
        if (m_fileNum < 1)
            raiseFileError(BadFileNameOrNumber);
        m_open = false;
        closeInTable(m_fileNum);
    } catch (const AppError&) {
        RaiseTextFileError(ErrClose);
    }
    m_fileEOF = false;
    return true;
}

long clsTextFile::ReadLine(QString& Buffer)
{
    if (m_accessMode != ModeRead)
        RaiseTextFileError(ErrNoReadAccess);
    if (m_fileEOF) {
        Buffer.clear();
        return -1;
    }
    try {
        QFile& file = openFileOf(m_fileNum);
        if (file.atEnd())
            raiseFileError(RuntimeError::InputPastEnd);
        // The line is taken from the file's buffer a piece at a time up to
        // its end: a statement of 100,000 lines is read here byte by byte.
        QByteArray line;
        char piece[4096];
        for (;;) {
            const qint64 n = file.peek(piece, sizeof piece);
            if (n <= 0)
                break;
            const char* const end = piece + n;
            const char* const stop = std::find_if(static_cast<const char*>(piece), end, [](char c) { return c == '\n' || c == '\r'; });
            line.append(piece, stop - piece);
            if (stop == end) {
                file.skip(n);
                continue;
            }
            // A CR LF pair ends the line as one end, also when the LF is the
            // first byte of the next piece.
            file.skip(stop - piece + 1);
            if (*stop == '\r') {
                char next = 0;
                if (file.peek(&next, 1) == 1 && next == '\n')
                    file.skip(1);
            }
            break;
        }
        if (file.error() != QFileDevice::NoError)
            raiseFileError(PathFileAccessError);
        Buffer = decode(line);
        if (file.atEnd())
            m_fileEOF = true;
        return Buffer.size();
    } catch (const AppError& error) {
        if (error.number() == BadFileNameOrNumber)
            RaiseTextFileError(ErrReadNotOpen);
        if (error.number() == RuntimeError::InputPastEnd)
            RaiseTextFileError(ErrReadEOF);
        RaiseTextFileError(ErrRead);
    }
}

long clsTextFile::ReadChunk(QString& Buffer)
{
    if (m_accessMode != ModeRead)
        RaiseTextFileError(ErrNoReadAccess);
    if (m_bufferSize <= 0) {
        Buffer.clear();
        RaiseTextFileError(ErrInvalidBufferSize);
    }
    if (m_fileEOF) {
        Buffer.clear();
        return -1;
    }
    try {
        QFile& file = openFileOf(m_fileNum);
        if (file.atEnd())
            raiseFileError(RuntimeError::InputPastEnd);
        const QByteArray chunk = file.read(m_bufferSize);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            raiseFileError(PathFileAccessError);
        if (file.atEnd())
            m_fileEOF = true;
        Buffer = decode(chunk);
        return Buffer.size();
    } catch (const AppError& error) {
        if (error.number() == BadFileNameOrNumber)
            RaiseTextFileError(ErrReadNotOpen);
        RaiseTextFileError(ErrRead);
    }
}

long clsTextFile::ReadDelim(QString& Buffer)
{
    if (m_accessMode != ModeRead)
        RaiseTextFileError(ErrNoReadAccess);
    if (m_bufferDelim.isEmpty())
        RaiseTextFileError(ErrInvalidBufferDelim);
    try {
        for (;;) {
            const qsizetype found = m_readAhead.indexOf(m_bufferDelim, 0, Qt::CaseSensitive);
            if (found >= 0) {
                Buffer = m_readAhead.left(found);
                m_readAhead.remove(0, found + m_bufferDelim.size());
                return Buffer.size();
            }
            QString chunk;
            if (ReadChunk(chunk) == -1) {
                // The text after the last delimiter is the file's final record.
                Buffer = m_readAhead;
                m_readAhead.clear();
                return Buffer.isEmpty() ? -1 : Buffer.size();
            }
            m_readAhead += chunk;
        }
    } catch (const AppError&) {
        RaiseTextFileError(ErrRead);
    }
}

bool clsTextFile::WriteLine(const QString& Buffer)
{
    if (m_accessMode == ModeRead)
        RaiseTextFileError(ErrNoWriteAccess);
    try {
        QFile& file = openFileOf(m_fileNum);
        const QByteArray bytes = Windows1252::encode(Buffer) + QByteArrayLiteral("\r\n");
        if (file.write(bytes) != bytes.size() || !file.flush())
            raiseFileError(PathFileAccessError);
        return true;
    } catch (const AppError& error) {
        if (error.number() == BadFileNameOrNumber)
            RaiseTextFileError(ErrWriteNotOpen);
        RaiseTextFileError(ErrWrite);
    }
}
