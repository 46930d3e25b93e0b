#pragma once
// The rows of a recordset on the shop's server, read through the store's
// primitives: the list read as the caller goes through a cursor of the
// server's reading connection (or its keys in one statement inside a
// transaction of the database's own connection, which the reading one would
// not see), the columns as the server describes them, and a page of rows
// fetched by its keys in one round trip (key = ANY(...)), never a statement
// per row. Values are kept in the engine's types as the store gave them.

#include "platform/dao/RowSource.h"

#include <memory>

namespace dao {
namespace store {
class Connection;
class Statement;
struct ResultColumn;
}
namespace server {
class PostgresReader;
}
}

namespace dao::detail {

class ServerRowSource final : public RowSource {
public:
    ServerRowSource(Database& db, const QVariantMap& params);
    ~ServerRowSource() override;

    QString storeStatement(const QString& sql) override;
    quint64 openingStamp(bool copy) override;
    qint64 schemaVersion() const override { return -1; }
    int firstOwnParameter(const QString&) override { return 0; }
    // The statement is in the engine's dialect on the server: its TOP is the
    // list's own limit (the tail), as a file's translated statement has it,
    // so that every reading of its keys, its count and its last row holds
    // the same rows (those tied with the last one in its order too).
    void takeClauses(sqltext::SelectParts& parts, const QString& sql) const override;
    // Rows without an order of their own are listed by every table's key:
    // which joins add no row is not read from the server's tables.
    bool tellsJoinsByRows() const override { return false; }
    // The server sorts Nulls last going up.
    bool missingKeysSortFirst() const override { return false; }
    std::optional<TableKeys> tableKeys(const QList<sqltext::TableReference>& refs, const QString& from,
                                       const QString& selectList) override;
    std::optional<std::vector<store::ResultColumn>> describeRowsByKey(const QString& sql) override;
    bool firstRowsOnOwn() const override { return false; }
    std::unique_ptr<RowReading> readOnOwn(const QString& sql) override;
    bool openReader() override;
    void dropReader() override;
    void lookWithCursor() override;
    bool tookLook() override;
    bool lookDue() override;
    void nameAsWritten(std::vector<Column>& columns, const std::optional<sqltext::SelectParts>& parts,
                       const QString& sql) override;
    bool askingIsCheap() const override { return false; }
    bool describesColumns() const override { return true; }
    QHash<QString, FieldMeta> fieldMeta(const QString& table) override;
    QStringList columnNames(const QString& table) override;

    bool hasReader() const override { return m_serverReader != nullptr; }
    void openCursor(const QString& sql, qint64 skip, const QVariantMap& bound) override;
    bool seeksPlace() const override { return false; }
    bool standsOnRow() const override { return false; }
    std::optional<QVariantList> rowOnReader(const QStringList&, const QString&, const qint64*) override { return std::nullopt; }
    bool cursorOpen() const override { return m_cursorRows != nullptr; }
    QVariant cursorValue(int column, int type) const override;
    std::vector<store::ResultColumn> cursorColumns() const override;
    bool readsOn() const override;
    Step stepCursor() override;
    void cursorKeys(qint64* keys) const override;
    void takeCursorRow(RowPage& page, qint64 serial, int count) override;
    void closeCursor() override;
    const void* readerKey() const override { return m_serverReader.get(); }
    void takeDefinitions() override {}
    void releaseStatements() override;
    bool readsRestAtOnce() const override { return true; }
    bool writesUnseenByReader() const override;
    std::unique_ptr<RowReading> readBesideCursor(const QString& sql, qint64 skip, bool atOnce) override;

    bool givesEngineTypes() const override { return true; }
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
    // A copy's rows on the server, tested together by their values, each row
    // beside rows of the statement's own that give the values their columns'
    // types (the server compares a bound value as the column's type: text
    // without regard to case, dates as dates): each test is a wait for its
    // answer, so the rows the find reaches next are tested with the first.
    std::size_t rowsTestedTogether() const override { return 64; }
    void testRows(MatchSet& set, const QString& condition, const std::vector<qint64>& serials,
                  const CopiedRows& rows) override;
    bool firstRow(const QString& sql, std::vector<qint64>& keys, QVariantList& leading) override;
    std::optional<qint64> countBy(const QString& sql, const QVariantMap& bound) override;
    std::vector<qint64> keysInOrder(QString sql, qint64 offset, qint64 count) override;
    bool makes(const QString& sql) override;
    // Joins that add no row are kept in on the server (its counts and
    // orders are not told from the rows).
    bool wholeNumberColumns(const QString&, const QStringList&) override { return false; }
    bool holdsOneRowPerKey(const QString&, const QStringList&) override { return false; }
    bool tellsRowsApart(const QString& table, const QString& column) override;

private:
    struct Tests;

    store::Connection& server() const;
    // A statement of the layer's own on the server, the source's ":name"
    // parameters bound; its own values go to parameters named "__qz_...".
    std::unique_ptr<store::Statement> prepareOnServer(const QString& sql) const;
    // Binds the source's ":name" parameters of a statement of the layer's own.
    void bindSourceOnServer(store::Statement& statement) const;

    // A keyed list whose cursor begins the reading connection's transaction
    // looks for other workstations' changes in the same exchange, rather than
    // asking first on the database's own connection: the stamp is then taken
    // from what the look saw (tookLook); a list read otherwise asks
    // before it reads (lookDue).
    bool m_lookWithCursor = false;

    std::shared_ptr<server::PostgresReader> m_serverReader;
    // A cursor of the reading connection, and the transaction it reads in (it
    // reads no further once that ended).
    std::unique_ptr<store::Statement> m_cursorRows;
    quint64 m_cursorTransaction = 0;
    std::unique_ptr<store::Statement> m_serverPage;
    int m_serverPageNulls = -1;
};

} // namespace dao::detail
