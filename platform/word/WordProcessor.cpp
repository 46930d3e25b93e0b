#include "platform/word/WordProcessor.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/HelperPrograms.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <signal.h>
#include <unistd.h>

namespace word {

namespace {

const QString kBridgeName = QStringLiteral("word-merge.py");
const QString kSource = QStringLiteral("Quenzar");

std::optional<Setup>& overridden()
{
    static std::optional<Setup> setup;
    return setup;
}

// The login name as a pipe's name may hold it: letters, digits, "-" and "_"
// (the word processor reads ";" and "," in its connection text).
QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) { name = qEnvironmentVariable("LOGNAME"); }
    QString plain;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            plain += c;
        } else if (c == u'-' || c == u'_') {
            plain += c;
        }
    }
    return plain.isEmpty() ? QStringLiteral("user") : plain;
}

long numberOf(const QString& code)
{
    if (code == QLatin1String("not_installed")) { return WordError::NotInstalled; }
    if (code == QLatin1String("no_answer")) { return WordError::NoAnswer; }
    if (code == QLatin1String("no_document")) { return WordError::MissingDocument; }
    if (code == QLatin1String("missing_field")) { return WordError::MissingField; }
    return WordError::Failed;
}

[[noreturn]] void notInstalled(const QString& why)
{
    throw AppError(WordError::NotInstalled, kSource,
                   why + QStringLiteral(" Install the packages libreoffice-writer and python3-uno."));
}

// Whether a process of the group `group` still runs; one that has ended but
// that its parent has not collected yet runs no more.
bool groupRuns(pid_t group)
{
    if (::kill(-group, 0) != 0) { return false; }
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toLong(&number);
        if (!number) { continue; }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) { continue; }
        // After the command's name in parentheses: the state, the parent, the group.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
        if (fields.size() < 3 || fields[2].toLong() != group) { continue; }
        if (fields[0] != "Z" && fields[0] != "X") { return true; }
    }
    return false;
}

// Ends every process of the bridge's group, the word processor it started
// among them, and waits a little while until none of them runs.
void endGroup(pid_t group)
{
    if (group <= 0) { return; }
    ::kill(-group, SIGKILL);
    const QDeadlineTimer deadline(10000);
    while (groupRuns(group) && !deadline.hasExpired()) { QThread::msleep(20); }
}

// Runs one request of the bridge and raises its failure. The bridge leads a
// process group of its own, which the merge's word processor shares: however
// the request ends, the group is ended with it, so that a word processor
// that hangs in the middle of a call (holding the bridge there) does not
// stay. Each step the bridge announces gets the setup's wait, and a margin
// for the bridge's own start; the bridge itself gives up a start that
// outlasts the wait.
void perform(QJsonObject request)
{
    const Setup s = setup();
    if (s.python.isEmpty() || !QFileInfo(s.python).isExecutable()) {
        notInstalled(QStringLiteral("No Python interpreter was found to drive the word processor."));
    }
    if (s.bridge.isEmpty()) { notInstalled(QStringLiteral("The mail-merge program %1 was not found with the program.").arg(kBridgeName)); }
    request.insert(QStringLiteral("office"), s.office);
    request.insert(QStringLiteral("wait"), s.waitSeconds);
    request.insert(QStringLiteral("show_pipe"), s.showPipe);
    request.insert(QStringLiteral("show_headless"), s.showHeadless);
    request.insert(QStringLiteral("show_profile"), s.showProfile);

    QProcess bridge;
    bridge.setProcessChannelMode(QProcess::SeparateChannels);
    bridge.setChildProcessModifier([] { ::setpgid(0, 0); });
    bridge.start(s.python, {QStringLiteral("-I"), s.bridge});
    if (!bridge.waitForStarted(30000)) {
        notInstalled(QStringLiteral("The mail-merge program could not be started with %1: %2.").arg(s.python, bridge.errorString()));
    }
    const auto group = pid_t(bridge.processId());
    const auto ended = qScopeGuard([&bridge, group] {
        bridge.waitForFinished(bridge.state() == QProcess::NotRunning ? 0 : 2000);
        endGroup(group);
        bridge.waitForFinished(1000);
    });
    bridge.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    bridge.closeWriteChannel();
    const qint64 stepWait = qint64(s.waitSeconds) * 1000 + 10000;
    QDeadlineTimer deadline(stepWait);
    QJsonObject answer;
    for (;;) {
        while (!bridge.canReadLine() && bridge.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            bridge.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
        if (!bridge.canReadLine()) {
            const bool hung = bridge.state() != QProcess::NotRunning;
            if (hung) { endGroup(group); }
            bridge.waitForFinished(1000);
            const QString detail = QString::fromUtf8(bridge.readAllStandardError()).trimmed().section(u'\n', -1);
            throw AppError(hung ? WordError::NoAnswer : WordError::Failed, kSource,
                           (hung ? QStringLiteral("The word processor did not answer within %1 seconds.").arg(stepWait / 1000)
                                 : QStringLiteral("The mail-merge program stopped."))
                               + (detail.isEmpty() ? QString() : u' ' + detail));
        }
        const QJsonObject line = QJsonDocument::fromJson(bridge.readLine()).object();
        if (!line.contains(QStringLiteral("step"))) {
            answer = line;
            break;
        }
        deadline = QDeadlineTimer(stepWait);
    }
    if (answer.value(QStringLiteral("ok")).toBool()) { return; }
    const QString code = answer.value(QStringLiteral("error")).toString();
    QString description = answer.value(QStringLiteral("description")).toString();
    if (numberOf(code) == WordError::NotInstalled) {
        description += QStringLiteral(" Install the packages libreoffice-writer and python3-uno.");
    }
    throw AppError(numberOf(code), kSource, description.isEmpty() ? QStringLiteral("The mail merge failed.") : description);
}

// A merge document that is there and holds something; what kind of
// document it is the word processor decides (the bridge refuses one it does
// not read as the kind its name says).
void requireDocument(const QString& document)
{
    const QFileInfo file(document);
    if (!file.isFile()) {
        throw AppError(WordError::MissingDocument, kSource,
                       QStringLiteral("The merge document \"%1\" is not there.").arg(document));
    }
    if (file.size() == 0) {
        throw AppError(WordError::MissingDocument, kSource,
                       QStringLiteral("The merge document \"%1\" is empty: it is no document the word processor can open.")
                           .arg(document));
    }
}

// The merge into a folder of the user's own, removed with everything in it
// (the merged document, the headless word processor's profile) when the
// request ends.
void mergeWith(const QString& document, const QString& dataFile, QJsonObject request)
{
    requireDocument(document);
    QTemporaryDir own(QDir::tempPath() + QStringLiteral("/quenzar-merge-XXXXXX"));
    if (!own.isValid()) {
        throw AppError(WordError::Failed, kSource,
                       QStringLiteral("No folder for the merged document could be made: %1").arg(own.errorString()));
    }
    QString suffix = QFileInfo(document).suffix().toLower();
    if (suffix != QLatin1String("docx") && suffix != QLatin1String("doc")) { suffix = QStringLiteral("odt"); }
    request.insert(QStringLiteral("op"), QStringLiteral("merge"));
    request.insert(QStringLiteral("document"), QFileInfo(document).absoluteFilePath());
    request.insert(QStringLiteral("data"), QFileInfo(dataFile).absoluteFilePath());
    request.insert(QStringLiteral("merged"), own.filePath(QFileInfo(document).completeBaseName() + u'.' + suffix));
    request.insert(QStringLiteral("profile"), own.filePath(QStringLiteral("profile")));
    perform(request);
}

} // namespace

Setup defaultSetup()
{
    Setup s;
    s.python = systemPython();
#ifdef QUENZAR_WORD_BRIDGE_BUILD_COPY
    s.bridge = helperProgram(kBridgeName, QStringLiteral(QUENZAR_WORD_BRIDGE_BUILD_COPY));
#else
    s.bridge = helperProgram(kBridgeName, QString());
#endif
    s.office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (s.office.isEmpty()) { s.office = QStringLiteral("/usr/bin/soffice"); }
    s.showPipe = QStringLiteral("quenzar-word-") + userName();
    return s;
}

void setSetup(std::optional<Setup> setup) { overridden() = std::move(setup); }

Setup setup() { return overridden() ? *overridden() : defaultSetup(); }

void showNewDocument(const QString& document)
{
    requireDocument(document);
    perform({{QStringLiteral("op"), QStringLiteral("show")},
             {QStringLiteral("document"), QFileInfo(document).absoluteFilePath()}});
}

void mergeAndShow(const QString& document, const QString& dataFile)
{
    mergeWith(document, dataFile, {{QStringLiteral("output"), QStringLiteral("show")}});
}

void mergeAndPrint(const QString& document, const QString& dataFile, const QString& printer)
{
    mergeWith(document, dataFile,
              {{QStringLiteral("output"), QStringLiteral("printer")}, {QStringLiteral("printer"), printer}});
}

void mergeToPdf(const QString& document, const QString& dataFile, const QString& pdfFile)
{
    mergeWith(document, dataFile,
              {{QStringLiteral("output"), QStringLiteral("pdf")}, {QStringLiteral("pdf"), QFileInfo(pdfFile).absoluteFilePath()}});
}

} // namespace word
