// A backup or a restore of a data folder, or its move to the shop's server,
// and nothing else, for the tests that kill them: "restore ARCHIVE FOLDER
// STEP", "backup FOLDER ARCHIVE STEP" and "move FOLDER STEP" (to the server
// the settings name) do the work and kill this program with SIGKILL at its
// STEP-th step (0: never), as a power cut or a kill would end it there. Prints the
// number of steps the work went through. Exit code 0: the work ended; 3: an
// error (its message on standard error).

#include "core/clsData.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/FolderMove.h"
#include "maintenance/RestoreJournal.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QCoreApplication::setApplicationName(QStringLiteral("Quenzar"));
    // The settings of the test program that started this one.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("HOME") + QStringLiteral("/settings"));
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    const bool move = args.value(1) == QLatin1String("move");
    if (args.size() != (move ? 4 : 5)) {
        std::fprintf(stderr, "usage: %s restore ARCHIVE FOLDER STEP | backup FOLDER ARCHIVE STEP | move FOLDER STEP\n",
                     qPrintable(args.value(0)));
        return 3;
    }
    const int killAt = args.last().toInt();
    int steps = 0;
    const auto step = [&](const QString&) {
        if (++steps == killAt) { ::kill(::getpid(), SIGKILL); }
    };
    maintenance::setArchiveStepHook(step);
    maintenance::setFolderMoveHook(step);
    try {
        if (move) {
            maintenance::MoveFolderToServer(args[2], shopServerSettings());
        } else if (args[1] == QLatin1String("restore")) {
            maintenance::DataFolderRestore restore(args[2]);
            restore.restoreInto(args[3]);
        } else if (args[1] == QLatin1String("backup")) {
            maintenance::BackupDataFolder(args[2], args[3]);
        } else {
            std::fprintf(stderr, "unknown command %s\n", qPrintable(args[1]));
            return 3;
        }
    } catch (const AppError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), qPrintable(error.description()));
        return 3;
    }
    std::printf("%d\n", steps);
    return 0;
}
