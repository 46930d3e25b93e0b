#include "platform/dao/RowSource.h"

#include "platform/dao/Database.h"
#include "platform/dao/postgres/ServerRowSource.h"
#include "platform/dao/sqlite/SqliteRowSource.h"

namespace dao::detail {

std::unique_ptr<RowSource> RowSource::of(Database& db, const QVariantMap& params)
{
    // The one place a list's store is told.
    if (db.onServer()) { return std::make_unique<ServerRowSource>(db, params); }
    return std::make_unique<SqliteRowSource>(db, params);
}

KeyedRows::KeyedRows(const std::vector<qint64>& serials, const qint64* keys, int width)
    : m_serials(serials), m_width(width), m_distinct(static_cast<std::size_t>(width)), m_taken(serials.size(), 0)
{
    if (width == 1) {
        for (std::size_t i = 0; i < serials.size(); ++i) { m_byKey.emplace_back(keys[serials[i]], i); }
        std::sort(m_byKey.begin(), m_byKey.end());
        const bool twice = std::adjacent_find(m_byKey.begin(), m_byKey.end(), [](const auto& a, const auto& b) {
                               return a.first == b.first;
                           }) != m_byKey.end();
        // Neighbouring rowids: one range, read as the table lies (a single
        // row too: one seek of the table, where a list of keys is sorted first).
        m_range = !m_byKey.empty() && !twice && m_byKey.front().first != kNoRow
                  && m_byKey.back().first - m_byKey.front().first + 1 == static_cast<qint64>(m_byKey.size());
        std::vector<qint64>& distinct = m_distinct.front();
        for (const auto& [key, at] : m_byKey) {
            if (key == kNoRow) {
                m_withoutRow = 1;
            } else if (distinct.empty() || distinct.back() != key) {
                distinct.push_back(key);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < serials.size(); ++i) {
        const qint64* rowKeys = keys + serials[i] * width;
        m_byKeys.insert(keyBytes(rowKeys, width), i);
        for (int ref = 0; ref < width; ++ref) {
            if (rowKeys[ref] == kNoRow) {
                m_withoutRow |= 1u << ref;
            } else {
                m_distinct[static_cast<std::size_t>(ref)].push_back(rowKeys[ref]);
            }
        }
    }
    for (std::vector<qint64>& distinct : m_distinct) {
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    }
}

std::vector<qint64> KeyedRows::notGiven() const
{
    std::vector<qint64> gone;
    for (std::size_t i = 0; i < m_serials.size(); ++i) {
        if (!m_taken[i]) { gone.push_back(m_serials[i]); }
    }
    return gone;
}

} // namespace dao::detail
