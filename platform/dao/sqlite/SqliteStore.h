#pragma once
// A SQLite file as a store of the engine layer (see Store.h): the connection
// of an open database (opened and closed here, with the second connection
// that only reads and the statements kept for the next run), or a connection
// borrowed from a SqliteFile or the workgroup file, never closed here.

#include "platform/dao/Store.h"
#include "platform/dao/sqlite/WalIndexWatch.h"

#include <QtSql/QSqlDatabase>

struct sqlite3;
struct sqlite3_stmt;

namespace dao::store {

class SqliteConnection final : public Connection {
public:
    // A connection its owner opened and closes.
    SqliteConnection(sqlite3* handle, QString fileName) : m_handle(handle), m_fileName(std::move(fileName)) {}
    // Opens (or with `create`, makes) the file at `path` for an open
    // Database named `name` (see Database::open and openUnchanged); raises
    // the engine's error, having closed what it opened.
    static std::shared_ptr<SqliteConnection> openFile(const QString& path, const QString& name, bool readOnly,
                                                      bool create, bool unchanged);
    // Opens (or with `create`, makes) a small file of the engine's own at
    // `path` (a workgroup's), read and written through this connection
    // alone and closed with it; raises the engine's error.
    static std::unique_ptr<SqliteConnection> openPlainFile(const QString& path, bool create);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_handle; }
    // The Qt SQL connection over the same handle (the definitions' store
    // reads through it); none for a borrowed connection.
    QSqlDatabase qtConnection() const { return m_qt; }
    // The connection is gone: every primitive raises 3420 from here on.
    void forget() { m_handle = nullptr; }

    // A second connection to the file that only reads, for recordsets that
    // read their rows as they are visited: a statement left open on it
    // between calls holds nothing this connection needs (the file is in WAL
    // mode) and does not keep this connection on the data as it was. Null
    // where the file cannot have one (not in WAL mode, in memory) or where
    // this connection has temporary objects the other would not see.
    sqlite3* readerHandle();
    // The file's data version (PRAGMA data_version): it moves with every
    // commit of another connection; -2 when it cannot be read.
    qint64 readDataVersion();

    QString name() const override { return m_fileName; }
    bool hasFeature(Feature feature) const override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    // An open database's statement is translated once and kept made while
    // the definitions stay as they are (each look asks the file's schema
    // version, a statement of its own).
    std::unique_ptr<Statement> prepareKept(const QString& sql) override;
    // The file's statements as SQLite splits the translated text: a
    // statement is made only once those before it ran (a table made by one
    // is there for the next), and made to skip, a row that breaks a key or
    // rule is left out where the others stay (OR IGNORE).
    std::unique_ptr<Statements> statements(const QString& sql, bool skipping) override;
    void definitionsChanged() override;
    void runNative(const char* sql) override;
    bool inTransaction() override;
    const char* beginVerb() const override { return "BEGIN IMMEDIATE"; }
    // The transaction holds the file's write lock from its start already.
    void lockForNumbers(const QString&) override {}
    void lockKey(const QString&) override {}
    void setLockWait(int milliseconds) override;
    quint64 changeCount(bool askOthers) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    // Every table of a file keys its rows by rowid.
    QString rowKey(const QString&) override { return QStringLiteral("rowid"); }
    QStringList objectNames(ObjectKind kind) override;
    bool hasObject(ObjectKind kind, const QString& name) override;
    std::optional<QString> objectName(const QString& name, bool* isView) override;
    std::optional<int> schemaStamp(int applicationId) override;
    void setSchemaStamp(int applicationId, int version) override;
    void ensureSystemCatalogue() override;
    std::optional<bool> isOneReadingStatement(const QString& sql) override;
    StatementActions planActions(const QString& sql) override;
    std::unique_ptr<ActionGuard> guardActions(unsigned allowedKinds) override;
    std::shared_ptr<detail::SchemaStore> schemaStore(const std::shared_ptr<detail::Levels>& levels) override;
    // The file's schema version, its data version (another connection's
    // commits) and this process's writes of the layer's metadata.
    std::optional<DefinitionsMark> definitionsMark() override;
    // A file's stored query (also a view made by plain SQL) is read without
    // making its definitions' objects.
    std::optional<QString> storedQuery(const QString& name, const std::function<Schema&()>& definitions) override;
    void ensureChangeMarks(const std::shared_ptr<detail::Levels>& levels) override;
    void markWrites(bool on) override;
    bool makeViewWritable(const WritableView& view, const QStringList& columns,
                          const std::shared_ptr<detail::Levels>& levels) override;
    void dropFormerTrigger(const QString& name, const std::shared_ptr<detail::Levels>& levels) override;

private:
    SqliteConnection() = default;
    sqlite3* open() const;
    void close();
    void exec(const char* sql);
    QString pragmaText(const char* sql);
    std::optional<unsigned> pagerVersion() const;
    bool othersUnseenSinceAsked() const;

    sqlite3* m_handle = nullptr;
    QString m_fileName;
    quint64 m_changes = 0;
    qint64 m_totalChanges = -1;
    qint64 m_dataVersion = -1;
    // The file's own count of changes when the data version was last read.
    std::optional<unsigned> m_pagerVersion;
    // What an open database's own connection has besides its handle.
    bool m_owned = false;
    // A plain file's connection closes its handle.
    bool m_closesHandle = false;
    QString m_connectionName;
    QSqlDatabase m_qt;
    sqlite3_stmt* m_dataVersionStatement = nullptr;
    bool m_walMode = false;
    sqlite3* m_reader = nullptr;
    bool m_readerFailed = false;
    sqlite3_stmt* m_temporaryObjects = nullptr;
    // Whether another connection may have committed since the data version
    // was last read (a file in WAL mode; null otherwise).
    std::unique_ptr<WalIndexWatch> m_walWatch;
};

} // namespace dao::store

namespace dao {
class Database;
}
namespace dao::sqlite {

// The file's connection beneath an open database of a file (null for one of
// the shop's server, or once closed): for the SQLite store's own code.
store::SqliteConnection* fileOf(const Database& db);

// The transaction levels of a connection its owner opened and closes.
std::shared_ptr<detail::Levels> borrowedLevels(sqlite3* handle, QString fileName);

} // namespace dao::sqlite
