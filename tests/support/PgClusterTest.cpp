// The tests' and benchmarks' own PostgreSQL server stops, and its folder
// goes, however the program that started it ends.

#include "tests/support/PgCluster.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstdlib>
#include <libpq-fe.h>

namespace {

struct Ending {
    const char* name;
    void (*end)();
    std::function<bool(int)> onExit;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// Starts a server of its own, tells its port and folder in `told`, and ends
// the program as `ending` does, without any destructor running.
void startAndEnd(const QString& told, void (*end)())
{
    // The pipe to the test that watches this program is none of the server's:
    // held by it, the test would wait for the server before it saw the end.
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        if (fd.toInt() > 2) { ::fcntl(fd.toInt(), F_SETFD, FD_CLOEXEC); }
    }
    QString why;
    const std::unique_ptr<PgCluster> server = PgCluster::startOwn(QString(), &why);
    if (!server) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(why));
        std::_Exit(7);
    }
    QFile file(told);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("%1\n%2\n").arg(server->port()).arg(server->socketFolder()).toUtf8());
    file.close();
    end();
}

bool serverAnswers(int port)
{
    const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=%2 connect_timeout=5")
                                    .arg(port)
                                    .arg(PgCluster::owner())
                                    .toUtf8();
    return PQping(conninfo.constData()) != PQPING_NO_RESPONSE;
}

class ServerOfAProgramThatEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(ServerOfAProgramThatEnds, StopsAndLeavesNoFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program that ends runs this body again from its start: it finds
    // the file to tell in its environment.
    QTemporaryDir dir;
    if (!qEnvironmentVariableIsSet("QZ_TEST_SERVER_TOLD")) {
        qputenv("QZ_TEST_SERVER_TOLD", QFile::encodeName(dir.filePath(QStringLiteral("told"))));
    }
    const auto forget = qScopeGuard([] { qunsetenv("QZ_TEST_SERVER_TOLD"); });
    const QString told = qEnvironmentVariable("QZ_TEST_SERVER_TOLD");
    EXPECT_EXIT(startAndEnd(told, GetParam().end), GetParam().onExit, "");
    QFile file(told);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program told no server";
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    const int port = lines[0].toInt();
    const QString folder = lines[1];
    ASSERT_GT(port, 0);
    ASSERT_FALSE(folder.isEmpty());
    // A generous limit: the watcher looks once a second, and the machine may be busy.
    QDeadlineTimer limit(60000);
    while ((serverAnswers(port) || QFileInfo::exists(folder)) && !limit.hasExpired()) { QThread::msleep(100); }
    EXPECT_FALSE(serverAnswers(port)) << "the server still runs on port " << port;
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the server's folder is still there: " << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ServerOfAProgramThatEnds,
    ::testing::Values(Ending{"UncaughtError", [] { std::terminate(); }, ::testing::KilledBySignal(SIGABRT)},
                      Ending{"Killed", [] { std::raise(SIGKILL); }, ::testing::KilledBySignal(SIGKILL)},
                      Ending{"Terminated", [] { std::raise(SIGTERM); }, ::testing::KilledBySignal(SIGTERM)},
                      Ending{"QuickExit", [] { std::_Exit(0); }, ::testing::ExitedWithCode(0)}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
