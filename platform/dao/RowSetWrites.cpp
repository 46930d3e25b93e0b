// A list's own writes: Update, AddNew and Delete of its rows, each row
// checked to hold what was read, and the rows written read again.

#include "platform/dao/RowSet.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/RowSource.h"
#include "platform/dao/Transaction.h"

#include <map>
#include <numeric>

namespace dao::detail {

// ---------------------------------------------------------------------------
// Writes

quint64 RowSet::beforeWrite()
{
    // A write looks rows up by their keys.
    readAllUnread();
    // The write itself checks that its row is as it was read. On the shop's
    // server, where asking is a wait for its answer, other workstations'
    // writes are not asked for again within a moment of the last asking.
    const bool ask = m_askingCheap || m_sinceAsked.hasExpired(kMillisecondsBetweenAsking);
    if (ask) { noteAsked(); }
    return m_source.db->changeCount(ask);
}

void RowSet::afterWrite(quint64 before, long rowsWritten, const std::vector<qint64>& touched)
{
    for (const qint64 serial : touched) { m_touched.insert(serial); }
    // On the server, this connection's own writes (other workstations' were
    // asked for before it, a moment ago).
    const quint64 after = m_source.db->changeCount(m_askingCheap);
    if (before != m_stamp || after != before + static_cast<quint64>(rowsWritten)) {
        // Something else changed too: every row is read again when next visited.
        return;
    }
    m_stamp = after;
    // The moving statement's values stay good but for the rows written.
    if (m_cursor.stamp == before) { m_cursor.stamp = after; }
    for (const qint64 serial : touched) {
        forget(serial);
        for (auto& [criteria, set] : m_matches) {
            if (static_cast<std::size_t>(serial) < set->state.size()) { set->state[static_cast<std::size_t>(serial)] = -1; }
        }
    }
}

std::vector<qint64> RowSet::rowsWithKey(int ref, qint64 key) const
{
    std::vector<qint64> rows;
    for (long i = 0; i < size(); ++i) {
        if (keyOf(serialAt(i), ref) == key) { rows.push_back(serialAt(i)); }
    }
    return rows;
}

void RowSet::setKey(int ref, qint64 oldKey, qint64 newKey)
{
    for (long i = 0; i < size(); ++i) {
        const qint64 serial = serialAt(i);
        if (keyOf(serial, ref) == oldKey) { m_keys[static_cast<std::size_t>(serial * m_width + ref)] = newKey; }
    }
    m_keysIndexed = false;
    // Rows the moving statement gives later still carry the old key.
    if (!m_complete) { m_rekeyed[{ref, oldKey}] = newKey; }
}

qint64 RowSet::append(const std::vector<qint64>& keys)
{
    const qint64 serial = m_count++;
    m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    if (m_listed) { m_order.push_back(serial); }
    ++m_version;
    if (m_keysIndexed) {
        if (m_width == 1) { m_serialByKey[keys[0]] = serial; }
        else { m_serialByKeys.insert(keyBytes(keys.data(), m_width), serial); }
    }
    return serial;
}

bool RowSet::rowExists(const QString& table, const QString& keyName, qint64 key)
{
    return m_rowSource->writeRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(storeName(table), keyName),
                    {QVariant(key)})
        .has_value();
}

void RowSet::update(qint64 serial, const QVariantList& values, const std::vector<char>& dirty,
                    const QVariantList& stored)
{
    std::map<int, std::vector<int>> written;   // by table reference: the columns set
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (dirty[i]) { written[m_columns[i].tableRef].push_back(static_cast<int>(i)); }
    }
    if (written.empty()) { return; }
    const quint64 before = beforeWrite();
    // Several tables: all of them or none.
    std::optional<Transaction> transaction;
    if (written.size() > 1) { transaction.emplace(*m_source.db); }
    std::vector<qint64> touched;
    for (const auto& [ref, columns] : written) {
        const qint64 key = keyOf(serial, ref);
        if (key == kNoRow) { raise(Err::FieldNotUpdatable); }
        QStringList sets;
        QVariantList bound;
        for (const int i : columns) {
            const QString name = storeName(m_columns[i].origin);
            if (sets.contains(name + QStringLiteral(" = ?"))) { continue; }
            sets << name + QStringLiteral(" = ?");
            bound << values[i];
        }
        bound << QVariant(key);
        // The row still holds what was read at Edit: each column read from
        // this table compares equal (Null with Null).
        QString checks;
        QStringList compared;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            if (c.tableRef != ref || c.origin.isEmpty() || compared.contains(c.origin, Qt::CaseInsensitive)) { continue; }
            compared << c.origin;
            checks += QStringLiteral(" AND ") + storeName(c.origin) + m_rowSource->holdsValue().arg(QStringLiteral("?"));
            bound << stored[static_cast<qsizetype>(i)];
        }
        const QString table = m_tables[ref].table;
        const QString keyName = m_rowSource->keyName(ref);
        const auto rowid = m_rowSource->writeRow(QStringLiteral("UPDATE %1 SET %2 WHERE %4 = ?%3 RETURNING %4")
                                        .arg(storeName(table), sets.join(QLatin1String(", ")), checks, keyName),
                                    bound);
        if (!rowid) { raise(rowExists(table, keyName, key) ? Err::DataChanged : Err::RecordDeleted); }
        if (*rowid != key) { setKey(ref, key, *rowid); }
        // Other rows of this table's row that the moving statement gives later are read by key.
        if (static_cast<std::size_t>(ref) < m_touchedKeys.size()) {
            m_touchedKeys[static_cast<std::size_t>(ref)].insert(*rowid);
            m_touchedAny = true;
        }
        const std::vector<qint64> rows = m_width == 1 ? std::vector<qint64>{serial} : rowsWithKey(ref, *rowid);
        touched.insert(touched.end(), rows.begin(), rows.end());
    }
    if (transaction) { transaction->commit(); }
    afterWrite(before, static_cast<long>(written.size()), touched);
}

qint64 RowSet::insert(const QVariantList& values, const std::vector<char>& dirty)
{
    // Added rows are listed after every other.
    complete();
    std::map<int, std::vector<int>> written;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (dirty[i]) { written[m_columns[i].tableRef].push_back(static_cast<int>(i)); }
    }
    if (written.empty()) { written[0]; }
    const quint64 before = beforeWrite();
    std::optional<Transaction> transaction;
    if (written.size() > 1) { transaction.emplace(*m_source.db); }
    std::vector<qint64> keys(static_cast<std::size_t>(m_width), kNoRow);
    for (const auto& [ref, columns] : written) {
        const QString table = storeName(m_tables[ref].table);
        QStringList names;
        QStringList marks;
        QVariantList bound;
        for (const int i : columns) {
            const QString name = storeName(m_columns[i].origin);
            if (names.contains(name)) { continue; }
            names << name;
            marks << QStringLiteral("?");
            bound << values[i];
        }
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        keys[static_cast<std::size_t>(ref)] = m_rowSource->insertRow(sql, bound, m_rowSource->keyName(ref));
    }
    if (m_width > 1) { joinKeys(keys); }
    if (transaction) { transaction->commit(); }
    const qint64 serial = append(keys);
    afterWrite(before, static_cast<long>(written.size()), {serial});
    return serial;
}

void RowSet::joinKeys(std::vector<qint64>& keys) const
{
    // The rows of the other tables that the new rows join, when the join
    // gives exactly one: the added row then shows their values.
    QStringList conditions;
    for (int ref = 0; ref < m_width; ++ref) {
        if (keys[static_cast<std::size_t>(ref)] == kNoRow) { continue; }
        conditions << QStringLiteral("%1 = %2").arg(m_keyExprs[ref]).arg(keys[static_cast<std::size_t>(ref)]);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 2")
                            .arg(keyColumns(), m_parts->fromClause, conditions.join(QLatin1String(" AND ")));
    std::vector<qint64> joined;
    int rows = 0;
    m_rowSource->eachKeys(sql, 0, [&](const qint64* found) {
        joined.assign(found, found + m_width);
        return ++rows < 2;
    });
    if (rows == 1) { keys = joined; }
}

void RowSet::remove(qint64 serial, const QVariantList& shown)
{
    // A row of a join is rows of several tables; which of them to delete is
    // not the recordset's to guess.
    if (m_width != 1) { raise(Err::OperationNotSupported); }
    bool found = false;
    const long index = indexOf(serial, &found);
    if (!found) { raise(Err::RecordDeleted); }
    const quint64 before = beforeWrite();
    const Fresh fresh = readAfresh(index);
    if (fresh.values != shown) { raise(Err::DataChanged); }
    QString checks;
    QVariantList bound{QVariant(keyOf(serial, 0))};
    QStringList compared;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.tableRef != 0 || c.origin.isEmpty() || compared.contains(c.origin, Qt::CaseInsensitive)) { continue; }
        compared << c.origin;
        checks += QStringLiteral(" AND ") + storeName(c.origin) + m_rowSource->holdsValue().arg(QStringLiteral("?"));
        bound << fresh.stored[static_cast<qsizetype>(i)];
    }
    const QString table = m_tables[0].table;
    const QString keyName = m_rowSource->keyName(0);
    const auto rowid = m_rowSource->writeRow(QStringLiteral("DELETE FROM %1 WHERE %3 = ?%2 RETURNING %3")
                                    .arg(storeName(table), checks, keyName),
                                bound);
    if (!rowid) { raise(rowExists(table, keyName, keyOf(serial, 0)) ? Err::DataChanged : Err::RecordDeleted); }
    if (!m_listed) {
        m_order.resize(static_cast<std::size_t>(m_count));
        std::iota(m_order.begin(), m_order.end(), qint64(0));
        m_listed = true;
    }
    m_order.erase(m_order.begin() + index);
    ++m_version;
    forget(serial);
    if (m_keysIndexed) { m_serialByKey.erase(keyOf(serial, 0)); }
    afterWrite(before, 1, {});
}
} // namespace dao::detail
