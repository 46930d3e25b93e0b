#include "tests/support/TestSupport.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <gtest/gtest.h>

#include <cstdio>

void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) { *os << "Empty"; return; }
    if (value.isNull()) { *os << "Null"; return; }
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}

TempFolder::TempFolder() = default;

QString TempFolder::path() const
{
    return m_dir.path() + u'/';
}

namespace {

// The folder of the shared folders of this build: its name is a hash of the
// size and time of the test program and of every library of the project it has
// loaded, so that a new build of any of them makes the folders again. The
// folders of earlier builds are removed.
QString sharedFoldersRoot()
{
    static const QString root = [] {
        QStringList files{QCoreApplication::applicationFilePath()};
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (maps.open(QIODevice::ReadOnly)) {
            const QString appDir = QCoreApplication::applicationDirPath();
            for (const QByteArray& line : maps.readAll().split('\n')) {
                const qsizetype slash = line.indexOf('/');
                if (slash < 0) { continue; }
                const QString file = QString::fromLocal8Bit(line.mid(slash));
                if (QFileInfo(file).fileName().startsWith(QLatin1String("libqz_")) && !files.contains(file)) {
                    files << file;
                }
            }
        }
        files.sort();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& file : files) {
            const QFileInfo info(file);
            hash.addData(QStringLiteral("%1 %2 %3\n")
                             .arg(info.canonicalFilePath())
                             .arg(info.size())
                             .arg(info.lastModified().toMSecsSinceEpoch())
                             .toUtf8());
        }
        const QString parent = QCoreApplication::applicationDirPath() + QStringLiteral("/shared-folders/");
        const QString key = QString::fromLatin1(hash.result().toHex().left(16));
        QDir(parent).mkpath(key);
        for (const QString& other : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (other != key) { QDir(parent + other).removeRecursively(); }
        }
        return parent + key + u'/';
    }();
    return root;
}

} // namespace

QString sharedBuiltFolder(const QString& name, const std::function<void(const QString& folder)>& make)
{
    const QString path = sharedFoldersRoot() + name + u'/';
    if (QFileInfo::exists(path)) { return path; }
    // Made under a name of its own and renamed when whole: a process that
    // finds the folder finds it whole, and of two that make it at once the
    // first rename wins (a folder is never renamed over a full one).
    QTemporaryDir making(sharedFoldersRoot() + name + QStringLiteral(".making-XXXXXX"));
    const bool failedBefore = ::testing::Test::HasFailure();
    make(making.path() + u'/');
    if (::testing::Test::HasFailure() && !failedBefore) {
        ADD_FAILURE() << "the shared folder " << name.toStdString() << " could not be made";
        return making.path() + u'/';
    }
    if (std::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(path).constData()) == 0) {
        making.setAutoRemove(false);
    }
    return path;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectAppError(const std::function<void()>& action, long number, const QString& source,
                    const QString& description)
{
    try {
        action();
        ADD_FAILURE() << "no error raised, expected " << number;
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.source(), source);
        EXPECT_EQ(error.description(), description);
    }
}
