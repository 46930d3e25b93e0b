#include "platform/dao/sqlite/Authorizer.h"

#include "platform/dao/sqlite/SqliteError.h"
#include "platform/dao/SqlText.h"

#include <sqlite3.h>

namespace dao::detail {

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

bool isSqliteTable(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// One action as the guard weighs it.
struct Judgement {
    unsigned kind = 0;
    QString never;          // in words, when the action is never let through
    QString schemaChange;   // in words, for a change of the schema
    QString changedTable;   // a table whose rows are written
    QString droppedTable;
    QString createdTable;   // a table being made
    QString triggerTable;   // the table of a trigger being dropped
};

Judgement judge(int action, const char* a1In, const char* a2In, const char* databaseIn)
{
    const QString a1 = text(a1In);
    const QString a2 = text(a2In);
    const QString database = text(databaseIn);
    Judgement j;
    // Only the connection's own file, and the temporary objects that live and
    // die with the connection.
    if (!database.isEmpty() && database != QLatin1String("main") && database != QLatin1String("temp")) {
        j.never = QStringLiteral("it reaches the database '%1', and a statement here works on the chosen database alone").arg(database);
        return j;
    }
    const auto created = [&](const char* what, const QString& name) {
        j.kind = ChangeTables;
        if (!isSqliteTable(name)) { j.schemaChange = QStringLiteral("%1 %2 will be created").arg(QLatin1String(what), name); }
        if (isEngineTable(name)) { j.never = QStringLiteral("it changes the engine's own table %1").arg(name); }
    };
    const auto dropped = [&](const char* what, const QString& name) {
        j.kind = ChangeTables;
        j.schemaChange = QStringLiteral("%1 %2 will be dropped").arg(QLatin1String(what), name);
        if (isEngineTable(name)) { j.never = QStringLiteral("it changes the engine's own table %1").arg(name); }
    };
    const auto written = [&](const QString& table) {
        if (isSqliteTable(table)) {
            // SQLite's own tables are written by a change of the schema.
            j.kind = ChangeTables;
        } else if (isEngineTable(table)) {
            j.never = QStringLiteral("it writes into the engine's own table %1").arg(table);
        } else {
            j.kind = ChangeRows;
            j.changedTable = table;
        }
    };
    switch (action) {
    case SQLITE_CREATE_INDEX: created("index", a1); break;
    case SQLITE_CREATE_TEMP_INDEX: created("temporary index", a1); break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        created(action == SQLITE_CREATE_TABLE ? "table" : "temporary table", a1);
        j.createdTable = a1;
        break;
    case SQLITE_CREATE_TRIGGER: created("trigger", a1); break;
    case SQLITE_CREATE_TEMP_TRIGGER: created("temporary trigger", a1); break;
    case SQLITE_CREATE_VIEW: created("view", a1); break;
    case SQLITE_CREATE_TEMP_VIEW: created("temporary view", a1); break;
    case SQLITE_DROP_INDEX: dropped("index", a1); break;
    case SQLITE_DROP_TEMP_INDEX: dropped("temporary index", a1); break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        dropped(action == SQLITE_DROP_TABLE ? "table" : "temporary table", a1);
        j.droppedTable = a1;
        break;
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
        // Dropping a table drops its triggers with it, the engine's change
        // marks too; the caller lets that through for a table it saw dropped.
        dropped(action == SQLITE_DROP_TRIGGER ? "trigger" : "temporary trigger", a1);
        j.triggerTable = a2;
        break;
    case SQLITE_DROP_VIEW: dropped("view", a1); break;
    case SQLITE_DROP_TEMP_VIEW: dropped("temporary view", a1); break;
    case SQLITE_ALTER_TABLE:
        j.kind = ChangeTables;
        j.schemaChange = QStringLiteral("table %1 will be changed").arg(a2);
        if (a1 != QLatin1String("main") && a1 != QLatin1String("temp")) {
            j.never = QStringLiteral("it reaches the database '%1', and a statement here works on the chosen database alone").arg(a1);
        } else if (isEngineTable(a2)) {
            j.never = QStringLiteral("it changes the engine's own table %1").arg(a2);
        }
        break;
    case SQLITE_ANALYZE:
        j.kind = ChangeTables;
        j.schemaChange = a1.isEmpty() ? QStringLiteral("the statistics of every table will be gathered")
                                      : QStringLiteral("the statistics of %1 will be gathered").arg(a1);
        break;
    case SQLITE_REINDEX:
        j.kind = ChangeTables;
        j.schemaChange = QStringLiteral("index %1 will be rebuilt").arg(a1);
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: written(a1); break;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: j.kind = ReadRows; break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: j.kind = Transactions; break;
    case SQLITE_PRAGMA:
        if (isReadingPragma(a1, a2In != nullptr)) {
            j.kind = ReadRows;
        } else {
            j.never = a2In ? QStringLiteral("it sets the pragma %1 = %2, a setting of the database file").arg(a1, a2)
                           : QStringLiteral("it runs the pragma %1, which acts on the database file").arg(a1);
        }
        break;
    case SQLITE_FUNCTION:
        if (a2.compare(QLatin1String("load_extension"), Qt::CaseInsensitive) == 0) {
            j.never = QStringLiteral("it loads code into the program (load_extension)");
        }
        break;
    case SQLITE_ATTACH:
        j.never = a1.isEmpty() ? QStringLiteral("it writes another database file, as VACUUM does")
                               : QStringLiteral("it reaches another database file '%1'").arg(a1);
        break;
    case SQLITE_DETACH: j.never = QStringLiteral("it detaches the database '%1'").arg(a1); break;
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        j.never = QStringLiteral("it makes or drops the virtual table %1 (module %2)").arg(a1, a2);
        break;
    default: j.never = QStringLiteral("it takes an action SQLite numbers %1").arg(action); break;
    }
    return j;
}

// Collects the actions of the statements a plan prepares, one statement at a time.
struct PlanCollector {
    StatementActions actions;
    // Of the statement being prepared.
    bool sawAction = false;
    QStringList changed;
    QStringList dropped;
    QStringList createdNow;
    // Tables the statements make: rows written into them change none of
    // the database's rows.
    QStringList created;

    void startStatement()
    {
        sawAction = false;
        changed.clear();
        dropped.clear();
        createdNow.clear();
    }
    void endStatement()
    {
        created << createdNow;
        // A dropped table's rows go with it, and a table made here has none
        // of the database's: no change of rows of their own.
        for (const QString& table : changed) {
            if (dropped.contains(table, Qt::CaseInsensitive) || created.contains(table, Qt::CaseInsensitive)) {
                continue;
            }
            if (!actions.changedTables.contains(table, Qt::CaseInsensitive)) { actions.changedTables << table; }
        }
    }
    // Whether the action is refused: it then fails the prepare before
    // SQLite carries out anything of it.
    bool take(const Judgement& j)
    {
        sawAction = true;
        actions.kinds |= j.kind;
        const bool goesWithItsTable = !j.triggerTable.isEmpty() && dropped.contains(j.triggerTable, Qt::CaseInsensitive);
        const bool refused = !j.never.isEmpty() && !goesWithItsTable;
        if (refused && actions.refused.isEmpty()) { actions.refused = j.never; }
        if (!j.schemaChange.isEmpty() && !goesWithItsTable && !actions.schemaChanges.contains(j.schemaChange)) {
            actions.schemaChanges << j.schemaChange;
        }
        if (!j.changedTable.isEmpty()) { changed << j.changedTable; }
        if (!j.droppedTable.isEmpty()) { dropped << j.droppedTable; }
        if (!j.createdTable.isEmpty()) { createdNow << j.createdTable; }
        return refused;
    }
};

int collect(void* self, int action, const char* a1, const char* a2, const char* database, const char*)
{
    return static_cast<PlanCollector*>(self)->take(judge(action, a1, a2, database)) ? SQLITE_DENY : SQLITE_OK;
}

int guard(void* self, int action, const char* a1, const char* a2, const char* database, const char*)
{
    return static_cast<FileActionGuard*>(self)->authorize(action, a1, a2, database);
}

// Takes the authorizer off the connection however the plan ends.
struct AuthorizerOff {
    sqlite3* handle;
    ~AuthorizerOff() { setAuthorizer(handle, nullptr, nullptr); }
};

// The tables a plan's statements make, made for the plan alone: a statement
// after the one that makes a table (the INSERT that fills a table made from
// a query) can be prepared only once the table is there. They are made
// inside a savepoint that the end of the plan takes back, whatever happens.
class PlanTables {
public:
    explicit PlanTables(sqlite3* handle) : m_handle(handle) {}
    ~PlanTables()
    {
        if (m_open) { sqlite3_exec(m_handle, "ROLLBACK TO qz_plan; RELEASE qz_plan", nullptr, nullptr, nullptr); }
    }
    PlanTables(const PlanTables&) = delete;
    PlanTables& operator=(const PlanTables&) = delete;

    // Runs a statement that makes a table, the authorizer off while it runs
    // (it was weighed as it was prepared). One that fails makes nothing: the
    // statements after it then fail to prepare as they would run.
    void make(const QString& statement, PlanCollector& collector)
    {
        setAuthorizer(m_handle, nullptr, nullptr);
        if (!m_open) { m_open = sqlite3_exec(m_handle, "SAVEPOINT qz_plan", nullptr, nullptr, nullptr) == SQLITE_OK; }
        if (m_open) { sqlite3_exec(m_handle, statement.toUtf8().constData(), nullptr, nullptr, nullptr); }
        setAuthorizer(m_handle, &collect, &collector);
    }

private:
    sqlite3* m_handle;
    bool m_open = false;
};

} // namespace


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

StatementActions planFileStatements(sqlite3* handle, const QString& sql, const QString& fileName)
{
    PlanCollector collector;
    PlanTables tables(handle);
    setAuthorizer(handle, &collect, &collector);
    const AuthorizerOff off{handle};
    const auto unmade = makeEachStatement(handle, sql, [&] { collector.startStatement(); },
                                          [&](const QString& statement) {
        collector.endStatement();
        if (!collector.createdNow.isEmpty() && collector.actions.refused.isEmpty()) {
            tables.make(statement, collector);
        }
        if (!collector.sawAction) {
            collector.actions.unknownStatement = true;
            if (collector.actions.refused.isEmpty()) {
                collector.actions.refused =
                    QStringLiteral("it is %1, of which the database engine does not tell what it touches, so it "
                                   "cannot be weighed before it runs").arg(sqltext::statementKind(statement));
            }
        }
    });
    // An action refused as it was met failed the making: told, not raised.
    if (unmade && collector.actions.refused.isEmpty()) { raisePrepareError(handle, *unmade, fileName); }
    return collector.actions;
}

FileActionGuard::FileActionGuard(sqlite3* handle, unsigned allowedKinds) : m_handle(handle), m_allowed(allowedKinds)
{
    setAuthorizer(m_handle, &guard, this);
}

FileActionGuard::~FileActionGuard()
{
    setAuthorizer(m_handle, nullptr, nullptr);
}

int FileActionGuard::authorize(int action, const char* a1, const char* a2, const char* database)
{
    const Judgement j = judge(action, a1, a2, database);
    if (!j.droppedTable.isEmpty()) { m_droppedTables << j.droppedTable; }
    const bool goesWithItsTable = !j.triggerTable.isEmpty() && m_droppedTables.contains(j.triggerTable, Qt::CaseInsensitive);
    QString refusal = goesWithItsTable ? QString() : j.never;
    if (refusal.isEmpty() && (j.kind & ~m_allowed) != 0) {
        switch (j.kind) {
        case ChangeRows: refusal = QStringLiteral("it changes the rows of %1").arg(j.changedTable); break;
        case ChangeTables:
            refusal = j.schemaChange.isEmpty() ? QStringLiteral("it changes the schema")
                                               : QStringLiteral("it changes the schema (%1)").arg(j.schemaChange);
            break;
        case ReadRows: refusal = QStringLiteral("it reads rows"); break;
        default: refusal = QStringLiteral("it takes an action SQLite numbers %1").arg(action); break;
        }
    }
    if (refusal.isEmpty()) { return SQLITE_OK; }
    if (m_refused.isEmpty()) { m_refused = refusal; }
    return SQLITE_DENY;
}

} // namespace dao::detail
