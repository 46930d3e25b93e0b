#pragma once
// Small stateless helpers that windows of every subsystem share: placing a
// window, splitting a path, the user's and the computer's names, opening a
// document or address through the desktop, and choosing a combo row by its text.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <optional>

class AppError;
class QComboBox;
class QWidget;

// Centres the form's window on its screen (a child window of the main window
// in the area that holds it). Size unchanged.
void CenterForm(QWidget& form);
// Places the form at the position saved for its object name in the user's
// settings, section "FormPositions", as "left,top,width,height" in pixels, and
// shows it modeless. Width and height must both be above 0 for the position to
// be used; a field that is not a whole number from 0 to 99999 counts as -1.
void ShowFormAtSavedPosition(QWidget& form);
// The placing alone, without showing; true when a saved position was used.
bool placeAtSavedPosition(QWidget& form);
// Keeps the place and size of the form's window under its object name, for
// the next time it opens.
void saveFormPosition(QWidget& form);
// The window that carries the form: its frame in the main window's area, or
// the form itself.
QWidget& windowFrame(QWidget& form);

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

// Chooses the first row whose column 0 text equals the combo's text, without
// regard to case; without one the combo ends on its last row.
void SelectComboText(QComboBox& combo);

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
