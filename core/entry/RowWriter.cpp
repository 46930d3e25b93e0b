#include "core/entry/RowWriter.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDateTime>

namespace RowWriter {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isTextType(int type) { return type == dao::dbText || type == dao::dbMemo || type == dao::dbChar; }
bool isDateType(int type) { return type == dao::dbDate || type == dao::dbTimeStamp; }

// The change log's type numbers of the other data-access layer, by engine type.
int adoTypeOf(int daoType)
{
    switch (daoType) {
    case dao::dbBoolean: return 11;
    case dao::dbByte: return 16;
    case dao::dbLong: return 3;
    case dao::dbCurrency: return 6;
    case dao::dbDouble:
    case dao::dbDecimal: return 5;
    case dao::dbDate: return 7;
    case dao::dbBinary: return 128;
    case dao::dbLongBinary: return 205;
    case dao::dbText: return 200;
    case dao::dbMemo: return 202;
    case dao::dbChar: return 130;
    case dao::dbTimeStamp: return 135;
    default: return 0;
    }
}

// The literal of a logged value: the change log keeps values as text.
QString logLiteral(const QVariant& value, int daoType)
{
    if (isNull(value)) { return QStringLiteral("NULL"); }
    if (isDateType(daoType)) { return SQLDate(value); }
    if (isTextType(daoType)) { return SQLText(value); }
    if (value.metaType() == QMetaType::fromType<Currency>()) { return value.value<Currency>().toString(); }
    return vb::IsNumeric(value) ? SQLNumber(value) : QStringLiteral("NULL");
}

QString logStatement(const QString& table, const ColumnDescriptor& column, const QString& uniqueGUID,
                     const QDateTime& now)
{
    const int location = gclsData ? gclsData->LocationNum() : 0;
    return QStringLiteral("INSERT INTO tblChanges (TableName, FieldName, FieldType, OldValue, NewValue, ChangedBy, "
                          "DateLastChanged, LocationNum, UniqueGUID) VALUES (")
        + SQLText(table) + QStringLiteral(", ") + SQLText(column.ColName) + QStringLiteral(", ")
        + QString::number(adoTypeOf(column.ColType)) + QStringLiteral(", ") + logLiteral(column.BaseValue, column.ColType)
        + QStringLiteral(", ") + logLiteral(column.CurrentValue, column.ColType) + QStringLiteral(", ")
        + SQLText(gsUserID) + QStringLiteral(", ") + SQLDate(now) + QStringLiteral(", ") + QString::number(location)
        + QStringLiteral(", ") + SQLText(uniqueGUID) + u')';
}

// The text of a value for the change test.
QString comparisonText(const QVariant& v)
{
    if (isNull(v)) { return QString(); }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return DateText::toCanonical(v.toDateTime());
    case QMetaType::QDate: return DateText::toCanonical(v.toDate());
    default: return v.toString();
    }
}

} // namespace

QString FormatSQLValue(const QVariant& value, int type)
{
    if (type == dao::dbCurrency) {
        if (isNull(value) || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
            return QStringLiteral("NULL");
        }
        return Currency::fromVariant(value).toString();
    }
    if (isDateType(type)) { return SQLDate(value); }
    if (isTextType(type)) { return SQLText(value); }
    return SQLNumber(value);
}

namespace {

// A name of letters, digits and underscores that does not start with a digit
// (a line break may end it): written as it is. Every column of every row a
// save writes is named through here.
bool isPlainName(const QString& name)
{
    QStringView rest(name);
    if (rest.endsWith(u'\n')) { rest.chop(1); }
    if (rest.isEmpty()) { return false; }
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9')) { return false; }
    }
    return true;
}

} // namespace

QString sqlName(const QString& name)
{
    if (isPlainName(name)) { return name; }
    QString escaped = name;
    escaped.remove(u']');
    return u'[' + escaped + u']';
}

QString BuildWhereClause(const ColumnList& columns)
{
    QStringList terms;
    for (const ColumnDescriptor& column : columns) {
        if (!column.PrimaryKey) { continue; }
        terms.append(u' ' + sqlName(column.ColName) + QStringLiteral(" = ")
                     + FormatSQLValue(column.BaseValue, column.ColType));
    }
    return terms.isEmpty() ? QString() : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
}

namespace {

// The WHERE clause of the primary key columns with their shown values bound
// (as :k0, :k1, ...), added to `values`: the same row's statements are made
// once and reused from one save to the next.
QString boundWhereClause(const ColumnList& columns, QVariantMap& values)
{
    QStringList terms;
    for (const ColumnDescriptor& column : columns) {
        if (!column.PrimaryKey) { continue; }
        const QString parameter = u'k' + QString::number(terms.size());
        terms.append(sqlName(column.ColName) + QStringLiteral(" = :") + parameter);
        values.insert(parameter, boundValue(column.BaseValue, column.ColType));
    }
    return terms.isEmpty() ? QString() : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
}

} // namespace

bool columnChanged(const ColumnDescriptor& column)
{
    return comparisonText(column.BaseValue) != comparisonText(column.CurrentValue);
}

std::optional<StoredRow> readStoredRow(dao::Database& db, const QString& table, const ColumnList& columns)
{
    QVariantMap keys;
    const QString where = boundWhereClause(columns, keys);
    if (where.isEmpty() || table.isEmpty()) { return std::nullopt; }
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + sqlName(table) + u' ' + where, dao::dbOpenSnapshot, 0,
                               keys);
    if (rs->EOF_()) { return std::nullopt; }
    StoredRow row;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const dao::Field& field = rs->Fields(i);
        row.append({field.Name(), field.Value()});
    }
    rs->Close();
    return row;
}

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b)) { return isNull(a) == isNull(b); }
    return comparisonText(a) == comparisonText(b);
}

void checkRowUnchanged(dao::Database& db, const QString& table, const ColumnList& columns, const StoredRow& shown)
{
    if (shown.isEmpty()) { return; }
    const std::optional<StoredRow> stored = readStoredRow(db, table, columns);
    if (!stored) { return; }
    for (const auto& [name, value] : shown) {
        for (const auto& [storedName, storedValue] : *stored) {
            if (storedName.compare(name, Qt::CaseInsensitive) != 0) { continue; }
            if (!sameStoredValue(value, storedValue)) { dao::raise(dao::Err::DataChanged); }
            break;
        }
    }
}

namespace {

const ColumnDescriptor* columnNamed(const ColumnList& columns, const QString& name)
{
    for (const ColumnDescriptor& column : columns) {
        if (column.ColName.compare(name, Qt::CaseInsensitive) == 0) { return &column; }
    }
    return nullptr;
}

QString valueInWords(const QVariant& value, int type)
{
    const QString text = comparisonText(value);
    return isTextType(type) ? u'"' + text + u'"' : text;
}

} // namespace

QString duplicateDescription(dao::Database& db, const QString& table, const ColumnList& columns, bool ownRow,
                             const FieldWords& words)
{
    const auto name = [&words](const QString& field) {
        const QString said = words ? words(field) : QString();
        return said.isEmpty() ? field : said;
    };
    try {
        const std::optional<dao::TableDef> def = db.TableDefs().find(table);
        if (def) {
            const QString own = ownRow ? BuildWhereClause(columns) : QString();
            for (const dao::Index& index : def->Indexes()) {
                if (!index.Unique() && !index.Primary()) { continue; }
                QStringList terms;
                QStringList said;
                bool complete = true;
                for (const dao::IndexField& field : index.Fields()) {
                    const ColumnDescriptor* column = columnNamed(columns, field.Name());
                    // A Null never equals another: such an index is not what refused the row.
                    if (!column || isNull(column->CurrentValue)) {
                        complete = false;
                        break;
                    }
                    terms << sqlName(field.Name()) + QStringLiteral(" = ") + FormatSQLValue(column->CurrentValue, column->ColType);
                    said << name(field.Name()) + u' ' + valueInWords(column->CurrentValue, column->ColType);
                }
                if (!complete || terms.isEmpty()) { continue; }
                QString sql = QStringLiteral("SELECT * FROM ") + sqlName(table) + QStringLiteral(" WHERE ")
                    + terms.join(QStringLiteral(" AND "));
                if (!own.isEmpty()) { sql += QStringLiteral(" AND NOT (") + own.mid(6) + u')'; }
                auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
                const bool taken = !rs->EOF_();
                rs->Close();
                if (taken) {
                    return QStringLiteral("A record with ") + said.join(QStringLiteral(" and "))
                        + QStringLiteral(" already exists.");
                }
            }
        }
    } catch (const std::exception&) {
        // The plain statement below says enough when the index cannot be read.
    }
    return QStringLiteral("Another record already has the same value in a field that must be unique.");
}

QVariant boundValue(const QVariant& value, int type)
{
    if (type == dao::dbCurrency) {
        if (isNull(value) || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
            return QVariant();
        }
        return QVariant::fromValue(Currency::fromVariant(value));
    }
    if (isDateType(type)) { return SQLDateValue(value); }
    if (isTextType(type)) { return SQLTextValue(value); }
    const QVariant number = SQLNumberValue(value);
    // A flag stores True as -1 whatever number stood for it, as the engine
    // stores a literal written into a flag.
    if (type == dao::dbBoolean && number.toDouble() != 0) { return QVariant(qlonglong{-1}); }
    return number;
}

std::optional<InsertPlan> insertStatement(const QString& table, const ColumnList& columns)
{
    if (columns.isEmpty()) { return std::nullopt; }
    QStringList names;
    QStringList parameters;
    InsertPlan plan;
    for (const ColumnDescriptor& column : columns) {
        const QString parameter = u'v' + QString::number(parameters.size());
        names.append(sqlName(column.ColName));
        parameters.append(u':' + parameter);
        plan.values.insert(parameter, boundValue(column.CurrentValue, column.ColType));
    }
    plan.statement = QStringLiteral("INSERT INTO ") + sqlName(table) + QStringLiteral(" (")
        + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + parameters.join(QStringLiteral(", ")) + u')';
    return plan;
}

std::optional<UpdatePlan> updateStatement(const QString& table, const ColumnList& columns, const QString& uniqueGUID,
                                          bool logChanges)
{
    const QDateTime now = DateText::now();
    QStringList assignments;
    QStringList written;
    UpdatePlan plan;
    for (const ColumnDescriptor& column : columns) {
        if (column.PrimaryKey || !columnChanged(column)) { continue; }
        const QString parameter = u'v' + QString::number(assignments.size());
        assignments.append(sqlName(column.ColName) + QStringLiteral(" = :") + parameter);
        written.append(sqlName(column.ColName) + QStringLiteral(" = ") + FormatSQLValue(column.CurrentValue, column.ColType));
        plan.values.insert(parameter, boundValue(column.CurrentValue, column.ColType));
        if (logChanges) { plan.logRows.append(logStatement(table, column, uniqueGUID, now)); }
    }
    if (assignments.isEmpty()) { return std::nullopt; }
    if (logChanges) {
        assignments.prepend(QStringLiteral("DateLastChanged = :changed"));
        written.prepend(QStringLiteral("DateLastChanged = ") + SQLDate(now));
        plan.values.insert(QStringLiteral("changed"), SQLDateValue(now));
    }
    const QString update = QStringLiteral("UPDATE ") + sqlName(table) + QStringLiteral(" SET ");
    plan.statement = update + assignments.join(QStringLiteral(", ")) + u' ' + boundWhereClause(columns, plan.values);
    plan.said = update + written.join(QStringLiteral(", ")) + u' ' + BuildWhereClause(columns);
    return plan;
}

bool SQLInsertRow(dao::Database& db, const QString& table, const ColumnList& columns, const FieldWords& words)
{
    try {
        const std::optional<InsertPlan> plan = insertStatement(table, columns);
        if (!plan) { return true; }
        db.Execute(plan->statement, plan->values, dao::dbFailOnError);
        return true;
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("SQLInsertRow"),
                     e.number() == dao::Err::DuplicateKey
                         ? AppError(e.number(), e.source(), duplicateDescription(db, table, columns, false, words))
                         : e,
                     QStringLiteral("Error Info: SQL Error Inserting Record"));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("SQLInsertRow"), AppError(0, QStringLiteral("Quenzar"), QString::fromLocal8Bit(e.what())),
                     QStringLiteral("Error Info: SQL Error Inserting Record"));
    }
    return false;
}

bool SQLUpdateRow(dao::Database& db, const QString& table, const ColumnList& columns, const QString& uniqueGUID,
                  const StoredRow* shown, const FieldWords& words)
{
    const QString procedure = QStringLiteral("SQLUpdateRow");
    const QString info = QStringLiteral("Error Info: SQL Error Updating Record");
    try {
        const std::optional<UpdatePlan> plan = updateStatement(table, columns, uniqueGUID, gbLogFieldChanges);
        if (!plan) { return true; }
        long number = 0;
        QString description;
        if (BuildWhereClause(columns).isEmpty()) {
            number = 50001;
            description = QStringLiteral("Error in SQL Statement - Missing WHERE Clause");
        } else if (table.isEmpty()) {
            number = 50002;
            description = QStringLiteral("Error in SQL Statement - Missing Table Name");
        }
        if (number != 0) {
            ShowFieldProblem(number, QStringLiteral("Updating Record"), plan->said,
                             QStringLiteral("clsDAOEntry:SQLUpdateRow"));
            ShowErrorBox(procedure, AppError(number, QStringLiteral("clsDAOEntry"), description), info);
            return false;
        }
        // The row and its log rows are one change: all of it or none.
        dao::Transaction transaction(db);
        // What was shown is what gets changed: the read and the write are one
        // transaction, which no other workstation can write into meanwhile.
        if (shown) { checkRowUnchanged(db, table, columns, *shown); }
        db.Execute(plan->statement, plan->values, dao::dbFailOnError);
        // A row that another workstation deleted meanwhile is not saved:
        // say so instead of reporting the save as done.
        if (db.RecordsAffected() == 0) { dao::raise(dao::Err::NoCurrentRecord); }
        for (const QString& log : plan->logRows) { db.Execute(log, dao::dbFailOnError); }
        transaction.commit();
        return true;
    } catch (const AppError& e) {
        ShowErrorBox(procedure,
                     e.number() == dao::Err::DuplicateKey
                         ? AppError(e.number(), e.source(), duplicateDescription(db, table, columns, true, words))
                         : e,
                     info);
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, AppError(0, QStringLiteral("Quenzar"), QString::fromLocal8Bit(e.what())), info);
    }
    return false;
}

bool SQLDeleteRow(dao::Database& db, const QString& table, const ColumnList& columns)
{
    const QString where = BuildWhereClause(columns);
    if (where.isEmpty()) { return false; }
    try {
        // Fail on error: a delete that a relation refuses must not pass as done.
        db.Execute(QStringLiteral("DELETE FROM ") + sqlName(table) + u' ' + where, dao::dbFailOnError);
        return true;
    } catch (const std::exception& error) {
        // The controller's prompt tells the person; why the store refused
        // (a row of another table refers to it) is kept in the log.
        logFailure(QStringLiteral("SQLDeleteRow"), error);
        return false;
    }
}

} // namespace RowWriter
