#pragma once
// The rows of a recordset, shared by the recordset and its clones, read
// through the row source of the database's store (RowSource). No statement
// stays open between calls on the database's own connection, so
// other workstations and this one's other work can write while a recordset is
// open:
// - over tables, joins between them and views over those (a dynaset), the
//   rows are keyed by the rowid of each base table of a row (none where an
//   outer join found no row); the values are read by key, some rows at a
//   time, as rows are visited, and read again once the data may have changed;
// - anything else, and every snapshot, is a copy that keeps the values it read.
// Where the store has a reading connection of its own (a file's second
// connection, the server's reading connection),
// the statement that lists the rows moves along with the caller on it: the
// keys (or the copy) are read as far as the caller goes and no further, and on
// the straight way forward the values come from that statement itself, while
// nothing has changed since it read them. It lets go after a short while; the
// rows after it are then found again from the last row it gave.
// Each row has a serial number that stays with it while the list lives: the
// bookmark of the row. Rows added here are listed after the others.

#include "platform/dao/Metadata.h"
#include "platform/dao/RowSource.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/ValueConvert.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace dao {
class Database;
namespace store {
class Connection;
class Statement;
struct ResultColumn;
}
}

namespace dao::detail {

class RowSet : public std::enable_shared_from_this<RowSet> {
public:
    struct Source {
        std::shared_ptr<Database> db;
        // In the engine's dialect; the list's row source puts it in its
        // store's terms (m_sql).
        QString sql;
        int type = 0;
        int options = 0;
        QVariantMap params;
    };
    // Reads the first row (and no more when the rows are read as they are visited).
    static std::shared_ptr<RowSet> open(Source source);
    ~RowSet();
    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;

    const Source& source() const { return m_source; }
    // The statement's clauses when it is one SELECT.
    const std::optional<sqltext::SelectParts>& parts() const { return m_parts; }
    bool keyed() const { return m_width > 0; }
    bool updatable() const { return m_updatable; }
    // Tells bookmarks of this list from those of another.
    quint64 id() const { return m_id; }

    const std::vector<Column>& columns() const { return m_columns; }
    // A column by name (any case; "Table.Field" too); -1 when there is none.
    int columnIndex(const QString& name) const;
    // Required, Format, ... of a column's base field; read once per table
    // (and again once the data may have changed).
    // With `forType`, only to tell the column's type and size: on the shop's
    // server those are the server's description of the column, and its
    // rules are read only where they are asked for.
    const FieldMeta* meta(int column, bool forType = false);

    // The rows listed so far (every row once the list is complete).
    long size() const { return static_cast<long>(m_listed ? static_cast<qint64>(m_order.size()) : m_count); }
    // Reads the rows up to position `index` when they are not read yet;
    // false when the list ends before it.
    // The rows passed on the way are kept for when they are visited, unless
    // `keepPassed` is false.
    bool reach(long index, bool keepPassed = true) { return index < size() || reachSlow(index, keepPassed); }
    // Reads every row; after it size() is the whole count.
    void complete();
    bool isComplete() const { return m_complete; }
    // The number of rows, counted by the engine where they are not all read.
    long countAll();

    qint64 serialAt(long index) const { return m_listed ? m_order[static_cast<std::size_t>(index)] : index; }
    // The position of a row; for a row no longer listed, the position of the
    // row after it, with `found` false.
    long indexOf(qint64 serial, bool* found) const;
    // Changes whenever rows are removed (or added here).
    quint64 version() const { return m_version; }
    // Whether the key of table reference `ref` in the row is a row (not the
    // missing side of an outer join).
    bool hasRowIn(qint64 serial, int ref) const;

    // A value of the row at `index` (a position already reached), or all of
    // them: read with the rows around it when not read yet or when the data
    // may have changed since; nothing when the row is no longer there.
    std::optional<QVariant> value(long index, int column);
    // The caller moved to a row: its values are shown as the row stands now,
    // whenever it was read, so other workstations' writes are asked for
    // (once) before a value of it is served. On the straight way forward
    // they are asked for when the last asking is a moment ago (a walk at the
    // machine's pace takes them as they stood then; a person moving on, as
    // they stand).
    void visit(bool straight)
    {
        // A copy shows the values it read: nothing is asked for before they are.
        if (!keyed()) { return; }
        // The first row the list shows as it opens: they were asked for as it opened.
        const bool first = !std::exchange(m_visited, true);
        if ((straight || first) && !m_sinceAsked.hasExpired(kMillisecondsBetweenAsking)) { return; }
        m_visitDue = true;
        m_cursor.checkDue = true;
    }
    // Whether the moving statement stands on row `index` with values that need
    // no check before they are used: the straight way forward, where a value
    // is taken from the statement itself (cursorValue).
    bool servesStraight(long index) const { return servesAsIs(serialAt(index)); }
    QVariant cursorValue(int column) const
    {
        return m_rowSource->cursorValue(column, m_columns[static_cast<std::size_t>(column)].type);
    }
    // The same into `out`; false when the row is no longer there.
    bool valueInto(long index, int column, QVariant& out);
    std::optional<QVariantList> rowValues(long index);

    // The row read afresh for editing: its values and, for the check at
    // Update, the stored values of the columns of its base tables. Raises
    // 3167 when the row is gone.
    struct Fresh {
        QVariantList values;
        QVariantList stored;
    };
    Fresh readAfresh(long index);

    // Writes the columns flagged in `dirty` of a row being edited, each to its
    // own table, where the row still holds `stored` (3197 when another
    // connection changed it, 3167 when it is gone). All or nothing.
    void update(qint64 serial, const QVariantList& values, const std::vector<char>& dirty, const QVariantList& stored);
    // Adds a row to the tables whose columns were set; the new row is listed
    // last. Returns its serial.
    qint64 insert(const QVariantList& values, const std::vector<char>& dirty);
    // Deletes a row of a single-table list, when it still holds `shown`.
    void remove(qint64 serial, const QVariantList& shown);

    // The first row from `start`, stepping by `step`, whose values meet
    // `criteria` (in the engine's dialect); -1 when none does.
    long find(const QString& criteria, long start, int step);

    // A condition or an order over the recordset's fields (in the store's
    // terms; with `sourceDialect`, in the engine's dialect beside the
    // source's own clauses), as a clause beside the list's own FROM clause:
    // a field's name stands for the column or expression the select list
    // gives it, which the FROM clause may know only qualified (two joined
    // tables that share a column name) or not at all (an alias).
    QString inListTerms(const QString& clause, bool sourceDialect = false);

    // Lets go of the prepared statements (they are made again when needed).
    void releaseStatements();

    // Rows of a copy per page.
    static constexpr long kCopyPageRows = 4096;
    // Rows read by key at a time: few after the data changed, up to many while it does not.
    static constexpr long kFewRowsByKey = detail::kFewRowsByKey;
    static constexpr long kManyRowsByKey = detail::kManyRowsByKey;

private:
    explicit RowSet(Source source);
    // Opening: the statement in the store's terms, the stamp the list starts
    // from, and how its rows are told (their tables' keys) and laid out.
    void layOut();
    void resolveKeys();
    // The columns of the rows as the store described them, but the last
    // `keys` (a keyed list's rows as read by key).
    void takeColumns(const std::vector<store::ResultColumn>& described, int keys);
    // The keys of the list's rows, in its order unless not `inOrder` (after
    // the select list where the order or the condition names its aliases).
    QString keysSql(bool inOrder = true);
    // Reads every key of the list at once.
    void readKeys();
    // Tells the row source the list's shape (ListShape) once laid out.
    void tellShape();
    // The list's rows are read as a copy after all (their keys cannot be read).
    void readAsCopy();
    // The first rows, where the store reads them as the caller goes (the
    // rest later); false where every row is to be read at once.
    bool startReading();
    // The first rows read on the database's own connection, the rest on the
    // reading connection as the caller goes (RowSource::firstRowsOnOwn).
    bool startOnOwn();
    // A copy read on the reading connection from its first row; false when
    // it is to be read on the database's own connection instead.
    bool startCopyOnReader();
    // A keyed list read through the reading connection from its first row.
    bool startOnReader();
    // The statement's first step looked for other workstations' writes.
    void takeLook();
    // Lists the row `reading` stands on (its keys, or its values in a copy);
    // with `keepValues`, a keyed row's values are kept with the pages.
    qint64 listRead(const RowReading& reading, bool keepValues);
    // Every row of a copy, at once.
    void readCopy();
    // The columns come from the moving statement's first rows (the store
    // did not describe the rows as read by key).
    bool m_describeFromCursor = false;
    std::unique_ptr<RowSource> m_rowSource;
    // A copy's values as the store's tests of its rows read them.
    class CopyValues;
    // Asking for other workstations' writes costs next to nothing (RowSource::askingIsCheap).
    bool m_askingCheap = true;

    // The values of rows read, as the store gave them.
    using Page = RowPage;
    using Cell = RowPage::Cell;
    struct Located {
        const Page* page = nullptr;   // nullptr: not read (or no longer good)
        qint32 row = -1;              // -1: the row is gone
    };
    // Pages let go give their memory to the next ones (see RowSet.cpp).
    struct PageDeleter {
        void operator()(Page* page) const;
    };
    using PagePtr = std::unique_ptr<Page, PageDeleter>;
    static PagePtr newPage(std::size_t rows, std::size_t columns);
    // A page for `rows` rows of the list's columns, as its store gives values.
    PagePtr pageFor(std::size_t rows) const;
    // The statement that lists the rows, on the reading connection.
    struct Cursor {
        qint64 serial = -1;        // the row it stands on, once handed over
        bool pending = false;      // it stands on a row not yet listed
        bool values = false;       // its values are the data as it stands (while `stamp` holds)
        quint64 stamp = 0;
        bool checkDue = true;      // ask for other workstations' writes before its values are used again
        int stepsSinceCheck = 0;
        QElapsedTimer sinceCheck;
        quint64 generation = 0;    // for letting go after a while
        qint64 passed = 0;         // the rows of the statement it passed (the one it stands on too)
    };

    // The tables of a statement whose rows can be told by their tables' keys
    // (one SELECT without DISTINCT, aggregates or groups); nothing otherwise.
    std::optional<QList<sqltext::TableReference>> keyableTables() const;
    // What resolveKeys and the counting worked out for a statement, kept per
    // connection while its definitions (and, for what the rows tell, its
    // data) stand as they were: the next list over the same statement takes
    // it instead of working it out again.
    struct Layout;
    static std::shared_ptr<Layout> keptLayout(const Source& source, qint64 schema);
    void takeLayout(const Layout& layout);
    // Takes the layout kept for the statement on schema version `schema`;
    // false when none is known yet (keepLayout keeps the one worked out).
    bool useKeptLayout(qint64 schema);
    void keepLayout();
    // Whether the store was found to sort every row of the statement before
    // it gives the first (a list over it then lists its keys alone, at once),
    // under the same definitions; and noting that it was.
    bool sortsEveryRow() const;
    void noteSortsEveryRow();
    qint64 m_schema = -1;                  // the schema version the layout was worked out on
    int m_firstOwn = 0;                    // the number the layer's own parameters start at
    std::shared_ptr<Layout> m_layout;      // the layout kept for the next lists
    // A column of the rows, placed among the list's tables.
    Column placedColumn(const QString& resultName, int type, int size, const QString& table, const QString& origin) const;
    void nameColumns();
    // As nameColumns, taken from the layout where it named the same columns before.
    void nameColumnsOnce();
    // Which columns a keyed list writes.
    void markWritable();
    // Keys read at once without the list's own order: in the order of their tables.
    void sortKeys();
    // The memory of a list let go, for this list's keys.
    void reuseKeyMemory();

    QStringList m_keyNames;                // each table's key column on the server, quoted
    // A value of a row read into a page, as its field shows it.
    QVariant fieldAt(const Located& row, int column) const;
    bool rowExists(const QString& table, const QString& keyName, qint64 key);
    QString storeName(const QString& name, bool quotedAlready = false) const
    {
        return m_rowSource->storeName(name, quotedAlready);
    }

    // The list read as the caller goes.
    bool cursorOpen() const { return m_rowSource->cursorOpen(); }
    // Those values of a row, as they were when it was listed, where they are known.
    const QVariantList* termsWhenListed(qint64 serial) const;
    QString cursorSql();
    bool reachSlow(long index, bool keepPassed);
    // Steps the statement that lists the rows, counting the rows it passed.
    RowSource::Step stepListing();
    // Where the store reads the rest of the keys at once (RowSource::readsRestAtOnce).
    void completeAtOnce();
    std::optional<qint64> countBesideCursor();
    // The first step of a reading beside the statement that lists the rows.
    bool firstStepBesideCursor(RowReading& reading);
    // Steps the statement to the next listed row; false at the end of the rows.
    bool stepCursor(bool keep);
    // Steps the statement to the next row not listed yet and lists it.
    std::optional<qint64> listNextRow();
    void resumeCursor();
    // Going on from where the list was: from the place in the order the last
    // row listed had, the rows listed already passed over (RowSource::seeksPlace);
    // or from the row after as many rows as it listed.
    void resumeAtPlace();
    void resumeAfterListed();
    // Steps the statement on its way back to its place; false at the end of its rows.
    bool stepOrFinish();
    // Makes the statement `sql` that lists the rows on the reading
    // connection, from row `skip` on (from the first where negative), the
    // source's parameters and the layer's own values bound from `bound`.
    void openCursor(const QString& sql, qint64 skip, bool askOthers, const QVariantMap& bound);
    // The list's statement from row `skip` on, let go after a while.
    void openListing(qint64 skip, bool askOthers);
    // From the place in the order that `values` (the values of the order's
    // terms) hold on: the rows there, in order. With `throughIndex`, only
    // where the first term bounds a range of the rows; false when it does not
    // or the rows cannot be compared term by term.
    bool seekCursor(const QVariantList& values, bool throughIndex);
    // The place of the last row listed, while the statement still stands on it.
    void keepLastPlace();
    void finishCursor();
    void releaseCursor();
    void scheduleRelease();
    void shareReader();
    // Whether another list reads on the reading connection `reader` the data
    // as it was before a change (it would have to let go).
    bool othersReadAsBefore(const void* reader) const;
    // The lists on this list's reading connection read the data as it stands at this list's stamp.
    void readerReadsAtStamp();
    bool cursorServes(qint64 serial);
    // The values of the row the statement stands on need no check before they are used.
    bool servesAsIs(qint64 serial) const
    {
        return m_cursor.serial == serial && m_cursor.values && !m_cursor.pending && !m_cursor.checkDue && !m_touchedAny;
    }
    void checkCursor();
    void keepCursorRow(qint64 serial);
    // The statement that lists the rows as the caller goes starts: the keys
    // listed from here on, on the data as it stands now.
    void startListing();
    // A statement that lists the rows is about to be made on the reading
    // connection: the cache is checked (other workstations' writes asked for
    // where `askOthers`), and lists that read the data as it was let go.
    void beforeCursor(bool askOthers);
    // It was made: it stands before its first row, on the data as it stands.
    void cursorStarted();
    // Listing the rows a statement gives, by their keys as the store has
    // them: a key this list changed is taken as it changed it (in place).
    void asListed(qint64* keys) const;
    // Lists the row; its serial.
    qint64 listKeys(qint64* keys);
    // The same for keys taken as listed already.
    qint64 appendKeys(const qint64* keys);
    // The page the next row of a copy goes into, and the row's serial.
    RowPage& nextCopyRow(qint64& serial);
    // The page of the rows the cursor passed, kept for when they are visited.
    RowPage& fillPage();
    void flushFill();

    // The cache: dropped once the data may have changed by anything but this
    // list's own writes.
    void checkFresh(bool askOthers);
    // The page of rows around `index`; `asked`: other workstations' writes
    // were asked for on the way here.
    void loadAround(long index, bool asked);
    void fetch(const std::vector<qint64>& serials);
    QString keyColumns() const;
    // The order the rows are listed in: the statement's, then their keys.
    QString listOrder();
    QString rowsByKeySql(const QString& condition) const;
    Located locate(qint64 serial);
    Located ensure(long index);
    void keepPage(PagePtr page);
    void forget(qint64 serial);
    StoredValue stored(const Located& row, int column) const;
    QVariantList storedRow(const Located& row) const;
    // A row's keys as one value, for looking the row up by them.
    static QByteArray keyBytes(const qint64* keys, int width) { return KeyedRows::keyBytes(keys, width); }
    qint64 keyOf(qint64 serial, int ref) const { return m_keys[static_cast<std::size_t>(serial * m_width + ref)]; }

    // Own writes: the rows they touched are read again, nothing else.
    quint64 beforeWrite();
    void afterWrite(quint64 before, long rowsWritten, const std::vector<qint64>& touched);
    std::vector<qint64> rowsWithKey(int ref, qint64 key) const;
    void setKey(int ref, qint64 oldKey, qint64 newKey);
    qint64 append(const std::vector<qint64>& keys);
    void listSerial(qint64 serial);
    void joinKeys(std::vector<qint64>& keys) const;

    // Finds.
    MatchSet& matchSet(const QString& criteria);
    std::optional<qint64> serialOfKeys(const qint64* keys);
    void indexKeys();
    void dropKeyIndex();
    std::optional<long> findFirstByStatement(const QString& condition);
    // Tests the copy's row at `index`, with the rows the find reaches next
    // (stepping by `step`) that the store tests together with it.
    void testCopyRows(MatchSet& set, const QString& condition, long index, int step);

    // Rows known to stand between listed rows whose keys are not read yet: a
    // find that lands far ahead counts the rows before the row it found
    // rather than reading them. Serials [first, end) of each stretch hold
    // kUnreadKey until a move, a write or a search needs them.
    struct OrderTerm {
        QString expression;
        bool descending = false;
    };
    // The terms the rows are listed by (the last ones the keys); nothing when
    // they cannot be compared term by term.
    std::optional<std::vector<OrderTerm>> orderTerms();
    // Whether an order term is the key of a table that every row has.
    bool neverNull(const QString& expression) const;
    // The conditions that a row is listed before (or after) a row whose terms
    // hold `values`, one for each term, bound as parameters named `prefix`
    // and a number; `equal` gets the conditions that a row's terms are those.
    QStringList orderAlternatives(const std::vector<OrderTerm>& terms, const QVariantList& values, bool after,
                                  const QString& prefix, QVariantMap& bound, QStringList* equal) const;
    // The number of rows listed before a row whose terms hold `values`.
    std::optional<qint64> countBefore(const std::vector<OrderTerm>& terms, const QVariantList& values);
    bool canLeaveUnread() const;
    bool isUnread(qint64 serial) const { return !m_unread.empty() && m_keys[static_cast<std::size_t>(serial * m_width)] == kUnreadKey; }
    // Reads the keys of the unread serials in [from, to).
    void readUnread(qint64 from, qint64 to);
    void readAllUnread();
    // Reads keys in the list's order from row `offset` on; false when the
    // statement fails to give `count` rows.
    std::vector<qint64> keysInOrder(qint64 offset, qint64 count);
    // The stretch's keys placed by a reading of every key in order, where the
    // rows moved since it was counted.
    void placeStretch(std::size_t stretch);
    void setKeys(qint64 serial, const qint64* keys);
    static constexpr qint64 kUnreadKey = std::numeric_limits<qint64>::min() + 1;
    std::vector<std::pair<qint64, qint64>> m_unread;
    quint64 m_unreadStamp = 0;   // the data as it was when the oldest of them were counted
    // The values of the order terms of rows as they were when the rows were
    // listed: each row a far find placed, and the last row listed when its
    // statement let go. The rows after such a row are found again from its
    // place as it was, wherever the row stands now.
    std::map<qint64, QVariantList> m_foundTerms;
    struct Place {
        qint64 serial = -1;
        QVariantList values;
    };
    std::optional<Place> m_lastPlace;
    // The data as it was when the first rows were listed; once the list goes
    // on from a file changed since, rows listed already may come again after
    // the place it goes on from, and are passed over.
    quint64 m_firstStamp = 0;
    bool m_skipListed = false;

    // Counting: the statement, and the same FROM clause without the tables
    // joined by LEFT JOIN that add no row (nothing when none is left out).
    QString countSql();
    QString workOutCountSql();
    // The count of a keyed list's rows: its FROM and WHERE clauses.
    QString wholeCountSql() const;
    std::optional<QString> withoutSingleRowJoins(const QString& fromClause);
    // Which tables of the FROM clause a count or an order needs: 0 for a table
    // joined by LEFT JOIN that adds no row; nothing when none can be told.
    std::vector<char> keptJoins(const QString& fromClause);

    Source m_source;
    // The statement in the store's terms: SQLite's for a file; the engine's
    // dialect for the shop's server, whose store translates what it prepares.
    QString m_sql;
    quint64 m_id = 0;
    std::optional<sqltext::SelectParts> m_parts;
    QString m_from;                        // the FROM clause the list reads (a view expanded)
    QString m_selectList;
    std::optional<ViewRows> m_view;
    QList<sqltext::TableReference> m_tables;
    QStringList m_keyExprs;                // each table's rowid as the statement names it
    int m_width = 0;                       // keys per row; 0 for a copy
    bool m_updatable = false;
    bool m_keysWithList = false;           // the key query needs the select list (aliases in ORDER BY)
    std::optional<std::vector<char>> m_orderJoins;   // the tables whose keys order the rows (keptJoins)
    std::vector<Column> m_columns;
    QHash<QString, int> m_byName;
    QHash<QString, QHash<QString, FieldMeta>> m_meta;

    std::vector<qint64> m_keys;            // by serial, m_width each
    qint64 m_count = 0;                    // serials given so far
    bool m_complete = true;
    // The serials of the listed rows, in order (ascending); until a row is
    // removed, every serial is listed and the list is not kept.
    std::vector<qint64> m_order;
    bool m_listed = false;
    quint64 m_version = 0;

    Cursor m_cursor;
    bool m_lost = false;                   // the cursor let go before the end of the rows
    qint64 m_readAhead = 0;                // after finding its place again, keys are read up to here
    PagePtr m_fill;                        // rows the cursor passed, kept for when they are visited
    // The keys this list wrote since its cursor started (by table reference),
    // and keys it changed: rows the cursor gives later with them are read by key.
    std::vector<std::unordered_set<qint64>> m_touchedKeys;
    bool m_touchedAny = false;
    std::map<std::pair<int, qint64>, qint64> m_rekeyed;

    quint64 m_stamp = 0;                   // the database's change count the cache is good for
    bool m_visitDue = false;               // a row was moved to since other workstations were last asked
    QElapsedTimer m_sinceAsked;            // since this list last asked for other workstations' writes
    bool m_visited = false;                // a row was moved to since the list opened
    void noteAsked() { m_sinceAsked.start(); }
    quint32 m_epoch = 1;
    long m_pageSize = 0;
    long m_lastLoaded = -1;
    // A copy: every row read so far, kCopyPage rows a page, by serial. A
    // dynaset: the pages read since the data last changed, oldest first (a
    // bounded number of rows); a row read again is found in the newest page
    // that holds it.
    std::vector<PagePtr> m_copy;
    std::deque<PagePtr> m_pages;
    const Page* m_lastPage = nullptr;
    std::size_t m_cachedRows = 0;

    std::unordered_set<qint64> m_touched;  // rows this list wrote
    std::unordered_map<qint64, qint64> m_serialByKey;        // one table
    QHash<QByteArray, qint64> m_serialByKeys;                // joins
    bool m_keysIndexed = false;
    QHash<QString, QString> m_conditions;  // criteria as written -> the store's terms
    std::optional<QHash<QString, QString>> m_fieldTerms;   // field name (lower case) -> its term
    std::optional<QHash<QString, QString>> m_sourceFieldTerms;   // the same in the source's dialect
    std::vector<std::pair<QString, std::unique_ptr<MatchSet>>> m_matches;
};

} // namespace dao::detail
