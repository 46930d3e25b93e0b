#pragma once
// Where the shop's server is and which of a shop's databases a connection
// works in: what the program keeps in its settings and hands to the engine
// layer to open a database of the server (Database::openServer). The
// connection itself is the server store's (postgres/PostgresStore.h).

#include <QtCore/QString>

class QSettings;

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
    // How long, in seconds, a workstation waits for the server in silence:
    // for a logon, and for an answer before it looks whether the server
    // still works on the request (AnswerWait.h). A shop's network answers in
    // milliseconds; a statement that runs longer is waited for all the same.
    int answerWait = 10;

    bool isComplete() const { return !host.isEmpty() && !database.isEmpty() && !role.isEmpty(); }
    QString schemaOf(ShopDatabase which) const;
    // Where a connection goes, without the secret: "role@host:port/database".
    QString describe() const;
    // answerWait in milliseconds, at least two seconds (libpq's least
    // connect timeout).
    int answerWaitMilliseconds() const;

    // Group "Server" of the program's settings: Host, Port, Database, Role,
    // Password, PassFile, SSLMode, SSLRootCert, DataSchema, SystemSchema,
    // ContractsSchema, AnswerWait.
    static Settings fromSettings(QSettings& settings);
    void save(QSettings& settings) const;
};

} // namespace dao::server
