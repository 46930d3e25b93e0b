// The server's refusals and failed calls in the engine's terms.

#include "platform/dao/postgres/PostgresWire.h"
#include "platform/dao/StatementGuard.h"

namespace dao::server {

[[noreturn]] void callFailed(const QString& detail)
{
    raiseWith(kCallFailed, QStringLiteral("ODBC--call failed. %1").arg(detail));
}

namespace {

// A relation the engine enforces broken (a foreign key of the server): 3201
// naming the table whose row is missing when the statement added or changed
// a row that refers to it, 3200 naming the table whose rows refer to the row
// when the statement deleted it or changed its key. The server names the
// referring table; what the statement did tells the side, whatever language
// the server's messages are in.
[[noreturn]] void raiseRelationError(const PGresult* result, const QString& sql)
{
    const QString referring = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
    const QString keyword = sqltext::leadingKeyword(sql);
    bool referringSide = keyword == QLatin1String("INSERT");
    if (keyword == QLatin1String("UPDATE")) {
        // The table updated: a name bare, in brackets or in double quotes.
        static const QRegularExpression target(QStringLiteral("^\\s*UPDATE\\s+(?:\\[([^\\]]+)\\]|\"([^\"]+)\"|(\\w+))"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = target.match(sql);
        const QString updated = m.captured(1) + m.captured(2) + m.captured(3);
        referringSide = updated.compare(referring, Qt::CaseInsensitive) == 0;
    }
    if (!referringSide) { raise(Err::HasRelatedRecords, referring); }
    // The table referred to: the last name the server's detail quotes, else
    // the relation's own name.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\"[^\"]*$"));
    const QString detail = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
    const auto m = quoted.match(detail);
    raise(Err::RelatedRecordRequired,
          m.hasMatch() ? m.captured(1) : QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME)));
}

// What the person's login may not do, in words: the server refuses what a
// right does not give (taken away in the user maintenance, at once and in
// windows already open too), and its own words name the object in lower
// case, in its terms. The engine's number for a want of permission.
[[noreturn]] void raiseNoRight(const PGresult* result, const QString& sql)
{
    const QString primary = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    static const QRegularExpression object(
        QStringLiteral("^(permission denied for|must be owner of|new row violates row-level security policy for) "
                       "(?:table|view|relation|sequence|schema|function) \"?([^\"\\s]+)"));
    const QRegularExpressionMatch m = object.match(primary);
    // The program's own refusals on the server (its functions) are told in
    // its own words.
    if (!m.hasMatch()) { raiseWith(Err::NoPermission, primary); }
    QString name = m.captured(2);
    // The name as the statement writes it, where it does.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = word.globalMatch(sql); it.hasNext();) {
        const QString written = it.next().captured(0);
        if (written.compare(name, Qt::CaseInsensitive) == 0) {
            name = written;
            break;
        }
    }
    const QString keyword = sqltext::leadingKeyword(sql).toUpper();
    QString what = keyword == QLatin1String("INSERT")   ? QStringLiteral("add rows to")
                   : keyword == QLatin1String("UPDATE") ? QStringLiteral("change the rows of")
                   : keyword == QLatin1String("DELETE") ? QStringLiteral("delete rows of")
                   : keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                       ? QStringLiteral("read")
                       : QStringLiteral("do this with");
    QString rows;
    if (m.captured(1).startsWith(QLatin1String("must be owner"))) {
        what = QStringLiteral("change the definition of");
        rows = QStringLiteral(" (only the shop's owner may)");
    } else if (m.captured(1).startsWith(QLatin1String("new row"))) {
        rows = QStringLiteral(" (this row: the rights of your user cover only some rows of it)");
    }
    raiseWith(Err::NoPermission,
              QStringLiteral("You may not %1 '%2'%3: the rights of your user do not give it. A right taken away in "
                             "the user maintenance is refused at once, in windows already open too. Nothing was "
                             "changed by it; ask the shop's manager for the right.")
                  .arg(what, name, rows));
}

} // namespace

// The engine's error for a statement the server refused, by its SQLSTATE.
// `cut` says why a wait for the answer was cut short, where one was.
[[noreturn]] void raiseResultError(const PGresult* result, PGconn* conn, const QString& sql, const QString& cut)
{
    if (!result && conn && PQstatus(conn) == CONNECTION_BAD) {
        // Only the reading connection gets here: what it reads changes nothing.
        raiseWith(kConnectionLost,
                  QStringLiteral("The connection to the shop's server ended while rows were read (%1). Nothing was "
                                 "changed: try again, the next action connects again.")
                      .arg(cut.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).section(u'\n', 0, 0).trimmed() : cut));
    }
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (state == "23505") { raise(Err::DuplicateKey); }
    if (state == "23502") {
        const QString column = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_COLUMN_NAME));
        const QString table = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
        raise(Err::FieldRequired, table.isEmpty() ? column : table + u'.' + column);
    }
    if (state == "23514") {
        // A check of a field's rule (SchemaStoreServer.cpp) names the field.
        const QString check = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
        for (const auto& [prefix, number] : {std::pair{kZeroLengthCheck, Err::ZeroLengthString},
                                             std::pair{kSizeCheck, Err::FieldTooSmall}}) {
            if (check.startsWith(QLatin1String(prefix))) { raise(number, check.mid(int(qstrlen(prefix)))); }
        }
    }
    if (state == "23503") { raiseRelationError(result, sql); }
    if (state == "23514") { raiseWith(Err::ValidationRule, message); }
    // A lock not had within the wait, a deadlock, a serialization failure:
    // nothing was written, and the work can be tried again.
    if (state == "55P03" || state == "40P01" || state == "57014") { raise(Err::RecordLocked); }
    if (state == "40001") { raise(Err::DataChanged); }
    if (state == "42P01") {
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\" does not exist"));
        raise(Err::NoSuchObject, relation.match(message).captured(1));
    }
    if (state == "42P07") {
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\" already exists"));
        raise(Err::ObjectExists, relation.match(message).captured(1));
    }
    if (state == "42501") { raiseNoRight(result, sql); }
    // The engine reads a name it cannot find as a parameter without a value.
    if (state == "42703") { raise(Err::TooFewParameters, QStringLiteral("1")); }
    if (state == "42803") {
        // A field beside totals that is neither grouped nor totalled: named
        // as the statement writes it, where the server qualifies it.
        static const QRegularExpression field(QStringLiteral("\"(?:[^\".]+\\.)?([^\"]+)\""));
        const QRegularExpressionMatch m =
            field.match(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
        if (m.hasMatch()) { raise(Err::NotInAggregate, m.captured(1)); }
    }
    if (state == "42601") {
        QString keyword = sqltext::leadingKeyword(sql);
        if (keyword == QLatin1String("WITH")) { keyword = QStringLiteral("SELECT"); }
        if (const long number = statementSyntaxError(keyword)) { raise(number); }
    }
    // A statement the server cannot read or run as written: the statement's
    // fault, told with the server's own words, as a file tells its own.
    if (state.startsWith("42")) { raiseWith(Err::ReservedError, message); }
    if (state == "25006") { raise(Err::NotUpdatable); }
    // The engine's runtime errors from its functions on the server (PostgresFunctions.h).
    if (state == "22012") { raiseRuntimeError(RuntimeError::DivisionByZero); }
    if (state == "22023") { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    if (state == "22004") { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    if (state == "22003") { raiseRuntimeError(RuntimeError::Overflow); }
    if (state == "22018") { raiseRuntimeError(RuntimeError::TypeMismatch); }
    // The engine's number for a Like pattern it cannot read.
    if (state == "2201B") { raiseWith(93, QStringLiteral("Invalid pattern string")); }
    // A call that failed is the connection's or the server's trouble: no
    // answer, a connection that ended or was refused, a server that stopped,
    // ran out of room or broke. Anything else the server refused is the
    // statement's fault, told with the server's own words.
    const bool failedCall = state.isEmpty() || state.startsWith("08") || state.startsWith("28")
                            || state.startsWith("3D") || state.startsWith("3F") || state.startsWith("53")
                            || state.startsWith("57") || state.startsWith("58") || state.startsWith("XX");
    if (!failedCall) { raiseWith(Err::ReservedError, message); }
    callFailed(message);
}

} // namespace dao::server
