// The roster of the programs that have a data folder open: who registers,
// what is listed, and that a program killed without removing itself is not
// listed (its entry is removed when the roster is read).

#include "core/DataFolderRoster.h"
#include "core/FileLock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <gtest/gtest.h>

namespace {

QStringList entryFiles(const QString& folder)
{
    return QDir(DataFolderRoster::rosterFolder(folder)).entryList({QStringLiteral("*.entry")}, QDir::Files);
}

TEST(RosterTest, RegisteredProgramsAreListedUntilTheyGo)
{
    TempFolder folder;
    EXPECT_TRUE(DataFolderRoster::entries(folder.path()).isEmpty());

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto first = DataFolderRoster::registerProgram(folder.path(), QString());
    auto second = DataFolderRoster::registerProgram(folder.path(), QStringLiteral("MARY"));
    first->setProgramUser(QStringLiteral("JOHN"));

    const QList<RosterEntry> listed = DataFolderRoster::entries(folder.path());
    ASSERT_EQ(listed.size(), 2);
    QStringList users{listed[0].programUser, listed[1].programUser};
    users.sort();
    EXPECT_EQ(users, (QStringList{QStringLiteral("JOHN"), QStringLiteral("MARY")}));
    for (const RosterEntry& e : listed) {
        EXPECT_EQ(e.workstation, QSysInfo::machineHostName());
        EXPECT_FALSE(e.loginName.isEmpty());
        EXPECT_GE(e.started, before);
        EXPECT_EQ(e.processId, QCoreApplication::applicationPid());
    }
    EXPECT_TRUE(DataFolderRoster::describe(listed).contains(QStringLiteral(", MARY) since ")));

    second.reset();
    ASSERT_EQ(DataFolderRoster::entries(folder.path()).size(), 1);
    EXPECT_EQ(entryFiles(folder.path()).size(), 1);
    first.reset();
    EXPECT_TRUE(DataFolderRoster::entries(folder.path()).isEmpty());
    EXPECT_TRUE(entryFiles(folder.path()).isEmpty());
}

// Two programs on one folder; one is killed, as by a power cut of its
// workstation: only the one still running is listed, and the dead one's
// entry is gone once the roster has been read.
TEST(RosterTest, AProgramKilledWithoutRemovingItselfIsNotListed)
{
    TempFolder folder;
    auto running = DataFolderRoster::registerProgram(folder.path(), QStringLiteral("MARY"));
    QProcess killed;
    killed.start(inBuild(ROSTER_HOLDER), {folder.path(), QStringLiteral("JOHN")});
    ASSERT_TRUE(killed.waitForReadyRead(20000));
    EXPECT_EQ(killed.readLine().trimmed(), QByteArray("ready"));

    QList<RosterEntry> listed = DataFolderRoster::entries(folder.path());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1].programUser, QStringLiteral("JOHN"));
    EXPECT_EQ(listed[1].processId, killed.processId());

    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(20000));
    EXPECT_EQ(entryFiles(folder.path()).size(), 2);
    listed = DataFolderRoster::entries(folder.path());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].programUser, QStringLiteral("MARY"));
    EXPECT_EQ(entryFiles(folder.path()).size(), 1);
}

TEST(RosterTest, AFileLockIsHeldAgainstEveryOtherHolderUntilItGoes)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("one.lock"));
    EXPECT_FALSE(FileLock::isHeld(path));
    auto held = FileLock::tryLock(path);
    ASSERT_TRUE(held);
    EXPECT_TRUE(FileLock::isHeld(path));
    EXPECT_EQ(FileLock::tryLock(path), nullptr);
    EXPECT_EQ(FileLock::lock(path, 100), nullptr);
    held.reset();
    EXPECT_FALSE(FileLock::isHeld(path));
    EXPECT_NE(FileLock::lock(path, 100), nullptr);
}

} // namespace
