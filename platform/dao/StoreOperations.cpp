#include "platform/dao/StoreOperations.h"

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/SqlText.h"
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

} // namespace

long executeOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
               const QVariantMap* values, bool failOnError)
{
    QStringList statements = statementsOf(sql);
    if (statements.isEmpty()) { statements << sql; }
    std::vector<std::unique_ptr<store::Statement>> prepared;
    for (const QString& text : statements) {
        prepared.push_back(store.prepare(text));
        store::Statement& statement = *prepared.back();
        if (values) {
            if (const int missing = statement.bindByName(*values)) { raise(Err::TooFewParameters, QString::number(missing)); }
        } else if (statement.parameterCount() > 0) {
            raise(Err::TooFewParameters, QString::number(statement.parameterCount()));
        }
    }
    // The statements stand or fall whole, together. Inside a transaction
    // they run at a level of their own, so that their failure leaves the
    // work before them standing (a server would otherwise refuse every
    // statement after it until the whole transaction is rolled back).
    long changes = 0;
    if (!failOnError) {
        // Inside a transaction each statement at a level of its own, so that
        // one that is refused leaves the work before it and the transaction
        // usable (outside one, a refused statement changed nothing).
        for (const auto& statement : prepared) {
            std::optional<Transaction> level;
            if (levels->depth() > 0) { level.emplace(levels); }
            try {
                while (statement->step()) {}
            } catch (const AppError& error) {
                if (!breaksKeyOrRule(error.number())) { throw; }
                if (level) { level->rollback(); }
                continue;
            }
            if (level) { level->commit(); }
            changes += statement->changes();
        }
        return changes;
    }
    std::optional<Transaction> level;
    if (levels->depth() > 0 || prepared.size() > 1) { level.emplace(levels); }
    for (const auto& statement : prepared) {
        while (statement->step()) {}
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
        while (statement->step()) {}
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

long Connection::execute(const QString& sql, const QVariantMap* values, bool failOnError,
                         const std::shared_ptr<detail::Levels>& levels)
{
    return detail::executeOn(*this, levels, sql, values, failOnError);
}

} // namespace dao::store
