// A program that registers on a data folder's roster and then waits to be
// ended: the roster tests kill it to see that a program that never removed
// itself is not listed.

#include "core/DataFolderRoster.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) { return 3; }
    const auto registration = DataFolderRoster::registerProgram(QString::fromLocal8Bit(argv[1]),
                                                                QString::fromLocal8Bit(argv[2]));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) { QThread::sleep(1); }
}
