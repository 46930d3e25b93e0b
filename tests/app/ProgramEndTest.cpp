// The program run whole, in a process of its own with a home folder of its
// own, ends without a crash whichever way it ends: a folder newer than the
// program refused at the start, File > Exit, and the program ended from
// inside the event loop. The program's global data object writes the
// settings as it goes; it must go while the application object is there.

#include "platform/dao/Database.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

class ProgramEnd : public ::testing::Test {
protected:
    struct Run {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString output;
    };

    // Runs the program in the home folder; `ending` as tests/app/ProgramRun.cpp says.
    Run run(const QString& ending)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral(".local/share")));
        const QString runtime = home.file(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(inBuild(PROGRAM_RUN), {QStringLiteral("WEEK"), ending});
        Run result;
        if (!program.waitForFinished(240000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end";
        }
        result.status = program.exitStatus();
        result.code = program.exitCode();
        result.output = QString::fromLocal8Bit(program.readAll());
        return result;
    }

    // The program's settings name the folder, as the preferences store it.
    void useFolder(const QString& folder)
    {
        QSettings settings(home.file(QStringLiteral(".config/VessamarConsulting/Quenzar.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
        settings.setValue(QStringLiteral("SystemDB"), folder);
    }

    static void expectCleanEnd(const Run& run)
    {
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_EQ(run.code, 0) << run.output.toStdString();
    }

    TempFolder home;
};

TEST_F(ProgramEnd, AFolderNewerThanTheProgramIsRefusedAndTheProgramEndsCleanly)
{
    const QString folder = home.file(QStringLiteral("store/"));
    schema::createNewDataFolder(folder);
    for (const char* name : {"DATA.MDB", "System.MDB", "Contracts.MDB"}) {
        const auto db = dao::Database::open(folder + QLatin1String(name));
        schema::markVersion(*db, 99);
        if (QLatin1String(name) == QLatin1String("System.MDB")) {
            db->Execute(QStringLiteral("UPDATE DBVersion SET DBVersion = 99"), dao::dbFailOnError);
        }
    }
    useFolder(folder);
    const Run refused = run(QStringLiteral("exit"));
    expectCleanEnd(refused);
    EXPECT_TRUE(refused.output.contains(QLatin1String("BOX New Executable Exists:"))) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QLatin1String("MAIN WINDOW"))) << refused.output.toStdString();
}

TEST_F(ProgramEnd, AFirstRunLogsItsFirstUserInAndEveryEndIsClean)
{
    // A fresh machine: the new folder offered is made, its first user given
    // a password, and that user is in; File > Exit ends it.
    const Run first = run(QStringLiteral("exit"));
    expectCleanEnd(first);
    EXPECT_TRUE(first.output.contains(QLatin1String("MAIN WINDOW"))) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains(QLatin1String("LOGIN ASKED"))) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains(QLatin1String("BOX Close Option: Are you sure you want to exit System!")))
        << first.output.toStdString();

    // The next run logs in, and is ended from inside its event loop.
    const Run second = run(QStringLiteral("end"));
    expectCleanEnd(second);
    EXPECT_TRUE(second.output.contains(QLatin1String("LOGIN ASKED"))) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QLatin1String("MAIN WINDOW"))) << second.output.toStdString();
}

} // namespace
