// The rows of a recordset on the shop's server: what RowSet reads through the
// store's primitives rather than a file's statements. The keyed walk, finds,
// bookmarks, freshness and the checks of a write are RowSet's own; here are
// only the readings that differ: the keys listed in one statement, the
// columns as the server describes them, and a page of rows fetched by its
// keys in one round trip (key = ANY(...)), never a statement per row.

#include "platform/dao/DaoError.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Database.h"
#include "platform/dao/RowSet.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"

#include <QtCore/QHash>
#include <algorithm>

namespace dao::detail {

namespace {

// A page's keys as one parameter: the text of an array of whole numbers,
// which the server reads as the type of the key it is compared with.
QString keyArray(const std::vector<qint64>& keys)
{
    QString text = QStringLiteral("{");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) { text += u','; }
        text += QString::number(keys[i]);
    }
    return text + u'}';
}

qint64 serverKey(const store::Statement& statement, int column)
{
    const QVariant key = statement.value(column);
    return key.isNull() ? kNoRow : key.toLongLong();
}

QByteArray serverKeyBytes(const qint64* keys, int width)
{
    return QByteArray(reinterpret_cast<const char*>(keys), static_cast<qsizetype>(width * sizeof(qint64)));
}

} // namespace

store::Connection& RowSet::server() const
{
    store::Connection* connection = m_source.db->m_server.get();
    if (!connection) { raise(Err::ObjectClosed); }
    return *connection;
}

std::unique_ptr<store::Statement> RowSet::prepareOnServer(const QString& sql) const
{
    auto statement = server().prepare(sql);
    int missing = 0;
    for (int i = 0; i < statement->parameterCount(); ++i) {
        const QString name = statement->parameterName(i);
        // The layer's own values are bound by the caller.
        if (name.startsWith(QLatin1String("__qz_"), Qt::CaseInsensitive)) { continue; }
        auto it = m_source.params.constFind(name);
        if (it == m_source.params.constEnd()) {
            for (auto p = m_source.params.constBegin(); p != m_source.params.constEnd(); ++p) {
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
            }
        }
        if (name.isEmpty() || it == m_source.params.constEnd()) {
            ++missing;
            continue;
        }
        statement->bind(i, it.value());
    }
    if (missing > 0) { raise(Err::TooFewParameters, QString::number(missing)); }
    return statement;
}

void RowSet::resolveKeysOnServer()
{
    const auto refs = keyableTables();
    if (!refs || refs->isEmpty()) { return; }
    store::Connection& store = server();
    const QStringList tables = store.tableNames();
    QList<sqltext::TableReference> found = *refs;
    QStringList keyNames;
    QStringList keyExprs;
    for (sqltext::TableReference& ref : found) {
        // Views and queries over the server's tables are read as a copy until
        // their rows can be told by their tables' keys.
        const auto real = std::find_if(tables.begin(), tables.end(), [&](const QString& table) {
            return table.compare(ref.table, Qt::CaseInsensitive) == 0;
        });
        if (real == tables.end()) { return; }
        ref.table = *real;
        const QString key = store.rowKey(ref.table);
        if (key.isEmpty()) { return; }
        keyNames << storeName(key);
        keyExprs << storeName(ref.qualifier, true) + u'.' + keyNames.back();
    }
    m_tables = found;
    m_keyNames = keyNames;
    m_keyExprs = keyExprs;
    m_width = static_cast<int>(m_tables.size());
    QStringList aliases;
    for (const sqltext::SelectItem& item : sqltext::selectItems(m_parts->selectList)) {
        if (!item.alias.isEmpty()) { aliases << item.alias; }
    }
    m_keysWithList = sqltext::refersToNames(m_parts->where, aliases)
                     || sqltext::refersToNames(m_parts->orderBy, aliases, true);
    try {
        // The rows as read by key, described by the server.
        const auto probe = prepareOnServer(rowsByKeySql(QStringLiteral("1 = 0")));
        probe->step();
        const std::vector<store::ResultColumn> described = probe->resultColumns();
        m_columns.clear();
        for (std::size_t i = 0; i + static_cast<std::size_t>(m_width) < described.size(); ++i) {
            m_columns.push_back(placedColumn(described[i].name, described[i].type, described[i].size,
                                             described[i].table, described[i].origin));
        }
    } catch (const AppError&) {
        // Read as a copy; a statement the server refuses fails again there.
        m_tables.clear();
        m_keyNames.clear();
        m_keyExprs.clear();
        m_width = 0;
        m_columns.clear();
    }
}

void RowSet::readKeysOnServer()
{
    const sqltext::SelectParts& p = *m_parts;
    QString sql = QStringLiteral("SELECT ") + (m_keysWithList ? m_selectList + QStringLiteral(", ") : QString())
                  + keyColumns() + QStringLiteral(" FROM ") + m_from;
    if (!p.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + p.where; }
    sql += QStringLiteral(" ORDER BY ") + listOrder();
    if (!p.tail.isEmpty()) { sql += u' ' + p.tail; }
    const auto statement = prepareOnServer(sql);
    m_keys.clear();
    int first = -1;
    while (statement->step()) {
        if (first < 0) { first = statement->columnCount() - m_width; }
        for (int ref = 0; ref < m_width; ++ref) { m_keys.push_back(serverKey(*statement, first + ref)); }
    }
    m_count = static_cast<qint64>(m_keys.size()) / m_width;
    m_complete = true;
}

void RowSet::readCopyOnServer()
{
    const auto statement = prepareOnServer(m_source.sql);
    bool described = false;
    auto describe = [&] {
        m_columns.clear();
        for (const store::ResultColumn& c : statement->resultColumns()) {
            m_columns.push_back(placedColumn(c.name, c.type, c.size, c.table, c.origin));
        }
        described = true;
    };
    while (statement->step()) {
        if (!described) { describe(); }
        if (m_count % kCopyPageRows == 0) {
            m_copy.push_back(PagePtr(new Page));
            m_copy.back()->values.reserve(static_cast<std::size_t>(kCopyPageRows) * m_columns.size());
        }
        takeServerRow(*m_copy.back(), *statement, m_count++);
    }
    if (!described) { describe(); }
    m_complete = true;
}

void RowSet::takeServerRow(Page& page, const store::Statement& statement, qint64 serial)
{
    const int count = static_cast<int>(m_columns.size());
    if (keyed()) { page.rows.emplace_back(serial, static_cast<qint32>(page.values.size())); }
    for (int i = 0; i < count; ++i) { page.values.push_back(statement.value(i)); }
}

void RowSet::fetchOnServer(const std::vector<qint64>& serials)
{
    // Each table's keys of the rows (a row of a join is told by all of them).
    unsigned nullMask = 0;
    std::vector<std::vector<qint64>> distinct(static_cast<std::size_t>(m_width));
    QHash<QByteArray, std::size_t> byKeys;
    for (std::size_t i = 0; i < serials.size(); ++i) {
        byKeys.insert(serverKeyBytes(&m_keys[static_cast<std::size_t>(serials[i] * m_width)], m_width), i);
        for (int ref = 0; ref < m_width; ++ref) {
            const qint64 key = keyOf(serials[i], ref);
            if (key == kNoRow) {
                nullMask |= 1u << ref;
            } else {
                distinct[static_cast<std::size_t>(ref)].push_back(key);
            }
        }
    }
    // One statement for every page: the keys go as one value each.
    if (!m_serverPage || m_serverPageNulls != static_cast<int>(nullMask)) {
        QStringList conditions;
        for (int ref = 0; ref < m_width; ++ref) {
            QString condition = m_keyExprs[ref] + QStringLiteral(" = ANY(:__qz_keys%1)").arg(ref);
            if (nullMask & (1u << ref)) {
                condition = u'(' + condition + QStringLiteral(" OR ") + m_keyExprs[ref] + QStringLiteral(" IS NULL)");
            }
            conditions << condition;
        }
        m_serverPage = prepareOnServer(rowsByKeySql(conditions.join(QLatin1String(" AND "))));
        m_serverPageNulls = static_cast<int>(nullMask);
    }
    store::Statement& statement = *m_serverPage;
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_keys"), Qt::CaseInsensitive)) { continue; }
        std::vector<qint64>& keys = distinct[static_cast<std::size_t>(name.mid(9).toInt())];
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        statement.bind(i, keyArray(keys));
    }
    std::vector<char> seen(serials.size(), 0);
    PagePtr page(new Page);
    page->values.reserve(serials.size() * m_columns.size());
    const int first = static_cast<int>(m_columns.size());   // the keys follow the columns
    std::vector<qint64> rowKeys(static_cast<std::size_t>(m_width));
    while (statement.step()) {
        for (int ref = 0; ref < m_width; ++ref) { rowKeys[static_cast<std::size_t>(ref)] = serverKey(statement, first + ref); }
        // Rows of a join whose keys each were asked for, but not together, are passed over.
        const auto it = byKeys.constFind(serverKeyBytes(rowKeys.data(), m_width));
        if (it == byKeys.constEnd() || seen[it.value()]) { continue; }
        seen[it.value()] = 1;
        takeServerRow(*page, statement, serials[it.value()]);
    }
    for (std::size_t i = 0; i < serials.size(); ++i) {
        // Deleted since the keys were read.
        if (!seen[i]) { page->rows.emplace_back(serials[i], -1); }
    }
    keepPage(std::move(page));
}

std::optional<std::vector<qint64>> RowSet::firstKeysOnServer(const QString& sql)
{
    const auto statement = prepareOnServer(sql);
    if (!statement->step()) { return std::nullopt; }
    const int first = statement->columnCount() - m_width;
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    for (int ref = 0; ref < m_width; ++ref) { keys[static_cast<std::size_t>(ref)] = serverKey(*statement, first + ref); }
    return keys;
}

} // namespace dao::detail
