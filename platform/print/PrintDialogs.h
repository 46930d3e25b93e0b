#pragma once
// The dialogs of printing: the print dialog, where the person chooses the
// printer and its settings for one document, and the question for the name of
// a PDF file. They go through one service: the program uses the Qt dialogs
// (the default), tests install ScriptedPrintDialogs to answer and record them.

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

class QPrinter;

namespace print {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // Shows the print dialog on `printer`; false when the person cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // Asks where to save a PDF file, `suggested` proposed; nothing when cancelled.
    virtual std::optional<QString> pdfFileName(const QString& suggested) = 0;
};

// QPrintDialog and QFileDialog, modal to the window a dialog opened now
// belongs to (dialogOwner).
class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer) override;
    std::optional<QString> pdfFileName(const QString& suggested) override;
};

// The service in use; the Qt one while none is installed.
PrintDialogs& printDialogs();
// Installs a service (not owned); nullptr restores the Qt one.
void setPrintDialogs(PrintDialogs* dialogs);

// The file questions of one long run, installed over the service in use
// while it lives: each report (known by the file name proposed for it) asks
// where to save it once. A report printed again in the same run is saved
// beside the file first named for it ("name (2).pdf", with the first number
// whose file does not exist yet), and one the person declined is not asked
// for again. It keeps what each question was answered, so that the run can
// tell where its reports went.
class OneRunOfReports : public PrintDialogs {
public:
    OneRunOfReports();
    ~OneRunOfReports() override;
    OneRunOfReports(const OneRunOfReports&) = delete;
    OneRunOfReports& operator=(const OneRunOfReports&) = delete;

    bool choosePrinter(QPrinter& printer) override;
    std::optional<QString> pdfFileName(const QString& suggested) override;

    // Each document of the run that asked for a file, in order: the file it
    // was saved in, nothing when the person declined it.
    const QList<std::optional<QString>>& documentFiles() const { return m_documents; }

private:
    PrintDialogs* m_previous;
    // The first answer for each report, by the name proposed for it.
    QList<std::pair<QString, std::optional<QString>>> m_answers;
    QList<std::optional<QString>> m_documents;
};

// A service for tests: answers the print dialog with the person's choices (a
// function that sets them on the printer) or a cancel, and the file question
// with a name or a cancel, in the order queued; an empty queue cancels.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    using Choice = std::function<void(QPrinter&)>;

    bool choosePrinter(QPrinter& printer) override;
    std::optional<QString> pdfFileName(const QString& suggested) override;

    void queuePrinterChoice(Choice choice) { m_printers.append(std::move(choice)); }
    void queuePrinterCancel() { m_printers.append(std::nullopt); }
    void queuePdfFile(const QString& path) { m_files.append(path); }
    void queuePdfCancel() { m_files.append(std::nullopt); }

    int printDialogsShown() const { return m_printDialogs; }
    // The names proposed by each file question, in order.
    const QList<QString>& suggestedFiles() const { return m_suggested; }

private:
    QList<std::optional<Choice>> m_printers;
    QList<std::optional<QString>> m_files;
    QList<QString> m_suggested;
    int m_printDialogs = 0;
};

// Installs a scripted service for the life of a scope and restores the previous one.
class ScopedScriptedPrintDialogs : public ScriptedPrintDialogs {
public:
    ScopedScriptedPrintDialogs();
    ~ScopedScriptedPrintDialogs() override;
    ScopedScriptedPrintDialogs(const ScopedScriptedPrintDialogs&) = delete;
    ScopedScriptedPrintDialogs& operator=(const ScopedScriptedPrintDialogs&) = delete;

private:
    PrintDialogs* m_previous;
};

} // namespace print
