#pragma once
// A provider's statement file as a whole, before its lines are read: the
// digest of its bytes, by which a statement imported once is known again,
// what it is written in (UTF-8, or 8-bit text read as Windows-1252), what
// makes a file no statement of text lines at all (NUL characters, lines in
// UTF-8 and lines in an 8-bit code page in one file, bytes that are no
// character of Windows-1252 in 8-bit text, a line that runs on without a line
// end), and its last line when no line end closes it.
// And the rows of a statement that comes as
// an Excel 5.0 or 97 workbook, read through the data import's workbook reader.

#include "core/TextEncoding.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace downloads {

// A line of a statement that did not read, or that the template leaves out.
struct LineProblem {
    long line = 0;     // the line of the file (the row of a workbook), from 1
    QString reason;

    friend bool operator==(const LineProblem&, const LineProblem&) = default;
};

// No statement line comes near this; a file with a longer one is not a
// statement of lines (a workbook, an archive, one line without ends).
constexpr qint64 kLongestStatementLine = 65536;

struct StatementFileCheck {
    QString digest;                 // SHA-256 of the file's bytes, in hex
    QList<LineProblem> problems;    // empty for a file whose lines can be read
    // The number of the file's last line when it has no line end (the file
    // may have been cut short inside it); 0 when a line end closes the file.
    long unendedLine = 0;
    // What a text statement is written in, as the text reader reads it.
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads the file once: its digest, and for a text statement what it is
// written in and every line that holds a NUL character, that runs on past
// kLongestStatementLine characters, or, in 8-bit text, a byte that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D: the file is
// in another encoding); and of a file that mixes UTF-8 and 8-bit text, its
// first line of the kind that came second. Lines are counted as the text
// reader counts them (ends at CR LF, LF or CR), the problems named in their
// order. Raises 53 when the file does not open.
StatementFileCheck checkStatementFile(const QString& fileName, bool text);

// The cells of a workbook statement's sheet, row by row from the sheet's
// first row (a number as a double, a date as a QDateTime, text as a QString,
// an empty cell Null). `sheet` names the sheet in any case; empty: the first.
// Raises the data import's 3343 for a file that is no Excel 5.0 or 97
// workbook (a later format among them) and 3078 for a sheet it lacks.
QList<QVariantList> readWorkbookStatement(const QString& fileName, const QString& sheet);

} // namespace downloads
