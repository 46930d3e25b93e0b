#pragma once
// cCommonDialog: asks the user for one file through the Open or Save As
// dialog. The dialogs go through one FileDialogService: the program uses the
// Qt one (the default), tests install ScriptedFileDialogService to answer and
// record them.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

class QWidget;

struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString title;            // empty: the dialog's own title
    QString startDirectory;   // empty: the dialog's own choice
    QStringList nameFilters;  // Qt name filters, "Text Files (*.txt)"; empty: no filter list
    QWidget* owner = nullptr;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Shows the dialog; the chosen file's full path, or nothing when cancelled.
    virtual std::optional<QString> getFileName(const FileDialogRequest& request) = 0;
};

// QFileDialog, modal to the request's owner (to a long run's progress window
// while one runs, see dialogOwner). The chosen file need not exist
// (a name typed into the Open dialog is taken as it is).
class QtFileDialogService : public FileDialogService {
public:
    std::optional<QString> getFileName(const FileDialogRequest& request) override;
};

// The service in use; the Qt one while none is installed.
FileDialogService& fileDialogService();
// Installs a service (not owned); nullptr restores the Qt one.
void setFileDialogService(FileDialogService* service);

// A service for tests: records every request and answers from a queue of file
// names and cancels; an empty queue answers Cancel.
class ScriptedFileDialogService : public FileDialogService {
public:
    std::optional<QString> getFileName(const FileDialogRequest& request) override;

    void queueFileName(const QString& path) { m_answers.append(path); }
    void queueCancel() { m_answers.append(std::nullopt); }
    const QList<FileDialogRequest>& requests() const { return m_requests; }
    const FileDialogRequest& last() const { return m_requests.last(); }

private:
    QList<FileDialogRequest> m_requests;
    QList<std::optional<QString>> m_answers;
};

// Installs a scripted service for the life of a scope and restores the previous one.
class ScopedScriptedFileDialogs : public ScriptedFileDialogService {
public:
    ScopedScriptedFileDialogs();
    ~ScopedScriptedFileDialogs() override;
    ScopedScriptedFileDialogs(const ScopedScriptedFileDialogs&) = delete;
    ScopedScriptedFileDialogs& operator=(const ScopedScriptedFileDialogs&) = delete;

private:
    FileDialogService* m_previous;
};

class cCommonDialog {
public:
    bool SaveLastDir() const { return m_saveLastDir; }
    void setSaveLastDir(bool value) { m_saveLastDir = value; }
    QString Title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString StartDirectory() const { return m_startDirectory; }
    void setStartDirectory(const QString& value) { m_startDirectory = value; }
    QString Filename() const { return m_filename; }
    void setFilename(const QString& value) { m_filename = value; }
    // Pairs of description and pattern, each part followed by a NUL character.
    QString CustomFilter() const { return m_customFilter; }
    void setCustomFilter(const QString& value) { m_customFilter = value; }
    qint32 Filter() const { return m_filter; }
    void setFilter(qint32 value) { m_filter = value; }

    // True when the user chose a file; False when the dialog was cancelled,
    // which leaves Filename and StartDirectory as they were.
    bool ShowSave();
    bool ShowOpen();

    // The filter list of a Filter value: description and pattern of each entry,
    // each part followed by a NUL, the list ending in a second NUL; empty for
    // no list.
    static QString BuildFilterString(qint32 filter, const QString& customFilter);
    // The same list as Qt name filters ("Text Files (*.txt)").
    static QStringList nameFilters(qint32 filter, const QString& customFilter);
    // The path up to and including its last '/' or '\'; empty without one.
    static QString GetFolderOfPath(const QString& path);

private:
    bool show(FileDialogRequest::Kind kind);

    bool m_saveLastDir = false;
    QString m_title;
    QString m_startDirectory;
    QString m_filename;
    QString m_customFilter;
    qint32 m_filter = 0;
};
