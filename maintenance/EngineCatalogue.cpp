#include "maintenance/EngineCatalogue.h"

#include "platform/dao/Database.h"
#include "platform/dao/SqliteError.h"

#include <sqlite3.h>

namespace maintenance {

namespace {

// Names of SQLite's own tables and of the engine layer's metadata tables.
const char* const kOwnTables = "s.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND s.name NOT LIKE 'qz\\_%' ESCAPE '\\'";

bool hasTable(sqlite3* handle, const char* name)
{
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

bool hasTempView(sqlite3* handle, const char* name)
{
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM temp.sqlite_schema WHERE type = 'view' AND name = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

void exec(dao::Database& db, const QByteArray& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db.handle(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        dao::raiseSqliteError(sqlite3_extended_errcode(db.handle()), text, db.Name());
    }
}

} // namespace

void ensureEngineCatalogue(dao::Database& db)
{
    sqlite3* handle = db.handle();
    if (!handle || hasTempView(handle, "MSysObjects")) { return; }
    const bool queries = hasTable(handle, "qz_querydefs");

    QByteArray objects = QByteArrayLiteral(
        "CREATE TEMP VIEW MSysObjects (Id, Name, Type, Flags, DateCreate, DateUpdate, Connect, Database) AS "
        "SELECT s.rowid, s.name, 1, 0, NULL, NULL, NULL, NULL FROM main.sqlite_schema s "
        "WHERE s.type = 'table' AND ") + kOwnTables;
    if (queries) {
        objects += " UNION ALL SELECT -q.rowid, q.name, 5, 0, NULL, NULL, NULL, NULL FROM main.qz_querydefs q";
    }
    QByteArray columns = QByteArrayLiteral(
        "CREATE TEMP VIEW MSysQueries (ObjectId, Attribute, Expression, Name1, Name2) AS ");
    if (queries) {
        columns += "SELECT -q.rowid, 6, c.name, NULL, NULL FROM main.qz_querydefs q "
                   "JOIN main.sqlite_schema v ON v.type = 'view' AND v.name = q.name, pragma_table_info(q.name) c";
    } else {
        columns += "SELECT NULL, NULL, NULL, NULL, NULL WHERE 0";
    }
    exec(db, objects);
    exec(db, columns);
}

} // namespace maintenance
