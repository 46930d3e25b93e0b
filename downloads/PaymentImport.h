#pragma once
// The import of a provider's statement file: the file is read line by line
// with its template (comma, tab or other delimiter, or fixed width; or the
// rows of a workbook's sheet for a spreadsheet template) and every line that
// holds a statement row becomes one row of the template's statement table,
// under a new payment batch of tblPayments.
//
// A statement is imported once: the batch keeps the statement's identity (the
// digest of the file's bytes, its provider and its period), and the same
// statement again is not imported but answered with the batch it went into,
// unless the person asks for it again on purpose. A file with NUL characters
// or a line that never ends is no statement: its lines are named and nothing
// is read.
//
// The whole file is read first. A line whose value does not fit its field (a
// date that is no date, an amount that is no number, a text too long), a
// delimited line that holds fewer fields than the template reads (or than the
// statement's header names, where its layout leaves the template's last
// fields out, but never short of the required values and the amount), a last
// line without its line end that the file ends inside (a quote left open; a
// last value shorter, or with fewer decimals, than that column's on every
// other line; a fixed-width line reaching fewer columns than every other)
// fail the import: every such line is listed with its number and the reason,
// and nothing is written. A line without a value that the template requires is
// not imported, as the template says, and is listed as left out. Otherwise
// the batch, its rows, the template's file counter and the archived copy of
// the statement are written in one transaction: an import that fails leaves
// no batch, no row, no counter raised and the statement where it was.

#include "downloads/StatementFile.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

namespace dao {
class Database;
}

namespace downloads {

struct ImportRequest {
    QString templateName;       // TAG_TYPE
    QString fileName;
    qint32 providerId = 0;
    QString providerDescription;
    // The statement's period: Null takes the first and last ForPeriodEnding of
    // the rows; a template that gives every row the period ending date
    // (InputEndingPeriod) needs the end date.
    QVariant startDate;
    QVariant endDate;
    QString enteredBy;
    // The folder the statement is archived in ("History/" of the import
    // folder); empty: the statement stays where it is.
    QString historyFolder;
    // The person was told the statement was imported before and wants it
    // imported again, as a batch of its own.
    bool importAgain = false;
};

struct ImportResult {
    bool imported = false;
    long batchPaymentNum = 0;
    long rows = 0;
    Currency total;
    QVariant startDate;
    QVariant endDate;
    QList<LineProblem> badLines;   // the lines that failed the import
    QList<LineProblem> leftOut;    // the lines the template leaves out
    bool headerOnly = false;       // the statement holds its header line and nothing after it
    QString archivedAs;            // the archived statement's full name
    QString digest;                // of the statement's bytes, kept with its batch
    // The statement is 8-bit text (not UTF-8), read as Windows-1252.
    bool readAsWindows1252 = false;
    // The batch the same statement (bytes, provider and period) went into
    // before, when the import stopped for it; 0 otherwise.
    long importedBefore = 0;
    QVariant importedBeforeOn;     // that batch's DateEntered and Enteredby
    QString importedBeforeBy;
};

class PaymentImport {
public:
    explicit PaymentImport(dao::Database& db);

    // Told the bytes read so far and the file's length while the file is read.
    void setProgress(std::function<void(qint64 done, qint64 total)> progress) { m_progress = std::move(progress); }

    // Raises the template's errors, 53 when the file does not open, the
    // engine's errors of the writes (after the transaction was rolled back);
    // bad lines are answered in the result.
    ImportResult Import(const ImportRequest& request);

    // A template's conversion of one value, as the import does it: the value
    // for a field of that engine type and size, or the reason it does not fit.
    struct Converted {
        QVariant value;
        QString problem;   // empty when the value fits
    };
    static Converted convertValue(const QString& raw, const QString& templateType, int fieldType, int fieldSize);

private:
    dao::Database& m_db;
    std::function<void(qint64, qint64)> m_progress;
};

// The archived name of a statement: prefix, counter as five digits, ".TXT"
// (a workbook's ".XLS").
QString archiveName(const QString& prefix, long counter, const QString& extension = QStringLiteral(".TXT"));

} // namespace downloads
