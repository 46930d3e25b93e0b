// Finds: the first row in the list's order that meets the criteria through
// one statement where it can, else each row tested in turn, many at a time
// where the store answers several for the cost of one.

#include "platform/dao/RowSet.h"

#include "platform/dao/Database.h"
#include "platform/dao/RowSource.h"
#include "platform/dao/SqlText.h"

#include <algorithm>

namespace dao::detail {

namespace {

// Criteria whose matches are kept.
constexpr std::size_t kKeptCriteria = 4;

} // namespace

// ---------------------------------------------------------------------------
// Finds

void RowSet::indexKeys()
{
    m_serialByKey.clear();
    m_serialByKeys.clear();
    for (long i = 0; i < size(); ++i) {
        const qint64 serial = serialAt(i);
        const qint64* keys = &m_keys[static_cast<std::size_t>(serial * m_width)];
        if (keys[0] == kUnreadKey) { continue; }
        if (m_width == 1) { m_serialByKey[keys[0]] = serial; }
        else { m_serialByKeys.insert(keyBytes(keys, m_width), serial); }
    }
    m_keysIndexed = true;
}

std::optional<qint64> RowSet::serialOfKeys(const qint64* keys)
{
    if (!m_keysIndexed) { indexKeys(); }
    if (m_width == 1) {
        const auto it = m_serialByKey.find(keys[0]);
        if (it == m_serialByKey.end()) { return std::nullopt; }
        return it->second;
    }
    const auto it = m_serialByKeys.constFind(keyBytes(keys, m_width));
    if (it == m_serialByKeys.constEnd()) { return std::nullopt; }
    return it.value();
}

MatchSet& RowSet::matchSet(const QString& criteria)
{
    auto found = std::find_if(m_matches.begin(), m_matches.end(), [&](const auto& m) { return m.first == criteria; });
    if (found != m_matches.end()) {
        if (found->second->epoch == m_epoch) { return *found->second; }
        m_matches.erase(found);
    }
    if (m_matches.size() >= kKeptCriteria) { m_matches.erase(m_matches.begin()); }
    auto set = std::make_unique<MatchSet>();
    set->epoch = m_epoch;
    const QString& condition = m_conditions[criteria];
    if (!keyed()) {
        set->state.assign(static_cast<std::size_t>(m_count), -1);
    } else {
        // The rows that meet the criteria, as the data stands now, in one
        // reading; the rows this list wrote are tested one by one (they may no
        // longer meet the source's own condition and are still listed).
        set->state.assign(static_cast<std::size_t>(m_count), 0);
        QString inner = QStringLiteral("SELECT %1, %2 FROM %3").arg(m_selectList, keyColumns(), m_from);
        if (!m_parts->where.isEmpty()) { inner += QStringLiteral(" WHERE ") + m_parts->where; }
        QStringList keys;
        for (int ref = 0; ref < m_width; ++ref) { keys << QStringLiteral("__qz_k%1").arg(ref); }
        const QString sql = QStringLiteral("SELECT %1 FROM (%2) AS __qz_q WHERE (%3)")
                                .arg(keys.join(QLatin1String(", ")), inner, condition);
        m_rowSource->eachKeys(sql, 0, [&](const qint64* keys) {
            if (const auto serial = serialOfKeys(keys)) { set->state[static_cast<std::size_t>(*serial)] = 1; }
            return true;
        });
        for (const qint64 serial : m_touched) {
            if (static_cast<std::size_t>(serial) < set->state.size()) { set->state[static_cast<std::size_t>(serial)] = -1; }
        }
    }
    m_matches.emplace_back(criteria, std::move(set));
    return *m_matches.back().second;
}

std::optional<long> RowSet::findFirstByStatement(const QString& condition)
{
    const sqltext::SelectParts& p = *m_parts;
    if (!p.tail.isEmpty() || !m_touched.empty()) { return std::nullopt; }
    QStringList aliases;
    for (const sqltext::SelectItem& item : sqltext::selectItems(m_parts->selectList)) {
        if (!item.alias.isEmpty()) { aliases << item.alias; }
    }
    // Where the row may be placed by counting the rows before it, the values
    // of the terms the list is ordered by are read with it.
    const auto terms = canLeaveUnread() ? orderTerms() : std::nullopt;
    QString termColumns;
    if (terms) {
        for (std::size_t i = 0; i < terms->size(); ++i) {
            termColumns += QStringLiteral("%1 AS __qz_o%2, ").arg((*terms)[i].expression).arg(i);
        }
    }
    // The first row in the list's own order that meets the criteria now, read
    // through the index the criteria or the order can use.
    QString sql;
    if (!sqltext::refersToNames(condition, aliases)) {
        sql = QStringLiteral("SELECT ") + (m_keysWithList ? m_selectList + QStringLiteral(", ") : QString()) + termColumns
              + keyColumns() + QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ");
        if (!p.where.isEmpty()) { sql += u'(' + p.where + QStringLiteral(") AND "); }
        sql += u'(' + inListTerms(condition) + u')';
        sql += QStringLiteral(" ORDER BY ") + listOrder();
    } else if (p.orderBy.isEmpty()) {
        // The criteria name columns of the select list.
        QStringList keys;
        for (int ref = 0; ref < m_width; ++ref) { keys << QStringLiteral("__qz_k%1").arg(ref); }
        sql = QStringLiteral("SELECT %1 FROM (SELECT %2, %3 FROM %4").arg(keys.join(QLatin1String(", ")), m_selectList,
                                                                       keyColumns(), m_from);
        if (!p.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + p.where; }
        sql += QStringLiteral(") AS __qz_q WHERE (") + condition + QStringLiteral(") ORDER BY ") + keys.join(QLatin1String(", "));
    } else {
        return std::nullopt;
    }
    sql += QStringLiteral(" LIMIT 1");
    // The row's keys (the last columns) and the values before them.
    std::vector<qint64> wanted;
    QVariantList leading;
    if (!m_rowSource->firstRow(sql, wanted, leading)) { return -1L; }
    // Where it is in the list: among the rows listed so far, or as far on as
    // the list goes.
    auto isWanted = [&](qint64 serial) {
        return std::equal(wanted.begin(), wanted.end(), &m_keys[static_cast<std::size_t>(serial * m_width)]);
    };
    std::optional<qint64> serial;
    if (m_keysIndexed) {
        serial = serialOfKeys(wanted.data());
    } else {
        for (qint64 s = 0; s < m_count && !serial; ++s) {
            if (isWanted(s)) { serial = s; }
        }
    }
    if (!serial && !m_complete && terms && terms->size() == static_cast<std::size_t>(leading.size())) {
        // Not listed yet: the rows before it are counted, and left unread.
        const QVariantList& values = leading;
        if (const auto before = countBefore(*terms, values)) {
            if (*before < m_count) {
                // Among the rows listed, where the unread ones may hold it.
                readUnread(*before, *before + 1);
                if (isWanted(*before)) { serial = *before; }
            } else {
                finishCursor();
                if (*before > m_count) {
                    if (m_unread.empty()) { m_unreadStamp = m_stamp; }
                    m_unread.emplace_back(m_count, *before);
                    m_keys.resize(static_cast<std::size_t>(*before * m_width), kUnreadKey);
                    m_count = *before;
                }
                m_keys.insert(m_keys.end(), wanted.begin(), wanted.end());
                serial = m_count++;
                m_foundTerms[*serial] = values;
                if (m_keysIndexed) { listSerial(*serial); }
            }
        }
    }
    if (!serial && !m_unread.empty()) {
        readAllUnread();
        for (qint64 s = 0; s < m_count && !serial; ++s) {
            if (isWanted(s)) { serial = s; }
        }
    }
    if (!serial && !m_complete && m_rowSource->readsRestAtOnce()) {
        // Further on: the rest of the keys in one reading, without their values.
        const qint64 listed = m_count;
        complete();
        for (qint64 s = listed; s < m_count && !serial; ++s) {
            if (isWanted(s)) { serial = s; }
        }
    }
    if (!serial && !m_complete && !cursorOpen()) { resumeCursor(); }
    while (!serial && !m_complete) {
        if (!stepCursor(false)) { break; }
        if (isWanted(m_count - 1)) { serial = m_count - 1; }
    }
    if (!serial) { return std::nullopt; }
    bool found = false;
    const long index = indexOf(*serial, &found);
    if (!found) { return std::nullopt; }
    return index;
}

QString RowSet::inListTerms(const QString& clause, bool sourceDialect)
{
    std::optional<QHash<QString, QString>>& kept = sourceDialect ? m_sourceFieldTerms : m_fieldTerms;
    if (!kept) {
        // In the source's own dialect, the select list and the FROM clause as
        // the source writes them; a table's column by a star named in brackets.
        const std::optional<sqltext::SelectParts> source =
            sourceDialect ? sqltext::parseSelect(m_source.sql) : std::optional<sqltext::SelectParts>{};
        if (sourceDialect && !source) { return clause; }
        QHash<QString, QString> terms;
        // How many of the FROM clause's tables have a column of each name: a
        // name one of them has alone reads that column, as the list's own
        // statement reads it (a listing that shows a column masked searches
        // it as it is stored).
        QHash<QString, int> fromColumns;
        std::optional<QList<sqltext::TableReference>> refs;
        if (keyed()) {
            if (!m_view) { refs = m_tables; }
        } else if (m_parts) {
            refs = sqltext::tableReferences(source ? source->fromClause : m_parts->fromClause);
        }
        for (const sqltext::TableReference& ref : refs.value_or(QList<sqltext::TableReference>{})) {
            const QStringList columns = m_rowSource->columnNames(ref.table);
            for (const QString& column : columns) { ++fromColumns[column.toLower()]; }
        }
        QHash<QString, int> uses;
        for (const Column& c : m_columns) { ++uses[c.resultName.toLower()]; }
        const QList<sqltext::SelectItem> items = sqltext::selectItems(source ? source->selectList : m_selectList);
        const bool aligned = items.size() == static_cast<qsizetype>(m_columns.size())
                             && std::none_of(items.begin(), items.end(), [](const sqltext::SelectItem& item) {
                                    return item.expression.trimmed().endsWith(u'*');
                                });
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            // A name several fields share is named with its table already.
            const QString name = c.resultName.toLower();
            if (uses.value(name) != 1 || !refs || fromColumns.value(name) == 1) { continue; }
            QString term;
            if (aligned) {
                const sqltext::SelectItem& item = items[static_cast<qsizetype>(i)];
                if (item.alias.isEmpty() && sqltext::singleIdentifier(item.expression)) { continue; }
                term = item.expression;
            } else if (c.tableRef >= 0 && !c.origin.isEmpty() && c.origin.compare(c.resultName, Qt::CaseInsensitive) == 0) {
                // A table's columns by a star: each as its table gives it.
                const sqltext::TableReference& table = m_tables[c.tableRef];
                term = source ? u'[' + table.name + QStringLiteral("].[") + c.origin + u']'
                              : storeName(table.qualifier, true) + u'.' + storeName(c.origin);
            } else {
                continue;
            }
            terms.insert(name, u'(' + term + u')');
        }
        kept = std::move(terms);
    }
    return sqltext::replaceNames(clause, *kept);
}

class RowSet::CopyValues final : public CopiedRows {
public:
    explicit CopyValues(RowSet& list) : m_list(list) {}
    const std::vector<Column>& columns() const override { return m_list.m_columns; }
    void storedValues(qint64 serial, std::vector<StoredValue>& values) const override
    {
        const Located row = m_list.locate(serial);
        values.clear();
        for (int i = 0; i < static_cast<int>(m_list.m_columns.size()); ++i) { values.push_back(m_list.stored(row, i)); }
    }
    QVariant field(qint64 serial, int column) const override { return m_list.fieldAt(m_list.locate(serial), column); }

private:
    RowSet& m_list;
};

void RowSet::testCopyRows(MatchSet& set, const QString& condition, long index, int step)
{
    const std::size_t together = m_rowSource->rowsTestedTogether();
    std::vector<qint64> serials;
    for (long i = index, n = 0; i >= 0 && i < size() && static_cast<std::size_t>(n) < together; i += step, ++n) {
        const qint64 serial = serialAt(i);
        if (static_cast<std::size_t>(serial) < set.state.size() && set.state[static_cast<std::size_t>(serial)] < 0) {
            serials.push_back(serial);
        }
    }
    if (serials.empty()) { return; }
    m_rowSource->testRows(set, condition, serials, CopyValues(*this));
}

long RowSet::find(const QString& criteria, long start, int step)
{
    checkFresh(true);
    m_cursor.checkDue = true;
    if (!m_conditions.contains(criteria)) {
        m_conditions.insert(criteria, m_rowSource->condition(criteria));
    }
    const QString condition = m_conditions.value(criteria);
    // A list whose statement sorts every row was listed whole as it opened:
    // its rows are tested as listed (one reading of the keys that meet the
    // criteria, kept for the next finds), where a statement of the first
    // match would sort the matching rows once more.
    const bool listedWhole = m_complete && m_unread.empty() && sortsEveryRow();
    if (keyed() && start == 0 && step == 1 && !listedWhole) {
        if (const auto first = findFirstByStatement(condition)) { return *first; }
    }
    // Every row is tested: the list is read to its end first.
    complete();
    MatchSet& set = matchSet(criteria);
    for (long i = start; i >= 0 && i < size(); i += step) {
        const auto serial = static_cast<std::size_t>(serialAt(i));
        if (serial >= set.state.size()) { set.state.resize(static_cast<std::size_t>(m_count), -1); }
        if (set.state[serial] < 0 && keyed()) {
            set.state[serial] = m_rowSource->rowMeets(set, condition, &m_keys[serial * static_cast<std::size_t>(m_width)]) ? 1 : 0;
        } else if (set.state[serial] < 0) {
            testCopyRows(set, condition, i, step);
        }
        if (set.state[serial] == 1) { return i; }
    }
    return -1;
}
} // namespace dao::detail
