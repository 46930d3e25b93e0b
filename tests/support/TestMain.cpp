// The main of every test program: a QApplication on the offscreen platform, so
// window tests run headless, with its home, settings, data and runtime folders
// in a private folder of its own, so that test processes run side by side.

#include "platform/dao/Workgroup.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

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
    return RUN_ALL_TESTS();
}
