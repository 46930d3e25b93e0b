#include "core/FileFunctions.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

namespace {

TEST(FileFunctions, FileExistsFindsOrdinaryFilesOnly)
{
    TempFolder folder;
    for (const char* name : {"System.MDB", ".hidden", "a[1].txt", "b1.txt"}) {
        QFile file(folder.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sub")));

    struct Case { QString path; bool exists; };
    const Case cases[] = {
        {folder.file("System.MDB"), true},
        {folder.file("system.mdb"), true},  // names are found without regard to case
        {folder.file("*.MDB"), true},
        {folder.file("Sys?em.*"), true},
        {folder.file("*.txt"), true},
        {folder.file("a[1].txt"), true},
        {folder.file("b[1].txt"), false},    // brackets are not wildcards
        {folder.file("B?.TXT"), true},
        {folder.file("*.doc"), false},
        {folder.file("Missing.MDB"), false},
        {folder.file(".hidden"), false},
        {folder.file("Sub"), false},
        {folder.file("Sub/"), false},
        {folder.path(), false},
        {folder.file("NoFolder/System.MDB"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(funcFile::FileExists(c.path), c.exists) << c.path.toStdString();
}

} // namespace
