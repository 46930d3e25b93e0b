// Repair and compact: the compaction of one file, the repair window's states
// and the selection window's repair with the databases closed and re-opened.

#include "core/DataFolderRoster.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "maintenance/CompactDatabase.h"
#include "maintenance/Reindex.h"
#include "maintenance/RepairWindow.h"
#include "maintenance/frmRprDB.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/maintenance/SmallShop.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using maintenance::CompactDatabaseFile;

namespace {

const QString kNotRun = QStringLiteral("Select [Ok] to Repair Database..");
const QString kRunning = QStringLiteral("Rebuilding Database, Please Wait..");
const QString kComplete = QStringLiteral("Database Repair Complete.");
// A compaction of one of a folder's files is the folder's own.
const char* const kFileCompaction = "a data folder's file is compacted through a copy beside it; the shop's server "
                                    "compacts its tables in place (ServerCare and the repair window's cases)";

// A small shop's data in a data folder or on the shop's server, with room
// to compact away: rows written and most of them deleted.
class RepairTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (HasFatalFailure()) { return; }
        shop.addOrderLines(5000);
        shop.execute(ShopDatabase::Data, QStringLiteral("DELETE FROM tblOrderDetail WHERE CustNum > 100"));
        shop.addCounter(QStringLiteral("OrderNum"), 100);
    }
    void TearDown() override
    {
        gclsData.reset();
        setRepairWindow({});
    }

    bool onServer() const { return shop.onServer(); }
    QString dataFile() const { return shop.file(QStringLiteral("DATA.MDB")); }
    QString workFolder() const { return shop.file(QStringLiteral("compact/")); }
    void makeWorkFolder() const { ASSERT_TRUE(QDir().mkpath(workFolder())); }
    long lines() const { return shop.orderLines(); }
    int lastId() const { return shop.scalar(ShopDatabase::Data, QStringLiteral("SELECT LastID FROM tblUniqueID")).toInt(); }
    // The shop's data as it stands: the data file's bytes, or every row and
    // index of the server's schemas.
    QStringList data() const
    {
        if (onServer()) { return serverContents(shop.server()); }
        return {QString::fromLatin1(readBytes(dataFile()).toBase64())};
    }
    // The room the order lines take: the data file, or the table on the server.
    qint64 room() const
    {
        if (!onServer()) { return QFileInfo(dataFile()).size(); }
        return ServerLook(shop.server().database)
            .value(QStringLiteral("SELECT pg_relation_size('%1.tblorderdetail')").arg(shop.server().dataSchema.toLower()))
            .toLongLong();
    }
    // The repair window on the shop's data.
    void aim(maintenance::Reindex& window) const
    {
        window.setDataPath(shop.dataFolder());
        if (onServer()) { window.setServer(shop.server()); }
        window.setDatabase(QStringLiteral("DATA.MDB"));
    }

    SmallShop shop{GetParam()};
    ScopedScriptedMessages messages;
};

TEST_P(RepairTest, CompactionKeepsTheDataAndLeavesNoCopyBehind)
{
    if (onServer()) { GTEST_SKIP() << kFileCompaction; }
    makeWorkFolder();
    const qint64 before = QFileInfo(dataFile()).size();
    CompactDatabaseFile(shop.path(), QStringLiteral("data.mdb"));

    EXPECT_LT(QFileInfo(dataFile()).size(), before);
    EXPECT_EQ(lines(), 100);
    EXPECT_EQ(lastId(), 100);
    EXPECT_EQ(OtherWorkstation(dataFile()).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_TRUE(QDir(workFolder()).isEmpty());
    // The file keeps its own name.
    EXPECT_TRUE(QFileInfo::exists(dataFile()));
    EXPECT_FALSE(QFileInfo::exists(shop.file(QStringLiteral("data.mdb"))));
}

TEST_P(RepairTest, TheFileStaysWhenNoWholeCopyCanBeMade)
{
    if (onServer()) { GTEST_SKIP() << kFileCompaction; }
    // Another session with the file open keeps it.
    {
        auto other = dao::Database::open(dataFile());
        other->Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = 101"), dao::dbFailOnError);
        const QByteArray inUse = readBytes(dataFile());
        try {
            CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
            ADD_FAILURE() << "compacted a file in use";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 3045);
        }
        EXPECT_EQ(readBytes(dataFile()), inUse);
        EXPECT_TRUE(QDir(workFolder()).isEmpty());
    }
    EXPECT_EQ(lastId(), 101);

    // A file that is empty, not a database, or a database of another program
    // is left as it is, without a copy.
    setRequiredTables({{QStringLiteral("System.MDB"), {QStringLiteral("DEFAULTS")}}});
    const auto foreignDatabase = [this] {
        TempFolder other;
        auto db = dao::Database::open(other.file(QStringLiteral("other.db")), false, true);
        db->Execute(QStringLiteral("CREATE TABLE Notes (Note TEXT)"), dao::dbFailOnError);
        db->Close();
        return readBytes(other.file(QStringLiteral("other.db")));
    };
    for (const QByteArray& content : {QByteArray(), QByteArray(8192, 'x'), foreignDatabase()}) {
        writeBytes(shop.file(QStringLiteral("System.MDB")), content);
        try {
            CompactDatabaseFile(shop.path(), QStringLiteral("SYSTEM.MDB"));
            ADD_FAILURE() << "compacted a file that is not one of ours";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), dao::Err::DamagedFile);
        }
        EXPECT_EQ(readBytes(shop.file(QStringLiteral("System.MDB"))), content);
        EXPECT_TRUE(QDir(workFolder()).isEmpty());
    }
    setRequiredTables({});

    // A missing file.
    EXPECT_THROW(CompactDatabaseFile(shop.path(), QStringLiteral("NONE.MDB")), AppError);
}

// The work folder is made when missing; a copy an earlier run left there is
// removed before the compaction, and no copy stays after it.
TEST_P(RepairTest, TheWorkFolderIsMadeAndALeftCopyCleared)
{
    if (onServer()) { GTEST_SKIP() << kFileCompaction; }
    CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
    ASSERT_TRUE(QFileInfo(workFolder()).isDir());
    EXPECT_TRUE(QDir(workFolder()).isEmpty());

    writeBytes(workFolder() + QStringLiteral("Data.mdb"), "left over");
    writeBytes(workFolder() + QStringLiteral("Data.mdb-journal"), "left over");
    CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
    EXPECT_TRUE(QDir(workFolder()).isEmpty());
    EXPECT_EQ(lines(), 100);
}

// Writes of another session are never lost: one forced between the copy and
// its write back waits for the compaction and lands in the compacted file,
// and a session writing all through several compactions keeps every write.
TEST_P(RepairTest, WritesOfAnotherSessionDuringTheCompactionAreKept)
{
    if (onServer()) { GTEST_SKIP() << kFileCompaction; }
    std::atomic<bool> written{false};
    std::thread writer;
    maintenance::setCompactionHook([&](const QString& file) {
        writer = std::thread([file, &written] {
            OtherWorkstation elsewhere(file);
            written = elsewhere.tryExecute(QStringLiteral("UPDATE tblUniqueID SET LastID = LastID + 1"));
        });
        // Time for the writer to reach the file before the write back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
    maintenance::setCompactionHook({});
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(lastId(), 101);

    std::atomic<bool> stop{false};
    std::atomic<int> counted{0};
    std::thread session([&] {
        while (!stop) {
            try {
                OtherWorkstation elsewhere(dataFile());
                if (elsewhere.tryExecute(QStringLiteral("UPDATE tblUniqueID SET LastID = LastID + 1"))) { ++counted; }
            } catch (const AppError& e) {
                // Held by a compaction past the wait: this session's write did not happen.
                EXPECT_EQ(e.number(), dao::Err::RecordLocked) << e.description().toStdString();
            }
        }
    });
    int compacted = 0;
    for (int i = 0; i < 5; ++i) {
        try {
            CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
            ++compacted;
        } catch (const AppError& e) {
            // The session has the file open at that moment: in use, and nothing changed.
            EXPECT_EQ(e.number(), 3045) << e.description().toStdString();
        }
    }
    stop = true;
    session.join();
    EXPECT_EQ(lastId(),
              101 + counted);
    EXPECT_EQ(OtherWorkstation(dataFile()).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
}

// Another program on the folder's roster keeps every file of the folder from
// being compacted; the message names it.
TEST_P(RepairTest, AProgramOnTheRosterKeepsTheFileFromBeingCompacted)
{
    if (onServer()) { GTEST_SKIP() << kFileCompaction; }
    const QByteArray original = readBytes(dataFile());
    auto other = DataFolderRoster::registerProgram(shop.path(), QStringLiteral("MARY"));
    try {
        CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
        ADD_FAILURE() << "compacted a file in use";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3045);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Could not use '") + dataFile()
                                               + QStringLiteral("'; file already in use.\nIt is open in:\n")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral(", MARY) since ")));
    }
    EXPECT_EQ(readBytes(dataFile()), original);
    other.reset();
    CompactDatabaseFile(shop.path(), QStringLiteral("DATA.MDB"));
    EXPECT_EQ(lines(), 100);
}

TEST_P(RepairTest, TheRepairWindowRunsOnceAndThenCloses)
{
    makeWorkFolder();
    maintenance::Reindex window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ReBuilding Database"));
    EXPECT_EQ(window.labStatus()->text(), kNotRun);
    EXPECT_EQ(window.OkButton()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(window.cmdClose()->text(), QStringLiteral("&Cancel"));
    aim(window);
    window.show();

    window.OkButton()->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(window.labStatus()->text(), kComplete);
    EXPECT_EQ(window.labStatus()->palette().color(QPalette::Window), QColor(128, 255, 255));
    EXPECT_TRUE(window.OkButton()->isHidden());
    EXPECT_TRUE(window.OkButton()->isEnabled());
    EXPECT_EQ(window.cmdClose()->text(), QStringLiteral("&Close"));
    EXPECT_EQ(lines(), 100);

    // Once run, Ok only closes the window.
    const QStringList compacted = data();
    window.OkButton_Click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(data(), compacted);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(RepairTest, AFailedCompactionIsShownAndTheWindowCanOnlyBeClosed)
{
    const QStringList original = data();
    AnotherWorkstation other(shop, QStringLiteral("MARY"));
    maintenance::Reindex window;
    aim(window);
    window.show();

    window.OkButton_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    // The message names the data and the workstation that has it open.
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("RepairCompactDatabase:  Could not use ")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(onServer() ? QStringLiteral("the shop's database") : dataFile()))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("MARY)"))) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().buttons, 0);
    EXPECT_EQ(window.labStatus()->text(), kRunning);
    EXPECT_TRUE(window.OkButton()->isHidden());
    EXPECT_EQ(window.cmdClose()->text(), QStringLiteral("&Close"));
    EXPECT_EQ(data(), original);

    window.cmdClose()->click();
    EXPECT_FALSE(window.isVisible());
}

class SelectionTest : public RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        if (HasFatalFailure()) { return; }
        shop.addDatabaseName(QStringLiteral("Data"));
        shop.addDatabaseName(QStringLiteral("Contract s"));
        shop.openGlobal();
        ASSERT_NE(gclsData, nullptr);
    }
};

TEST_P(SelectionTest, TheListReadsTheChosenColumnOfDatabases)
{
    maintenance::frmRprDB form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Repair and Compact Database"));
    EXPECT_EQ(form.cmdRepairCompact()->text(), QStringLiteral("&Repair &&Compact"));
    EXPECT_EQ(form.cmdClose()->text(), QStringLiteral("C&lose"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Please Select Database to Repair and Compact"));
    form.show();
    ASSERT_EQ(form.fldDatabase()->count(), 2);
    EXPECT_EQ(form.fldDatabase()->itemText(0), QStringLiteral("Data"));
    EXPECT_EQ(form.fldDatabase()->itemText(1), QStringLiteral("Contract s"));
    EXPECT_TRUE(form.fldDatabase()->currentText().isEmpty());

    maintenance::frmRprDB noSpace;
    noSpace.setDatabaseNameNoSpace(true);
    noSpace.show();
    EXPECT_EQ(noSpace.fldDatabase()->itemText(1), QStringLiteral("Contracts"));

    // A missing table shows the load's error box and leaves the list empty.
    gclsData->dbSystem()->Execute(QStringLiteral("DROP TABLE Databases"));
    maintenance::frmRprDB failing;
    failing.show();
    EXPECT_EQ(failing.fldDatabase()->count(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  frmRprDB.Form_Load")));
}

TEST_P(SelectionTest, NothingIsClosedWithoutAChoiceAndABackup)
{
    maintenance::frmRprDB form;
    form.setDataPath(shop.dataFolder());
    form.show();
    const clsData* opened = gclsData.get();

    form.fldDatabase()->setEditText(QStringLiteral("   "));
    form.cmdRepairCompact()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Select a Database to Repair"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Database Selection Required:"));
    EXPECT_EQ(messages.last().buttons, 64);

    form.fldDatabase()->setCurrentIndex(0);
    messages.queueAnswer(MsgAnswer::No);
    form.cmdRepairCompact()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("Have you made a backup of the Database?"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Repair Database:"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(gclsData.get(), opened);
    EXPECT_EQ(form.repairWindow(), nullptr);
    EXPECT_TRUE(form.cmdRepairCompact()->isEnabled());
}

TEST_P(SelectionTest, TheRepairRunsWithTheDatabasesClosedAndOpensThemAgain)
{
    makeWorkFolder();
    maintenance::frmRprDB form;
    form.setDataPath(shop.dataFolder());
    form.show();
    const auto oldData = gclsData->dbData();
    const qint64 before = room();

    form.fldDatabase()->setEditText(QStringLiteral("  Data "));
    messages.queueAnswer(MsgAnswer::Yes);
    form.cmdRepairCompact()->click();
    ASSERT_EQ(messages.shown().size(), 1);

    EXPECT_FALSE(oldData->isOpen());
    ASSERT_NE(gclsData, nullptr);
    EXPECT_TRUE(gclsData->dbData()->isOpen());
    EXPECT_EQ(gclsData->DBType(), onServer() ? QStringLiteral("ODBC") : QStringLiteral("ACCESS"));
    EXPECT_EQ(gclsData->DBPath(), shop.dataFolder());
    EXPECT_LT(room(), before);
    EXPECT_EQ(lines(), 100);

    maintenance::Reindex* repair = form.repairWindow();
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(repair->Database(), QStringLiteral("Data.MDB"));
    EXPECT_TRUE(repair->isVisible());
    EXPECT_EQ(repair->labStatus()->text(), kComplete);
    EXPECT_TRUE(form.cmdRepairCompact()->isEnabled());
    repair->close();
}

TEST_P(SelectionTest, AFailedRepairStillOpensTheDatabasesAgainAndClosesItsWindow)
{
    // Another workstation has the folder open: the compaction is refused.
    AnotherWorkstation other(shop, QStringLiteral("MARY"));
    maintenance::frmRprDB form;
    form.setDataPath(shop.dataFolder());
    form.show();
    form.fldDatabase()->setCurrentIndex(0);
    messages.queueAnswer(MsgAnswer::Yes);
    form.cmdRepairCompact()->click();

    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("RepairCompactDatabase:  Could not use ")));
    ASSERT_NE(gclsData, nullptr);
    EXPECT_TRUE(gclsData->dbData()->isOpen());
    EXPECT_EQ(lines(), 100);
    // The refusal was told; no window is left saying "Please Wait".
    EXPECT_TRUE(!form.repairWindow() || !form.repairWindow()->isVisible());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* status = window->findChild<QLabel*>(QStringLiteral("labStatus"));
        EXPECT_FALSE(window->isVisible() && status && status->text() == kRunning) << window->objectName().toStdString();
    }
}

TEST_P(SelectionTest, AReopenThatCannotLogOnEndsTheProgram)
{
    makeWorkFolder();
    ScopedEndProgramThrows endThrows;
    maintenance::frmRprDB form;
    form.setDataPath(shop.dataFolder());
    form.show();
    form.fldDatabase()->setCurrentIndex(0);
    // The logon the reopen takes fails: the folder's workgroup password, or
    // the server's login, changed in the settings meanwhile. The server's
    // compaction logs on as the program does, so there it fails first and
    // says so; a folder's file is compacted without a logon.
    if (onServer()) {
        QSettings().setValue(QStringLiteral("Server/Role"), QStringLiteral("nobody_of_this_shop"));
    } else {
        QSettings().setValue(QStringLiteral("Database/DBPassword"), QStringLiteral("0000WRONG0"));
    }
    messages.queueAnswer(MsgAnswer::Yes);

    EXPECT_THROW(form.cmdRepairCompact_Click(), ProgramEnded);
    ASSERT_EQ(messages.shown().size(), onServer() ? 3 : 2);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmRprDB.cmdRepairCompact_Click\rError Number:  %1\r")
            .arg(onServer() ? dao::server::kLogonFailed : dao::Err::WorkgroupLogon)))
        << messages.last().text.toStdString();
    EXPECT_EQ(gclsData, nullptr);
    EXPECT_EQ(form.repairWindow()->labStatus()->text(), onServer() ? kRunning : kComplete);
    form.repairWindow()->close();
    EXPECT_EQ(lines(), 100);
}

TEST_P(RepairTest, ADamagedFileAtStartUpOpensTheRepairWindowModally)
{
    if (onServer()) {
        GTEST_SKIP() << "a database file damaged on disk is a data folder's; the shop's server keeps its data in its "
                        "own storage, which the program opens as no file";
    }
    makeWorkFolder();
    ScopedEndProgramThrows endThrows;
    maintenance::installRepairWindow();
    writeBytes(shop.file(QStringLiteral("Contracts.MDB")), QByteArray(4096, 'x'));

    QString shownDatabase;
    QString shownPath;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<maintenance::Reindex*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        modal = window->isModal();
        shownDatabase = window->Database();
        shownPath = window->DataPath();
        window->cmdClose()->click();
    });
    EXPECT_THROW(shop.openGlobal(), ProgramEnded);
    EXPECT_TRUE(modal);
    EXPECT_EQ(shownDatabase, QStringLiteral("CONTRACTS.MDB"));
    EXPECT_EQ(shownPath, shop.path());
    EXPECT_EQ(gclsData, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, RepairTest, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, SelectionTest, everyStore(), storeName);

} // namespace
