#pragma once
// The store beneath the engine's objects: a SQLite file on this computer, or
// a schema of the shop's PostgreSQL server. The object model (Database, its
// transactions, its statements, counters and catalogue) is written once over
// what a store gives here, and each store gives only its primitives: make a
// statement from the engine's dialect (translated by the store's own target
// of the dialect, in one place), bind values, step through the rows, the rows
// a run changed, a count that grows when the data may have changed, the
// transaction verbs and the lock a counter without a row is drawn under, and
// the catalogue's table and column names. Errors leave a store already as the
// engine's numbers.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Schema;
struct StatementActions;
struct WritableView;
}
namespace dao::detail {
class Levels;
class SchemaStore;
}

namespace dao::store {

// What stores do differently by their nature, asked where the engine's work
// depends on it (as a driver is asked what it has).
enum class Feature {
    // A statement that fails is undone whole by the store and leaves the
    // transaction around it as it was (a file); a server's failure ends the
    // transaction, so a statement that may fail runs at a level of its own.
    FailedStatementLeavesTransaction,
    // The outermost transaction takes the write lock at its start: a write
    // outside one runs in one of its own, so that it waits there for another
    // connection's write instead of finding it in its way halfway.
    WriteLockAtBegin,
    // A reading works out (and sends) its whole result before its first
    // row: a reading of one value asks for one row.
    WholeResultFirst,
    // The store tells each action a statement would take as it makes the
    // statement (a file's authorizer): the engine's plans and guards of
    // statements are the store's answers. Where it tells none, what a
    // statement does is read from its words.
    TellsActions,
    // The store keeps names in one case of its own (the server folds them):
    // a name as the caller wrote it is nearer the name as made than the
    // store's.
    FoldsNames,
    // The store is a schema of the shop's server, not a file: what the
    // engine's objects still ask as a whole (Database::onServer) until each
    // difference is a feature of its own.
    Server,
    // The store keeps views of its own over the tables (the masked views of
    // the numbers a right unmasks): a statement that changes a table sets
    // them aside and makes them again.
    OwnViewsOverTables,
    // The store keeps the workgroup's logins and their passwords itself (a
    // server's roles): a user's row holds no password, and a user's rights
    // are also the login's memberships.
    KeepsLogins,
    // A statement made to skip (Connection::statements) leaves out by
    // itself the rows that break a key or rule of their table (a file's
    // OR IGNORE). Where not, one refused for such a row is run again a row
    // at a time at levels of their own.
    SkipsBrokenRows,
};

// What a store counts the changes of its definitions by (each store its
// own counts): what was read of the definitions stands while it stays.
using DefinitionsMark = std::array<qint64, 3>;

// The kinds of objects of a store's catalogue.
enum class ObjectKind { Table, View, Index, Trigger };

// A column of a statement's result as the store describes it: its name, the
// base table and column it reads (empty for an expression), and the engine's
// type code and size of the column there (0 when only the value tells).
struct ResultColumn {
    QString name;
    QString table;
    QString origin;
    int type = 0;
    int size = 0;
};

// One statement of a store, made once and run any number of times.
class Statement {
public:
    virtual ~Statement() = default;
    // The parameters, in order: a ":name" parameter by its name (without the
    // colon), a positional one by an empty name.
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;
    // Binds parameter `index` (from 0) for the next run; a null QVariant is Null.
    virtual void bind(int index, const QVariant& value) = 0;
    // Binds every named parameter from `values` (names compared without
    // regard to case); answers how many had no value.
    virtual int bindByName(const QVariantMap& values);
    // Every parameter back to Null, and the statement to the start of its rows.
    virtual void reset() = 0;
    // The first call runs the statement; each call moves to its next row.
    // False once there is no row (a statement that answers none).
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    // A value of the row the statement stands on, as the engine's types know
    // it: whole numbers, doubles, Currency, QDateTime, text, bytes, Null.
    virtual QVariant value(int column) const = 0;
    // The rows the last run changed.
    virtual long changes() const = 0;
    // The result's columns, once the statement ran (also when it gave no
    // row); nothing where the store cannot tell.
    virtual std::vector<ResultColumn> resultColumns() const { return {}; }
    // Whether the last run changed the store's definitions, or may have (a
    // definition that failed partway): what was read of them, and of the
    // rows they shape, is read again (Connection::definitionsChanged).
    virtual bool changedDefinitions() const { return false; }
};

// The statements one text of the engine's dialect makes in a store's terms,
// made one at a time: a statement may call for those before it to have run
// (a table made by one, written by the next).
class Statements {
public:
    virtual ~Statements() = default;
    // The next statement, made now; null after the last.
    virtual std::unique_ptr<Statement> next() = 0;
    // Whether no statement follows the one `next` gave last.
    virtual bool atEnd() const = 0;
    // The statement `next` gave last in the engine's dialect, to be run
    // again a row at a time; empty where the store makes its statements
    // skip by themselves (Feature::SkipsBrokenRows).
    virtual QString dialectText() const { return QString(); }
};

// A store's guard of the actions of statements (see StatementGuard): while
// it stands, an action outside those let through fails its statement.
class ActionGuard {
public:
    virtual ~ActionGuard() = default;
    // The first action refused, in words; empty when none was.
    virtual QString refused() const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // The name the errors give the store (a file's path, or where the server is
    // without its secret).
    virtual QString name() const = 0;
    virtual bool hasFeature(Feature feature) const = 0;
    // A statement of the engine's dialect; raises the engine's error for text
    // the store will not make a statement of.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // The same for a statement the caller runs again and again (a counter
    // drawn): a store may keep it made for the next time, where looking for
    // it costs less than making it.
    virtual std::unique_ptr<Statement> prepareKept(const QString& sql) { return prepare(sql); }
    // The statements of a text of the engine's dialect of one statement or
    // several (see Database::Execute), the way Execute runs them: `skipping`
    // makes each in the store's form that leaves out the rows that break a
    // key or rule, where the store has one (Feature::SkipsBrokenRows); a
    // store may keep a text run again and again made for the next time.
    // Unless the store makes them its own way, the dialect's statements of
    // the text apart, each made as it is asked for.
    virtual std::unique_ptr<Statements> statements(const QString& sql, bool skipping);
    // A statement changed the definitions (Statement::changedDefinitions):
    // the change count grows, so that recordsets read again what they
    // read. A store that counts it its own way (the server's snapshot moves
    // with every definition made) tells no statement's change.
    virtual void definitionsChanged() {}
    // Statements in the store's own terms, without values: the transaction
    // verbs and the layer's own statements, never outside text.
    virtual void runNative(const char* sql) = 0;
    // Whether a transaction is open on the connection.
    virtual bool inTransaction() = 0;
    // The verb that opens an outermost transaction. A file's takes the write
    // lock at its start; a server's rows are locked as they are written.
    virtual const char* beginVerb() const = 0;
    // Inside a transaction: no other connection adds to `table` until it ends
    // (numbers drawn after a column's greatest value stay this one's).
    virtual void lockForNumbers(const QString& table) = 0;
    // Inside a transaction: a lock named `key` among every connection of the
    // store, held until the transaction ends. A store whose transaction holds
    // the whole store's write lock has it already.
    virtual void lockKey(const QString& key) = 0;
    // How long a statement waits for another connection's lock before 3260.
    virtual void setLockWait(int milliseconds) = 0;
    // A count that grows whenever the data may have changed: by this
    // connection's writes, and with `askOthers` by another connection's
    // commit seen since the last time.
    virtual quint64 changeCount(bool askOthers) = 0;
    // Whether another connection's commits were asked for (changeCount with
    // `askOthers`) less than `milliseconds` ago; a store where asking costs
    // nothing says no.
    virtual bool askedWithin(qint64 milliseconds) const
    {
        Q_UNUSED(milliseconds);
        return false;
    }
    // The store's tables (the layer's own left out) and a table's columns, in order.
    virtual QStringList tableNames() = 0;
    virtual QStringList columnNames(const QString& table) = 0;
    // The catalogue (see Database::objectNames, hasObject and objectName).
    virtual QStringList objectNames(ObjectKind kind) = 0;
    virtual bool hasObject(ObjectKind kind, const QString& name) = 0;
    virtual std::optional<QString> objectName(const QString& name, bool* isView) = 0;
    // The stamp of the program and its schema version (see Database::schemaStamp).
    virtual std::optional<int> schemaStamp(int applicationId) = 0;
    virtual void setSchemaStamp(int applicationId, int version) = 0;
    // The engine's own catalogue tables (see Database::ensureSystemCatalogue).
    virtual void ensureSystemCatalogue() = 0;
    // The store of the definitions (SchemaStore.h) of a database over this
    // connection; `levels` are the database's transaction levels.
    virtual std::shared_ptr<detail::SchemaStore> schemaStore(const std::shared_ptr<detail::Levels>& levels) = 0;
    // A mark that moves whenever the definitions may have changed (by this
    // connection or another's commit); nothing where the store cannot tell
    // it now: what is read of them is then read again each time.
    virtual std::optional<DefinitionsMark> definitionsMark() = 0;
    // The text of the stored query `name` (see Database::storedQuery). A
    // store that cannot read it alone asks `definitions` (the database's
    // Schema, made when first asked for).
    virtual std::optional<QString> storedQuery(const QString& name, const std::function<Schema&()>& definitions);
    // Whether `sql` is one statement that only reads, as the store tells it;
    // nothing where the store cannot make a statement of the text, or tells
    // no kinds of statements (the engine's plan of it tells then).
    virtual std::optional<bool> isOneReadingStatement(const QString& sql)
    {
        static_cast<void>(sql);
        return std::nullopt;
    }
    // Where the store tells each action a statement would take
    // (Feature::TellsActions): what the statements of `sql` (the engine's
    // dialect) would do, made without running any (see planStatements), and
    // a guard that, while it stands, refuses every action outside
    // `allowedKinds` and every action never let through (see
    // StatementGuard). A store that tells none plans nothing and guards
    // nothing: the statements' words tell what they do.
    virtual StatementActions planActions(const QString& sql);
    virtual std::unique_ptr<ActionGuard> guardActions(unsigned allowedKinds)
    {
        static_cast<void>(allowedKinds);
        return nullptr;
    }
    // The store's other schemas, which a name's qualifier would reach beyond
    // the database (on the server, the shop's other databases and its own
    // catalogue); none where the store has no such neighbours.
    virtual QStringList otherSchemas() { return {}; }
    // The marks that tell replication a row changed (ChangeMarks.h): made
    // on every table with the replication fields that lacks them, in a
    // transaction at `levels`; and whether this connection's writes are
    // marked from here on, inside its transaction.
    virtual void ensureChangeMarks(const std::shared_ptr<detail::Levels>& levels) = 0;
    virtual void markWrites(bool on) = 0;
    // The write triggers of a view (WritableViews.h), made where they are
    // missing over the view's `columns`; and a trigger an earlier version
    // of the program put on a view, dropped where it is.
    virtual bool makeViewWritable(const WritableView& view, const QStringList& columns,
                                  const std::shared_ptr<detail::Levels>& levels) = 0;
    virtual void dropFormerTrigger(const QString& name, const std::shared_ptr<detail::Levels>& levels) = 0;
    // How many times the connection waited for the store's answer; 0 where
    // an answer costs no wait.
    virtual quint64 roundTrips() const { return 0; }
    // Readings sent ahead together and kept for their first reading (see
    // ListsTogether); a store where a reading costs no wait reads none ahead.
    virtual void readTogether(const QStringList& statements) { static_cast<void>(statements); }
    virtual void forgetReadAhead() {}
    // Makes the store's own indexes the engine's indexes call for (see
    // ensureStoreIndexes), in a transaction at `levels`; a store without any
    // has nothing to do.
    virtual void matchStoreIndexes(const std::shared_ptr<detail::Levels>& levels) { static_cast<void>(levels); }
    // The column a keyed recordset tells the rows of `table` by: a whole
    // number that stays with its row while the row lives (a file's rowid;
    // on the server the table's whole-number key, or its hidden key column).
    // Empty where the table has none: its rows are read as a copy.
    virtual QString rowKey(const QString& table)
    {
        static_cast<void>(table);
        return QString();
    }
};

} // namespace dao::store
