#pragma once
// One database over one store connection (Store.h): a file (the SQLite
// store, sqlite/SqliteStore.h), or a schema of the shop's PostgreSQL server
// (postgres/PostgresStore.h; what a server database does so far is marked
// below). Statements run with the engine's options; recordsets read
// tables, views, stored queries and SQL text. Everything a caller needs of the
// store is asked here in the engine's terms (its dialect, its objects, its
// counters and transactions): nothing outside the engine layer reaches the
// connection beneath.

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Store.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {

class Recordset;
class Schema;
class StatementGuard;
struct StatementActions;
class TableDefs;
class TableDef;
class QueryDefs;
class QueryDef;
class Relations;
class Relation;
class Properties;
class Property;
class Database;
struct Counter;

struct FieldMeta;

namespace detail {
class Levels;
class RowSet;
class ServerRowSource;
class SqliteRowSource;
class SchemaStore;
}
namespace store {
class Connection;
class Statement;
}
namespace server {
struct Settings;
enum class ShopDatabase;
}
namespace detail {
// The store connection beneath an open database (3420 once it is closed),
// for the engine layer's objects written over the store's primitives.
store::Connection& storeOf(const Database& db);
// The same, null once the database is closed: for a store's own code, which
// tells its own connection from it (sqlite::fileOf, server::serverOf).
store::Connection* storeIfOpen(const Database& db);
}

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens (or with `create`, makes) a database file: 3024 when it is missing,
    // 3049 when it is not a database. Workspace::OpenDatabase is the usual way in.
    static std::shared_ptr<Database> open(const QString& path, bool readOnly = false, bool create = false);
    // Opens a file only to read it, leaving the folder exactly as it was:
    // where the file's write-ahead log holds nothing (or is not there), the
    // file is read as it stands without the log and shared-memory files a
    // reading connection would leave beside it. Nothing else may write the
    // file meanwhile (the caller makes sure nobody has the folder open).
    static std::shared_ptr<Database> openUnchanged(const QString& path);
    // Opens one of a shop's three databases on its server; 3146 naming where
    // it went (never the secret) when the server cannot be reached or refuses.
    // So far a server database runs Execute (all its forms), ExecuteEach, firstValue, DrawNumbers,
    // transactions, RecordsAffected, setBusyTimeout, its tables and their columns, objectName, and
    // recordsets over its tables and SQL text (keyed over tables, a copy otherwise); anything else
    // raises 3251.
    static std::shared_ptr<Database> openServer(const server::Settings& settings, server::ShopDatabase which);
    // Whether the database is a schema of the shop's server, not a file.
    bool onServer() const;
    // What its store does differently by its nature (Store.h).
    bool hasFeature(store::Feature feature) const;
    // On the server, how many times this database has waited for the
    // server's answer so far (a listing, a find or a save should take a few,
    // whatever the table's size); 0 for a file.
    quint64 serverRoundTrips() const;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path the database was opened with.
    QString Name() const { return m_name; }
    bool isOpen() const { return m_store != nullptr; }
    bool Updatable() const { return !m_readOnly; }
    // Closes the recordsets on this database and the connection; later use of
    // them raises 3420.
    void Close();

    // Runs an action statement (or several, or a stored query by name).
    // With dbFailOnError (128) it is all or nothing and raises the engine's error;
    // without it, rows that break a key or rule are skipped and nothing is raised.
    // dbSeeChanges (512) is accepted. Syntax and other errors always raise.
    void Execute(const QString& sql, int options = 0);
    // The same with values bound by name: a ":name" parameter (compared
    // without regard to case) wherever a value stands, so that typed or
    // scanned text never changes what the statement does; 3061 when a
    // parameter has no value. Unless told otherwise it fails whole and raises
    // (dbFailOnError), as a write the user asked for must. Answers the number
    // of rows changed, as RecordsAffected does afterwards.
    long Execute(const QString& sql, const QVariantMap& values, int options = dbFailOnError);
    // One action statement run once for each set of values, translated and
    // prepared once (a write of many rows through the same statement). The
    // runs stand or fall together and raise as Execute with dbFailOnError
    // does. Answers the rows each run changed, in order.
    QList<long> ExecuteEach(const QString& sql, const QList<QVariantMap>& values);
    // The same with each run's values bound by position: the first value to
    // the statement's first parameter, and so on (a bulk write of many rows,
    // without a name looked up for every value).
    QList<long> ExecuteEachByPosition(const QString& sql, const QList<QVariantList>& values);
    long RecordsAffected() const { return m_recordsAffected; }

    // A recordset of a table, a view or query definition (by name, any case), or
    // SQL text in the engine's dialect. Named parameters (":name") are bound
    // from `params`.
    std::shared_ptr<Recordset> OpenRecordset(const QString& source, int type = dbOpenDynaset, int options = 0,
                                             const QVariantMap& params = {});

    // A transaction on this database alone (nested levels are savepoints).
    // A transaction that reads rows and then writes by what it read locks
    // them as it reads them (dbLockRows). A rollback that fails
    // raises its error, and the whole transaction is then rolled back: no
    // level around it can commit a part of the failed work (its commit raises
    // 3034). dao::Transaction is the guard that callers use.
    void BeginTrans() { beginSavepoint(); }
    void CommitTrans();
    void Rollback();
    int transactionLevel() const;

    // Draws `count` numbers of a counter under the store's own lock: inside
    // the caller's transaction when there is one (the numbers are given back
    // if it rolls back), else as one write of its own. Answers the first; the
    // others follow it. A counter without its row, or holding Null unless it
    // counts Null as 0, raises 3021 and draws nothing. A counter that is the
    // greatest value of a column needs a transaction (3034 without one): the
    // numbers are the caller's while it lasts.
    qint64 DrawNumbers(const Counter& counter, qint64 count = 1);

    // The first column of the first row of one reading statement in the
    // engine's dialect, values bound by name; nothing when it answers no row.
    // A light read for a single value: no recordset is made.
    std::optional<QVariant> firstValue(const QString& sql, const QVariantMap& values = {});

    // How long a statement waits for another connection's lock before 3260
    // (the engine's busy timeout when the database was opened).
    void setBusyTimeout(int milliseconds);

    // Whether `sql` (in the engine's dialect) is one statement that only
    // reads, with at most a semicolon after it; nothing when the store cannot
    // make a statement of the text.
    std::optional<bool> isOneReadingStatement(const QString& sql);

    // The store's catalogue: its tables, views, indexes and triggers (the
    // engine layer's own objects left out), and the columns of a table or
    // view, in order.
    using ObjectKind = store::ObjectKind;
    QStringList objectNames(ObjectKind kind);
    bool hasObject(ObjectKind kind, const QString& name);
    QStringList columnNames(const QString& tableOrView);

    // The stamp a program leaves on the file's header: the program's own
    // number and the schema version it made the file to. Nothing when the
    // file carries another program's number (or none).
    std::optional<int> schemaStamp(int applicationId);
    void setSchemaStamp(int applicationId, int version);

    // The engine's own catalogue tables, read by the data manager and the
    // query builder: MSysObjects lists the tables (type 1) and the stored
    // queries (type 5) with flags 0; MSysQueries gives each stored query's
    // output columns (attribute 6) by name. Neither is stored in the file:
    // they are views of this connection, made when first asked for.
    void ensureSystemCatalogue();

    // Table, query and relation definitions and the database's properties
    // (one Schema per open database, made on first use).
    dao::Schema& schema();
    dao::TableDefs TableDefs();
    dao::QueryDefs QueryDefs();
    dao::Relations Relations();
    dao::Properties Properties();
    dao::TableDef CreateTableDef(const QString& name = QString(), int attributes = 0);
    dao::QueryDef CreateQueryDef(const QString& name = QString(), const QString& sql = QString());
    dao::Relation CreateRelation(const QString& name = QString(), const QString& table = QString(),
                            const QString& foreignTable = QString(), int attributes = 0);
    dao::Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant());

    // The stored name of a table or view, looked up without regard to case
    // (on the server, the name as it folds it).
    std::optional<QString> objectName(const QString& name, bool* isView = nullptr) const;
    // The text of the stored query `name` (on a file also a view made by
    // plain SQL); nothing when there is none.
    std::optional<QString> storedQuery(const QString& name);

    // A count that grows whenever the data of the file may have changed: by
    // the rows this connection wrote and, when `askOthers`, by a commit of
    // another connection seen since the last time (one more each). Recordsets
    // keep the values they read while it stands still.
    quint64 changeCount(bool askOthers);

    // Used by Workspace: one transaction level on this connection. The
    // outermost level takes the write lock at its start, waiting for another
    // connection's write to end within the busy timeout; inner levels are
    // savepoints.
    void beginSavepoint();
    void releaseSavepoint();
    void rollbackSavepoint();
    // The levels of this connection's transactions (what the guard holds on to).
    const std::shared_ptr<detail::Levels>& levels() const { return m_levels; }

private:
    Database() = default;
    static std::shared_ptr<Database> openFile(const QString& path, bool readOnly, bool create, bool unchanged);
    // The transaction levels over the store just opened.
    void keepLevels();
    friend class Recordset;
    friend class detail::RowSet;
    friend class detail::ServerRowSource;
    friend class detail::SqliteRowSource;
    friend StatementActions planStatements(Database& db, const QString& sql);
    friend store::Connection& detail::storeOf(const Database& db);
    friend store::Connection* detail::storeIfOpen(const Database& db);
    void attach(Recordset* rs) { m_recordsets.push_back(rs); }
    void detach(Recordset* rs);
    // The text of the stored query `sql` names, or `sql`.
    QString storedQueryText(const QString& sql);
    // Execute's run of a statement text (or a stored query's name).
    long executeText(const QString& text, const QVariantMap* values, bool failOnError);
    // ExecuteEach's runs: `bind` binds run `i`'s values and answers the
    // number of parameters left without one.
    QList<long> executeEach(const QString& sql, qsizetype runs,
                            const std::function<int(store::Statement&, qsizetype)>& bind);
    // The store of its definitions (made when first asked for), and the
    // rules and properties of a table's fields (keyed by the field's name in
    // lower case) as the store's catalogue and metadata tell them, read once
    // per table while the store's definitions stand (its DefinitionsMark).
    std::shared_ptr<detail::SchemaStore> definitions();
    QHash<QString, FieldMeta> fieldMeta(const QString& table);

    QString m_name;
    bool m_readOnly = false;
    long m_recordsAffected = 0;
    std::shared_ptr<detail::Levels> m_levels;
    // Grows with every rollback; the store's own count adds to it.
    quint64 m_changes = 0;
    std::vector<Recordset*> m_recordsets;
    std::unique_ptr<dao::Schema> m_schema;
    std::shared_ptr<store::Connection> m_store;
    std::shared_ptr<detail::SchemaStore> m_definitions;
    // The fields read of each table (by its name in lower case), and the
    // mark of the definitions they were read under.
    QHash<QString, QHash<QString, FieldMeta>> m_fields;
    std::optional<store::DefinitionsMark> m_fieldsMark;
};

} // namespace dao
