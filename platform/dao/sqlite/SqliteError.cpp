#include "platform/dao/sqlite/SqliteError.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/SqlText.h"

#include <QtCore/QRegularExpression>
#include <QtSql/QSqlError>
#include <sqlite3.h>

namespace dao {

bool isConstraintError(int code)
{
    return (code & 0xff) == SQLITE_CONSTRAINT;
}

namespace {

// The name after "constraint failed: " ("T.Field" -> "Field").
QString constraintSubject(const QString& message)
{
    const int colon = message.lastIndexOf(QLatin1String(": "));
    if (colon < 0) { return QString(); }
    QString subject = message.mid(colon + 2).trimmed();
    const int comma = subject.indexOf(u',');
    if (comma >= 0) { subject = subject.left(comma); }
    const int dot = subject.lastIndexOf(u'.');
    return dot >= 0 ? subject.mid(dot + 1) : subject;
}

} // namespace

void raiseSqliteError(int code, const QString& message, const QString& fileName)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_CONSTRAINT) {
        // The rules a table definition writes (Required, zero-length, size,
        // number columns) are told apart by their constraint text.
        if (const auto failure = constraintFailure(message)) {
            if (failure->number == Err::DuplicateKey) { raise(Err::DuplicateKey); }
            raise(failure->number, failure->field);
        }
        if (message.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive)
            || message.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)
            || code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY
            || code == SQLITE_CONSTRAINT_ROWID) {
            raise(Err::DuplicateKey);
        }
        if (code == SQLITE_CONSTRAINT_NOTNULL || message.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive)) {
            raise(Err::FieldRequired, constraintSubject(message));
        }
        if (code == SQLITE_CONSTRAINT_CHECK || message.contains(QLatin1String("CHECK constraint"), Qt::CaseInsensitive)) {
            raise(Err::ValidationRule, constraintSubject(message));
        }
        // A write a trigger refuses (a view's write that would move its row,
        // or has no row to join): the engine's validation error, as on the
        // server, and so skipped with the other rows that break a rule.
        if (code == SQLITE_CONSTRAINT_TRIGGER) { raiseWith(Err::ValidationRule, message); }
        raiseWith(Err::ReservedError, message);
    }
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) { raise(Err::DamagedFile, fileName); }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) { raise(Err::RecordLocked); }
    if (primary == SQLITE_READONLY) { raise(Err::NotUpdatable); }
    // A table made by SELECT ... INTO or CREATE TABLE whose name is taken.
    static const QRegularExpression tableExists(QStringLiteral("^table \"?(.+?)\"? already exists$"));
    if (const auto m = tableExists.match(message); m.hasMatch()) { raise(Err::ObjectExists, m.captured(1)); }
    static const QLatin1String noSuchTable("no such table: ");
    const int at = message.indexOf(noSuchTable);
    if (at >= 0) {
        QString name = message.mid(at + noSuchTable.size()).trimmed();
        const int dot = name.indexOf(u'.');
        if (name.startsWith(QLatin1String("main.")) && dot >= 0) { name = name.mid(dot + 1); }
        raise(Err::NoSuchObject, name);
    }
    raiseWith(Err::ReservedError, message);
}

namespace {

// "no such column: [T.]Name": the name as written in the statement, in any of
// its quotings, each part.
QRegularExpression namePattern(const QString& reported)
{
    QStringList parts;
    for (const QString& part : reported.split(u'.')) {
        const QString p = QRegularExpression::escape(part);
        parts << QStringLiteral("(?:\\[") + p + QStringLiteral("\\]|\"") + p + QStringLiteral("\"|`") + p
                     + QStringLiteral("`|") + p + u')';
    }
    return QRegularExpression(QStringLiteral("(?<![\\w.\\]\"`$])") + parts.join(QStringLiteral("\\s*\\.\\s*"))
                                  + QStringLiteral("(?![\\w\\[\"`$])"),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

void raisePrepareError(sqlite3* db, const QString& sql, const QString& fileName)
{
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    static const QLatin1String noSuchColumn("no such column: ");
    if (message.startsWith(noSuchColumn)) {
        // The engine reads every name it cannot find as a parameter: count
        // them, each put out of the way in turn.
        QString text = sql;
        QStringList names;
        QString current = message.mid(noSuchColumn.size()).trimmed();
        while (names.size() < 64 && !names.contains(current, Qt::CaseInsensitive)) {
            names << current;
            const QString replaced = QString(text).replace(namePattern(current), QStringLiteral("NULL"));
            if (replaced == text) { break; }
            text = replaced;
            const QByteArray utf8 = text.toUtf8();
            sqlite3_stmt* stmt = nullptr;
            const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
            sqlite3_finalize(stmt);
            const QString next = QString::fromUtf8(sqlite3_errmsg(db));
            if (rc == SQLITE_OK || !next.startsWith(noSuchColumn)) { break; }
            current = next.mid(noSuchColumn.size()).trimmed();
        }
        raise(Err::TooFewParameters, QString::number(names.size()));
    }
    if ((code & 0xff) == SQLITE_ERROR
        && (message.contains(QLatin1String("syntax error")) || message == QLatin1String("incomplete input"))) {
        QString keyword = sqltext::leadingKeyword(sql);
        if (keyword == QLatin1String("WITH")) { keyword = QStringLiteral("SELECT"); }
        if (const long number = statementSyntaxError(keyword)) { raise(number); }
    }
    raiseSqliteError(code, message, fileName);
}

void raiseSqliteError(sqlite3* db, const QString& fileName)
{
    raiseSqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), fileName);
}

void raiseSqlError(const QSqlError& error, const QString& fileName)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    raiseSqliteError(ok ? code : SQLITE_ERROR, error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                     fileName);
}

void execOrRaise(sqlite3* db, const char* sql, const QString& fileName)
{
    if (!db) { raise(Err::ObjectClosed); }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        raiseSqliteError(sqlite3_extended_errcode(db), text, fileName);
    }
}

} // namespace dao
