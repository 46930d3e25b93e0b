// The change marks of a file: SQLite triggers after each row is written,
// switched off by a row of the writing transaction (see ChangeMarks.h).

#include "platform/dao/ChangeMarks.h"

#include "platform/dao/SqlText.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/dao/sqlite/SqliteStore.h"

#include <QtCore/QStringList>

namespace dao {

namespace {

// While it holds a row, this connection's writes are its replication's own.
const char* const kSwitch = "qz_unmarked_writes";

QString markName(const QString& table, const char* what)
{
    return QStringLiteral("qz_mark_") + table + QLatin1Char('_') + QLatin1String(what);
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

// The file's switch: a row of this connection's transaction in the switch table.
const char* const kFileUnmarkedOn =
    "CREATE TABLE IF NOT EXISTS qz_unmarked_writes (Writer INTEGER); INSERT INTO qz_unmarked_writes (Writer) VALUES (1)";
const char* const kFileUnmarkedOff = "DELETE FROM qz_unmarked_writes";

} // namespace

void store::SqliteConnection::ensureChangeMarks(const std::shared_ptr<detail::Levels>& levels)
{
    SqliteFile file(open(), m_fileName);
    // The tables with the three fields that lack a mark, or the switch.
    const QStringList unmarked = file.column(QStringLiteral(
        "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' "
            "AND (SELECT count(*) FROM pragma_table_info(m.name) p "
            "     WHERE lower(p.name) IN ('inmaster', 'datelastchanged', 'uniqueguid')) = 3 "
            "AND (NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_insert') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_update') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master s WHERE s.type = 'table' AND s.name = 'qz_unmarked_writes'))"));
    if (unmarked.isEmpty()) { return; }
    Transaction transaction(levels);
    file.each(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Writer INTEGER)").arg(QLatin1String(kSwitch)));
    for (const QString& table : unmarked) {
        file.each(markSql(table, "insert", "INSERT"));
        file.each(markSql(table, "update", "UPDATE"));
    }
    transaction.commit();
}

void store::SqliteConnection::markWrites(bool on)
{
    SqliteFile(open(), m_fileName).each(QLatin1String(on ? kFileUnmarkedOff : kFileUnmarkedOn));
}

void setUnmarkedWrites(SqliteFile& file, bool on)
{
    file.each(QLatin1String(on ? kFileUnmarkedOn : kFileUnmarkedOff));
}

} // namespace dao
