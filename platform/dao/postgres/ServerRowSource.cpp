#include "platform/dao/postgres/ServerRowSource.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/DialectFunctions.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <algorithm>
#include <array>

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

// The values of the row the statement stands on (the first `count`) into
// `page`, as row `serial` where the page is of a keyed list.
void takeServerRow(RowPage& page, const store::Statement& statement, qint64 serial, int count, bool keyed)
{
    if (keyed) { page.rows.emplace_back(serial, static_cast<qint32>(page.values.size())); }
    for (int i = 0; i < count; ++i) { page.values.push_back(statement.value(i)); }
}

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

// A find's rows of a copy tested together: the statement, made for so many rows.
struct ServerRowSource::Tests : MatchTests {
    std::unique_ptr<store::Statement> rows;
    std::size_t rowCount = 0;
};

ServerRowSource::ServerRowSource(Database& db, const QVariantMap& params) : RowSource(db, params) {}

ServerRowSource::~ServerRowSource() = default;

store::Connection& ServerRowSource::server() const
{
    return storeOf(m_db);
}

std::unique_ptr<store::Statement> ServerRowSource::prepareOnServer(const QString& sql) const
{
    auto statement = server().prepare(sql);
    bindSourceOnServer(*statement);
    return statement;
}

void ServerRowSource::bindSourceOnServer(store::Statement& statement) const
{
    int missing = 0;
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        // The layer's own values are bound by the caller.
        if (name.startsWith(QLatin1String("__qz_"), Qt::CaseInsensitive)) { continue; }
        auto it = m_params.constFind(name);
        if (it == m_params.constEnd()) {
            for (auto p = m_params.constBegin(); p != m_params.constEnd(); ++p) {
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
            }
        }
        if (name.isEmpty() || it == m_params.constEnd()) {
            ++missing;
            continue;
        }
        statement.bind(i, it.value());
    }
    if (missing > 0) { raise(Err::TooFewParameters, QString::number(missing)); }
}

QString ServerRowSource::storeStatement(const QString& sql)
{
    // The server's store translates the engine's dialect as it prepares a statement.
    return sql;
}

quint64 ServerRowSource::openingStamp(bool copy)
{
    // Inside a transaction on the shop's server the rows are read on the
    // database's own connection as they stand: nothing to ask for first.
    // Nor for a copy of rows when the server was asked a moment ago (a
    // window filling its lists one after the other): the copy is of the
    // rows as they stand now all the same, and a count older than they are
    // only has the next asking read them again.
    if (!copy && !server().inTransaction()) {
        // A cursor that will begin the reading connection's transaction asks
        // in the same exchange.
        const auto reader = server::serverOf(m_db)->reader();
        m_lookWithCursor = reader && reader->openCursors() == 0;
    }
    return m_db.changeCount(!server().inTransaction() && !m_lookWithCursor
                            && !(copy && server().askedWithin(kMillisecondsBetweenAsking)));
}

std::optional<TableKeys> ServerRowSource::tableKeys(const QList<sqltext::TableReference>& refs, const QString& from,
                                                    const QString& selectList)
{
    Q_UNUSED(from);
    Q_UNUSED(selectList);
    store::Connection& store = server();
    TableKeys keys;
    keys.tables = refs;
    for (sqltext::TableReference& ref : keys.tables) {
        // Only a table of the schema has a key (kept per connection); views
        // and queries over the server's tables are read as a copy until their
        // rows can be told by their tables' keys.
        const QString key = store.rowKey(ref.table);
        if (key.isEmpty()) { return std::nullopt; }
        ref.table = ref.table.toLower();
        keys.keyNames << storeName(key);
        keys.keyExprs << storeName(ref.qualifier, true) + u'.' + keys.keyNames.back();
    }
    return keys;
}

std::optional<std::vector<store::ResultColumn>> ServerRowSource::describeRowsByKey(const QString& sql)
{
    // Read as the caller goes, the list's first batch tells its columns.
    if (!server().inTransaction() && server::serverOf(m_db)->reader()) { return std::nullopt; }
    // The rows as read by key, described by the server; the same
    // description again (a save's recordsets) is the one kept.
    server::PostgresConnection& own = *server::serverOf(m_db);
    if (const auto* known = own.knownColumns(sql)) { return *known; }
    const auto probe = prepareOnServer(sql);
    probe->step();
    own.keepColumns(sql, probe->resultColumns());
    return probe->resultColumns();
}

void ServerRowSource::takeClauses(sqltext::SelectParts& parts, const QString& sql) const
{
    if (!parts.tail.isEmpty()) { return; }
    static const QRegularExpression top(QStringLiteral("^\\s*TOP\\s+(\\d+)(?!\\s*PERCENT\\b)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = top.match(parts.selectList);
    if (!m.hasMatch()) { return; }
    // Without an order, the first rows as the rows are read; with one, as
    // many rows as the TOP gives with the rows tied with its last one (the
    // server counts them, each time the list's rows are read).
    const QString limit = parts.orderBy.isEmpty() ? m.captured(1)
                                                  : QStringLiteral("(SELECT count(*) FROM (%1) AS __qz_top)").arg(sql);
    parts.selectList = parts.selectList.mid(m.capturedLength(0));
    parts.tail = QStringLiteral("LIMIT ") + limit;
}

void ServerRowSource::readByKeys(KeyedRows& wanted, RowPage& page)
{
    const int width = wanted.width();
    const auto withoutRow = static_cast<int>(wanted.withoutRowMask());
    // One statement for every page: the keys go as one value each.
    if (!m_serverPage || m_serverPageNulls != withoutRow) {
        QStringList conditions;
        for (int ref = 0; ref < width; ++ref) {
            QString condition = m_shape.keyExprs[ref] + QStringLiteral(" = ANY(:__qz_keys%1)").arg(ref);
            if (withoutRow & (1 << ref)) {
                condition = u'(' + condition + QStringLiteral(" OR ") + m_shape.keyExprs[ref] + QStringLiteral(" IS NULL)");
            }
            conditions << condition;
        }
        m_serverPage = prepareOnServer(rowsByKey(conditions.join(QLatin1String(" AND "))));
        m_serverPageNulls = withoutRow;
    }
    store::Statement& statement = *m_serverPage;
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_keys"), Qt::CaseInsensitive)) { continue; }
        statement.bind(i, keyArray(wanted.keys(name.mid(9).toInt())));
    }
    std::vector<qint64> rowKeys(static_cast<std::size_t>(width));
    int first = -1;   // the keys follow the columns
    while (statement.step()) {
        if (first < 0) { first = statement.columnCount() - width; }
        for (int ref = 0; ref < width; ++ref) { rowKeys[static_cast<std::size_t>(ref)] = serverKey(statement, first + ref); }
        // Rows of a join whose keys each were asked for, but not together, are passed over.
        const qint64 serial = wanted.take(rowKeys.data());
        if (serial >= 0) { takeServerRow(page, statement, serial, first, true); }
    }
}


void ServerRowSource::openCursor(const QString& sql, qint64 skip, const QVariantMap& bound)
{
    auto rows = m_serverReader->cursor(sql, std::max<qint64>(skip, 0));
    bindSourceOnServer(*rows);
    bindOwn(*rows, bound);
    m_cursorRows = std::move(rows);
    m_cursorTransaction = m_serverReader->generation();
}

QVariant ServerRowSource::cursorValue(int column, int type) const
{
    Q_UNUSED(type);
    return m_cursorRows->value(column);
}

std::vector<store::ResultColumn> ServerRowSource::cursorColumns() const { return m_cursorRows->resultColumns(); }

namespace {

// A reading of the server's statement: the keys are its last columns.
class ServerReading final : public RowReading {
public:
    ServerReading(std::unique_ptr<store::Statement> statement, int width) : m_statement(std::move(statement)), m_width(width) {}
    bool step() override { return m_statement->step(); }
    void keys(qint64* keys) const override
    {
        const int first = m_statement->columnCount() - m_width;
        for (int ref = 0; ref < m_width; ++ref) { keys[ref] = serverKey(*m_statement, first + ref); }
    }
    QVariant value(int column) const override { return m_statement->value(column); }
    void takeRow(RowPage& page, qint64 serial, int count, bool keyed) const override
    {
        takeServerRow(page, *m_statement, serial, count, keyed);
    }
    std::vector<store::ResultColumn> columns() const override { return m_statement->resultColumns(); }
    bool readEveryRowFirst() const override { return false; }

private:
    std::unique_ptr<store::Statement> m_statement;
    int m_width = 0;
};

} // namespace

std::unique_ptr<RowReading> ServerRowSource::readBesideCursor(const QString& sql, qint64 skip, bool atOnce)
{
    auto rows = m_serverReader->cursor(sql, skip, atOnce ? server::PostgresReader::kRestAtOnce : 0);
    bindSourceOnServer(*rows);
    return std::make_unique<ServerReading>(std::move(rows), m_shape.width);
}

bool ServerRowSource::writesUnseenByReader() const { return server().inTransaction(); }

std::unique_ptr<RowReading> ServerRowSource::readOnOwn(const QString& sql)
{
    return std::make_unique<ServerReading>(prepareOnServer(sql), m_shape.width);
}

bool ServerRowSource::openReader()
{
    m_serverReader = server::serverOf(m_db)->reader();
    return m_serverReader != nullptr;
}

void ServerRowSource::dropReader() { m_serverReader.reset(); }

void ServerRowSource::lookWithCursor()
{
    if (m_lookWithCursor) { m_serverReader->lookWithNextBegin(); }
}

bool ServerRowSource::tookLook()
{
    if (!std::exchange(m_lookWithCursor, false)) { return false; }
    const QByteArray look = m_serverReader->takeLook();
    if (look.isEmpty()) { return false; }
    server::serverOf(m_db)->noteSnapshot(look);
    return true;
}

bool ServerRowSource::lookDue() { return std::exchange(m_lookWithCursor, false); }

bool ServerRowSource::firstRow(const QString& sql, std::vector<qint64>& keys, QVariantList& leading)
{
    const auto statement = prepareOnServer(sql);
    if (!statement->step()) { return false; }
    const int first = statement->columnCount() - m_shape.width;
    keys.assign(static_cast<std::size_t>(m_shape.width), kNoRow);
    for (int ref = 0; ref < m_shape.width; ++ref) { keys[static_cast<std::size_t>(ref)] = serverKey(*statement, first + ref); }
    leading.clear();
    for (int i = 0; i < first; ++i) { leading.append(statement->value(i)); }
    return true;
}

void ServerRowSource::testRows(MatchSet& set, const QString& condition, const std::vector<qint64>& asked,
                               const CopiedRows& copied)
{
    if (asked.empty()) { return; }
    if (!set.tests) { set.tests = std::make_unique<Tests>(); }
    Tests& tests = static_cast<Tests&>(*set.tests);
    const std::vector<Column>& listColumns = copied.columns();
    const auto columns = listColumns.size();
    std::vector<qint64> serials = asked;
    // Well within the number of values a statement may take.
    constexpr std::size_t kMostValues = 30000;
    serials.resize(std::clamp<std::size_t>(kMostValues / std::max<std::size_t>(columns, 1), 1, serials.size()));
    if (!tests.rows || tests.rowCount != serials.size()) {
        // The copied values as rows after the statement's own, of which it
        // reads none: a union's columns take the types of its first rows.
        // The list's own columns by the names the statement gives them,
        // where those tell them apart: a "*" over a table brings its hidden
        // key too, which the list does not copy.
        QStringList own;
        QSet<QString> names;
        for (const Column& column : listColumns) {
            if (column.resultName.isEmpty() || names.contains(column.resultName.toLower())) {
                own = QStringList{QStringLiteral("*")};
                break;
            }
            names.insert(column.resultName.toLower());
            own << storeName(column.resultName, false);
        }
        for (QString& name : own) { name.prepend(QStringLiteral("__qz_s.")); }
        QString rows = QStringLiteral("SELECT %1, 0 AS __qz_n FROM (%2) AS __qz_s WHERE 1 = 0")
                           .arg(own.join(QLatin1String(", ")), m_shape.statement);
        for (std::size_t r = 0; r < serials.size(); ++r) {
            QStringList values;
            for (std::size_t c = 0; c < columns; ++c) { values << QStringLiteral(":__qz_v%1_%2").arg(r).arg(c); }
            values << QString::number(r + 1);
            rows += QStringLiteral(" UNION ALL SELECT ") + values.join(QLatin1String(", "));
        }
        tests.rows = prepareOnServer(QStringLiteral("SELECT __qz_n FROM (%1) AS __qz_q WHERE (%2)").arg(rows, condition));
        tests.rowCount = serials.size();
    }
    store::Statement& statement = *tests.rows;
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_v"), Qt::CaseInsensitive)) { continue; }
        const QStringList at = name.mid(6).split(u'_');
        if (at.size() != 2) { continue; }
        statement.bind(i, copied.field(serials[static_cast<std::size_t>(at[0].toInt())], at[1].toInt()));
    }
    for (const qint64 serial : serials) { set.state[static_cast<std::size_t>(serial)] = 0; }
    while (statement.step()) {
        const auto r = static_cast<std::size_t>(statement.value(0).toLongLong() - 1);
        if (r < serials.size()) { set.state[static_cast<std::size_t>(serials[r])] = 1; }
    }
}

std::optional<qint64> ServerRowSource::countBy(const QString& sql, const QVariantMap& bound)
{
    const auto statement = prepareOnServer(sql);
    bindOwn(*statement, bound);
    if (!statement->step()) { return std::nullopt; }
    return statement->value(0).toLongLong();
}

std::vector<qint64> ServerRowSource::keysInOrder(QString sql, qint64 offset, qint64 count)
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
        for (int ref = 0; ref < m_shape.width; ++ref) { keys.push_back(serverKey(*statement, ref)); }
    }
    return keys;
}

void ServerRowSource::nameAsWritten(std::vector<Column>& listColumns, const std::optional<sqltext::SelectParts>& parts,
                                    const QString& sql)
{
    // The server gives the names folded to lower case: a column is named by
    // its alias as the statement writes it, a table's column as its table
    // defines it, else as the select list writes it, as a file names them.
    QHash<QString, QString> aliases;
    QHash<QString, QString> columns;
    // The first part of a union, or a statement without FROM, names the columns too.
    const QString selectList = parts ? parts->selectList : sqltext::leadingSelectList(sql);
    if (!selectList.isEmpty()) {
        for (const sqltext::SelectItem& item : sqltext::selectItems(selectList)) {
            if (!item.alias.isEmpty()) {
                aliases.insert(item.alias.toLower(), item.alias);
            } else if (!item.column.isEmpty()) {
                columns.insert(item.column.toLower(), item.column);
            }
        }
    }
    for (Column& c : listColumns) {
        const QString key = c.resultName.toLower();
        if (const auto alias = aliases.constFind(key); alias != aliases.constEnd()) {
            c.resultName = *alias;
            continue;
        }
        // A table's column: as its table defines it.
        if (!c.table.isEmpty() && !c.origin.isEmpty() && c.resultName.compare(c.origin, Qt::CaseInsensitive) == 0) {
            const QString defined = server::serverOf(m_db)->writtenColumnName(c.table, c.origin);
            if (!defined.isEmpty()) {
                c.resultName = defined;
                continue;
            }
        }
        if (const auto column = columns.constFind(key); column != columns.constEnd()) { c.resultName = *column; }
    }
}

QHash<QString, FieldMeta> ServerRowSource::fieldMeta(const QString& table)
{
    return m_db.fieldMeta(table);
}

bool ServerRowSource::tellsRowsApart(const QString& table, const QString& column)
{
    return server::serverOf(m_db)->uniqueAlone(table, column);
}

QStringList ServerRowSource::columnNames(const QString& table) { return server::serverOf(m_db)->keptColumnNames(table); }

bool ServerRowSource::readsOn() const
{
    // The transaction it read in ends where another list's statement fails there.
    return m_cursorTransaction == m_serverReader->generation();
}

RowSource::Step ServerRowSource::stepCursor()
{
    if (m_cursorRows->step()) { return Step::Row; }
    // Not the end where the transaction it read in ended.
    return readsOn() ? Step::End : Step::Stopped;
}

void ServerRowSource::cursorKeys(qint64* keys) const
{
    const int first = m_cursorRows->columnCount() - m_shape.width;
    for (int ref = 0; ref < m_shape.width; ++ref) { keys[ref] = serverKey(*m_cursorRows, first + ref); }
}

void ServerRowSource::takeCursorRow(RowPage& page, qint64 serial, int count)
{
    takeServerRow(page, *m_cursorRows, serial, count, m_shape.width > 0);
}

void ServerRowSource::closeCursor() { m_cursorRows.reset(); }

void ServerRowSource::releaseStatements() { m_serverPage.reset(); }

std::optional<qint64> ServerRowSource::countRows(const std::function<QString()>& countSql)
{
    Q_UNUSED(countSql);
    // The list counts its rows beside its cursor, in the transaction the
    // cursor reads in, or reads the rest of their keys: the rows as the list
    // will show them.
    return std::nullopt;
}

std::optional<qint64> ServerRowSource::writeRow(const QString& sql, const QVariantList& values)
{
    const auto statement = server().prepare(sql);
    for (int i = 0; i < values.size() && i < statement->parameterCount(); ++i) { statement->bind(i, values[i]); }
    if (!statement->step()) { return std::nullopt; }
    return statement->value(0).toLongLong();
}

qint64 ServerRowSource::insertRow(const QString& sql, const QVariantList& values, const QString& keyName)
{
    // The server tells the new row's key with the row.
    return writeRow(sql + QStringLiteral(" RETURNING ") + keyName, values).value_or(kNoRow);
}

QString ServerRowSource::storeName(const QString& name, bool quotedAlready) const
{
    // The engine's dialect reads a name in double quotes where a value may
    // stand as a text: the server's store gets names in brackets.
    QString bare = name;
    if (quotedAlready && bare.size() >= 2 && bare.front() == u'"' && bare.back() == u'"') {
        bare = bare.mid(1, bare.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else if (quotedAlready) {
        return name;
    }
    return u'[' + bare + u']';
}

QString ServerRowSource::holdsValue() const { return QStringLiteral(" IS NOT DISTINCT FROM %1"); }

QString ServerRowSource::keyName(int ref) const { return m_shape.keyNames[ref]; }

void ServerRowSource::eachKeys(const QString& sql, int first, const std::function<bool(const qint64*)>& take)
{
    const auto statement = prepareOnServer(sql);
    std::vector<qint64> keys(static_cast<std::size_t>(m_shape.width));
    while (statement->step()) {
        if (first < 0) { first = statement->columnCount() - m_shape.width; }
        for (int ref = 0; ref < m_shape.width; ++ref) {
            keys[static_cast<std::size_t>(ref)] = serverKey(*statement, first + ref);
        }
        if (!take(keys.data())) { return; }
    }
}

QString ServerRowSource::condition(const QString& criteria)
{
    // The server's store translates the engine's dialect itself; the
    // criteria are read as a condition all the same, so that a criterion
    // that is none fails as the criterion's syntax error (3075), not as
    // one of the statement it is put in.
    dialect::conditionToSqlite(criteria);
    return criteria;
}

bool ServerRowSource::rowMeets(MatchSet& set, const QString& condition, const qint64* rowKeys)
{
    Q_UNUSED(set);
    QStringList keys;
    for (int ref = 0; ref < m_shape.width; ++ref) {
        keys << m_shape.keyExprs[ref] + holdsValue().arg(QStringLiteral(":__qz_key%1").arg(ref));
    }
    const auto statement = prepareOnServer(QStringLiteral("SELECT 1 FROM (%1) AS __qz_q WHERE (%2)")
                                               .arg(rowsByKey(keys.join(QLatin1String(" AND "))), condition));
    for (int i = 0; i < statement->parameterCount(); ++i) {
        const QString name = statement->parameterName(i);
        if (!name.startsWith(QLatin1String("__qz_key"), Qt::CaseInsensitive)) { continue; }
        const qint64 key = rowKeys[name.mid(8).toInt()];
        statement->bind(i, key == kNoRow ? QVariant() : QVariant(key));
    }
    return statement->step();
}

bool ServerRowSource::makes(const QString& sql)
{
    try {
        prepareOnServer(sql);
    } catch (const AppError&) {
        // The answer: the caller keeps the statement it had.
        return false;
    }
    return true;
}

} // namespace dao::detail
