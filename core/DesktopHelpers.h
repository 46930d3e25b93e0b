#pragma once
// Small stateless helpers without windows: splitting a path, the user's and
// the computer's names, and opening a document or address through the desktop.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <optional>

class AppError;
class QWidget;

// The text before the last ':', '\' or '/' of a path; empty when there is none
// or it is the first character. "C:\DATA\x.mdb" gives "C:\DATA".
QString GetPathDirectory(const QString& path);
// The text after the last ':', '\' or '/' of a path; empty when there is none
// or it is the first character. "C:\DATA\x.mdb" gives "x.mdb".
QString GetPathFileName(const QString& path);

// The login name of the user, upper case; empty when longer than 29 characters.
QString GetLoginUserName();
// The host name of the computer, upper case; empty when longer than 49 characters.
QString GetWorkstationName();

// Opens a document, folder or address with the desktop's program for it, or
// starts a program with the parameters as its arguments (split as a command
// line, never given to a shell). The verb is "open" (or empty); other verbs
// have no program here. True when it was opened or started. A failure is not
// raised: its number and text (the table of GShellError) are recorded as the
// last GShell error. The show command and owner have no effect here.
bool GShell(const QString& file, qint32 showCommand, const QString& parameters, const QString& directory,
            const QString& verb, QWidget* owner = nullptr);
// The error recorded for a failure result code from 0 to 32 of the original
// shell call, with the source "<program>.GShell".
AppError GShellError(int result);
// The error recorded by the last GShell that failed; nothing after a success.
std::optional<AppError> lastGShellError();

// The desktop operations behind GShell: the program installs none and gets
// QDesktopServices and QProcess; tests install ScriptedShellService.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory) = 0;
};

ShellService& shellService();
// Installs a service (not owned); nullptr restores the desktop one.
void setShellService(ShellService* service);

struct StartedProgram {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// For tests: installs itself for its lifetime, records what GShell opened and
// started, and answers with `succeeds`.
class ScriptedShellService : public ShellService {
public:
    ScriptedShellService();
    ~ScriptedShellService() override;
    ScriptedShellService(const ScriptedShellService&) = delete;
    ScriptedShellService& operator=(const ScriptedShellService&) = delete;

    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory) override;

    bool succeeds = true;
    QList<QUrl> opened;
    QList<StartedProgram> started;

private:
    ShellService* m_previous;
};
