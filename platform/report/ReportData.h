#pragma once
// The rows a report prints: read from the program's databases with the
// report's tables and joins (the part of the selection formula that SQL can
// test goes with the statement, its values bound, never spliced), or taken
// from the rows the caller handed over.

#include "platform/report/Formula.h"
#include "platform/report/FormulaFunctions.h"
#include "platform/report/ReportModel.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace report {

// The program's databases by the names report tables give them ("Data",
// "System", "Contracts"); nullptr for one that is not open.
using DatabaseResolver = std::function<std::shared_ptr<dao::Database>(const QString& name)>;
// The resolver reports use unless they are given another; the program sets
// it at start-up. Without one, a report that reads a database raises 20534.
void setDatabaseResolver(DatabaseResolver resolver);
DatabaseResolver databaseResolver();

// Rows of values, one column per field the report uses.
class RowSet {
public:
    explicit RowSet(std::vector<FieldRef> columns = {}) : m_columns(std::move(columns)) {}

    const std::vector<FieldRef>& columns() const { return m_columns; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // The column of {table.field}, without regard to case; -1 when none.
    int column(const QString& table, const QString& field) const;
    long rowCount() const { return m_columns.empty() ? m_rows : static_cast<long>(m_values.size() / m_columns.size()); }
    const Value* row(long index) const { return m_values.data() + index * static_cast<long>(m_columns.size()); }

    void appendRow(std::vector<Value>& values);
    void reserve(long rows) { m_values.reserve(static_cast<std::size_t>(rows) * m_columns.size()); }

private:
    std::vector<FieldRef> m_columns;
    std::vector<Value> m_values;
    long m_rows = 0; // rows of a set without columns
};

// What SQL tests of a selection formula: a WHERE condition in the engine's
// dialect over the report's tables, with named parameters.
struct SqlCondition {
    QString where;
    QVariantMap params;
    // The parts of the formula joined by "and" that SQL does not test, left
    // to be tested row by row (all of them when nothing could go to SQL).
    std::vector<const Node*> residual;
};

// A column of a database table as SQL names it ("[tblOrderHeader].[OrderNum]")
// with its field type.
struct SqlColumn {
    QString sql;
    int type = 0;
};

// Splits a bound selection formula at its top-level "and"s and puts each
// part SQL can test into the condition: comparisons, ranges and lists of a
// field of the report's database tables with values of the field's kind that
// do not depend on the row, joined by and, or and not. `sqlColumn` gives the
// column of a bound field node, or nothing when the field is not in a
// database table.
SqlCondition sqlCondition(const Formula& selection,
                          const std::function<std::optional<SqlColumn>(const Node& field)>& sqlColumn,
                          const EvalContext& constants);

// Reads the report's rows.
struct DataRequest {
    const ReportDefinition* report = nullptr;
    std::vector<FieldRef> columns; // the fields the report uses
    // Rows the caller handed over for a table, by its index in the report (from 0).
    std::vector<std::pair<int, std::shared_ptr<dao::Recordset>>> callerRows;
    DatabaseResolver resolver;
    // Only checks the tables, fields and joins (verify): a table the caller
    // feeds may have no rows then.
    bool verifyOnly = false;
};

class ReportData {
public:
    explicit ReportData(DataRequest request);
    ~ReportData();

    // The bracketed column of a field of a database table ("[tblOrderHeader].[OrderNum]"),
    // after checking that the table has it; nothing for a field of a table the caller feeds.
    std::optional<SqlColumn> sqlColumn(const FieldRef& field);
    // Reads the rows, with `condition` in the statement when the report reads
    // its databases (it must be empty for a report fed by the caller).
    RowSet read(const SqlCondition& condition);
    // Checks every column and the joins of the database tables (20534).
    void verify();
    // True when the report's rows come from the caller.
    bool fedByCaller() const { return m_fed != nullptr; }
    // The statement of the last read (for tests and messages).
    const QString& lastSql() const { return m_lastSql; }

private:
    struct TableInfo;
    TableInfo& tableInfo(const QString& alias);
    std::shared_ptr<dao::Database> databaseOf(const DataTable& table);
    QString fromClause();
    RowSet readFromCaller();

    DataRequest m_request;
    std::shared_ptr<dao::Recordset> m_fed;
    const DataTable* m_fedTable = nullptr;
    std::vector<std::unique_ptr<TableInfo>> m_tables;
    QString m_lastSql;
};

} // namespace report
