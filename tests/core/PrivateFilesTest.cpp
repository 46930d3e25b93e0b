// Who may read the user's settings (the user alone, also after the settings
// are written again) and a data folder's files (no other account, once the
// program has opened the folder).

#include "core/DataFolderRoster.h"
#include "core/PrivateFiles.h"
#include "core/clsData.h"
#include "tests/core/DataFolder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

unsigned modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) { return 0; }
    return info.st_mode & 07777;
}

TEST(PrivateFilesTest, TheSettingsFileIsTheUsersAloneAndStaysSo)
{
    const QString path = QSettings().fileName();
    QSettings().setValue(QStringLiteral("Database/DBPassword"), QStringLiteral("kept-private"));
    QSettings().sync();
    ::chmod(QFile::encodeName(path).constData(), 0644);

    PrivateFiles::makeSettingsPrivate();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Other"), 1);
    }
    EXPECT_EQ(modeOf(path), 0600u);
    QSettings().remove(QStringLiteral("Database"));
    QSettings().remove(QStringLiteral("Other"));
}

// A folder made before its files were kept private: opening it takes every
// right of other accounts from its files; the folder keeps its mode. The
// program is on the folder's roster while it has the folder open.
class PrivateFilesOnEveryStore : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, PrivateFilesOnEveryStore, everyStore(), storeName);

TEST_P(PrivateFilesOnEveryStore, OpeningAFolderTakesOtherAccountsRightsFromItsFiles)
{
    if (GetParam() == Store::Server) {
        GTEST_SKIP() << "file modes and the roster are a data folder's; the server grants its data to roles and "
                        "lists its own connections";
    }
    DataFolder folder(GetParam());
    const char* const files[] = {"DATA.MDB", "System.MDB", "Contracts.MDB", "SECURE.MDW"};
    for (const char* name : files) { ::chmod(QFile::encodeName(folder.file(QLatin1String(name))).constData(), 0644); }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    setSchemaCheck({});
    openGlobalData(folder.path());
    ASSERT_NE(gclsData, nullptr);
    for (const char* name : files) { EXPECT_EQ(modeOf(folder.file(QLatin1String(name))), 0640u) << name; }
    EXPECT_EQ(modeOf(folder.path()), 0755u);
    EXPECT_EQ(DataFolderRoster::entries(folder.path()).size(), 1);
    gclsData.reset();
    EXPECT_TRUE(DataFolderRoster::entries(folder.path()).isEmpty());
}

} // namespace
