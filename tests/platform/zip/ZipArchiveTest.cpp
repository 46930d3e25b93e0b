// Zip archives: written whole or not at all, read back by another zip
// program, tested through every checksum, and extracted without any entry
// leaving the folder.

#include "platform/runtime/AppError.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace ziparchive;

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Every file below a folder with its bytes, by relative path.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// An archive made with libzip itself, with names and kinds the program never
// writes.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    bool link = false;
};
void writeRawArchive(const QString& path, const QList<RawEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const RawEntry& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.constData(), source, 0);
        ASSERT_GE(index, 0) << e.name.constData();
        if (e.link) {
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(source.file(QStringLiteral("in"))));
        files = {
            {QStringLiteral("DATA.MDB"), randomBytes(3 * 1024 * 1024, 1)},
            {QStringLiteral("System.MDB"), QByteArray(200000, 'a') + "end"},
            {QStringLiteral("empty.txt"), QByteArray()},
            {QStringLiteral("notes é.txt"), QByteArray("caf\xc3\xa9\n")},
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it) { writeBytes(inFile(it.key()), it.value()); }
    }

    QString inFile(const QString& name) const { return source.file(QStringLiteral("in/") + name); }
    QList<Source> sources() const
    {
        QList<Source> list;
        for (auto it = files.cbegin(); it != files.cend(); ++it) { list.append({it.key(), inFile(it.key())}); }
        return list;
    }
    QString archive() const { return target.file(QStringLiteral("QZ071504.QZB")); }

    TempFolder source;
    TempFolder target;
    QMap<QString, QByteArray> files;
};

TEST_F(ZipArchiveTest, AnArchiveHoldsEveryFileAndExtractsToTheSameBytes)
{
    QList<std::pair<qint64, qint64>> steps;
    QStringList prepared;
    WriteOptions options;
    options.progress = [&](qint64 done, qint64 total) { steps.append({done, total}); };
    options.prepareFile = [&](const QString& file) {
        prepared.append(file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    };
    // The descriptor of a file is read without being closed.
    const int held = ::open(QFile::encodeName(inFile(QStringLiteral("DATA.MDB"))).constData(), O_RDONLY);
    QList<Source> list = sources();
    list[0].descriptor = held;
    writeArchive(archive(), list, options);
    EXPECT_NE(::fcntl(held, F_GETFD), -1) << "descriptor closed";
    ::close(held);

    // Only the archive is left in its folder, with the mode the caller gave it
    // both before any byte was written and before it took its name.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZ071504.QZB")});
    ASSERT_EQ(prepared.size(), 2);
    EXPECT_NE(prepared[0], archive());
    EXPECT_EQ(QFileInfo(archive()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // Progress by bytes, never backwards, ending at the total.
    const qint64 total = 3 * 1024 * 1024 + 200003 + 6;
    ASSERT_FALSE(steps.isEmpty());
    for (int i = 1; i < steps.size(); ++i) { EXPECT_LE(steps[i - 1].first, steps[i].first); }
    EXPECT_EQ(steps.last(), std::make_pair(total, total));

    // Another zip program reads it as sound.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive()});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().constData();

    Reader reader(archive());
    const TestResult result = reader.test();
    EXPECT_EQ(result.code, 0) << result.reason.toStdString();
    ASSERT_EQ(result.entries.size(), 4);
    EXPECT_EQ(result.entries[0].name, QStringLiteral("DATA.MDB"));

    TempFolder out;
    QStringList made;
    reader.extractTo(out.path(), {}, [&](const QString& file) {
        made.append(QFileInfo(file).fileName());
        EXPECT_EQ(QFileInfo(file).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    });
    EXPECT_EQ(contentsOf(out.path()), files);
    EXPECT_EQ(made.size(), 4);
    // A zip entry keeps its time to two seconds.
    EXPECT_LE(std::abs(QFileInfo(out.file(QStringLiteral("System.MDB"))).lastModified().toSecsSinceEpoch()
                       - QFileInfo(inFile(QStringLiteral("System.MDB"))).lastModified().toSecsSinceEpoch()),
              2);
}

// A failed write leaves the archive that was there as it was, and no file of
// its own behind.
TEST_F(ZipArchiveTest, AFailedWriteLeavesTheOldArchiveAndNoTemporaryFile)
{
    writeArchive(archive(), {{QStringLiteral("old.txt"), inFile(QStringLiteral("System.MDB"))}});
    const QByteArray old = readBytes(archive());

    struct Case {
        const char* what;
        std::function<void()> write;
        long number;
    };
    const QList<Case> cases = {
        {"a file that is not there",
         [&] {
             QList<Source> list = sources();
             list.append({QStringLiteral("gone.txt"), inFile(QStringLiteral("gone.txt"))});
             writeArchive(archive(), list);
         },
         RuntimeError::PathNotFound},
        {"the disk fills (a file-size limit)",
         [&] {
             FileSizeLimit limit(256 * 1024);
             writeArchive(archive(), sources());
         },
         DiskFull},
        {"a folder that is not there",
         [&] { writeArchive(target.file(QStringLiteral("none/x.qzb")), sources()); },
         RuntimeError::PathNotFound},
    };
    for (const Case& c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.what << ": written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description().toStdString();
        }
        EXPECT_EQ(readBytes(archive()), old) << c.what;
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("QZ071504.QZB")})
            << c.what;
    }
    EXPECT_THROW(writeArchive(archive(), {}), AppError);
    EXPECT_EQ(readBytes(archive()), old);
}

// Damaged archives fail the test with a reason, and their extraction is
// refused or stops with an error, never a success.
TEST_F(ZipArchiveTest, DamagedArchivesFailTheTest)
{
    writeArchive(archive(), sources());
    const QByteArray whole = readBytes(archive());
    QByteArray flipped = whole;
    // A byte inside the first entry's compressed data.
    flipped[200] = char(flipped[200] ^ 0x55);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"cut short", whole.left(whole.size() / 2)},
        {"a changed byte", flipped},
        {"not an archive", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        writeBytes(archive(), c.bytes);
        Reader reader(archive());
        const TestResult result = reader.test();
        EXPECT_NE(result.code, 0) << c.what;
        EXPECT_FALSE(result.reason.isEmpty()) << c.what;
        TempFolder out;
        EXPECT_THROW(reader.extractTo(out.path()), AppError) << c.what;
    }
    Reader missing(target.file(QStringLiteral("none.qzb")));
    EXPECT_NE(missing.test().code, 0);
}

// No entry is ever written outside the folder it is extracted into: names
// that climb out, absolute names and links are refused before anything is
// written, and so is an entry that is there twice.
TEST_F(ZipArchiveTest, EntriesThatLeaveTheFolderAreRefused)
{
    struct Case {
        const char* what;
        QList<RawEntry> entries;
        int code;
    };
    const QList<Case> cases = {
        {"parent folder", {{"DATA.MDB", "ok"}, {"../escaped.txt", "bad"}}, UnsafeEntry},
        {"deeper climb", {{"a/../../escaped.txt", "bad"}}, UnsafeEntry},
        {"absolute name", {{"/tmp/escaped.txt", "bad"}}, UnsafeEntry},
        {"link", {{"DATA.MDB", "/etc/passwd", true}}, UnsafeEntry},
        {"twice in other case", {{"DATA.MDB", "one"}, {"data.mdb", "two"}}, DuplicateEntry},
    };
    for (const Case& c : cases) {
        TempFolder parent;
        const QString folder = parent.file(QStringLiteral("target"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeRawArchive(target.file(QStringLiteral("hostile.zip")), c.entries);
        Reader reader(target.file(QStringLiteral("hostile.zip")));
        const TestResult result = reader.test();
        EXPECT_EQ(result.code, c.code) << c.what << ": " << result.reason.toStdString();
        EXPECT_THROW(reader.extractTo(folder), AppError) << c.what;
        EXPECT_EQ(contentsOf(parent.path()), (QMap<QString, QByteArray>{})) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped.txt"))) << c.what;
    }

    // Folders inside the archive stay inside the folder.
    writeRawArchive(target.file(QStringLiteral("nested.zip")), {{"sub/", ""}, {"sub/x/y.txt", "deep"}, {"./z.txt", "z"}});
    Reader nested(target.file(QStringLiteral("nested.zip")));
    EXPECT_TRUE(nested.test().ok());
    TempFolder out;
    nested.extractTo(out.path());
    EXPECT_EQ(contentsOf(out.path()),
              (QMap<QString, QByteArray>{{QStringLiteral("sub/x/y.txt"), "deep"}, {QStringLiteral("z.txt"), "z"}}));

    for (const char* name : {"DATA.MDB", "a/b.txt", "./x", "a..b", "..a"}) {
        EXPECT_TRUE(isSafeEntryName(QString::fromUtf8(name))) << name;
    }
    for (const char* name : {"", "/", "..", "../x", "a/../../x", "/etc/x", "a/.."}) {
        EXPECT_FALSE(isSafeEntryName(QString::fromUtf8(name))) << name;
    }
}

TEST_F(ZipArchiveTest, AnExtractionThatFillsTheDiskStopsWithDiskFull)
{
    writeArchive(archive(), sources());
    Reader reader(archive());
    TempFolder out;
    FileSizeLimit limit(512 * 1024);
    try {
        reader.extractTo(out.path());
        ADD_FAILURE() << "extracted past the limit";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), DiskFull) << e.description().toStdString();
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Disk full: the file '"))) << e.description().toStdString();
    }
}

} // namespace
