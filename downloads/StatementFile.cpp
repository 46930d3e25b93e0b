#include "downloads/StatementFile.h"

#include "import/ImportSource.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include <algorithm>

namespace downloads {

namespace {
// The runtime's "Path/File access error".
constexpr long PathFileAccessError = 75;

// The bytes Windows-1252 gives no character. The text reader would take
// each as a control character; a statement that holds one was written in
// another encoding, and its text would be stored garbled.
bool unassignedByte(unsigned char c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}
} // namespace

StatementFileCheck checkStatementFile(const QString& fileName, bool text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(RuntimeError::FileNotFound, QStringLiteral("Payment Import"),
                       QStringLiteral("The statement file '%1' could not be opened.").arg(fileName));
    }
    StatementFileCheck check;
    TextEncodingScan encoding;
    // Bytes Windows-1252 has no character for are a fault of 8-bit text
    // only: in UTF-8 they are parts of characters.
    QList<LineProblem> unassigned;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    long line = 1;
    qint64 length = 0;          // of the line read so far
    bool nulInLine = false;
    int unassignedInLine = -1;  // the first such byte of the line
    bool longLine = false;
    bool afterCR = false;       // a CR ended the last line: an LF right after it belongs to it
    const auto endLine = [&] {
        if (nulInLine) {
            check.problems.append({line, QStringLiteral("the line holds NUL characters: the file is no text statement")});
        } else if (unassignedInLine >= 0) {
            unassigned.append(
                {line, QStringLiteral("the line holds the byte 0x%1, which is no character of Windows-1252, the "
                                      "code page statements are read in: the file is in another encoding")
                           .arg(QString::number(unassignedInLine, 16).toUpper())});
        }
        ++line;
        length = 0;
        nulInLine = false;
        unassignedInLine = -1;
        longLine = false;
    };
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            throw AppError(PathFileAccessError, QStringLiteral("Payment Import"),
                           QStringLiteral("The statement file '%1' could not be read.").arg(fileName));
        }
        hash.addData(chunk);
        if (!text) { continue; }
        encoding.add(chunk);
        for (const char c : chunk) {
            if (afterCR) {
                afterCR = false;
                if (c == '\n') { continue; }
            }
            if (c == '\r' || c == '\n') {
                afterCR = c == '\r';
                endLine();
                continue;
            }
            if (c == '\0') { nulInLine = true; }
            if (unassignedInLine < 0 && unassignedByte(static_cast<unsigned char>(c))) {
                unassignedInLine = static_cast<unsigned char>(c);
            }
            if (++length > kLongestStatementLine && !longLine) {
                longLine = true;
                check.problems.append(
                    {line, QStringLiteral("the line runs on past %1 characters without a line end: the file is no "
                                          "statement of lines").arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kLongestStatementLine))});
            }
        }
    }
    if (text && length > 0) {
        check.unendedLine = line;
        endLine();
    }
    if (text) {
        check.encoding = encoding.encoding();
        if (check.encoding == TextEncoding::Windows1252) { check.problems += unassigned; }
        if (check.encoding == TextEncoding::Mixed) {
            check.problems.append({encoding.mixedLine(), encoding.mixedLineReason()});
        }
        std::stable_sort(check.problems.begin(), check.problems.end(),
                         [](const LineProblem& a, const LineProblem& b) { return a.line < b.line; });
    }
    check.digest = QString::fromLatin1(hash.result().toHex());
    return check;
}

QList<QVariantList> readWorkbookStatement(const QString& fileName, const QString& sheet)
{
    return qximport::readWorkbookSheet(fileName, sheet);
}

} // namespace downloads
