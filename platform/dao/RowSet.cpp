#include "platform/dao/RowSet.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/ValueConvert.h"
#include "platform/dao/sqlite/SqliteValues.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <numeric>
#include <sys/mman.h>

namespace dao::detail {

namespace {

// Rows read by key at a time: few after the data changed (a loop that writes
// elsewhere between moves reads little more than it shows), more and more
// while it does not.
constexpr long kFirstPage = RowSet::kFewRowsByKey;
constexpr long kLastPage = RowSet::kManyRowsByKey;
// Rows whose values are kept at most; older ones are read again when visited again.
constexpr std::size_t kCachedRows = 8192;
// Rows of a copy per page.
constexpr long kCopyPage = RowSet::kCopyPageRows;
// Room for the text of a row kept for later (memory not written to costs little).
constexpr qsizetype kTextPerRow = 64;
// The text of a row of a new page that is mapped in advance.
constexpr qsizetype kPrefaultedTextPerRow = 32;
// The values the moving statement gives are taken as the data as it stands
// for at most this many rows, or this long, before other workstations' writes
// are asked for again.
constexpr int kStepsBetweenChecks = 256;
constexpr qint64 kMillisecondsBetweenChecks = kMillisecondsBetweenAsking;
// How long the moving statement stays open once started: it keeps the
// reading connection on the data as it was, which holds back the log's
// copying into the file.
constexpr int kCursorLifetimeMs = 2000;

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
    int firstOwn = 0;
    // The columns' names (in `columns`) and the look-up of them, once worked
    // out for keyed rows, whose columns are the layout's.
    std::optional<QHash<QString, int>> byName;
    // What the rows told: good while the data stands at the stamp.
    std::optional<std::pair<quint64, std::vector<char>>> orderJoins;
    std::optional<std::pair<quint64, QString>> countSql;
    // The store sorts every row before it gives the first (the plan follows
    // the definitions, not the data).
    bool sortsEveryRow = false;
    // The row source's statement texts made of the layout.
    std::shared_ptr<ShapeTexts> texts = std::make_shared<ShapeTexts>();
};

std::shared_ptr<RowSet::Layout> RowSet::keptLayout(const Source& source, qint64 schema)
{
    // A few statements per program: the listings and windows open the same
    // ones again and again.
    constexpr std::size_t kKeptLayouts = 64;
    static auto* kept = new std::vector<std::shared_ptr<Layout>>;
    // Workstations of one program may open their lists on threads of their
    // own (each with its own database): the register is one for all.
    static auto* keeping = new std::mutex;
    const std::lock_guard<std::mutex> hold(*keeping);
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

bool RowSet::sortsEveryRow() const { return m_layout && m_layout->sortsEveryRow; }

void RowSet::noteSortsEveryRow()
{
    if (m_layout) { m_layout->sortsEveryRow = true; }
}

void RowSet::keepLayout()
{
    if (!m_layout) { return; }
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
    m_rowSource = RowSource::of(*m_source.db, m_source.params);
    m_askingCheap = m_rowSource->askingIsCheap();
    layOut();
    markWritable();
}

void RowSet::layOut()
{
    const bool copy = m_source.type == dbOpenSnapshot || m_source.type == dbOpenForwardOnly;
    m_sql = m_rowSource->storeStatement(m_source.sql);
    m_stamp = m_rowSource->openingStamp(copy);
    noteAsked();
    if (useKeptLayout(m_rowSource->schemaVersion())) {
        tellShape();
        return;
    }
    m_firstOwn = m_rowSource->firstOwnParameter(m_sql);
    m_parts = sqltext::parseSelect(m_sql);
    if (m_parts && !copy) { m_rowSource->takeClauses(*m_parts, m_sql); }
    tellShape();
    if (m_parts) {
        m_from = m_parts->fromClause;
        m_selectList = m_parts->selectList;
    }
    // Rows without an order of their own are listed by every table's key,
    // where which joins add no row is not told by the tables' rows.
    if (!m_rowSource->tellsJoinsByRows()) { m_orderJoins = std::vector<char>{}; }
    if (!copy) { resolveKeys(); }
    keepLayout();
}

void RowSet::resolveKeys()
{
    const auto refs = keyableTables();
    if (!refs || refs->isEmpty()) { return; }
    auto keys = m_rowSource->tableKeys(*refs, m_from, m_selectList);
    if (!keys) { return; }
    if (keys->view) {
        m_view = std::move(keys->view);
        m_from = keys->from;
        m_selectList = keys->selectList;
    }
    m_tables = keys->tables;
    m_keyExprs = keys->keyExprs;
    m_keyNames = keys->keyNames;
    m_width = static_cast<int>(m_tables.size());
    QStringList aliases;
    for (const sqltext::SelectItem& item : sqltext::selectItems(m_parts->selectList)) {
        if (!item.alias.isEmpty()) { aliases << item.alias; }
    }
    m_keysWithList = sqltext::refersToNames(m_parts->where, aliases) || sqltext::refersToNames(m_parts->orderBy, aliases, true);
    tellShape();
    try {
        // The rows as read by key; a table without keys the store reads them
        // by fails here.
        const auto described = m_rowSource->describeRowsByKey(rowsByKeySql(QStringLiteral("1 = 0")));
        if (described) { takeColumns(*described, m_width); }
        m_describeFromCursor = !described;
    } catch (const AppError&) {
        // Read as a copy; a statement the store refuses fails again there.
        readAsCopy();
    }
}

QString RowSet::keysSql(bool inOrder)
{
    const QString order = listOrder();
    QString sql = QStringLiteral("SELECT ") + (m_keysWithList ? m_selectList + QStringLiteral(", ") : QString()) + keyColumns()
                  + QStringLiteral(" FROM ") + m_from;
    if (!m_parts->where.isEmpty()) { sql += QStringLiteral(" WHERE ") + m_parts->where; }
    if (inOrder) { sql += QStringLiteral(" ORDER BY ") + order; }
    if (!m_parts->tail.isEmpty()) { sql += u' ' + m_parts->tail; }
    return sql;
}

void RowSet::readKeys()
{
    // Without an order of their own, rows are listed in the order of their
    // tables (the same on every reading); where the store lists them as the
    // keys sort here, the keys are sorted here, so that the engine may read
    // them from the smallest index that holds them.
    const bool sortHere = m_parts->orderBy.isEmpty() && m_parts->tail.isEmpty() && m_rowSource->missingKeysSortFirst();
    const QString sql = keysSql(!sortHere);
    m_keys.clear();
    reuseKeyMemory();
    m_rowSource->eachKeys(sql, -1, [this](const qint64* keys) {
        m_keys.insert(m_keys.end(), keys, keys + m_width);
        return true;
    });
    m_count = static_cast<qint64>(m_keys.size()) / m_width;
    m_complete = true;
    if (sortHere) { sortKeys(); }
}

void RowSet::takeColumns(const std::vector<store::ResultColumn>& described, int keys)
{
    m_columns.clear();
    for (std::size_t i = 0; i + static_cast<std::size_t>(keys) < described.size(); ++i) {
        const store::ResultColumn& c = described[i];
        m_columns.push_back(placedColumn(c.name, c.type, c.size, c.table, c.origin));
    }
}

void RowSet::readAsCopy()
{
    m_tables.clear();
    m_keyNames.clear();
    m_keyExprs.clear();
    m_width = 0;
    m_columns.clear();
    m_keys.clear();
    m_rowSource->releaseStatements();
    tellShape();
    if (m_parts) {
        m_from = m_parts->fromClause;
        m_selectList = m_parts->selectList;
    }
}

void RowSet::tellShape()
{
    m_rowSource->takeShape(ListShape{m_width, m_keyExprs, m_keyNames, m_firstOwn, keyed() ? rowsByKeySql(QString()) : QString(),
                                     m_sql, m_parts, m_source.sql, m_layout ? m_layout->texts : nullptr});
}

// The count is worked out once per statement while the data stands as it was.
QString RowSet::countSql()
{
    const quint64 stamp = m_source.db->changeCount(true);
    if (m_layout && m_layout->countSql && m_layout->countSql->first == stamp) { return m_layout->countSql->second; }
    QString sql = workOutCountSql();
    if (m_layout) { m_layout->countSql.emplace(stamp, sql); }
    return sql;
}

bool RowSet::useKeptLayout(qint64 schema)
{
    m_schema = schema;
    if (m_schema >= 0) { m_layout = keptLayout(m_source, m_schema); }
    if (!m_layout || !m_layout->known) { return false; }
    takeLayout(*m_layout);
    return true;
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
    RowSet& list = *rows;
    if (!list.startReading()) {
        if (list.keyed()) {
            list.readKeys();
        } else {
            list.readCopy();
        }
    }
    list.m_rowSource->nameAsWritten(list.m_columns, list.m_parts, list.m_sql);
    list.nameColumnsOnce();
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
    // The row source's statements go before the database they were made on
    // (the list may hold the last reference to it).
    m_matches.clear();
    m_rowSource.reset();
    Recycled<Page, Cell>::instance().give(m_keys);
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

void RowSet::nameColumns()
{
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
    // An order by one column of the one table that holds each value once and
    // never Null leaves no rows tied: the store need not sort by the key too.
    if (m_width == 1 && !m_view) {
        static const QRegularExpression byColumn(QStringLiteral("^\\s*(?:(\\w+|\\[[^\\]]+\\])\\.)?(\\w+|\\[[^\\]]+\\])"
                                                                "(?:\\s+(?:ASC|DESC))?\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = byColumn.match(order);
        auto unbracketed = [](const QString& name) {
            return name.startsWith(u'[') ? name.mid(1, name.size() - 2) : name;
        };
        const QString qualifier = unbracketed(m.captured(1));
        const QString column = unbracketed(m.captured(2));
        const sqltext::TableReference& table = m_tables.front();
        // Not a name the select list gives another value.
        auto isAlias = [&] {
            const QList<sqltext::SelectItem> items = sqltext::selectItems(m_parts->selectList);
            return std::any_of(items.begin(), items.end(), [&](const sqltext::SelectItem& item) {
                return item.alias.compare(column, Qt::CaseInsensitive) == 0;
            });
        };
        if (m.hasMatch() && (qualifier.isEmpty() || qualifier.compare(table.name, Qt::CaseInsensitive) == 0)
            && m_rowSource->tellsRowsApart(table.table, column) && !isAlias()) {
            return order;
        }
    }
    // Rows that the statement's order leaves tied follow their keys, in the
    // direction of its last term (the way an index of it is read), so that
    // every reading lists them alike.
    const bool descending = order.trimmed().endsWith(QLatin1String("DESC"), Qt::CaseInsensitive);
    QStringList keys;
    for (const QString& key : m_keyExprs) { keys << (descending ? key + QStringLiteral(" DESC") : key); }
    return order + QStringLiteral(", ") + keys.join(QLatin1String(", "));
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

// ---------------------------------------------------------------------------
// The list read as the caller goes

QString RowSet::cursorSql()
{
    if (!keyed()) { return m_sql; }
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

const QVariantList* RowSet::termsWhenListed(qint64 serial) const
{
    if (m_lastPlace && m_lastPlace->serial == serial) { return &m_lastPlace->values; }
    const auto found = m_foundTerms.find(serial);
    return found == m_foundTerms.end() ? nullptr : &found->second;
}

void RowSet::shareReader()
{
    ReaderUse& use = readerUses()[m_rowSource->readerKey()];
    std::vector<std::shared_ptr<RowSet>> reading;
    for (const std::weak_ptr<RowSet>& weak : use.lists) {
        const std::shared_ptr<RowSet> list = weak.lock();
        if (list && list.get() != this && list->cursorOpen()) { reading.push_back(list); }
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
        if (!use.definitionsKnown || use.definitionsRead != m_stamp) {
            m_rowSource->takeDefinitions();
            use.definitionsRead = m_stamp;
            use.definitionsKnown = true;
        }
    }
    for (const std::shared_ptr<RowSet>& list : reading) { use.lists.push_back(list); }
    use.lists.push_back(weak_from_this());
}

bool RowSet::othersReadAsBefore(const void* reader) const
{
    const auto use = readerUses().find(reader);
    if (use == readerUses().end() || use->second.stamp == m_stamp) { return false; }
    for (const std::weak_ptr<RowSet>& weak : use->second.lists) {
        const std::shared_ptr<RowSet> list = weak.lock();
        if (list && list->cursorOpen()) { return true; }
    }
    return false;
}

void RowSet::readerReadsAtStamp() { readerUses()[m_rowSource->readerKey()].stamp = m_stamp; }

void RowSet::reuseKeyMemory() { Recycled<Page, Cell>::instance().take(m_keys); }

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
    if (!cursorOpen()) { resumeCursor(); }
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
    if (m_rowSource->readsRestAtOnce()) {
        completeAtOnce();
        return;
    }
    if (!cursorOpen()) { resumeCursor(); }
    while (stepCursor(false)) {}
}

bool RowSet::stepCursor(bool keep)
{
    const std::optional<qint64> listed = listNextRow();
    if (!listed) { return false; }
    const qint64 serial = *listed;
    m_cursor.serial = serial;
    if (!keyed()) { return true; }
    // Freshness, once per move: this connection's writes by anything but
    // this list, and now and then other workstations' writes. (Asking the
    // shop's server is a wait for its answer: there only now and then.)
    if (m_cursor.values && m_source.db->changeCount(false) != m_cursor.stamp) { m_cursor.values = false; }
    ++m_cursor.stepsSinceCheck;
    if ((m_askingCheap && m_cursor.stepsSinceCheck >= kStepsBetweenChecks)
        || ((m_cursor.stepsSinceCheck & 15) == 0 && m_cursor.sinceCheck.elapsed() >= kMillisecondsBetweenChecks)) {
        m_cursor.checkDue = true;
    }
    if (keep) { keepCursorRow(serial); }
    return true;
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
    if (!m_cursor.values || m_cursor.serial != serial || m_cursor.pending || !cursorOpen()) { return false; }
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
    m_rowSource->takeCursorRow(fillPage(), serial, static_cast<int>(m_columns.size()));
    if (static_cast<long>(m_fill->rows.size()) >= kLastPage) { flushFill(); }
}

void RowSet::startListing()
{
    m_keys.clear();
    reuseKeyMemory();
    m_touchedKeys.resize(static_cast<std::size_t>(m_width));
    m_firstStamp = m_stamp;
}

void RowSet::beforeCursor(bool askOthers)
{
    checkFresh(askOthers);
    shareReader();
}

void RowSet::cursorStarted()
{
    m_cursor.serial = -1;
    m_cursor.pending = false;
    m_cursor.stamp = m_stamp;
    m_cursor.values = keyed();
    m_cursor.checkDue = false;
    m_cursor.stepsSinceCheck = 0;
    m_cursor.sinceCheck.start();
}

void RowSet::asListed(qint64* keys) const
{
    if (m_rekeyed.empty()) { return; }
    for (int ref = 0; ref < m_width; ++ref) {
        if (const auto it = m_rekeyed.find({ref, keys[ref]}); it != m_rekeyed.end()) { keys[ref] = it->second; }
    }
}

std::optional<qint64> RowSet::listNextRow()
{
    if (!cursorOpen()) { return std::nullopt; }
    auto stopped = [this] {
        finishCursor();
        m_lost = true;
        resumeCursor();
        return cursorOpen();
    };
    if (!m_rowSource->readsOn() && !stopped()) { return std::nullopt; }
    std::array<qint64, kMostTables> keys;   // the row's `m_width` keys, once read
    for (;;) {
        if (m_cursor.pending) {
            m_cursor.pending = false;
        } else {
            RowSource::Step step = RowSource::Step::End;
            try {
                step = stepListing();
            } catch (const AppError&) {
                finishCursor();
                m_lost = true;
                throw;
            }
            if (step == RowSource::Step::Stopped) {
                if (!stopped()) { return std::nullopt; }
                continue;
            }
            if (step == RowSource::Step::End) {
                finishCursor();
                m_complete = true;
                m_lost = false;
                return std::nullopt;
            }
        }
        if (!keyed()) {
            qint64 serial = 0;
            m_rowSource->takeCursorRow(nextCopyRow(serial), serial, static_cast<int>(m_columns.size()));
            return serial;
        }
        m_rowSource->cursorKeys(keys.data());
        asListed(keys.data());
        if (m_skipListed && serialOfKeys(keys.data())) { continue; }
        return appendKeys(keys.data());
    }
}

qint64 RowSet::listKeys(qint64* keys)
{
    asListed(keys);
    return appendKeys(keys);
}

qint64 RowSet::appendKeys(const qint64* keys)
{
    m_keys.insert(m_keys.end(), keys, keys + m_width);
    const qint64 serial = m_count++;
    if (m_listed || m_keysIndexed) { listSerial(serial); }
    return serial;
}

RowPage& RowSet::nextCopyRow(qint64& serial)
{
    if (m_count % kCopyPage == 0) { m_copy.push_back(pageFor(static_cast<std::size_t>(kCopyPage))); }
    serial = m_count++;
    return *m_copy.back();
}

RowPage& RowSet::fillPage()
{
    if (!m_fill) { m_fill = pageFor(static_cast<std::size_t>(kLastPage)); }
    return *m_fill;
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
    m_rowSource->closeCursor();
    m_cursor.serial = -1;
    m_cursor.pending = false;
    m_cursor.values = false;
    ++m_cursor.generation;
}

void RowSet::releaseCursor()
{
    if (!cursorOpen()) { return; }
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

void RowSet::dropKeyIndex()
{
    // Kept up to date it costs every row read after: it is made again when a find needs it.
    m_serialByKey.clear();
    m_serialByKeys.clear();
    m_keysIndexed = false;
}

int RowSet::columnIndex(const QString& name) const { return m_byName.value(name.toLower(), -1); }

const FieldMeta* RowSet::meta(int column, bool forType)
{
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    if (c.table.isEmpty() || c.origin.isEmpty() || !m_source.db->isOpen() || (forType && m_rowSource->describesColumns())) {
        return nullptr;
    }
    const QString table = c.table.toLower();
    auto it = m_meta.find(table);
    if (it == m_meta.end()) {
        // What the store's catalogue and metadata tell, kept with the connection.
        it = m_meta.insert(table, m_rowSource->fieldMeta(c.table));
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

qint32 RowPage::find(qint64 serial) const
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
    bool asked = false;
    if (keyed()) {
        asked = m_visitDue;
        checkFresh(asked);
        m_visitDue = false;
    }
    Located row = locate(serial);
    if (!row.page) {
        loadAround(index, asked);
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
    if (cell.storage == StoredInteger) {
        value.integer = cell.integer;
    } else if (cell.storage == StoredReal) {
        value.real = cell.real;
    } else if (cell.storage == StoredText || cell.storage == StoredBlob) {
        value.data = page.bytes.data() + cell.span.offset;
        value.size = static_cast<int>(cell.span.size);
    }
    return value;
}

QVariant RowSet::fieldAt(const Located& row, int column) const
{
    if (row.page->inEngineTypes) { return row.page->values[static_cast<std::size_t>(row.row + column)]; }
    return fieldValue(stored(row, column), m_columns[static_cast<std::size_t>(column)].type);
}

QVariantList RowSet::storedRow(const Located& row) const
{
    // Values in the engine's types are bound again as they were read: exact.
    if (row.page->inEngineTypes) {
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

void RowSet::loadAround(long index, bool asked)
{
    // The rows read now are as they stand. The pages kept before go once
    // another workstation's write is seen: asked for here (unless the move
    // that led here has just asked), but on the shop's server (where asking
    // is a wait for its answer) not again within a moment of the last asking.
    if (!asked) { checkFresh(m_askingCheap || m_sinceAsked.hasExpired(kMillisecondsBetweenAsking)); }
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

RowSet::PagePtr RowSet::pageFor(std::size_t rows) const
{
    if (!m_rowSource->givesEngineTypes()) { return newPage(rows, m_columns.size()); }
    PagePtr page(new Page);
    page->inEngineTypes = true;
    page->values.reserve(rows * m_columns.size());
    return page;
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
    KeyedRows wanted(serials, m_keys.data(), m_width);
    PagePtr page = pageFor(serials.size());
    m_rowSource->readByKeys(wanted, *page);
    // Deleted since the keys were read.
    for (const qint64 serial : wanted.notGiven()) { page->rows.emplace_back(serial, -1); }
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
    if (cursorOpen()) {
        keepLastPlace();
        finishCursor();
        m_lost = !m_complete;
    }
    m_rowSource->releaseStatements();
    for (auto& [criteria, set] : m_matches) { set->tests.reset(); }
}
} // namespace dao::detail
