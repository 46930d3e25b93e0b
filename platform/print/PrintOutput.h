#pragma once
// Where printed documents go: the user's printer, a PDF file, or a recording
// that tests read. An output knows its page format and measures text as it
// will print it; each document printed on it is begun, given its pages one by
// one and finished.

#include "platform/print/PrintDocument.h"

#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace print {

class TextMetrics;

// What a document asks of the output when it begins.
struct DocumentRequest {
    QString title;
    int copies = 1;
    // True: the person chooses the printer and its settings in the print
    // dialog first (outputs without a printer ignore it).
    bool askPrinter = false;
    // The paper of a stock the document is laid out on (a sheet of labels):
    // it prints on that paper whatever paper the output is set to.
    std::optional<QPageSize> paper;
};

// One document being printed. Destroying it before finish() abandons it:
// nothing of it is printed or kept.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(const Page& page) = 0;
    // Ends the document and hands it over; raises when that fails.
    virtual void finish() = 0;
};

class PrintOutput {
public:
    explicit PrintOutput(std::shared_ptr<const TextMetrics> metrics = {});
    virtual ~PrintOutput();

    // The orientation of the next document (1 portrait, 2 landscape).
    virtual int orientation() const = 0;
    virtual void setOrientation(int orientation) = 0;
    // The paper and printable area in the current orientation.
    virtual PageFormat pageFormat() const = 0;
    // Raises when documents cannot be printed at all (no printer).
    virtual void checkReady() const {}
    // Begins a document; nothing when the person cancelled (the print dialog,
    // the choice of a file). Raises when the device refuses it.
    virtual std::unique_ptr<PageSink> beginDocument(const DocumentRequest& request) = 0;

    const TextMetrics& metrics() const { return *m_metrics; }

private:
    std::shared_ptr<const TextMetrics> m_metrics;
};

// The printer chosen in Printer Setup (`settings`, which it reads afresh for
// every document and never changes but for the orientation it keeps there).
// A printer set to save PDF files asks for the file's name at each document.
class PrinterOutput : public PrintOutput {
public:
    explicit PrinterOutput(QPrinter& settings);
    ~PrinterOutput() override;

    int orientation() const override;
    void setOrientation(int orientation) override;
    PageFormat pageFormat() const override;
    void checkReady() const override;
    std::unique_ptr<PageSink> beginDocument(const DocumentRequest& request) override;

private:
    QPrinter& m_settings;
    // The last page format read from a configured printer, and what it was read for.
    mutable QString m_formatKey;
    mutable PageFormat m_format;
};

// PDF files: each document one file, named by `fileName` when it begins (no
// name: the document is not written).
class PdfOutput : public PrintOutput {
public:
    using FileNamer = std::function<std::optional<QString>(const DocumentRequest&)>;

    // Letter paper with a quarter inch the device cannot print on all round,
    // as most office printers have, at 600 pixels per inch.
    static PageFormat defaultFormat();
    // Asks the person for the file's name, the document's title suggested.
    static std::optional<QString> askFileName(const DocumentRequest& request);
    // Names the documents `folder` + `baseName` + "-1.pdf", "-2.pdf", ... in order.
    static FileNamer numberedFiles(const QString& folder, const QString& baseName);

    explicit PdfOutput(PageFormat format = defaultFormat(), FileNamer fileName = askFileName,
                       std::shared_ptr<const TextMetrics> metrics = {});

    int orientation() const override { return m_format.orientation; }
    void setOrientation(int orientation) override;
    PageFormat pageFormat() const override { return m_format; }
    std::unique_ptr<PageSink> beginDocument(const DocumentRequest& request) override;

    // The files of the documents finished so far.
    const QStringList& writtenFiles() const { return m_written; }

private:
    PageFormat m_format;
    FileNamer m_fileName;
    QStringList m_written;
};

// Keeps every finished document as its pages, with the request it began with.
class RecordingOutput : public PrintOutput {
public:
    struct Recorded {
        PrintDocument document;
        DocumentRequest request;
    };

    explicit RecordingOutput(PageFormat format = PdfOutput::defaultFormat(),
                             std::shared_ptr<const TextMetrics> metrics = {});

    int orientation() const override { return m_format.orientation; }
    void setOrientation(int orientation) override;
    PageFormat pageFormat() const override { return m_format; }
    std::unique_ptr<PageSink> beginDocument(const DocumentRequest& request) override;

    const std::vector<Recorded>& documents() const { return m_documents; }
    // The number of documents begun, finished or not.
    int begun() const { return m_begun; }

private:
    PageFormat m_format;
    std::vector<Recorded> m_documents;
    int m_begun = 0;
};

// Prints a laid-out document on an output: false when the person cancelled;
// raises when printing fails.
bool printDocument(const PrintDocument& document, PrintOutput& output, const DocumentRequest& request);
// Writes a laid-out document to a PDF file on its own paper; raises when the
// file cannot be written.
void writePdf(const PrintDocument& document, const QString& path);

// The errors of printing, with the runtime's numbers.
namespace PrintError {
constexpr long FileAccess = 75;
constexpr long PrinterError = 482;
constexpr long NoPrinter = 484;
constexpr long InvalidValue = 380;
}
[[noreturn]] void raisePrintError(long number, const QString& detail = QString());

// The file name a document of this title is proposed to be saved under.
QString pdfFileNameFor(const QString& title);

// The outputs' metrics unless they are given others: the fonts' own.
std::shared_ptr<const TextMetrics> fontMetrics();

} // namespace print
