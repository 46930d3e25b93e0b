#pragma once
// What the report engine's tests share: formulas evaluated over one row of
// named fields, and a small database of orders and lines in a temporary
// folder that reports read through the engine layer.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "platform/report/FormulaEval.h"
#include "platform/report/ReportData.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QHash>
#include <memory>
#include <vector>

namespace reporttest {

// Evaluates `text` over one row whose fields are {t.<name>}, with formula
// fields by name, using `functions` (the engine's own when none).
inline report::Value evaluateOver(const QString& text, const std::vector<std::pair<QString, report::Value>>& row = {},
                                  const std::vector<std::pair<QString, QString>>& formulas = {},
                                  const report::FunctionRegistry* functions = nullptr)
{
    static const report::FunctionRegistry builtIn = report::FunctionRegistry::builtIn();
    std::vector<report::Value> values;
    for (const auto& field : row) { values.push_back(field.second); }
    std::vector<report::Formula> fields;
    fields.reserve(formulas.size());
    for (const auto& [name, body] : formulas) { fields.push_back(report::Formula::parse(body, name)); }
    report::BindScope scope;
    scope.functions = functions ? functions : &builtIn;
    scope.columnOf = [&row](const QString& table, const QString& field) {
        if (table.compare(QLatin1String("t"), Qt::CaseInsensitive) != 0) { return -1; }
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].first.compare(field, Qt::CaseInsensitive) == 0) { return static_cast<int>(i); }
        }
        return -1;
    };
    scope.formulaOf = [&fields](const QString& name) -> const report::Formula* {
        for (const report::Formula& f : fields) {
            if (f.name().compare(name, Qt::CaseInsensitive) == 0) { return &f; }
        }
        return nullptr;
    };
    const report::Formula formula = report::Formula::parse(text);
    report::bindFormula(formula, scope);
    report::EvalContext context;
    context.row = values.data();
    return report::evaluate(formula, context);
}

// A database file with orders, their lines and a few flags and amounts.
class OrdersDatabase {
public:
    OrdersDatabase()
    {
        db = dao::Database::open(folder.file(QStringLiteral("orders.db")), false, true);
        db->Execute(QStringLiteral(
            "CREATE TABLE tblOrders (OrderNum INTEGER PRIMARY KEY, Customer TEXT(40) COLLATE NOCASE, "
            "OrderDate DATETIME, Installed BOOLEAN, Region TEXT(10) COLLATE NOCASE)"));
        db->Execute(QStringLiteral(
            "CREATE TABLE tblLines (OrderNum INTEGER, LineNum INTEGER, Item TEXT(40) COLLATE NOCASE, Price CURRENCY)"));
    }

    void addOrder(int number, const QString& customer, const QDate& date, bool installed, const QString& region)
    {
        add(QStringLiteral("tblOrders"), {{QStringLiteral("OrderNum"), number},
                                          {QStringLiteral("Customer"), customer},
                                          {QStringLiteral("OrderDate"), date},
                                          {QStringLiteral("Installed"), installed},
                                          {QStringLiteral("Region"), region}});
    }
    void addLine(int order, int line, const QString& item, const QString& price)
    {
        add(QStringLiteral("tblLines"), {{QStringLiteral("OrderNum"), order},
                                         {QStringLiteral("LineNum"), line},
                                         {QStringLiteral("Item"), item},
                                         {QStringLiteral("Price"), QVariant::fromValue(*Currency::parse(QStringView(price)))}});
    }
    // Adds one row with these values.
    void add(const QString& table, const std::vector<std::pair<QString, QVariant>>& values)
    {
        auto rs = db->OpenRecordset(table, dao::dbOpenDynaset);
        rs->AddNew();
        for (const auto& [field, value] : values) { rs->Fields(field).setValue(value); }
        rs->Update();
    }

    report::DatabaseResolver resolver() const
    {
        auto keep = db;
        return [keep](const QString& name) -> std::shared_ptr<dao::Database> {
            return name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ? keep : nullptr;
        };
    }

    TempFolder folder;
    std::shared_ptr<dao::Database> db;
};

} // namespace reporttest
