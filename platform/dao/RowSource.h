#pragma once
// What a recordset's rows (RowSet) ask of the store they are read from: the
// readings whose statements, values and connections are the store's own. The
// keyed walk, how a list starts reading and goes on from where it was, pages
// and serials, finds, stretches of unread rows, counts and the checks of a
// write are RowSet's, written once over these: a row source knows nothing of
// the list's state but what it is told or handed (ListShape, CopiedRows). A file's
// rows are read through SQLite's statements (SqliteRowSource), the shop's
// server's through the server's reading connection and cursors
// (ServerRowSource). A list's row source is chosen once, as it opens.

#include "platform/dao/Metadata.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"
#include "platform/dao/ValueConvert.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtCore/QByteArray>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace dao::detail {

// What a store keeps for a find's tests of single rows (its statements).
struct MatchTests {
    virtual ~MatchTests() = default;
};

// A find's matches: by serial, 1 meets, 0 does not, -1 not known yet.
struct MatchSet {
    quint32 epoch = 0;
    std::vector<signed char> state;
    std::unique_ptr<MatchTests> tests;   // the store's own, for single rows
};

// Other workstations' writes are asked for again before a row's values are
// used once this long has passed since the last asking (ms).
constexpr qint64 kMillisecondsBetweenAsking = 100;

// Rows read by key at a time: few after the data changed, up to many while it does not.
constexpr long kFewRowsByKey = 16;
constexpr long kManyRowsByKey = 512;

// The most tables a keyed list's rows are told by.
constexpr int kMostTables = 31;

// The key of a table in which an outer join found no row.
constexpr qint64 kNoRow = std::numeric_limits<qint64>::min();

struct Column {
    QString name;          // as the Fields collection names it
    QString resultName;    // as the statement names it
    int type = 0;          // engine type code; 0 when only the value tells
    int size = 0;
    QString table;         // the base table the value comes from, if any
    QString origin;        // its column there
    int tableRef = -1;     // keyed rows: which of the row's keys is that table's
    bool writable = false;
};

// Rows as a store gave them: a file's values as SQLite gave them, converted
// only when a field is read, or a server's values in the engine's types.
struct RowPage {
    // Packed (nine bytes a value): a large copy is most of its memory.
#pragma pack(push, 1)
    struct Cell {
        union {
            qint64 integer;
            double real;
            struct {
                quint32 offset;
                quint32 size;
            } span;   // text or bytes, in the page's bytes
        };
        unsigned char storage;
    };
#pragma pack(pop)
    std::vector<Cell> cells;     // rows x columns
    std::vector<char> bytes;
    // Values in the engine's types, where `inEngineTypes`, in place of `cells`.
    std::vector<QVariant> values;
    bool inEngineTypes = false;
    // The rows read into it, by serial (ascending once kept): where their
    // values start, or -1 for a row that was no longer there.
    std::vector<std::pair<qint64, qint32>> rows;
    bool consecutive = false;    // the serials run without a gap
    qint32 find(qint64 serial) const;   // -2 when not in the page
};

// A view read as the rows of its tables: its own clauses, the name the
// statement knows it by, and its columns with the table column each comes from.
struct ViewRows {
    QString from;
    QString where;
    QString qualifier;
    QStringList columns;
    std::vector<std::pair<QString, QString>> origins;   // table, column
};

// How the rows of a statement's tables are told by the store.
struct TableKeys {
    QList<sqltext::TableReference> tables;   // each table as the store names it
    QStringList keyExprs;                    // each table's key as the statement names it
    QStringList keyNames;                    // each table's key column in the store's statements
    // A statement over one view whose rows are the rows of its tables: the
    // view, and the FROM clause and select list that read it so.
    std::optional<ViewRows> view;
    QString from;
    QString selectList;
};

// Statement texts a row source made of a list's shape, kept with the list's
// layout for the next list over the same statement: made again only when the
// shape they were made of is not the list's (another layout, a list read as
// a copy after all).
struct ShapeTexts {
    QString rowsByKey;         // the shape the texts were made of
    QString keyExpr;
    int firstOwn = 0;
    QByteArray range;          // the rows of one range of the first table's keys
    std::size_t rangeHash = 0; // its hash, as the store's kept statements are found by
};

// What a list's statements of the layer's own are made of, as the list laid
// them out: the store's statements that read its rows by key put the keys
// last, `width` of them.
struct ListShape {
    int width = 0;             // keys per row; 0 for a copy
    QStringList keyExprs;      // each table's key as the statement names it
    QStringList keyNames;      // each table's key column in the store's statements
    int firstOwn = 0;          // the number the layer's own parameters start at
    // The statement that reads the rows by key, up to its condition: the
    // list's columns, then the keys.
    QString rowsByKey;
    // The statement in the store's terms.
    QString statement;
    // The statement's clauses (where it is one SELECT), and the source's
    // statement as written.
    std::optional<sqltext::SelectParts> parts;
    QString written;
    // Where the list's layout keeps the texts made of it; none where no
    // layout is kept.
    std::shared_ptr<ShapeTexts> texts;
};

// The rows a page of a keyed list asks for, by the keys of their tables (a
// row of a join is told by all of them). The store reads the rows whose keys
// are among keys(ref), or that have no row in a table of withoutRowMask(),
// and hands each row's keys to take(): the serial the row was asked for, or
// -1 for a row not asked for as such (a join's keys each asked for, but not
// together) or given already.
class KeyedRows {
public:
    // The rows `serials`, whose keys stand `width` a row in `keys` by serial.
    KeyedRows(const std::vector<qint64>& serials, const qint64* keys, int width);

    int width() const { return m_width; }
    // The rows asked for.
    std::size_t size() const { return m_serials.size(); }
    // A table's keys, ascending, each once.
    const std::vector<qint64>& keys(int ref) const { return m_distinct[static_cast<std::size_t>(ref)]; }
    // The tables (bit by table) in which some rows have no row.
    unsigned withoutRowMask() const { return m_withoutRow; }
    // One table whose keys run without a gap: the rows are the range
    // keys(0).front() to keys(0).back() of it.
    bool oneRange() const { return m_range; }

    qint64 take(const qint64* rowKeys)
    {
        std::size_t at = 0;
        if (m_width == 1) {
            const qint64 key = rowKeys[0];
            if (m_range) {
                const qint64 offset = key - m_byKey.front().first;
                if (offset < 0 || offset >= static_cast<qint64>(m_byKey.size())) { return -1; }
                at = m_byKey[static_cast<std::size_t>(offset)].second;
            } else {
                const auto it = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::make_pair(key, std::size_t(0)));
                if (it == m_byKey.end() || it->first != key) { return -1; }
                at = it->second;
            }
        } else {
            const auto it = m_byKeys.constFind(keyBytes(rowKeys, m_width));
            if (it == m_byKeys.constEnd()) { return -1; }
            at = it.value();
        }
        if (m_taken[at]) { return -1; }
        m_taken[at] = 1;
        ++m_takenCount;
        return m_serials[at];
    }
    // Every row asked for was given: no row the store gives after is taken.
    bool allTaken() const { return m_takenCount == m_serials.size(); }
    // The rows asked for that no row was given for.
    std::vector<qint64> notGiven() const;

    // A row's keys as one value, for looking the row up by them.
    static QByteArray keyBytes(const qint64* keys, int width)
    {
        return QByteArray(reinterpret_cast<const char*>(keys), static_cast<qsizetype>(width * sizeof(qint64)));
    }

private:
    const std::vector<qint64>& m_serials;
    int m_width = 0;
    std::vector<std::vector<qint64>> m_distinct;
    unsigned m_withoutRow = 0;
    bool m_range = false;
    std::vector<std::pair<qint64, std::size_t>> m_byKey;   // one table: key, row asked for
    QHash<QByteArray, std::size_t> m_byKeys;                // joins
    std::vector<char> m_taken;
    std::size_t m_takenCount = 0;
};

// The rows of a statement as a store reads them: each row's keys (the
// shape's width of them, its last columns) and values.
class RowReading {
public:
    virtual ~RowReading() = default;
    // Moves to the next row; false once there is none.
    virtual bool step() = 0;
    virtual void keys(qint64* keys) const = 0;
    virtual QVariant value(int column) const = 0;
    // The values of the row it stands on (the first `count` columns) into
    // `page`, as row `serial` where the page is of a keyed list.
    virtual void takeRow(RowPage& page, qint64 serial, int count, bool keyed) const = 0;
    // Its columns as the store describes them (once it ran, for a store
    // that describes them only then).
    virtual std::vector<store::ResultColumn> columns() const = 0;
    // Whether it read every one of its rows before giving its first (it
    // sorted them all): the rest costs next to nothing from here.
    virtual bool readEveryRowFirst() const = 0;
};

// The values of a copy's rows as the list keeps them, for a find's tests.
class CopiedRows {
public:
    virtual ~CopiedRows() = default;
    virtual const std::vector<Column>& columns() const = 0;
    // The values of row `serial` as a file's store gave them, a column each.
    virtual void storedValues(qint64 serial, std::vector<StoredValue>& values) const = 0;
    // A value of row `serial` as its field shows it.
    virtual QVariant field(qint64 serial, int column) const = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    // The row source of a list, by the store its database is on.
    // Its statements bind the source's parameters from `params`.
    static std::unique_ptr<RowSource> of(Database& db, const QVariantMap& params);

    // The list laid out (again).
    void takeShape(const ListShape& shape) { m_shape = shape; }

    // Opening. The statement in the store's terms.
    virtual QString storeStatement(const QString& sql) = 0;
    // The data's change count the list starts from, other workstations'
    // writes asked for where the store needs to (`copy`: a list that copies
    // its rows).
    virtual quint64 openingStamp(bool copy) = 0;
    // The version of the definitions a list's layout is kept for, to be
    // taken by the next list over the same statement; -1 where none is kept.
    virtual qint64 schemaVersion() const = 0;
    // The number the layer's own parameters start at in statements made of `sql`.
    virtual int firstOwnParameter(const QString& sql) = 0;
    // The clauses of a keyed list as the store reads the statement (the
    // statement's TOP as the list's own limit where the store translates it
    // only as it prepares it).
    virtual void takeClauses(sqltext::SelectParts& parts, const QString& sql) const = 0;
    // Whether the joins that add no row can be told from the tables' rows
    // (for the order of rows without one of their own).
    virtual bool tellsJoinsByRows() const = 0;
    // Whether the store lists rows by their keys as the keys sort here, a
    // missing row's key (kNoRow) first.
    virtual bool missingKeysSortFirst() const = 0;
    // How the rows of the statement's tables `refs` are told (`from` and
    // `selectList` the statement's clauses); nothing where a table has no
    // keys.
    virtual std::optional<TableKeys> tableKeys(const QList<sqltext::TableReference>& refs, const QString& from,
                                               const QString& selectList) = 0;
    // The columns of the rows as `sql` reads them by key, the keys last, as
    // the store describes them; nothing where the first rows read describe
    // them instead. Raises where the store cannot read them.
    virtual std::optional<std::vector<store::ResultColumn>> describeRowsByKey(const QString& sql) = 0;
    // Whether a list's first rows are read on the database's own connection
    // in one go (most lists hold no more) and the rest on the reading
    // connection as the caller goes, a copy's too; else a keyed list's rows
    // are read through the reading connection from the first, a copy's at once.
    virtual bool firstRowsOnOwn() const = 0;
    // A reading of `sql` on the database's own connection, not stepped yet;
    // raises where the store cannot make it.
    virtual std::unique_ptr<RowReading> readOnOwn(const QString& sql) = 0;
    // Takes the reading connection; false where there is none.
    virtual bool openReader() = 0;
    virtual void dropReader() = 0;
    // Other workstations' writes: looked for as the moving statement begins
    // the reading connection's transaction (lookWithCursor before it is
    // made; tookLook after its first step, true where the data's change
    // count now stands where the look saw it), or asked for before a list
    // read otherwise reads (lookDue).
    virtual void lookWithCursor() = 0;
    virtual bool tookLook() = 0;
    virtual bool lookDue() = 0;
    // The columns named as the statement writes them, where the store names
    // them otherwise.
    virtual void nameAsWritten(std::vector<Column>& columns, const std::optional<sqltext::SelectParts>& parts,
                               const QString& sql) = 0;
    // Whether asking for other workstations' writes costs next to nothing
    // (a file), rather than a wait for an answer (the server).
    virtual bool askingIsCheap() const = 0;
    // Whether the store's description of a column tells its type and size
    // (no field rules need reading for them).
    virtual bool describesColumns() const = 0;
    // The rules and properties of a table's fields, by field name (lower case).
    virtual QHash<QString, FieldMeta> fieldMeta(const QString& table) = 0;
    virtual QStringList columnNames(const QString& table) = 0;

    // The list read as the caller goes.
    // Whether the store has a reading connection the moving statement is made on.
    virtual bool hasReader() const = 0;
    // Makes the moving statement `sql` on the reading connection, from row
    // `skip` of its rows on (from the first where negative), the source's
    // parameters and the layer's own values bound from `bound`.
    virtual void openCursor(const QString& sql, qint64 skip, const QVariantMap& bound) = 0;
    // Whether the list goes on from where it was by starting the moving
    // statement at the place in its order of the last row listed and
    // passing over the rows listed already (rows passed cost next to
    // nothing), rather than from the row after as many rows as it listed.
    virtual bool seeksPlace() const = 0;
    // Whether the moving statement stands on a row it gave, the reading
    // connection reading the data as it was then.
    virtual bool standsOnRow() const = 0;
    // On the reading connection: the values of `columns` of the row with
    // `keys` (the shape's width of them) among the rows `from` gives;
    // nothing where there is none.
    virtual std::optional<QVariantList> rowOnReader(const QStringList& columns, const QString& from, const qint64* keys) = 0;
    virtual bool cursorOpen() const = 0;
    // A value of the row it stands on, of engine type `type` (0: as the value tells).
    virtual QVariant cursorValue(int column, int type) const = 0;
    // Its columns as the store describes them.
    virtual std::vector<store::ResultColumn> cursorColumns() const = 0;
    // Whether the moving statement still reads where it began (the server's
    // reading transaction may have ended meanwhile); the list goes on from
    // where it is where it does not (resumeCursor).
    virtual bool readsOn() const = 0;
    enum class Step {
        Row,       // it stands on its next row
        End,       // the end of the rows
        Stopped,   // not the end: it stopped reading (readsOn)
    };
    // Steps the moving statement.
    virtual Step stepCursor() = 0;
    // The keys of the row it stands on (the shape's width of them).
    virtual void cursorKeys(qint64* keys) const = 0;
    // Keeps the values of the row the statement stands on (its first
    // `count`) with the rows passed (a copy's: its values).
    virtual void takeCursorRow(RowPage& page, qint64 serial, int count) = 0;
    virtual void closeCursor() = 0;
    // Where the reading connection's rows are read from.
    virtual const void* readerKey() const = 0;
    // The reading connection takes in definitions changed since it last read.
    virtual void takeDefinitions() = 0;
    virtual void releaseStatements() = 0;
    // Whether the rest of a list's keys are read in one reading without their
    // values, rather than stepping the moving statement; its count is then
    // taken beside the moving statement too.
    virtual bool readsRestAtOnce() const = 0;
    // Whether the database's own connection is inside a transaction, whose
    // writes the reading connection does not see.
    virtual bool writesUnseenByReader() const = 0;
    // Where the store reads the rest at once: a reading of `sql` in the
    // transaction the moving statement reads in, from row `skip` on (every
    // row in one exchange where `atOnce`); not stepped yet.
    virtual std::unique_ptr<RowReading> readBesideCursor(const QString& sql, qint64 skip, bool atOnce) = 0;

    // Whether the store gives its values in the engine's types (a page's
    // `values`) rather than as a file stores them (its cells).
    virtual bool givesEngineTypes() const = 0;
    // Values by key: the rows `wanted` into `page`.
    virtual void readByKeys(KeyedRows& wanted, RowPage& page) = 0;
    // The number of the list's rows as the store counts them by `countSql`
    // (the list's statement of the count); nothing where the store does not
    // (readsRestAtOnce: the list counts them beside its moving statement).
    virtual std::optional<qint64> countRows(const std::function<QString()>& countSql) = 0;

    // Writes: one statement of the layer's own, its values bound in order;
    // the first column of the row it returned, if any.
    virtual std::optional<qint64> writeRow(const QString& sql, const QVariantList& values) = 0;
    // An INSERT; the new row's key (its column `keyName`).
    virtual qint64 insertRow(const QString& sql, const QVariantList& values, const QString& keyName) = 0;
    // A name as the store's statements of the layer take it (`quotedAlready`:
    // a name as a statement wrote it, quoted where it needs to be).
    virtual QString storeName(const QString& name, bool quotedAlready = false) const = 0;
    // How the store's SQL tests that a column holds a value, Null holding Null.
    virtual QString holdsValue() const = 0;
    // The key of a row's table in the store's statements.
    virtual QString keyName(int ref) const = 0;

    // Finds and counts. The keys of each row a statement lists (the shape's
    // width of them from column `first`, or the last ones where `first` is
    // negative), until `take` answers false.
    virtual void eachKeys(const QString& sql, int first, const std::function<bool(const qint64*)>& take) = 0;
    // The criteria in the store's terms.
    virtual QString condition(const QString& criteria) = 0;
    // Whether the row of a keyed list with `keys` meets `condition`; the
    // store keeps what it made for the next rows in `set`.
    virtual bool rowMeets(MatchSet& set, const QString& condition, const qint64* keys) = 0;
    // How many of a copy's rows a find tests together (each test a wait for
    // the store's answer, or not).
    virtual std::size_t rowsTestedTogether() const = 0;
    // Tests the copy's rows `serials` (the first one, and those the find
    // reaches next), their values from `rows`, into `set`.
    virtual void testRows(MatchSet& set, const QString& condition, const std::vector<qint64>& serials,
                          const CopiedRows& rows) = 0;
    // The first row `sql` gives: its keys (the last columns) and the values
    // before them; false when it gives none.
    virtual bool firstRow(const QString& sql, std::vector<qint64>& keys, QVariantList& leading) = 0;
    // The count a statement gives, its own values bound from `bound`.
    virtual std::optional<qint64> countBy(const QString& sql, const QVariantMap& bound) = 0;
    // The keys `sql` lists, `count` of them (every one when negative) from row `offset` on.
    virtual std::vector<qint64> keysInOrder(QString sql, qint64 offset, qint64 count) = 0;
    // Whether the store makes a statement of `sql`.
    virtual bool makes(const QString& sql) = 0;
    // For leaving out joins that add no row.
    virtual bool wholeNumberColumns(const QString& table, const QStringList& columns) = 0;
    virtual bool holdsOneRowPerKey(const QString& table, const QStringList& columns) = 0;
    // Whether a table's column (as the store names both) holds each value
    // once and never Null, so that rows ordered by it alone never tie.
    virtual bool tellsRowsApart(const QString& table, const QString& column)
    {
        Q_UNUSED(table);
        Q_UNUSED(column);
        return false;
    }

protected:
    RowSource(Database& db, const QVariantMap& params) : m_db(db), m_params(params) {}
    Database& m_db;
    const QVariantMap& m_params;
    ListShape m_shape;
    QString rowsByKey(const QString& condition) const { return m_shape.rowsByKey + condition; }
};

} // namespace dao::detail
