// The number of a list's rows counted by the engine where they are not all
// read: the list's FROM clause without the tables joined by LEFT JOIN that add
// no row, where the store can tell so.

#include "platform/dao/RowSet.h"

#include "platform/dao/Database.h"
#include "platform/dao/RowSource.h"
#include "platform/dao/SqlText.h"

#include <QtCore/QRegularExpression>
#include <algorithm>

namespace dao::detail {

long RowSet::countAll()
{
    if (m_complete) { return size(); }
    // Never fewer than the rows listed already.
    const auto counted =
        m_rowSource->readsRestAtOnce() ? countBesideCursor() : m_rowSource->countRows([this] { return countSql(); });
    if (counted) {
        return std::max(size(), static_cast<long>(*counted));
    }
    complete();
    return size();
}

namespace {

// A name in a condition, qualified by `table` (any quoting, any case).
bool namesTable(const QString& condition, const QString& table)
{
    const QString name = QRegularExpression::escape(table);
    const QRegularExpression qualified(QStringLiteral("(?<![\\w$])(?:\\[") + name + QStringLiteral("\\]|\"") + name
                                           + QStringLiteral("\"|`") + name + QStringLiteral("`|") + name
                                           + QStringLiteral(")\\s*\\."),
                                       QRegularExpression::CaseInsensitiveOption);
    return qualified.match(condition).hasMatch();
}

// One equality of an ON condition: a column of the table joined, and the
// column of another table it equals.
struct JoinedColumns {
    QString column;
    QString otherTable;   // as the FROM clause names it
    QString otherColumn;
};

// The equalities of an ON condition made only of equalities between one of
// the columns of `table` and a column of another table, joined by AND.
std::optional<std::vector<JoinedColumns>> equalColumns(const QString& condition, const QString& table)
{
    static const QString identifier = QStringLiteral("(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|`[^`]+`|[A-Za-z_][\\w$]*)");
    static const QRegularExpression equality(QStringLiteral("^\\s*") + identifier + QStringLiteral("\\s*\\.\\s*")
                                             + identifier + QStringLiteral("\\s*=\\s*") + identifier
                                             + QStringLiteral("\\s*\\.\\s*") + identifier + QStringLiteral("\\s*$"));
    static const QRegularExpression andWord(QStringLiteral("\\bAND\\b"), QRegularExpression::CaseInsensitiveOption);
    auto unquoted = [](QString name) {
        if (name.size() >= 2 && (name.front() == u'[' || name.front() == u'"' || name.front() == u'`')) {
            name = name.mid(1, name.size() - 2);
        }
        return name;
    };
    std::vector<JoinedColumns> columns;
    for (QString term : condition.split(andWord)) {
        term = term.trimmed();
        // Parentheses around a term, and those the clause opened or closed around the terms.
        while (term.startsWith(u'(')) { term = term.mid(1).trimmed(); }
        while (term.endsWith(u')')) { term.chop(1); term = term.trimmed(); }
        const QRegularExpressionMatch m = equality.match(term);
        if (!m.hasMatch()) { return std::nullopt; }
        const QString left = unquoted(m.captured(1));
        const QString right = unquoted(m.captured(3));
        const bool leftHere = left.compare(table, Qt::CaseInsensitive) == 0;
        const bool rightHere = right.compare(table, Qt::CaseInsensitive) == 0;
        if (leftHere == rightHere) { return std::nullopt; }
        columns.push_back({unquoted(leftHere ? m.captured(2) : m.captured(4)), leftHere ? right : left,
                           unquoted(leftHere ? m.captured(4) : m.captured(2))});
    }
    if (columns.empty()) { return std::nullopt; }
    return columns;
}

} // namespace

std::optional<QString> RowSet::withoutSingleRowJoins(const QString& fromClause)
{
    const auto refs = sqltext::tableReferences(fromClause);
    const std::vector<char> kept = keptJoins(fromClause);
    if (kept.empty() || std::all_of(kept.begin(), kept.end(), [](char k) { return k != 0; })) { return std::nullopt; }
    QString reduced = refs->front().text;
    for (qsizetype k = 1; k < refs->size(); ++k) {
        const sqltext::TableReference& ref = (*refs)[k];
        if (!kept[static_cast<std::size_t>(k)]) { continue; }
        reduced += u' ' + ref.join + u' ' + ref.text;
        if (!ref.on.isEmpty()) { reduced += QStringLiteral(" ON ") + ref.on; }
    }
    return reduced;
}

std::vector<char> RowSet::keptJoins(const QString& fromClause)
{
    const auto refs = sqltext::tableReferences(fromClause);
    if (!refs || refs->size() < 2) { return {}; }
    for (const sqltext::TableReference& ref : *refs) {
        if (ref.nested) { return {}; }
    }
    std::vector<char> kept(static_cast<std::size_t>(refs->size()), 1);
    for (qsizetype k = refs->size() - 1; k >= 1; --k) {
        const sqltext::TableReference& ref = (*refs)[k];
        if (!ref.join.contains(QLatin1String("LEFT")) || ref.on.isEmpty()) { continue; }
        bool used = false;
        for (qsizetype j = k + 1; j < refs->size(); ++j) {
            used = used || (kept[static_cast<std::size_t>(j)] && namesTable((*refs)[j].on, ref.name));
        }
        if (used) { continue; }
        const auto equalities = equalColumns(ref.on, ref.name);
        if (!equalities) { continue; }
        // Whole numbers on both sides: they are equal in every collation, as
        // the grouping below finds them equal.
        QStringList columns;
        bool whole = true;
        for (const JoinedColumns& e : *equalities) {
            columns << e.column;
            const auto other = std::find_if(refs->begin(), refs->end(), [&](const sqltext::TableReference& r) {
                return r.name.compare(e.otherTable, Qt::CaseInsensitive) == 0;
            });
            const auto otherReal = other == refs->end() ? std::nullopt : m_source.db->objectName(other->table);
            whole = whole && otherReal && m_rowSource->wholeNumberColumns(*otherReal, {e.otherColumn});
        }
        const auto real = m_source.db->objectName(ref.table);
        if (!whole || !real || !m_rowSource->wholeNumberColumns(*real, columns) || !m_rowSource->holdsOneRowPerKey(*real, columns)) { continue; }
        kept[static_cast<std::size_t>(k)] = 0;
    }
    return kept;
}

QString RowSet::wholeCountSql() const
{
    const sqltext::SelectParts& p = *m_parts;
    return QStringLiteral("SELECT count(*) FROM ") + m_from
           + (p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where);
}

QString RowSet::workOutCountSql()
{
    if (!keyed() || !m_parts->tail.isEmpty() || m_keysWithList) {
        return QStringLiteral("SELECT count(*) FROM (%1)").arg(cursorSql());
    }
    const sqltext::SelectParts& p = *m_parts;
    const QString where = p.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.where;
    const QString whole = wholeCountSql();
    // A LEFT JOIN to a table with at most one row for each value it is joined
    // on adds no row: the count is the count without it, which the engine may
    // take from the size of an index rather than row by row.
    QString reduced;
    if (!m_view) {
        const auto from = withoutSingleRowJoins(m_from);
        if (!from) { return whole; }
        reduced = QStringLiteral("SELECT count(*) FROM ") + *from + where;
    } else {
        const auto from = withoutSingleRowJoins(m_view->from);
        if (!from) { return whole; }
        const auto refs = sqltext::tableReferences(*from);
        // The view's columns that come from the tables left, under their names.
        QStringList columns;
        for (std::size_t i = 0; i < m_view->origins.size(); ++i) {
            const auto& [table, origin] = m_view->origins[i];
            if (table.isEmpty() || origin.isEmpty()) { continue; }
            const sqltext::TableReference* source = nullptr;
            int uses = 0;
            for (const sqltext::TableReference& ref : *refs) {
                const auto real = m_source.db->objectName(ref.table);
                if (real && real->compare(table, Qt::CaseInsensitive) == 0) {
                    source = &ref;
                    ++uses;
                }
            }
            if (uses != 1) { continue; }
            columns << QStringLiteral("%1.%2 AS %3")
                           .arg(source->qualifier, sqltext::quoteIdentifier(origin),
                                sqltext::quoteIdentifier(m_view->columns[static_cast<qsizetype>(i)]));
        }
        if (columns.isEmpty()) { columns << QStringLiteral("1 AS __qz_one"); }
        reduced = QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2%3) AS %4%5")
                      .arg(columns.join(QLatin1String(", ")), *from,
                           m_view->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_view->where,
                           m_view->qualifier, where);
    }
    // A condition on a column of a table left out keeps it in.
    return m_rowSource->makes(reduced) ? reduced : whole;
}
} // namespace dao::detail
