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
#include <memory>
#include <vector>

namespace dao::store {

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
};

class Connection {
public:
    virtual ~Connection() = default;
    // The name the errors give the store (a file's path, or where the server is
    // without its secret).
    virtual QString name() const = 0;
    // A statement of the engine's dialect; raises the engine's error for text
    // the store will not make a statement of.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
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
