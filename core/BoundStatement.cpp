#include "core/BoundStatement.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/ValueConvert.h"

#include <sqlite3.h>

namespace {

// Finalizes the statement however the run ends.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
};

const QVariant* valueOf(const QVariantMap& values, const QString& name)
{
    const auto exact = values.constFind(name);
    if (exact != values.constEnd()) { return &exact.value(); }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) { return &it.value(); }
    }
    return nullptr;
}

} // namespace

long ExecuteBound(dao::Database& db, const QString& sql, const QVariantMap& values)
{
    sqlite3* handle = db.handle();
    if (!handle) { dao::raise(dao::Err::ObjectClosed); }

    const QByteArray text = dao::dialect::toSqlite(sql).toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &prepared, nullptr) != SQLITE_OK) {
        dao::raiseSqliteError(handle, db.Name());
    }
    const Statement stmt(prepared);
    if (!stmt.get()) { dao::raise(dao::Err::InvalidOperation); }

    int missing = 0;
    const int count = sqlite3_bind_parameter_count(stmt.get());
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt.get(), i);
        const QVariant* value = name ? valueOf(values, QString::fromUtf8(name + 1)) : nullptr;
        if (!value) {
            ++missing;
            continue;
        }
        dao::bindValue(stmt.get(), i, 0, *value);
    }
    if (missing > 0) { dao::raise(dao::Err::TooFewParameters, QString::number(missing)); }

    // One statement stands or falls as a whole: SQLite undoes a failed one.
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) { dao::raiseSqliteError(handle, db.Name()); }
    return static_cast<long>(sqlite3_changes(handle));
}
