#include "platform/dao/StatementGuard.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/SqlText.h"

#include <sqlite3.h>

namespace dao {

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

bool isSqliteTable(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Pragmas that only tell about the database, with or without an argument.
bool isReadingPragma(const QString& name, bool hasArgument)
{
    static const QStringList withArgument = {
        QStringLiteral("table_info"),       QStringLiteral("table_xinfo"),  QStringLiteral("index_list"),
        QStringLiteral("index_info"),       QStringLiteral("index_xinfo"),  QStringLiteral("foreign_key_list"),
        QStringLiteral("foreign_key_check"), QStringLiteral("integrity_check"), QStringLiteral("quick_check"),
        QStringLiteral("table_list"),
    };
    static const QStringList withoutArgument = {
        QStringLiteral("application_id"), QStringLiteral("user_version"),  QStringLiteral("schema_version"),
        QStringLiteral("data_version"),   QStringLiteral("page_size"),     QStringLiteral("page_count"),
        QStringLiteral("freelist_count"), QStringLiteral("encoding"),      QStringLiteral("journal_mode"),
        QStringLiteral("foreign_keys"),   QStringLiteral("auto_vacuum"),   QStringLiteral("collation_list"),
        QStringLiteral("database_list"),  QStringLiteral("function_list"), QStringLiteral("pragma_list"),
        QStringLiteral("compile_options"), QStringLiteral("module_list"),
    };
    const QString key = name.toLower();
    return withArgument.contains(key) || (!hasArgument && withoutArgument.contains(key));
}

// One action as the guard weighs it.
struct Judgement {
    unsigned kind = 0;
    QString never;          // in words, when the action is never let through
    QString schemaChange;   // in words, for a change of the schema
    QString changedTable;   // a table whose rows are written
    QString droppedTable;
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
    case SQLITE_CREATE_TABLE: created("table", a1); break;
    case SQLITE_CREATE_TEMP_TABLE: created("temporary table", a1); break;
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

    void startStatement()
    {
        sawAction = false;
        changed.clear();
        dropped.clear();
    }
    void endStatement()
    {
        // A dropped table's rows go with it: no change of rows of its own.
        for (const QString& table : changed) {
            if (dropped.contains(table, Qt::CaseInsensitive)) { continue; }
            if (!actions.changedTables.contains(table, Qt::CaseInsensitive)) { actions.changedTables << table; }
        }
    }
    void take(const Judgement& j)
    {
        sawAction = true;
        actions.kinds |= j.kind;
        const bool goesWithItsTable = !j.triggerTable.isEmpty() && dropped.contains(j.triggerTable, Qt::CaseInsensitive);
        if (!j.never.isEmpty() && !goesWithItsTable && actions.refused.isEmpty()) { actions.refused = j.never; }
        if (!j.schemaChange.isEmpty() && !goesWithItsTable && !actions.schemaChanges.contains(j.schemaChange)) {
            actions.schemaChanges << j.schemaChange;
        }
        if (!j.changedTable.isEmpty()) { changed << j.changedTable; }
        if (!j.droppedTable.isEmpty()) { dropped << j.droppedTable; }
    }
};

int collect(void* self, int action, const char* a1, const char* a2, const char* database, const char*)
{
    static_cast<PlanCollector*>(self)->take(judge(action, a1, a2, database));
    return SQLITE_OK;
}

int guard(void* self, int action, const char* a1, const char* a2, const char* database, const char* trigger)
{
    return static_cast<StatementGuard*>(self)->authorize(action, a1, a2, database, trigger);
}

// Takes the authorizer off the connection however the plan ends.
struct AuthorizerOff {
    sqlite3* handle;
    ~AuthorizerOff() { sqlite3_set_authorizer(handle, nullptr, nullptr); }
};

} // namespace

bool isEngineTable(const QString& name)
{
    return isSqliteTable(name) || name.startsWith(QLatin1String("qz_"), Qt::CaseInsensitive);
}

StatementActions planStatements(Database& db, const QString& sqlIn)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    QString sql = sqlIn;
    if (const auto name = sqltext::singleIdentifier(sqlIn)) {
        if (const auto stored = readQueryDefSql(db.connection(), *name)) { sql = *stored; }
    }
    const QByteArray utf8 = dialect::toSqlite(sql, db.handle()).toUtf8();
    sqlite3* handle = db.handle();
    PlanCollector collector;
    sqlite3_set_authorizer(handle, &collect, &collector);
    const AuthorizerOff off{handle};
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    while (p < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        collector.startStatement();
        if (sqlite3_prepare_v2(handle, p, static_cast<int>(end - p), &stmt, &tail) != SQLITE_OK) {
            raisePrepareError(handle, QString::fromUtf8(p, static_cast<int>(end - p)), db.Name());
        }
        const QString statement = QString::fromUtf8(p, static_cast<int>(tail - p));
        p = tail;
        if (!stmt) { continue; }
        sqlite3_finalize(stmt);
        collector.endStatement();
        if (!collector.sawAction) {
            collector.actions.unknownStatement = true;
            if (collector.actions.refused.isEmpty()) {
                collector.actions.refused =
                    QStringLiteral("it is a statement (%1) that does not tell what it touches").arg(sqltext::leadingKeyword(statement));
            }
        }
    }
    return collector.actions;
}

StatementGuard::StatementGuard(Database& db, unsigned allowedKinds)
    : m_handle(db.handle()), m_allowed(allowedKinds | Transactions)
{
    if (!m_handle) { raise(Err::ObjectClosed); }
    sqlite3_set_authorizer(m_handle, &guard, this);
}

StatementGuard::~StatementGuard()
{
    sqlite3_set_authorizer(m_handle, nullptr, nullptr);
}

int StatementGuard::authorize(int action, const char* a1, const char* a2, const char* database, const char*)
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

} // namespace dao
