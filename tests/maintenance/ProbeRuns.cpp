#include "tests/maintenance/ProbeRuns.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QProcess>

ProbeRun runProbe(const QStringList& arguments, int killAt, int killAfterMs)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(inBuild(ARCHIVE_PROBE), arguments + QStringList{QString::number(killAt)});
    if (killAfterMs > 0 && !probe.waitForFinished(killAfterMs)) { probe.kill(); }
    probe.waitForFinished(60000);
    ProbeRun run;
    run.output = QString::fromLocal8Bit(probe.readAll());
    run.killed = probe.exitStatus() == QProcess::CrashExit;
    if (!run.killed && probe.exitCode() == 0) { run.steps = run.output.trimmed().toInt(); }
    return run;
}
