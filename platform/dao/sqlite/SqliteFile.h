#pragma once
// One SQLite connection on a database file outside the engine's Database:
// a file checked before it is opened, repaired, compacted, backed up or kept
// as a replica. It runs statements in SQLite's own dialect with values bound
// by position, copies a whole file through SQLite's backup, reads the file's
// catalogue, and raises the engine's errors. Inside the engine layer it can
// also lend itself to the connection of an open Database, for the few
// statements the engine's dialect has no words for (pragmas, SQLite's own
// catalogue).

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class Database;
struct StoredValue;
namespace detail {
class Levels;
}

class SqliteFile {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    // Opens the file; raises the engine's error for it when it cannot be
    // opened. `busyMs` is how long a statement waits for another connection's
    // lock. The errors name the file as `reportedName` when one is given.
    SqliteFile(const QString& path, Mode mode, int busyMs, const QString& reportedName = QString());
    // The connection of an open database, borrowed: closing this leaves it open.
    explicit SqliteFile(Database& db);
    // Lends itself to a connection its owner keeps open and closes (`name`
    // names it in errors).
    SqliteFile(sqlite3* handle, const QString& name);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Opens the file or answers nothing, with SQLite's message in `message`.
    static std::unique_ptr<SqliteFile> tryOpen(const QString& path, Mode mode, int busyMs, QString* message = nullptr);

    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The name the errors give the file.
    QString path() const { return m_path; }

    // Runs every statement of `sql`, with `values` bound by position to each
    // one that takes parameters; `row` receives each row a statement answers
    // (integers as qlonglong, reals as double, text as QString, a blob as
    // QByteArray, Null as a null QVariant).
    void each(const QString& sql, const QVariantList& values = {},
              const std::function<void(const QVariantList& row)>& row = nullptr);
    // The first row of one statement (empty when it answers none).
    QVariantList firstRow(const QString& sql, const QVariantList& values = {});
    // The first column of the first row of one statement; nothing when it
    // answers no row.
    std::optional<QVariant> firstValue(const QString& sql, const QVariantList& values = {});
    // The first column of every row of one statement, as text.
    QStringList column(const QString& sql, const QVariantList& values = {});
    // The first column of the first row as text (empty when there is none).
    QString text(const QString& sql, const QVariantList& values = {}) { return firstRow(sql, values).value(0).toString(); }

    // The file's tables (SQLite's and the engine layer's own left out), in
    // name order; whether it has one of that name (any case); the columns of
    // a table or view, in order.
    QStringList tableNames();
    bool hasTable(const QString& name);
    QStringList columns(const QString& tableOrView);

    // The rows of one reading statement in SQLite's own dialect, a row at a
    // time, each value as it is stored: for work that streams a whole table
    // without making a value of the engine's of each field. Nothing, with
    // SQLite's message in `message`, when the statement cannot be made.
    class Rows;
    std::unique_ptr<Rows> rows(const QString& sql, QString* message);

    // Whether SQLite reads `sql` (in its own dialect) as one statement that
    // changes nothing, with at most a semicolon after it; nothing when it
    // cannot prepare the text.
    std::optional<bool> isOneReadingStatement(const QString& sql);

    // Replaces the whole of this file with `source`'s pages, in one
    // transaction of this file.
    void copyFrom(SqliteFile& source);

    // Whether the last statement failed because the file is damaged or no
    // database at all.
    bool lastErrorIsDamagedFile() const;
    // SQLite's message for the last failed call on this connection.
    QString lastMessage() const;

    // Raises the connection's last error as the engine's error.
    [[noreturn]] void fail(sqlite3_stmt* stmt = nullptr);

    // The connection's transaction levels, for dao::Transaction.
    const std::shared_ptr<detail::Levels>& levels();

private:
    SqliteFile() = default;
    sqlite3_stmt* prepare(const char*& tail, const char* end, const QVariantList& values);

    sqlite3* m_db = nullptr;
    bool m_owned = true;
    QString m_path;
    std::shared_ptr<detail::Levels> m_levels;
};

class SqliteFile::Rows {
public:
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    int columnCount() const;
    // The engine's type code of a column as its table declares it
    // (typeFromDeclared; an expression declares none).
    int declaredType(int column) const;
    // Moves to the next row: false at the end, or when the reading failed
    // (error() then says why).
    bool next();
    // A value of the row it stands on; text and bytes point into memory
    // that the next move gives back.
    StoredValue value(int column) const;
    // SQLite's message when the reading failed; empty otherwise.
    QString error() const { return m_error; }

private:
    friend class SqliteFile;
    Rows(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    QString m_error;
};

} // namespace dao
