#include "core/funcString.h"

#include "platform/runtime/AppError.h"

namespace funcString {

qint32 CountOccurrences(const QString& text, const QString& find)
{
    if (find.isEmpty()) { return 0; }
    qint32 count = 0;
    qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive);
    while (at >= 0) {
        ++count;
        at = text.indexOf(find, at + 1, Qt::CaseSensitive);
    }
    return count;
}

qint32 FindNth(const QString& text, const QString& find, int n)
{
    if (n < 1 || find.isEmpty()) { return -1; }
    qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive);
    for (int seen = 1; at >= 0; ++seen) {
        if (seen == n) { return static_cast<qint32>(at + 1); }
        at = text.indexOf(find, at + find.size(), Qt::CaseSensitive);
    }
    return -1;
}

QString CollapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (c == u' ') {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) { out.append(u' '); }
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

QString GetField(const QString& text, const QString& delimiter, int index, bool collapseFirst)
{
    const QString work = collapseFirst ? CollapseSpaces(text) : text;
    if (index < 0) {
        const qint32 count = CountOccurrences(work, delimiter);
        if (count + 1 < -index) { return QString(); }
        index = count + 1 + index;
    }
    const qint32 p = FindNth(work, delimiter, index);
    const qint32 q = FindNth(work, delimiter, index + 1);
    if (index == 0) { return q > 0 ? work.left(q - 1) : work; }
    if (p == -1) { return QString(); }
    const qsizetype start = p - 1 + delimiter.size();
    if (q == -1) { return work.mid(start); }
    return work.mid(start, q - p - delimiter.size());
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement, int occurrence)
{
    if (find.isEmpty()) { return text; }
    QString out;
    qsizetype from = 0;
    int count = 0;
    qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive);
    while (at >= 0) {
        out.append(QStringView(text).mid(from, at - from));
        out.append(occurrence == 0 || count == occurrence ? replacement : find);
        from = at + find.size();
        ++count;
        at = text.indexOf(find, from, Qt::CaseSensitive);
    }
    out.append(QStringView(text).mid(from));
    return out;
}

QString QuoteText(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString UnquoteText(const QString& text, QChar quote)
{
    // A lone quote character both begins and ends the text; it is left as it is.
    if (text.size() < 2 || !text.startsWith(quote) || !text.endsWith(quote)) { return text; }
    return ReplaceText(text.mid(1, text.size() - 2), QString(2, quote), QString(quote), 0);
}

std::optional<QString> UnstorableTextReason(const QString& text)
{
    if (text.contains(QChar(0))) { return QStringLiteral("holds a NUL character"); }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            const QString code = QString::number(c.unicode(), 16).toUpper();
            return QStringLiteral("holds half of a character (a lone surrogate, U+%1)").arg(code);
        }
    }
    return std::nullopt;
}

void RejectUnstorableText(const QString& text)
{
    if (const std::optional<QString> reason = UnstorableTextReason(text)) {
        throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("Quenzar"),
                       QStringLiteral("The text ") + *reason + QStringLiteral(", which cannot be stored or searched for."));
    }
}

QString ShortenedForMessage(const QString& text, int maximum)
{
    if (text.size() <= maximum) { return text; }
    return text.left(maximum) + QStringLiteral("...");
}

} // namespace funcString
