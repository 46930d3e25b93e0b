#include "platform/dao/StoreOperations.h"

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Schema.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/StatementGuard.h"
#include "platform/dao/Store.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/TransactionLevels.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace dao::detail {

int bindByName(store::Statement& statement, const QVariantMap& values)
{
    QHash<QString, const QVariant*> byName;
    byName.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) { byName.insert(it.key().toLower(), &it.value()); }
    int missing = 0;
    const int count = statement.parameterCount();
    for (int i = 0; i < count; ++i) {
        const auto found = byName.constFind(statement.parameterName(i).toLower());
        if (found == byName.cend()) {
            ++missing;
            continue;
        }
        statement.bind(i, **found);
    }
    return missing;
}

int bindByPosition(store::Statement& statement, const QVariantList& values)
{
    const int count = statement.parameterCount();
    for (int i = 0; i < count && i < values.size(); ++i) { statement.bind(i, values[i]); }
    return std::max(0, count - static_cast<int>(values.size()));
}

QStringList statementsOf(const QString& sql)
{
    QStringList statements;
    const std::vector<dialect::Token> tokens = dialect::tokenize(sql);
    int depth = 0;
    int start = 0;
    for (const dialect::Token& t : tokens) {
        if (t.isSymbol("(")) { ++depth; }
        if (t.isSymbol(")")) { --depth; }
        if ((depth == 0 && t.isSymbol(";")) || t.kind == dialect::Token::End) {
            const QString statement = sql.mid(start, t.start - start);
            if (!statement.trimmed().isEmpty()) { statements << statement; }
            start = t.end;
        }
    }
    return statements;
}

namespace {

// The engine's errors of a row that breaks a key or rule of its table: what a
// statement without the fail-on-error option skips.
bool breaksKeyOrRule(long number)
{
    switch (number) {
    case Err::DuplicateKey:
    case Err::FieldRequired:
    case Err::ValidationRule:
    case Err::FieldTooSmall:
    case Err::ZeroLengthString:
    case Err::HasRelatedRecords:
    case Err::RelatedRecordRequired: return true;
    default: return false;
    }
}

// Of those, the errors a file's statement does not skip a row for but fails
// whole on: a relation broken (the file's form that skips rows skips only a
// row that breaks a key or rule of its own table).
bool breaksRelation(long number) { return number == Err::HasRelatedRecords || number == Err::RelatedRecordRequired; }

// The index of the token that closes the parenthesis opened at `open`, or -1.
int closingParenthesis(const std::vector<dialect::Token>& tokens, int open)
{
    int depth = 0;
    for (int i = open; i < int(tokens.size()); ++i) {
        if (tokens[std::size_t(i)].isSymbol("(")) { ++depth; }
        if (tokens[std::size_t(i)].isSymbol(")") && --depth == 0) { return i; }
    }
    return -1;
}

// One row of a statement written as a statement of its own.
struct RowStatement {
    QString sql;
    QVariantMap values;
};

// Reads the rows of a reading statement of the engine's dialect.
QList<QVariantList> readRows(store::Connection& store, const QString& sql, const QVariantMap& values)
{
    const std::unique_ptr<store::Statement> statement = store.prepare(sql);
    statement->bindByName(values);
    QList<QVariantList> rows;
    while (statement->step()) {
        QVariantList row;
        for (int c = 0; c < statement->columnCount(); ++c) { row << statement->value(c); }
        rows << row;
    }
    return rows;
}

// An INSERT of several rows, with the rows of a list of values or of a
// query (read first, as a file reads them before it writes), as one
// statement for each row. Nothing for any other statement.
std::optional<QList<RowStatement>> insertRowsApart(store::Connection& store, const QString& sql,
                                                   const std::vector<dialect::Token>& tokens, const QVariantMap& values)
{
    const auto at = [&](int i) -> const dialect::Token& { return tokens[std::min(std::size_t(i), tokens.size() - 1)]; };
    if (!at(1).isWord("INTO") || !at(2).isName() || at(3).isSymbol(".")) { return std::nullopt; }
    int source = 3;
    if (at(source).isSymbol("(") && !at(source + 1).isWord("SELECT")) {
        source = closingParenthesis(tokens, source) + 1;
        if (source == 0) { return std::nullopt; }
    }
    const QString into = sql.left(at(source).start);
    QList<RowStatement> rows;
    if (at(source).isWord("VALUES")) {
        int i = source + 1;
        while (at(i).isSymbol("(")) {
            const int close = closingParenthesis(tokens, i);
            if (close < 0) { return std::nullopt; }
            rows.append({into + QStringLiteral("VALUES ") + sql.mid(at(i).start, at(close).end - at(i).start), values});
            i = close + 1;
            if (!at(i).isSymbol(",")) { break; }
            ++i;
        }
        if (at(i).kind != dialect::Token::End) { return std::nullopt; }
        return rows;
    }
    if (!at(source).isWord("SELECT") && !at(source).isSymbol("(")) { return std::nullopt; }
    for (const QVariantList& read : readRows(store, sql.mid(at(source).start), values)) {
        RowStatement row;
        QStringList parameters;
        for (qsizetype c = 0; c < read.size(); ++c) {
            const QString name = QStringLiteral("qzRowValue%1").arg(c);
            parameters << u':' + name;
            row.values.insert(name, read[c]);
        }
        row.sql = into + QStringLiteral("VALUES (") + parameters.join(QStringLiteral(", ")) + u')';
        rows.append(row);
    }
    return rows;
}

// An UPDATE of one table as one statement for each row it finds, told by
// the table's key, in the order of the key (as a file goes through its
// rows). Nothing for an UPDATE over joins, of a table without such a key,
// or that changes the key itself.
std::optional<QList<RowStatement>> updateRowsApart(store::Connection& store, const QString& sql,
                                                   const std::vector<dialect::Token>& tokens, const QVariantMap& values)
{
    const auto at = [&](int i) -> const dialect::Token& { return tokens[std::min(std::size_t(i), tokens.size() - 1)]; };
    if (!at(1).isName() || !at(2).isWord("SET")) { return std::nullopt; }
    const QString key = store.rowKey(at(1).name());
    if (key.isEmpty()) { return std::nullopt; }
    int depth = 0;
    int where = -1;
    for (int i = 3; at(i).kind != dialect::Token::End; ++i) {
        const dialect::Token& t = at(i);
        if (t.isSymbol("(")) { ++depth; }
        if (t.isSymbol(")")) { --depth; }
        if (depth == 0 && t.isWord("WHERE")) {
            where = i;
            break;
        }
        if (t.isName() && t.name().compare(key, Qt::CaseInsensitive) == 0) { return std::nullopt; }
    }
    const QString table = at(1).text;
    const QString keyName = u'[' + key + u']';
    const QString condition = where < 0 ? QString() : sql.mid(at(where).end);
    const QString setClause = sql.mid(at(2).end, (where < 0 ? at(int(tokens.size()) - 1).start : at(where).start) - at(2).end);
    const QString find = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1")
                             .arg(keyName, table, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
    QList<RowStatement> rows;
    for (const QVariantList& read : readRows(store, find, values)) {
        RowStatement row{QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :qzRowKey").arg(table, setClause, keyName), values};
        row.values.insert(QStringLiteral("qzRowKey"), read.value(0));
        rows.append(row);
    }
    return rows;
}

// A statement refused for a row that breaks a key or rule, run again one
// row at a time as a file's statement that skips such rows runs: the rows
// that break a key or rule are left out, the others written; a row that
// breaks a relation fails it whole, as it fails a file's. Answers the rows
// written, or nothing when the statement has no form of one row at a time.
std::optional<long> skippingRows(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
                                 const QVariantMap* values)
{
    const std::vector<dialect::Token> tokens = dialect::tokenize(sql);
    const QVariantMap given = values ? *values : QVariantMap();
    Transaction whole(levels);
    std::optional<QList<RowStatement>> rows;
    if (tokens.front().isWord("INSERT")) { rows = insertRowsApart(store, sql, tokens, given); }
    if (tokens.front().isWord("UPDATE")) { rows = updateRowsApart(store, sql, tokens, given); }
    if (!rows) { return std::nullopt; }
    long changes = 0;
    for (const RowStatement& row : *rows) {
        Transaction level(levels);
        const std::unique_ptr<store::Statement> statement = store.prepare(row.sql);
        statement->bindByName(row.values);
        try {
            runThrough(store, *statement);
        } catch (const AppError& error) {
            if (!breaksKeyOrRule(error.number())) { throw; }
            if (breaksRelation(error.number())) { return 0; }
            level.rollback();
            continue;
        }
        level.commit();
        changes += statement->changes();
    }
    whole.commit();
    return changes;
}

// Binds the values of a statement of Execute; a parameter left without one
// is 3061, also where no values were given at all.
void bindExecuteValues(store::Statement& statement, const QVariantMap* values)
{
    const int missing = values ? statement.bindByName(*values) : statement.parameterCount();
    if (missing > 0) { raise(Err::TooFewParameters, QString::number(missing)); }
}

} // namespace

void runThrough(store::Connection& store, store::Statement& statement)
{
    try {
        while (statement.step()) {}
    } catch (...) {
        if (statement.changedDefinitions()) { store.definitionsChanged(); }
        throw;
    }
    if (statement.changedDefinitions()) { store.definitionsChanged(); }
}

long executeOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
               const QVariantMap* values, bool failOnError)
{
    const std::unique_ptr<store::Statements> statements = store.statements(sql, !failOnError);
    const bool inTransaction = levels->depth() > 0;
    long changes = 0;
    if (!failOnError) {
        // Each statement on its own: one refused for a row that breaks a key
        // or rule changes nothing, raises nothing, and the others run. Inside
        // a transaction of a store whose failure ends it, each runs at a
        // level of its own, so that one refused leaves the work before it and
        // the transaction usable.
        const bool levelEach = inTransaction && !store.hasFeature(store::Feature::FailedStatementLeavesTransaction);
        while (const std::unique_ptr<store::Statement> statement = statements->next()) {
            bindExecuteValues(*statement, values);
            std::optional<Transaction> level;
            if (levelEach) { level.emplace(levels); }
            try {
                runThrough(store, *statement);
            } catch (const AppError& error) {
                if (!breaksKeyOrRule(error.number())) { throw; }
                if (level) { level->rollback(); }
                if (!breaksRelation(error.number()) && !store.hasFeature(store::Feature::SkipsBrokenRows)) {
                    changes += skippingRows(store, levels, statements->dialectText(), values).value_or(0);
                }
                continue;
            }
            if (level) { level->commit(); }
            changes += statement->changes();
        }
        return changes;
    }
    // The statements stand or fall whole, together: several at a level of
    // their own. One alone needs none inside a transaction where a failed
    // statement is undone whole by the store (a savepoint for every row of a
    // long pass costs more than the row's own write), and outside one takes
    // a level where the write lock is taken at the start, so that it waits
    // there for another connection's write instead of finding it in its way
    // halfway. A failure rolls the level back as its error leaves.
    const bool levelAlone = inTransaction ? !store.hasFeature(store::Feature::FailedStatementLeavesTransaction)
                                          : store.hasFeature(store::Feature::WriteLockAtBegin);
    std::optional<Transaction> level;
    if (levelAlone) { level.emplace(levels); }
    while (const std::unique_ptr<store::Statement> statement = statements->next()) {
        if (!level && !statements->atEnd()) { level.emplace(levels); }
        bindExecuteValues(*statement, values);
        runThrough(store, *statement);
        changes += statement->changes();
    }
    if (level) { level->commit(); }
    return changes;
}

QList<long> executeEachOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
                          qsizetype runs, const std::function<int(store::Statement&, qsizetype)>& bind)
{
    QList<long> changed;
    if (runs == 0) { return changed; }
    const std::unique_ptr<store::Statement> statement = store.prepare(sql);
    Transaction level(levels);
    changed.reserve(runs);
    for (qsizetype run = 0; run < runs; ++run) {
        statement->reset();
        if (const int missing = bind(*statement, run)) { raise(Err::TooFewParameters, QString::number(missing)); }
        runThrough(store, *statement);
        changed.append(statement->changes());
    }
    level.commit();
    return changed;
}

namespace {

// A query asked for its first value only: the server is told so, as it would
// otherwise work out every row of the result (and send them) before the
// first is read, where a file stops at the first row. A statement that limits
// its rows already, or is no plain query, is left as written.
QString firstRowOnly(const store::Connection& store, const QString& sql)
{
    if (!store.hasFeature(store::Feature::WholeResultFirst)) { return sql; }
    const std::optional<sqltext::SelectParts> parts = sqltext::parseSelect(sql);
    if (!parts || !parts->tail.isEmpty()) { return sql; }
    static const QRegularExpression limitsOrMakes(QStringLiteral("^\\s*TOP\\b|\\bINTO\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    if (limitsOrMakes.match(parts->selectList).hasMatch()) { return sql; }
    return sqltext::withoutTrailingSemicolons(sql) + QStringLiteral(" LIMIT 1");
}

} // namespace

std::optional<QVariant> firstValueOn(store::Connection& store, const QString& sql, const QVariantMap& values)
{
    const std::unique_ptr<store::Statement> statement = store.prepare(firstRowOnly(store, sql));
    if (const int missing = statement->bindByName(values)) { raise(Err::TooFewParameters, QString::number(missing)); }
    if (!statement->step()) { return std::nullopt; }
    return statement->value(0);
}

qint64 drawNumbersOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const Counter& counter,
                     qint64 count)
{
    if (count < 1) { raise(Err::InvalidArgument); }
    // Bracketed: always a name in the engine's dialect, wherever it stands.
    const auto name = [](const QString& n) { return u'[' + n + u']'; };
    const QString table = name(counter.table);
    const QString column = name(counter.column);
    QString sql;
    if (counter.keyColumn.isEmpty()) {
        // No row holds the counter: the table is the caller's to add to while
        // its transaction lasts, and so are the numbers.
        if (levels->depth() == 0) {
            raiseWith(Err::NoTransaction, QStringLiteral("The numbers after the greatest %1.%2 are drawn inside a transaction.")
                                              .arg(counter.table, counter.column));
        }
        store.lockForNumbers(counter.table);
        sql = QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(column, table);
    } else {
        // One statement raises the counter and reads it back, holding its
        // row until the transaction around it ends.
        sql = (counter.nullCountsAsZero
                   ? QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + :qzCount WHERE %3 = :qzKey RETURNING %2")
                   : QStringLiteral("UPDATE %1 SET %2 = %2 + :qzCount WHERE %3 = :qzKey AND %2 IS NOT NULL RETURNING %2"))
                  .arg(table, column, name(counter.keyColumn));
    }
    const std::unique_ptr<store::Statement> statement = store.prepareKept(sql);
    if (!counter.keyColumn.isEmpty()) {
        statement->bindByName(QVariantMap{{QStringLiteral("qzCount"), count}, {QStringLiteral("qzKey"), counter.key}});
    }
    std::optional<qint64> last;
    while (statement->step()) {
        const QVariant value = statement->value(0);
        if (!last && !value.isNull()) { last = value.toLongLong(); }
    }
    if (!last) {
        // Handing out 0 would give every new record of the kind the same key.
        raiseWith(Err::NoCurrentRecord, QStringLiteral("The counter '%1' of %2 has no row or no last number.")
                                            .arg(counter.key.toString(), counter.table));
    }
    if (counter.keyColumn.isEmpty()) { return *last + 1; }
    return *last - count + 1;
}

} // namespace dao::detail

namespace dao::store {

int Statement::bindByName(const QVariantMap& values) { return detail::bindByName(*this, values); }

StatementActions Connection::planActions(const QString& sql)
{
    static_cast<void>(sql);
    return {};
}

std::optional<QString> Connection::storedQuery(const QString& name, const std::function<Schema&()>& definitions)
{
    const auto stored = definitions().QueryDefs().find(name);
    if (!stored) { return std::nullopt; }
    return stored->SQL();
}

namespace {

// A text's statements apart, each made as it is asked for.
class DialectStatements final : public Statements {
public:
    DialectStatements(Connection& store, const QString& sql) : m_store(store), m_texts(detail::statementsOf(sql))
    {
        if (m_texts.isEmpty()) { m_texts << sql; }
    }
    std::unique_ptr<Statement> next() override
    {
        if (m_next >= m_texts.size()) { return nullptr; }
        return m_store.prepare(m_texts[m_next++]);
    }
    bool atEnd() const override { return m_next >= m_texts.size(); }
    QString dialectText() const override { return m_next > 0 ? m_texts[m_next - 1] : QString(); }

private:
    Connection& m_store;
    QStringList m_texts;
    qsizetype m_next = 0;
};

} // namespace

std::unique_ptr<Statements> Connection::statements(const QString& sql, bool skipping)
{
    static_cast<void>(skipping);
    return std::make_unique<DialectStatements>(*this, sql);
}

} // namespace dao::store
