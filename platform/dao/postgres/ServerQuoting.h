#pragma once
// Names and texts the program writes into a statement for a PostgreSQL
// server (the shop's or the stores' master), quoted here alone. A statement
// that takes values binds them ($1, :name); what a statement cannot bind (a
// role, a schema or a table in a definition, a text inside a function's
// body, a statement printed for psql) is quoted by these, whoever typed it.
//
// The quoting is libpq's (PQescapeIdentifier, PQescapeLiteral) for the text
// the program sends, which is UTF-8; it needs no connection, so that a
// statement printed for someone to run elsewhere is quoted the same way.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace dao::server {

// A name as the server reads it: always in double quotes (the server folds
// a bare name to lower case, and may reserve it), a double quote doubled.
QByteArray quotedIdentifier(const QString& name);

// A text as the server reads it whatever its standard_conforming_strings:
// in single quotes, a quote doubled; a text that holds a backslash is
// written " E'...'" with the backslash doubled.
QByteArray quotedLiteral(const QString& text);

// A function's or a DO block's body between dollar quotes whose tag the
// body does not hold, so that no name quoted inside it ends the body.
QByteArray dollarQuoted(const QByteArray& body);

} // namespace dao::server
