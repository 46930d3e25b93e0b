// The rows of a recordset on the shop's server: what RowSet reads through the
// store's primitives rather than a file's statements. The keyed walk, finds,
// bookmarks, freshness and the checks of a write are RowSet's own; here are
// only the readings that differ: the list read as the caller goes through a
// cursor of the reading connection (or its keys in one statement inside a
// transaction), the columns as the server describes them, and a page of rows
// fetched by its keys in one round trip (key = ANY(...)), never a statement
// per row.

#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Database.h"
#include "platform/dao/RowSet.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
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
    bindSourceOnServer(*statement);
    return statement;
}

void RowSet::bindSourceOnServer(store::Statement& statement) const
{
    int missing = 0;
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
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
        statement.bind(i, it.value());
    }
    if (missing > 0) { raise(Err::TooFewParameters, QString::number(missing)); }
}

void RowSet::resolveKeysOnServer()
{
    const auto refs = keyableTables();
    if (!refs || refs->isEmpty()) { return; }
    store::Connection& store = server();
    QList<sqltext::TableReference> found = *refs;
    QStringList keyNames;
    QStringList keyExprs;
    for (sqltext::TableReference& ref : found) {
        // Only a table of the schema has a key (kept per connection); views
        // and queries over the server's tables are read as a copy until their
        // rows can be told by their tables' keys.
        const QString key = store.rowKey(ref.table);
        if (key.isEmpty()) { return; }
        ref.table = ref.table.toLower();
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
    // Read as the caller goes, the list's first batch tells its columns.
    if (!store.inTransaction() && m_source.db->m_server->reader()) {
        m_describeFromCursor = true;
        return;
    }
    try {
        // The rows as read by key, described by the server; the same
        // description again (a save's recordsets) is the one kept.
        const QString described = rowsByKeySql(QStringLiteral("1 = 0"));
        server::PostgresConnection& own = *m_source.db->m_server;
        if (const auto* known = own.knownColumns(described)) {
            takeServerColumns(*known);
            return;
        }
        const auto probe = prepareOnServer(described);
        probe->step();
        own.keepColumns(described, probe->resultColumns());
        takeServerColumns(probe->resultColumns());
    } catch (const AppError&) {
        // Read as a copy; a statement the server refuses fails again there.
        m_tables.clear();
        m_keyNames.clear();
        m_keyExprs.clear();
        m_width = 0;
        m_columns.clear();
    }
}

void RowSet::takeTopOnServer()
{
    if (!m_parts || !m_parts->tail.isEmpty()) { return; }
    static const QRegularExpression top(QStringLiteral("^\\s*TOP\\s+(\\d+)(?!\\s*PERCENT\\b)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = top.match(m_parts->selectList);
    if (!m.hasMatch()) { return; }
    // Without an order, the first rows as the rows are read; with one, as
    // many rows as the TOP gives with the rows tied with its last one (the
    // server counts them, each time the list's rows are read).
    const QString limit = m_parts->orderBy.isEmpty()
                              ? m.captured(1)
                              : QStringLiteral("(SELECT count(*) FROM (%1) AS __qz_top)").arg(m_source.sql);
    m_parts->selectList = m_parts->selectList.mid(m.capturedLength(0));
    m_parts->tail = QStringLiteral("LIMIT ") + limit;
    m_selectList = m_parts->selectList;
}

QString RowSet::keysSqlOnServer()
{
    const sqltext::SelectParts& p = *m_parts;
    QString sql = QStringLiteral("SELECT ") + (m_keysWithList ? m_selectList + QStringLiteral(", ") : QString())
                  + keyColumns() + QStringLiteral(" FROM ") + m_from;
    if (!p.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + p.where; }
    sql += QStringLiteral(" ORDER BY ") + listOrder();
    if (!p.tail.isEmpty()) { sql += u' ' + p.tail; }
    return sql;
}

void RowSet::takeServerColumns(const std::vector<store::ResultColumn>& described)
{
    m_columns.clear();
    for (std::size_t i = 0; i + static_cast<std::size_t>(m_width) < described.size(); ++i) {
        m_columns.push_back(placedColumn(described[i].name, described[i].type, described[i].size, described[i].table,
                                         described[i].origin));
    }
}

void RowSet::readKeysOnServer()
{
    const auto statement = prepareOnServer(keysSqlOnServer());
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

const void* RowSet::readerKey() const
{
    return m_onServer ? static_cast<const void*>(m_serverReader.get()) : static_cast<const void*>(m_reader);
}

bool RowSet::startCursorOnServer()
{
    // Inside a transaction of the database's own connection, the reading
    // connection would not see what it wrote: the keys are read at once there.
    server::PostgresConnection& own = *m_source.db->m_server;
    if (own.inTransaction()) { return false; }
    m_serverReader = own.reader();
    if (!m_serverReader) { return false; }
    m_keys.clear();
    m_touchedKeys.resize(static_cast<std::size_t>(m_width));
    m_firstStamp = m_stamp;
    m_complete = false;
    // Other workstations' writes were asked for just now as the list
    // opened, or are looked for as the cursor begins the transaction.
    if (m_lookWithCursor) { m_serverReader->lookWithNextBegin(); }
    openCursorOnServer(0, false);
    // The first batch now: a statement the server refuses fails the opening,
    // as a file's does.
    bool any = false;
    try {
        any = stepServerCursor();
        takeLookOnServer();
    } catch (const AppError&) {
        takeLookOnServer();
        finishCursor();
        if (!m_describeFromCursor) { throw; }
        // Read as a copy; a statement the server refuses fails again there.
        m_tables.clear();
        m_keyNames.clear();
        m_keyExprs.clear();
        m_width = 0;
        m_columns.clear();
        m_keys.clear();
        readCopyOnServer();
        return true;
    }
    if (m_describeFromCursor) {
        takeServerColumns(m_cursor.rows->resultColumns());
        markWritable();
    }
    if (any) {
        m_cursor.pending = true;
        // The rows' values stand as they were asked for a moment ago: the
        // moment runs from when they came.
        noteAsked();
        m_cursor.sinceCheck.restart();
    } else {
        finishCursor();
        m_complete = true;
    }
    return true;
}

void RowSet::openCursorOnServer(qint64 skip, bool askOthers)
{
    m_cursor.rows.reset();
    checkFresh(askOthers);
    // Lists that read the data as it was let go first.
    shareReader();
    auto rows = m_serverReader->cursor(cursorSql(), skip);
    bindSourceOnServer(*rows);
    m_cursor.rows = std::move(rows);
    m_cursor.transaction = m_serverReader->generation();
    m_cursor.passed = skip;
    m_cursor.serial = -1;
    m_cursor.pending = false;
    m_cursor.stamp = m_stamp;
    m_cursor.values = true;
    m_cursor.checkDue = false;
    m_cursor.stepsSinceCheck = 0;
    m_cursor.sinceCheck.start();
    scheduleRelease();
}

void RowSet::keysOnServer(const store::Statement& statement, int first, qint64* keys) const
{
    for (int ref = 0; ref < m_width; ++ref) {
        qint64 key = serverKey(statement, first + ref);
        // As the list has it since it changed the key.
        if (!m_rekeyed.empty()) {
            if (const auto it = m_rekeyed.find({ref, key}); it != m_rekeyed.end()) { key = it->second; }
        }
        keys[ref] = key;
    }
}

bool RowSet::stepRowOnServer()
{
    if (!m_cursor.rows) { return false; }
    if (m_cursor.transaction != m_serverReader->generation()) {
        // The transaction it read in ended (another list's statement failed
        // there): the list goes on from where it is, as after a pause.
        finishCursor();
        m_lost = true;
        resumeCursorOnServer();
        if (!m_cursor.rows) { return false; }
    }
    const int first = static_cast<int>(m_columns.size());
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    for (;;) {
        if (m_cursor.pending) {
            m_cursor.pending = false;
        } else {
            bool more = false;
            try {
                more = stepServerCursor();
            } catch (const AppError&) {
                finishCursor();
                m_lost = true;
                throw;
            }
            if (!more && m_cursor.transaction != m_serverReader->generation()) {
                // Not the end: the transaction it read in ended.
                finishCursor();
                m_lost = true;
                resumeCursorOnServer();
                if (!m_cursor.rows) { return false; }
                continue;
            }
            if (!more) {
                finishCursor();
                m_complete = true;
                m_lost = false;
                return false;
            }
        }
        if (!m_skipListed) { return true; }
        keysOnServer(*m_cursor.rows, first, keys.data());
        if (!serialOfKeys(keys.data())) { return true; }
    }
}

qint64 RowSet::listRowOnServer()
{
    const std::size_t at = m_keys.size();
    m_keys.resize(at + static_cast<std::size_t>(m_width));
    keysOnServer(*m_cursor.rows, static_cast<int>(m_columns.size()), &m_keys[at]);
    const qint64 serial = m_count++;
    if (m_listed || m_keysIndexed) { listSerial(serial); }
    return serial;
}

QVariant RowSet::serverCursorValue(int column) const { return m_cursor.rows->value(column); }

bool RowSet::stepServerCursor()
{
    if (!m_cursor.rows->step()) { return false; }
    ++m_cursor.passed;
    return true;
}

void RowSet::completeOnServer()
{
    if (m_complete) { return; }
    if (!m_cursor.rows || m_cursor.transaction != m_serverReader->generation()) {
        finishCursor();
        resumeCursorOnServer();
        if (m_complete) { return; }
    }
    // The keys of the rows the cursor has not listed yet (the row it stands
    // on too when that is not listed), in the same order, from the data as
    // the cursor reads it.
    const qint64 listed = m_cursor.passed - (m_cursor.pending ? 1 : 0);
    auto rest = m_serverReader->cursor(keysSqlOnServer(), listed,
                                       m_parts->tail.isEmpty() ? server::PostgresReader::kRestAtOnce : 0);
    bindSourceOnServer(*rest);
    bool any = firstStepBesideCursor(*rest);
    // The cursor of values is done with; the transaction stays while the rest is read.
    finishCursor();
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    int first = -1;
    for (; any; any = rest->step()) {
        if (first < 0) { first = rest->columnCount() - m_width; }
        keysOnServer(*rest, first, keys.data());
        if (m_skipListed && serialOfKeys(keys.data())) { continue; }
        m_keys.insert(m_keys.end(), keys.begin(), keys.end());
        const qint64 serial = m_count++;
        if (m_listed || m_keysIndexed) { listSerial(serial); }
    }
    m_complete = true;
    m_lost = false;
}

std::optional<long> RowSet::countOnServer()
{
    // The snapshot's rows are the list's rows while the list takes them as
    // the cursor gives them: none written or re-keyed by this list, none
    // passed over as listed already, and the cursor still in the transaction
    // it began. A list with its own LIMIT, or whose order names the select
    // list's aliases, reads its keys as before.
    if (!m_unread.empty() && !m_cursor.rows && canLeaveUnread() && !m_skipListed && !m_touchedAny) {
        // A find placed a row by counting the rows before it, and the list
        // goes on from that row as the data stands now: counted likewise.
        auto count = prepareOnServer(wholeCountSql());
        if (!count->step()) { return std::nullopt; }
        return static_cast<long>(count->value(0).toLongLong());
    }
    if (!keyed() || !m_parts->tail.isEmpty() || m_keysWithList || !m_serverReader || !m_cursor.rows
        || m_cursor.transaction != m_serverReader->generation() || m_skipListed || m_listed || m_touchedAny
        || !m_touched.empty() || !m_rekeyed.empty() || server().inTransaction()) {
        return std::nullopt;
    }
    auto count = m_serverReader->cursor(wholeCountSql(), 0, server::PostgresReader::kRestAtOnce);
    bindSourceOnServer(*count);
    if (!firstStepBesideCursor(*count)) { return std::nullopt; }
    return static_cast<long>(count->value(0).toLongLong());
}

bool RowSet::firstStepBesideCursor(store::Statement& statement)
{
    try {
        return statement.step();
    } catch (const AppError&) {
        // The failure ended the cursor's transaction: the list goes on from where it is.
        finishCursor();
        m_lost = true;
        throw;
    }
}

void RowSet::resumeCursorOnServer()
{
    if (m_complete) { return; }
    if (!m_serverReader) { raise(Err::ObjectClosed); }
    if (m_count == 0) {
        openCursorOnServer(0);
        m_cursor.checkDue = true;
        return;
    }
    auto stepOrFail = [&] {
        try {
            return stepServerCursor();
        } catch (const AppError&) {
            finishCursor();
            throw;
        }
    };
    // The rows left unread must have their keys where the data changed since
    // they were counted: the rows listed already are then told by their keys.
    if (!m_unread.empty() && m_stamp != m_unreadStamp) { readAllUnread(); }
    const int first = static_cast<int>(m_columns.size());
    const qint64* last = &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)];
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    if (!m_listed && m_touched.empty() && m_rekeyed.empty()) {
        // Straight to the place of the last row listed, the rows before it
        // passed over on the server: where it still stands there, the rows
        // after it come next. Other workstations' writes asked for a moment
        // ago (a move that reaches past a row a search placed) are not asked
        // for again.
        openCursorOnServer(m_count - 1, m_sinceAsked.hasExpired(kMillisecondsBetweenAsking));
        m_cursor.checkDue = true;
        // The data changed since the first rows were listed: rows listed
        // already may come again after it, and are passed over.
        if (m_stamp != m_firstStamp) { m_skipListed = true; }
        if (stepOrFail()) {
            keysOnServer(*m_cursor.rows, first, keys.data());
            if (std::equal(keys.begin(), keys.end(), last)) { return; }
        }
    }
    // The rows moved, or this list wrote some: every row not listed yet comes
    // after the others, in the list's order (the rows left unread told by
    // their keys first).
    readAllUnread();
    openCursorOnServer(0);
    m_cursor.checkDue = true;
    m_skipListed = true;
}

bool RowSet::firstRowOnServer(const QString& sql, std::vector<qint64>& keys, QVariantList& leading)
{
    const auto statement = prepareOnServer(sql);
    if (!statement->step()) { return false; }
    const int first = statement->columnCount() - m_width;
    keys.assign(static_cast<std::size_t>(m_width), kNoRow);
    for (int ref = 0; ref < m_width; ++ref) { keys[static_cast<std::size_t>(ref)] = serverKey(*statement, first + ref); }
    leading.clear();
    for (int i = 0; i < first; ++i) { leading.append(statement->value(i)); }
    return true;
}

void RowSet::testCopyRowsOnServer(MatchSet& set, const QString& condition, std::vector<qint64> serials)
{
    if (serials.empty()) { return; }
    const auto columns = m_columns.size();
    // Well within the number of values a statement may take.
    constexpr std::size_t kMostValues = 30000;
    serials.resize(std::clamp<std::size_t>(kMostValues / std::max<std::size_t>(columns, 1), 1, serials.size()));
    if (!set.rows || set.rowCount != serials.size()) {
        // The copied values as rows after the statement's own, of which it
        // reads none: a union's columns take the types of its first rows.
        QString rows = QStringLiteral("SELECT __qz_s.*, 0 AS __qz_n FROM (%1) AS __qz_s WHERE 1 = 0").arg(m_source.sql);
        for (std::size_t r = 0; r < serials.size(); ++r) {
            QStringList values;
            for (std::size_t c = 0; c < columns; ++c) { values << QStringLiteral(":__qz_v%1_%2").arg(r).arg(c); }
            values << QString::number(r + 1);
            rows += QStringLiteral(" UNION ALL SELECT ") + values.join(QLatin1String(", "));
        }
        set.rows = prepareOnServer(QStringLiteral("SELECT __qz_n FROM (%1) AS __qz_q WHERE (%2)").arg(rows, condition));
        set.rowCount = serials.size();
    }
    store::Statement& statement = *set.rows;
    std::vector<Located> located;
    located.reserve(serials.size());
    for (const qint64 serial : serials) { located.push_back(locate(serial)); }
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_v"), Qt::CaseInsensitive)) { continue; }
        const QStringList at = name.mid(6).split(u'_');
        if (at.size() != 2) { continue; }
        statement.bind(i, fieldAt(located[static_cast<std::size_t>(at[0].toInt())], at[1].toInt()));
    }
    for (const qint64 serial : serials) { set.state[static_cast<std::size_t>(serial)] = 0; }
    while (statement.step()) {
        const auto r = static_cast<std::size_t>(statement.value(0).toLongLong() - 1);
        if (r < serials.size()) { set.state[static_cast<std::size_t>(serials[r])] = 1; }
    }
}

namespace {

// Binds the layer's own values ("__qz_..." parameters) of a statement by name.
void bindOwn(store::Statement& statement, const QVariantMap& values)
{
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_"), Qt::CaseInsensitive)) { continue; }
        for (auto v = values.constBegin(); v != values.constEnd(); ++v) {
            if (v.key().compare(name, Qt::CaseInsensitive) == 0) {
                statement.bind(i, v.value());
                break;
            }
        }
    }
}

} // namespace

std::optional<qint64> RowSet::countOnServerBy(const QString& sql, const QVariantMap& bound)
{
    const auto statement = prepareOnServer(sql);
    bindOwn(*statement, bound);
    if (!statement->step()) { return std::nullopt; }
    return statement->value(0).toLongLong();
}

std::vector<qint64> RowSet::keysInOrderOnServer(QString sql, qint64 offset, qint64 count)
{
    QVariantMap bound{{QStringLiteral("__qz_offset"), offset}};
    if (count >= 0) {
        sql += QStringLiteral(" LIMIT :__qz_limit");
        bound.insert(QStringLiteral("__qz_limit"), count);
    }
    sql += QStringLiteral(" OFFSET :__qz_offset");
    const auto statement = prepareOnServer(sql);
    bindOwn(*statement, bound);
    std::vector<qint64> keys;
    while (statement->step()) {
        for (int ref = 0; ref < m_width; ++ref) { keys.push_back(serverKey(*statement, ref)); }
    }
    return keys;
}

} // namespace dao::detail
