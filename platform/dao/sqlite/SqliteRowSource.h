#pragma once
// The rows of a recordset over a data folder's file: SQLite's statements on
// the database's own connection and, where the file has one, on its reading
// connection (Database::readerHandle), which the statement that lists the
// rows moves along on as the caller goes. Values are kept as SQLite gave them
// (RowSet's cells), converted only when a field is read.

#include "platform/dao/RowSource.h"

#include <map>
#include <optional>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace dao::detail {

class SqliteRowSource final : public RowSource {
public:
    SqliteRowSource(Database& db, const QVariantMap& params);
    ~SqliteRowSource() override;

    QString storeStatement(const QString& sql) override;
    quint64 openingStamp(bool copy) override;
    qint64 schemaVersion() const override;
    int firstOwnParameter(const QString& sql) override;
    void takeClauses(sqltext::SelectParts&, const QString&) const override {}
    bool tellsJoinsByRows() const override { return true; }
    bool missingKeysSortFirst() const override { return true; }
    std::optional<TableKeys> tableKeys(const QList<sqltext::TableReference>& refs, const QString& from,
                                       const QString& selectList) override;
    std::optional<std::vector<store::ResultColumn>> describeRowsByKey(const QString& sql) override;
    bool firstRowsOnOwn() const override { return true; }
    std::unique_ptr<RowReading> readOnOwn(const QString& sql) override;
    bool openReader() override;
    void dropReader() override { m_reader = nullptr; }
    void lookWithCursor() override {}
    bool tookLook() override { return false; }
    bool lookDue() override { return false; }
    void nameAsWritten(std::vector<Column>&, const std::optional<sqltext::SelectParts>&, const QString&) override {}
    bool askingIsCheap() const override { return true; }
    bool describesColumns() const override { return false; }
    QHash<QString, FieldMeta> fieldMeta(const QString& table) override;
    QStringList columnNames(const QString& table) override;

    bool hasReader() const override { return m_reader != nullptr; }
    void openCursor(const QString& sql, qint64 skip, const QVariantMap& bound) override;
    bool seeksPlace() const override { return true; }
    bool standsOnRow() const override;
    std::optional<QVariantList> rowOnReader(const QStringList& columns, const QString& from, const qint64* keys) override;
    bool cursorOpen() const override { return m_statement != nullptr; }
    QVariant cursorValue(int column, int type) const override;
    std::vector<store::ResultColumn> cursorColumns() const override;
    bool readsOn() const override { return true; }
    Step stepCursor() override;
    void cursorKeys(qint64* keys) const override;
    void takeCursorRow(RowPage& page, qint64 serial, int count) override;
    void closeCursor() override;
    const void* readerKey() const override { return m_reader; }
    void takeDefinitions() override;
    void releaseStatements() override;
    bool readsRestAtOnce() const override { return false; }
    bool writesUnseenByReader() const override;
    std::unique_ptr<RowReading> readBesideCursor(const QString&, qint64, bool) override { return nullptr; }

    bool givesEngineTypes() const override { return false; }
    void readByKeys(KeyedRows& wanted, RowPage& page) override;
    std::optional<qint64> countRows(const std::function<QString()>& countSql) override;

    std::optional<qint64> writeRow(const QString& sql, const QVariantList& values) override;
    qint64 insertRow(const QString& sql, const QVariantList& values, const QString& keyName) override;
    QString storeName(const QString& name, bool quotedAlready = false) const override;
    QString holdsValue() const override;
    QString keyName(int ref) const override;

    void eachKeys(const QString& sql, int first, const std::function<bool(const qint64*)>& take) override;
    QString condition(const QString& criteria) override;
    bool rowMeets(MatchSet& set, const QString& condition, const qint64* keys) override;
    std::size_t rowsTestedTogether() const override { return 1; }
    void testRows(MatchSet& set, const QString& condition, const std::vector<qint64>& serials,
                  const CopiedRows& rows) override;
    bool firstRow(const QString& sql, std::vector<qint64>& keys, QVariantList& leading) override;
    std::optional<qint64> countBy(const QString& sql, const QVariantMap& bound) override;
    std::vector<qint64> keysInOrder(QString sql, qint64 offset, qint64 count) override;
    bool makes(const QString& sql) override;
    bool wholeNumberColumns(const QString& table, const QStringList& columns) override;
    bool holdsOneRowPerKey(const QString& table, const QStringList& columns) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    struct Tests;
    class Reading;

    [[noreturn]] void fail() const;
    Statement prepare(const QString& sql) const;
    // The source's parameters bound from `params`.
    Statement prepareOn(sqlite3* handle, const QString& sql, const QVariantMap& params) const;
    Statement prepareOn(sqlite3* handle, const QByteArray& utf8, const QVariantMap& params) const;
    // Made of `utf8`, or a kept statement taken by its hash (worked out once)
    // on the definitions the list was laid out on.
    Statement prepareKept(const QByteArray& utf8, std::size_t hash) const;
    Statement madeOrKept(sqlite3* handle, const QByteArray& utf8, const QVariantMap& params, sqlite3_stmt* kept) const;

    // The statement's one view read as the rows of its tables, into `keys`;
    // false where it cannot be.
    bool expandView(TableKeys& keys, const QString& from, const QString& selectList);
    static std::vector<store::ResultColumn> describedColumns(sqlite3_stmt* statement, int count);
    // The columns of a statement, with the types of expressions SQLite does not tell.
    std::vector<store::ResultColumn> describe(sqlite3_stmt* statement) const;
    // The types of the first `count` columns that SQLite does not tell (an
    // aggregate of a column, a date expression).
    void computeExpressionTypes(std::vector<store::ResultColumn>& columns, std::size_t count) const;
    // The field type and size a column of the statement's tables is declared
    // with; nothing for what is no such column.
    std::optional<std::pair<int, int>> declaredTypeOf(const QString& column) const;

    // The keys of the row the statement stands on (its last columns).
    void readKeys(sqlite3_stmt* statement, qint64* keys) const;

    Statement& pageStatement(unsigned nullMask, int capacity);
    Statement& denseStatement();
    // The values of the row the statement stands on (the list's columns, or
    // the first `count`) into `page`, as row `serial` where the page is of a
    // keyed list.
    static void takeRow(RowPage& page, sqlite3_stmt* statement, qint64 serial, int count, bool keyed);
    // Whether a copy's row meets the condition.
    bool meets(Tests& tests, const QString& condition, qint64 serial, const CopiedRows& rows);
    bool stepTest(Tests& tests);

    sqlite3* m_handle = nullptr;
    sqlite3* m_reader = nullptr;           // the reading connection, when the list is read on it
    Statement m_statement;                 // the statement that lists the rows, on the reading connection
    std::map<std::pair<unsigned, int>, Statement> m_pageStatements;   // by missing tables and size
    Statement m_dense;
    // The schema version the list was laid out on, as read then.
    mutable qint64 m_schemaSeen = -1;
};

} // namespace dao::detail
