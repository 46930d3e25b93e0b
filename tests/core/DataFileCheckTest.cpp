// The check of a data file before it is opened: read whole unless the file
// stands as this program closed it cleanly, and the global data object notes
// its files closed cleanly only when nothing was found wrong.

#include "core/DataFileCheck.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "tests/core/DataFolder.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The number of the engine error that the check raises, or 0.
long checkError(const QString& path)
{
    try {
        DataFileCheck::check(path, {QStringLiteral("Units")});
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

// A file of a table and an index over a few hundred pages, closed.
void makeFile(const QString& path)
{
    auto db = dao::Database::open(path, false, true);
    db->Execute(QStringLiteral("CREATE TABLE Units (Num INTEGER PRIMARY KEY, Serial TEXT COLLATE NOCASE)"));
    db->Execute(QStringLiteral("CREATE INDEX Units_Serial ON Units (Serial)"));
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                               "INSERT INTO Units SELECT i, 'R' || (7000000 + i) FROM n"),
                dao::dbFailOnError);
    db->Close();
}

// Overwrites the header of the file's last page (a page of the table or its
// index) and gives the file back its time: the file's own header and its
// schema still read.
void damageKeepingTime(const QString& path)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() - 4096);
    file.write(QByteArray(16, '\xff'));
    file.flush();
    file.setFileTime(changed, QFileDevice::FileModificationTime);
    file.close();
}

} // namespace

TEST(DataFileCheck, TheWholeFileIsReadUnlessItStandsAsItWasClosedCleanly)
{
    enum Change { None, Time, Size, Log };
    struct Case {
        const char* name;
        bool recorded;   // closed cleanly by this program
        Change change;   // what happened to it since
        long error;      // what the check of the damaged file finds
    };
    const Case cases[] = {
        {"never closed here", false, None, dao::Err::DamagedFile},
        {"closed cleanly and untouched", true, None, 0},
        {"closed cleanly, then written", true, Time, dao::Err::DamagedFile},
        {"closed cleanly, then grown", true, Size, dao::Err::DamagedFile},
        {"closed cleanly, open elsewhere", true, Log, dao::Err::DamagedFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::unique_ptr<OtherWorkstation> elsewhere;
        const QString path = folder.file(QStringLiteral("DATA.MDB"));
        makeFile(path);
        EXPECT_EQ(checkError(path), 0);
        if (c.recorded) { DataFileCheck::recordClose(path); }
        damageKeepingTime(path);
        QFile file(path);
        switch (c.change) {
        case None: break;
        case Time:
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
            break;
        case Size:
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(QByteArray(4096, '\0'));
            break;
        case Log:
            // Another workstation writes and keeps the file open: its write is in the log.
            elsewhere = std::make_unique<OtherWorkstation>(path);
            elsewhere->tryExecute(QStringLiteral("UPDATE Units SET Serial = 'X' WHERE Num = 1"));
            break;
        }
        file.close();
        EXPECT_EQ(DataFileCheck::closedCleanly(path), c.recorded && c.change == None);
        EXPECT_EQ(checkError(path), c.error);
        elsewhere.reset();
    }
}

// The global data object's files are noted closed when it is released; a
// file found damaged leaves none of them noted.
class DataFileCheckOnEveryStore : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, DataFileCheckOnEveryStore, everyStore(), storeName);

TEST_P(DataFileCheckOnEveryStore, TheGlobalDataObjectNotesItsFilesClosedOnlyWhenAllWentWell)
{
    if (GetParam() == Store::Server) {
        GTEST_SKIP() << "a file's clean close and its reading whole are a data folder's; the server keeps its "
                        "own data whole";
    }
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    const QStringList files{QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"), QStringLiteral("Contracts.MDB")};
    {
        DataFolder folder;
        openGlobalData(folder.path());
        ASSERT_NE(gclsData, nullptr);
        for (const QString& name : files) { EXPECT_FALSE(DataFileCheck::closedCleanly(folder.file(name))); }
        gclsData.reset();
        for (const QString& name : files) {
            EXPECT_TRUE(DataFileCheck::closedCleanly(folder.file(name))) << name.toStdString();
        }
    }
    {
        DataFolder folder;
        openGlobalData(folder.path());
        gclsData.reset();
        setRepairWindow([](const QString&, const QString&) {});
        setSchemaCheck([](clsData& data) { dao::raise(dao::Err::DamagedFile, data.dbData()->Name()); });
        EXPECT_THROW(openGlobalData(folder.path()), ProgramEnded);
        setSchemaCheck({});
        setRepairWindow({});
        for (const QString& name : files) {
            EXPECT_FALSE(DataFileCheck::closedCleanly(folder.file(name))) << name.toStdString();
        }
    }
}
