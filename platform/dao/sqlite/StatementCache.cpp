#include "platform/dao/sqlite/StatementCache.h"

#include <QtCore/QHash>
#include <cstring>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>

namespace dao::detail {

namespace {

// Statements kept for one connection at most; the oldest go first.
constexpr std::size_t kKeptPerConnection = 48;

// A kept statement with the hash of its text: a taker looks through the
// hashes, and at the text only of a statement whose hash is the one it asks
// for (each text is memory of its own, seldom in the processor's caches).
struct KeptStatement {
    std::size_t hash = 0;
    sqlite3_stmt* statement = nullptr;
};

std::size_t textHash(const char* text, std::size_t size) { return qHash(QByteArrayView(text, static_cast<qsizetype>(size))); }

struct Kept {
    sqlite3_stmt* versionStatement = nullptr;
    qint64 version = -1;                // the schema version the statements were made on
    std::deque<KeptStatement> statements;   // oldest first
    qint64 translationsVersion = -1;
    QHash<QString, QString> translations;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<sqlite3*, Kept> byHandle;
};

Cache& cache()
{
    // Never destroyed: statements may be given back while statics are torn down.
    static auto* kept = new Cache;
    return *kept;
}

qint64 readVersion(sqlite3* handle, Kept& kept)
{
    if (!kept.versionStatement
        && sqlite3_prepare_v3(handle, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &kept.versionStatement,
                              nullptr) != SQLITE_OK) {
        sqlite3_finalize(kept.versionStatement);
        kept.versionStatement = nullptr;
        return -1;
    }
    qint64 version = -1;
    if (sqlite3_step(kept.versionStatement) == SQLITE_ROW) { version = sqlite3_column_int64(kept.versionStatement, 0); }
    sqlite3_reset(kept.versionStatement);
    return version;
}

void finalizeAll(Kept& kept)
{
    for (const KeptStatement& made : kept.statements) { sqlite3_finalize(made.statement); }
    kept.statements.clear();
}

} // namespace

std::size_t keptTextHash(const QByteArray& sql) { return textHash(sql.constData(), static_cast<std::size_t>(sql.size())); }

sqlite3_stmt* takeKeptStatement(sqlite3* handle, const QByteArray& sql)
{
    return takeKeptStatement(handle, sql, keptTextHash(sql), -1);
}

sqlite3_stmt* takeKeptStatement(sqlite3* handle, const QByteArray& sql, std::size_t hash, qint64 schemaSeen)
{
    Cache& c = cache();
    const std::lock_guard lock(c.mutex);
    Kept& kept = c.byHandle[handle];
    const qint64 version = schemaSeen >= 0 && schemaSeen == kept.version ? schemaSeen : readVersion(handle, kept);
    if (version != kept.version || version < 0) {
        // Made on other definitions: none of them is used again.
        finalizeAll(kept);
        kept.version = version;
        return nullptr;
    }
    for (auto it = kept.statements.rbegin(); it != kept.statements.rend(); ++it) {
        if (it->hash != hash) { continue; }
        const char* text = sqlite3_sql(it->statement);
        if (text && std::strlen(text) == static_cast<std::size_t>(sql.size())
            && std::memcmp(text, sql.constData(), static_cast<std::size_t>(sql.size())) == 0) {
            sqlite3_stmt* statement = it->statement;
            kept.statements.erase(std::next(it).base());
            return statement;
        }
    }
    return nullptr;
}

void giveBackStatement(sqlite3_stmt* statement)
{
    if (!statement) { return; }
    sqlite3* handle = sqlite3_db_handle(statement);
    Cache& c = cache();
    {
        const std::lock_guard lock(c.mutex);
        const auto found = c.byHandle.find(handle);
        if (found != c.byHandle.end() && found->second.version >= 0) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            Kept& kept = found->second;
            const char* text = sqlite3_sql(statement);
            kept.statements.push_back({text ? textHash(text, std::strlen(text)) : 0, statement});
            if (kept.statements.size() > kKeptPerConnection) {
                sqlite3_finalize(kept.statements.front().statement);
                kept.statements.pop_front();
            }
            return;
        }
    }
    sqlite3_finalize(statement);
}

void forgetKeptStatements(sqlite3* handle)
{
    if (!handle) { return; }
    Cache& c = cache();
    const std::lock_guard lock(c.mutex);
    const auto found = c.byHandle.find(handle);
    if (found == c.byHandle.end()) { return; }
    finalizeAll(found->second);
    sqlite3_finalize(found->second.versionStatement);
    c.byHandle.erase(found);
}

std::optional<QString> keptTranslation(sqlite3* handle, const QString& source)
{
    Cache& c = cache();
    const std::lock_guard lock(c.mutex);
    Kept& kept = c.byHandle[handle];
    const qint64 version = readVersion(handle, kept);
    if (version != kept.translationsVersion || version < 0) {
        kept.translations.clear();
        kept.translationsVersion = version;
        return std::nullopt;
    }
    const auto found = kept.translations.constFind(source);
    if (found == kept.translations.constEnd()) { return std::nullopt; }
    return *found;
}

void keepTranslation(sqlite3* handle, const QString& source, const QString& translated)
{
    constexpr qsizetype kKeptTranslations = 128;
    Cache& c = cache();
    const std::lock_guard lock(c.mutex);
    Kept& kept = c.byHandle[handle];
    if (kept.translationsVersion < 0) { return; }
    if (kept.translations.size() >= kKeptTranslations) { kept.translations.clear(); }
    kept.translations.insert(source, translated);
}

qint64 schemaVersionOf(sqlite3* handle)
{
    Cache& c = cache();
    const std::lock_guard lock(c.mutex);
    const auto found = c.byHandle.find(handle);
    if (found != c.byHandle.end()) { return readVersion(handle, found->second); }
    Kept& kept = c.byHandle[handle];
    kept.version = -1;
    return readVersion(handle, kept);
}

} // namespace dao::detail
