#include "platform/dao/RowSet.h"

#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/sqlite/DialectFunctions.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SchemaPrivate.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/sqlite/SqliteError.h"
#include "platform/dao/sqlite/StatementCache.h"
#include "platform/dao/Store.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/sqlite/SqliteValues.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <numeric>
#include <sqlite3.h>
#include <sys/mman.h>

namespace dao::detail {

void StatementDeleter::operator()(sqlite3_stmt* statement) const { giveBackStatement(statement); }

namespace {

// Rows read by key at a time: few after the data changed (a loop that writes
// elsewhere between moves reads little more than it shows), more and more
// while it does not.
constexpr long kFirstPage = 16;
constexpr long kLastPage = 512;
// Rows whose values are kept at most; older ones are read again when visited again.
constexpr std::size_t kCachedRows = 8192;
// Rows of a copy per page.
constexpr long kCopyPage = RowSet::kCopyPageRows;
// Rows a recordset reads when it opens, on the database's own connection; it
// reads any more on the reading connection, as the caller goes.
constexpr long kRowsReadAtOnce = 32;
// Room for the text of a row kept for later (memory not written to costs little).
constexpr qsizetype kTextPerRow = 64;
// The text of a row of a new page that is mapped in advance.
constexpr qsizetype kPrefaultedTextPerRow = 32;
// Criteria whose matches are kept.
constexpr std::size_t kKeptCriteria = 4;
// The values the moving statement gives are taken as the data as it stands
// for at most this many rows, or this long, before other workstations' writes
// are asked for again.
constexpr int kStepsBetweenChecks = 256;
constexpr qint64 kMillisecondsBetweenChecks = kMillisecondsBetweenAsking;
// How long the moving statement stays open once started: it keeps the
// reading connection on the data as it was, which holds back the log's
// copying into the file.
constexpr int kCursorLifetimeMs = 2000;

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

// Maps the whole pages of fresh memory at `data` before they are written, in
// one call; nothing where the system cannot (or the memory is small).
void prefault(void* data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    if (size < 16 * kPage) { return; }
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (end > start) { madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); }
#else
    static_cast<void>(data);
    static_cast<void>(size);
#endif
}

quint64 nextListId()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

int keyParameter(int firstOwn, int ref, int slot) { return firstOwn + ref * static_cast<int>(kLastPage) + slot; }
QString parameter(int index) { return QStringLiteral("?%1").arg(index); }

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

QByteArray keyBytes(const qint64* keys, int width)
{
    return QByteArray(reinterpret_cast<const char*>(keys), static_cast<qsizetype>(width * sizeof(qint64)));
}

// The memory of pages let go, kept (up to a bound) for the pages read next:
// rows read into memory just given back cost less than rows read into memory
// the system has to hand out afresh, which is most of the cost of a walk.
// A large copy let go is kept whole for a while (the next one is often as
// large), then given back down to the lasting bound.
template <typename Page, typename Cell>
class Recycled {
public:
    static Recycled& instance()
    {
        // Never destroyed: a recordset may outlive the statics at exit.
        static auto* recycled = new Recycled;
        return *recycled;
    }

    void give(Page& page)
    {
        const std::size_t size = page.cells.capacity() * sizeof(Cell) + page.bytes.capacity();
        bool trimLater = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_kept + size > kMostKeptBytes) { return; }
            m_kept += size;
            page.cells.clear();
            page.bytes.clear();
            m_cells.push_back(std::move(page.cells));
            m_bytes.push_back(std::move(page.bytes));
            trimLater = m_kept > kKeptBytes && !m_trimDue;
            m_trimDue = m_trimDue || trimLater;
        }
        if (trimLater) { scheduleTrim(); }
    }

    void take(Page& page)
    {
        const std::lock_guard lock(m_mutex);
        if (m_cells.empty()) { return; }
        page.cells = std::move(m_cells.back());
        page.bytes = std::move(m_bytes.back());
        m_cells.pop_back();
        m_bytes.pop_back();
        m_kept -= page.cells.capacity() * sizeof(Cell) + page.bytes.capacity();
    }

    void give(std::vector<qint64>& keys)
    {
        const std::size_t size = keys.capacity() * sizeof(qint64);
        const std::lock_guard lock(m_mutex);
        if (m_kept + size > kKeptBytes || !m_keys.empty()) { return; }
        m_kept += size;
        keys.clear();
        m_keys.push_back(std::move(keys));
    }

    void take(std::vector<qint64>& keys)
    {
        const std::lock_guard lock(m_mutex);
        if (m_keys.empty()) { return; }
        keys = std::move(m_keys.back());
        m_keys.pop_back();
        m_kept -= keys.capacity() * sizeof(qint64);
    }

private:
    static constexpr std::size_t kKeptBytes = 32u << 20;
    static constexpr std::size_t kMostKeptBytes = 256u << 20;
    static constexpr int kTrimAfterMs = 20000;

    void scheduleTrim()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            trim();
            return;
        }
        QTimer::singleShot(kTrimAfterMs, app, [this] { trim(); });
    }

    // Down to the lasting bound.
    void trim()
    {
        std::vector<std::vector<Cell>> cells;
        std::vector<std::vector<char>> bytes;
        const std::lock_guard lock(m_mutex);
        m_trimDue = false;
        while (m_kept > kKeptBytes && !m_cells.empty()) {
            m_kept -= m_cells.back().capacity() * sizeof(Cell) + m_bytes.back().capacity();
            cells.push_back(std::move(m_cells.back()));
            bytes.push_back(std::move(m_bytes.back()));
            m_cells.pop_back();
            m_bytes.pop_back();
        }
    }

    std::mutex m_mutex;
    std::size_t m_kept = 0;
    bool m_trimDue = false;
    std::vector<std::vector<Cell>> m_cells;
    std::vector<std::vector<char>> m_bytes;
    std::vector<std::vector<qint64>> m_keys;
};

// The lists whose statements are open on a reading connection. They share
// one reading of the file, the one the first of them started: a list that
// starts when the file has changed since makes the others let go first, so
// that it reads the file as it is now.
struct ReaderUse {
    quint64 stamp = 0;
    std::vector<std::weak_ptr<RowSet>> lists;
    quint64 definitionsRead = 0;   // the stamp its definitions were last read again at
    bool definitionsKnown = false;
};

std::unordered_map<const void*, ReaderUse>& readerUses()
{
    // Never destroyed: a recordset may outlive the statics at exit.
    static auto* uses = new std::unordered_map<const void*, ReaderUse>;
    return *uses;
}

} // namespace

struct RowSet::Layout {
    std::weak_ptr<Database> db;
    QString sql;
    int type = 0;
    qint64 schema = -1;
    bool known = false;
    std::optional<sqltext::SelectParts> parts;
    QString from;
    QString selectList;
    std::optional<ViewRows> view;
    QList<sqltext::TableReference> tables;
    QStringList keyExprs;
    int width = 0;
    bool keysWithList = false;
    std::vector<Column> columns;
    int firstOwn = kOwnParametersUncounted;
    // The columns' names (in `columns`) and the look-up of them, once worked
    // out for keyed rows, whose columns are the layout's.
    std::optional<QHash<QString, int>> byName;
    // What the rows told: good while the data stands at the stamp.
    std::optional<std::pair<quint64, std::vector<char>>> orderJoins;
    std::optional<std::pair<quint64, QString>> countSql;
};

std::shared_ptr<RowSet::Layout> RowSet::keptLayout(const Source& source, qint64 schema)
{
    // A few statements per program: the listings and windows open the same
    // ones again and again.
    constexpr std::size_t kKeptLayouts = 64;
    static auto* kept = new std::vector<std::shared_ptr<Layout>>;
    for (auto it = kept->begin(); it != kept->end(); ++it) {
        const std::shared_ptr<Layout>& layout = *it;
        if (layout->type != source.type || layout->sql != source.sql) { continue; }
        if (layout->db.lock() == source.db && layout->schema == schema) { return layout; }
        kept->erase(it);
        break;
    }
    // Layouts of closed databases go first, then the oldest.
    std::erase_if(*kept, [](const std::shared_ptr<Layout>& layout) { return layout->db.expired(); });
    if (kept->size() >= kKeptLayouts) { kept->erase(kept->begin()); }
    auto layout = std::make_shared<Layout>();
    layout->db = source.db;
    layout->sql = source.sql;
    layout->type = source.type;
    layout->schema = schema;
    kept->push_back(layout);
    return layout;
}

void RowSet::takeLayout(const Layout& layout)
{
    m_parts = layout.parts;
    m_from = layout.from;
    m_selectList = layout.selectList;
    m_view = layout.view;
    m_tables = layout.tables;
    m_keyExprs = layout.keyExprs;
    m_width = layout.width;
    m_keysWithList = layout.keysWithList;
    m_columns = layout.columns;
    m_firstOwn = layout.firstOwn;
}

void RowSet::keepLayout()
{
    Layout& layout = *m_layout;
    layout.parts = m_parts;
    layout.from = m_from;
    layout.selectList = m_selectList;
    layout.view = m_view;
    layout.tables = m_tables;
    layout.keyExprs = m_keyExprs;
    layout.width = m_width;
    layout.keysWithList = m_keysWithList;
    layout.columns = m_columns;
    layout.firstOwn = m_firstOwn;
    layout.known = true;
}

RowSet::RowSet(Source source) : m_source(std::move(source)), m_id(nextListId())
{
    m_handle = m_source.db->handle();
    m_onServer = m_source.db->onServer();
    // Inside a transaction on the shop's server the rows are read on the
    // database's own connection as they stand: nothing to ask for first.
    // Nor for a copy of rows when the server was asked a moment ago (a
    // window filling its lists one after the other): the copy is of the
    // rows as they stand now all the same, and a count older than they are
    // only has the next asking read them again.
    const bool copy = m_source.type == dbOpenSnapshot || m_source.type == dbOpenForwardOnly;
    if (m_onServer && !copy && !server().inTransaction()) {
        // A cursor that will begin the reading connection's transaction asks
        // in the same exchange.
        const auto reader = m_source.db->m_server->reader();
        m_lookWithCursor = reader && reader->openCursors() == 0;
    }
    m_stamp = m_source.db->changeCount(!m_onServer
                                       || (!server().inTransaction() && !m_lookWithCursor
                                           && !(copy && server().askedWithin(kMillisecondsBetweenAsking))));
    noteAsked();
    if (!m_onServer) {
        m_schema = schemaVersionOf(m_handle);
        if (m_schema >= 0) { m_layout = keptLayout(m_source, m_schema); }
    }
    if (m_onServer) {
        m_parts = sqltext::parseSelect(m_source.sql);
        if (m_parts) {
            m_from = m_parts->fromClause;
            m_selectList = m_parts->selectList;
        }
        if (m_source.type != dbOpenSnapshot && m_source.type != dbOpenForwardOnly) {
            takeTopOnServer();
            resolveKeysOnServer();
        }
    } else if (m_layout && m_layout->known) {
        takeLayout(*m_layout);
    } else {
        m_firstOwn = firstOwnParameter(m_handle, m_source.sql);
        m_parts = sqltext::parseSelect(m_source.sql);
        if (m_parts) {
            m_from = m_parts->fromClause;
            m_selectList = m_parts->selectList;
        }
        if (m_source.type != dbOpenSnapshot && m_source.type != dbOpenForwardOnly) { resolveKeys(); }
        if (m_layout) { keepLayout(); }
    }
    markWritable();
}

void RowSet::markWritable()
{
    if (!keyed()) { return; }
    const bool editable = (m_source.type == dbOpenTable || m_source.type == dbOpenDynaset) && m_source.db->Updatable()
                          && !(m_source.options & dbReadOnly);
    for (Column& c : m_columns) {
        c.writable = editable && c.tableRef >= 0 && !c.origin.isEmpty();
        m_updatable = m_updatable || c.writable;
    }
}

std::shared_ptr<RowSet> RowSet::open(Source source)
{
    std::shared_ptr<RowSet> rows(new RowSet(std::move(source)));
    if (rows->m_onServer) {
        if (rows->keyed()) {
            if (!rows->startCursorOnServer()) {
                rows->lookNowOnServer();
                rows->readKeysOnServer();
            }
        } else {
            rows->lookNowOnServer();
            rows->readCopyOnServer();
        }
        rows->nameColumns();
        return rows;
    }
    // The rows are read by statements made from the clauses: the statement
    // as written must be one the engine runs.
    if (rows->keyed()) { rows->prepare(rows->m_source.sql); }
    if (!rows->startCursor()) {
        if (rows->keyed()) {
            rows->readKeys();
        } else {
            rows->readCopy();
        }
    }
    rows->nameColumnsOnce();
    return rows;
}

void RowSet::nameColumnsOnce()
{
    const bool fromLayout = keyed() && m_layout && m_layout->known;
    if (fromLayout && m_layout->byName) {
        m_byName = *m_layout->byName;
        return;
    }
    nameColumns();
    if (!fromLayout || m_layout->columns.size() != m_columns.size()) { return; }
    for (std::size_t i = 0; i < m_columns.size(); ++i) { m_layout->columns[i].name = m_columns[i].name; }
    m_layout->byName = m_byName;
}

RowSet::~RowSet()
{
    m_cursor.statement.reset();
    m_cursor.rows.reset();
    Recycled<Page, Cell>::instance().give(m_keys);
}

void RowSet::fail() const { raiseSqliteError(m_handle, m_source.db->Name()); }

Statement RowSet::prepare(const QString& sql) const { return prepareOn(m_handle, sql); }

Statement RowSet::prepareOn(sqlite3* handle, const QString& sql) const
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = takeKeptStatement(handle, utf8);
    if (raw) {
        Statement statement(raw);
        bindSourceParams(statement.get(), m_source.params, m_firstOwn);
        return statement;
    }
    if (sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        raisePrepareError(handle, sql, m_source.db->Name());
    }
    Statement statement(raw);
    if (!statement) { raise(Err::InvalidOperation); }
    bindSourceParams(statement.get(), m_source.params, m_firstOwn);
    return statement;
}

// ---------------------------------------------------------------------------
// Reading the rows

std::optional<QList<sqltext::TableReference>> RowSet::keyableTables() const
{
    if (!m_parts || m_parts->distinct || m_parts->aggregate || !m_parts->groupBy.isEmpty()
        || !m_parts->having.isEmpty()) {
        return std::nullopt;
    }
    auto refs = sqltext::tableReferences(m_from);
    if (!refs || refs->size() > 31) { return std::nullopt; }
    return refs;
}

void RowSet::resolveKeys()
{
    const auto refs = keyableTables();
    if (!refs) { return; }
    QList<sqltext::TableReference> tables = *refs;
    bool overView = false;
    for (sqltext::TableReference& ref : tables) {
        bool isView = false;
        const auto real = m_source.db->objectName(ref.table, &isView);
        if (!real) { return; }
        if (isView) {
            overView = true;
            break;
        }
        ref.table = *real;
    }
    if (overView) {
        // The rows of a view over tables are the rows of its tables.
        if (tables.size() != 1 || !expandView()) { return; }
    } else {
        m_tables = tables;
        for (const sqltext::TableReference& ref : m_tables) { m_keyExprs << ref.qualifier + QStringLiteral(".rowid"); }
    }
    QStringList aliases;
    for (const sqltext::SelectItem& item : sqltext::selectItems(m_parts->selectList)) {
        if (!item.alias.isEmpty()) { aliases << item.alias; }
    }
    m_width = static_cast<int>(m_tables.size());
    m_keysWithList = sqltext::refersToNames(m_parts->where, aliases)
                     || sqltext::refersToNames(m_parts->orderBy, aliases, true);
    try {
        // The rows as read by key; a table without rowids has no keys.
        const Statement probe = prepare(rowsByKeySql(QStringLiteral("0")));
        describeColumns(probe.get(), sqlite3_column_count(probe.get()) - m_width);
    } catch (const AppError&) {
        m_tables.clear();
        m_keyExprs.clear();
        m_width = 0;
        m_pageStatements.clear();
        m_columns.clear();
        m_from = m_parts->fromClause;
        m_selectList = m_parts->selectList;
        return;
    }
}

bool RowSet::expandView()
{
    const sqltext::TableReference ref = sqltext::tableReferences(m_from)->front();
    bool isView = false;
    const auto viewName = m_source.db->objectName(ref.table, &isView);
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
        const auto real = m_source.db->objectName(table.table, &innerView);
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
    const QString list = m_selectList.trimmed();
    if (list == QLatin1String("*") || list.compare(ref.qualifier + QStringLiteral(".*"), Qt::CaseInsensitive) == 0
        || list.compare(ref.name + QStringLiteral(".*"), Qt::CaseInsensitive) == 0) {
        // The columns under the view's own names.
        QStringList named;
        for (const QString& column : viewColumns) {
            const QString quoted = sqltext::quoteIdentifier(column);
            named << ref.qualifier + u'.' + quoted + QStringLiteral(" AS ") + quoted;
        }
        m_selectList = named.join(QLatin1String(", "));
    } else if (list.contains(u'*')) {
        return false;
    }
    m_from = u'(' + rows + QStringLiteral(") AS ") + ref.qualifier;
    m_view = ViewRows{inner->fromClause, inner->where, ref.qualifier, viewColumns, origins};
    m_tables = tables;
    for (int i = 0; i < tables.size(); ++i) { m_keyExprs << ref.qualifier + QStringLiteral(".__qz_k%1").arg(i); }
    return true;
}

void RowSet::describeColumns(sqlite3_stmt* statement, int count)
{
    m_columns.clear();
    for (int i = 0; i < count; ++i) {
        int type = 0;
        int size = 0;
        const QString declared = utf8Text(sqlite3_column_decltype(statement, i));
        if (!declared.isEmpty()) { type = typeFromDeclared(declared, &size); }
        m_columns.push_back(placedColumn(utf8Text(sqlite3_column_name(statement, i)), type, size,
                                         utf8Text(sqlite3_column_table_name(statement, i)),
                                         utf8Text(sqlite3_column_origin_name(statement, i))));
    }
}

Column RowSet::placedColumn(const QString& resultName, int type, int size, const QString& table,
                            const QString& origin) const
{
    Column c;
    c.resultName = resultName;
    c.type = type;
    c.size = size;
    c.table = table;
    c.origin = origin;
    int uses = 0;
    for (int ref = 0; ref < m_tables.size() && !c.table.isEmpty(); ++ref) {
        if (m_tables[ref].table.compare(c.table, Qt::CaseInsensitive) != 0) { continue; }
        c.tableRef = ref;
        ++uses;
    }
    // A table joined to itself: which of its rows a column is from is not known.
    if (uses > 1) { c.tableRef = -1; }
    return c;
}
void RowSet::nameColumnsAsWritten()
{
    QHash<QString, QString> aliases;
    QHash<QString, QString> columns;
    // The first part of a union, or a statement without FROM, names the columns too.
    const QString selectList = m_parts ? m_parts->selectList : sqltext::leadingSelectList(m_source.sql);
    if (!selectList.isEmpty()) {
        for (const sqltext::SelectItem& item : sqltext::selectItems(selectList)) {
            if (!item.alias.isEmpty()) {
                aliases.insert(item.alias.toLower(), item.alias);
            } else if (!item.column.isEmpty()) {
                columns.insert(item.column.toLower(), item.column);
            }
        }
    }
    for (Column& c : m_columns) {
        const QString key = c.resultName.toLower();
        if (const auto alias = aliases.constFind(key); alias != aliases.constEnd()) {
            c.resultName = *alias;
            continue;
        }
        // A table's column: as its table defines it.
        if (!c.table.isEmpty() && !c.origin.isEmpty() && c.resultName.compare(c.origin, Qt::CaseInsensitive) == 0) {
            const QString defined = m_source.db->m_server->writtenColumnName(c.table, c.origin);
            if (!defined.isEmpty()) {
                c.resultName = defined;
                continue;
            }
        }
        if (const auto column = columns.constFind(key); column != columns.constEnd()) { c.resultName = *column; }
    }
}

void RowSet::nameColumns()
{
    // The server gives the names folded to lower case: a column is named by
    // its alias as the statement writes it, a table's column as its table
    // defines it, else as the select list writes it, as a file names them.
    if (m_onServer) { nameColumnsAsWritten(); }
    auto tableName = [&](const Column& c) { return c.tableRef >= 0 ? m_tables[c.tableRef].name : c.table; };
    QHash<QString, int> uses;
    for (const Column& c : m_columns) { ++uses[c.resultName.toLower()]; }
    for (Column& c : m_columns) {
        c.name = c.resultName;
        // A name that several columns share is qualified with its table.
        if (uses.value(c.resultName.toLower()) > 1 && !c.table.isEmpty()) {
            c.name = tableName(c) + u'.' + c.resultName;
        }
    }
    m_byName.clear();
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const QString key = m_columns[i].name.toLower();
        if (!m_byName.contains(key)) { m_byName.insert(key, i); }
    }
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        if (c.table.isEmpty() || c.origin.isEmpty() || c.resultName.compare(c.origin, Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (const QString& qualified : {c.table + u'.' + c.origin, tableName(c) + u'.' + c.origin}) {
            const QString key = qualified.toLower();
            if (!m_byName.contains(key)) { m_byName.insert(key, i); }
        }
    }
}

void RowSet::computeExpressionTypes()
{
    if (!m_parts) { return; }
    const QList<sqltext::SelectItem> items = sqltext::selectItems(m_parts->selectList);
    if (items.size() != static_cast<qsizetype>(m_columns.size())) { return; }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Column& c = m_columns[i];
        if (c.type != 0) { continue; }
        const auto aggregate = sqltext::aggregateOfColumn(items[static_cast<qsizetype>(i)].expression);
        if (!aggregate) { continue; }
        // The column inside, as its table declares it.
        const QByteArray probe =
            (QStringLiteral("SELECT ") + aggregate->second + QStringLiteral(" FROM ") + m_parts->fromClause).toUtf8();
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_handle, probe.constData(), static_cast<int>(probe.size()), &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            continue;
        }
        const Statement statement(raw);
        const QString declared = utf8Text(sqlite3_column_decltype(raw, 0));
        if (declared.isEmpty()) { continue; }
        int size = 0;
        const int inner = typeFromDeclared(declared, &size);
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

QString RowSet::keyColumns() const
{
    QStringList keys;
    for (int ref = 0; ref < m_width; ++ref) { keys << QStringLiteral("%1 AS __qz_k%2").arg(m_keyExprs[ref]).arg(ref); }
    return keys.join(QLatin1String(", "));
}

QString RowSet::rowsByKeySql(const QString& condition) const
{
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(m_selectList, keyColumns(), m_from, condition);
}

QString RowSet::listOrder()
{
    const QString& order = m_parts->orderBy;
    if (order.isEmpty()) {
        // By the keys of the tables, but those of tables joined by LEFT JOIN
        // that add no row: no two rows tie on the others, and an order by a
        // key of such a table would have the engine sort every row first.
        // Telling so reads the joined table: only for a list of every row of
        // its tables, which reads as much in any case. Decided once: every
        // reading of the list lists its rows alike.
        if (!m_orderJoins && m_onServer) { m_orderJoins = std::vector<char>{}; }
        if (!m_orderJoins) {
            const quint64 stamp = m_source.db->changeCount(true);
            if (m_layout && m_layout->orderJoins && m_layout->orderJoins->first == stamp) {
                m_orderJoins = m_layout->orderJoins->second;
            } else {
                const bool everyRow = m_parts->where.isEmpty() && (!m_view || m_view->where.isEmpty());
                m_orderJoins = everyRow ? keptJoins(m_view ? m_view->from : m_from) : std::vector<char>{};
                if (m_layout) { m_layout->orderJoins.emplace(stamp, *m_orderJoins); }
            }
        }
        const std::vector<char>& kept = *m_orderJoins;
        QStringList keys;
        for (int ref = 0; ref < m_width; ++ref) {
            if (kept.size() == static_cast<std::size_t>(m_width) && !kept[static_cast<std::size_t>(ref)]) { continue; }
            keys << m_keyExprs[ref];
        }
        return keys.join(QLatin1String(", "));
    }
    // Rows that the statement's order leaves tied follow their keys, in the
    // direction of its last term (the way an index of it is read), so that
    // every reading lists them alike.
    const bool descending = order.trimmed().endsWith(QLatin1String("DESC"), Qt::CaseInsensitive);
    QStringList keys;
    for (const QString& key : m_keyExprs) { keys << (descending ? key + QStringLiteral(" DESC") : key); }
    return order + QStringLiteral(", ") + keys.join(QLatin1String(", "));
}

void RowSet::readKeys()
{
    const sqltext::SelectParts& p = *m_parts;
    // Without an order of their own, rows are listed in the order of their
    // tables (the same on every reading); the keys are then sorted here, so
    // that the engine may read them from the smallest index that holds them.
    const bool sortHere = p.orderBy.isEmpty() && p.tail.isEmpty();
    const QString order = listOrder();
    QString sql = QStringLiteral("SELECT ") + (m_keysWithList ? m_selectList + QStringLiteral(", ") : QString())
                  + keyColumns() + QStringLiteral(" FROM ") + m_from;
    if (!p.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + p.where; }
    if (!sortHere) { sql += QStringLiteral(" ORDER BY ") + order; }
    if (!p.tail.isEmpty()) { sql += u' ' + p.tail; }

    const Statement statement = prepare(sql);
    Recycled<Page, Cell>::instance().take(m_keys);
    const int first = sqlite3_column_count(statement.get()) - m_width;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int ref = 0; ref < m_width; ++ref) { m_keys.push_back(keyColumn(statement.get(), first + ref)); }
    }
    if (rc != SQLITE_DONE) { fail(); }
    m_count = static_cast<qint64>(m_keys.size()) / m_width;
    if (sortHere) { sortKeys(); }
}

void RowSet::sortKeys()
{
    if (m_width == 1) {
        if (!std::is_sorted(m_keys.begin(), m_keys.end())) { std::sort(m_keys.begin(), m_keys.end()); }
        return;
    }
    // Rows of a join: by the key of the first table, then the next ... (a
    // missing row, kNoRow, first, as SQLite orders Null).
    const auto width = static_cast<std::size_t>(m_width);
    auto before = [&](std::size_t a, std::size_t b) {
        return std::lexicographical_compare(&m_keys[a * width], &m_keys[a * width] + width, &m_keys[b * width],
                                            &m_keys[b * width] + width);
    };
    std::vector<std::size_t> rows(static_cast<std::size_t>(m_count));
    std::iota(rows.begin(), rows.end(), std::size_t(0));
    if (std::is_sorted(rows.begin(), rows.end(), before)) { return; }
    std::sort(rows.begin(), rows.end(), before);
    std::vector<qint64> sorted;
    sorted.reserve(m_keys.size());
    for (const std::size_t row : rows) { sorted.insert(sorted.end(), &m_keys[row * width], &m_keys[row * width] + width); }
    m_keys.swap(sorted);
}

void RowSet::readCopy()
{
    const Statement statement = prepare(m_source.sql);
    describeColumns(statement.get(), sqlite3_column_count(statement.get()));
    computeExpressionTypes();
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (m_count % kCopyPage == 0) {
            m_copy.push_back(newPage(static_cast<std::size_t>(kCopyPage), m_columns.size()));
        }
        takeRow(*m_copy.back(), statement.get(), m_count++);
    }
    if (rc != SQLITE_DONE) { fail(); }
}

// ---------------------------------------------------------------------------
// The list read as the caller goes

QString RowSet::cursorSql()
{
    if (!keyed()) { return m_source.sql; }
    const sqltext::SelectParts& p = *m_parts;
    // In the order of their tables when the statement gives none, as the
    // keys read at once are sorted.
    const QString order = listOrder();
    QString sql = QStringLiteral("SELECT ") + m_selectList + QStringLiteral(", ") + keyColumns() + QStringLiteral(" FROM ")
                  + m_from;
    if (!p.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + p.where; }
    sql += QStringLiteral(" ORDER BY ") + order;
    if (!p.tail.isEmpty()) { sql += u' ' + p.tail; }
    return sql;
}

bool RowSet::startCursor()
{
    // Inside a transaction of this connection, the reading connection would
    // not see what it wrote: everything is read here at once.
    if (!sqlite3_get_autocommit(m_handle)) { return false; }
    if (!keyed() && startCopyOnReader()) { return true; }
    // The first rows are read here, in one go: most recordsets hold no more,
    // and need nothing else.
    const Statement first = prepare(cursorSql());
    if (!keyed()) {
        describeColumns(first.get(), sqlite3_column_count(first.get()));
        computeExpressionTypes();
    }
    Recycled<Page, Cell>::instance().take(m_keys);
    m_touchedKeys.resize(static_cast<std::size_t>(m_width));
    const quint64 stamp = m_stamp;
    m_firstStamp = stamp;
    int rc = SQLITE_ROW;
    long rows = 0;
    while (rows < kRowsReadAtOnce && (rc = sqlite3_step(first.get())) == SQLITE_ROW) {
        listRow(first.get(), true);
        ++rows;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) { fail(); }
    flushFill();
    if (rc == SQLITE_DONE) { return true; }
    m_reader = m_source.db->readerHandle();
    if (!m_reader) {
        // No reading connection: the rest now, as the rows were always read.
        while ((rc = sqlite3_step(first.get())) == SQLITE_ROW) { listRow(first.get(), false); }
        if (rc != SQLITE_DONE) { fail(); }
        return true;
    }
    // The rest as the caller goes, on the reading connection, from after the
    // rows read here.
    m_complete = false;
    try {
        resumeCursor();
    } catch (const AppError&) {
        m_reader = nullptr;
        m_cursor.statement.reset();
        while ((rc = sqlite3_step(first.get())) == SQLITE_ROW) { listRow(first.get(), false); }
        if (rc != SQLITE_DONE) { fail(); }
        m_complete = true;
        return true;
    }
    if (!keyed() && m_stamp != stamp) {
        // A copy holds the data of one reading: the file changed between the
        // two, so it is read again whole on the reading connection.
        m_copy.clear();
        m_count = 0;
        m_complete = false;
        openCursor();
    }
    return true;
}

bool RowSet::startCopyOnReader()
{
    // A copy holds the data of one reading, by one statement run once: on the
    // reading connection from its first row, so that the rows after the first
    // ones are read as the caller goes without reading the first ones again.
    // Not where another list reads the file there as it was before a change:
    // it would have to let go.
    sqlite3* reader = m_source.db->readerHandle();
    if (!reader) { return false; }
    checkFresh(true);
    if (const auto use = readerUses().find(reader); use != readerUses().end() && use->second.stamp != m_stamp) {
        for (const std::weak_ptr<RowSet>& weak : use->second.lists) {
            const std::shared_ptr<RowSet> list = weak.lock();
            if (list && list->m_cursor.statement) { return false; }
        }
    }
    m_reader = reader;
    try {
        prepareCursor(m_source.sql, m_source.params);
    } catch (const AppError&) {
        // A statement the reading connection cannot make (a table of this
        // connection's own): it is read on the database's connection.
        m_reader = nullptr;
        return false;
    }
    describeColumns(m_cursor.statement.get(), sqlite3_column_count(m_cursor.statement.get()));
    computeExpressionTypes();
    m_complete = false;
    for (long rows = 0; rows < kRowsReadAtOnce; ++rows) {
        if (!stepCursor(false)) { return true; }
    }
    scheduleRelease();
    return true;
}

void RowSet::openCursor(qint64 offset)
{
    prepareCursor(offset < 0 ? cursorSql() : cursorSql() + QStringLiteral(" LIMIT -1 OFFSET ") + parameter(m_firstOwn),
                  m_source.params);
    if (offset >= 0) { sqlite3_bind_int64(m_cursor.statement.get(), m_firstOwn, offset); }
    scheduleRelease();
}

bool RowSet::seekCursor(const QVariantList& values, bool throughIndex)
{
    // The statement starts at that place through the index of the order,
    // rather than stepping past every row before it.
    const auto terms = orderTerms();
    if (!terms || terms->size() != static_cast<std::size_t>(values.size())) { return false; }
    const std::vector<OrderTerm>& t = *terms;
    // The first term bounds the rows read: a range of its index. Going down
    // a term that may be Null, the Nulls come last and no range holds them.
    const bool range = !values.front().isNull() && !(t.front().descending && !neverNull(t.front().expression));
    if (!range && throughIndex) { return false; }
    QVariantMap bound = m_source.params;
    QStringList equalSoFar;
    QStringList alternatives = orderAlternatives(t, values, true, QStringLiteral("__qz_s"), bound, &equalSoFar);
    // The row at the place itself first: the caller tells by its keys whether it still stands there.
    alternatives << u'(' + equalSoFar.join(QLatin1String(" AND ")) + u')';
    QString sql = QStringLiteral("SELECT ") + m_selectList + QStringLiteral(", ") + keyColumns() + QStringLiteral(" FROM ")
                  + m_from + QStringLiteral(" WHERE ");
    if (!m_parts->where.isEmpty()) { sql += u'(' + m_parts->where + QStringLiteral(") AND "); }
    if (range) {
        sql += (t.front().descending ? QStringLiteral("(%1) <= :__qz_s0 AND ") : QStringLiteral("(%1) >= :__qz_s0 AND "))
                   .arg(t.front().expression);
    }
    sql += u'(' + alternatives.join(QLatin1String(" OR ")) + QStringLiteral(") ORDER BY ") + listOrder();
    try {
        prepareCursor(sql, bound);
    } catch (const AppError&) {
        return false;
    }
    scheduleRelease();
    return true;
}

const QVariantList* RowSet::termsWhenListed(qint64 serial) const
{
    if (m_lastPlace && m_lastPlace->serial == serial) { return &m_lastPlace->values; }
    const auto found = m_foundTerms.find(serial);
    return found == m_foundTerms.end() ? nullptr : &found->second;
}

void RowSet::keepLastPlace()
{
    // While the statement stands on the last row it listed, the reading
    // connection still reads the file as it was then: the row's values are
    // read by its keys as they were when it was listed, whatever another
    // workstation wrote since.
    sqlite3_stmt* statement = m_cursor.statement.get();
    if (!statement || !keyed() || m_cursor.pending || m_count == 0 || m_cursor.serial != m_count - 1
        || !canLeaveUnread() || !sqlite3_stmt_busy(statement) || termsWhenListed(m_count - 1)) {
        return;
    }
    const auto terms = orderTerms();
    if (!terms) { return; }
    QStringList columns;
    for (const OrderTerm& term : *terms) { columns << u'(' + term.expression + u')'; }
    QStringList conditions;
    const qint64* keys = &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)];
    for (int ref = 0; ref < m_width; ++ref) {
        conditions << (keys[ref] == kNoRow ? QStringLiteral("%1 IS NULL").arg(m_keyExprs[ref])
                                           : QStringLiteral("%1 = %2").arg(m_keyExprs[ref], parameter(m_firstOwn + ref)));
    }
    try {
        const Statement row = prepareOn(m_reader, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                      .arg(columns.join(QLatin1String(", ")), m_from,
                                                           conditions.join(QLatin1String(" AND "))));
        for (int ref = 0; ref < m_width; ++ref) {
            if (keys[ref] != kNoRow) { sqlite3_bind_int64(row.get(), m_firstOwn + ref, keys[ref]); }
        }
        if (sqlite3_step(row.get()) != SQLITE_ROW) { return; }
        QVariantList values;
        for (int i = 0; i < static_cast<int>(terms->size()); ++i) { values.append(storedVariant(storedAt(row.get(), i))); }
        m_lastPlace = Place{m_count - 1, values};
    } catch (const AppError&) {
    }
}

void RowSet::prepareCursor(const QString& sql, const QVariantMap& params)
{
    m_cursor.statement.reset();
    checkFresh(true);
    // Before the statement is made: it is made on the definitions as the
    // reading connection has them.
    shareReader();
    const QVariantMap own = m_source.params;
    m_source.params = params;
    try {
        m_cursor.statement = prepareOn(m_reader, sql);
    } catch (...) {
        m_source.params = own;
        throw;
    }
    m_source.params = own;
    m_cursor.serial = -1;
    m_cursor.pending = false;
    m_cursor.stamp = m_stamp;
    m_cursor.values = keyed();
    m_cursor.checkDue = false;
    m_cursor.stepsSinceCheck = 0;
    m_cursor.sinceCheck.start();
}

void RowSet::shareReader()
{
    ReaderUse& use = readerUses()[readerKey()];
    std::vector<std::shared_ptr<RowSet>> reading;
    for (const std::weak_ptr<RowSet>& weak : use.lists) {
        const std::shared_ptr<RowSet> list = weak.lock();
        if (list && list.get() != this && list->m_cursor.open()) { reading.push_back(list); }
    }
    use.lists.clear();
    if (!reading.empty() && use.stamp != m_stamp) {
        // They read the file as it was: they let go, and this list reads it as it is.
        for (const std::shared_ptr<RowSet>& list : reading) { list->releaseCursor(); }
        reading.clear();
    }
    if (reading.empty()) {
        use.stamp = m_stamp;
        // Nothing holds the reading connection on the file as it was: a
        // statement that reads the file lets it take in definitions changed
        // since (a statement made before would have the columns it had).
        if (!m_onServer && (!use.definitionsKnown || use.definitionsRead != m_stamp)) {
            if (sqlite3_exec(m_reader, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
                raiseSqliteError(m_reader, m_source.db->Name());
            }
            use.definitionsRead = m_stamp;
            use.definitionsKnown = true;
        }
    }
    for (const std::shared_ptr<RowSet>& list : reading) { use.lists.push_back(list); }
    use.lists.push_back(weak_from_this());
}

void RowSet::takeLookOnServer()
{
    if (!std::exchange(m_lookWithCursor, false)) { return; }
    // Without a look the stamp stays the one before: older than the rows,
    // so that a change since is taken for one (and they are read again).
    const QByteArray look = m_serverReader->takeLook();
    if (look.isEmpty()) { return; }
    m_source.db->m_server->noteSnapshot(look);
    checkFresh(false);
    // The rows the cursor reads are those of the look's moment, and so are
    // those of every list that shares its transaction.
    m_firstStamp = m_stamp;
    m_cursor.stamp = m_stamp;
    readerUses()[readerKey()].stamp = m_stamp;
}

void RowSet::lookNowOnServer()
{
    if (std::exchange(m_lookWithCursor, false)) { checkFresh(true); }
}

void RowSet::scheduleRelease()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) { return; }
    const quint64 generation = ++m_cursor.generation;
    QTimer::singleShot(kCursorLifetimeMs, app, [weak = weak_from_this(), generation] {
        const std::shared_ptr<RowSet> rows = weak.lock();
        if (rows && rows->m_cursor.generation == generation) { rows->releaseCursor(); }
    });
}

bool RowSet::reachSlow(long index, bool keepPassed)
{
    if (m_complete) { return false; }
    if (!m_cursor.open()) { resumeCursor(); }
    // Read ahead after finding the place again, so that a list read a little
    // at a time does not find it again for every few rows.
    const long target = std::max<long>(index, static_cast<long>(std::min<qint64>(m_readAhead, LONG_MAX)));
    while (size() <= target) {
        // The rows passed on the way are kept for when they are visited; the
        // row the caller goes to is read from the statement itself.
        if (!stepCursor(keepPassed && size() < index)) { break; }
    }
    m_readAhead = 0;
    return index < size();
}

void RowSet::complete()
{
    readAllUnread();
    if (m_complete) { return; }
    if (m_onServer) {
        completeOnServer();
        return;
    }
    if (!m_cursor.open()) { resumeCursor(); }
    while (stepCursor(false)) {}
}

bool RowSet::stepCursor(bool keep)
{
    qint64 serial = -1;
    if (m_onServer) {
        if (!stepRowOnServer()) { return false; }
        serial = listRowOnServer();
    } else {
        sqlite3_stmt* statement = m_cursor.statement.get();
        if (!statement) { return false; }
        int rc = SQLITE_ROW;
        do {
            if (m_cursor.pending) {
                m_cursor.pending = false;
            } else {
                rc = sqlite3_step(statement);
            }
            if (rc == SQLITE_DONE) {
                finishCursor();
                m_complete = true;
                m_lost = false;
                return false;
            }
            if (rc != SQLITE_ROW) {
                const int code = sqlite3_extended_errcode(m_reader);
                const QString message = QString::fromUtf8(sqlite3_errmsg(m_reader));
                finishCursor();
                m_lost = true;
                raiseSqliteError(code, message, m_source.db->Name());
            }
        } while (m_skipListed && listedAlready(statement));
        serial = listRow(statement, false);
    }
    m_cursor.serial = serial;
    if (!keyed()) { return true; }
    // Freshness, once per move: this connection's writes by anything but
    // this list, and now and then other workstations' writes. (Asking the
    // shop's server is a wait for its answer: there only now and then.)
    if (m_cursor.values && m_source.db->changeCount(false) != m_cursor.stamp) { m_cursor.values = false; }
    ++m_cursor.stepsSinceCheck;
    if ((!m_onServer && m_cursor.stepsSinceCheck >= kStepsBetweenChecks)
        || ((m_cursor.stepsSinceCheck & 15) == 0 && m_cursor.sinceCheck.elapsed() >= kMillisecondsBetweenChecks)) {
        m_cursor.checkDue = true;
    }
    if (keep) { keepCursorRow(serial); }
    return true;
}

bool RowSet::listedAlready(sqlite3_stmt* statement)
{
    if (!keyed()) { return false; }
    const int first = static_cast<int>(m_columns.size());
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    for (int ref = 0; ref < m_width; ++ref) {
        qint64 key = keyColumn(statement, first + ref);
        // As listRow would list it.
        if (const auto it = m_rekeyed.find({ref, key}); it != m_rekeyed.end()) { key = it->second; }
        keys[static_cast<std::size_t>(ref)] = key;
    }
    return serialOfKeys(keys.data()).has_value();
}

qint64 RowSet::listRow(sqlite3_stmt* statement, bool keepValues)
{
    if (!keyed()) {
        if (m_count % kCopyPage == 0) { m_copy.push_back(newPage(static_cast<std::size_t>(kCopyPage), m_columns.size())); }
        const qint64 serial = m_count++;
        takeRow(*m_copy.back(), statement, serial);
        return serial;
    }
    const int first = static_cast<int>(m_columns.size());
    for (int ref = 0; ref < m_width; ++ref) {
        qint64 key = keyColumn(statement, first + ref);
        if (!m_rekeyed.empty()) {
            if (const auto it = m_rekeyed.find({ref, key}); it != m_rekeyed.end()) { key = it->second; }
        }
        m_keys.push_back(key);
    }
    const qint64 serial = m_count++;
    if (m_listed || m_keysIndexed) { listSerial(serial); }
    if (keepValues) {
        // Read on the database's own connection just now: as good as a page.
        if (!m_fill) { m_fill = newPage(static_cast<std::size_t>(kLastPage), m_columns.size()); }
        takeRow(*m_fill, statement, serial);
        if (static_cast<long>(m_fill->rows.size()) >= kLastPage) { flushFill(); }
    }
    return serial;
}

void RowSet::listSerial(qint64 serial)
{
    if (m_listed) { m_order.push_back(serial); }
    if (m_keysIndexed) {
        const qint64* keys = &m_keys[static_cast<std::size_t>(serial * m_width)];
        if (m_width == 1) { m_serialByKey[keys[0]] = serial; }
        else { m_serialByKeys.insert(keyBytes(keys, m_width), serial); }
    }
}

void RowSet::checkCursor()
{
    m_visitDue = false;
    noteAsked();
    const quint64 now = m_source.db->changeCount(true);
    if (now != m_cursor.stamp) { m_cursor.values = false; }
    m_cursor.checkDue = false;
    m_cursor.stepsSinceCheck = 0;
    m_cursor.sinceCheck.restart();
}

bool RowSet::cursorServes(qint64 serial)
{
    if (!m_cursor.values || m_cursor.serial != serial || m_cursor.pending || !m_cursor.open()) { return false; }
    if (m_cursor.checkDue) {
        checkCursor();
        if (!m_cursor.values) { return false; }
    }
    for (int ref = 0; ref < m_width; ++ref) {
        const auto& touched = m_touchedKeys[static_cast<std::size_t>(ref)];
        if (!touched.empty() && touched.count(keyOf(serial, ref))) { return false; }
    }
    return true;
}

void RowSet::keepCursorRow(qint64 serial)
{
    if (!cursorServes(serial)) { return; }
    // Its values are as good as a page read now: kept with the pages, under
    // the same bound and dropped with them when the data changes.
    checkFresh(false);
    if (m_stamp != m_cursor.stamp) { return; }
    if (m_onServer) {
        if (!m_fill) { m_fill = PagePtr(new Page); }
        takeServerRow(*m_fill, *m_cursor.rows, serial);
    } else {
        if (!m_fill) { m_fill = newPage(static_cast<std::size_t>(kLastPage), m_columns.size()); }
        takeRow(*m_fill, m_cursor.statement.get(), serial);
    }
    if (static_cast<long>(m_fill->rows.size()) >= kLastPage) { flushFill(); }
}

void RowSet::flushFill()
{
    if (!m_fill) { return; }
    if (m_fill->rows.empty()) {
        m_fill.reset();
        return;
    }
    keepPage(std::move(m_fill));
}

void RowSet::finishCursor()
{
    flushFill();
    m_cursor.statement.reset();
    m_cursor.rows.reset();
    m_cursor.serial = -1;
    m_cursor.pending = false;
    m_cursor.values = false;
    ++m_cursor.generation;
}

void RowSet::releaseCursor()
{
    if (!m_cursor.open()) { return; }
    if (!keyed()) {
        // A copy keeps the data as it was when it was opened: the rest is
        // read now, before the reading connection moves on.
        complete();
        return;
    }
    keepLastPlace();
    finishCursor();
    m_lost = !m_complete;
}

void RowSet::resumeCursor()
{
    if (m_complete) { return; }
    if (m_onServer) {
        resumeCursorOnServer();
        return;
    }
    if (!m_reader) { raise(Err::ObjectClosed); }
    openCursor();
    m_cursor.checkDue = true;
    if (m_count == 0) { return; }
    sqlite3_stmt* statement = m_cursor.statement.get();
    auto stepOrFail = [&] {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_reader);
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_reader));
            finishCursor();
            raiseSqliteError(code, message, m_source.db->Name());
        }
        return rc == SQLITE_ROW;
    };
    if (!keyed()) {
        // A copy goes on after as many rows as it holds.
        for (qint64 i = 0; i < m_count; ++i) {
            if (!stepOrFail()) {
                finishCursor();
                m_complete = true;
                return;
            }
        }
        return;
    }
    // Read ahead as far again as the rows already listed.
    m_readAhead = 2 * m_count;
    // The file changed since the first rows were listed: rows listed already
    // may stand anywhere after the place the list goes on from (another
    // workstation moved them there). From now on they are told by their keys
    // and not listed again; the rows left unread must then have theirs, where
    // the file changed since they were counted.
    if (m_stamp != m_firstStamp) { m_skipListed = true; }
    if (!m_unread.empty() && m_stamp != m_unreadStamp) { readAllUnread(); }
    const int first = static_cast<int>(m_columns.size());
    std::vector<qint64> rowKeys(static_cast<std::size_t>(m_width));
    auto readKeys = [&] {
        for (int ref = 0; ref < m_width; ++ref) { rowKeys[static_cast<std::size_t>(ref)] = keyColumn(statement, first + ref); }
    };
    const qint64* last = &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)];
    // The rows up to the last one listed are passed over; a row after it that
    // is listed already (it moved in the order meanwhile) is passed over too.
    bool passedLast = false;
    if (!m_listed && m_parts->tail.isEmpty() && m_touched.empty() && m_rekeyed.empty()) {
        // Straight to the place of the last row listed: where it still stands
        // there, the rows before it are skipped by the engine, unread (or not
        // read at all, where its order's values are known).
        const QVariantList* kept = termsWhenListed(m_count - 1);
        const std::optional<QVariantList> place = kept ? std::optional<QVariantList>(*kept) : std::nullopt;
        if (!place || !seekCursor(*place, true)) { openCursor(m_count - 1); }
        m_cursor.checkDue = true;
        statement = m_cursor.statement.get();
        if (stepOrFail()) {
            readKeys();
            passedLast = std::equal(rowKeys.begin(), rowKeys.end(), last);
        }
        if (passedLast) {
            m_readAhead = 0;
        } else {
            // The rows moved: the rows listed already are told by their keys,
            // which the rows left unread must then have.
            readAllUnread();
            if (place && seekCursor(*place, false)) {
                // Every row from the place the last row listed had when it
                // was listed, wherever that row stands now: those not listed
                // yet come next. (Passing over the rows until that row is met
                // again would pass over the rows it moved past.)
                passedLast = true;
                m_readAhead = 0;
                m_skipListed = true;
            } else {
                openCursor();
            }
            m_cursor.checkDue = true;
            statement = m_cursor.statement.get();
        }
    }
    while (stepOrFail()) {
        readKeys();
        if (!passedLast) {
            passedLast = std::equal(rowKeys.begin(), rowKeys.end(), last);
            continue;
        }
        if (!serialOfKeys(rowKeys.data())) {
            m_cursor.pending = true;
            dropKeyIndex();
            return;
        }
    }
    dropKeyIndex();
    if (passedLast) {
        finishCursor();
        m_complete = true;
        return;
    }
    // The last row listed is gone or changed its keys: every row not listed
    // yet comes after the others.
    openCursor();
    m_cursor.checkDue = true;
    statement = m_cursor.statement.get();
    while (stepOrFail()) {
        readKeys();
        if (!serialOfKeys(rowKeys.data())) {
            m_cursor.pending = true;
            dropKeyIndex();
            return;
        }
    }
    dropKeyIndex();
    finishCursor();
    m_complete = true;
}

void RowSet::dropKeyIndex()
{
    // Kept up to date it costs every row read after: it is made again when a find needs it.
    m_serialByKey.clear();
    m_serialByKeys.clear();
    m_keysIndexed = false;
}

long RowSet::countAll()
{
    if (m_complete) { return size(); }
    if (m_onServer) {
        if (const auto counted = countOnServer()) { return std::max(size(), *counted); }
        // The rest of the keys, in the transaction the cursor read in: the
        // rows as the list will show them.
        complete();
        return size();
    }
    const Statement statement = prepare(countSql());
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) { fail(); }
    // Never fewer than the rows listed already.
    return std::max(size(), static_cast<long>(sqlite3_column_int64(statement.get(), 0)));
}

int RowSet::columnIndex(const QString& name) const { return m_byName.value(name.toLower(), -1); }

const FieldMeta* RowSet::meta(int column, bool forType)
{
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    if (c.table.isEmpty() || c.origin.isEmpty() || !m_source.db->isOpen() || (m_onServer && forType)) { return nullptr; }
    const QString table = c.table.toLower();
    auto it = m_meta.find(table);
    if (it == m_meta.end()) {
        // What the store's catalogue and metadata tell, kept with the connection.
        it = m_meta.insert(table, m_onServer ? m_source.db->serverFieldMeta(c.table)
                                             : m_source.db->fileFieldMeta(c.table));
    }
    const auto field = it->constFind(c.origin.toLower());
    return field == it->constEnd() ? nullptr : &*field;
}

long RowSet::indexOf(qint64 serial, bool* found) const
{
    if (!m_listed) {
        const qint64 index = std::clamp<qint64>(serial, 0, size());
        if (found) { *found = serial >= 0 && serial < size(); }
        return static_cast<long>(index);
    }
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), serial);
    if (found) { *found = it != m_order.end() && *it == serial; }
    return static_cast<long>(it - m_order.begin());
}

bool RowSet::hasRowIn(qint64 serial, int ref) const { return keyed() && keyOf(serial, ref) != kNoRow; }

// ---------------------------------------------------------------------------
// Counting

namespace {

// A name in a condition, qualified by `table` (any quoting, any case).
bool namesTable(const QString& condition, const QString& table)
{
    const QString name = QRegularExpression::escape(table);
    const QRegularExpression qualified(QStringLiteral("(?<![\\w$])(?:\\[") + name + QStringLiteral("\\]|\"") + name
                                           + QStringLiteral("\"|`") + name + QStringLiteral("`|") + name
                                           + QStringLiteral(")\\s*\\."),
                                       QRegularExpression::CaseInsensitiveOption);
    return qualified.match(condition).hasMatch();
}

// One equality of an ON condition: a column of the table joined, and the
// column of another table it equals.
struct JoinedColumns {
    QString column;
    QString otherTable;   // as the FROM clause names it
    QString otherColumn;
};

// The equalities of an ON condition made only of equalities between one of
// the columns of `table` and a column of another table, joined by AND.
std::optional<std::vector<JoinedColumns>> equalColumns(const QString& condition, const QString& table)
{
    static const QString identifier = QStringLiteral("(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|`[^`]+`|[A-Za-z_][\\w$]*)");
    static const QRegularExpression equality(QStringLiteral("^\\s*") + identifier + QStringLiteral("\\s*\\.\\s*")
                                             + identifier + QStringLiteral("\\s*=\\s*") + identifier
                                             + QStringLiteral("\\s*\\.\\s*") + identifier + QStringLiteral("\\s*$"));
    static const QRegularExpression andWord(QStringLiteral("\\bAND\\b"), QRegularExpression::CaseInsensitiveOption);
    auto unquoted = [](QString name) {
        if (name.size() >= 2 && (name.front() == u'[' || name.front() == u'"' || name.front() == u'`')) {
            name = name.mid(1, name.size() - 2);
        }
        return name;
    };
    std::vector<JoinedColumns> columns;
    for (QString term : condition.split(andWord)) {
        term = term.trimmed();
        // Parentheses around a term, and those the clause opened or closed around the terms.
        while (term.startsWith(u'(')) { term = term.mid(1).trimmed(); }
        while (term.endsWith(u')')) { term.chop(1); term = term.trimmed(); }
        const QRegularExpressionMatch m = equality.match(term);
        if (!m.hasMatch()) { return std::nullopt; }
        const QString left = unquoted(m.captured(1));
        const QString right = unquoted(m.captured(3));
        const bool leftHere = left.compare(table, Qt::CaseInsensitive) == 0;
        const bool rightHere = right.compare(table, Qt::CaseInsensitive) == 0;
        if (leftHere == rightHere) { return std::nullopt; }
        columns.push_back({unquoted(leftHere ? m.captured(2) : m.captured(4)), leftHere ? right : left,
                           unquoted(leftHere ? m.captured(4) : m.captured(2))});
    }
    if (columns.empty()) { return std::nullopt; }
    return columns;
}

// What holdsOneRowPerKey found, while the file stands as it was then.
struct OneRowPerKey {
    std::weak_ptr<Database> db;
    quint64 stamp = 0;
    bool holds = false;
};

std::map<QString, OneRowPerKey>& oneRowPerKeyFound()
{
    static auto* found = new std::map<QString, OneRowPerKey>;
    return *found;
}

} // namespace

bool RowSet::wholeNumberColumns(const QString& table, const QStringList& columns)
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
        return false;
    }
    return true;
}

bool RowSet::holdsOneRowPerKey(const QString& table, const QStringList& columns)
{
    // A scan of the table's rows (of an index of those columns, where it has
    // one): kept while the file stands as it was.
    const QString key = table.toLower() + u'|' + columns.join(u',').toLower();
    const quint64 stamp = m_source.db->changeCount(true);
    OneRowPerKey& found = oneRowPerKeyFound()[key];
    if (found.db.lock() == m_source.db && found.stamp == stamp) { return found.holds; }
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
        holds = false;
    }
    found = OneRowPerKey{m_source.db, stamp, holds};
    return holds;
}

std::optional<QString> RowSet::withoutSingleRowJoins(const QString& fromClause)
{
    const auto refs = sqltext::tableReferences(fromClause);
    const std::vector<char> kept = keptJoins(fromClause);
    if (kept.empty() || std::all_of(kept.begin(), kept.end(), [](char k) { return k != 0; })) { return std::nullopt; }
    QString reduced = refs->front().text;
    for (qsizetype k = 1; k < refs->size(); ++k) {
        const sqltext::TableReference& ref = (*refs)[k];
        if (!kept[static_cast<std::size_t>(k)]) { continue; }
        reduced += u' ' + ref.join + u' ' + ref.text;
        if (!ref.on.isEmpty()) { reduced += QStringLiteral(" ON ") + ref.on; }
    }
    return reduced;
}

std::vector<char> RowSet::keptJoins(const QString& fromClause)
{
    const auto refs = sqltext::tableReferences(fromClause);
    if (!refs || refs->size() < 2) { return {}; }
    for (const sqltext::TableReference& ref : *refs) {
        if (ref.nested) { return {}; }
    }
    std::vector<char> kept(static_cast<std::size_t>(refs->size()), 1);
    for (qsizetype k = refs->size() - 1; k >= 1; --k) {
        const sqltext::TableReference& ref = (*refs)[k];
        if (!ref.join.contains(QLatin1String("LEFT")) || ref.on.isEmpty()) { continue; }
        bool used = false;
        for (qsizetype j = k + 1; j < refs->size(); ++j) {
            used = used || (kept[static_cast<std::size_t>(j)] && namesTable((*refs)[j].on, ref.name));
        }
        if (used) { continue; }
        const auto equalities = equalColumns(ref.on, ref.name);
        if (!equalities) { continue; }
        // Whole numbers on both sides: they are equal in every collation, as
        // the grouping below finds them equal.
        QStringList columns;
        bool whole = true;
        for (const JoinedColumns& e : *equalities) {
            columns << e.column;
            const auto other = std::find_if(refs->begin(), refs->end(), [&](const sqltext::TableReference& r) {
                return r.name.compare(e.otherTable, Qt::CaseInsensitive) == 0;
            });
            const auto otherReal = other == refs->end() ? std::nullopt : m_source.db->objectName(other->table);
            whole = whole && otherReal && wholeNumberColumns(*otherReal, {e.otherColumn});
        }
        const auto real = m_source.db->objectName(ref.table);
        if (!whole || !real || !wholeNumberColumns(*real, columns) || !holdsOneRowPerKey(*real, columns)) { continue; }
        kept[static_cast<std::size_t>(k)] = 0;
    }
    return kept;
}

QString RowSet::countSql()
{
    const quint64 stamp = m_source.db->changeCount(true);
    if (m_layout && m_layout->countSql && m_layout->countSql->first == stamp) { return m_layout->countSql->second; }
    QString sql = workOutCountSql();
    if (m_layout) { m_layout->countSql.emplace(stamp, sql); }
    return sql;
}

QString RowSet::wholeCountSql() const
{
    const sqltext::SelectParts& p = *m_parts;
    return QStringLiteral("SELECT count(*) FROM ") + m_from
           + (p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where);
}

QString RowSet::workOutCountSql()
{
    if (!keyed() || !m_parts->tail.isEmpty() || m_keysWithList) {
        return QStringLiteral("SELECT count(*) FROM (%1)").arg(cursorSql());
    }
    const sqltext::SelectParts& p = *m_parts;
    const QString where = p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where;
    const QString whole = wholeCountSql();
    // A LEFT JOIN to a table with at most one row for each value it is joined
    // on adds no row: the count is the count without it, which the engine may
    // take from the size of an index rather than row by row.
    QString reduced;
    if (!m_view) {
        const auto from = withoutSingleRowJoins(m_from);
        if (!from) { return whole; }
        reduced = QStringLiteral("SELECT count(*) FROM ") + *from + where;
    } else {
        const auto from = withoutSingleRowJoins(m_view->from);
        if (!from) { return whole; }
        const auto refs = sqltext::tableReferences(*from);
        // The view's columns that come from the tables left, under their names.
        QStringList columns;
        for (std::size_t i = 0; i < m_view->origins.size(); ++i) {
            const auto& [table, origin] = m_view->origins[i];
            if (table.isEmpty() || origin.isEmpty()) { continue; }
            const sqltext::TableReference* source = nullptr;
            int uses = 0;
            for (const sqltext::TableReference& ref : *refs) {
                const auto real = m_source.db->objectName(ref.table);
                if (real && real->compare(table, Qt::CaseInsensitive) == 0) {
                    source = &ref;
                    ++uses;
                }
            }
            if (uses != 1) { continue; }
            columns << QStringLiteral("%1.%2 AS %3")
                           .arg(source->qualifier, sqltext::quoteIdentifier(origin),
                                sqltext::quoteIdentifier(m_view->columns[static_cast<qsizetype>(i)]));
        }
        if (columns.isEmpty()) { columns << QStringLiteral("1 AS __qz_one"); }
        reduced = QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2%3) AS %4%5")
                      .arg(columns.join(QLatin1String(", ")), *from,
                           m_view->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_view->where,
                           m_view->qualifier, where);
    }
    // A condition on a column of a table left out keeps it in.
    try {
        prepare(reduced);
    } catch (const AppError&) {
        return whole;
    }
    return reduced;
}

// ---------------------------------------------------------------------------
// Values by key

void RowSet::checkFresh(bool askOthers)
{
    if (askOthers) { noteAsked(); }
    const quint64 now = m_source.db->changeCount(askOthers);
    if (now == m_stamp) { return; }
    m_stamp = now;
    ++m_epoch;
    m_pageSize = kFirstPage;
    m_pages.clear();
    m_fill.reset();
    m_lastPage = nullptr;
    m_cachedRows = 0;
    // The definitions may have changed too.
    m_meta.clear();
}

qint32 RowSet::Page::find(qint64 serial) const
{
    if (consecutive) {
        const qint64 at = serial - (rows.empty() ? 0 : rows.front().first);
        return at >= 0 && at < static_cast<qint64>(rows.size()) ? rows[static_cast<std::size_t>(at)].second : -2;
    }
    const auto it = std::lower_bound(rows.begin(), rows.end(), std::make_pair(serial, std::numeric_limits<qint32>::min()));
    return it != rows.end() && it->first == serial ? it->second : -2;
}

RowSet::Located RowSet::locate(qint64 serial)
{
    if (!keyed()) {
        const Page* page = m_copy[static_cast<std::size_t>(serial / kCopyPage)].get();
        return {page, static_cast<qint32>(serial % kCopyPage) * static_cast<qint32>(m_columns.size())};
    }
    if (m_fill) { flushFill(); }
    if (m_lastPage) {
        if (const qint32 row = m_lastPage->find(serial); row != -2) { return {m_lastPage, row}; }
    }
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) {
        if (const qint32 row = (*it)->find(serial); row != -2) {
            m_lastPage = it->get();
            return {m_lastPage, row};
        }
    }
    return {};
}

RowSet::Located RowSet::ensure(long index)
{
    const qint64 serial = serialAt(index);
    if (keyed()) {
        checkFresh(m_visitDue);
        m_visitDue = false;
    }
    Located row = locate(serial);
    if (!row.page) {
        loadAround(index);
        row = locate(serial);
    }
    return row;
}

void RowSet::forget(qint64 serial)
{
    flushFill();
    for (auto& page : m_pages) {
        const auto it = std::lower_bound(page->rows.begin(), page->rows.end(),
                                         std::make_pair(serial, std::numeric_limits<qint32>::min()));
        if (it != page->rows.end() && it->first == serial) {
            page->rows.erase(it);
            page->consecutive = false;
        }
    }
}

StoredValue RowSet::stored(const Located& row, int column) const
{
    const Page& page = *row.page;
    const Cell& cell = page.cells[static_cast<std::size_t>(row.row + column)];
    StoredValue value;
    value.storage = cell.storage;
    if (cell.storage == SQLITE_INTEGER) {
        value.integer = cell.integer;
    } else if (cell.storage == SQLITE_FLOAT) {
        value.real = cell.real;
    } else if (cell.storage == SQLITE_TEXT || cell.storage == SQLITE_BLOB) {
        value.data = page.bytes.data() + cell.span.offset;
        value.size = static_cast<int>(cell.span.size);
    }
    return value;
}

QVariant RowSet::fieldAt(const Located& row, int column) const
{
    if (m_onServer) { return row.page->values[static_cast<std::size_t>(row.row + column)]; }
    return fieldValue(stored(row, column), m_columns[static_cast<std::size_t>(column)].type);
}

QVariantList RowSet::storedRow(const Located& row) const
{
    // A server's values are bound again as they were read: exact.
    if (m_onServer) {
        QVariantList values;
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) { values.append(fieldAt(row, i)); }
        return values;
    }
    QVariantList values;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) { values.append(storedVariant(stored(row, i))); }
    return values;
}

bool RowSet::valueInto(long index, int column, QVariant& out)
{
    const qint64 serial = serialAt(index);
    if (servesAsIs(serial)) {
        out = cursorValue(column);
        return true;
    }
    if (!keyed()) {
        // A copy holds every row it reached, as it read it.
        out = fieldAt(locate(serial), column);
        return true;
    }
    std::optional<QVariant> v = value(index, column);
    if (!v) { return false; }
    out = *std::move(v);
    return true;
}

std::optional<QVariant> RowSet::value(long index, int column)
{
    const qint64 serial = serialAt(index);
    // On the straight way forward: from the statement itself.
    if (m_cursor.serial == serial && cursorServes(serial)) {
        return cursorValue(column);
    }
    const Located row = ensure(index);
    if (row.row < 0) { return std::nullopt; }
    return fieldAt(row, column);
}

std::optional<QVariantList> RowSet::rowValues(long index)
{
    const qint64 serial = serialAt(index);
    QVariantList values;
    if (m_cursor.serial == serial && cursorServes(serial)) {
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
            values.append(cursorValue(i));
        }
        return values;
    }
    const Located row = ensure(index);
    if (row.row < 0) { return std::nullopt; }
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) { values.append(fieldAt(row, i)); }
    return values;
}

void RowSet::loadAround(long index)
{
    // The rows read now are as they stand. The pages kept before go once
    // another workstation's write is seen: asked for here, but on the shop's
    // server (where asking is a wait for its answer) not again within a
    // moment of the last asking.
    checkFresh(!m_onServer || m_sinceAsked.hasExpired(kMillisecondsBetweenAsking));
    m_cursor.checkDue = true;
    if (m_pageSize == 0) { m_pageSize = kFirstPage; }
    const bool backward = m_lastLoaded >= 0 && index < m_lastLoaded;
    m_lastLoaded = index;
    // The keys of the rows ahead, when they are not read yet.
    if (!backward) { reach(index + m_pageSize - 1, false); }
    const long from = backward ? std::max(0L, index - m_pageSize + 1) : index;
    const long to = backward ? index + 1 : std::min(size(), index + m_pageSize);
    std::vector<qint64> serials;
    for (long i = from; i < to; ++i) { serials.push_back(serialAt(i)); }
    fetch(serials);
    m_pageSize = std::min(m_pageSize * 2, kLastPage);
}

Statement& RowSet::pageStatement(unsigned nullMask, int capacity)
{
    Statement& page = m_pageStatements[{nullMask, capacity}];
    if (page) { return page; }
    QStringList conditions;
    for (int ref = 0; ref < m_width; ++ref) {
        QStringList marks;
        for (int slot = 0; slot < capacity; ++slot) { marks << parameter(keyParameter(m_firstOwn, ref, slot)); }
        const QString& rowid = m_keyExprs[ref];
        QString condition = rowid + QStringLiteral(" IN (") + marks.join(QLatin1String(", ")) + u')';
        if (nullMask & (1u << ref)) { condition = u'(' + condition + QStringLiteral(" OR ") + rowid + QStringLiteral(" IS NULL)"); }
        conditions << condition;
    }
    page = prepare(rowsByKeySql(conditions.join(QLatin1String(" AND "))));
    return page;
}

Statement& RowSet::denseStatement()
{
    if (!m_dense) {
        m_dense = prepare(rowsByKeySql(m_keyExprs[0] + QStringLiteral(" BETWEEN ")
                                       + parameter(m_firstOwn) + QStringLiteral(" AND ")
                                       + parameter(m_firstOwn + 1)));
    }
    return m_dense;
}

void RowSet::PageDeleter::operator()(Page* page) const
{
    Recycled<Page, Cell>::instance().give(*page);
    delete page;
}

RowSet::PagePtr RowSet::newPage(std::size_t rows, std::size_t columns)
{
    PagePtr page(new Page);
    Recycled<Page, Cell>::instance().take(*page);
    const std::size_t cells = page->cells.capacity();
    const std::size_t bytes = page->bytes.capacity();
    page->cells.reserve(rows * columns);
    page->bytes.reserve(rows * static_cast<std::size_t>(kTextPerRow));
    // Memory just handed out is mapped in one go rather than a fault at a
    // time as the rows fill it (most of the cost of a large copy otherwise).
    if (page->cells.capacity() != cells) {
        prefault(page->cells.data(), page->cells.capacity() * sizeof(Cell));
    }
    if (page->bytes.capacity() != bytes) {
        prefault(page->bytes.data(), rows * static_cast<std::size_t>(kPrefaultedTextPerRow));
    }
    return page;
}

void RowSet::takeRow(Page& page, sqlite3_stmt* statement, qint64 serial)
{
    const int count = static_cast<int>(m_columns.size());
    if (keyed()) { page.rows.emplace_back(serial, static_cast<qint32>(page.cells.size())); }
    for (int i = 0; i < count; ++i) {
        // One call for the column; the value's own functions need no lock.
        sqlite3_value* v = sqlite3_column_value(statement, i);
        Cell cell;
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

void RowSet::keepPage(PagePtr page)
{
    std::sort(page->rows.begin(), page->rows.end());
    page->consecutive = !page->rows.empty()
                        && page->rows.back().first - page->rows.front().first + 1
                               == static_cast<qint64>(page->rows.size());
    m_cachedRows += page->rows.size();
    m_pages.push_back(std::move(page));
    while (m_cachedRows > kCachedRows && m_pages.size() > 1) {
        m_cachedRows -= m_pages.front()->rows.size();
        if (m_lastPage == m_pages.front().get()) { m_lastPage = nullptr; }
        m_pages.pop_front();
    }
}

void RowSet::fetch(const std::vector<qint64>& serials)
{
    if (serials.empty()) { return; }
    if (!m_unread.empty()) {
        const auto [low, high] = std::minmax_element(serials.begin(), serials.end());
        readUnread(*low, *high + 1);
    }
    if (m_onServer) {
        fetchOnServer(serials);
        return;
    }
    std::vector<char> seen(serials.size(), 0);
    // A few rows (one for Edit) by a short statement, many by a long one.
    const int capacity = static_cast<long>(serials.size()) <= kFirstPage ? static_cast<int>(kFirstPage)
                                                                          : static_cast<int>(kLastPage);
    const int first = static_cast<int>(m_columns.size());   // the keys follow the columns
    sqlite3_stmt* statement = nullptr;
    // Which requested row a result row is: by key, or by the keys of its tables.
    std::vector<std::pair<qint64, std::size_t>> byKey;
    QHash<QByteArray, std::size_t> byKeys;
    bool dense = false;   // neighbouring rowids: one range, read as the table lies
    if (m_width == 1) {
        for (std::size_t i = 0; i < serials.size(); ++i) { byKey.emplace_back(keyOf(serials[i], 0), i); }
        std::sort(byKey.begin(), byKey.end());
        dense = byKey.size() > 1
                           && byKey.back().first - byKey.front().first + 1 == static_cast<qint64>(byKey.size())
                           && std::adjacent_find(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
                                  return a.first == b.first;
                              }) == byKey.end();
        if (dense) {
            statement = denseStatement().get();
            sqlite3_bind_int64(statement, m_firstOwn, byKey.front().first);
            sqlite3_bind_int64(statement, m_firstOwn + 1, byKey.back().first);
        } else {
            statement = pageStatement(0, capacity).get();
            for (int slot = 0; slot < capacity; ++slot) {
                if (static_cast<std::size_t>(slot) < byKey.size()) {
                    sqlite3_bind_int64(statement, keyParameter(m_firstOwn, 0, slot), byKey[static_cast<std::size_t>(slot)].first);
                } else {
                    sqlite3_bind_null(statement, keyParameter(m_firstOwn, 0, slot));
                }
            }
        }
    } else {
        unsigned nullMask = 0;
        std::vector<std::vector<qint64>> distinct(static_cast<std::size_t>(m_width));
        for (std::size_t i = 0; i < serials.size(); ++i) {
            byKeys.insert(keyBytes(&m_keys[static_cast<std::size_t>(serials[i] * m_width)], m_width), i);
            for (int ref = 0; ref < m_width; ++ref) {
                const qint64 key = keyOf(serials[i], ref);
                if (key == kNoRow) { nullMask |= 1u << ref; }
                else { distinct[ref].push_back(key); }
            }
        }
        statement = pageStatement(nullMask, capacity).get();
        for (int ref = 0; ref < m_width; ++ref) {
            std::vector<qint64>& keys = distinct[ref];
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (int slot = 0; slot < capacity; ++slot) {
                if (static_cast<std::size_t>(slot) < keys.size()) {
                    sqlite3_bind_int64(statement, keyParameter(m_firstOwn, ref, slot), keys[static_cast<std::size_t>(slot)]);
                } else {
                    sqlite3_bind_null(statement, keyParameter(m_firstOwn, ref, slot));
                }
            }
        }
    }
    int rc;
    PagePtr page = newPage(serials.size(), m_columns.size());
    std::vector<qint64> rowKeys(static_cast<std::size_t>(m_width));
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int ref = 0; ref < m_width; ++ref) { rowKeys[ref] = keyColumn(statement, first + ref); }
        std::optional<std::size_t> at;
        if (dense) {
            const qint64 offset = rowKeys[0] - byKey.front().first;
            if (offset >= 0 && offset < static_cast<qint64>(byKey.size())) { at = byKey[static_cast<std::size_t>(offset)].second; }
        } else if (m_width == 1) {
            const auto it = std::lower_bound(byKey.begin(), byKey.end(), std::make_pair(rowKeys[0], std::size_t(0)));
            if (it != byKey.end() && it->first == rowKeys[0]) { at = it->second; }
        } else if (const auto it = byKeys.constFind(keyBytes(rowKeys.data(), m_width)); it != byKeys.constEnd()) {
            at = it.value();
        }
        if (!at || seen[*at]) { continue; }
        seen[*at] = 1;
        takeRow(*page, statement, serials[*at]);
    }
    const int code = sqlite3_extended_errcode(m_handle);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) { raiseSqliteError(code, message, m_source.db->Name()); }
    for (std::size_t i = 0; i < serials.size(); ++i) {
        // Deleted since the keys were read.
        if (!seen[i]) { page->rows.emplace_back(serials[i], -1); }
    }
    keepPage(std::move(page));
}

RowSet::Fresh RowSet::readAfresh(long index)
{
    checkFresh(true);
    m_cursor.checkDue = true;
    const qint64 serial = serialAt(index);
    forget(serial);
    fetch({serial});
    const Located row = locate(serial);
    if (row.row < 0) { raise(Err::RecordDeleted); }
    Fresh fresh;
    fresh.stored = storedRow(row);
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) { fresh.values.append(fieldAt(row, i)); }
    return fresh;
}

void RowSet::releaseStatements()
{
    if (m_cursor.open()) {
        keepLastPlace();
        finishCursor();
        m_lost = !m_complete;
    }
    m_pageStatements.clear();
    m_dense.reset();
    m_serverPage.reset();
    for (auto& [criteria, set] : m_matches) {
        set->single.reset();
        set->params.clear();
        set->rows.reset();
    }
}

// ---------------------------------------------------------------------------
// Writes

quint64 RowSet::beforeWrite()
{
    // A write looks rows up by their keys.
    readAllUnread();
    // The write itself checks that its row is as it was read. On the shop's
    // server, where asking is a wait for its answer, other workstations'
    // writes are not asked for again within a moment of the last asking.
    const bool ask = !m_onServer || m_sinceAsked.hasExpired(kMillisecondsBetweenAsking);
    if (ask) { noteAsked(); }
    return m_source.db->changeCount(ask);
}

void RowSet::afterWrite(quint64 before, long rowsWritten, const std::vector<qint64>& touched)
{
    for (const qint64 serial : touched) { m_touched.insert(serial); }
    // On the server, this connection's own writes (other workstations' were
    // asked for before it, a moment ago).
    const quint64 after = m_source.db->changeCount(!m_onServer);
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

namespace {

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
    const Statement statement(raw);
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

} // namespace

std::optional<qint64> RowSet::writeRow(const QString& sql, const QVariantList& values)
{
    if (!m_onServer) { return runWrite(m_handle, sql, values, m_source.db->Name()); }
    const auto statement = server().prepare(sql);
    for (int i = 0; i < values.size() && i < statement->parameterCount(); ++i) { statement->bind(i, values[i]); }
    if (!statement->step()) { return std::nullopt; }
    return statement->value(0).toLongLong();
}

bool RowSet::rowExists(const QString& table, const QString& keyName, qint64 key)
{
    return writeRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(storeName(table), keyName),
                    {QVariant(key)})
        .has_value();
}

QString RowSet::storeName(const QString& name, bool quotedAlready) const
{
    if (!m_onServer) { return quotedAlready ? name : sqltext::quoteIdentifier(name); }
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

QString RowSet::holdsValue() const
{
    return m_onServer ? QStringLiteral(" IS NOT DISTINCT FROM %1") : QStringLiteral(" IS %1");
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
            checks += QStringLiteral(" AND ") + storeName(c.origin) + holdsValue().arg(QStringLiteral("?"));
            bound << stored[static_cast<qsizetype>(i)];
        }
        const QString table = m_tables[ref].table;
        const QString keyName = m_onServer ? m_keyNames[ref] : QStringLiteral("rowid");
        const auto rowid = writeRow(QStringLiteral("UPDATE %1 SET %2 WHERE %4 = ?%3 RETURNING %4")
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
    const QString fileName = m_source.db->Name();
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
        if (m_onServer) {
            // The server tells the new row's key with the row.
            const auto key = writeRow(sql + QStringLiteral(" RETURNING ") + m_keyNames[ref], bound);
            keys[static_cast<std::size_t>(ref)] = key.value_or(kNoRow);
        } else {
            runWrite(m_handle, sql, bound, fileName);
            keys[static_cast<std::size_t>(ref)] = sqlite3_last_insert_rowid(m_handle);
        }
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
    if (m_onServer) {
        const auto statement = prepareOnServer(sql);
        if (!statement->step()) { return; }
        std::vector<qint64> joined(keys.size());
        for (int ref = 0; ref < m_width; ++ref) {
            const QVariant key = statement->value(ref);
            joined[static_cast<std::size_t>(ref)] = key.isNull() ? kNoRow : key.toLongLong();
        }
        if (statement->step()) { return; }
        keys = joined;
        return;
    }
    const Statement statement = prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) { return; }
    std::vector<qint64> joined(keys.size());
    for (int ref = 0; ref < m_width; ++ref) { joined[static_cast<std::size_t>(ref)] = keyColumn(statement.get(), ref); }
    if (sqlite3_step(statement.get()) == SQLITE_ROW) { return; }
    keys = joined;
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
        checks += QStringLiteral(" AND ") + storeName(c.origin) + holdsValue().arg(QStringLiteral("?"));
        bound << fresh.stored[static_cast<qsizetype>(i)];
    }
    const QString table = m_tables[0].table;
    const QString keyName = m_onServer ? m_keyNames[0] : QStringLiteral("rowid");
    const auto rowid = writeRow(QStringLiteral("DELETE FROM %1 WHERE %3 = ?%2 RETURNING %3")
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

RowSet::MatchSet& RowSet::matchSet(const QString& criteria)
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
        std::vector<qint64> rowKeys(static_cast<std::size_t>(m_width));
        if (m_onServer) {
            const auto statement = prepareOnServer(sql);
            while (statement->step()) {
                for (int ref = 0; ref < m_width; ++ref) {
                    const QVariant key = statement->value(ref);
                    rowKeys[static_cast<std::size_t>(ref)] = key.isNull() ? kNoRow : key.toLongLong();
                }
                if (const auto serial = serialOfKeys(rowKeys.data())) { set->state[static_cast<std::size_t>(*serial)] = 1; }
            }
            for (const qint64 serial : m_touched) {
                if (static_cast<std::size_t>(serial) < set->state.size()) { set->state[static_cast<std::size_t>(serial)] = -1; }
            }
            m_matches.emplace_back(criteria, std::move(set));
            return *m_matches.back().second;
        }
        const Statement statement = prepare(sql);
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int ref = 0; ref < m_width; ++ref) { rowKeys[ref] = keyColumn(statement.get(), ref); }
            if (const auto serial = serialOfKeys(rowKeys.data())) { set->state[static_cast<std::size_t>(*serial)] = 1; }
        }
        if (rc != SQLITE_DONE) { fail(); }
        for (const qint64 serial : m_touched) {
            if (static_cast<std::size_t>(serial) < set->state.size()) { set->state[static_cast<std::size_t>(serial)] = -1; }
        }
    }
    m_matches.emplace_back(criteria, std::move(set));
    return *m_matches.back().second;
}

void RowSet::testRows(MatchSet& set, const QString& condition, long index, int step)
{
    if (m_onServer && !keyed()) {
        // A copy's rows on the server: each test is a wait for its answer,
        // so the rows the find reaches next are tested with this one.
        constexpr long kRowsTestedTogether = 64;
        std::vector<qint64> serials;
        for (long i = index, n = 0; i >= 0 && i < size() && n < kRowsTestedTogether; i += step, ++n) {
            const qint64 serial = serialAt(i);
            if (static_cast<std::size_t>(serial) < set.state.size() && set.state[static_cast<std::size_t>(serial)] < 0) {
                serials.push_back(serial);
            }
        }
        testCopyRowsOnServer(set, condition, std::move(serials));
        return;
    }
    const qint64 serial = serialAt(index);
    set.state[static_cast<std::size_t>(serial)] = meets(set, condition, serial) ? 1 : 0;
}

bool RowSet::meets(MatchSet& set, const QString& condition, qint64 serial)
{
    if (m_onServer) {
        QStringList keys;
        for (int ref = 0; ref < m_width; ++ref) {
            keys << m_keyExprs[ref] + holdsValue().arg(QStringLiteral(":__qz_key%1").arg(ref));
        }
        const auto statement = prepareOnServer(QStringLiteral("SELECT 1 FROM (%1) AS __qz_q WHERE (%2)")
                                                   .arg(rowsByKeySql(keys.join(QLatin1String(" AND "))), condition));
        for (int i = 0; i < statement->parameterCount(); ++i) {
            const QString name = statement->parameterName(i);
            if (!name.startsWith(QLatin1String("__qz_key"), Qt::CaseInsensitive)) { continue; }
            const qint64 key = keyOf(serial, name.mid(8).toInt());
            statement->bind(i, key == kNoRow ? QVariant() : QVariant(key));
        }
        return statement->step();
    }
    if (!set.single) {
        if (keyed()) {
            QStringList keys;
            for (int ref = 0; ref < m_width; ++ref) {
                keys << QStringLiteral("%1 IS %2").arg(m_keyExprs[ref], parameter(m_firstOwn + ref));
            }
            set.single = prepare(QStringLiteral("SELECT 1 FROM (%1) WHERE (%2)")
                                     .arg(rowsByKeySql(keys.join(QLatin1String(" AND "))), condition));
            for (int ref = 0; ref < m_width; ++ref) { set.params.push_back(m_firstOwn + ref); }
        } else {
            // The copied values stand in for the columns; text compares
            // without regard to case, as the engine compared it.
            QStringList columns;
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                const Column& c = m_columns[i];
                const bool text = isTextType(c.type) || c.type == 0;
                columns << QStringLiteral("%1%2 AS %3")
                               .arg(parameter(m_firstOwn + static_cast<int>(i)),
                                    text ? QStringLiteral(" COLLATE ") + QLatin1String(kNoCaseCollation) : QString(),
                                    sqltext::quoteIdentifier(c.resultName));
            }
            set.single = prepare(QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)")
                                     .arg(columns.join(QLatin1String(", ")), condition));
            for (std::size_t i = 0; i < m_columns.size(); ++i) { set.params.push_back(m_firstOwn + static_cast<int>(i)); }
        }
    }
    if (keyed()) {
        for (int ref = 0; ref < m_width; ++ref) { bindKey(set.single.get(), set.params[ref], keyOf(serial, ref)); }
    } else {
        const Located row = locate(serial);
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
            if (set.params[static_cast<std::size_t>(i)] <= 0) { continue; }
            const StoredValue v = stored(row, i);
            const int at = set.params[static_cast<std::size_t>(i)];
            switch (v.storage) {
            case SQLITE_INTEGER: sqlite3_bind_int64(set.single.get(), at, v.integer); break;
            case SQLITE_FLOAT: sqlite3_bind_double(set.single.get(), at, v.real); break;
            case SQLITE_TEXT: sqlite3_bind_text(set.single.get(), at, v.data, v.size, SQLITE_STATIC); break;
            case SQLITE_BLOB: sqlite3_bind_blob(set.single.get(), at, v.data, v.size, SQLITE_STATIC); break;
            default: sqlite3_bind_null(set.single.get(), at); break;
            }
        }
    }
    const int rc = sqlite3_step(set.single.get());
    const int code = sqlite3_extended_errcode(m_handle);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(set.single.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) { raiseSqliteError(code, message, m_source.db->Name()); }
    return rc == SQLITE_ROW;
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
    if (m_onServer) {
        if (!firstRowOnServer(sql, wanted, leading)) { return -1L; }
    } else {
        const Statement statement = prepare(sql);
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) { return -1L; }
        if (rc != SQLITE_ROW) { fail(); }
        wanted.resize(static_cast<std::size_t>(m_width));
        const int first = sqlite3_column_count(statement.get()) - m_width;
        for (int ref = 0; ref < m_width; ++ref) {
            wanted[static_cast<std::size_t>(ref)] = keyColumn(statement.get(), first + ref);
        }
        if (terms && static_cast<int>(terms->size()) == first) {
            for (int i = 0; i < first; ++i) { leading.append(storedVariant(storedAt(statement.get(), i))); }
        }
    }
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
    if (!serial && !m_complete && m_onServer) {
        // Further on: the rest of the keys in one reading, without their values.
        const qint64 listed = m_count;
        complete();
        for (qint64 s = listed; s < m_count && !serial; ++s) {
            if (isWanted(s)) { serial = s; }
        }
    }
    if (!serial && !m_complete && !m_cursor.open()) { resumeCursor(); }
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
        if (m_onServer) { return countOnServerBy(sql, bound); }
        const QVariantMap own = m_source.params;
        m_source.params = bound;
        Statement statement;
        try {
            statement = prepare(sql);
        } catch (...) {
            m_source.params = own;
            throw;
        }
        m_source.params = own;
        const int rc = sqlite3_step(statement.get());
        if (rc != SQLITE_ROW) { return std::nullopt; }
        return sqlite3_column_int64(statement.get(), 0);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::vector<qint64> RowSet::keysInOrder(qint64 offset, qint64 count)
{
    QString sql = QStringLiteral("SELECT ") + keyColumns() + QStringLiteral(" FROM ") + m_from;
    if (!m_parts->where.isEmpty()) { sql += QStringLiteral(" WHERE ") + m_parts->where; }
    sql += QStringLiteral(" ORDER BY ") + listOrder();
    if (m_onServer) { return keysInOrderOnServer(sql, offset, count); }
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(parameter(m_firstOwn), parameter(m_firstOwn + 1));
    const Statement statement = prepare(sql);
    sqlite3_bind_int64(statement.get(), m_firstOwn, count < 0 ? -1 : count);
    sqlite3_bind_int64(statement.get(), m_firstOwn + 1, offset);
    std::vector<qint64> keys;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (int ref = 0; ref < m_width; ++ref) { keys.push_back(keyColumn(statement.get(), ref)); }
    }
    if (rc != SQLITE_DONE) { fail(); }
    return keys;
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

QString RowSet::inListTerms(const QString& clause)
{
    if (!m_fieldTerms) {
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
            refs = sqltext::tableReferences(m_parts->fromClause);
        }
        for (const sqltext::TableReference& ref : refs.value_or(QList<sqltext::TableReference>{})) {
            const QStringList columns =
                m_onServer ? server().columnNames(ref.table) : catalogue::columns(m_handle, ref.table);
            for (const QString& column : columns) { ++fromColumns[column.toLower()]; }
        }
        QHash<QString, int> uses;
        for (const Column& c : m_columns) { ++uses[c.resultName.toLower()]; }
        const QList<sqltext::SelectItem> items = sqltext::selectItems(m_selectList);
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
                term = storeName(m_tables[c.tableRef].qualifier, true) + u'.' + storeName(c.origin);
            } else {
                continue;
            }
            terms.insert(name, u'(' + term + u')');
        }
        m_fieldTerms = std::move(terms);
    }
    return sqltext::replaceNames(clause, *m_fieldTerms);
}

long RowSet::find(const QString& criteria, long start, int step)
{
    checkFresh(true);
    m_cursor.checkDue = true;
    if (!m_conditions.contains(criteria)) {
        // The server's store translates the engine's dialect itself; the
        // criteria are read as a condition all the same, so that a criterion
        // that is none fails as the criterion's syntax error (3075), not as
        // one of the statement it is put in.
        const QString translated = dialect::conditionToSqlite(criteria);
        m_conditions.insert(criteria, m_onServer ? criteria : translated);
    }
    const QString condition = m_conditions.value(criteria);
    if (keyed() && start == 0 && step == 1) {
        if (const auto first = findFirstByStatement(condition)) { return *first; }
    }
    // Every row is tested: the list is read to its end first.
    complete();
    MatchSet& set = matchSet(criteria);
    for (long i = start; i >= 0 && i < size(); i += step) {
        const auto serial = static_cast<std::size_t>(serialAt(i));
        if (serial >= set.state.size()) { set.state.resize(static_cast<std::size_t>(m_count), -1); }
        if (set.state[serial] < 0) { testRows(set, condition, i, step); }
        if (set.state[serial] == 1) { return i; }
    }
    return -1;
}

} // namespace dao::detail
