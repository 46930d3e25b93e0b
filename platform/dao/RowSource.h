#pragma once
// What a recordset's rows (RowSet) ask of the store they are read from: the
// readings whose statements, values and connections are the store's own. The
// keyed walk, pages and serials, finds, stretches of unread rows, counts and
// the checks of a write are RowSet's, written once over these; a file's
// rows are read through SQLite's statements (SqliteRowSource), the shop's
// server's through the server's reading connection and cursors
// (ServerRowSource). A list's row source is chosen once, as it opens.

#include "platform/dao/Metadata.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao::detail {

class RowSet;
struct MatchSet;

// What a store keeps for a find's tests of single rows (its statements).
struct MatchTests {
    virtual ~MatchTests() = default;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    // The row source of a list, by the store its database is on.
    static std::unique_ptr<RowSource> of(RowSet& list);

    // Opening: the stamp the list starts from, and how its rows are told
    // (their tables' keys) and laid out.
    virtual void layOut() = 0;
    // The first rows (every one, where they are not read as the caller
    // goes) and the columns' names.
    virtual void readFirstRows() = 0;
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
    virtual bool cursorOpen() const = 0;
    virtual QVariant cursorValue(int column) const = 0;
    // Steps the moving statement and lists the row it stands on; nothing at
    // the end of the rows.
    virtual std::optional<qint64> stepRow() = 0;
    virtual void resumeCursor() = 0;
    // Lists every row not listed yet.
    virtual void completeRows() = 0;
    // Keeps the values of the row the statement stands on with the rows passed.
    virtual void takeCursorRow(qint64 serial) = 0;
    virtual void keepLastPlace() = 0;
    virtual void closeCursor() = 0;
    // Where the reading connection's rows are read from.
    virtual const void* readerKey() const = 0;
    // The reading connection takes in definitions changed since it last read.
    virtual void takeDefinitions() = 0;
    virtual void releaseStatements() = 0;
    // Whether the rest of a list's keys are read in one reading without their
    // values, rather than stepping the moving statement.
    virtual bool readsRestAtOnce() const = 0;

    // Values by key: a page of the rows `serials`.
    virtual void fetch(const std::vector<qint64>& serials) = 0;
    virtual long countAll() = 0;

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

    // Finds and counts. The keys of each row a statement lists (`width` of
    // them from column `first`), until `take` answers false.
    virtual void eachKeys(const QString& sql, int first, const std::function<bool(const qint64*)>& take) = 0;
    // The criteria in the store's terms.
    virtual QString condition(const QString& criteria) = 0;
    virtual void testRows(MatchSet& set, const QString& condition, long index, int step) = 0;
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

protected:
    explicit RowSource(RowSet& list) : m_list(list) {}
    RowSet& m_list;
};

} // namespace dao::detail
