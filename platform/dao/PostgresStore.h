#pragma once
// The shop's PostgreSQL server as a store of the engine layer (see Store.h).
// The three databases of a data folder are three schemas of one server
// database; a connection works in one of them. The settings name the server
// as the stores' master link does: address, port, database, role, the secret
// from a libpq password file or the settings, TLS mode and root certificate.
// The secret goes to libpq alone: no message, description or log names it.
//
// What differs from a file, chosen here:
// - text columns are citext, so that =, <>, ordering, unique indexes and Like
//   compare without regard to case; the shop database is made with ICU's root
//   locale, whose case folding covers accented letters. (A nondeterministic
//   ICU collation would do the same for =, but this server version refuses
//   Like and pattern matching on such a collation, and the engine's dialect
//   relies on both.)
// - a transaction takes no lock at its start; rows are locked as they are
//   written, a counter's row by the UPDATE that draws from it, and a counter
//   that is a column's greatest value by a lock of its table.
// - a lock not had within the wait (lock_timeout) is 3260; a deadlock and a
//   serialization failure likewise leave the transaction to be tried again.

#include "platform/dao/Store.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>
#include <utility>

class QSettings;
struct pg_conn;

namespace dao::server {

// One of the three databases of a shop.
enum class ShopDatabase { Data, System, Contracts };

struct Settings {
    QString host;
    int port = 5432;
    QString database;
    QString role;
    QString password;           // empty when a password file holds the secret
    QString passFile;           // a libpq password file
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;        // certificate authority for "verify-ca"/"verify-full"
    QString dataSchema = QStringLiteral("quenzar_data");
    QString systemSchema = QStringLiteral("quenzar_system");
    QString contractsSchema = QStringLiteral("quenzar_contracts");

    bool isComplete() const { return !host.isEmpty() && !database.isEmpty() && !role.isEmpty(); }
    QString schemaOf(ShopDatabase which) const;
    // Where a connection goes, without the secret: "role@host:port/database".
    QString describe() const;

    // Group "Server" of the program's settings: Host, Port, Database, Role,
    // Password, PassFile, SSLMode, SSLRootCert, DataSchema, SystemSchema,
    // ContractsSchema.
    static Settings fromSettings(QSettings& settings);
    void save(QSettings& settings) const;
};

// A libpq connection to the server `settings` name, with the server
// `options` given (a fixed text of the program's, never a setting's); null
// with libpq's message in `why` (which names the host, never the secret)
// when it cannot be had. Each setting goes to libpq as a value of its own,
// so that nothing in one can add a keyword.
pg_conn* connectLibpq(const Settings& settings, const QByteArray& options, QString* why);

// The name each connection of the program gives the server
// (application_name), so that the shop's roster can tell the workstations
// apart: "Quenzar", the computer's name and the account's login name,
// separated by blanks. The server keeps 63 bytes of it.
QString connectionName();

// Whether a name may be a schema of the shop: letters, digits and "_", not
// starting with a digit.
bool isPlainName(const QString& name);

class PostgresConnection final : public store::Connection {
public:
    // Connects to the server and works in `which`'s schema; 3146 naming where
    // it went (never the secret) when the server cannot be reached or refuses.
    PostgresConnection(const Settings& settings, ShopDatabase which);
    ~PostgresConnection() override;

    // Makes what a shop database needs before its tables: the case-blind
    // text type and the three schemas (as a role that may make them).
    static void prepareShopDatabase(const Settings& settings);

    void close();
    bool isOpen() const { return m_conn != nullptr; }
    // How many times this connection has waited for the server's answer
    // since it was made (the logon's own exchange not counted).
    quint64 roundTrips() const;
    QString schema() const { return m_schema; }

    QString name() const override { return m_name; }
    std::unique_ptr<store::Statement> prepare(const QString& sql) override;
    void runNative(const char* sql) override;
    bool inTransaction() override;
    const char* beginVerb() const override { return "BEGIN"; }
    void lockForNumbers(const QString& table) override;
    void setLockWait(int milliseconds) override;
    quint64 changeCount(bool askOthers) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    // The hidden key column "__qz_key" where a table has one, else a
    // whole-number column that is not Null and alone unique (its primary key
    // first).
    QString rowKey(const QString& table) override;

    // The schema's views and indexes (the layer's own left out).
    QStringList viewNames();
    QStringList indexNames();
    // The stamp the schema carries, as a file carries it in its header: the
    // program that made it and the version of its tables; none when another
    // program's or none was set.
    std::optional<int> schemaStamp(int applicationId);
    void setSchemaStamp(int applicationId, int version);

    // For the statements of this store: a write seen.
    void noteWrite() { ++m_changes; }
    // For the descriptions of results: the table and column a column of
    // table `tableOid` numbered `column` is, and the name of a type. Kept
    // until the definitions change.
    std::pair<QString, QString> columnOrigin(unsigned int tableOid, int column);
    QString typeName(unsigned int typeOid);
    void forgetDefinitions();

    struct Conn;

private:
    QStringList textColumn(const char* sql, const QList<QByteArray>& values);
    Conn* m_conn = nullptr;
    QString m_name;
    QString m_schema;
    quint64 m_changes = 0;
    QByteArray m_snapshot;
    QHash<unsigned int, QHash<int, std::pair<QString, QString>>> m_origins;
    QHash<unsigned int, QString> m_typeNames;
    QHash<QString, QString> m_rowKeys;
};

} // namespace dao::server
