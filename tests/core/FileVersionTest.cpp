#include "core/FileVersion.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

void pointAt(clsCheckDLLVersion& check, const QString& path)
{
    const QFileInfo info(path);
    check.setDirectory(info.absolutePath() + u'/');
    check.setFilename(info.fileName());
    check.SetFullFileName();
}

TEST(FileVersion, VersionRecordOfOurLibraryThenAFileWithoutOne)
{
    ScopedScriptedMessages script;
    clsCheckDLLVersion check;
    EXPECT_EQ(check.FileVer(), "");
    EXPECT_EQ(check.ProdVer(), "");

    pointAt(check, inBuild(VERSIONED_LIBRARY));
    check.DisplayVerInfo();
    EXPECT_EQ(check.FileVer(), "4.0.40000.65535");
    EXPECT_EQ(check.ProdVer(), "2.7.0.1");
    EXPECT_TRUE(script.shown().isEmpty());

    TempFolder folder;
    QFile text(folder.file(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no version here\n");
    text.close();
    for (const QString& path : {text.fileName(), folder.file(QStringLiteral("missing.so.1.2")), folder.path()}) {
        pointAt(check, path);
        check.DisplayVerInfo();
        ASSERT_EQ(script.shown().size(), 1) << path.toStdString();
        EXPECT_EQ(script.last().text, "No Version Info available!");
        EXPECT_EQ(script.last().buttons, 0);
        EXPECT_EQ(script.last().title, applicationTitle());
        EXPECT_EQ(check.FileVer(), "4.0.40000.65535");
        EXPECT_EQ(check.ProdVer(), "2.7.0.1");
        script.clear();
    }
}

TEST(FileVersion, OwnProgramAndSystemLibraries)
{
    clsCheckDLLVersion check;
    pointAt(check, QCoreApplication::applicationFilePath());
    check.DisplayVerInfo();
    EXPECT_EQ(check.FileVer(), fourPartVersion(QStringLiteral(QUENZAR_TEST_VERSION)).value());
    EXPECT_EQ(check.ProdVer(), check.FileVer());

    // The library is found by its link name; the version comes from the file
    // the link resolves to.
    Dl_info info {};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&qVersion), &info), 0);
    pointAt(check, QString::fromLocal8Bit(info.dli_fname));
    check.DisplayVerInfo();
    EXPECT_EQ(check.ProdVer(), fourPartVersion(QString::fromLatin1(qVersion())).value());
}

TEST(FileVersion, FourPartVersionTexts)
{
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"6.4.2", QStringLiteral("6.4.2.0")},    {"0.1", QStringLiteral("0.1.0.0")},
        {"1.2.3.4.5", QStringLiteral("1.2.3.4")}, {"6.4.2+dfsg", QStringLiteral("6.4.2.0")},
        {"007.1", QStringLiteral("7.1.0.0")},    {"65535.0", QStringLiteral("65535.0.0.0")},
        {"65536", std::nullopt},                 {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) { EXPECT_EQ(fourPartVersion(QString::fromLatin1(c.text)), c.expected) << c.text; }
}

TEST(Guid, RegistryFormUpperCaseAndNewEachTime)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    clsGUID guid;
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString text = guid.CreateGUID();
        EXPECT_EQ(text.size(), 38);
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200);
}

} // namespace
