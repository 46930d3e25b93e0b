#include "core/DesktopHelpers.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtGui/QDesktopServices>

#include <pwd.h>
#include <unistd.h>

namespace {

class DesktopShellService : public ShellService {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) override
    {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
};

DesktopShellService g_desktopShell;
ShellService* g_shell = nullptr;
std::optional<AppError> g_lastShellError;

qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u':' || c == u'\\' || c == u'/') { return i; }
    }
    return -1;
}

// The system's name, upper case, when it fits a buffer of `bufferSize`
// characters with its terminating NUL.
QString fittedName(const QString& name, int bufferSize)
{
    return name.size() < bufferSize ? name.toUpper() : QString();
}

// Failure results of the original shell call that GShell reproduces.
namespace ShellResult {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int BadFormat = 11;
constexpr int NoAssociation = 31;
}

// Opens or starts `file`; the original shell call's failure result when that fails.
std::optional<int> shellOpen(const QString& file, const QString& parameters, const QString& directory,
                             const QString& verb)
{
    const QString action = verb.trimmed().toLower();
    const bool opens = action.isEmpty() || action == QLatin1String("open") || action == QLatin1String("explore");

    QUrl url(file);
    if (file.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) { url = QUrl(QStringLiteral("http://") + file); }
    // One letter before ':' is a drive, not an address; and a file of that
    // name is a file.
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile() && !QFileInfo::exists(file)) {
        if (!opens) { return ShellResult::NoAssociation; }
        return shellService().openUrl(url) ? std::nullopt : std::optional<int>(ShellResult::NoAssociation);
    }

    const QString localPath = url.isLocalFile() ? url.toLocalFile() : file;
    if (!directory.isEmpty() && !QFileInfo(directory).isDir()) { return ShellResult::PathNotFound; }
    const QFileInfo info(directory.isEmpty() ? localPath : QDir(directory).filePath(localPath));
    if (!info.exists()) {
        return info.absoluteDir().exists() ? ShellResult::FileNotFound : ShellResult::PathNotFound;
    }
    if (!info.isReadable()) { return ShellResult::AccessDenied; }
    if (!opens) { return ShellResult::NoAssociation; }
    if (info.isFile() && info.isExecutable()) {
        const QString workingDirectory = directory.isEmpty() ? info.absolutePath() : directory;
        if (!shellService().startProgram(info.absoluteFilePath(), QProcess::splitCommand(parameters),
                                         workingDirectory)) {
            return ShellResult::BadFormat;
        }
        return std::nullopt;
    }
    if (!shellService().openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) { return ShellResult::NoAssociation; }
    return std::nullopt;
}

} // namespace

QString GetPathDirectory(const QString& path)
{
    const qsizetype at = lastSeparator(path);
    return at <= 0 ? QString() : path.left(at);
}

QString GetPathFileName(const QString& path)
{
    const qsizetype at = lastSeparator(path);
    return at <= 0 ? QString() : path.mid(at + 1);
}

QString GetLoginUserName()
{
    QString name;
    if (const passwd* entry = getpwuid(geteuid())) { name = QString::fromLocal8Bit(entry->pw_name); }
    if (name.isEmpty()) { name = qEnvironmentVariable("USER"); }
    return fittedName(name, 30);
}

QString GetWorkstationName()
{
    return fittedName(QSysInfo::machineHostName(), 50);
}

AppError GShellError(int result)
{
    long number = AppError::objectError(1048) + result;
    QString text = QStringLiteral("An error occurred occurred whilst trying to open or print the selected file.");
    switch (result) {
    case 0: number = 7; text = QStringLiteral("Out of memory"); break;
    case 2: number = 53; text = QStringLiteral("File not found"); break;
    case 3: number = 76; text = QStringLiteral("Path not found"); break;
    case 5: number = 75; text = QStringLiteral("Path/file access error"); break;
    case 8: number = 7; text = QStringLiteral("Out of memory"); break;
    case 11: text = QStringLiteral("The executable file is invalid or corrupt"); break;
    case 26: number = 75; text = QStringLiteral("A sharing violation occurred."); break;
    case 27: text = QStringLiteral("This file type does not have a valid file association."); break;
    case 28:
        number = 286;
        text = QStringLiteral("The file could not be opened due to time out. Please try again in a moment.");
        break;
    case 29:
        number = 285;
        text = QStringLiteral(
            "The file could not be opened because the DDE transaction failed. Please try again in a moment.");
        break;
    case 30:
        number = 285;
        text = QStringLiteral(
            "The file could not be opened because the target application is busy. Please try again in a moment.");
        break;
    case 31: text = QStringLiteral("No application is associated with this file type."); break;
    case 32: number = 48; text = QStringLiteral("The specified dynamic-link library was not found."); break;
    default: break;
    }
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return AppError(number, program + QStringLiteral(".GShell"), text);
}

std::optional<AppError> lastGShellError()
{
    return g_lastShellError;
}

bool GShell(const QString& file, qint32 showCommand, const QString& parameters, const QString& directory,
            const QString& verb, QWidget* owner)
{
    g_lastShellError.reset();
    if (const std::optional<int> failure = shellOpen(file, parameters, directory, verb)) {
        g_lastShellError = GShellError(*failure);
        return false;
    }
    return true;
}

ShellService& shellService()
{
    return g_shell ? *g_shell : g_desktopShell;
}

void setShellService(ShellService* service)
{
    g_shell = service;
}

ScriptedShellService::ScriptedShellService()
    : m_previous(g_shell)
{
    setShellService(this);
}

ScriptedShellService::~ScriptedShellService()
{
    setShellService(m_previous);
}

bool ScriptedShellService::openUrl(const QUrl& url)
{
    opened.append(url);
    return succeeds;
}

bool ScriptedShellService::startProgram(const QString& program, const QStringList& arguments,
                                        const QString& workingDirectory)
{
    started.append({program, arguments, workingDirectory});
    return succeeds;
}
