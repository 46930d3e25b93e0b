#include "platform/dao/sqlite/SqliteRowSource.h"

#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/ExpressionTypes.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/sqlite/DialectFunctions.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SchemaPrivate.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/sqlite/SqliteError.h"
#include "platform/dao/sqlite/StatementCache.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/sqlite/SqliteValues.h"

#include <QtCore/QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// Rows read by key at a time (RowSet's pages): a short statement for a few.
constexpr long kFewRows = kFewRowsByKey;
constexpr long kManyRows = kManyRowsByKey;

// The layer's own parameters are numbered from a list's first own parameter
// on: the statement's named parameters take the numbers below it, and the
// names the layer adds itself (the values of a place in the order) are fewer
// than this many. SQLite keeps a slot for every number up to the highest a
// statement names, made, cleared and freed with the statement: numbering
// them from a fixed 10,000 cost every statement of a list 10,000 slots.
constexpr int kOwnParameterMargin = 100;
// When the source's parameters cannot be counted (a statement the engine
// refuses, which fails on its own account).
constexpr int kOwnParametersUncounted = 10000;

QString utf8Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

int keyParameter(int firstOwn, int ref, int slot) { return firstOwn + ref * static_cast<int>(kManyRows) + slot; }
QString parameter(int index) { return u'?' + QString::number(index); }

// The number the layer's own parameters start at for statements made of `sql`.
int firstOwnParameter(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr);
    const int count = rc == SQLITE_OK && raw ? sqlite3_bind_parameter_count(raw) : -1;
    sqlite3_finalize(raw);
    return count < 0 ? kOwnParametersUncounted : count + kOwnParameterMargin;
}

// Whether SQLite sorts the rows of `sql` by its whole ORDER BY, every row
// read before the first is given; not where an index gives the order or the
// start of it (the rows then sorted a stretch at a time).
bool sortsWholeList(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &plan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(plan);
        return false;
    }
    bool whole = false;
    while (!whole && sqlite3_step(plan) == SQLITE_ROW) {
        // Columns: id, parent, (unused), detail; the statement's own steps have parent 0.
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
        whole = sqlite3_column_int(plan, 1) == 0 && detail
                && std::strcmp(detail, "USE TEMP B-TREE FOR ORDER BY") == 0;
    }
    sqlite3_finalize(plan);
    return whole;
}

// Two texts alike, looked at only where they are not one text shared.
bool sameText(const QString& a, const QString& b) { return a.isSharedWith(b) || a == b; }

// Binds the named parameters of the source (":name", any case) from `params`;
// 3061 when one has no value. The layer's own parameters start at `firstOwn`.
void bindSourceParams(sqlite3_stmt* statement, const QVariantMap& params, int firstOwn)
{
    const int count = sqlite3_bind_parameter_count(statement);
    // With the layer's own parameters, the statement's are the named ones numbered before them.
    const bool own = count >= firstOwn;
    const int n = std::min(count, firstOwn - 1);
    int missing = 0;
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(statement, i);
        if (!name && own) { break; }
        if (!name) { ++missing; continue; }
        const QString key = QString::fromUtf8(name + 1);
        auto it = params.constFind(key);
        if (it == params.constEnd()) {
            for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
                if (p.key().compare(key, Qt::CaseInsensitive) == 0) { it = p; break; }
            }
        }
        if (it == params.constEnd()) { ++missing; continue; }
        bindValue(statement, i, 0, it.value());
    }
    if (missing > 0) { raise(Err::TooFewParameters, QString::number(missing)); }
}

void bindKey(sqlite3_stmt* statement, int index, qint64 key)
{
    if (key == kNoRow) { sqlite3_bind_null(statement, index); }
    else { sqlite3_bind_int64(statement, index, key); }
}

qint64 keyColumn(sqlite3_stmt* statement, int column)
{
    sqlite3_value* value = sqlite3_column_value(statement, column);
    return sqlite3_value_type(value) == SQLITE_NULL ? kNoRow : sqlite3_value_int64(value);
}

// One write statement with its values bound in order; the engine's error when
// it fails. Returns whether the statement gave a row (RETURNING) and its first
// column.
std::optional<qint64> runWrite(sqlite3* handle, const QString& sql, const QVariantList& values,
                               const QString& fileName)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        raiseSqliteError(handle, fileName);
    }
    const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> statement(raw, giveBackStatement);
    for (int i = 0; i < values.size(); ++i) { bindValue(raw, i + 1, 0, values[i]); }
    std::optional<qint64> returned;
    int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        returned = sqlite3_column_int64(raw, 0);
        rc = sqlite3_step(raw);
    }
    if (rc != SQLITE_DONE) { raiseSqliteError(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), fileName); }
    return returned;
}

// What holdsOneRowPerKey found, while the file stands as it was then.
struct OneRowPerKey {
    std::weak_ptr<Database> db;
    quint64 stamp = 0;
    bool holds = false;
};

// One for the program, whose workstations may read on threads of their own:
// looked at and written under its lock.
struct OneRowPerKeyFound {
    std::mutex mutex;
    std::map<QString, OneRowPerKey> byKey;
};

OneRowPerKeyFound& oneRowPerKeyFound()
{
    static auto* found = new OneRowPerKeyFound;
    return *found;
}

} // namespace

void SqliteRowSource::StatementDeleter::operator()(sqlite3_stmt* statement) const { giveBackStatement(statement); }

// A find's test of one row: its statement and where the row's keys (or its
// values) are bound.
struct SqliteRowSource::Tests : MatchTests {
    Statement single;
    std::vector<int> params;
};

SqliteRowSource::SqliteRowSource(Database& db, const QVariantMap& params) : RowSource(db, params), m_handle(bare::handle(db)) {}

SqliteRowSource::~SqliteRowSource() = default;

void SqliteRowSource::fail() const { raiseSqliteError(m_handle, m_db.Name()); }

SqliteRowSource::Statement SqliteRowSource::prepare(const QString& sql) const { return prepareOn(m_handle, sql, m_params); }

SqliteRowSource::Statement SqliteRowSource::prepareOn(sqlite3* handle, const QString& sql, const QVariantMap& params) const
{
    return prepareOn(handle, sql.toUtf8(), params);
}

SqliteRowSource::Statement SqliteRowSource::prepareOn(sqlite3* handle, const QByteArray& utf8, const QVariantMap& params) const
{
    return madeOrKept(handle, utf8, params, takeKeptStatement(handle, utf8));
}

SqliteRowSource::Statement SqliteRowSource::prepareKept(const QByteArray& utf8, std::size_t hash) const
{
    return madeOrKept(m_handle, utf8, m_params, takeKeptStatement(m_handle, utf8, hash, m_schemaSeen));
}

SqliteRowSource::Statement SqliteRowSource::madeOrKept(sqlite3* handle, const QByteArray& utf8, const QVariantMap& params,
                                                       sqlite3_stmt* kept) const
{
    sqlite3_stmt* raw = kept;
    if (!raw && sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        raisePrepareError(handle, QString::fromUtf8(utf8), m_db.Name());
    }
    Statement statement(raw);
    if (!statement) { raise(Err::InvalidOperation); }
    bindSourceParams(statement.get(), params, m_shape.firstOwn);
    return statement;
}

QString SqliteRowSource::storeStatement(const QString& sql)
{
    // Translated once while the definitions stay as they are: a window opens
    // the same statements again and again.
    if (const auto kept = keptTranslation(m_handle, sql)) { return *kept; }
    QString translated = dialect::toSqlite(sqltext::withoutTrailingSemicolons(sql), m_handle);
    keepTranslation(m_handle, sql, translated);
    return translated;
}

quint64 SqliteRowSource::openingStamp(bool copy)
{
    Q_UNUSED(copy);
    return m_db.changeCount(true);
}

qint64 SqliteRowSource::schemaVersion() const
{
    m_schemaSeen = schemaVersionOf(m_handle);
    return m_schemaSeen;
}

int SqliteRowSource::firstOwnParameter(const QString& sql) { return detail::firstOwnParameter(m_handle, sql); }

std::optional<TableKeys> SqliteRowSource::tableKeys(const QList<sqltext::TableReference>& refs, const QString& from,
                                                    const QString& selectList)
{
    TableKeys keys;
    keys.tables = refs;
    bool overView = false;
    for (sqltext::TableReference& ref : keys.tables) {
        bool isView = false;
        const auto real = m_db.objectName(ref.table, &isView);
        if (!real) { return std::nullopt; }
        if (isView) {
            overView = true;
            break;
        }
        ref.table = *real;
    }
    if (overView) {
        // The rows of a view over tables are the rows of its tables.
        if (keys.tables.size() != 1 || !expandView(keys, from, selectList)) { return std::nullopt; }
        return keys;
    }
    for (const sqltext::TableReference& ref : keys.tables) { keys.keyExprs << ref.qualifier + QStringLiteral(".rowid"); }
    return keys;
}

std::optional<std::vector<store::ResultColumn>> SqliteRowSource::describeRowsByKey(const QString& sql)
{
    const Statement probe = prepare(sql);
    const int count = sqlite3_column_count(probe.get());
    std::vector<store::ResultColumn> columns = describedColumns(probe.get(), count);
    computeExpressionTypes(columns, static_cast<std::size_t>(count - m_shape.width));
    return columns;
}

bool SqliteRowSource::expandView(TableKeys& keys, const QString& from, const QString& selectList)
{
    const sqltext::TableReference ref = sqltext::tableReferences(from)->front();
    bool isView = false;
    const auto viewName = m_db.objectName(ref.table, &isView);
    if (!viewName || !isView) { return false; }
    QString body;
    QStringList viewColumns;
    std::vector<std::pair<QString, QString>> origins;
    {
        const auto definition = catalogue::find(m_handle, *viewName, {catalogue::Kind::View});
        if (!definition) { return false; }
        body = viewBody(definition->sql);
        const Statement columns = prepare(QStringLiteral("SELECT * FROM ") + sqltext::quoteIdentifier(*viewName));
        for (int i = 0; i < sqlite3_column_count(columns.get()); ++i) {
            viewColumns << utf8Text(sqlite3_column_name(columns.get(), i));
            origins.emplace_back(utf8Text(sqlite3_column_table_name(columns.get(), i)),
                                 utf8Text(sqlite3_column_origin_name(columns.get(), i)));
        }
    }
    const auto inner = sqltext::parseSelect(body);
    if (!inner || inner->distinct || inner->aggregate || !inner->groupBy.isEmpty() || !inner->having.isEmpty()
        || !inner->orderBy.isEmpty() || !inner->tail.isEmpty()) {
        return false;
    }
    const auto innerRefs = sqltext::tableReferences(inner->fromClause);
    if (!innerRefs || innerRefs->isEmpty() || innerRefs->size() > 31) { return false; }
    QList<sqltext::TableReference> tables = *innerRefs;
    for (sqltext::TableReference& table : tables) {
        bool innerView = false;
        const auto real = m_db.objectName(table.table, &innerView);
        if (!real || innerView) { return false; }
        table.table = *real;
    }
    // The view's rows with the keys of their tables after its own columns,
    // known by the name the statement gives the view.
    QString rows = QStringLiteral("SELECT ") + inner->selectList;
    for (int i = 0; i < tables.size(); ++i) {
        rows += QStringLiteral(", %1.rowid AS __qz_k%2").arg(tables[i].qualifier).arg(i);
    }
    rows += QStringLiteral(" FROM ") + inner->fromClause;
    if (!inner->where.isEmpty()) { rows += QStringLiteral(" WHERE ") + inner->where; }
    {
        // Its columns must be the view's (their names may differ in case: a
        // view names a column as its table does): a view that names its own
        // columns is left whole.
        const Statement probe = prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(rows));
        if (sqlite3_column_count(probe.get()) != viewColumns.size() + tables.size()) { return false; }
        for (int i = 0; i < viewColumns.size(); ++i) {
            if (utf8Text(sqlite3_column_name(probe.get(), i)).compare(viewColumns[i], Qt::CaseInsensitive) != 0) {
                return false;
            }
        }
    }
    const QString list = selectList.trimmed();
    keys.selectList = selectList;
    if (list == QLatin1String("*") || list.compare(ref.qualifier + QStringLiteral(".*"), Qt::CaseInsensitive) == 0
        || list.compare(ref.name + QStringLiteral(".*"), Qt::CaseInsensitive) == 0) {
        // The columns under the view's own names.
        QStringList named;
        for (const QString& column : viewColumns) {
            const QString quoted = sqltext::quoteIdentifier(column);
            named << ref.qualifier + u'.' + quoted + QStringLiteral(" AS ") + quoted;
        }
        keys.selectList = named.join(QLatin1String(", "));
    } else if (list.contains(u'*')) {
        return false;
    }
    keys.from = u'(' + rows + QStringLiteral(") AS ") + ref.qualifier;
    keys.view = ViewRows{inner->fromClause, inner->where, ref.qualifier, viewColumns, origins};
    keys.tables = tables;
    for (int i = 0; i < tables.size(); ++i) { keys.keyExprs << ref.qualifier + QStringLiteral(".__qz_k%1").arg(i); }
    return true;
}

std::vector<store::ResultColumn> SqliteRowSource::describedColumns(sqlite3_stmt* statement, int count)
{
    std::vector<store::ResultColumn> columns;
    for (int i = 0; i < count; ++i) {
        store::ResultColumn c;
        c.name = utf8Text(sqlite3_column_name(statement, i));
        c.table = utf8Text(sqlite3_column_table_name(statement, i));
        c.origin = utf8Text(sqlite3_column_origin_name(statement, i));
        const QString declared = utf8Text(sqlite3_column_decltype(statement, i));
        if (!declared.isEmpty()) { c.type = typeFromDeclared(declared, &c.size); }
        columns.push_back(c);
    }
    return columns;
}

std::optional<std::pair<int, int>> SqliteRowSource::declaredTypeOf(const QString& column) const
{
    const QByteArray probe =
        (QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + m_shape.parts->fromClause).toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_handle, probe.constData(), static_cast<int>(probe.size()), &raw, nullptr) != SQLITE_OK) {
        // Not a column of the statement's tables: its type is not told.
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    const Statement statement(raw);
    const QString declared = utf8Text(sqlite3_column_decltype(raw, 0));
    if (declared.isEmpty()) { return std::nullopt; }
    int size = 0;
    const int type = typeFromDeclared(declared, &size);
    return std::pair{type, size};
}

void SqliteRowSource::computeExpressionTypes(std::vector<store::ResultColumn>& columns, std::size_t count) const
{
    if (!m_shape.parts) { return; }
    const QList<sqltext::SelectItem> items = sqltext::selectItems(m_shape.parts->selectList);
    if (items.size() != static_cast<qsizetype>(count)) { return; }
    // The statement as written, where a date is still told from a text: the
    // file answers a date expression as the date's text, the server as a date.
    std::optional<QList<sqltext::SelectItem>> written;
    for (std::size_t i = 0; i < count; ++i) {
        store::ResultColumn& c = columns[i];
        if (c.type != 0) { continue; }
        const auto aggregate = sqltext::aggregateOfColumn(items[static_cast<qsizetype>(i)].expression);
        if (!aggregate) {
            if (!written) {
                const auto parts = sqltext::parseSelect(m_shape.written);
                written = parts ? sqltext::selectItems(parts->selectList) : QList<sqltext::SelectItem>();
            }
            if (written->size() == items.size()) {
                const auto columnType = [this](const QString& column) {
                    const auto declared = declaredTypeOf(column);
                    return declared ? declared->first : 0;
                };
                c.type = sqltext::dateTypeOf((*written)[static_cast<qsizetype>(i)].expression, columnType);
            }
            continue;
        }
        // The column inside, as its table declares it.
        const auto declared = declaredTypeOf(aggregate->second);
        if (!declared) { continue; }
        const auto [inner, size] = *declared;
        const QString& fn = aggregate->first;
        const bool numeric = inner == dbByte || inner == dbInteger || inner == dbLong || inner == dbSingle
                             || inner == dbDouble || inner == dbBigInt || inner == dbDecimal;
        if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN") || fn == QLatin1String("FIRST")
            || fn == QLatin1String("LAST")) {
            c.type = inner;
            c.size = size;
        } else if ((fn == QLatin1String("SUM") || fn == QLatin1String("AVG")) && inner == dbCurrency) {
            c.type = dbCurrency;
        } else if ((fn == QLatin1String("SUM") && (inner == dbSingle || inner == dbDouble))
                   || (fn == QLatin1String("AVG") && numeric)) {
            c.type = dbDouble;
        }
    }
}

// A statement on the database's own connection read by the list.
class SqliteRowSource::Reading final : public RowReading {
public:
    Reading(const SqliteRowSource& source, Statement statement, QString sql)
        : m_source(source), m_statement(std::move(statement)), m_sql(std::move(sql)),
          m_sortsBefore(sqlite3_stmt_status(m_statement.get(), SQLITE_STMTSTATUS_SORT, 0))
    {
    }
    bool step() override
    {
        const int rc = sqlite3_step(m_statement.get());
        if (rc == SQLITE_ROW) { return true; }
        if (rc != SQLITE_DONE) { m_source.fail(); }
        return false;
    }
    void keys(qint64* keys) const override { m_source.readKeys(m_statement.get(), keys); }
    QVariant value(int column) const override { return storedVariant(storedAt(m_statement.get(), column)); }
    void takeRow(RowPage& page, qint64 serial, int count, bool keyed) const override
    {
        SqliteRowSource::takeRow(page, m_statement.get(), serial, count, keyed);
    }
    std::vector<store::ResultColumn> columns() const override { return m_source.describe(m_statement.get()); }
    bool readEveryRowFirst() const override
    {
        const bool sorted = sqlite3_stmt_status(m_statement.get(), SQLITE_STMTSTATUS_SORT, 0) != m_sortsBefore;
        return sorted && sortsWholeList(m_source.m_handle, m_sql);
    }

private:
    const SqliteRowSource& m_source;
    Statement m_statement;
    QString m_sql;
    int m_sortsBefore = 0;
};

std::unique_ptr<RowReading> SqliteRowSource::readOnOwn(const QString& sql)
{
    return std::make_unique<Reading>(*this, prepare(sql), sql);
}

bool SqliteRowSource::openReader()
{
    m_reader = bare::readerHandle(m_db);
    return m_reader != nullptr;
}

std::vector<store::ResultColumn> SqliteRowSource::describe(sqlite3_stmt* statement) const
{
    const int count = sqlite3_column_count(statement);
    std::vector<store::ResultColumn> columns = describedColumns(statement, count);
    computeExpressionTypes(columns, static_cast<std::size_t>(count));
    return columns;
}

std::vector<store::ResultColumn> SqliteRowSource::cursorColumns() const { return describe(m_statement.get()); }

void SqliteRowSource::openCursor(const QString& sql, qint64 skip, const QVariantMap& bound)
{
    m_statement = prepareOn(m_reader, skip < 0 ? sql : sql + QStringLiteral(" LIMIT -1 OFFSET ") + parameter(m_shape.firstOwn), bound);
    if (skip >= 0) { sqlite3_bind_int64(m_statement.get(), m_shape.firstOwn, skip); }
}

bool SqliteRowSource::standsOnRow() const { return m_statement && sqlite3_stmt_busy(m_statement.get()); }

std::optional<QVariantList> SqliteRowSource::rowOnReader(const QStringList& columns, const QString& from, const qint64* keys)
{
    QStringList conditions;
    for (int ref = 0; ref < m_shape.width; ++ref) {
        conditions << (keys[ref] == kNoRow ? QStringLiteral("%1 IS NULL").arg(m_shape.keyExprs[ref])
                                           : QStringLiteral("%1 = %2").arg(m_shape.keyExprs[ref], parameter(m_shape.firstOwn + ref)));
    }
    const Statement row = prepareOn(m_reader, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                  .arg(columns.join(QLatin1String(", ")), from,
                                                       conditions.join(QLatin1String(" AND "))),
                                    m_params);
    for (int ref = 0; ref < m_shape.width; ++ref) {
        if (keys[ref] != kNoRow) { sqlite3_bind_int64(row.get(), m_shape.firstOwn + ref, keys[ref]); }
    }
    if (sqlite3_step(row.get()) != SQLITE_ROW) { return std::nullopt; }
    QVariantList values;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) { values.append(storedVariant(storedAt(row.get(), i))); }
    return values;
}

void SqliteRowSource::readKeys(sqlite3_stmt* statement, qint64* keys) const
{
    const int first = sqlite3_column_count(statement) - m_shape.width;
    for (int ref = 0; ref < m_shape.width; ++ref) { keys[ref] = keyColumn(statement, first + ref); }
}

bool SqliteRowSource::wholeNumberColumns(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) { quoted << sqltext::quoteIdentifier(column); }
    try {
        const Statement types = prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 0")
                                            .arg(quoted.join(QLatin1String(", ")), sqltext::quoteIdentifier(table)));
        for (int i = 0; i < sqlite3_column_count(types.get()); ++i) {
            const int type = typeFromDeclared(utf8Text(sqlite3_column_decltype(types.get(), i)));
            if (type != dbByte && type != dbInteger && type != dbLong && type != dbBigInt) { return false; }
        }
    } catch (const AppError&) {
        // Not told: the join is kept in the count and the order, which is right in any case.
        return false;
    }
    return true;
}

bool SqliteRowSource::holdsOneRowPerKey(const QString& table, const QStringList& columns)
{
    // A scan of the table's rows (of an index of those columns, where it has
    // one): kept while the file stands as it was.
    const QString key = table.toLower() + u'|' + columns.join(u',').toLower();
    const quint64 stamp = m_db.changeCount(true);
    OneRowPerKeyFound& found = oneRowPerKeyFound();
    {
        const std::lock_guard<std::mutex> hold(found.mutex);
        const auto it = found.byKey.find(key);
        if (it != found.byKey.end() && it->second.db.lock().get() == &m_db && it->second.stamp == stamp) {
            return it->second.holds;
        }
    }
    QStringList quoted;
    QStringList present;
    for (const QString& column : columns) {
        quoted << sqltext::quoteIdentifier(column);
        present << quoted.back() + QStringLiteral(" IS NOT NULL");
    }
    bool holds = false;
    try {
        const Statement duplicates =
            prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
                        .arg(sqltext::quoteIdentifier(table), present.join(QLatin1String(" AND ")),
                             quoted.join(QLatin1String(", "))));
        holds = sqlite3_step(duplicates.get()) == SQLITE_DONE;
    } catch (const AppError&) {
        // Not told: the join is kept in the count and the order, which is right in any case.
        holds = false;
    }
    const std::lock_guard<std::mutex> hold(found.mutex);
    found.byKey[key] = OneRowPerKey{m_db.weak_from_this(), stamp, holds};
    return holds;
}

SqliteRowSource::Statement& SqliteRowSource::pageStatement(unsigned nullMask, int capacity)
{
    Statement& page = m_pageStatements[{nullMask, capacity}];
    if (page) { return page; }
    QStringList conditions;
    for (int ref = 0; ref < m_shape.width; ++ref) {
        QStringList marks;
        for (int slot = 0; slot < capacity; ++slot) { marks << parameter(keyParameter(m_shape.firstOwn, ref, slot)); }
        const QString& rowid = m_shape.keyExprs[ref];
        QString condition = rowid + QStringLiteral(" IN (") + marks.join(QLatin1String(", ")) + u')';
        if (nullMask & (1u << ref)) { condition = u'(' + condition + QStringLiteral(" OR ") + rowid + QStringLiteral(" IS NULL)"); }
        conditions << condition;
    }
    page = prepare(rowsByKey(conditions.join(QLatin1String(" AND "))));
    return page;
}

SqliteRowSource::Statement& SqliteRowSource::denseStatement()
{
    if (m_dense) { return m_dense; }
    // Made once per layout: the next list over the same statement finds the
    // text made.
    ShapeTexts made;
    ShapeTexts& texts = m_shape.texts ? *m_shape.texts : made;
    const QString& keyExpr = m_shape.keyExprs.at(0);
    if (texts.range.isEmpty() || texts.firstOwn != m_shape.firstOwn || !sameText(texts.keyExpr, keyExpr)
        || !sameText(texts.rowsByKey, m_shape.rowsByKey)) {
        QByteArray range = rowsByKey(keyExpr + QStringLiteral(" BETWEEN ") + parameter(m_shape.firstOwn)
                                     + QStringLiteral(" AND ") + parameter(m_shape.firstOwn + 1))
                               .toUtf8();
        const std::size_t hash = keptTextHash(range);
        texts = ShapeTexts{m_shape.rowsByKey, keyExpr, m_shape.firstOwn, std::move(range), hash};
    }
    m_dense = prepareKept(texts.range, texts.rangeHash);
    return m_dense;
}

void SqliteRowSource::takeRow(RowPage& page, sqlite3_stmt* statement, qint64 serial, int count, bool keyed)
{
    if (keyed) { page.rows.emplace_back(serial, static_cast<qint32>(page.cells.size())); }
    for (int i = 0; i < count; ++i) {
        // One call for the column; the value's own functions need no lock.
        sqlite3_value* v = sqlite3_column_value(statement, i);
        RowPage::Cell cell;
        cell.integer = 0;
        cell.storage = static_cast<unsigned char>(sqlite3_value_type(v));
        switch (cell.storage) {
        case SQLITE_INTEGER: cell.integer = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: cell.real = sqlite3_value_double(v); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* data = cell.storage == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                                           : static_cast<const char*>(sqlite3_value_blob(v));
            cell.span.size = static_cast<quint32>(sqlite3_value_bytes(v));
            cell.span.offset = static_cast<quint32>(page.bytes.size());
            page.bytes.insert(page.bytes.end(), data, data + cell.span.size);
            break;
        }
        default: break;
        }
        page.cells.push_back(cell);
    }
}

void SqliteRowSource::readByKeys(KeyedRows& wanted, RowPage& page)
{
    // A few rows (one for Edit) by a short statement, many by a long one.
    const int capacity = static_cast<long>(wanted.size()) <= kFewRows ? static_cast<int>(kFewRows)
                                                                        : static_cast<int>(kManyRows);
    const int width = wanted.width();
    const int firstOwn = m_shape.firstOwn;
    sqlite3_stmt* statement = nullptr;
    if (wanted.oneRange()) {
        // Neighbouring rowids: one range, read as the table lies.
        statement = denseStatement().get();
        sqlite3_bind_int64(statement, firstOwn, wanted.keys(0).front());
        sqlite3_bind_int64(statement, firstOwn + 1, wanted.keys(0).back());
    } else {
        statement = pageStatement(wanted.withoutRowMask(), capacity).get();
        for (int ref = 0; ref < width; ++ref) {
            const std::vector<qint64>& keys = wanted.keys(ref);
            for (int slot = 0; slot < capacity; ++slot) {
                if (static_cast<std::size_t>(slot) < keys.size()) {
                    sqlite3_bind_int64(statement, keyParameter(firstOwn, ref, slot), keys[static_cast<std::size_t>(slot)]);
                } else {
                    sqlite3_bind_null(statement, keyParameter(firstOwn, ref, slot));
                }
            }
        }
    }
    std::array<qint64, kMostTables> rowKeys{};
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The keys follow the columns. Counted once stepped: a kept statement
        // that the definitions changed under is made again by its step.
        const int first = sqlite3_column_count(statement) - width;
        for (int ref = 0; ref < width; ++ref) { rowKeys[static_cast<std::size_t>(ref)] = keyColumn(statement, first + ref); }
        const qint64 serial = wanted.take(rowKeys.data());
        if (serial < 0) { continue; }
        takeRow(page, statement, serial, first, true);
        // The rest would be rows given already: the store is not asked for them.
        if (wanted.allTaken()) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        // Told before the reset, which may leave another message.
        const int code = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(statement);
        raiseSqliteError(code, message, m_db.Name());
    }
    sqlite3_reset(statement);
}

bool SqliteRowSource::rowMeets(MatchSet& set, const QString& condition, const qint64* keys)
{
    if (!set.tests) { set.tests = std::make_unique<Tests>(); }
    Tests& tests = static_cast<Tests&>(*set.tests);
    if (!tests.single) {
        QStringList conditions;
        for (int ref = 0; ref < m_shape.width; ++ref) {
            conditions << QStringLiteral("%1 IS %2").arg(m_shape.keyExprs[ref], parameter(m_shape.firstOwn + ref));
        }
        tests.single = prepare(QStringLiteral("SELECT 1 FROM (%1) WHERE (%2)")
                                   .arg(rowsByKey(conditions.join(QLatin1String(" AND "))), condition));
        for (int ref = 0; ref < m_shape.width; ++ref) { tests.params.push_back(m_shape.firstOwn + ref); }
    }
    for (int ref = 0; ref < m_shape.width; ++ref) { bindKey(tests.single.get(), tests.params[ref], keys[ref]); }
    return stepTest(tests);
}

bool SqliteRowSource::meets(Tests& set, const QString& condition, qint64 serial, const CopiedRows& rows)
{
    const std::vector<Column>& listColumns = rows.columns();
    if (!set.single) {
        // The copied values stand in for the columns; text compares
        // without regard to case, as the engine compared it.
        QStringList columns;
        for (std::size_t i = 0; i < listColumns.size(); ++i) {
            const Column& c = listColumns[i];
            const bool text = isTextType(c.type) || c.type == 0;
            columns << QStringLiteral("%1%2 AS %3")
                           .arg(parameter(m_shape.firstOwn + static_cast<int>(i)),
                                text ? QStringLiteral(" COLLATE ") + QLatin1String(kNoCaseCollation) : QString(),
                                sqltext::quoteIdentifier(c.resultName));
        }
        set.single = prepare(QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)")
                                 .arg(columns.join(QLatin1String(", ")), condition));
        for (std::size_t i = 0; i < listColumns.size(); ++i) { set.params.push_back(m_shape.firstOwn + static_cast<int>(i)); }
    }
    std::vector<StoredValue> values;
    rows.storedValues(serial, values);
    for (int i = 0; i < static_cast<int>(listColumns.size()); ++i) {
        if (set.params[static_cast<std::size_t>(i)] <= 0) { continue; }
        const StoredValue& v = values[static_cast<std::size_t>(i)];
        const int at = set.params[static_cast<std::size_t>(i)];
        switch (v.storage) {
        case SQLITE_INTEGER: sqlite3_bind_int64(set.single.get(), at, v.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(set.single.get(), at, v.real); break;
        case SQLITE_TEXT: sqlite3_bind_text(set.single.get(), at, v.data, v.size, SQLITE_STATIC); break;
        case SQLITE_BLOB: sqlite3_bind_blob(set.single.get(), at, v.data, v.size, SQLITE_STATIC); break;
        default: sqlite3_bind_null(set.single.get(), at); break;
        }
    }
    return stepTest(set);
}

bool SqliteRowSource::stepTest(Tests& tests)
{
    const int rc = sqlite3_step(tests.single.get());
    const int code = sqlite3_extended_errcode(m_handle);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(tests.single.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) { raiseSqliteError(code, message, m_db.Name()); }
    return rc == SQLITE_ROW;
}

QHash<QString, FieldMeta> SqliteRowSource::fieldMeta(const QString& table)
{
    return m_db.fieldMeta(table);
}

QStringList SqliteRowSource::columnNames(const QString& table) { return catalogue::columns(m_handle, table); }

QVariant SqliteRowSource::cursorValue(int column, int type) const { return readColumn(m_statement.get(), column, type); }

RowSource::Step SqliteRowSource::stepCursor()
{
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW) { return Step::Row; }
    if (rc == SQLITE_DONE) { return Step::End; }
    raiseSqliteError(sqlite3_extended_errcode(m_reader), QString::fromUtf8(sqlite3_errmsg(m_reader)), m_db.Name());
}

void SqliteRowSource::cursorKeys(qint64* keys) const { readKeys(m_statement.get(), keys); }

bool SqliteRowSource::writesUnseenByReader() const { return !sqlite3_get_autocommit(m_handle); }

void SqliteRowSource::takeCursorRow(RowPage& page, qint64 serial, int count)
{
    takeRow(page, m_statement.get(), serial, count, m_shape.width > 0);
}

void SqliteRowSource::closeCursor() { m_statement.reset(); }

void SqliteRowSource::takeDefinitions()
{
    if (sqlite3_exec(m_reader, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        raiseSqliteError(m_reader, m_db.Name());
    }
}

void SqliteRowSource::releaseStatements()
{
    m_pageStatements.clear();
    m_dense.reset();
}

std::optional<qint64> SqliteRowSource::countRows(const std::function<QString()>& countSql)
{
    const Statement statement = prepare(countSql());
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) { fail(); }
    return sqlite3_column_int64(statement.get(), 0);
}

std::optional<qint64> SqliteRowSource::writeRow(const QString& sql, const QVariantList& values)
{
    return runWrite(m_handle, sql, values, m_db.Name());
}

qint64 SqliteRowSource::insertRow(const QString& sql, const QVariantList& values, const QString& keyName)
{
    Q_UNUSED(keyName);
    runWrite(m_handle, sql, values, m_db.Name());
    return sqlite3_last_insert_rowid(m_handle);
}

QString SqliteRowSource::storeName(const QString& name, bool quotedAlready) const
{
    return quotedAlready ? name : sqltext::quoteIdentifier(name);
}

QString SqliteRowSource::holdsValue() const { return QStringLiteral(" IS %1"); }

QString SqliteRowSource::keyName(int ref) const
{
    Q_UNUSED(ref);
    return QStringLiteral("rowid");
}

void SqliteRowSource::eachKeys(const QString& sql, int first, const std::function<bool(const qint64*)>& take)
{
    const Statement statement = prepare(sql);
    if (first < 0) { first = sqlite3_column_count(statement.get()) - m_shape.width; }
    std::vector<qint64> keys(static_cast<std::size_t>(m_shape.width));
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int ref = 0; ref < m_shape.width; ++ref) {
            keys[static_cast<std::size_t>(ref)] = keyColumn(statement.get(), first + ref);
        }
        if (!take(keys.data())) { return; }
    }
    if (rc != SQLITE_DONE) { fail(); }
}

QString SqliteRowSource::condition(const QString& criteria) { return dialect::conditionToSqlite(criteria); }

void SqliteRowSource::testRows(MatchSet& set, const QString& condition, const std::vector<qint64>& serials,
                               const CopiedRows& rows)
{
    if (!set.tests) { set.tests = std::make_unique<Tests>(); }
    for (const qint64 serial : serials) {
        set.state[static_cast<std::size_t>(serial)] = meets(static_cast<Tests&>(*set.tests), condition, serial, rows) ? 1 : 0;
    }
}

bool SqliteRowSource::firstRow(const QString& sql, std::vector<qint64>& keys, QVariantList& leading)
{
    const Statement statement = prepare(sql);
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) { return false; }
    if (rc != SQLITE_ROW) { fail(); }
    const int width = m_shape.width;
    keys.resize(static_cast<std::size_t>(width));
    const int first = sqlite3_column_count(statement.get()) - width;
    for (int ref = 0; ref < width; ++ref) { keys[static_cast<std::size_t>(ref)] = keyColumn(statement.get(), first + ref); }
    leading.clear();
    for (int i = 0; i < first; ++i) { leading.append(storedVariant(storedAt(statement.get(), i))); }
    return true;
}

std::optional<qint64> SqliteRowSource::countBy(const QString& sql, const QVariantMap& bound)
{
    // The statement's parameters and the layer's own values, by name.
    const Statement statement = prepareOn(m_handle, sql, bound);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) { return std::nullopt; }
    return sqlite3_column_int64(statement.get(), 0);
}

std::vector<qint64> SqliteRowSource::keysInOrder(QString sql, qint64 offset, qint64 count)
{
    const int firstOwn = m_shape.firstOwn;
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(parameter(firstOwn), parameter(firstOwn + 1));
    const Statement statement = prepare(sql);
    sqlite3_bind_int64(statement.get(), firstOwn, count < 0 ? -1 : count);
    sqlite3_bind_int64(statement.get(), firstOwn + 1, offset);
    std::vector<qint64> keys;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int ref = 0; ref < m_shape.width; ++ref) { keys.push_back(keyColumn(statement.get(), ref)); }
    }
    if (rc != SQLITE_DONE) { fail(); }
    return keys;
}

bool SqliteRowSource::makes(const QString& sql)
{
    try {
        prepare(sql);
    } catch (const AppError&) {
        // The answer: the caller keeps the statement it had.
        return false;
    }
    return true;
}

} // namespace dao::detail
