#include "downloads/StatementFile.h"

#include "import/ImportSource.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QLocale>

namespace downloads {

namespace {
// The runtime's "Path/File access error".
constexpr long PathFileAccessError = 75;
} // namespace

StatementFileCheck checkStatementFile(const QString& fileName, bool text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(RuntimeError::FileNotFound, QStringLiteral("Payment Import"),
                       QStringLiteral("The statement file '%1' could not be opened.").arg(fileName));
    }
    StatementFileCheck check;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    long line = 1;
    qint64 length = 0;          // of the line read so far
    bool nulInLine = false;
    bool longLine = false;
    bool afterCR = false;       // a CR ended the last line: an LF right after it belongs to it
    const auto endLine = [&] {
        if (nulInLine) {
            check.problems.append({line, QStringLiteral("the line holds NUL characters: the file is no text statement")});
        }
        ++line;
        length = 0;
        nulInLine = false;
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
            if (++length > kLongestStatementLine && !longLine) {
                longLine = true;
                check.problems.append(
                    {line, QStringLiteral("the line runs on past %1 characters without a line end: the file is no "
                                          "statement of lines").arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kLongestStatementLine))});
            }
        }
    }
    if (text && length > 0) { endLine(); }
    check.digest = QString::fromLatin1(hash.result().toHex());
    return check;
}

QList<QVariantList> readWorkbookStatement(const QString& fileName, const QString& sheet)
{
    return qximport::readWorkbookSheet(fileName, sheet);
}

} // namespace downloads
