#pragma once
// The link from a store to its master, a PostgreSQL server. The store's
// settings name the server, the role and its secret; the link sends a
// statement written in the engine's dialect, translated by the engine layer,
// with its values bound, never spliced into the text. Two sources: "dbData"
// and "dbSystem", each a schema of the master's database; any other source
// name reaches nothing.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <memory>
#include <optional>

class QSettings;

namespace replication {

// Error number of a statement the master refused or a link that failed
// (the engine's "ODBC--call failed.").
constexpr long kMasterCallFailed = 3146;

struct MasterSettings {
    QString host;               // address or host name of the master
    int port = 5432;
    QString database;           // the master's database
    QString role;               // the store's login role
    QString password;           // its secret, held in memory; empty when the password file holds it
    QString passFile;           // a libpq password file (empty: the user's own, ~/.pgpass)
    QString sslMode = QStringLiteral("prefer"); // TLS whenever the server offers it
    QString sslRootCert;        // certificate authority for "verify-ca"/"verify-full"

    bool isComplete() const { return !host.isEmpty() && !database.isEmpty() && !role.isEmpty(); }
    // Where the link goes, without the secret: "role@host:port/database".
    QString describe() const;

    // Group "Replication" of the program's settings: MasterHost, MasterPort,
    // MasterDatabase, MasterRole, MasterPassFile, MasterSSLMode (when unset,
    // "verify-full" where MasterSSLRootCert names a root certificate, else
    // "prefer"), MasterSSLRootCert. The password is never kept there: a
    // "MasterPassword" an older installation left is read only while it
    // could not be moved out (moveMasterPasswordOut).
    static MasterSettings fromSettings(QSettings& settings);
    // The program's own settings, a password found in them moved out first
    // and the person told so once.
    static MasterSettings fromSettings();
    // Writes the settings above; a password goes to the password file
    // (core/ShopServer.h keepSecret), never to the settings.
    void save(QSettings& settings) const;
};

// What moveMasterPasswordOut did with a "MasterPassword" of the settings.
struct PasswordMove {
    QString file;  // the password file it went to; empty when none was moved
    QString error; // why it stayed in the settings; empty when it did not
};

// Moves a store's password that the settings keep (older installations
// did) into the libpq password file the link reads (MasterPassFile, else
// the user's own), readable by the user alone, and takes it out of the
// settings. Nothing when the settings keep none.
PasswordMove moveMasterPasswordOut(QSettings& settings);

// A master's answer to a query, with the columns as the master names them
// (lower case) and values as the engine gives them (dao/PostgresValues.h):
// money as Currency, dates as date values, flags -1/0.
struct MasterRows {
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString& name) const; // without regard to case; -1 when absent
    QVariant value(int row, const QString& name) const;
    int count() const { return int(rows.size()); }
};

// The schema of the master's database that holds a source's tables.
QString masterSchemaOf(const QString& odbcSource);

// What a try to reach the master found: its server answered; the settings
// name no master (its address, database or role missing); the address is no
// name this computer can look up; the address refused the connection (nothing
// listens there, or the server takes none); nothing answered within the wait;
// something took the connection but began no session with the exchange's TLS
// settings (no master's server there, or its certificate not the one this
// workstation trusts); no network leads there.
enum class MasterReach { Reached, NotSet, UnknownAddress, Refused, NoAnswer, NoSession, NoNetwork };

// Whether this computer reaches the master the settings name as the exchange
// reaches it (its address, port and TLS settings), waiting at most
// `waitMilliseconds` for each step: the address is connected to, then the
// server is asked to begin a session, which it answers before any logon (no
// secret is sent). A master not named is not tried.
MasterReach reachMaster(const MasterSettings& settings, int waitMilliseconds);

// The lines the main window shows for a finding of reachMaster on the master
// of `settings`: where the master answered, that the connection is there and
// the local network leads to it; otherwise what the test found, naming the
// master's address and port, so that no line claims a connection the test
// did not make.
QStringList connectionStateLines(MasterReach reach, const MasterSettings& settings, int waitMilliseconds);

class MasterLink {
public:
    explicit MasterLink(MasterSettings settings);
    ~MasterLink();
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    const MasterSettings& settings() const { return m_settings; }

    // Rows of a SELECT; no value (not an empty set) when the answer has no
    // row or the source is neither "dbData" nor "dbSystem". Values are bound
    // to the statement's :name parameters.
    std::optional<MasterRows> QueryMaster(const QString& odbcSource, const QString& sql,
                                          const QVariantMap& values = {});
    // A statement that returns no rows; answers the rows it changed. Nothing
    // is sent for another source name (0). A refusal raises kMasterCallFailed.
    long ExecuteOnMaster(const QString& odbcSource, const QString& sql, const QVariantMap& values = {});

    // A statement in the master's own terms run once for many rows: each of
    // its parameters ($1, $2, ...) is one column of `rows`, bound as one
    // array, so thousands of rows travel in one round trip and a handful of
    // bound values, never spliced into the text. The statement unnests them
    // (`unnest($1::integer[], $2::text[])`). Rows of the answer as QueryMaster
    // gives them; a refusal raises kMasterCallFailed.
    std::optional<MasterRows> queryForRows(const QString& odbcSource, const QString& sql,
                                           const QList<QVariantList>& rows, int columns);

    // A statement in the master's own terms, run as written: the owner's
    // statements that make the master's tables and the stores' roles, made by
    // the program, never from outside text.
    void executeNative(const QString& odbcSource, const QString& sql);
    // The hash the master keeps for a role's password, made here, so that the
    // secret itself never travels in a statement (nor lands in the server's log).
    QString passwordHash(const QString& odbcSource, const QString& role, const QString& password);

    // One transaction on a source's connection.
    void begin(const QString& odbcSource);
    void commit(const QString& odbcSource);
    void rollback(const QString& odbcSource);

    // Whether the connection of a source runs over TLS (after it was used).
    bool usesTls(const QString& odbcSource);
    // Connects a source now; raises kMasterCallFailed when the master cannot be reached.
    void connect(const QString& odbcSource);

private:
    struct Connection;
    Connection* connectionOf(const QString& odbcSource);
    MasterSettings m_settings;
    QString m_refused; // why the master could not be reached: not tried again by this link
    std::unique_ptr<Connection> m_data;
    std::unique_ptr<Connection> m_system;
};

} // namespace replication
