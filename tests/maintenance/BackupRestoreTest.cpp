// Backup of a data folder into an archive and its restore: the databases come
// back byte for byte, a write made while the backup runs stays out of the
// archive, and a damaged archive, a full disk or an entry that would leave
// the folder is refused with the folder as it was. Then the two windows as a
// person uses them, with the databases closed and opened again, on a data
// folder and on the shop's server.

#include "core/DataFolderRoster.h"
#include "core/clsData.h"
#include "core/CommonDialog.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/ServerArchive.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmRestore.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/DatabaseFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/zip/ZipArchive.h"
#include "tests/core/DataFolder.h"
#include "tests/maintenance/ArchiveFolders.h"
#include "tests/maintenance/SmallShop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using namespace maintenance;

namespace {

const QStringList kFiles = {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"), QStringLiteral("Contracts.MDB"),
                            QStringLiteral("SECURE.MDW")};

class BackupTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            GTEST_SKIP() << "a data folder's backup copies its files into the archive and its restore writes them back "
                            "into the folder; the shop's server is dumped and restored whole in its schemas (ServerCare)";
        }
        folder.execute(QStringLiteral("DATA.MDB"),
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                      "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, "
                                      "Description) SELECT 1, i, i, 1, printf('line %05d %s', i, hex(randomblob(48))) FROM n"));
        folder.addCounter(QStringLiteral("OrderNum"), 2000);
        writeBytes(folder.file(QStringLiteral("notes.txt")), QByteArray("kept beside the databases\n"));
    }
    void TearDown() override { gclsData.reset(); }

    QString dataFile() const { return folder.file(QStringLiteral("DATA.MDB")); }
    QString archive() const { return target.file(QStringLiteral("QZ071504.QZB")); }
    qint64 lines(const QString& path)
    {
        return OtherWorkstation(path).scalar(QStringLiteral("SELECT count(*) FROM tblOrderDetail")).toLongLong();
    }

    DataFolder folder;
    TempFolder target;
    ScopedScriptedMessages messages;
};

TEST_P(BackupTest, ARestoredFolderHoldsTheDatabasesByteForByte)
{
    std::vector<std::pair<qint64, qint64>> progress;
    BackupDataFolder(folder.path(), archive(), [&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    const QMap<QString, QByteArray> backedUp = contentsOf(folder.path());
    for (const QString& name : kFiles) { ASSERT_TRUE(backedUp.contains(name)) << name.toStdString(); }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    for (size_t i = 1; i < progress.size(); ++i) { EXPECT_LE(progress[i - 1].first, progress[i].first); }
    // The archive is only for the folder's owner and group.
    EXPECT_EQ(QFileInfo(archive()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    // The day after: rows gone, a file lost, a new file made.
    folder.execute(QStringLiteral("DATA.MDB"), QStringLiteral("DELETE FROM tblOrderDetail WHERE CustNum > 10"));
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Contracts.MDB"))));
    writeBytes(folder.file(QStringLiteral("later.txt")), QByteArray("made after the backup"));

    DataFolderRestore restore(archive());
    ASSERT_TRUE(restore.test().ok());
    restore.restoreInto(folder.path());

    QMap<QString, QByteArray> restored = contentsOf(folder.path());
    // A file the archive does not hold stays.
    EXPECT_EQ(restored.take(QStringLiteral("later.txt")), QByteArray("made after the backup"));
    EXPECT_EQ(restored.keys(), backedUp.keys());
    for (auto it = backedUp.cbegin(); it != backedUp.cend(); ++it) {
        EXPECT_TRUE(restored.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
    }
    EXPECT_EQ(lines(dataFile()), 2000);
    EXPECT_EQ(entriesOf(folder.path()).filter(QLatin1String(".restore-")).size(), 0);
    EXPECT_EQ(entriesOf(folder.path()).filter(QLatin1String(".replaced-")).size(), 0);
}

// The archive holds each database as it stood when the backup began, also
// when another workstation writes while the archive is written: through the
// file itself when its log is all in it, through a copy of that moment when
// a reader of an older moment keeps the log from going into the file.
TEST_P(BackupTest, AWriteDuringTheBackupStaysOutOfTheArchive)
{
    struct Case {
        const char* name;
        bool olderReader;
    };
    for (const Case& c : {Case{"log all in the file", false}, Case{"log held by an older reader", true}}) {
        SCOPED_TRACE(c.name);
        OtherWorkstation writer(dataFile(), 5000);
        const auto count = [](OtherWorkstation& on, const char* sql) {
            return on.scalar(QString::fromLatin1(sql)).toLongLong();
        };
        ASSERT_TRUE(writer.tryExecute(QStringLiteral("UPDATE tblOrderDetail SET Description = 'before' WHERE CustNum = 1")));
        // A reader of an older moment: the file as it stood before the next write.
        std::unique_ptr<dao::file::HeldMoment> reader;
        if (c.olderReader) {
            reader = dao::file::HeldMoment::hold(dataFile(), 5000);
            ASSERT_NE(reader, nullptr);
            ASSERT_TRUE(writer.tryExecute(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, "
                                                         "OrderLineItem) VALUES (1, 5000, 5000, 1)")));
        }
        const qint64 atStart = count(writer, "SELECT count(*) FROM tblOrderDetail");

        bool wrote = false;
        QFile::remove(archive());
        BackupDataFolder(folder.path(), archive(), [&](qint64, qint64) {
            if (!wrote) {
                wrote = writer.tryExecute(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, "
                                                         "OrderLineItem) VALUES (1, 9000, 9000, 1)"));
                wrote = wrote
                        && writer.tryExecute(QStringLiteral("UPDATE tblOrderDetail SET Description = 'during' WHERE CustNum = 1"));
            }
        });
        EXPECT_TRUE(wrote);
        EXPECT_EQ(count(writer, "SELECT count(*) FROM tblOrderDetail"), atStart + 1);
        reader.reset();

        TempFolder elsewhere;
        DataFolderRestore restore(archive());
        restore.restoreInto(elsewhere.path());
        // No log of the live file went into the archive.
        EXPECT_FALSE(QFileInfo::exists(elsewhere.file(QStringLiteral("DATA.MDB-wal"))));
        EXPECT_NO_THROW(dao::file::check(elsewhere.file(QStringLiteral("DATA.MDB")), true, {}, QStringLiteral("restored")));
        OtherWorkstation restored(elsewhere.file(QStringLiteral("DATA.MDB")));
        EXPECT_EQ(count(restored, "SELECT count(*) FROM tblOrderDetail"), atStart);
        EXPECT_EQ(count(restored, "SELECT count(*) FROM tblOrderDetail WHERE Description = 'before'"), 1);
        EXPECT_EQ(count(restored, "SELECT count(*) FROM tblOrderDetail WHERE CustNum = 9000"), 0);
        EXPECT_EQ(entriesOf(folder.path()).filter(QLatin1String(".backup-")).size(), 0);
        ASSERT_TRUE(writer.tryExecute(QStringLiteral("DELETE FROM tblOrderDetail WHERE CustNum IN (5000, 9000)")));
    }
}

TEST_P(BackupTest, AFailedBackupLeavesTheOldArchiveAsItWas)
{
    writeBytes(archive(), QByteArray("last week's archive"));
    {
        // Room for the databases' shared-memory files, not for the archive.
        FileSizeLimit limit(48 * 1024);
        try {
            BackupDataFolder(folder.path(), archive());
            ADD_FAILURE() << "a backup past the disk's room reported no failure";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ziparchive::DiskFull) << error.description().toStdString();
        }
    }
    EXPECT_EQ(readBytes(archive()), QByteArray("last week's archive"));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZ071504.QZB")});

    TempFolder empty;
    try {
        BackupDataFolder(empty.path(), archive());
        ADD_FAILURE() << "an empty folder was backed up";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 53);
    }
    EXPECT_EQ(readBytes(archive()), QByteArray("last week's archive"));
}

// A damaged archive, one whose extraction fills the disk and one with an
// entry that would leave the folder: each refused, the folder as it was, no
// work folder left and nothing written outside it.
TEST_P(BackupTest, ARefusedRestoreLeavesTheFolderAsItWas)
{
    BackupDataFolder(folder.path(), archive());
    const QByteArray sound = readBytes(archive());
    folder.execute(QStringLiteral("DATA.MDB"), QStringLiteral("DELETE FROM tblOrderDetail WHERE CustNum > 10"));
    const QMap<QString, QByteArray> before = contentsOf(folder.path());

    const auto damaged = [&] {
        QByteArray bytes = sound;
        // Bytes in the middle of the data database's compressed data.
        for (int i = 0; i < 64; ++i) { bytes[bytes.size() / 3 + i] = char(bytes[bytes.size() / 3 + i] ^ 0x5a); }
        writeBytes(archive(), bytes);
    };
    const auto escaping = [&] {
        QFile::remove(archive());
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const char* name : {"DATA.MDB", "../escaped.txt"}) {
            static const char data[] = "written by the archive";
            zip_file_add(zip, name, zip_source_buffer(zip, data, sizeof data - 1, 0), ZIP_FL_ENC_UTF_8);
        }
        zip_close(zip);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        bool testFails;
        long number;
        unsigned long long sizeLimit;  // 0: no limit
    };
    const QList<Case> cases = {
        {"damaged archive", damaged, true, ziparchive::ArchiveDamaged, 0},
        {"disk full", [&] { writeBytes(archive(), sound); }, false, ziparchive::DiskFull, 16 * 1024},
        {"entry outside the folder", escaping, true, ziparchive::ArchiveDamaged, 0},
    };
    const QString outside = QFileInfo(folder.path()).dir().absoluteFilePath(QStringLiteral("escaped.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        DataFolderRestore restore(archive());
        EXPECT_EQ(!restore.test().ok(), c.testFails);
        try {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit != 0) { limit = std::make_unique<FileSizeLimit>(c.sizeLimit); }
            restore.restoreInto(folder.path());
            ADD_FAILURE() << "restored";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.number) << error.description().toStdString();
        }
        EXPECT_TRUE(contentsOf(folder.path()) == before);
        EXPECT_EQ(entriesOf(folder.path()), QStringList(before.keys()));
        EXPECT_FALSE(QFileInfo::exists(outside));
    }
}

TEST_P(BackupTest, TheRestoreKeepsTheModesOfTheFilesItReplaces)
{
    BackupDataFolder(folder.path(), archive());
    ASSERT_EQ(::chmod(QFile::encodeName(dataFile()).constData(), 0640), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("notes.txt"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("System.MDB"))));
    DataFolderRestore(archive()).restoreInto(folder.path());

    const auto mode = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(dataFile()), 0640u);
    EXPECT_EQ(mode(folder.file(QStringLiteral("notes.txt"))), 0600u);
    // A file the folder did not have is not for everyone.
    EXPECT_EQ(mode(folder.file(QStringLiteral("System.MDB"))) & 0007, 0u);
}

// Names are found without regard to case, so the archive's "DATA.MDB" takes
// the place of a "data.mdb" and its log, never standing beside it.
TEST_P(BackupTest, TheRestoreReplacesAFileOfTheSameNameInOtherLetters)
{
    BackupDataFolder(folder.path(), archive());
    const QByteArray backedUp = readBytes(dataFile());
    ASSERT_TRUE(QFile::rename(dataFile(), folder.file(QStringLiteral("data.mdb"))));
    writeBytes(folder.file(QStringLiteral("data.mdb-wal")), QByteArray("a log of the old file"));
    DataFolderRestore(archive()).restoreInto(folder.path());

    EXPECT_EQ(readBytes(dataFile()), backedUp);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("data.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("data.mdb-wal"))));
}

TEST_P(BackupTest, ARestoreWaitsForTheOtherWorkstationsToLeave)
{
    BackupDataFolder(folder.path(), archive());
    folder.execute(QStringLiteral("DATA.MDB"), QStringLiteral("DELETE FROM tblOrderDetail"));
    const QByteArray before = readBytes(dataFile());
    auto other = DataFolderRoster::registerProgram(folder.path(), QStringLiteral("MARY"));
    try {
        DataFolderRestore(archive()).restoreInto(folder.path());
        ADD_FAILURE() << "restored under another workstation";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3045);
        EXPECT_TRUE(error.description().contains(QStringLiteral(", MARY) since "))) << error.description().toStdString();
    }
    EXPECT_EQ(readBytes(dataFile()), before);
    other.reset();
    DataFolderRestore(archive()).restoreInto(folder.path());
    EXPECT_EQ(lines(dataFile()), 2000);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackupTest, everyStore(), storeName);

// The windows, opened as the main window opens them, on a small shop's data
// in a data folder or on the shop's server: there the backup is the server's
// dump of the shop's schemas and the restore replaces them whole.
class ArchiveWindowTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (HasFatalFailure()) { return; }
        shop.addOrderLines(2000);
        shop.addCounter(QStringLiteral("OrderNum"), 2000);
        QSettings().remove(QStringLiteral("BackUp Files"));
        shop.openGlobal();
        ASSERT_NE(gclsData, nullptr);
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("BackUp Files"));
        gclsData.reset();
    }

    QString archive() const { return target.file(QStringLiteral("QZ071504.QZB")); }
    qint64 lines() const { return shop.orderLines(); }
    // A backup of the shop taken before, as the window takes it.
    void backUp() const
    {
        if (shop.onServer()) {
            BackupShopServer(shop.server(), archive());
        } else {
            BackupDataFolder(shop.path(), archive());
        }
    }
    // The shop's data as it stands: the data file's bytes, or every row and
    // index of the server's schemas.
    QStringList data() const
    {
        if (shop.onServer()) { return serverContents(shop.server()); }
        return {QString::fromLatin1(readBytes(shop.file(QStringLiteral("DATA.MDB"))).toBase64())};
    }
    bool archiveTestsWhole() const
    {
        if (shop.onServer()) { return ServerRestore(shop.server(), archive()).test().ok(); }
        return DataFolderRestore(archive()).test().ok();
    }
    template <typename Window>
    void open(Window& window, const QString& fileName)
    {
        window.setCallingApp(QString());
        window.setFilefilter(QStringLiteral("Quenzar Backup (*.qzb)|*.qzb"));
        window.show();
        if (!shop.onServer()) {
            if (auto* label = qobject_cast<QLabel*>(window.txtDirectory())) { label->setText(shop.path()); }
            if (auto* edit = qobject_cast<QLineEdit*>(window.txtDirectory())) { edit->setText(shop.path()); }
        }
        EXPECT_EQ(window.directoryText(), shop.place());
        window.txtFileName()->setText(fileName);
    }
    // The global data object was released and made again, and reads the shop's data.
    void expectDatabasesOpen(const std::weak_ptr<clsData>& before)
    {
        ASSERT_NE(gclsData, nullptr);
        EXPECT_TRUE(before.expired());
        ASSERT_NE(gclsData->dbData(), nullptr);
        EXPECT_EQ(gclsData->DBPath(), shop.dataFolder());
        EXPECT_EQ(lines(), gclsData->dbData()->firstValue(QStringLiteral("SELECT Count(*) FROM tblOrderDetail"))
                               .value_or(QVariant(-1)).toLongLong());
    }
    // The hint speaks of the storage of today and of the window's own button.
    static void expectNoDiskTexts(QWidget& window, const QString& button)
    {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("3.5"))) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(QStringLiteral("removeable"))) << label->text().toStdString();
        }
        const auto* hint = window.findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->text().endsWith(QStringLiteral("before clicking ") + button + QLatin1Char('.')))
            << hint->text().toStdString();
    }

    SmallShop shop{GetParam()};
    TempFolder target;
    ScopedScriptedMessages messages;
    ScopedScriptedFileDialogs dialogs;
};

TEST_P(ArchiveWindowTest, ABackupTakenThroughTheWindow)
{
    frmBackup window;
    open(window, QStringLiteral("QZ071504.QZB"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Back Up Company File"));
    EXPECT_EQ(window.lblComment1()->text(), QStringLiteral("You are about to make a backup of your "));
    EXPECT_EQ(window.lblComment2()->text(), QStringLiteral("data files, Use Restore to retrieve your backup."));
    EXPECT_FALSE(window.prbGlobalProgress()->isVisible());
    // Nothing remembered yet: the archive goes to the home folder.
    EXPECT_EQ(window.txtLocation()->text(), QDir::homePath());
    expectNoDiskTexts(window, QStringLiteral("Backup"));

    // Browse remembers the chosen folder for the next time.
    dialogs.queueFileName(archive());
    window.cmdBrowse()->click();
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Save);
    EXPECT_EQ(window.txtLocation()->text(), target.path());
    EXPECT_EQ(window.txtFileName()->text(), QStringLiteral("QZ071504.QZB"));
    EXPECT_EQ(window.archivePath(), archive());
    EXPECT_TRUE(messages.shown().isEmpty());

    const std::weak_ptr<clsData> before = gclsData;
    window.cmdBackup()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Backup Completed Successfully"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Backup Status:"));
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_EQ(window.cmdCancel()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(window.cmdBackup()->isEnabled());
    EXPECT_TRUE(window.prbGlobalProgress()->isVisible());
    EXPECT_EQ(window.prbGlobalProgress()->value(), 100);
    expectDatabasesOpen(before);
    EXPECT_TRUE(archiveTestsWhole());

    frmBackup again;
    open(again, QStringLiteral("QZ071504.QZB"));
    EXPECT_EQ(again.txtLocation()->text(), QDir::cleanPath(target.path()));
    // An archive of that name: declining the question keeps it and the databases.
    const QByteArray first = readBytes(archive());
    const std::weak_ptr<clsData> stillOpen = gclsData;
    messages.queueAnswer(MsgAnswer::No);
    again.cmdBackup()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("A Backup File with this Name already exists.  Overwrite?"));
    EXPECT_EQ(messages.last().buttons, 36);
    EXPECT_TRUE(again.cmdBackup()->isEnabled());
    EXPECT_EQ(gclsData, stillOpen.lock());
    EXPECT_EQ(readBytes(archive()), first);
}

TEST_P(ArchiveWindowTest, AFailedBackupIsShownAndTheDatabasesOpenAgain)
{
    frmBackup window;
    open(window, QStringLiteral("QZ071504.QZB"));
    window.txtLocation()->setText(target.file(QStringLiteral("no such folder/")));
    const std::weak_ptr<clsData> before = gclsData;
    window.cmdBackup()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  frmBackup.cmdBackup")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(window.cmdBackup()->isEnabled());
    EXPECT_EQ(window.cmdCancel()->text(), QStringLiteral("Cancel"));
    expectDatabasesOpen(before);
}

TEST_P(ArchiveWindowTest, ARestoreTakenThroughTheWindow)
{
    backUp();
    const QStringList backedUp = data();
    // Rows lost after the backup, written through the open databases.
    gclsData->dbData()->Execute(QStringLiteral("DELETE * FROM tblOrderDetail WHERE CustNum > 10"));

    frmRestore window;
    open(window, QString());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Restore Company Backup"));
    EXPECT_EQ(window.lblComment1()->text(), QStringLiteral("You are about to Restore a backup of your "));
    EXPECT_FALSE(window.cmdRestore()->isEnabled());
    EXPECT_EQ(window.txtLocation()->text(), QDir::homePath());
    expectNoDiskTexts(window, QStringLiteral("Restore"));
    // A typed path makes the restore possible once it names an archive.
    window.txtLocation()->clear();
    QTest::keyClicks(window.txtLocation(), target.path());
    QTest::keyClicks(window.txtFileName(), QStringLiteral("QZ0715"));
    EXPECT_FALSE(window.cmdRestore()->isEnabled());
    QTest::keyClicks(window.txtFileName(), QStringLiteral("04.QZB"));
    EXPECT_TRUE(window.cmdRestore()->isEnabled());
    QTest::keyClick(window.txtFileName(), Qt::Key_Backspace);
    EXPECT_FALSE(window.cmdRestore()->isEnabled());
    dialogs.queueFileName(archive());
    window.cmdBrowse()->click();
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Open);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Open Backup Files for "));
    EXPECT_EQ(dialogs.last().startDirectory, QDir::cleanPath(target.file(QStringLiteral("QZ071504.QZ"))));
    ASSERT_TRUE(window.cmdRestore()->isEnabled());

    // Cancel at the warning: nothing closed, the button still there.
    std::weak_ptr<clsData> before = gclsData;
    messages.queueAnswer(MsgAnswer::Cancel);
    window.cmdRestore()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Restore Option"));
    EXPECT_EQ(messages.last().buttons, 321);
    // It says what a restore does: the data replaced whole, never half.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Warning:  This will overwrite existing data and is a dangerous operation.  The current "
                             "data is replaced whole by the backup's, and what was entered since the backup was made "
                             "is lost; a restore that fails changes nothing, and one cut short is finished or undone "
                             "whole.  You may want to make a current backup first.  Press Cancel to Stop or OK to "
                             "continue."));
    EXPECT_TRUE(window.cmdRestore()->isEnabled());
    EXPECT_EQ(gclsData, before.lock());

    messages.queueAnswer(MsgAnswer::OK);
    window.cmdRestore()->click();
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.last().text, QStringLiteral("Restore Completed Successfully"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Restore Status:"));
    EXPECT_EQ(window.cmdCancel()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(window.cmdRestore()->isEnabled());
    expectDatabasesOpen(before);
    // On the server the shop's schemas are made as a new shop's, whose
    // tables this small shop's are only part of: its order lines come back
    // (the whole of a shop's rows: ServerCare).
    if (!shop.onServer()) { EXPECT_EQ(data(), backedUp); }
    EXPECT_EQ(lines(), 2000);
}

TEST_P(ArchiveWindowTest, ADamagedArchiveIsNeverExtracted)
{
    backUp();
    QByteArray bytes = readBytes(archive());
    for (int i = 0; i < 64; ++i) { bytes[bytes.size() / 3 + i] = char(bytes[bytes.size() / 3 + i] ^ 0x5a); }
    writeBytes(archive(), bytes);
    gclsData->dbData()->Execute(QStringLiteral("DELETE * FROM tblOrderDetail WHERE CustNum > 10"));

    frmRestore window;
    open(window, QString());
    dialogs.queueFileName(archive());
    window.cmdBrowse()->click();
    const auto buttonPlace = [&] {
        window.layout()->activate();
        QCoreApplication::processEvents();
        return window.cmdRestore()->mapTo(&window, QPoint());
    };
    const QPoint placeBefore = buttonPlace();
    const std::weak_ptr<clsData> before = gclsData;
    messages.queueAnswer(MsgAnswer::OK);
    window.cmdRestore()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error in Zip File:"))) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("The Restore Process has been Cancelled"));
    EXPECT_EQ(messages.last().buttons, 64);
    // The bar as before the work, and the buttons where they were.
    EXPECT_EQ(window.prbGlobalProgress()->value(), 0);
    EXPECT_FALSE(window.prbGlobalProgress()->isVisible());
    EXPECT_EQ(buttonPlace(), placeBefore);
    EXPECT_FALSE(window.cmdRestore()->isEnabled());
    EXPECT_EQ(window.cmdCancel()->text(), QStringLiteral("Cancel"));
    expectDatabasesOpen(before);
    EXPECT_EQ(lines(), 10);
}

// A path that names no file is no archive: refused, saying what it names,
// before the warning is asked and anything is closed or read.
TEST_P(ArchiveWindowTest, APathThatIsNotAFileIsRefusedSayingWhatItIs)
{
    const QString missing = target.file(QStringLiteral("QZ999999.QZB"));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/dev/zero"),
         QStringLiteral("'/dev/zero' is not a backup archive: it is a device or other special file, not a file.")},
        {target.file(QStringLiteral("folder.QZB")),
         QStringLiteral("'%1' is not a backup archive: it is a folder, not a file.").arg(target.file(QStringLiteral("folder.QZB")))},
        {missing, QStringLiteral("There is no file '%1'.").arg(missing)},
    };
    ASSERT_TRUE(QDir().mkpath(target.file(QStringLiteral("folder.QZB"))));
    for (const auto& [path, said] : cases) {
        SCOPED_TRACE(path.toStdString());
        frmRestore window;
        open(window, QString());
        dialogs.queueFileName(path);
        window.cmdBrowse()->click();
        ASSERT_TRUE(window.cmdRestore()->isEnabled());
        messages.clear();
        const std::shared_ptr<clsData> before = gclsData;
        window.cmdRestore()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("Error in Zip File:\n") + said + QStringLiteral(" Choose the backup's file."));
        EXPECT_EQ(messages.last().title, QStringLiteral("The Restore Process has been Cancelled"));
        EXPECT_EQ(gclsData, before);
    }
}

// A folder typed into the window receives the files; the databases open
// again from the data folder, which stays as it was.
TEST_P(ArchiveWindowTest, ARestoreIntoAnotherFolder)
{
    if (shop.onServer()) {
        GTEST_SKIP() << "a restore on the shop's server replaces the shop's schemas there; it has no folder to write "
                        "the data's files into";
    }
    backUp();
    gclsData->dbData()->Execute(QStringLiteral("DELETE * FROM tblOrderDetail WHERE CustNum > 10"));
    TempFolder other;

    frmRestore window;
    open(window, QString());
    dialogs.queueFileName(archive());
    window.cmdBrowse()->click();
    qobject_cast<QLineEdit*>(window.txtDirectory())->setText(other.file(QStringLiteral("restored/")));
    messages.queueAnswer(MsgAnswer::OK);
    window.cmdRestore()->click();
    ASSERT_EQ(messages.last().text, QStringLiteral("Restore Completed Successfully"));
    EXPECT_EQ(OtherWorkstation(other.file(QStringLiteral("restored/DATA.MDB")))
                  .scalar(QStringLiteral("SELECT count(*) FROM tblOrderDetail"))
                  .toLongLong(),
              2000);
    EXPECT_EQ(lines(), 10);
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(gclsData->DBPath(), shop.path());
}

INSTANTIATE_TEST_SUITE_P(Stores, ArchiveWindowTest, everyStore(), storeName);

} // namespace
