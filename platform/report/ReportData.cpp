#include "platform/report/ReportData.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/report/FormulaEval.h"
#include "platform/report/ReportError.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

namespace report {

namespace {

QMutex& resolverMutex()
{
    static QMutex mutex;
    return mutex;
}

DatabaseResolver& programResolver()
{
    static DatabaseResolver resolver;
    return resolver;
}

QString bracketed(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        raise(ReportError::DatabaseLocation, QStringLiteral("\"%1\" is not a name a report table can have.").arg(name));
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// ---- the selection as SQL -------------------------------------------------------

bool kindFits(int fieldType, const Value& value)
{
    switch (value.type()) {
    case Value::Type::String: return dao::isTextType(fieldType);
    case Value::Type::Number: case Value::Type::Currency:
        return fieldType == dao::dbByte || fieldType == dao::dbInteger || fieldType == dao::dbLong ||
               fieldType == dao::dbCurrency || fieldType == dao::dbSingle || fieldType == dao::dbDouble ||
               fieldType == dao::dbBigInt || fieldType == dao::dbNumeric || fieldType == dao::dbDecimal ||
               fieldType == dao::dbFloat;
    case Value::Type::Date: case Value::Type::DateTime: return fieldType == dao::dbDate;
    default: return false;
    }
}

class SqlWriter {
public:
    SqlWriter(const std::function<std::optional<SqlColumn>(const Node&)>& column, const EvalContext& constants,
              QVariantMap& params)
        : m_column(column), m_constants(constants), m_params(params)
    {
    }

    // The node as SQL, or nothing when SQL cannot test it as the formula does.
    std::optional<QString> write(const Node& node)
    {
        switch (node.kind) {
        case Node::Kind::Not: {
            const std::optional<QString> inner = write(*node.children[0]);
            if (!inner) { return std::nullopt; }
            return QStringLiteral("NOT (%1)").arg(*inner);
        }
        case Node::Kind::Binary: return binary(node);
        case Node::Kind::InRange: {
            const std::optional<SqlColumn> col = field(*node.children[0]);
            const std::optional<Value> low = constant(*node.children[1]);
            const std::optional<Value> high = constant(*node.children[2]);
            if (!col || !low || !high || !kindFits(col->type, *low) || !kindFits(col->type, *high)) { return std::nullopt; }
            const QString from = param(*low);
            const QString to = param(*high);
            return QStringLiteral("%1 BETWEEN %2 AND %3").arg(col->sql, from, to);
        }
        case Node::Kind::InList: {
            const std::optional<SqlColumn> col = field(*node.children[0]);
            if (!col || node.children.size() < 2) { return std::nullopt; }
            QStringList items;
            for (std::size_t i = 1; i < node.children.size(); ++i) {
                const std::optional<Value> v = constant(*node.children[i]);
                if (!v || !kindFits(col->type, *v)) { return std::nullopt; }
                items.append(param(*v));
            }
            return QStringLiteral("%1 In (%2)").arg(col->sql, items.join(QStringLiteral(", ")));
        }
        default: return std::nullopt;
        }
    }

private:
    std::optional<SqlColumn> field(const Node& node)
    {
        if (node.kind != Node::Kind::Field) { return std::nullopt; }
        return m_column(node);
    }
    // The value of a node that does not depend on the row; nothing for one
    // that does, and for Null (which SQL compares otherwise).
    std::optional<Value> constant(const Node& node)
    {
        if (!isConstant(node)) { return std::nullopt; }
        const Value v = evaluate(node, m_constants);
        if (v.isNull()) { return std::nullopt; }
        return v;
    }
    QString param(const Value& v)
    {
        const QString name = QStringLiteral("sel%1").arg(m_params.size() + 1);
        m_params.insert(name, v.toVariant());
        return QLatin1Char(':') + name;
    }

    std::optional<QString> binary(const Node& node)
    {
        const Node& a = *node.children[0];
        const Node& b = *node.children[1];
        if (node.op == Node::Op::And || node.op == Node::Op::Or) {
            const std::optional<QString> left = write(a);
            const std::optional<QString> right = left ? write(b) : std::nullopt;
            if (!right) { return std::nullopt; }
            return QStringLiteral("(%1 %2 %3)").arg(*left, node.op == Node::Op::And ? QStringLiteral("AND") : QStringLiteral("OR"), *right);
        }
        static const struct {
            Node::Op op;
            const char* sql;
            Node::Op flipped;
        } comparisons[] = {{Node::Op::Equal, "=", Node::Op::Equal},         {Node::Op::NotEqual, "<>", Node::Op::NotEqual},
                           {Node::Op::Less, "<", Node::Op::Greater},        {Node::Op::LessEqual, "<=", Node::Op::GreaterEqual},
                           {Node::Op::Greater, ">", Node::Op::Less},        {Node::Op::GreaterEqual, ">=", Node::Op::LessEqual}};
        for (const auto& c : comparisons) {
            if (c.op != node.op) { continue; }
            std::optional<SqlColumn> col = field(a);
            const Node* other = &b;
            Node::Op op = c.op;
            if (!col) {
                col = field(b);
                other = &a;
                op = c.flipped;
            }
            if (!col) { return std::nullopt; }
            const char* sql = "";
            for (const auto& d : comparisons) {
                if (d.op == op) { sql = d.sql; }
            }
            if (const std::optional<SqlColumn> otherCol = field(*other)) {
                if (otherCol->type != col->type) { return std::nullopt; }
                return QStringLiteral("%1 %2 %3").arg(col->sql, QLatin1String(sql), otherCol->sql);
            }
            const std::optional<Value> v = constant(*other);
            if (!v) { return std::nullopt; }
            if (v->type() == Value::Type::Boolean) {
                // Flags are kept as -1 and 0: true is any value but 0.
                if (col->type != dao::dbBoolean || (op != Node::Op::Equal && op != Node::Op::NotEqual)) { return std::nullopt; }
                const bool wantTrue = v->asBool() == (op == Node::Op::Equal);
                return QStringLiteral("%1 %2 0").arg(col->sql, wantTrue ? QStringLiteral("<>") : QStringLiteral("="));
            }
            if (!kindFits(col->type, *v)) { return std::nullopt; }
            return QStringLiteral("%1 %2 %3").arg(col->sql, QLatin1String(sql), param(*v));
        }
        return std::nullopt;
    }

    const std::function<std::optional<SqlColumn>(const Node&)>& m_column;
    const EvalContext& m_constants;
    QVariantMap& m_params;
};

void splitAnd(const Node* node, std::vector<const Node*>& parts)
{
    if (node->kind == Node::Kind::Binary && node->op == Node::Op::And) {
        splitAnd(node->children[0].get(), parts);
        splitAnd(node->children[1].get(), parts);
    } else {
        parts.push_back(node);
    }
}

} // namespace

void setDatabaseResolver(DatabaseResolver resolver)
{
    QMutexLocker lock(&resolverMutex());
    programResolver() = std::move(resolver);
}

DatabaseResolver databaseResolver()
{
    QMutexLocker lock(&resolverMutex());
    return programResolver();
}

int RowSet::column(const QString& table, const QString& field) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].table.compare(table, Qt::CaseInsensitive) == 0 &&
            m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RowSet::appendRow(std::vector<Value>& values)
{
    if (m_columns.empty()) {
        ++m_rows;
        return;
    }
    for (Value& v : values) { m_values.push_back(std::move(v)); }
}

SqlCondition sqlCondition(const Formula& selection,
                          const std::function<std::optional<SqlColumn>(const Node& field)>& sqlColumn,
                          const EvalContext& constants)
{
    SqlCondition condition;
    if (selection.isEmpty()) { return condition; }
    std::vector<const Node*> parts;
    splitAnd(selection.root(), parts);
    QStringList pushed;
    SqlWriter writer(sqlColumn, constants, condition.params);
    for (const Node* part : parts) {
        const QVariantMap before = condition.params;
        if (const std::optional<QString> sql = writer.write(*part)) {
            pushed.append(*sql);
        } else {
            condition.params = before;
            condition.residual.push_back(part);
        }
    }
    condition.where = pushed.join(QStringLiteral(" AND "));
    return condition;
}

// ---- reading ------------------------------------------------------------------

struct ReportData::TableInfo {
    const DataTable* table = nullptr;
    std::shared_ptr<dao::Database> db;
    QHash<QString, std::pair<QString, int>> fields; // lower-case name -> stored name, type
};

ReportData::ReportData(DataRequest request) : m_request(std::move(request))
{
    const ReportDefinition& report = *m_request.report;
    for (const auto& [index, rows] : m_request.callerRows) {
        if (index >= 0 && index < static_cast<int>(report.tables.size()) && rows) {
            m_fed = rows;
            m_fedTable = &report.tables[static_cast<std::size_t>(index)];
            break;
        }
    }
    if (!m_fed && !m_request.verifyOnly) {
        for (const DataTable& t : report.tables) {
            if (t.callerFed) {
                raise(ReportError::DatabaseLocation,
                      QStringLiteral("The table %1 of the report takes the caller's rows, and none were handed over.").arg(t.alias));
            }
        }
    }
}

ReportData::~ReportData() = default;

std::shared_ptr<dao::Database> ReportData::databaseOf(const DataTable& table)
{
    const DatabaseResolver& resolver = m_request.resolver;
    std::shared_ptr<dao::Database> db = resolver ? resolver(table.database) : nullptr;
    if (!db) {
        raise(ReportError::DatabaseLocation,
              QStringLiteral("The report reads the table %1 from the %2 database, which is not open.")
                  .arg(table.alias, table.database));
    }
    return db;
}

ReportData::TableInfo& ReportData::tableInfo(const QString& alias)
{
    for (const auto& info : m_tables) {
        if (info->table->alias.compare(alias, Qt::CaseInsensitive) == 0) { return *info; }
    }
    const DataTable* table = m_request.report->table(alias);
    if (!table) {
        raise(ReportError::DatabaseLocation, QStringLiteral("The report has no table %1.").arg(alias));
    }
    auto info = std::make_unique<TableInfo>();
    info->table = table;
    info->db = databaseOf(*table);
    const QString probeSql = QStringLiteral("SELECT * FROM ") + bracketed(table->source) + QStringLiteral(" WHERE 1 = 0");
    bracketed(table->alias);
    try {
        auto probe = info->db->OpenRecordset(probeSql,
                                             dao::dbOpenSnapshot, dao::dbReadOnly);
        for (int i = 0; i < probe->FieldCount(); ++i) {
            dao::Field& f = probe->Fields(i);
            info->fields.insert(f.Name().toLower(), {f.Name(), f.Type()});
        }
    } catch (const AppError& error) {
        raise(ReportError::DatabaseLocation, QStringLiteral("The table %1 of the report cannot be read from the %2 database: %3")
                                                 .arg(table->source, table->database, error.description()));
    }
    m_tables.push_back(std::move(info));
    return *m_tables.back();
}

std::optional<SqlColumn> ReportData::sqlColumn(const FieldRef& field)
{
    if (m_fed) { return std::nullopt; }
    TableInfo& info = tableInfo(field.table);
    const auto it = info.fields.constFind(field.field.toLower());
    if (it == info.fields.cend()) {
        raise(ReportError::DatabaseLocation,
              QStringLiteral("The table %1 has no field %2.").arg(info.table->source, field.field));
    }
    return SqlColumn{bracketed(info.table->alias) + QLatin1Char('.') + bracketed(it->first), it->second};
}

QString ReportData::fromClause()
{
    const ReportDefinition& report = *m_request.report;
    if (report.tables.empty()) { raise(ReportError::DatabaseLocation, QStringLiteral("The report reads no table.")); }
    const auto tableRef = [](const DataTable& t) {
        QString ref = bracketed(t.source);
        if (t.alias.compare(t.source, Qt::CaseInsensitive) != 0) { ref += QStringLiteral(" AS ") + bracketed(t.alias); }
        return ref;
    };
    const DataTable& first = report.tables.front();
    const std::shared_ptr<dao::Database> db = tableInfo(first.alias).db;
    QString from = tableRef(first);
    QStringList joined{first.alias.toLower()};
    std::vector<bool> used(report.joins.size(), false);
    for (bool added = true; added;) {
        added = false;
        for (std::size_t i = 0; i < report.joins.size(); ++i) {
            if (used[i]) { continue; }
            TableJoin join = report.joins[i];
            const bool leftIn = joined.contains(join.left.toLower());
            const bool rightIn = joined.contains(join.right.toLower());
            if (leftIn == rightIn) { continue; }
            if (rightIn) {
                std::swap(join.left, join.right);
                for (auto& pair : join.on) { std::swap(pair.first, pair.second); }
                if (join.type != JoinType::Inner) { join.type = join.type == JoinType::Left ? JoinType::Right : JoinType::Left; }
            }
            TableInfo& other = tableInfo(join.right);
            if (other.db != db) {
                raise(ReportError::DatabaseLocation, QStringLiteral("The tables %1 and %2 lie in different databases and cannot be joined.")
                                                         .arg(first.alias, join.right));
            }
            QStringList on;
            for (const auto& [l, r] : join.on) {
                on.append(sqlColumn({join.left, l})->sql + QStringLiteral(" = ") + sqlColumn({join.right, r})->sql);
            }
            const QString kind = join.type == JoinType::Inner ? QStringLiteral("INNER")
                                 : join.type == JoinType::Left ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
            if (joined.size() > 1) { from = QLatin1Char('(') + from + QLatin1Char(')'); }
            from += QStringLiteral(" %1 JOIN %2 ON %3").arg(kind, tableRef(*other.table), on.join(QStringLiteral(" AND ")));
            joined.append(join.right.toLower());
            used[i] = true;
            added = true;
        }
    }
    for (const DataTable& t : report.tables) {
        if (!joined.contains(t.alias.toLower())) {
            raise(ReportError::DatabaseLocation, QStringLiteral("The table %1 is not joined to the report's other tables.").arg(t.alias));
        }
    }
    return from;
}

void ReportData::verify()
{
    if (m_fed) { return; }
    bool anyDatabaseTable = false;
    for (const DataTable& t : m_request.report->tables) { anyDatabaseTable = anyDatabaseTable || !t.callerFed; }
    if (!anyDatabaseTable) { return; }
    for (const FieldRef& f : m_request.columns) {
        const DataTable* t = m_request.report->table(f.table);
        if (t && !t->callerFed) { sqlColumn(f); }
    }
    fromClause();
}

RowSet ReportData::read(const SqlCondition& condition)
{
    if (m_fed) { return readFromCaller(); }
    QStringList select;
    for (const FieldRef& f : m_request.columns) { select.append(sqlColumn(f)->sql); }
    QString sql = QStringLiteral("SELECT ") + (select.isEmpty() ? QStringLiteral("1") : select.join(QStringLiteral(", "))) +
                  QStringLiteral(" FROM ") + fromClause();
    if (!condition.where.isEmpty()) { sql += QStringLiteral(" WHERE ") + condition.where; }
    m_lastSql = sql;
    const std::shared_ptr<dao::Database> db = tableInfo(m_request.report->tables.front().alias).db;
    RowSet rows(m_request.columns);
    try {
        auto rs = db->OpenRecordset(sql, dao::dbOpenForwardOnly, dao::dbReadOnly, condition.params);
        const int count = static_cast<int>(m_request.columns.size());
        std::vector<Value> values(static_cast<std::size_t>(count));
        while (!rs->EOF_()) {
            for (int i = 0; i < count; ++i) { values[static_cast<std::size_t>(i)] = Value::fromVariant(rs->Fields(i).Value()); }
            rows.appendRow(values);
            values.assign(static_cast<std::size_t>(count), Value());
            rs->MoveNext();
        }
    } catch (const AppError& error) {
        if (error.number() == ReportError::DatabaseLocation) { throw; }
        raise(ReportError::DatabaseLocation, QStringLiteral("The report's rows cannot be read: %1").arg(error.description()));
    }
    return rows;
}

RowSet ReportData::readFromCaller()
{
    RowSet rows(m_request.columns);
    std::shared_ptr<dao::Recordset> rs;
    std::vector<int> fields;
    try {
        rs = m_fed->Clone();
        for (const FieldRef& f : m_request.columns) {
            if (f.table.compare(m_fedTable->alias, Qt::CaseInsensitive) != 0) {
                raise(ReportError::DatabaseLocation, QStringLiteral("The report takes its rows from the caller for the table %1 and cannot read the field {%2.%3}.")
                                                         .arg(m_fedTable->alias, f.table, f.field));
            }
            int index = -1;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                if (rs->Fields(i).Name().compare(f.field, Qt::CaseInsensitive) == 0) { index = i; }
            }
            if (index < 0) {
                raise(ReportError::DatabaseLocation,
                      QStringLiteral("The rows handed to the table %1 have no field %2.").arg(m_fedTable->alias, f.field));
            }
            fields.push_back(index);
        }
        std::vector<Value> values(fields.size());
        while (!rs->EOF_()) {
            for (std::size_t i = 0; i < fields.size(); ++i) { values[i] = Value::fromVariant(rs->Fields(fields[i]).Value()); }
            rows.appendRow(values);
            values.assign(fields.size(), Value());
            rs->MoveNext();
        }
    } catch (const AppError& error) {
        if (error.number() == ReportError::DatabaseLocation) { throw; }
        raise(ReportError::DatabaseLocation, QStringLiteral("The rows handed to the report cannot be read: %1").arg(error.description()));
    }
    return rows;
}

} // namespace report
