// What the engine asks of the shop's server besides statements: its
// features, its catalogue (the schema's tables, columns, keys and types as
// the engine names them), its named locks and its own indexes.

#include "platform/dao/postgres/PostgresWire.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

namespace dao::server {

bool PostgresConnection::hasFeature(store::Feature feature) const
{
    switch (feature) {
    case store::Feature::FailedStatementLeavesTransaction: return false;
    case store::Feature::WriteLockAtBegin: return false;
    case store::Feature::WholeResultFirst: return true;
    case store::Feature::TellsActions: return false;
    case store::Feature::FoldsNames: return true;
    case store::Feature::Server: return true;
    case store::Feature::OwnViewsOverTables: return true;
    case store::Feature::KeepsLogins: return true;
    case store::Feature::SkipsBrokenRows: return false;
    }
    return false;
}

void PostgresConnection::lockKey(const QString& key)
{
    catalogueRows("SELECT pg_advisory_xact_lock(hashtextextended(current_schema() || ':' || $1, 0))::text",
                  {key.toUtf8()});
}

QStringList PostgresConnection::objectNames(store::ObjectKind kind)
{
    switch (kind) {
    case store::ObjectKind::Table: return tableNames();
    case store::ObjectKind::View: return viewNames();
    case store::ObjectKind::Index: return indexNames();
    case store::ObjectKind::Trigger: break;
    }
    // The engine makes no triggers of its own on the server.
    raiseWith(Err::OperationNotSupported,
              QStringLiteral("Operation is not supported for this type of object. (%1 is a database of the shop's "
                             "server.)")
                  .arg(m_name));
}

bool PostgresConnection::hasObject(store::ObjectKind kind, const QString& name)
{
    return objectNames(kind).contains(name, Qt::CaseInsensitive);
}

std::optional<QString> PostgresConnection::objectName(const QString& name, bool* isView)
{
    // A table or view of the schema as learnt outside a transaction is
    // there without asking again (one dropped since fails as its rows are
    // read, as 3078 too); any other name is asked for, as another
    // workstation may have made it since.
    if (!learnsByRelation()) { learnSchema(); }
    if (const auto learnt = m_listables.constFind(name.toLower()); m_relationsSettled && learnt != m_listables.cend()) {
        if (isView) { *isView = *learnt; }
        return name.toLower();
    }
    const QString kind = relationKind(name);
    if (kind != QLatin1String("table") && kind != QLatin1String("view")) { return std::nullopt; }
    if (isView) { *isView = kind == QLatin1String("view"); }
    return name.toLower();
}

QStringList PostgresConnection::viewsReadingOutside()
{
    QByteArrayList schemas;
    for (const QString& schema : {m_settings.dataSchema, m_settings.systemSchema, m_settings.contractsSchema}) {
        schemas << schema.toLower().toUtf8();
    }
    // The relations each view's rule reads, as its stored tree names them
    // (the server records no dependency on its own catalogue's tables, which
    // a view may read all the same).
    QStringList found;
    for (const QStringList& row : catalogueRows(
             "SELECT DISTINCT v.relname::text, rn.nspname::text || '.' || r.relname::text "
             "FROM pg_catalog.pg_class v JOIN pg_catalog.pg_namespace vn ON vn.oid = v.relnamespace "
             "JOIN pg_catalog.pg_rewrite w ON w.ev_class = v.oid "
             "CROSS JOIN LATERAL pg_catalog.regexp_matches(w.ev_action::text, ':relid ([0-9]+)', 'g') AS m(id) "
             "JOIN pg_catalog.pg_class r ON r.oid = m.id[1]::pg_catalog.oid "
             "JOIN pg_catalog.pg_namespace rn ON rn.oid = r.relnamespace "
             "WHERE v.relkind = 'v' AND r.oid <> v.oid AND vn.nspname = ANY (string_to_array($1, chr(1))) "
             "AND NOT rn.nspname = ANY (string_to_array($1, chr(1))) ORDER BY 1, 2",
             {schemas.join('\1')})) {
        found << QStringLiteral("the stored query %1, which reads %2").arg(row.value(0), row.value(1));
    }
    return found;
}

void PostgresConnection::matchStoreIndexes(const std::shared_ptr<detail::Levels>& levels)
{
    Transaction transaction(levels);
    catalogueRows("SELECT pg_advisory_xact_lock(hashtext('qz_prefix_index'))::text", {});
    matchPrefixIndexes();
    transaction.commit();
}

QStringList PostgresConnection::textColumn(const char* sql, const QList<QByteArray>& values)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    Result result(m_conn->exec(sql, int(pointers.size()), pointers.data()));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QString::fromUtf8(sql)); }
    QStringList out;
    for (int row = 0; row < PQntuples(result.r); ++row) { out << QString::fromUtf8(PQgetvalue(result.r, row, 0)); }
    return out;
}

QList<QStringList> PostgresConnection::catalogueRows(const char* sql, const QList<QByteArray>& values)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    Result result(m_conn->exec(sql, int(pointers.size()), pointers.data()));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QString::fromUtf8(sql)); }
    QList<QStringList> rows;
    for (int row = 0; row < PQntuples(result.r); ++row) {
        QStringList columns;
        for (int column = 0; column < PQnfields(result.r); ++column) {
            columns << (PQgetisnull(result.r, row, column) ? QString()
                                                           : QString::fromUtf8(PQgetvalue(result.r, row, column)));
        }
        rows << columns;
    }
    return rows;
}

QByteArray PostgresConnection::passwordVerifier(const QString& role, const QString& password)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    const QByteArray user = role.toUtf8();
    const QByteArray secret = password.toUtf8();
    char* verifier = PQencryptPasswordConn(m_conn->pg, secret.constData(), user.constData(), "scram-sha-256");
    if (!verifier) { callFailed(QStringLiteral("The password could not be prepared for the shop's server.")); }
    const QByteArray out(verifier);
    PQfreemem(verifier);
    return out;
}

QStringList PostgresConnection::tableNames()
{
    return textColumn("SELECT table_name::text FROM information_schema.tables WHERE table_schema = current_schema() "
                      "AND table_type = 'BASE TABLE' AND table_name NOT LIKE 'qz\\_%' ORDER BY table_name",
                      {});
}

std::pair<QString, QString> PostgresConnection::columnOrigin(unsigned int tableOid, int column)
{
    auto it = m_origins.find(tableOid);
    if (it == m_origins.end() && !learnsByRelation()) {
        learnSchema();
        it = m_origins.find(tableOid);
    }
    if (it == m_origins.end()) {
        // A table of another schema, one made since the schema was learnt,
        // or (after a definition) the relation at hand alone. A session's
        // stand-in for a masked table or query (maskedSchemaOf) has the
        // columns of the relation of its name, and their types.
        takeColumnsOf("SELECT c.oid::text, c.relname::text, a.attnum, a.attname::text, "
                      "coalesce(col_description(c.oid, a.attnum), (SELECT col_description(o.oid, oa.attnum) "
                      "FROM pg_class o JOIN pg_attribute oa ON oa.attrelid = o.oid AND oa.attname = a.attname "
                      "WHERE c.relpersistence = 't' AND o.relname = c.relname "
                      "AND o.relnamespace = current_schema()::regnamespace), '') FROM pg_class c "
                      "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                      "WHERE c.oid = $1::oid",
                      QByteArray::number(tableOid));
        // Known now, if only as a relation without columns.
        it = m_origins.find(tableOid);
        if (it == m_origins.end()) { it = m_origins.insert(tableOid, {}); }
    }
    return it->value(column);
}

void PostgresConnection::takeColumnsOf(const char* sql, const QByteArray& relation)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    const char* values[] = {relation.constData()};
    Result result(m_conn->exec(sql, 1, values, Conn::Use::Repeatable));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QStringLiteral("SELECT")); }
    for (int row = 0; row < PQntuples(result.r); ++row) { takeColumnDetails(result.r, row, 0); }
}

void PostgresConnection::takeColumnDetails(const pg_result* result, int row, int first)
{
    const unsigned int table = QByteArray(PQgetvalue(result, row, first)).toUInt();
    const int number = QByteArray(PQgetvalue(result, row, first + 2)).toInt();
    m_origins[table].insert(number, {QString::fromUtf8(PQgetvalue(result, row, first + 1)),
                                     QString::fromUtf8(PQgetvalue(result, row, first + 3))});
    const auto [declared, written] = postgres::readColumnComment(QString::fromUtf8(PQgetvalue(result, row, first + 4)));
    // A column made by a definition statement keeps its written name in its
    // comment, as one made through the table's fields does in the metadata.
    if (!written.isEmpty()
        && written.compare(QString::fromUtf8(PQgetvalue(result, row, first + 3)), Qt::CaseInsensitive) == 0) {
        m_writtenColumns.insert(QString::fromUtf8(PQgetvalue(result, row, first + 1)).toLower() + QChar(1)
                                    + written.toLower(),
                                written);
    }
    if (declared.isEmpty()) { return; }
    int size = 0;
    const int type = typeFromDeclared(declared, &size);
    m_engineTypes[table].insert(number, {type, size});
    if (type == dbBoolean) { m_yesNo[table].insert(number); }
}

void PostgresConnection::learnSchema()
{
    if (m_schemaLearnt) { return; }
    if (!m_conn) { raise(Err::ObjectClosed); }
    // One reading of the catalogue: each table's columns with the engine's
    // type its comment names ('c'), each relation of the schema with the
    // key a recordset tells its rows by ('r'; none for a view, an index, a
    // table without one), and the types a result's column may have ('t').
    // A table the first window reads brings the others with it, rather than
    // a wait for the server's answer for each on a slow network.
    Result result(m_conn->exec(
        "SELECT 'c', c.oid::text, c.relname::text, a.attnum::text, a.attname::text, coalesce(d.description, ''), "
        "CASE WHEN a.attidentity = 'd' THEN 'i' ELSE a.attnotnull::text END "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_catalog.pg_class'::regclass "
        "AND d.objsubid = a.attnum "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
        "UNION ALL SELECT 'r', c.oid::text, c.relname::text, c.relkind::text, k.attname::text, NULL, NULL "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "LEFT JOIN LATERAL (SELECT a.attname FROM pg_attribute a "
        "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indnatts = 1 AND i.indkey[0] = a.attnum "
        "AND i.indisunique AND i.indpred IS NULL "
        "WHERE a.attrelid = c.oid AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
        "AND a.attnotnull AND a.atttypid IN (20, 21, 23) AND (a.attname = '__qz_key' OR i.indexrelid IS NOT NULL) "
        "ORDER BY a.attname = '__qz_key' DESC, i.indisprimary DESC, a.attnum LIMIT 1) k ON true "
        "WHERE n.nspname = current_schema() "
        "UNION ALL SELECT 'u', c.oid::text, c.relname::text, NULL, a.attname::text, NULL, NULL "
        "FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0] "
        "WHERE n.nspname = current_schema() AND i.indisunique AND i.indnatts = 1 AND i.indpred IS NULL "
        "AND i.indexprs IS NULL AND a.attnotnull "
        "UNION ALL SELECT 't', t.oid::text, t.typname::text, NULL, NULL, NULL, NULL FROM pg_type t "
        "WHERE t.typrelid = 0 AND t.typcategory <> 'A'",
        0, nullptr));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QStringLiteral("SELECT")); }
    m_relations.clear();
    m_listables.clear();
    m_neverNull.clear();
    m_uniqueAlone.clear();
    for (int row = 0; row < PQntuples(result.r); ++row) {
        const char kind = *PQgetvalue(result.r, row, 0);
        if (kind == 'c') {
            takeColumnDetails(result.r, row, 1);
            const char notNull = *PQgetvalue(result.r, row, 6);
            if (notNull == 't' || notNull == 'i') {
                m_neverNull.insert(QString::fromUtf8(PQgetvalue(result.r, row, 2)) + u'\x1f'
                                   + QString::fromUtf8(PQgetvalue(result.r, row, 4)).toLower());
            }
            if (notNull == 'i') {
                m_counters.insert(QString::fromUtf8(PQgetvalue(result.r, row, 2)),
                                  QString::fromUtf8(PQgetvalue(result.r, row, 4)));
            }
        } else if (kind == 'r') {
            const QString name = QString::fromUtf8(PQgetvalue(result.r, row, 2));
            m_relations.insert(name);
            const char relkind = *PQgetvalue(result.r, row, 3);
            if ((relkind == 'r' || relkind == 'p') && !m_counters.contains(name)) { m_counters.insert(name, QString()); }
            if (relkind == 'r' || relkind == 'p' || relkind == 'v' || relkind == 'm') {
                m_listables.insert(name, relkind == 'v' || relkind == 'm');
                m_rowKeys.insert(name, PQgetisnull(result.r, row, 4) ? QString()
                                                                     : QString::fromUtf8(PQgetvalue(result.r, row, 4)));
            }
        } else if (kind == 'u') {
            m_uniqueAlone.insert(QString::fromUtf8(PQgetvalue(result.r, row, 2)) + u'\x1f'
                                 + QString::fromUtf8(PQgetvalue(result.r, row, 4)).toLower());
        } else if (kind == 't') {
            m_typeNames.insert(QByteArray(PQgetvalue(result.r, row, 1)).toUInt(),
                               QString::fromUtf8(PQgetvalue(result.r, row, 2)));
        }
    }
    m_schemaLearnt = true;
    // Read outside a transaction, the relations are as every workstation sees them.
    m_relationsSettled = PQtransactionStatus(m_conn->pg) == PQTRANS_IDLE && !m_conn->beginKept();
}

bool PostgresConnection::hasRelation(const QString& name)
{
    learnSchema();
    return m_relationsSettled && m_relations.contains(name);
}

QString PostgresConnection::typeName(unsigned int typeOid)
{
    auto it = m_typeNames.find(typeOid);
    if (it == m_typeNames.end() && !m_schemaLearnt) {
        learnSchema();
        it = m_typeNames.find(typeOid);
    }
    if (it == m_typeNames.end()) {
        const QStringList name = textColumn("SELECT typname::text FROM pg_type WHERE oid = $1::oid",
                                            {QByteArray::number(typeOid)});
        it = m_typeNames.insert(typeOid, name.value(0));
    }
    return *it;
}

bool PostgresConnection::neverNull(const QString& table, const QString& column)
{
    // As learnt already: a statement is not held up by a reading of the schema.
    if (!m_schemaLearnt) { return false; }
    return m_neverNull.contains(table.toLower() + u'\x1f' + column.toLower());
}

bool PostgresConnection::uniqueAlone(const QString& table, const QString& column)
{
    learnSchema();
    return m_relationsSettled && m_uniqueAlone.contains(table.toLower() + u'\x1f' + column.toLower());
}

void PostgresConnection::learnTable(const QString& table)
{
    if (m_tablesLearnt.contains(table)) { return; }
    // The columns of learnSchema's reading ('c'), of the one table.
    takeColumnsOf("SELECT c.oid::text, c.relname::text, a.attnum::text, a.attname::text, "
                  "coalesce(d.description, '') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                  "LEFT JOIN pg_description d ON d.objoid = c.oid "
                  "AND d.classoid = 'pg_catalog.pg_class'::regclass AND d.objsubid = a.attnum "
                  "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname = $1",
                  table.toUtf8());
    m_tablesLearnt.insert(table);
}

int PostgresConnection::columnEngineType(const QString& table, const QString& column)
{
    const QString tableName = table.toLower();
    if (learnsByRelation()) {
        learnTable(tableName);
    } else {
        learnSchema();
    }
    const QString columnName = column.toLower();
    for (auto t = m_origins.cbegin(); t != m_origins.cend(); ++t) {
        for (auto c = t->cbegin(); c != t->cend(); ++c) {
            if (c->first != tableName || c->second.compare(columnName, Qt::CaseInsensitive) != 0) { continue; }
            const auto types = m_engineTypes.constFind(t.key());
            if (types == m_engineTypes.cend()) { return 0; }
            return types->value(c.key(), {0, 0}).first;
        }
    }
    return 0;
}

const std::vector<int>& PostgresConnection::aggregateTypes(const QString& sql)
{
    const auto kept = m_aggregateTypes.constFind(sql);
    if (kept != m_aggregateTypes.cend()) { return *kept; }
    std::vector<int> types;
    const std::optional<sqltext::SelectParts> parts = sqltext::parseSelect(sql);
    if (parts && parts->aggregate) {
        const QList<sqltext::SelectItem> items = sqltext::selectItems(parts->selectList);
        const auto tables = sqltext::tableReferences(parts->fromClause);
        static const QRegularExpression count(QStringLiteral("^\\s*count\\s*\\([^()]*\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
        auto unquoted = [](QString name) {
            name = name.trimmed();
            if (name.size() > 1 && (name.front() == u'[' || name.front() == u'"')) { name = name.mid(1, name.size() - 2); }
            return name;
        };
        for (const sqltext::SelectItem& item : items) {
            int type = 0;
            if (count.match(item.expression).hasMatch()) {
                type = dbLong;
            } else if (const auto total = sqltext::aggregateOfColumn(item.expression); total && tables) {
                // The column inside, as its table keeps it.
                const int dot = total->second.lastIndexOf(u'.');
                const QString qualifier = dot < 0 ? QString() : unquoted(total->second.left(dot));
                const QString name = unquoted(total->second.mid(dot + 1));
                int inner = 0;
                for (const sqltext::TableReference& ref : *tables) {
                    if (!qualifier.isEmpty() && ref.name.compare(qualifier, Qt::CaseInsensitive) != 0) { continue; }
                    if ((inner = columnEngineType(ref.table, name)) != 0) { break; }
                }
                const QString& fn = total->first;
                const bool whole = inner == dbByte || inner == dbInteger || inner == dbLong;
                if (inner == dbCurrency
                    && (fn == QLatin1String("SUM") || fn == QLatin1String("AVG") || fn == QLatin1String("MIN")
                        || fn == QLatin1String("MAX") || fn == QLatin1String("FIRST") || fn == QLatin1String("LAST"))) {
                    type = dbCurrency;
                } else if (whole && fn == QLatin1String("SUM")) {
                    type = dbLong;
                }
            }
            types.push_back(type);
        }
    }
    if (m_aggregateTypes.size() > 512) { m_aggregateTypes.clear(); }
    return *m_aggregateTypes.insert(sql, types);
}

bool PostgresConnection::isYesNo(unsigned int tableOid, int column)
{
    if (!m_origins.contains(tableOid)) { columnOrigin(tableOid, column); }
    return m_yesNo.value(tableOid).contains(column);
}

bool PostgresConnection::engineTypeOf(unsigned int tableOid, int column, int* type, int* size)
{
    if (!m_origins.contains(tableOid)) { columnOrigin(tableOid, column); }
    const auto table = m_engineTypes.constFind(tableOid);
    if (table == m_engineTypes.cend()) { return false; }
    const auto found = table->constFind(column);
    if (found == table->cend()) { return false; }
    std::tie(*type, *size) = *found;
    return true;
}

void PostgresConnection::forgetDefinitions()
{
    if (m_conn) {
        m_conn->readAhead.clear();
        m_conn->ensuredIndexes.clear();
    }
    m_origins.clear();
    m_yesNo.clear();
    m_engineTypes.clear();
    m_rowKeys.clear();
    m_counters.clear();
    m_countersGiven.clear();
    m_relations.clear();
    m_listables.clear();
    m_schemaLearnt = false;
    m_knownColumns.clear();
    m_columnNames.clear();
    m_aggregateTypes.clear();
    m_writtenColumns.clear();
    m_writtenColumnsRead = false;
    m_tablesLearnt.clear();
    ++m_definitions;
    // What a kept statement's "*" stands for may have changed with them.
    if (m_conn) { m_conn->forgetPrepared(); }
}

void PostgresConnection::indexMade(bool keysStay)
{
    if (!keysStay) {
        forgetDefinitions();
        return;
    }
    // The columns, the results' descriptions and the statements kept
    // prepared stand; what is told of the indexes is read again.
    if (m_conn) { m_conn->readAhead.clear(); }
    ++m_definitions;
}

const std::vector<store::ResultColumn>* PostgresConnection::knownColumns(const QString& sql) const
{
    const auto it = m_knownColumns.constFind(sql);
    return it == m_knownColumns.constEnd() ? nullptr : &*it;
}

void PostgresConnection::keepColumns(const QString& sql, std::vector<store::ResultColumn> columns)
{
    constexpr qsizetype kMostKept = 256;
    if (m_knownColumns.size() >= kMostKept) { m_knownColumns.clear(); }
    m_knownColumns.insert(sql, std::move(columns));
}

QString PostgresConnection::rowKey(const QString& table)
{
    const QString folded = table.toLower();
    auto it = m_rowKeys.find(folded);
    if (it == m_rowKeys.end() && !m_schemaLearnt) {
        learnSchema();
        it = m_rowKeys.find(folded);
    }
    if (it != m_rowKeys.end()) { return *it; }
    // A key that stays with its row: never Null, and unique by itself.
    const QStringList key = textColumn(
        "SELECT a.attname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indnatts = 1 AND i.indkey[0] = a.attnum "
        "AND i.indisunique AND i.indpred IS NULL "
        "WHERE n.nspname = current_schema() AND c.relname = $1 AND a.attnotnull AND a.atttypid IN (20, 21, 23) "
        "AND (a.attname = '__qz_key' OR i.indexrelid IS NOT NULL) "
        "ORDER BY a.attname = '__qz_key' DESC, i.indisprimary DESC, a.attnum LIMIT 1",
        {folded.toUtf8()});
    it = m_rowKeys.insert(folded, key.value(0));
    return *it;
}

QString PostgresConnection::counterOf(const QString& table)
{
    const QString folded = table.toLower();
    auto it = m_counters.find(folded);
    if (it == m_counters.end()) {
        // Asked of the table alone: a write is not held up by a reading of
        // the whole schema (definitions just made have it read again).
        const QStringList counter =
            textColumn("SELECT a.attname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                       "WHERE n.nspname = current_schema() AND c.relname = $1 AND a.attidentity = 'd' LIMIT 1",
                       {folded.toUtf8()});
        it = m_counters.insert(folded, counter.value(0));
    }
    return *it;
}

std::pair<QString, QString> PostgresConnection::counterGivenBy(const QString& insert)
{
    if (const auto known = m_countersGiven.constFind(insert); known != m_countersGiven.constEnd()) { return *known; }
    const auto work = [&]() -> std::pair<QString, QString> {
        const std::vector<dialect::Token> tokens = dialect::tokenize(insert);
        const auto at = [&](std::size_t i) -> const dialect::Token& { return tokens[std::min(i, tokens.size() - 1)]; };
        if (!at(1).isWord("INTO") || !at(2).isName() || at(3).isSymbol(".") || at(3).isWord("DEFAULT")) { return {}; }
        const QString table = at(2).name().toLower();
        // The layer's own tables number nothing of the shop's.
        if (table.startsWith(QLatin1String("qz_"))) { return {}; }
        const QString counter = counterOf(table);
        if (counter.isEmpty()) { return {}; }
        // Without a list of columns, the statement gives every column its value.
        if (at(3).isSymbol("(") && !at(4).isWord("SELECT")) {
            bool named = false;
            for (std::size_t i = 4; !at(i).isSymbol(")") && at(i).kind != dialect::Token::End; ++i) {
                named = named || (at(i).isName() && at(i).name().compare(counter, Qt::CaseInsensitive) == 0);
            }
            if (!named) { return {}; }
        }
        return {table, counter};
    };
    // Statements with their values written in are many and seldom come again.
    if (m_countersGiven.size() >= 512) { m_countersGiven.clear(); }
    return *m_countersGiven.insert(insert, work());
}

QString PostgresConnection::writtenColumnName(const QString& table, const QString& column)
{
    if (!m_writtenColumnsRead) {
        learnSchema();
        m_writtenColumnsRead = true;
        if (m_relations.contains(QStringLiteral("qz_fields"))) {
            for (const QStringList& row : catalogueRows("SELECT lower(tbl::text), lower(name::text), name::text FROM qz_fields", {})) {
                m_writtenColumns.insert(row.value(0) + QChar(1) + row.value(1), row.value(2));
            }
        }
    }
    return m_writtenColumns.value(table.toLower() + QChar(1) + column.toLower());
}

void PostgresConnection::ensureSystemCatalogue()
{
    if (!textColumn("SELECT coalesce(to_regclass('pg_temp.msysobjects')::text, '')", {}).value(0).isEmpty()) { return; }
    const bool tables = relationKind(QStringLiteral("qz_tables")) == QLatin1String("table");
    const bool queries = relationKind(QStringLiteral("qz_querydefs")) == QLatin1String("table");
    // A stored query's number: the same in both views, below every table's.
    const QByteArray queryId = "-(abs(hashtext(lower(q.name::text)))::bigint + 1)";
    QByteArray objects =
        "CREATE TEMP VIEW msysobjects (id, name, type, flags, datecreate, dateupdate, connect, database) AS "
        "SELECT c.oid::bigint, ("
        + QByteArray(tables ? "coalesce((SELECT t.name::text FROM qz_tables t WHERE lower(t.name::text) = c.relname), "
                              "c.relname::text)"
                            : "c.relname::text")
        + ")::citext, 1, 0, NULL::timestamp, NULL::timestamp, NULL::text, NULL::text "
          "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname NOT LIKE 'qz\\_%'";
    if (queries) {
        objects += " UNION ALL SELECT " + queryId
                   + ", q.name::text::citext, 5, 0, NULL::timestamp, NULL::timestamp, NULL::text, NULL::text "
                     "FROM qz_querydefs q";
    }
    QByteArray columns = "CREATE TEMP VIEW msysqueries (objectid, attribute, expression, name1, name2) AS ";
    if (queries) {
        columns += "SELECT " + queryId
                   + ", 6, coalesce(nullif(split_part(coalesce(col_description(v.oid, a.attnum), ''), chr(10), 2), ''), "
                     "a.attname::text), NULL::text, NULL::text FROM qz_querydefs q "
                     "JOIN pg_class v ON v.relname = lower(q.name::text) AND v.relkind = 'v' "
                     "JOIN pg_namespace n ON n.oid = v.relnamespace AND n.nspname = current_schema() "
                     "JOIN pg_attribute a ON a.attrelid = v.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "ORDER BY 1, a.attnum";
    } else {
        columns += "SELECT NULL::bigint, NULL::integer, NULL::text, NULL::text, NULL::text WHERE false";
    }
    // The catalogue's columns are named as the engine names them, in the
    // comment that keeps a column's written name (PostgresValues.h).
    QByteArray names;
    for (const char* column : {"msysobjects.id\nId", "msysobjects.name\nName", "msysobjects.type\nType",
                               "msysobjects.flags\nFlags", "msysobjects.datecreate\nDateCreate",
                               "msysobjects.dateupdate\nDateUpdate", "msysobjects.connect\nConnect",
                               "msysobjects.database\nDatabase", "msysqueries.objectid\nObjectId",
                               "msysqueries.attribute\nAttribute", "msysqueries.expression\nExpression",
                               "msysqueries.name1\nName1", "msysqueries.name2\nName2"}) {
        const QByteArray text(column);
        const qsizetype line = text.indexOf('\n');
        names += "; COMMENT ON COLUMN pg_temp." + text.left(line) + " IS '" + text.mid(line) + "'";
    }
    runNative((objects + "; " + columns + names).constData());
}

QStringList PostgresConnection::otherSchemas()
{
    QStringList others;
    for (const QStringList& row : catalogueRows("SELECT nspname FROM pg_namespace", {})) {
        if (row.value(0).compare(m_schema, Qt::CaseInsensitive) != 0) { others << row.value(0); }
    }
    return others;
}

QString PostgresConnection::relationKind(const QString& name)
{
    const QList<QStringList> rows = catalogueRows(
        "SELECT c.relkind::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relname = lower($1)",
        {name.toUtf8()});
    if (rows.isEmpty()) { return QString(); }
    const QString kind = rows.first().value(0);
    if (kind == QLatin1String("r") || kind == QLatin1String("p")) { return QStringLiteral("table"); }
    if (kind == QLatin1String("v") || kind == QLatin1String("m")) { return QStringLiteral("view"); }
    if (kind == QLatin1String("i")) { return QStringLiteral("index"); }
    return QStringLiteral("other");
}

QStringList PostgresConnection::viewNames()
{
    return textColumn("SELECT table_name::text FROM information_schema.views WHERE table_schema = current_schema() "
                      "AND table_name NOT LIKE 'qz\\_%' ORDER BY table_name",
                      {});
}

QStringList PostgresConnection::indexNames()
{
    // The unique index of a hidden key is the layer's own too, as are the prefix indexes.
    return textColumn("SELECT indexname::text FROM pg_indexes WHERE schemaname = current_schema() "
                      "AND tablename NOT LIKE 'qz\\_%' AND indexname NOT LIKE 'qz\\_%' AND indexdef NOT LIKE $1 "
                      "ORDER BY indexname",
                      {"%(" + QByteArray(kHiddenKey).replace("_", "\\_") + ')'});
}

namespace {

// A definition of the store's own, unanswered where it may be (UnansweredWrites.h).
void runDefinition(PostgresConnection::Conn& conn, const QByteArray& sql)
{
    if (conn.mayQueue()) {
        conn.queue(sql, 0, nullptr);
        return;
    }
    runOn(conn, sql.constData());
}

// The prefix index of a table's column: `row` holds the table, the column and
// the index's name.

void makePrefixIndex(PostgresConnection::Conn& conn, const QStringList& row)
{
    runDefinition(conn, "CREATE INDEX " + quotedIdentifier(row.value(2)) + " ON "
                            + quotedIdentifier(row.value(0)) + " (lower(CAST("
                            + quotedIdentifier(row.value(1)) + " AS text)) text_pattern_ops)");
}

} // namespace

void PostgresConnection::matchPrefixIndexes()
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // The first column of each index of the schema's tables (the layer's
    // own left out) where it is case-blind text, and the prefix indexes there
    // are: each row one to make (table, column, name) or to drop (name).
    const QList<QStringList> rows = catalogueRows(
        "WITH led AS (SELECT DISTINCT t.oid AS tbl, t.relname::text AS tname, a.attnum AS col, a.attname::text AS cname "
        "FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid JOIN pg_class i ON i.oid = x.indexrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[0] "
        "WHERE n.nspname = current_schema() AND t.relname NOT LIKE 'qz\\_%' AND i.relname NOT LIKE $1 "
        "AND format_type(a.atttypid, NULL) IN ('citext', 'public.citext')), "
        "wanted AS (SELECT tname, cname, $2 || tbl || '_' || col AS name FROM led), "
        "there AS (SELECT i.relname::text AS name FROM pg_class i JOIN pg_namespace n ON n.oid = i.relnamespace "
        "WHERE n.nspname = current_schema() AND i.relkind = 'i' AND i.relname LIKE $1) "
        "SELECT tname, cname, name FROM wanted WHERE name NOT IN (SELECT name FROM there) "
        "UNION ALL SELECT NULL, NULL, name FROM there WHERE name NOT IN (SELECT name FROM wanted)",
        {QByteArray(kPrefixIndex).replace("_", "\\_") + '%', kPrefixIndex});
    for (const QStringList& row : rows) {
        const QByteArray name = quotedIdentifier(row.value(2));
        if (row.value(0).isNull()) {
            runDefinition(*m_conn, "DROP INDEX " + name);
            continue;
        }
        makePrefixIndex(*m_conn, row);
    }
}

void PostgresConnection::addPrefixIndexes(const QString& table)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // The first column of each index of the table (the layer's own left
    // out) where it is case-blind text and its prefix index is not there.
    const QList<QStringList> rows = catalogueRows(
        "SELECT DISTINCT t.relname::text, a.attname::text, $2 || t.oid || '_' || a.attnum "
        "FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_index x ON x.indrelid = t.oid JOIN pg_class i ON i.oid = x.indexrelid "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[0] "
        "WHERE n.nspname = current_schema() AND t.relname IN ($3::name, lower($3::name)::name) AND t.relname NOT LIKE 'qz\\_%' "
        "AND i.relname NOT LIKE $1 AND format_type(a.atttypid, NULL) IN ('citext', 'public.citext') "
        "AND NOT EXISTS (SELECT 1 FROM pg_class p WHERE p.relnamespace = n.oid "
        "AND p.relname = $2 || t.oid || '_' || a.attnum)",
        {QByteArray(kPrefixIndex).replace("_", "\\_") + '%', kPrefixIndex, table.toUtf8()});
    for (const QStringList& row : rows) { makePrefixIndex(*m_conn, row); }
}

namespace {

// The stamp's table: one row, the layer's own.
constexpr const char* kStampTable =
    "CREATE TABLE IF NOT EXISTS qz_stamp (id integer PRIMARY KEY CHECK (id = 1), "
    "application_id integer NOT NULL, version integer NOT NULL)";

} // namespace

std::optional<int> PostgresConnection::schemaStamp(int applicationId)
{
    const bool stamped = !textColumn("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() "
                                     "AND tablename = 'qz_stamp'",
                                     {})
                              .isEmpty();
    if (!stamped) { return std::nullopt; }
    const QStringList version =
        textColumn("SELECT version::text FROM qz_stamp WHERE application_id = $1", {QByteArray::number(applicationId)});
    if (version.isEmpty()) { return std::nullopt; }
    return version.first().toInt();
}

void PostgresConnection::setSchemaStamp(int applicationId, int version)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    runOn(*m_conn, kStampTable);
    // One statement: another workstation reads the old stamp or the new one.
    runOn(*m_conn,
          "INSERT INTO qz_stamp (id, application_id, version) VALUES (1, $1, $2) ON CONFLICT (id) DO UPDATE "
          "SET application_id = EXCLUDED.application_id, version = EXCLUDED.version",
          {QByteArray::number(applicationId), QByteArray::number(version)});
}

QStringList PostgresConnection::columnNames(const QString& table)
{
    return textColumn("SELECT column_name::text FROM information_schema.columns WHERE table_schema = current_schema() "
                      "AND table_name = lower($1) AND column_name <> $2 ORDER BY ordinal_position",
                      {table.toUtf8(), QByteArray(kHiddenKey)});
}

QStringList PostgresConnection::keptColumnNames(const QString& table)
{
    const QString folded = table.toLower();
    if (const auto kept = m_columnNames.constFind(folded); kept != m_columnNames.cend()) { return *kept; }
    const QStringList names = columnNames(table);
    // Read inside a transaction, they may go with it.
    if (!m_conn || PQtransactionStatus(m_conn->pg) != PQTRANS_IDLE || m_conn->beginKept()) { return names; }
    constexpr qsizetype kMostKept = 256;
    if (m_columnNames.size() >= kMostKept) { m_columnNames.clear(); }
    m_columnNames.insert(folded, names);
    return names;
}

} // namespace dao::server
