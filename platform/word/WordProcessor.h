#pragma once
// The desktop's word processor for the mail merge of the order's papers:
// LibreOffice Writer, driven through its UNO interface by a small program
// shipped with Quenzar (word-merge.py, run with the system's python3). A
// merge runs in a headless word processor of its own that shows nothing; the
// merged document is written to a folder of the user's own under the
// temporary folder and removed as soon as the word processor has shown it
// or it is printed. Merge documents are .odt, .docx or .doc files whose merge
// fields name columns of the merge data file.
//
// Each call waits for the word processor a bounded time and raises what
// fails, nothing half written: WordError::NotInstalled, NoAnswer,
// MissingDocument (also for a file the word processor does not read as the
// kind of document its name says, or an empty one), MissingField or Failed.
// However a call ends, the word processor it started for the merge ends
// with it; one that shows a document lives on.

#include <QtCore/QString>
#include <optional>

namespace word {

namespace WordError {
constexpr long NotInstalled = 429;    // the word processor or its bindings are missing
constexpr long NoAnswer = 462;        // it did not answer within the wait
constexpr long MissingDocument = 5174; // the merge document is not there or cannot be opened
constexpr long MissingField = 5631;   // a merge field that the data file does not have
constexpr long Failed = 4198;         // it failed otherwise (printing, saving)
}

struct Setup {
    QString python;  // the interpreter the word processor's bindings belong to
    QString bridge;  // word-merge.py
    QString office;  // the word processor's program (soffice)
    // How long each step with the word processor may take: its start, the
    // merge, the printing, the showing.
    int waitSeconds = 60;
    // Where a merged document is shown: the person's own word processor,
    // reached on this pipe (started when nothing answers there). Tests name a
    // headless one with a profile of its own to read what it shows.
    QString showPipe;
    bool showHeadless = false;
    QString showProfile;  // a file URL; empty: the person's own profile
};

// The system's /usr/bin/python3, the bridge next to the program (or in
// ../share/quenzar beside it, or in the build tree), soffice on the path,
// a minute's wait and the pipe "quenzar-word-" and the user's login name.
Setup defaultSetup();
// Replaces the setup for the rest of the run (nothing: the default again).
void setSetup(std::optional<Setup> setup);
Setup setup();

// A new document based on `document`, shown; nothing merged.
void showNewDocument(const QString& document);
// The merge of `document` over `dataFile` (one copy per row), shown as a new
// document.
void mergeAndShow(const QString& document, const QString& dataFile);
// The merge printed on the printer of that name, the word processor not shown.
void mergeAndPrint(const QString& document, const QString& dataFile, const QString& printer);
// The merge saved as the PDF file `pdfFile` (written whole or not at all).
void mergeToPdf(const QString& document, const QString& dataFile, const QString& pdfFile);

} // namespace word
