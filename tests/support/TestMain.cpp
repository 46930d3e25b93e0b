// The main of every test program: a QApplication on the offscreen platform, so
// window tests run headless, with its home, settings, data and runtime folders
// in a private folder of its own, so that test processes run side by side.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/Currency.h"
#include "tests/support/CaseShares.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each case starts without the schema check and the tables a data file must
// have that a case before it in the same program installed (a case that
// wants them installs them): which cases share a program follows their
// measured times, and a bare folder of a later case would otherwise be
// refused as no data of this program.
class WithoutInstalledSchemaCheck final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        setSchemaCheck({});
        setRequiredTables({});
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    // The test mode of the standard paths puts the data and settings folders
    // under the home folder.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    const QString runtimeDir = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QApplication::setApplicationName(QStringLiteral("Quenzar"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    registerCurrencyMetaType();
    // Tests make many data folders, each with a workgroup file: at the
    // password hash's interactive cost they spent most of their time in it.
    const dao::ScopedCheapWorkgroupHashing cheapHashing;

    ::testing::InitGoogleTest(&argc, argv);
    const char* slash = std::strrchr(argv[0], '/');
    caseshares::narrowToShare(slash ? slash + 1 : argv[0]);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WithoutInstalledSchemaCheck);
    // The program ending in the middle of a test (a failed opening, say) ends
    // the test program as failed, not as a run that passed.
    setEndProgramHandler([](int code) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "The program ended (code %d) during %s.%s\n", code, test ? test->test_suite_name() : "?",
                     test ? test->name() : "?");
        std::_Exit(3);
    });
    return RUN_ALL_TESTS();
}
