#include "core/MessageBoxes.h"
#include "core/TextFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

void expectTextFileError(const std::function<void()>& action, long code, const QString& description)
{
    expectAppError(action, AppError::objectError(code), QStringLiteral("TextFile Object"), description);
}

std::unique_ptr<clsTextFile> openFile(const QString& path, int mode, bool overwrite = false)
{
    auto file = std::make_unique<clsTextFile>();
    file->setFilename(path);
    file->setAccessMode(mode);
    file->setOverwrite(overwrite);
    EXPECT_TRUE(file->OpenFile());
    return file;
}

TEST(TextFile, ErrorNumbersAreTheNegative32BitObjectBasePlusTheCode)
{
    EXPECT_EQ(AppError::objectError(clsTextFile::ErrNoFreeHandle), -2147220503L);
    EXPECT_EQ(AppError::objectError(clsTextFile::ErrInvalidAccessMode), -2147220499L);
    EXPECT_EQ(AppError::objectError(clsTextFile::ErrClose), -2147220464L);
}

TEST(TextFile, ReadLineSplitsAtCrLfLfAndCrAndKeepsBlankLines)
{
    struct Case { const char* name; QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"crlf", "a\r\nbb\r\nccc\r\n", {"a", "bb", "ccc"}},
        {"no end after the last line", "a\r\nbb\r\nccc", {"a", "bb", "ccc"}},
        {"lf", "a\nbb\nccc\n", {"a", "bb", "ccc"}},
        {"cr", "a\rbb\rccc", {"a", "bb", "ccc"}},
        {"mixed", "a\r\nbb\nccc\rd", {"a", "bb", "ccc", "d"}},
        {"blank lines are lines", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"a blank last line", "a\r\n\r\n", {"a", ""}},
        {"one line end", "\r\n", {""}},
        {"cr lf split as cr then blank lf line", "a\r\r\nb", {"a", "", "b"}},
        {"ansi text", "caf\xE9 \x80" "5\r\n", {QStringLiteral(u"café €5")}},
        // Lines are read from the file's buffer a piece at a time: long lines,
        // and line ends at and across the ends of those pieces.
        {"a long line", QByteArray(100000, 'x') + "\r\nb", {QString(100000, u'x'), "b"}},
        {"cr lf across a piece's end", QByteArray(4095, 'x') + "\r\nb", {QString(4095, u'x'), "b"}},
        {"cr lf right after a piece", QByteArray(4096, 'x') + "\r\nb", {QString(4096, u'x'), "b"}},
        {"cr at a piece's end, then text", QByteArray(4095, 'x') + "\rb\r\n", {QString(4095, u'x'), "b"}},
        {"cr at a piece's end, then a blank line", QByteArray(4095, 'x') + "\r\r\nb", {QString(4095, u'x'), "", "b"}},
        {"a long last line without an end", QByteArray(20000, 'y'), {QString(20000, u'y')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeBytes(folder.file("in.txt"), c.bytes);
        auto file = openFile(folder.file("in.txt"), clsTextFile::ModeRead);
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            EXPECT_FALSE(file->FileEOF()) << "before line " << i;
            QString buffer = QStringLiteral("old");
            EXPECT_EQ(file->ReadLine(buffer), c.lines[i].size());
            EXPECT_EQ(buffer, c.lines[i]);
        }
        EXPECT_TRUE(file->FileEOF());
        QString buffer = QStringLiteral("old");
        EXPECT_EQ(file->ReadLine(buffer), -1);
        EXPECT_TRUE(buffer.isEmpty());
        EXPECT_EQ(file->ReadLine(buffer), -1);
    }
}

// A file is read in what it is written in: UTF-8 as UTF-8 (its byte order
// mark left out), 8-bit text as Windows-1252; a file of both as Windows-1252,
// whose callers are told by core/TextEncoding.h before they take it.
TEST(TextFile, EachFileIsReadInTheEncodingItIsWrittenIn)
{
    struct Case { const char* name; QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"UTF-8", "Jos\xC3\xA9\r\n\xC3\x81lvarez \xE2\x82\xAC" "5\r\n\xF0\x9F\x93\xA1 dish",
         {QStringLiteral(u"José"), QStringLiteral(u"Álvarez €5"), QStringLiteral(u"\U0001F4E1 dish")}},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFJos\xC3\xA9\r\nb", {QStringLiteral(u"José"), "b"}},
        {"Windows-1252", "Jos\xE9\r\n\x80" "5", {QStringLiteral(u"José"), QStringLiteral(u"€5")}},
        {"both", "Jos\xC3\xA9\r\nM\xFCller", {QStringLiteral(u"JosÃ©"), QStringLiteral(u"Müller")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeBytes(folder.file("in.txt"), c.bytes);
        auto file = openFile(folder.file("in.txt"), clsTextFile::ModeRead);
        QString buffer;
        for (const QString& line : c.lines) {
            EXPECT_EQ(file->ReadLine(buffer), line.size());
            EXPECT_EQ(buffer, line);
        }
        EXPECT_EQ(file->ReadLine(buffer), -1);
    }

    // Chunks and records of a UTF-8 file end inside characters: none is cut.
    TempFolder folder;
    writeBytes(folder.file("chunks.txt"), "a\xC3\xA9\xE2\x82\xAC" "b");
    auto chunks = openFile(folder.file("chunks.txt"), clsTextFile::ModeRead);
    chunks->setBufferSize(2);
    QStringList read;
    for (QString chunk; chunks->ReadChunk(chunk) >= 0;) { read.append(chunk); }
    EXPECT_EQ(read, QStringList({"a", QStringLiteral(u"é"), QStringLiteral(u"€"), "b"}));
    writeBytes(folder.file("records.txt"), "Jos\xC3\xA9;M\xC3\xBCller;\xC3\x85sa");
    auto records = openFile(folder.file("records.txt"), clsTextFile::ModeRead);
    records->setBufferDelim(QStringLiteral(";"));
    records->setBufferSize(4);
    read.clear();
    for (QString record; records->ReadDelim(record) >= 0;) { read.append(record); }
    EXPECT_EQ(read, QStringList({QStringLiteral(u"José"), QStringLiteral(u"Müller"), QStringLiteral(u"Åsa")}));
}

TEST(TextFile, ReadLineOnAnEmptyFileRaisesEOFEncountered)
{
    TempFolder folder;
    const QString path = folder.file("empty.txt");
    writeBytes(path, QByteArray());
    auto file = openFile(path, clsTextFile::ModeRead);
    QString buffer;
    expectTextFileError([&] { file->ReadLine(buffer); }, clsTextFile::ErrReadEOF,
                        "Unable to Read File '" + path + "' - EOF Encountered (File May Be Empty)");
    buffer = QStringLiteral("x");
    file->setBufferSize(10);
    expectTextFileError([&] { file->ReadChunk(buffer); }, clsTextFile::ErrRead, "Unable to Read File '" + path + "'");
}

TEST(TextFile, OpenFailuresNameTheFile)
{
    TempFolder folder;
    const QString missing = folder.file("missing.txt");
    clsTextFile file;
    file.setFilename(missing);
    expectTextFileError([&] { file.OpenFile(); }, clsTextFile::ErrFileNotFound, "Unable to Find File '" + missing + "'");
    EXPECT_GE(file.FileNum(), 1);  // the number is taken before the open fails
    EXPECT_FALSE(FileTable::IsOpen(file.FileNum()));

    file.setFilename(QString());
    expectTextFileError([&] { file.OpenFile(); }, clsTextFile::ErrNoFileName, "Unable to Open File - No File Name");

    // Other failures keep the runtime's number and carry its description.
    const QString noFolder = folder.file("nowhere/file.txt");
    file.setFilename(noFolder);
    try {
        file.OpenFile();
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), RuntimeError::PathNotFound);
        EXPECT_EQ(error.source(), "TextFile Object");
        EXPECT_EQ(error.description(), "TextFile Error - Path not found - '" + noFolder + "'");
    }
}

TEST(TextFile, WriteModeRefusesAnExistingFileUnlessOverwriteIsSet)
{
    TempFolder folder;
    const QString path = folder.file("out.txt");
    writeBytes(path, "old content\r\n");

    clsTextFile file;
    file.setFilename(path);
    file.setAccessMode(clsTextFile::ModeWrite);
    expectTextFileError([&] { file.OpenFile(); }, clsTextFile::ErrAlreadyExists,
                        "Unable to Open File '" + path + "' - Already Exists");
    EXPECT_EQ(readBytes(path), "old content\r\n");

    file.setOverwrite(true);
    EXPECT_TRUE(file.OpenFile());
    EXPECT_TRUE(file.CloseFile());
    EXPECT_EQ(readBytes(path), QByteArray());
}

TEST(TextFile, WriteLineEndsLinesWithCrLfInTheAnsiCodePage)
{
    TempFolder folder;
    const QString path = folder.file("out.txt");
    {
        auto file = openFile(path, clsTextFile::ModeWrite);
        EXPECT_TRUE(file->WriteLine(QStringLiteral(u"café €5")));
        EXPECT_TRUE(file->WriteLine(QString()));
        EXPECT_TRUE(file->WriteLine(QStringLiteral(u"Ω")));
        EXPECT_TRUE(file->CloseFile());
    }
    EXPECT_EQ(readBytes(path), QByteArray("caf\xE9 \x80" "5\r\n\r\n?\r\n"));

    // Append mode adds to the file, and creates one that is not there.
    {
        auto file = openFile(path, clsTextFile::ModeAppend);
        EXPECT_TRUE(file->WriteLine(QStringLiteral("more")));
        EXPECT_TRUE(file->CloseFile());
    }
    EXPECT_TRUE(readBytes(path).endsWith("?\r\nmore\r\n"));
    const QString fresh = folder.file("fresh.txt");
    {
        auto file = openFile(fresh, clsTextFile::ModeAppend);
        EXPECT_TRUE(file->WriteLine(QStringLiteral("first")));
        EXPECT_TRUE(file->CloseFile());
    }
    EXPECT_EQ(readBytes(fresh), "first\r\n");
}

TEST(TextFile, AccessModeRejectsUnknownModesAndKeepsThePrevious)
{
    clsTextFile file;
    file.setFilename(QStringLiteral("/data/x.txt"));
    file.setAccessMode(clsTextFile::ModeAppend);
    expectTextFileError([&] { file.setAccessMode(3); }, clsTextFile::ErrInvalidAccessMode,
                        "Unable to Open File '/data/x.txt' - Invalid File Acess Mode '3'");
    EXPECT_EQ(file.AccessMode(), clsTextFile::ModeAppend);
    expectTextFileError([&] { file.setAccessMode(-1); }, clsTextFile::ErrInvalidAccessMode,
                        "Unable to Open File '/data/x.txt' - Invalid File Acess Mode '-1'");
}

TEST(TextFile, ErrorBoxShowsTheClassErrorAsItsNegativeNumber)
{
    ScopedScriptedMessages script;
    clsTextFile file;
    try {
        file.setAccessMode(3);
        FAIL() << "no error";
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("frmX.cmdOpen_Click"), error);
    }
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("Error Number:  -2147220499\r"))) << script.last().text.toStdString();
}

TEST(TextFile, ReadsAndWritesNeedTheRightMode)
{
    TempFolder folder;
    const QString path = folder.file("f.txt");
    writeBytes(path, "x\r\n");
    QString buffer;

    auto reader = openFile(path, clsTextFile::ModeRead);
    expectTextFileError([&] { reader->WriteLine(QStringLiteral("y")); }, clsTextFile::ErrNoWriteAccess,
                        "Unable to Write File '" + path + "' - No Write Access");

    auto writer = openFile(folder.file("g.txt"), clsTextFile::ModeWrite);
    const QString noRead = "Unable to Read File '" + folder.file("g.txt") + "' - No Read Access";
    expectTextFileError([&] { writer->ReadLine(buffer); }, clsTextFile::ErrNoReadAccess, noRead);
    expectTextFileError([&] { writer->ReadChunk(buffer); }, clsTextFile::ErrNoReadAccess, noRead);
    expectTextFileError([&] { writer->ReadDelim(buffer); }, clsTextFile::ErrNoReadAccess, noRead);
}

TEST(TextFile, ReadsAndWritesOnAClosedFileReportFileNotOpen)
{
    TempFolder folder;
    const QString path = folder.file("f.txt");
    writeBytes(path, "a\r\nb\r\n");
    auto reader = openFile(path, clsTextFile::ModeRead);
    QString buffer;
    EXPECT_EQ(reader->ReadLine(buffer), 1);
    EXPECT_TRUE(reader->CloseFile());
    expectTextFileError([&] { reader->ReadLine(buffer); }, clsTextFile::ErrReadNotOpen,
                        "Unable to Read File '" + path + "' - File Not Open");

    auto writer = openFile(folder.file("w.txt"), clsTextFile::ModeWrite);
    EXPECT_TRUE(writer->CloseFile());
    expectTextFileError([&] { writer->WriteLine(QStringLiteral("x")); }, clsTextFile::ErrWriteNotOpen,
                        "Unable to Write File '" + folder.file("w.txt") + "' - File Not Open");
}

TEST(TextFile, CloseFileClearsEndOfFileAndNeedsAnOpenedFile)
{
    TempFolder folder;
    const QString path = folder.file("f.txt");
    writeBytes(path, "only\r\n");
    auto file = openFile(path, clsTextFile::ModeRead);
    QString buffer;
    file->ReadLine(buffer);
    EXPECT_TRUE(file->FileEOF());
    EXPECT_TRUE(file->CloseFile());
    EXPECT_FALSE(file->FileEOF());
    EXPECT_TRUE(file->CloseFile());  // closing twice is harmless

    clsTextFile never;
    never.setFilename(QStringLiteral("n.txt"));
    expectTextFileError([&] { never.CloseFile(); }, clsTextFile::ErrClose, "Unable to Close File'n.txt'");
}

TEST(TextFile, ReadChunkReadsFixedSizePiecesWithLineEndsAsText)
{
    TempFolder folder;
    const QString path = folder.file("f.txt");
    writeBytes(path, "ab\r\ncdefg");
    auto file = openFile(path, clsTextFile::ModeRead);
    QString buffer = QStringLiteral("x");
    expectTextFileError([&] { file->ReadChunk(buffer); }, clsTextFile::ErrInvalidBufferSize, "Invalid Buffer Size");
    EXPECT_TRUE(buffer.isEmpty());

    file->setBufferSize(4);
    EXPECT_EQ(file->ReadChunk(buffer), 4);
    EXPECT_EQ(buffer, "ab\r\n");
    EXPECT_EQ(file->ReadChunk(buffer), 4);
    EXPECT_EQ(buffer, "cdef");
    EXPECT_FALSE(file->FileEOF());
    EXPECT_EQ(file->ReadChunk(buffer), 1);
    EXPECT_EQ(buffer, "g");
    EXPECT_TRUE(file->FileEOF());
    EXPECT_EQ(file->ReadChunk(buffer), -1);
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(TextFile, ReadDelimReturnsEveryRecordIncludingTheLast)
{
    struct Case { const char* name; QByteArray bytes; QString delim; long bufferSize; QStringList records; };
    const Case cases[] = {
        {"no end delimiter", "a;bb;ccc", ";", 0, {"a", "bb", "ccc"}},
        {"ends with the delimiter", "a;bb;", ";", 0, {"a", "bb"}},
        {"empty records", ";x;;y", ";", 0, {"", "x", "", "y"}},
        {"small chunks", "alpha;beta;gamma", ";", 2, {"alpha", "beta", "gamma"}},
        {"delimiter across chunks", "ab||cd||e", "||", 3, {"ab", "cd", "e"}},
        {"line ends as delimiter", "one\r\ntwo\r\n", "\r\n", 0, {"one", "two"}},
        {"case-sensitive", "aXbxc", "x", 0, {"aXb", "c"}},
        {"no delimiter at all", "whole", ";", 0, {"whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeBytes(folder.file("in.txt"), c.bytes);
        auto file = openFile(folder.file("in.txt"), clsTextFile::ModeRead);
        file->setBufferDelim(c.delim);
        if (c.bufferSize > 0)
            file->setBufferSize(c.bufferSize);
        QString buffer;
        for (const QString& record : c.records) {
            EXPECT_EQ(file->ReadDelim(buffer), record.size());
            EXPECT_EQ(buffer, record);
        }
        buffer = QStringLiteral("old");
        EXPECT_EQ(file->ReadDelim(buffer), -1);
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST(TextFile, ReadDelimErrors)
{
    TempFolder folder;
    const QString path = folder.file("in.txt");
    writeBytes(path, "a;b");
    auto file = openFile(path, clsTextFile::ModeRead);
    QString buffer;
    expectTextFileError([&] { file->ReadDelim(buffer); }, clsTextFile::ErrInvalidBufferDelim, "Invalid Buffer Delimiter");

    // A chunk error inside the loop is reported as a read error.
    file->setBufferDelim(QStringLiteral(";"));
    file->setBufferSize(0);
    expectTextFileError([&] { file->ReadDelim(buffer); }, clsTextFile::ErrRead, "Unable to Read File '" + path + "'");
}

TEST(TextFile, SettingTheDelimiterResetsTheBufferSize)
{
    clsTextFile file;
    file.setBufferSize(50);
    file.setBufferDelim(QStringLiteral(","));
    EXPECT_EQ(file.BufferSize(), 10000);
    EXPECT_EQ(file.BufferDelim(), ",");
    file.setBufferSize(7);
    EXPECT_EQ(file.BufferSize(), 7);
}

TEST(TextFile, ReopeningStartsTheNewFileAfresh)
{
    TempFolder folder;
    writeBytes(folder.file("one.txt"), "1;rest of one");
    writeBytes(folder.file("two.txt"), "2;x");
    auto file = openFile(folder.file("one.txt"), clsTextFile::ModeRead);
    file->setBufferDelim(QStringLiteral(";"));
    QString buffer;
    EXPECT_EQ(file->ReadDelim(buffer), 1);
    const int firstNumber = file->FileNum();

    file->setFilename(folder.file("two.txt"));
    EXPECT_TRUE(file->OpenFile());
    // The first file was released, so its number is the lowest free one again.
    EXPECT_EQ(file->FileNum(), firstNumber);
    EXPECT_EQ(file->ReadDelim(buffer), 1);
    EXPECT_EQ(buffer, "2");  // nothing left over from the first file
    EXPECT_EQ(file->ReadDelim(buffer), 1);
    EXPECT_EQ(buffer, "x");
}

TEST(TextFile, FileNumbersComeFromTheSharedTable)
{
    TempFolder folder;
    writeBytes(folder.file("f.txt"), "12345");
    int number = 0;
    {
        auto first = openFile(folder.file("f.txt"), clsTextFile::ModeRead);
        auto second = openFile(folder.file("f.txt"), clsTextFile::ModeRead);
        number = first->FileNum();
        EXPECT_GE(number, 1);
        EXPECT_NE(second->FileNum(), number);
        EXPECT_TRUE(FileTable::IsOpen(number));
        EXPECT_EQ(FileTable::LOF(number), 5);
        EXPECT_TRUE(first->CloseFile());
        EXPECT_FALSE(FileTable::IsOpen(number));
        EXPECT_EQ(FileTable::FreeFile(), number);
        try {
            FileTable::LOF(number);
            ADD_FAILURE() << "length of a closed file";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 52);
        }
        number = second->FileNum();
    }
    // A dropped object gives its number back.
    EXPECT_FALSE(FileTable::IsOpen(number));
}

TEST(TextFile, OpenFailsWithNoFreeHandleWhenEveryNumberIsTaken)
{
    TempFolder folder;
    writeBytes(folder.file("f.txt"), "x");
    std::vector<std::unique_ptr<clsTextFile>> open;
    while (FileTable::FreeFile() != 0)
        open.push_back(openFile(folder.file("f.txt"), clsTextFile::ModeRead));
    EXPECT_LE(open.size(), static_cast<std::size_t>(FileTable::MaxFiles));

    clsTextFile file;
    file.setFilename(folder.file("f.txt"));
    expectTextFileError([&] { file.OpenFile(); }, clsTextFile::ErrNoFreeHandle,
                        "Unable to Open File '" + folder.file("f.txt") + "' - No Free Handle");
    open.clear();
    EXPECT_TRUE(file.OpenFile());
}

} // namespace
