#pragma once
// Logging on to the shop's server before its databases are opened: whether
// the server answers, takes the role and its secret, and has the database,
// each told apart so that the person is told what to check. No message names
// the secret.

#include <QtCore/QString>

namespace dao::server {

struct Settings;

// Why a logon failed.
enum class LogonFailure {
    Unreachable,   // nothing answers at the address and port
    Refused,       // the role or its secret was refused
    Locked,        // the role may not log on (NOLOGIN): locked out
    NoDatabase,    // the server has no such database
    Tls,           // the secure connection could not be made as the TLS mode asks
    Settings,      // the settings are incomplete or not understood
    Full,          // every connection the server allows is in use
    Starting,      // the server is starting up or shutting down
    Other,
};

// The engine's number of every failed logon ("ODBC--call failed.").
constexpr long kLogonFailed = 3146;

// The engine's number of a connection to the server that ended while in use
// ("ODBC--connection failed."): its description says what became of the work
// under way (nothing of a save that was not committed; a save whose commit
// the server never confirmed may or may not have been made) and that the next
// action connects again.
constexpr long kConnectionLost = 3151;

// Logs on to the server the settings name and off again. A failure raises
// kLogonFailed with a description that names what to check (the address and
// port; the role and the password file; the database name; the TLS mode and
// root certificate), and `failure`, when given, says which.
void checkLogon(const Settings& settings, LogonFailure* failure = nullptr);

// What to tell a person when libpq refused a logon with `why`: what
// happened and what to check or do; `kind` says which failure it was.
QString logonFailureText(const Settings& settings, const QString& why, LogonFailure* kind);

// What to tell a person whose session the server ended and who cannot log
// on again with the login and password the settings hold, because the server
// refuses that login now (`kind` Refused or Locked: locked out, removed, or
// given another password since): no wait makes it answer otherwise. With
// `saving`, the save under way was not made. Empty for any other failure.
QString loginRefusedText(const Settings& settings, LogonFailure kind, bool saving);

// The password file libpq reads for these settings: the one they name, else
// the one PGPASSFILE names, else ".pgpass" in the user's home folder.
QString passFileOf(const Settings& settings);
// One field of a password file line, escaped as libpq reads it (':' and '\\').
QByteArray passFileField(const QString& field);

// The password file's text with the secret of the settings' host, port,
// database and role put in: a line for the same four replaced, every other
// line kept as it was. ":" and "\" in a field are escaped as libpq reads them.
QByteArray passFileWithSecret(const QByteArray& text, const Settings& settings, const QString& secret);

} // namespace dao::server
