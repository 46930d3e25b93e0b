// Stretches of rows left unread: a find that lands far ahead counts the
// rows before the row it found rather than reading them, and their keys are
// read when a move, a write or a search needs them.

#include "platform/dao/RowSet.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/RowSource.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <algorithm>

namespace dao::detail {

// ---------------------------------------------------------------------------
// Rows left unread

bool RowSet::canLeaveUnread() const
{
    // Positions and serials go together only while no row was taken out of
    // the list or added to it here.
    return keyed() && !m_listed && m_touched.empty() && m_rekeyed.empty() && m_parts && m_parts->tail.isEmpty()
           && !m_keysWithList;
}

std::optional<std::vector<RowSet::OrderTerm>> RowSet::orderTerms()
{
    const QString order = listOrder();
    std::vector<OrderTerm> terms;
    // The terms, split at the commas outside parentheses and quotes.
    QString term;
    int depth = 0;
    QChar quote;
    auto finish = [&]() -> bool {
        QString text = term.trimmed();
        term.clear();
        if (text.isEmpty()) { return false; }
        OrderTerm t;
        static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = direction.match(text); m.hasMatch()) {
            t.descending = m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            text.chop(m.capturedLength(0));
        }
        static const QRegularExpression nulls(QStringLiteral("\\bNULLS\\s+(FIRST|LAST)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (nulls.match(text).hasMatch()) { return false; }
        t.expression = text.trimmed();
        terms.push_back(t);
        return true;
    };
    for (const QChar c : order) {
        if (!quote.isNull()) {
            if (c == quote) { quote = QChar(); }
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            if (!finish()) { return std::nullopt; }
            continue;
        }
        term += c;
    }
    if (!finish() || !quote.isNull() || depth != 0) { return std::nullopt; }
    return terms;
}

bool RowSet::neverNull(const QString& expression) const
{
    // The key of a table that every row has: the first table, or one joined
    // by an inner join, while no join keeps rows without the tables before it.
    for (const sqltext::TableReference& ref : m_tables) {
        const QString join = ref.join.toUpper();
        if (join.contains(QLatin1String("RIGHT")) || join.contains(QLatin1String("FULL"))) { return false; }
    }
    for (int ref = 0; ref < m_width && ref < m_tables.size() && ref < m_keyExprs.size(); ++ref) {
        if (m_keyExprs[ref].compare(expression, Qt::CaseInsensitive) != 0) { continue; }
        const QString join = m_tables[ref].join.toUpper();
        return !join.contains(QLatin1String("LEFT")) && !join.contains(QLatin1String("OUTER"));
    }
    return false;
}

QStringList RowSet::orderAlternatives(const std::vector<OrderTerm>& terms, const QVariantList& values, bool after,
                                      const QString& prefix, QVariantMap& bound, QStringList* equal) const
{
    // Before (after) the row: equal in the terms before one and before
    // (after) it in that one; after the row is before it in the order turned
    // round. Both stores list Null first going up and last going down (the
    // dialect tells the server so).
    const bool nullHighest = false;
    QStringList alternatives;
    QStringList equalSoFar;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const QString& e = terms[i].expression;
        const QString value = u':' + prefix + QString::number(i);
        const bool isNull = values[static_cast<qsizetype>(i)].isNull();
        // A Null is tested as one, never compared with a bound Null.
        if (!isNull) { bound.insert(value.mid(1), values[static_cast<qsizetype>(i)]); }
        // A key that is never Null is compared plainly, so that the engine
        // reads along its index rather than testing every row.
        const bool present = neverNull(e);
        // The rows before it in this term: those with greater values where
        // the term goes down (or the order is turned round).
        const bool greaterFirst = terms[i].descending != after;
        const bool nullsFirst = nullHighest == greaterFirst;
        QString here;
        if (isNull) {
            if (!nullsFirst) { here = QStringLiteral("(%1) IS NOT NULL").arg(e); }
        } else {
            here = QStringLiteral("(%1) %2 %3").arg(e, greaterFirst ? QStringLiteral(">") : QStringLiteral("<"), value);
            if (nullsFirst && !present) { here = QStringLiteral("(%1 OR (%2) IS NULL)").arg(here, e); }
        }
        if (!here.isEmpty()) {
            QStringList alternative = equalSoFar;
            alternative << here;
            alternatives << u'(' + alternative.join(QLatin1String(" AND ")) + u')';
        }
        equalSoFar << (isNull ? QStringLiteral("(%1) IS NULL").arg(e) : QStringLiteral("(%1) = %2").arg(e, value));
    }
    if (equal) { *equal = equalSoFar; }
    return alternatives;
}

std::optional<qint64> RowSet::countBefore(const std::vector<OrderTerm>& terms, const QVariantList& values)
{
    QVariantMap bound = m_source.params;
    const QStringList alternatives = orderAlternatives(terms, values, false, QStringLiteral("__qz_o"), bound, nullptr);
    QString sql = QStringLiteral("SELECT count(*) FROM ") + m_from + QStringLiteral(" WHERE ");
    if (!m_parts->where.isEmpty()) { sql += u'(' + m_parts->where + QStringLiteral(") AND "); }
    sql += alternatives.isEmpty() ? QStringLiteral("0 = 1") : u'(' + alternatives.join(QLatin1String(" OR ")) + u')';
    try {
        return m_rowSource->countBy(sql, bound);
    } catch (const AppError&) {
        // Terms the store cannot compare so: the callers read the rows
        // rather than count them, which tells the same.
        return std::nullopt;
    }
}

std::vector<qint64> RowSet::keysInOrder(qint64 offset, qint64 count)
{
    QString sql = QStringLiteral("SELECT ") + keyColumns() + QStringLiteral(" FROM ") + m_from;
    if (!m_parts->where.isEmpty()) { sql += QStringLiteral(" WHERE ") + m_parts->where; }
    sql += QStringLiteral(" ORDER BY ") + listOrder();
    return m_rowSource->keysInOrder(sql, offset, count);
}

void RowSet::setKeys(qint64 serial, const qint64* keys)
{
    std::copy(keys, keys + m_width, m_keys.begin() + static_cast<std::ptrdiff_t>(serial * m_width));
    if (m_keysIndexed && keys[0] != kNoRow) {
        if (m_width == 1) { m_serialByKey[keys[0]] = serial; }
        else { m_serialByKeys.insert(keyBytes(keys, m_width), serial); }
    }
}

void RowSet::readUnread(qint64 from, qint64 to)
{
    for (std::size_t i = 0; i < m_unread.size();) {
        const auto [first, end] = m_unread[i];
        if (end <= from || first >= to) {
            ++i;
            continue;
        }
        const auto width = static_cast<std::size_t>(m_width);
        auto matches = [&](const std::vector<qint64>& keys, std::size_t row, qint64 serial) {
            return std::equal(keys.begin() + static_cast<std::ptrdiff_t>(row * width),
                              keys.begin() + static_cast<std::ptrdiff_t>((row + 1) * width),
                              m_keys.begin() + static_cast<std::ptrdiff_t>(serial * m_width));
        };
        // The list is the set of keys it read: a row listed already (outside
        // the stretch, whose serials hold no keys yet) that another
        // workstation moved in among the rows read here stays at its place,
        // and the rows read here cannot be the stretch's as they stand.
        auto noneListed = [&](const std::vector<qint64>& keys, std::size_t fromRow, std::size_t toRow) {
            for (std::size_t row = fromRow; row < toRow; ++row) {
                if (serialOfKeys(&keys[row * width])) { return false; }
            }
            return true;
        };
        // From the wanted rows to the listed row after the stretch, or from
        // the listed row before it: whichever is nearer. The row at the far
        // end must be the listed one, else the rows moved since they were
        // counted.
        const qint64 low = std::max(from, first);
        const qint64 high = std::min(to, end);
        bool placed = false;
        if (end - low <= high - first || first == 0) {
            const std::vector<qint64> keys = keysInOrder(low, end - low + 1);
            if (static_cast<qint64>(keys.size()) == (end - low + 1) * m_width
                && matches(keys, static_cast<std::size_t>(end - low), end)
                && noneListed(keys, 0, static_cast<std::size_t>(end - low))) {
                for (qint64 s = low; s < end; ++s) { setKeys(s, &keys[static_cast<std::size_t>(s - low) * width]); }
                placed = true;
                if (low > first) {
                    m_unread[i].second = low;
                    ++i;
                } else {
                    m_unread.erase(m_unread.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        } else {
            const std::vector<qint64> keys = keysInOrder(first - 1, high - first + 1);
            if (static_cast<qint64>(keys.size()) == (high - first + 1) * m_width && matches(keys, 0, first - 1)
                && noneListed(keys, 1, static_cast<std::size_t>(high - first + 1))) {
                for (qint64 s = first; s < high; ++s) { setKeys(s, &keys[static_cast<std::size_t>(s - first + 1) * width]); }
                placed = true;
                if (high < end) {
                    m_unread[i].first = high;
                    ++i;
                } else {
                    m_unread.erase(m_unread.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        if (!placed) {
            placeStretch(i);
            m_unread.erase(m_unread.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void RowSet::readAllUnread()
{
    while (!m_unread.empty()) { readUnread(m_unread.front().first, m_unread.front().second); }
}

void RowSet::placeStretch(std::size_t stretch)
{
    // Every key in order: the stretch takes the rows just before the listed
    // row after it (or, where that one is gone, just after the listed row
    // before it). Rows listed elsewhere are not listed twice; serials left
    // over are rows no longer there, and rows beyond the stretch's length
    // came after it was counted and are not listed, as rows added behind the
    // place a walk has reached.
    const auto [first, end] = m_unread[stretch];
    const auto width = static_cast<std::size_t>(m_width);
    const std::vector<qint64> keys = keysInOrder(0, -1);
    const auto rows = static_cast<qint64>(keys.size() / width);
    auto rowIs = [&](qint64 row, qint64 serial) {
        return std::equal(keys.begin() + static_cast<std::ptrdiff_t>(row * m_width),
                          keys.begin() + static_cast<std::ptrdiff_t>((row + 1) * m_width),
                          m_keys.begin() + static_cast<std::ptrdiff_t>(serial * m_width));
    };
    qint64 after = -1;
    qint64 before = -1;
    for (qint64 r = 0; r < rows; ++r) {
        if (after < 0 && rowIs(r, end)) { after = r; }
        if (first > 0 && before < 0 && rowIs(r, first - 1)) { before = r; }
    }
    // Where the values the row after the stretch was ordered by are known,
    // the stretch ends at the place it had then, wherever it stands now: the
    // rows before that place are those counted (taken from where it stands
    // now, the stretch would take the rows it moved past instead).
    if (const QVariantList* place = termsWhenListed(end)) {
        const auto terms = orderTerms();
        if (terms && terms->size() == static_cast<std::size_t>(place->size())) {
            if (const auto counted = countBefore(*terms, *place)) { after = std::min(*counted, rows); }
        }
    }
    // The rows listed outside the stretch, by their keys.
    QSet<QByteArray> listed;
    for (qint64 s = 0; s < m_count; ++s) {
        if ((s >= first && s < end) || m_keys[static_cast<std::size_t>(s * m_width)] == kUnreadKey) { continue; }
        listed.insert(keyBytes(&m_keys[static_cast<std::size_t>(s * m_width)], m_width));
    }
    std::vector<qint64> gone(width, kNoRow);
    std::vector<qint64> candidates;   // rows of `keys`, in order
    if (after >= 0) {
        const qint64 from = before >= 0 && before < after ? before + 1 : 0;
        for (qint64 r = after - 1; r >= from && static_cast<qint64>(candidates.size()) < end - first; --r) {
            if (!listed.contains(keyBytes(&keys[static_cast<std::size_t>(r) * width], m_width))) { candidates.push_back(r); }
        }
        std::reverse(candidates.begin(), candidates.end());
        // Fewer rows than serials: the first serials are the rows gone.
        const qint64 missing = (end - first) - static_cast<qint64>(candidates.size());
        for (qint64 s = first; s < first + missing; ++s) { setKeys(s, gone.data()); }
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            setKeys(first + missing + static_cast<qint64>(c), &keys[static_cast<std::size_t>(candidates[c]) * width]);
        }
        return;
    }
    for (qint64 r = before + 1; r < rows && static_cast<qint64>(candidates.size()) < end - first; ++r) {
        if (!listed.contains(keyBytes(&keys[static_cast<std::size_t>(r) * width], m_width))) { candidates.push_back(r); }
    }
    for (qint64 s = first; s < end; ++s) {
        const auto c = static_cast<std::size_t>(s - first);
        setKeys(s, c < candidates.size() ? &keys[static_cast<std::size_t>(candidates[c]) * width] : gone.data());
    }
}
} // namespace dao::detail
