// Who may read the user's settings: the user alone, also after the settings
// are written again.

#include "core/PrivateFiles.h"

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

} // namespace
