// Tests that need a real window system run each on an X display of its own,
// with a home and runtime folder of its own, so that CTest runs them side by
// side (tests/support/own-display.sh).

#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Started at the same moment, each run gets a display, home and runtime
// folder no other run has, and its command's exit status.
TEST(OwnDisplay, RunsStartedTogetherGetADisplayAndFoldersOfTheirOwn)
{
    constexpr int runs = 4;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < runs; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(inSources(OWN_DISPLAY_SCRIPT),
                       {QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo \"$DISPLAY $HOME $XDG_RUNTIME_DIR\"; sleep 0.3; exit %1").arg(i)});
        processes.push_back(std::move(process));
    }
    QSet<QString> displays;
    QSet<QString> folders;
    for (int i = 0; i < runs; ++i) {
        QProcess& process = *processes[static_cast<std::size_t>(i)];
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), i) << process.readAllStandardError().toStdString();
        const QStringList seen = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().split(u' ');
        ASSERT_EQ(seen.size(), 3) << seen.join(u' ').toStdString();
        EXPECT_TRUE(seen[0].startsWith(u':'));
        displays.insert(seen[0]);
        folders.insert(seen[1]);
        folders.insert(seen[2]);
        // The folders go with the run.
        EXPECT_FALSE(QDir(seen[1]).exists());
    }
    EXPECT_EQ(displays.size(), runs);
    EXPECT_EQ(folders.size(), 2 * runs);
}

// A test program run through it is in a real window system: a window shows,
// takes the focus and gets typed keys.
TEST(OwnDisplay, AWindowTakesTheFocusAndTypedKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

} // namespace
