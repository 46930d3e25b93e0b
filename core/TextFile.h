#pragma once
// One sequential text file: opened by name in a read, write or append mode,
// read by line, by chunk or by delimited record, or written line by line.
// Files are written in Windows-1252, lines ended by CR LF. A file read is
// looked through when it opens: one in UTF-8 (an initial byte order mark
// left out) is read as UTF-8, any other as Windows-1252, a file that mixes
// the two included (see core/TextEncoding.h; a caller that must not take
// such a file asks there first). Lines are read up to CR LF, LF or CR.
// Every failure is raised as an AppError of source
// "TextFile Object" numbered &H80040000 plus the code below, so a caller can
// tell a missing file from one that is not open or not readable.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

class QStringDecoder;

// The program's table of open files, numbered from 1 as the runtime's FreeFile
// gives them. The numbers are what `FileNum` reports.
namespace FileTable {

constexpr int MaxFiles = 511;

// The lowest free number, or 0 when every number is taken.
int FreeFile();
bool IsOpen(int fileNum);
// Length in bytes of an open file; runtime error 52 when the number is not open.
qint64 LOF(int fileNum);

} // namespace FileTable

class clsTextFile {
public:
    static constexpr int ModeRead = 0;
    static constexpr int ModeWrite = 1;   // new file, or overwrite when allowed
    static constexpr int ModeAppend = 2;

    // Chunk size that setting a delimiter selects.
    static constexpr long DelimBufferSize = 10000;

    // Class error codes; the number raised is AppError::objectError(code).
    enum ErrorCode : long {
        ErrNoFreeHandle = 1001,
        ErrFileNotFound = 1003,
        ErrAlreadyExists = 1004,
        ErrInvalidAccessMode = 1005,
        ErrNoFileName = 1006,
        ErrBadFileName = 1007,
        ErrInvalidBufferSize = 1010,
        ErrInvalidBufferDelim = 1011,
        ErrReadNotOpen = 1020,
        ErrRead = 1021,
        ErrNoReadAccess = 1022,
        ErrReadEOF = 1023,
        ErrWriteNotOpen = 1030,
        ErrWrite = 1031,
        ErrNoWriteAccess = 1032,
        ErrClose = 1040,
    };

    static QString errorSource();

    clsTextFile();
    // Closes a file still open, so that a dropped object leaves no handle behind.
    ~clsTextFile();
    clsTextFile(const clsTextFile&) = delete;
    clsTextFile& operator=(const clsTextFile&) = delete;

    int AccessMode() const { return m_accessMode; }
    // 0 read, 1 write, 2 append; any other value keeps the mode and raises 1005.
    void setAccessMode(int Mode);

    const QString& Filename() const { return m_filename; }
    void setFilename(const QString& value) { m_filename = value; }

    int FileNum() const { return m_fileNum; }

    long BufferSize() const { return m_bufferSize; }
    void setBufferSize(long lSize) { m_bufferSize = lSize; }

    const QString& BufferDelim() const { return m_bufferDelim; }
    // Also sets BufferSize to 10000; a caller that wants another size sets it afterwards.
    void setBufferDelim(const QString& sDelim);

    bool FileEOF() const { return m_fileEOF; }

    bool Overwrite() const { return m_overwrite; }
    void setOverwrite(bool value) { m_overwrite = value; }

    bool OpenFile();
    bool CloseFile();

    // Each puts the text read into Buffer and answers its length, or -1 with an
    // empty Buffer when there is nothing more to read.
    long ReadChunk(QString& Buffer);
    long ReadDelim(QString& Buffer);
    long ReadLine(QString& Buffer);

    bool WriteLine(const QString& Buffer);

private:
    [[noreturn]] void RaiseTextFileError(long code) const;
    // Looks the file just opened for reading through for what it is written in.
    void chooseDecoding();
    QString decode(QByteArrayView bytes);

    QString m_filename;
    int m_fileNum = 0;
    int m_accessMode = ModeRead;
    bool m_overwrite = false;
    QString m_readAhead;
    long m_bufferSize = 0;
    QString m_bufferDelim;
    bool m_fileEOF = false;
    QString m_accessModeText;
    bool m_open = false;
    // Set while a UTF-8 file is open for reading; it keeps a character cut
    // between two chunks for the next.
    std::unique_ptr<QStringDecoder> m_utf8;
};
