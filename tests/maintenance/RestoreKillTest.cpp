// A restore is one step that happened or did not: killed at any of its
// steps, the folder holds, once settled as the next start settles it, either
// every file it had or every file of the archive, never a mix, and nothing
// of the work is left behind; a killed backup leaves the archive that was
// there, and what it left is removed at the next run. An archive is only
// restored when every database in it is one of ours that this program can
// read, and never through a link of the data folder.

#include "core/DataFolderSettling.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/RestoreJournal.h"
#include "platform/runtime/AppError.h"
#include "platform/zip/ZipArchive.h"
#include "schema/FolderState.h"
#include "tests/core/DataFolder.h"
#include "tests/maintenance/ArchiveFolders.h"
#include "tests/maintenance/ProbeRuns.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>

using namespace maintenance;

namespace {

const QStringList kDatabases = {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"),
                                QStringLiteral("Contracts.MDB"), QStringLiteral("SECURE.MDW")};

// The databases of a folder, by name, with their bytes.
QMap<QString, QByteArray> databasesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : kDatabases) { files.insert(name, readBytes(folder + name)); }
    return files;
}

void copyFiles(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        ASSERT_TRUE(QFile::copy(from + name, to + name)) << name.toStdString();
    }
}

// Work folders of backups and restores, the restore journal, and archives
// written under a temporary name.
QStringList leftoversIn(const QString& folder)
{
    QStringList left;
    for (const QString& name : entriesOf(folder)) {
        if (name.startsWith(QLatin1String(".backup-")) || name.startsWith(QLatin1String(".restore-"))
            || name.startsWith(QLatin1String(".replaced-")) || name.contains(QLatin1String(".qzpart."))) {
            left << name;
        }
    }
    if (QFileInfo::exists(folder + QStringLiteral(".restore/journal"))) { left << QStringLiteral(".restore/journal"); }
    return left;
}

class ArchiveKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive holds the folder as it stood last night.
        folder.execute(QStringLiteral("DATA.MDB"),
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                      "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, "
                                      "Description) SELECT 1, i, i, 1, printf('line %05d', i) FROM n"));
        writeBytes(folder.file(QStringLiteral("notes.txt")), QByteArray("last night's notes\n"));
        BackupDataFolder(folder.path(), archive());
        archived = databasesOf(folder.path());
        // This morning every database has changed.
        folder.execute(QStringLiteral("DATA.MDB"), QStringLiteral("DELETE FROM tblOrderDetail WHERE CustNum > 10"));
        folder.setDefault(QStringLiteral("UseSameNameonBackup"), -1);
        folder.execute(QStringLiteral("Contracts.MDB"), QStringLiteral("INSERT INTO tblContracts VALUES (7)"));
        writeBytes(folder.file(QStringLiteral("notes.txt")), QByteArray("this morning's notes\n"));
        current = databasesOf(folder.path());
        for (const QString& name : {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"), QStringLiteral("Contracts.MDB")}) {
            ASSERT_NE(current.value(name), archived.value(name)) << name.toStdString();
        }
    }

    QString archive() const { return archives.file(QStringLiteral("QZ071504.QZB")); }
    // A restore that runs to its end into a copy of the folder: its steps.
    ProbeRun wholeRestore()
    {
        copyFiles(folder.path(), wholeRun.path());
        return runProbe({QStringLiteral("restore"), archive(), wholeRun.path()}, 0);
    }

    DataFolder folder;
    TempFolder wholeRun;
    TempFolder archives;
    QMap<QString, QByteArray> archived;
    QMap<QString, QByteArray> current;
};

TEST_F(ArchiveKillTest, ARestoreKilledAtAnyStepIsUndoneOrFinishedWhole)
{
    const ProbeRun whole = wholeRestore();
    ASSERT_FALSE(whole.killed) << whole.output.toStdString();
    ASSERT_GT(whole.steps, 5) << whole.output.toStdString();

    RandomSteps steps(whole.steps);
    SCOPED_TRACE(steps.seed());
    int undone = 0;
    int finished = 0;
    for (int run = 0; run < 50; ++run) {
        const int killAt = steps.next();
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        TempFolder target;
        copyFiles(folder.path(), target.path());
        const ProbeRun killed = runProbe({QStringLiteral("restore"), archive(), target.path()}, killAt);
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();

        // The next start settles the folder before it opens anything.
        maintenance::settleDataFolder(target.path());
        const QMap<QString, QByteArray> settled = databasesOf(target.path());
        if (settled == current) {
            ++undone;
            EXPECT_EQ(readBytes(target.file(QStringLiteral("notes.txt"))), QByteArray("this morning's notes\n"));
        } else if (settled == archived) {
            ++finished;
            EXPECT_EQ(readBytes(target.file(QStringLiteral("notes.txt"))), QByteArray("last night's notes\n"));
        } else {
            QStringList mixed;
            for (const QString& name : kDatabases) {
                mixed << name + (settled.value(name) == current.value(name) ? QStringLiteral(": this morning")
                                 : settled.value(name) == archived.value(name) ? QStringLiteral(": the archive's")
                                                                               : QStringLiteral(": neither"));
            }
            ADD_FAILURE() << "a mix: " << mixed.join(QStringLiteral(", ")).toStdString();
        }
        EXPECT_TRUE(leftoversIn(target.path()).isEmpty()) << leftoversIn(target.path()).join(u' ').toStdString();
        // No log of one time beside a database of the other.
        for (const QString& name : entriesOf(target.path())) {
            EXPECT_FALSE(name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-journal")))
                << name.toStdString();
        }
    }
    EXPECT_GT(undone, 0);
    EXPECT_GT(finished, 0);
}

TEST_F(ArchiveKillTest, ABackupKilledAtAnyStepLeavesTheArchiveAndNothingElse)
{
    const QByteArray lastNight = readBytes(archive());
    // A reader of an older moment keeps the log out of the file: the backup
    // copies the databases through its work folder.
    Session writer(folder.file(QStringLiteral("DATA.MDB")));
    ASSERT_TRUE(writer.exec("PRAGMA journal_mode=WAL"));
    Session reader(folder.file(QStringLiteral("DATA.MDB")));
    ASSERT_TRUE(reader.exec("BEGIN"));
    ASSERT_GT(reader.count("SELECT count(*) FROM tblOrderDetail"), 0);
    ASSERT_TRUE(writer.exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem) VALUES (1, 900, 900, 1)"));

    TempFolder scratch;
    const ProbeRun whole = runProbe({QStringLiteral("backup"), folder.path(), scratch.file(QStringLiteral("count.qzb"))}, 0);
    ASSERT_FALSE(whole.killed) << whole.output.toStdString();
    ASSERT_GT(whole.steps, 2) << whole.output.toStdString();

    RandomSteps steps(whole.steps);
    SCOPED_TRACE(steps.seed());
    int leftBehind = 0;
    for (int run = 0; run < 30; ++run) {
        const int killAt = steps.next();
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        const ProbeRun killed = runProbe({QStringLiteral("backup"), folder.path(), archive()}, killAt);
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();
        // The archive of that name is never a half one.
        EXPECT_EQ(readBytes(archive()), lastNight);
        leftBehind += int(leftoversIn(folder.path()).size() + leftoversIn(archives.path()).size());
    }
    EXPECT_GT(leftBehind, 0) << "no kill left anything: the test did not reach the work";

    // The next start removes what the backups left, in the data folder and
    // beside the archive.
    maintenance::settleDataFolder(folder.path());
    EXPECT_TRUE(leftoversIn(folder.path()).isEmpty()) << leftoversIn(folder.path()).join(u' ').toStdString();
    EXPECT_TRUE(leftoversIn(archives.path()).isEmpty()) << leftoversIn(archives.path()).join(u' ').toStdString();
    reader.exec("COMMIT");
    BackupDataFolder(folder.path(), archive());
    EXPECT_EQ(QDir(archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZ071504.QZB")});
    EXPECT_TRUE(DataFolderRestore(archive()).test().ok());
}

// The settling a start runs, as the maintenance subsystem installs it,
// settles what a restore killed among its renames left.
TEST_F(ArchiveKillTest, TheStartSettlesAFolderThroughTheInstalledSettler)
{
    const ProbeRun whole = wholeRestore();
    ASSERT_GT(whole.steps, 5) << whole.output.toStdString();
    // Halfway: the journal is written and files are moving.
    const ProbeRun killed = runProbe({QStringLiteral("restore"), archive(), folder.path()}, whole.steps / 2 + 1);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(folder.file(QStringLiteral(".restore/journal"))));

    installDataFolderSettling();
    ::settleDataFolder(folder.path());
    setDataFolderSettler({});
    const QMap<QString, QByteArray> settled = databasesOf(folder.path());
    EXPECT_TRUE(settled == current || settled == archived);
    EXPECT_TRUE(leftoversIn(folder.path()).isEmpty()) << leftoversIn(folder.path()).join(u' ').toStdString();
}

// What a start runs, as the maintenance subsystem installs it, removes what
// killed backups left: their work folders in the data folder, and the half
// archives beside the archives they were writing, in every folder backups
// wrote to (whatever the store: a start on the shop's server has no data
// folder). A half archive that a backup of another program is writing stays.
TEST_F(ArchiveKillTest, TheStartRemovesWhatKilledBackupsLeft)
{
    TempFolder otherArchives;
    BackupDataFolder(folder.path(), otherArchives.file(QStringLiteral("QZ071604.QZB")));
    TempFolder writing;
    BackupDataFolder(folder.path(), writing.file(QStringLiteral("QZ071704.QZB")));
    const auto leave = [](const QString& path) { writeBytes(path, QByteArray("PK\x03\x04 half an archive")); };
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral(".backup-Ab12Cd"))));
    leave(folder.file(QStringLiteral(".backup-Ab12Cd/DATA.MDB")));
    leave(archives.file(QStringLiteral("QZ071504.QZB.qzpart.Xy12Ab")));
    leave(archives.file(QStringLiteral("QZ071504.QZB.qzpart.Xy12Ab.Qw34Er")));
    leave(otherArchives.file(QStringLiteral("QZ071604.QZB.qzpart.Mn56Op")));
    // Notes of the person's own, whatever their names, stay.
    leave(archives.file(QStringLiteral("notes.qzpart.txt")));

    installDataFolderSettling();
    {
        // Another program's backup writes its archive meanwhile.
        const ziparchive::ArchiveFolderHold backupAtWork(writing.path());
        leave(writing.file(QStringLiteral("QZ071704.QZB.qzpart.Gh78Ij")));
        ::settleDataFolder(folder.path());
    }
    EXPECT_TRUE(leftoversIn(folder.path()).isEmpty()) << leftoversIn(folder.path()).join(u' ').toStdString();
    EXPECT_EQ(leftoversIn(archives.path()), QStringList{QStringLiteral("notes.qzpart.txt")});
    EXPECT_TRUE(leftoversIn(otherArchives.path()).isEmpty()) << leftoversIn(otherArchives.path()).join(u' ').toStdString();
    EXPECT_EQ(leftoversIn(writing.path()), QStringList{QStringLiteral("QZ071704.QZB.qzpart.Gh78Ij")});

    // A start on the shop's server: the archives' folders alone.
    ::settleDataFolder(QString());
    setDataFolderSettler({});
    EXPECT_TRUE(leftoversIn(writing.path()).isEmpty()) << leftoversIn(writing.path()).join(u' ').toStdString();
    EXPECT_TRUE(DataFolderRestore(archive()).test().ok());
}

// An archive is restored only when each of the three databases in it is a
// whole database of this program, at a version this program reads, and only
// into real folders of the data folder: anything else is refused before a
// file of the folder moves, and nothing is written outside it.
TEST_F(ArchiveKillTest, AnArchiveIsRestoredOnlyWhenEveryDatabaseIsOneThisProgramReads)
{
    TempFolder outside;
    const QString link = folder.file(QStringLiteral("reports"));
    const auto sql = [](const QString& path, const QByteArray& statement) { Session(path).exec(statement.constData()); };
    struct Case {
        const char* name;
        std::function<void(const QString& parts, QStringList& names)> make;
        const char* reason;
    };
    const QList<Case> cases = {
        {"text as DATA.MDB",
         [](const QString& parts, QStringList&) { writeBytes(parts + QStringLiteral("DATA.MDB"), QByteArray(5000, 'x')); },
         "DATA.MDB is not a whole database"},
        {"no System.MDB", [](const QString&, QStringList& names) { names.removeAll(QStringLiteral("System.MDB")); },
         "holds no System.MDB"},
        {"a DATA.MDB of a newer program",
         [&](const QString& parts, QStringList&) {
             sql(parts + QStringLiteral("DATA.MDB"),
                 QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = 99").arg(schema::kApplicationId).toUtf8());
         },
         "newer program"},
        {"a folder of a newer program",
         [&](const QString& parts, QStringList&) {
             sql(parts + QStringLiteral("System.MDB"),
                 "CREATE TABLE DBVersion (RecordNum INTEGER, DBVersion INTEGER); INSERT INTO DBVersion VALUES (1, 99)");
         },
         "newer program"},
        {"another program's database as Contracts.MDB",
         [&](const QString& parts, QStringList&) { sql(parts + QStringLiteral("Contracts.MDB"), "PRAGMA application_id = 7"); },
         "another program"},
        {"a folder of the data folder that is a link",
         [&](const QString& parts, QStringList& names) {
             QDir().mkpath(parts + QStringLiteral("reports"));
             writeBytes(parts + QStringLiteral("reports/labels.rpt"), QByteArray("a report"));
             names << QStringLiteral("reports/labels.rpt");
             ASSERT_TRUE(QFile::link(QDir::cleanPath(outside.path()), link));
         },
         "is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder parts;
        QStringList names = kDatabases;
        for (const QString& name : names) { writeBytes(parts.file(name), archived.value(name)); }
        c.make(parts.path(), names);
        QList<ziparchive::Source> sources;
        for (const QString& name : names) { sources.append({name, parts.file(name)}); }
        const QString crafted = archives.file(QStringLiteral("crafted.qzb"));
        QFile::remove(crafted);
        ziparchive::writeArchive(crafted, sources);

        const QMap<QString, QByteArray> before = contentsOf(folder.path());
        DataFolderRestore restore(crafted);
        ASSERT_TRUE(restore.test().ok());
        try {
            restore.restoreInto(folder.path());
            ADD_FAILURE() << "restored";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ziparchive::ArchiveDamaged);
            EXPECT_TRUE(error.description().contains(QLatin1String(c.reason))) << error.description().toStdString();
        }
        EXPECT_TRUE(contentsOf(folder.path()) == before);
        EXPECT_TRUE(leftoversIn(folder.path()).isEmpty()) << leftoversIn(folder.path()).join(u' ').toStdString();
        EXPECT_TRUE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // A file of the folder that is a link is replaced as an entry, never written through.
    QFile::remove(link);
    writeBytes(outside.file(QStringLiteral("notes.txt")), QByteArray("kept elsewhere"));
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("notes.txt"))));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("notes.txt")), folder.file(QStringLiteral("notes.txt"))));
    DataFolderRestore(archive()).restoreInto(folder.path());
    EXPECT_TRUE(databasesOf(folder.path()) == archived);
    EXPECT_FALSE(QFileInfo(folder.file(QStringLiteral("notes.txt"))).isSymLink());
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("notes.txt"))), QByteArray("last night's notes\n"));
    EXPECT_EQ(readBytes(outside.file(QStringLiteral("notes.txt"))), QByteArray("kept elsewhere"));
}

} // namespace
