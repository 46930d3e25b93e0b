#include "platform/dao/sqlite/Catalogue.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <sqlite3.h>

namespace dao::detail::catalogue {

namespace {

const char* typeOf(Kind kind)
{
    switch (kind) {
    case Kind::Table: return "table";
    case Kind::View: return "view";
    case Kind::Index: return "index";
    case Kind::Trigger: return "trigger";
    }
    return "table";
}

Kind kindOf(const char* type)
{
    if (qstrcmp(type, "view") == 0) { return Kind::View; }
    if (qstrcmp(type, "index") == 0) { return Kind::Index; }
    if (qstrcmp(type, "trigger") == 0) { return Kind::Trigger; }
    return Kind::Table;
}

QString text(sqlite3_stmt* statement, int column)
{
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return value ? QString::fromUtf8(value) : QString();
}

// A statement on the catalogue, finalized when it goes.
class Reading {
public:
    Reading(sqlite3* db, const char* sql)
    {
        if (db) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    }
    ~Reading() { sqlite3_finalize(m_statement); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    sqlite3_stmt* get() const { return m_statement; }
    bool next() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    void bind(int index, const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        if (m_statement) { sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT); }
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

Object objectOf(sqlite3_stmt* row)
{
    return Object{text(row, 0), kindOf(reinterpret_cast<const char*>(sqlite3_column_text(row, 1))), text(row, 2),
                  text(row, 3)};
}

} // namespace

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) { return nullptr; }
    return *static_cast<sqlite3* const*>(handle.constData());
}

QList<Object> objects(sqlite3* db, Kind kind, bool engineObjects)
{
    Reading q(db, "SELECT name, type, sql, tbl_name FROM sqlite_master WHERE type = ?1 "
                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND (?2 OR name NOT LIKE 'qz\\_%' ESCAPE '\\') "
                  "ORDER BY name COLLATE NOCASE");
    if (q.get()) {
        sqlite3_bind_text(q.get(), 1, typeOf(kind), -1, SQLITE_STATIC);
        sqlite3_bind_int(q.get(), 2, engineObjects ? 1 : 0);
    }
    QList<Object> found;
    while (q.next()) { found.append(objectOf(q.get())); }
    return found;
}

QStringList names(sqlite3* db, Kind kind, bool engineObjects)
{
    QStringList found;
    for (const Object& object : objects(db, kind, engineObjects)) { found.append(object.name); }
    return found;
}

std::optional<Object> find(sqlite3* db, const QString& name, std::initializer_list<Kind> kinds)
{
    Reading q(db, "SELECT name, type, sql, tbl_name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
                  "ORDER BY name = ?1 DESC");
    q.bind(1, name);
    while (q.next()) {
        const Object object = objectOf(q.get());
        for (const Kind kind : kinds) {
            if (object.kind == kind) { return object; }
        }
    }
    return std::nullopt;
}

bool hasTables(sqlite3* db, const QStringList& wanted)
{
    Reading q(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    QStringList found;
    while (q.next()) { found.append(text(q.get(), 0)); }
    for (const QString& name : wanted) {
        if (!found.contains(name, Qt::CaseInsensitive)) { return false; }
    }
    return true;
}

QStringList columns(sqlite3* db, const QString& tableOrView)
{
    Reading q(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    q.bind(1, tableOrView);
    QStringList found;
    while (q.next()) { found.append(text(q.get(), 0)); }
    return found;
}

std::optional<QList<DeclaredColumn>> resultColumns(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    QList<DeclaredColumn> columns;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        columns.append({QString::fromUtf8(sqlite3_column_name(stmt, i)), QString::fromUtf8(sqlite3_column_decltype(stmt, i))});
    }
    sqlite3_finalize(stmt);
    return columns;
}

} // namespace dao::detail::catalogue
