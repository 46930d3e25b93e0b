#include "platform/dao/sqlite/Authorizer.h"

#include <sqlite3.h>

namespace dao::detail {

void setAuthorizer(sqlite3* handle, AuthorizerCall call, void* context)
{
    sqlite3_set_authorizer(handle, call, call ? context : nullptr);
}

std::optional<QString> makeEachStatement(sqlite3* handle, const QString& sql, const std::function<void()>& before,
                                         const std::function<void(const QString&)>& made)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    while (p < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        before();
        if (sqlite3_prepare_v2(handle, p, static_cast<int>(end - p), &stmt, &tail) != SQLITE_OK) {
            return QString::fromUtf8(p, static_cast<int>(end - p));
        }
        const QString statement = QString::fromUtf8(p, static_cast<int>(tail - p));
        p = tail;
        if (!stmt) { continue; }
        sqlite3_finalize(stmt);
        made(statement);
    }
    return std::nullopt;
}

} // namespace dao::detail
