// The schema objects' primitives on a schema of the shop's server (see
// SchemaStore.h). Definitions are written in the engine's dialect and go
// through the server store's translation of it (which gives a column the
// server's type for the engine's); what the server's types cannot tell (Yes/No
// beside Integer, a text's size) is the column's comment, the engine's
// declared type. Names are folded to lower case there, so the metadata keeps
// them as written. A relation the engine enforces is a foreign key; a stored
// query without parameters is a view; a column's rules change in place.

#include "platform/dao/SchemaPrivate.h"

#include "platform/dao/Database.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/StoreOpening.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/dao/postgres/UnansweredWrites.h"

#include <algorithm>

namespace dao::detail {

namespace {

// The schema's masked views set aside, or made again, by the function the
// shop's owner keeps in the schema (ServerRoles); nothing where there is none
// or the login may not run it.
QByteArray maskedViewsCall(bool make)
{
    return QByteArray("DO $qz$DECLARE f regprocedure := pg_catalog.to_regprocedure("
                      "pg_catalog.quote_ident(pg_catalog.current_schema()) || '.qz_mask_views(boolean)'); BEGIN "
                      "IF f IS NOT NULL AND pg_catalog.has_function_privilege(f, 'EXECUTE') THEN "
                      "EXECUTE pg_catalog.format('SELECT %s(")
           + (make ? "true" : "false") + ")', f::pg_catalog.regproc); END IF; END $qz$";
}

// The metadata tables on the server: the file's, with the case-blind text
// type for the names, and an insertion order for the properties.
constexpr const char* kMetadataDdl =
    "CREATE TABLE IF NOT EXISTS qz_tables (name citext PRIMARY KEY, attributes integer NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS qz_fields (tbl citext NOT NULL, name citext NOT NULL, "
    "required integer NOT NULL DEFAULT 0, allowZeroLength integer NOT NULL DEFAULT 0, "
    "attributes integer NOT NULL DEFAULT 0, defaultValue text, PRIMARY KEY (tbl, name));"
    "CREATE TABLE IF NOT EXISTS qz_indexes (tbl citext NOT NULL, name citext NOT NULL, "
    "sqlName citext NOT NULL UNIQUE, isPrimary integer NOT NULL DEFAULT 0, "
    "isUnique integer NOT NULL DEFAULT 0, isRequired integer NOT NULL DEFAULT 0, "
    "ignoreNulls integer NOT NULL DEFAULT 0, clustered integer NOT NULL DEFAULT 0, "
    "isForeign integer NOT NULL DEFAULT 0, PRIMARY KEY (tbl, name));"
    "CREATE TABLE IF NOT EXISTS qz_relations (name citext PRIMARY KEY, tbl citext NOT NULL, "
    "foreignTable citext NOT NULL, attributes integer NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS qz_relation_fields (relation citext NOT NULL, seq integer NOT NULL, "
    "name citext NOT NULL, foreignName citext NOT NULL, PRIMARY KEY (relation, seq));"
    "CREATE TABLE IF NOT EXISTS qz_querydefs (name citext PRIMARY KEY, sql text NOT NULL, "
    "type integer NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS qz_query_parameters (query citext NOT NULL, seq integer NOT NULL, "
    "name citext NOT NULL, type integer NOT NULL, PRIMARY KEY (query, seq));"
    "CREATE TABLE IF NOT EXISTS qz_properties (kind text NOT NULL, owner citext NOT NULL, sub citext NOT NULL, "
    "name citext NOT NULL, type integer NOT NULL, value text, "
    "rowid bigint GENERATED ALWAYS AS IDENTITY, PRIMARY KEY (kind, owner, sub, name))";

// The server folds names to lower case; the hidden columns of the store
// ("__qz_...") are no fields.
constexpr const char* kColumns =
    "SELECT a.attname::text, a.atttypid::text, a.atttypmod::text, a.attnotnull::text, "
    "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), (a.attidentity <> '')::text, "
    "coalesce(col_description(c.oid, a.attnum), ''), format_type(a.atttypid, NULL) "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
    "WHERE n.nspname = current_schema() AND c.relname = lower($1) AND c.relkind IN ('r', 'p') "
    "AND a.attname NOT LIKE '\\_\\_qz\\_%' ORDER BY a.attnum";

// A table's indexes: the columns in order, separated by a character no name
// holds, each with 1 for descending.
constexpr const char* kIndexes =
    "SELECT i.relname::text, x.indisunique::text, x.indisprimary::text, "
    "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid AND k.conrelid = c.oid "
    "AND k.contype IN ('p', 'u'))::text, "
    "(x.indexprs IS NOT NULL OR x.indpred IS NOT NULL)::text, "
    "coalesce((SELECT string_agg(a.attname::text, chr(1) ORDER BY s.k) FROM generate_subscripts(x.indkey, 1) s(k) "
    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = x.indkey[s.k] WHERE s.k < x.indnkeyatts), ''), "
    "coalesce((SELECT string_agg((x.indoption[s.k] & 1)::text, '' ORDER BY s.k) "
    "FROM generate_subscripts(x.indkey, 1) s(k) WHERE s.k < x.indnkeyatts), '') "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "JOIN pg_index x ON x.indrelid = c.oid JOIN pg_class i ON i.oid = x.indexrelid "
    "WHERE n.nspname = current_schema() AND c.relname = lower($1) ORDER BY i.relname";

bool isTrue(const QString& text) { return text == QLatin1String("true"); }

// The first SELECT of a union (the statement itself when it is none), which
// names the union's columns and gives their types.
QString firstPartOfUnion(const QString& sql)
{
    int depth = 0;
    for (const dialect::Token& token : dialect::tokenize(sql)) {
        if (token.isSymbol("(")) { ++depth; }
        if (token.isSymbol(")")) { --depth; }
        if (depth == 0 && token.isWord("UNION")) { return sql.left(token.start); }
    }
    return sql;
}

// A name as a definition statement of the engine's dialect writes it:
// bracketed, which the dialect reads as a name wherever it stands.
QString bracketed(const QString& name) { return u'[' + name + u']'; }

// The declared type the engine's dialect gives a column of `type` on the server.
QString engineTypeName(int type, int size)
{
    switch (type) {
    // Names the dialect's types know for the kinds the file writes otherwise.
    case dbLongBinary: return QStringLiteral("LONGBINARY");
    case dbVarBinary: return QStringLiteral("BINARY");
    default: return declaredType(type, size);
    }
}

class ServerStore final : public SchemaStore {
public:
    ServerStore(const std::shared_ptr<server::PostgresConnection>& connection, const std::shared_ptr<Levels>& levels)
        : m_connection(connection), m_levels(levels), m_name(connection->name())
    {
    }

    QString name() const override { return m_name; }
    QString quoteName(const QString& name) const override { return bracketed(name); }
    void forget() override { m_metadata = false; }
    bool readOnly() override { return false; }

    Rows exec(const QString& sql, const QVariantList& values) override { return run(sql, values, true); }

    // A statement, whose failure is raised where it runs unless
    // `mayGoUnanswered` lets a write wait for the next statement waited for
    // (UnansweredWrites.h).
    Rows run(const QString& sql, const QVariantList& values, bool mayGoUnanswered)
    {
        auto statement = connection().prepare(sql);
        if (mayGoUnanswered) { server::mayGoUnanswered(*statement); }
        for (qsizetype i = 0; i < values.size() && i < statement->parameterCount(); ++i) {
            statement->bind(int(i), values[i]);
        }
        std::vector<QVariantList> rows;
        while (statement->step()) {
            QVariantList row;
            for (int c = 0; c < statement->columnCount(); ++c) { row << statement->value(c); }
            rows.push_back(std::move(row));
        }
        // A write to the metadata changes what the definitions tell.
        if (sqltext::leadingKeyword(sql) != QLatin1String("SELECT")) { connection().definitionsWritten(); }
        return Rows(std::move(rows));
    }

    void replaceRow(const char* table, const QStringList& columns, int keyCount, const QVariantList& values) override
    {
        QVariantList keys;
        QString where = keyCondition(columns, keyCount, values, &keys);
        // An index's name in the store is unique too.
        const qsizetype unique = qstrcmp(table, "qz_indexes") == 0 ? columns.indexOf(QStringLiteral("sqlName")) : -1;
        if (unique >= 0) {
            where = u'(' + where + QStringLiteral(") OR sqlName = ?");
            keys << values[unique];
        }
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), where), keys);
        insert(table, columns, values);
    }

    void insertNew(const char* table, const QStringList& columns, int keyCount, const QVariantList& values) override
    {
        QVariantList keys;
        const QString where = keyCondition(columns, keyCount, values, &keys);
        Rows there = exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(QLatin1String(table), where), keys);
        if (!there.next()) { insert(table, columns, values); }
    }

    QString tryExec(const QString& sql) override
    {
        // A statement that fails spoils the server's transaction: it runs on
        // a level of its own, undone when it fails.
        Transaction level(m_levels);
        try {
            run(sql, {}, false);
        } catch (const AppError& e) {
            return e.description().isEmpty() ? QString::number(e.number()) : e.description();
        }
        level.commit();
        return QString();
    }

    void createMetadata() override
    {
        connection().runNative(kMetadataDdl);
        m_metadata = true;
    }

    bool hasTables(const QStringList& names) override
    {
        const bool metadata = std::all_of(names.begin(), names.end(), [](const QString& n) {
            return n.startsWith(QLatin1String("qz_"), Qt::CaseInsensitive);
        });
        // Once the layer's tables are there they stay: asked once.
        if (metadata && m_metadata) { return true; }
        QByteArrayList wanted;
        for (const QString& name : names) { wanted << name.toLower().toUtf8(); }
        const auto rows = connection().catalogueRows(
            "SELECT count(*)::text FROM pg_tables WHERE schemaname = current_schema() "
            "AND tablename = ANY (string_to_array($1, chr(1)))",
            {wanted.join('\1')});
        const bool all = !rows.isEmpty() && rows.first().value(0).toInt() == names.size();
        if (metadata && all) { m_metadata = true; }
        return all;
    }

    QString objectType(const QString& name) override { return connection().relationKind(name); }

    QStringList tableNames() override { return connection().tableNames(); }

    std::vector<StoredView> views() override
    {
        std::vector<StoredView> found;
        for (const QStringList& row : connection().catalogueRows(
                 "SELECT viewname::text, definition FROM pg_views WHERE schemaname = current_schema() "
                 "AND viewname NOT LIKE 'qz\\_%' ORDER BY viewname",
                 {})) {
            found.push_back({row.value(0), row.value(1).trimmed()});
        }
        return found;
    }

    std::vector<StoredColumn> columns(const QString& table) override
    {
        std::vector<StoredColumn> found;
        for (const QStringList& row : connection().catalogueRows(kColumns, {table.toUtf8()})) {
            StoredColumn c;
            const auto [declared, written] = postgres::readColumnComment(row.value(6));
            // The name as its definition wrote it, while the column keeps it.
            c.name = sameName(written, row.value(0)) ? written : row.value(0);
            if (!declared.isEmpty()) {
                c.type = typeFromDeclared(declared, &c.size);
            } else {
                // A column made by plain SQL: what the server's type tells.
                c.type = postgres::engineType(row.value(1).toUInt(), row.value(2).toInt(), &c.size);
                // The case-blind text type stands for Text and Memo alike: Text, as most are.
                if (c.type == 0 && row.value(7).endsWith(QLatin1String("citext"))) { c.type = dbText; }
                if (c.type == 0) { c.type = dbMemo; }
                if (c.size == 0) { c.size = defaultSize(c.type); }
            }
            c.notNull = isTrue(row.value(3));
            c.counter = isTrue(row.value(5)) || row.value(4).startsWith(QLatin1String("nextval("));
            if (!c.counter) { c.defaultText = row.value(4); }
            found.push_back(c);
        }
        return found;
    }

    std::vector<StoredIndex> indexes(const QString& table) override
    {
        std::vector<StoredIndex> found;
        for (const QStringList& row : connection().catalogueRows(kIndexes, {table.toUtf8()})) {
            StoredIndex i;
            i.sqlName = row.value(0);
            // A prefix index is the store's own (PostgresStore.h).
            if (i.sqlName.startsWith(QLatin1String(server::kPrefixIndex))) { continue; }
            i.unique = isTrue(row.value(1));
            i.primary = isTrue(row.value(2));
            i.constraint = isTrue(row.value(3));
            i.expression = isTrue(row.value(4));
            const QStringList names = row.value(5).split(QChar(1), Qt::SkipEmptyParts);
            const QString descending = row.value(6);
            bool hidden = false;
            for (qsizetype k = 0; k < names.size(); ++k) {
                hidden = hidden || names[k].startsWith(QLatin1String("__qz_"));
                i.columns.emplace_back(names[k], descending.mid(k, 1) == QLatin1String("1"));
            }
            // An index of the store's hidden key is the store's own.
            if (hidden) { continue; }
            i.expression = i.expression || i.columns.empty();
            found.push_back(i);
        }
        return found;
    }

    qint64 rowCount(const QString& table) override
    {
        Rows q = exec(QStringLiteral("SELECT Count(*) FROM ") + bracketed(table), {});
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    bool keepsNameCase() const override { return false; }
    int maxNameLength() const override { return 63; }

    QString columnSql(const FieldDefData& f, bool) override
    {
        const QString col = bracketed(f.name);
        const bool counter = (f.attributes & dbAutoIncrField) && f.type == dbLong;
        QString sql = col + u' ' + (counter ? QStringLiteral("COUNTER") : engineTypeName(f.type, f.size));
        if (f.required && !counter) { sql += QLatin1String(" NOT NULL"); }
        QString def = defaultLiteral(f.defaultValue, f.type);
        // A Yes/No field of the engine is never Null, as on a file.
        if (def.isEmpty() && f.type == dbBoolean) { def = QStringLiteral("0"); }
        if (!def.isEmpty() && !counter) { sql += QLatin1String(" DEFAULT ") + def; }
        for (const QString& check : textChecks(f)) { sql += u' ' + check; }
        return sql;
    }

    void describeColumns(const QString& table, const std::vector<const FieldDefData*>& columns) override
    {
        for (const FieldDefData* f : columns) {
            exec(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                     .arg(bracketed(table), bracketed(f->name), declaredType(f->type, f->size)),
                 {});
        }
    }

    void columnRenamed(const QString& table, const QString& from, const QString& to) override
    {
        // The comment keeps the name as written, whose case alone may change.
        const auto comment = connection().catalogueRows(
            "SELECT coalesce(col_description(c.oid, a.attnum), '') FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE n.nspname = current_schema() AND c.relname = lower($1) AND a.attname = lower($2) "
            "AND a.attnum > 0 AND NOT a.attisdropped",
            {table.toUtf8(), to.toUtf8()});
        const QString declared = postgres::readColumnComment(comment.value(0).value(0)).first;
        if (!declared.isEmpty()) {
            exec(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                     .arg(bracketed(table), bracketed(to), QString(postgres::columnComment(declared, to)).replace(u'\'', QStringLiteral("''"))),
                 {});
        }
        if (sameName(from, to)) { return; }
        for (const char* prefix : {server::kZeroLengthCheck, server::kSizeCheck}) {
            const QString old = (QLatin1String(prefix) + from).toLower();
            const auto rows = connection().catalogueRows(
                "SELECT 1 FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
                "JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE n.nspname = current_schema() AND c.relname = lower($1) AND k.conname = $2",
                {table.toUtf8(), old.toUtf8()});
            if (rows.isEmpty()) { continue; }
            exec(QStringLiteral("ALTER TABLE %1 RENAME CONSTRAINT %2 TO %3")
                     .arg(bracketed(table), bracketed(old), bracketed(QLatin1String(prefix) + to)),
                 {});
        }
    }

    bool altersColumns() const override { return true; }

    void alterColumn(const QString& table, const FieldDefData& current, const FieldDefData& changed) override
    {
        if ((current.attributes & dbAutoIncrField) != (changed.attributes & dbAutoIncrField)) {
            raiseWith(Err::OperationNotSupported,
                      QStringLiteral("A field of a table on the shop's server stays a counter or not (%1.%2).")
                          .arg(table, current.name));
        }
        const QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 ").arg(bracketed(table), bracketed(current.name));
        if (current.required != changed.required) {
            exec(alter + (changed.required ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL")), {});
        }
        if (current.defaultValue != changed.defaultValue) {
            QString def = defaultLiteral(changed.defaultValue, changed.type);
            if (def.isEmpty() && changed.type == dbBoolean) { def = QStringLiteral("0"); }
            exec(alter + (def.isEmpty() ? QStringLiteral("DROP DEFAULT") : QStringLiteral("SET DEFAULT ") + def), {});
        }
        if (current.allowZeroLength != changed.allowZeroLength || current.unchecked != changed.unchecked) {
            // The column's own checks go, and those of its new rules come.
            dropChecks(table, current.name);
            for (const QString& check : textChecks(changed)) {
                exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(bracketed(table), check), {});
            }
        }
    }

    void placeAsked(const QString& table, const QString& field, const QString& placeOf) override
    {
        m_placesAsked.insert(placeKey(table, placeOf), field);
    }

    QString placeAskedFor(const QString& table, const QString& column) override
    {
        return m_placesAsked.take(placeKey(table, column));
    }

    void dropIntoPlace(const QString& table, const QString& column, const FieldDefData& field) override
    {
        // The server adds a column only at the end: the column in the place
        // is changed in place to the field's type, with the field's values,
        // and the field's column goes.
        const QString alter = QStringLiteral("ALTER TABLE %1 ").arg(bracketed(table));
        const QString place = bracketed(column);
        const auto type = connection().catalogueRows(
            "SELECT format_type(a.atttypid, a.atttypmod) FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE n.nspname = current_schema() AND c.relname = lower($1) AND a.attname = lower($2) "
            "AND a.attnum > 0 AND NOT a.attisdropped",
            {table.toUtf8(), field.name.toUtf8()});
        if (type.isEmpty()) { raise(Err::ItemNotFound, field.name); }
        dropChecks(table, column);
        // A counter's numbering goes with its column's former type.
        exec(alter + QStringLiteral("ALTER COLUMN %1 DROP IDENTITY IF EXISTS").arg(place), {});
        exec(alter + QStringLiteral("ALTER COLUMN %1 DROP DEFAULT").arg(place), {});
        exec(alter + QStringLiteral("ALTER COLUMN %1 DROP NOT NULL").arg(place), {});
        exec(alter + QStringLiteral("ALTER COLUMN %1 TYPE %2 USING %3").arg(place, type.first().value(0), bracketed(field.name)),
             {});
        exec(alter + QStringLiteral("DROP COLUMN %1").arg(bracketed(field.name)), {});
        exec(alter + QStringLiteral("RENAME COLUMN %1 TO %2").arg(place, bracketed(field.name)), {});
        // The field's rules, as its column was made with them.
        if (field.required) { exec(alter + QStringLiteral("ALTER COLUMN %1 SET NOT NULL").arg(bracketed(field.name)), {}); }
        QString def = defaultLiteral(field.defaultValue, field.type);
        if (def.isEmpty() && field.type == dbBoolean) { def = QStringLiteral("0"); }
        if (!def.isEmpty()) {
            exec(alter + QStringLiteral("ALTER COLUMN %1 SET DEFAULT %2").arg(bracketed(field.name), def), {});
        }
        for (const QString& check : textChecks(field)) { exec(alter + QStringLiteral("ADD ") + check, {}); }
        if ((field.attributes & dbAutoIncrField) && field.type == dbLong) {
            // A counter made of the numbers it holds counts on after the greatest.
            const QString counter = bracketed(field.name);
            exec(alter + QStringLiteral("ALTER COLUMN %1 SET NOT NULL").arg(counter), {});
            exec(alter + QStringLiteral("ALTER COLUMN %1 ADD GENERATED BY DEFAULT AS IDENTITY").arg(counter), {});
            Rows greatest = exec(QStringLiteral("SELECT Max(%1) FROM %2").arg(counter, bracketed(table)), {});
            const qint64 next = (greatest.next() ? greatest.value(0).toLongLong() : 0) + 1;
            // A statement of the server's own, the names quoted for it: a
            // "%1" or a quote in a name stays part of the name.
            connection().runNative(("ALTER TABLE " + server::quotedIdentifier(table.toLower()) + " ALTER COLUMN "
                                    + server::quotedIdentifier(field.name.toLower()) + " RESTART WITH "
                                    + QByteArray::number(std::max<qint64>(next, 1)))
                                       .constData());
        }
        describeColumns(table, {&field});
    }

    bool dropConstraintIndex(const QString& table, const StoredIndex& index) override
    {
        exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(bracketed(table), bracketed(index.sqlName)), {});
        return true;
    }

    bool createView(const QString& name, const QString& engineSql) override
    {
        // The server checks a view's names as it makes it; one it refuses
        // spoils nothing else of the change.
        Transaction level(m_levels);
        try {
            run(QStringLiteral("CREATE VIEW %1 AS %2").arg(bracketed(name), engineSql), {}, false);
        } catch (const AppError&) {
            // The definition stays without a view, as a form with no translation does.
            return false;
        }
        level.commit();
        describeViewColumns(name, engineSql);
        return true;
    }

    // A view's column that is a table's column has that column's engine
    // type, which the server's type cannot tell (Yes/No beside Integer, a
    // text's size): the view's column comment names it, as a table's does.
    // The comment also keeps the column's name as a file names it (the
    // server folds it to lower case), for the engine's catalogue and a
    // select on the view. A union's columns have its first part's types and
    // names, as on a file.
    void describeViewColumns(const QString& view, const QString& engineSql)
    {
        const QString first = firstPartOfUnion(sqltext::withoutTrailingSemicolons(engineSql));
        QHash<QString, QString> aliases;
        QHash<QString, QString> spelt;
        for (const sqltext::SelectItem& item : sqltext::selectItems(sqltext::leadingSelectList(first))) {
            if (!item.alias.isEmpty()) {
                aliases.insert(item.alias.toLower(), item.alias);
            } else if (!item.column.isEmpty()) {
                spelt.insert(item.column.toLower(), item.column);
            }
        }
        // An alias as the select list writes it, a column of a table or view
        // as that defines it, else a column as the select list spells it.
        auto writtenName = [&](const store::ResultColumn& c) {
            const QString key = c.name.toLower();
            if (const auto alias = aliases.constFind(key); alias != aliases.cend()) { return *alias; }
            if (!c.table.isEmpty() && sameName(c.name, c.origin)) {
                const QString defined = connection().writtenColumnName(c.table, c.origin);
                if (!defined.isEmpty()) { return defined; }
            }
            return spelt.value(key, c.name);
        };
        Transaction level(m_levels);
        try {
            const auto probe = connection().prepare(
                QStringLiteral("SELECT * FROM (%1) AS [__qz_probe] WHERE 1 = 0").arg(first));
            probe->step();
            for (const store::ResultColumn& c : probe->resultColumns()) {
                const QString declared = c.table.isEmpty() || c.type == 0 ? QString() : declaredType(c.type, c.size);
                const QString comment = postgres::columnComment(declared, writtenName(c));
                if (comment.isEmpty()) { continue; }
                exec(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                         .arg(bracketed(view), bracketed(c.name), QString(comment).replace(u'\'', QStringLiteral("''"))),
                     {});
            }
        } catch (const AppError&) {
            // The view reads all the same, its columns typed by the server.
            return;
        }
        level.commit();
    }

    bool checksViewNames() const override { return true; }
    bool viewReads(const QString&) override { return true; }

    void dropView(const QString& name) override
    {
        // A view on this one goes with it; it is made again from its definition.
        exec(QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(bracketed(name)), {});
    }

    bool viewsReadBack() const override { return false; }
    bool writesGoUnanswered() const override { return server::UnansweredWrites::active(); }

    // The schema's masked views (maskedSchemaOf), where the shop's owner
    // made them: their function is the owner's alone, who alone changes
    // definitions.
    void liftOwnViews() override { remakeMaskedViews(false); }
    void remakeOwnViews() override { remakeMaskedViews(true); }

    void addForeignKey(const ForeignKey& key) override
    {
        if (key.attributes & dbRelationDontEnforce) { return; }
        QStringList fields;
        QStringList foreignFields;
        for (const QString& f : key.fields) { fields << bracketed(f); }
        for (const QString& f : key.foreignFields) { foreignFields << bracketed(f); }
        exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) "
                            "ON UPDATE %6 ON DELETE %7")
                 .arg(bracketed(key.foreignTable), bracketed(key.name), foreignFields.join(QStringLiteral(", ")),
                      bracketed(key.table), fields.join(QStringLiteral(", ")),
                      (key.attributes & dbRelationUpdateCascade) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"),
                      (key.attributes & dbRelationDeleteCascade) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION")),
             {});
    }

    void dropForeignKey(const QString& name, const QString& foreignTable) override
    {
        exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(bracketed(foreignTable), bracketed(name)),
             {});
    }

private:
    void remakeMaskedViews(bool make)
    {
        connection().runNative(maskedViewsCall(make).constData());
    }

    static QString placeKey(const QString& table, const QString& column)
    {
        return table.toLower() + QChar(1) + column.toLower();
    }

    // Drops the checks of a column's own.
    void dropChecks(const QString& table, const QString& column)
    {
        for (const QStringList& row : connection().catalogueRows(
                 "SELECT k.conname::text FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
                 "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
                 "WHERE n.nspname = current_schema() AND c.relname = lower($1) AND a.attname = lower($2) "
                 "AND k.contype = 'c' AND k.conkey = ARRAY[a.attnum]",
                 {table.toUtf8(), column.toUtf8()})) {
            exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(bracketed(table), bracketed(row.value(0))), {});
        }
    }

    // "a = ? AND b = ?" for the first `keyCount` columns, their values in `keys`.
    static QString keyCondition(const QStringList& columns, int keyCount, const QVariantList& values, QVariantList* keys)
    {
        QStringList where;
        for (int i = 0; i < keyCount; ++i) {
            where << columns[i] + QStringLiteral(" = ?");
            *keys << values[i];
        }
        return where.join(QStringLiteral(" AND "));
    }

    void insert(const char* table, const QStringList& columns, const QVariantList& values)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                      QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             values);
    }

    server::PostgresConnection& connection() const
    {
        auto c = m_connection.lock();
        if (!c || !c->isOpen()) { raise(Err::ObjectClosed); }
        return *c;
    }

    // The checks that stand for a text field's rules: no zero-length text
    // unless allowed, and no text longer than its size. Their names tell the
    // engine's error when one fails (PostgresStore.h).
    static QStringList textChecks(const FieldDefData& f)
    {
        QStringList checks;
        if (f.unchecked) { return checks; }
        const QString col = bracketed(f.name);
        const QString named = QStringLiteral("CONSTRAINT [%1%2] CHECK (%3)");
        if (isTextType(f.type) && !f.allowZeroLength) {
            checks << named.arg(QLatin1String(server::kZeroLengthCheck), f.name, QStringLiteral("length(%1) > 0").arg(col));
        }
        if (f.type == dbText || f.type == dbChar) {
            checks << named.arg(QLatin1String(server::kSizeCheck), f.name,
                                QStringLiteral("length(%1) <= %2")
                                    .arg(col, QString::number(f.size > 0 ? f.size : defaultSize(f.type))));
        }
        return checks;
    }

    std::weak_ptr<server::PostgresConnection> m_connection;
    std::shared_ptr<Levels> m_levels;
    QString m_name;
    bool m_metadata = false;
    QHash<QString, QString> m_placesAsked;   // table and column: the field that asked for its place
};

} // namespace

} // namespace dao::detail

namespace dao::server {

std::shared_ptr<detail::SchemaStore> PostgresConnection::schemaStore(const std::shared_ptr<detail::Levels>& levels)
{
    return std::make_shared<detail::ServerStore>(shared_from_this(), levels);
}

std::optional<store::DefinitionsMark> PostgresConnection::definitionsMark()
{
    return store::DefinitionsMark{qint64(m_definitions), 0, 0};
}

std::shared_ptr<store::Connection> openStore(const Settings& settings, ShopDatabase which)
{
    return std::make_shared<PostgresConnection>(settings, which);
}

std::unique_ptr<store::Connection> openPlainStore(const Settings& settings, ShopDatabase which)
{
    return std::make_unique<PostgresConnection>(settings, which);
}

PostgresConnection* serverOf(const Database& db)
{
    return dynamic_cast<PostgresConnection*>(detail::storeIfOpen(db));
}

} // namespace dao::server
