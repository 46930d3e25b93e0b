#include "platform/dao/ChangeMarks.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/SqliteFile.h"
#include "platform/runtime/AppError.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QStringList>

namespace dao {

namespace {

// While it holds a row, this connection's writes are its replication's own.
const char* const kSwitch = "qz_unmarked_writes";

QString markName(const QString& table, const char* what)
{
    return QStringLiteral("qz_mark_") + table + QLatin1Char('_') + QLatin1String(what);
}

void run(Database& db, const QString& sql)
{
    SqliteFile(db).each(sql);
}

QStringList column(Database& db, const char* sql)
{
    return SqliteFile(db).column(QString::fromLatin1(sql));
}

// The change's time in the canonical form the engine keeps dates in (a date
// at midnight without its time), and a new GUID in the braced form of the
// program's own (clsGUID).
const char* const kNow = "CASE WHEN time('now', 'localtime') = '00:00:00' THEN date('now', 'localtime') "
                         "ELSE datetime('now', 'localtime') END";
const char* const kNewGuid =
    "'{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89AB', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)) || '}'";

QString markSql(const QString& table, const char* what, const char* event)
{
    const QString t = sqltext::quoteIdentifier(table);
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN NOT EXISTS (SELECT 1 FROM %4) BEGIN "
                          "UPDATE %3 SET DateLastChanged = %5, InMaster = 0, "
                          "UniqueGUID = coalesce(nullif(NEW.UniqueGUID, ''), %6) WHERE rowid = NEW.rowid; END")
        .arg(sqltext::quoteIdentifier(markName(table, what)), QLatin1String(event), t, QLatin1String(kSwitch),
             QLatin1String(kNow), QLatin1String(kNewGuid));
}

} // namespace

const char* const kUnmarkedWritesOn =
    "CREATE TABLE IF NOT EXISTS qz_unmarked_writes (Writer INTEGER); INSERT INTO qz_unmarked_writes (Writer) VALUES (1)";
const char* const kUnmarkedWritesOff = "DELETE FROM qz_unmarked_writes";

void ensureChangeMarks(Database& db)
{
    // A shop's server is no store's file: replication marks the changes of
    // a store's folder only, and the server keeps none.
    if (!db.isOpen() || !db.Updatable() || db.onServer()) { return; }
    // The tables with the three fields that lack a mark, or the switch.
    const QStringList unmarked = column(
        db, "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' "
            "AND (SELECT count(*) FROM pragma_table_info(m.name) p "
            "     WHERE lower(p.name) IN ('inmaster', 'datelastchanged', 'uniqueguid')) = 3 "
            "AND (NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_insert') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_update') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master s WHERE s.type = 'table' AND s.name = 'qz_unmarked_writes'))");
    if (unmarked.isEmpty()) { return; }
    Transaction transaction(db);
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Writer INTEGER)").arg(QLatin1String(kSwitch)));
    for (const QString& table : unmarked) {
        run(db, markSql(table, "insert", "INSERT"));
        run(db, markSql(table, "update", "UPDATE"));
    }
    transaction.commit();
}

UnmarkedWrites::UnmarkedWrites(Database& db) : m_db(db)
{
    if (db.transactionLevel() == 0) {
        raiseWith(Err::ReservedError, QStringLiteral("Unmarked writes need a transaction of their own."));
    }
    if (db.onServer()) { return; }
    run(db, QLatin1String(kUnmarkedWritesOn));
    m_on = true;
}

UnmarkedWrites::~UnmarkedWrites()
{
    // A rollback undoes the switch with everything else; after a commit it
    // must not stay on.
    if (!m_on || !m_db.isOpen()) { return; }
    try {
        run(m_db, QLatin1String(kUnmarkedWritesOff));
    } catch (const AppError&) {
        // A destructor cannot raise. The switch is a row of the transaction,
        // which its own guard rolls back after a failure, taking the row too.
    }
}

void UnmarkedWrites::end()
{
    if (!m_on) { return; }
    run(m_db, QLatin1String(kUnmarkedWritesOff));
    m_on = false;
}

} // namespace dao
