// The engine's own catalogue tables on a file: temporary views of its
// connection (the server's are made in PostgresStore.cpp).

#include "platform/dao/sqlite/SqliteStore.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/runtime/AppError.h"

namespace dao {

namespace {

// Names of the store's own tables and of the engine layer's metadata tables.
const char* const kOwnTables = "s.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND s.name NOT LIKE 'qz\\_%' ESCAPE '\\'";

// Whether the store's catalogue `schemaName` holds an object of `type` named `name`.
bool hasCatalogueObject(SqliteFile& connection, const char* schemaName, const char* type, const char* name)
{
    try {
        return connection
            .firstValue(QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = ?1 AND name = ?2")
                            .arg(QLatin1String(schemaName)),
                        {QLatin1String(type), QLatin1String(name)})
            .has_value();
    } catch (const AppError&) {
        // A catalogue that cannot be read fails the making of the views
        // below with the store's own error.
        return false;
    }
}

} // namespace

void store::SqliteConnection::ensureSystemCatalogue()
{
    SqliteFile connection(open(), m_fileName);
    if (hasCatalogueObject(connection, "temp", "view", "MSysObjects")) { return; }
    const bool queries = hasCatalogueObject(connection, "main", "table", "qz_querydefs");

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
    connection.each(QString::fromUtf8(objects));
    connection.each(QString::fromUtf8(columns));
}

} // namespace dao
