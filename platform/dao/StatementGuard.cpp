#include "platform/dao/StatementGuard.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"

#include <optional>
#include <vector>

namespace dao {

namespace {

bool isSqliteTable(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// What the words of a statement tell, read before anything of it is prepared.

using dialect::Token;
using Words = std::vector<Token>;

QString reachesDatabase(const QString& database)
{
    return QStringLiteral("it reaches the database '%1', and a statement here works on the chosen database alone").arg(database);
}

// The statements of a text, each its tokens without the semicolon that ends
// it. A PARAMETERS declaration, which ends in a semicolon of its own, names
// values only and is left out.
std::vector<Words> statementsOf(const QString& sql)
{
    std::vector<Words> out;
    Words current;
    for (const Token& t : dialect::tokenize(sql)) {
        if (t.kind == Token::End) { break; }
        if (t.isSymbol(";")) {
            if (!current.empty() && !current.front().isWord("PARAMETERS")) { out.push_back(std::move(current)); }
            current.clear();
            continue;
        }
        current.push_back(t);
    }
    if (!current.empty() && !current.front().isWord("PARAMETERS")) { out.push_back(std::move(current)); }
    return out;
}

// A name as a statement writes it, with the schema or database before it
// when it is qualified ("main.tblX").
struct WrittenName {
    QString qualifier;
    QString name;
    size_t next = 0;  // the token after it
};

std::optional<WrittenName> nameAt(const Words& w, size_t i)
{
    if (i >= w.size() || !w[i].isName()) { return std::nullopt; }
    WrittenName n{QString(), w[i].name(), i + 1};
    if (i + 2 < w.size() && w[i + 1].isSymbol(".") && w[i + 2].isName()) {
        n.qualifier = n.name;
        n.name = w[i + 2].name();
        n.next = i + 3;
    }
    return n;
}

// The tables whose rows the words write, wherever they stand (a trigger's
// body too): INSERT [OR ...] INTO t, REPLACE INTO t, UPDATE [OR ...] t and
// DELETE [* | a.*] FROM t.
std::vector<WrittenName> writtenTables(const Words& w)
{
    std::vector<WrittenName> out;
    const auto add = [&](size_t i) {
        if (const auto n = nameAt(w, i)) { out.push_back(*n); }
    };
    for (size_t i = 0; i < w.size(); ++i) {
        const Token& t = w[i];
        size_t j = i + 1;
        const auto skipConflictClause = [&] {
            if (j + 1 < w.size() && w[j].isWord("OR")) { j += 2; }
        };
        if (t.isWord("INSERT") || t.isWord("REPLACE")) {
            if (t.isWord("INSERT")) { skipConflictClause(); }
            if (j < w.size() && w[j].isWord("INTO")) { add(j + 1); }
        } else if (t.isWord("UPDATE")) {
            skipConflictClause();
            // Not a trigger's event (UPDATE OF, UPDATE ON) nor an upsert's DO UPDATE SET.
            if (j < w.size() && !w[j].isWord("OF") && !w[j].isWord("ON") && !w[j].isWord("SET")) { add(j); }
        } else if (t.isWord("DELETE")) {
            if (j < w.size() && w[j].isSymbol("*")) {
                ++j;
            } else if (j + 2 < w.size() && w[j].isName() && w[j + 1].isSymbol(".") && w[j + 2].isSymbol("*")) {
                j += 3;
            }
            if (j < w.size() && w[j].isWord("FROM")) { add(j + 1); }
        }
    }
    return out;
}

// A pragma: PRAGMA [database.]name [= value | (value)]. SQLite carries out a
// pragma that sets a value as it prepares it, so only what reads may go on
// to be prepared.
QString pragmaRefusal(const Words& w, size_t pragma)
{
    const std::optional<WrittenName> n = nameAt(w, pragma + 1);
    if (!n) { return QStringLiteral("it runs a pragma, which acts on the database file"); }
    bool hasArgument = false;
    QString argument;
    size_t j = n->next;
    if (j < w.size() && (w[j].isSymbol("=") || w[j].isSymbol("("))) {
        hasArgument = true;
        for (++j; j < w.size() && !w[j].isSymbol(")"); ++j) { argument += w[j].text; }
    }
    if (!n->qualifier.isEmpty() && n->qualifier.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0
        && n->qualifier.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0) {
        return reachesDatabase(n->qualifier);
    }
    if (isReadingPragma(n->name, hasArgument)) { return QString(); }
    return hasArgument ? QStringLiteral("it sets the pragma %1 = %2, a setting of the database file").arg(n->name, argument)
                       : QStringLiteral("it runs the pragma %1, which acts on the database file").arg(n->name);
}

// The server's own catalogue, wherever a statement names it.
bool isServerCatalogue(const QString& name)
{
    return name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
}

// The refusal of a write into a table that is the engine's own (or, on the
// server, the server's own); empty for any other table.
QString writeRefusal(const QString& table, bool server)
{
    if (server && isServerCatalogue(table)) {
        return QStringLiteral("it writes into the server's own catalogue (%1)").arg(table);
    }
    return isEngineTable(table) ? QStringLiteral("it writes into the engine's own table %1").arg(table) : QString();
}

// Functions of the server that act beyond the rows of the statement: its
// settings, its sequences, files and large objects, other databases, and
// queries given as text.
bool actsBeyondTheStatement(const QString& function)
{
    const QString f = function.toLower();
    static const QStringList named = {QStringLiteral("set_config"), QStringLiteral("setval"), QStringLiteral("nextval")};
    return named.contains(f) || f.startsWith(QLatin1String("lo_")) || f.startsWith(QLatin1String("dblink"))
        || f.contains(QLatin1String("_to_xml"));
}

// What one statement's words tell on the shop's server, where they alone
// decide: only the forms the data manager knows run there.
class ServerWords {
public:
    ServerWords(Database& db, StatementActions& actions) : m_db(db), m_actions(actions) {}

    void read(const Words& w)
    {
        names(w);
        if (!m_actions.refused.isEmpty()) { return; }
        size_t i = 0;
        while (i < w.size() && w[i].isSymbol("(")) { ++i; }
        if (i >= w.size()) { return; }
        const Token& verb = w[i];
        if (verb.isWord("SELECT")) {
            select(w, i);
        } else if (verb.isWord("INSERT") || verb.isWord("DELETE")) {
            const std::vector<WrittenName> written = writtenTables(w);
            if (written.empty()) {
                notKnown(verb);
            } else {
                changed(written.front().name);
            }
        } else if (verb.isWord("UPDATE")) {
            update(w, i);
        } else if (verb.isWord("CREATE") || verb.isWord("DROP") || verb.isWord("ALTER")) {
            schemaChange(w, i);
        } else if (verb.isWord("BEGIN") || verb.isWord("COMMIT") || verb.isWord("ROLLBACK") || verb.isWord("SAVEPOINT")
                   || verb.isWord("RELEASE") || verb.isWord("START") || verb.isWord("END") || verb.isWord("ABORT")) {
            m_actions.kinds |= Transactions;
        } else if (verb.isWord("SET") || verb.isWord("RESET")) {
            refuse(QStringLiteral("it changes a setting of the server's connection (%1 %2)")
                       .arg(verb.upper, i + 1 < w.size() ? w[i + 1].text : QString()));
        } else {
            notKnown(verb);
        }
    }

private:
    void refuse(const QString& why)
    {
        if (m_actions.refused.isEmpty()) { m_actions.refused = why; }
    }
    // What the data manager runs on the shop's server, said with each refusal of anything else.
    static QString whatRuns()
    {
        return QStringLiteral("which the data manager does not run on the shop's server: there it runs SELECT, INSERT, "
                              "UPDATE and DELETE, CREATE and DROP of tables, indexes and views, and ALTER TABLE");
    }
    void notKnown(const Token& verb)
    {
        refuse(QStringLiteral("it is %1, %2").arg(sqltext::statementKind(verb.text), whatRuns()));
    }
    void changed(const QString& table)
    {
        if (const QString refusal = writeRefusal(table, true); !refusal.isEmpty()) {
            refuse(refusal);
            return;
        }
        m_actions.kinds |= ChangeRows;
        if (!m_actions.changedTables.contains(table, Qt::CaseInsensitive)) { m_actions.changedTables << table; }
    }
    void changedSchema(const QString& what, const QString& name, const char* change)
    {
        if (isEngineTable(name) || isServerCatalogue(name)) {
            refuse(QStringLiteral("it changes the engine's own table %1").arg(name));
            return;
        }
        m_actions.kinds |= ChangeTables;
        const QString text = QStringLiteral("%1 %2 will be %3").arg(what, name, QLatin1String(change));
        if (!m_actions.schemaChanges.contains(text)) { m_actions.schemaChanges << text; }
    }

    // The server's catalogue, another schema, and functions that act
    // beyond the statement, wherever they are named.
    void names(const Words& w)
    {
        QStringList qualifiers;
        for (size_t k = 0; k < w.size(); ++k) {
            const Token& t = w[k];
            if (!t.isName()) { continue; }
            const bool qualifies = k + 2 < w.size() && w[k + 1].isSymbol(".") && w[k + 2].isName();
            const bool qualified = k >= 2 && w[k - 1].isSymbol(".") && w[k - 2].isName();
            // A "..." where a value stands is a text in the engine's dialect.
            if (t.kind == Token::Quoted && !qualifies && !qualified) { continue; }
            if (isServerCatalogue(t.name())) {
                refuse(QStringLiteral("it reaches the server's own catalogue (%1), and a statement here works on the "
                                      "chosen database alone")
                           .arg(t.name()));
                return;
            }
            if (t.kind == Token::Word && k + 1 < w.size() && w[k + 1].isSymbol("(") && actsBeyondTheStatement(t.text)) {
                refuse(QStringLiteral("it calls %1, which acts on the server beyond the chosen database").arg(t.text));
                return;
            }
            if (qualifies && !qualified) { qualifiers << t.name(); }
        }
        if (qualifiers.isEmpty()) { return; }
        // A qualifier is a table's name or alias, or a schema: the three
        // databases of the shop are schemas of one server database.
        for (const QString& schema : detail::storeOf(m_db).otherSchemas()) {
            if (qualifiers.contains(schema, Qt::CaseInsensitive)) {
                refuse(reachesDatabase(schema));
                return;
            }
        }
    }

    // SELECT ... INTO t makes a table; any other SELECT reads.
    void select(const Words& w, size_t i)
    {
        int depth = 0;
        for (size_t k = i; k < w.size(); ++k) {
            if (w[k].isSymbol("(") || w[k].isSymbol(")")) {
                depth += w[k].isSymbol("(") ? 1 : -1;
                continue;
            }
            if (depth != 0) { continue; }
            if (w[k].isWord("FROM")) { break; }
            if (w[k].isWord("INTO")) {
                if (const auto n = nameAt(w, k + 1)) {
                    changedSchema(QStringLiteral("table"), n->name, "created");
                    return;
                }
            }
        }
        m_actions.kinds |= ReadRows;
    }

    // UPDATE t [AS a] [INNER JOIN u ...] SET [a.]column = ...: the tables
    // whose columns are set, by name or alias; the first table when the
    // columns are not qualified.
    void update(const Words& w, size_t i)
    {
        QHash<QString, QString> tables;  // by name and alias, in lower case
        QString first;
        size_t k = i + 1;
        if (k + 1 < w.size() && w[k].isWord("OR")) { k += 2; }
        int depth = 0;
        bool tableNext = true;
        for (; k < w.size(); ++k) {
            if (w[k].isSymbol("(") || w[k].isSymbol(")")) {
                depth += w[k].isSymbol("(") ? 1 : -1;
                continue;
            }
            if (depth != 0) { continue; }
            if (w[k].isWord("SET")) { break; }
            if (w[k].isWord("JOIN") || w[k].isSymbol(",")) {
                tableNext = true;
                continue;
            }
            if (!tableNext) { continue; }
            const std::optional<WrittenName> n = nameAt(w, k);
            if (!n) { continue; }
            tableNext = false;
            if (first.isEmpty()) { first = n->name; }
            tables.insert(n->name.toLower(), n->name);
            size_t a = n->next;
            if (a < w.size() && w[a].isWord("AS")) { ++a; }
            if (a < w.size() && w[a].isName() && !w[a].isWord("INNER") && !w[a].isWord("LEFT") && !w[a].isWord("RIGHT")
                && !w[a].isWord("ON") && !w[a].isWord("SET")) {
                tables.insert(w[a].name().toLower(), n->name);
            }
            k = n->next - 1;
        }
        if (first.isEmpty()) {
            notKnown(w[i]);
            return;
        }
        bool any = false;
        // Each assignment's column, qualified or not, right after SET or a comma.
        for (size_t s = k + 1; s + 3 < w.size(); ++s) {
            const bool starts = w[s - 1].isWord("SET") || w[s - 1].isSymbol(",");
            if (starts && w[s].isName() && w[s + 1].isSymbol(".") && w[s + 2].isName() && w[s + 3].isSymbol("=")) {
                changed(tables.value(w[s].name().toLower(), w[s].name()));
                any = true;
            }
        }
        if (!any) { changed(first); }
    }

    // CREATE [TEMP] TABLE, [UNIQUE] INDEX or VIEW; DROP TABLE, INDEX or VIEW;
    // ALTER TABLE.
    void schemaChange(const Words& w, size_t i)
    {
        const Token& verb = w[i];
        size_t k = i + 1;
        QString what;
        if (verb.isWord("CREATE")) {
            if (k < w.size() && (w[k].isWord("TEMP") || w[k].isWord("TEMPORARY"))) {
                what = QStringLiteral("temporary ");
                ++k;
            }
            if (k < w.size() && w[k].isWord("UNIQUE")) { ++k; }
        }
        const bool kindKnown = k < w.size()
            && (w[k].isWord("TABLE") || (!verb.isWord("ALTER") && (w[k].isWord("INDEX") || w[k].isWord("VIEW"))));
        if (!kindKnown) {
            refuse(QStringLiteral("it is %1 of %2, %3")
                       .arg(sqltext::statementKind(verb.text),
                            k < w.size() ? QStringLiteral("a ") + w[k].upper : QStringLiteral("nothing named"), whatRuns()));
            return;
        }
        what += w[k].text.toLower();
        const bool index = w[k].isWord("INDEX");
        const bool table = w[k].isWord("TABLE");
        ++k;
        // IF [NOT] EXISTS
        while (k < w.size() && (w[k].isWord("IF") || w[k].isWord("NOT") || w[k].isWord("EXISTS"))) { ++k; }
        const std::optional<WrittenName> n = nameAt(w, k);
        if (!n) {
            notKnown(verb);
            return;
        }
        if (index && verb.isWord("CREATE")) {
            // The table an index is made on is changed too.
            size_t on = n->next;
            while (on < w.size() && !w[on].isWord("ON")) { ++on; }
            if (const auto table = nameAt(w, on + 1); table && (isEngineTable(table->name) || isServerCatalogue(table->name))) {
                refuse(QStringLiteral("it changes the engine's own table %1").arg(table->name));
                return;
            }
        }
        changedSchema(what, n->name,
                      verb.isWord("CREATE") ? "created" : verb.isWord("DROP") ? "dropped" : "changed");
        // A dropped table's rows go with it, as SQLite reports a drop (with
        // no change of rows of their own).
        if (verb.isWord("DROP") && table && m_actions.refused.isEmpty()) { m_actions.kinds |= ChangeRows; }
    }

    Database& m_db;
    StatementActions& m_actions;
};

// The text of a stored query that `sql` names, or `sql`.
QString statementText(Database& db, const QString& sql)
{
    if (const auto name = sqltext::singleIdentifier(sql)) {
        if (const auto stored = db.QueryDefs().find(*name)) { return stored->SQL(); }
    }
    return sql;
}

// What the words of the statements tell: where the store tells a statement's
// actions (a file), what they refuse; elsewhere (the server), what they would do.
StatementActions readWords(Database& db, const QString& sql)
{
    StatementActions actions;
    const bool server = !db.hasFeature(store::Feature::TellsActions);
    ServerWords serverWords(db, actions);
    for (const Words& w : statementsOf(sql)) {
        for (const WrittenName& table : writtenTables(w)) {
            actions.refused = writeRefusal(table.name, server);
            if (!actions.refused.isEmpty()) { return actions; }
        }
        if (server) {
            serverWords.read(w);
        } else {
            size_t first = 0;
            while (first < w.size() && (w[first].isWord("EXPLAIN") || w[first].isWord("QUERY") || w[first].isWord("PLAN"))) {
                ++first;
            }
            if (first < w.size() && w[first].isWord("PRAGMA")) { actions.refused = pragmaRefusal(w, first); }
        }
        if (!actions.refused.isEmpty()) { return actions; }
    }
    return actions;
}

} // namespace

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

bool isEngineTable(const QString& name)
{
    return isSqliteTable(name) || name.startsWith(QLatin1String("qz_"), Qt::CaseInsensitive);
}

QString refusedByWords(Database& db, const QString& sql)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    return readWords(db, statementText(db, sql)).refused;
}

StatementActions planStatements(Database& db, const QString& sqlIn)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    const QString sql = statementText(db, sqlIn);
    StatementActions words = readWords(db, sql);
    if (!words.refused.isEmpty() || !db.hasFeature(store::Feature::TellsActions)) { return words; }
    return detail::storeOf(db).planActions(sql);
}

StatementGuard::StatementGuard(Database& db, unsigned allowedKinds)
{
    if (!db.isOpen()) { raise(Err::ObjectClosed); }
    m_guard = detail::storeOf(db).guardActions(allowedKinds | Transactions);
}

StatementGuard::~StatementGuard() = default;

QString StatementGuard::refused() const { return m_guard ? m_guard->refused() : QString(); }

} // namespace dao
