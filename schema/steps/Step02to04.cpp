// Steps 2 to 4: store locations (location numbers on inventory and purchases,
// the locations table and its counter, the default location), the sales-rep
// overrides per promotion and their amount, bar-code scan mode of models, and
// the widths of the service phone and the settings' area, state and zip codes.

#include "schema/steps/Steps.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "schema/ChangeFieldType.h"
#include "schema/SchemaTools.h"
#include "schema/steps/StepTools.h"

using namespace schema::steps;

namespace schema {

namespace {

enum class Outcome { Done, Missing, NotUpdatable };

// Adds one Integer field to a table that must be updatable, then sets it on
// every row that has no value in it.
Outcome addNumberEverywhere(dao::Database& db, const QString& table, const char* field, int value)
{
    auto def = tableIfPresent(db, table);
    if (!def) { return Outcome::Missing; }
    if (!def->Updatable()) { return Outcome::NotUpdatable; }
    CreateTableField(*def, QString::fromLatin1(field), dao::dbInteger, 0, false);
    fillWhereNull(db, table, QString::fromLatin1(field), QString::number(value));
    return Outcome::Done;
}

void widenText(dao::Database& db, const dao::TableDef& table, const char* field, int size)
{
    modChangeFieldType::ChangeFieldType(db, table.Name(), QString::fromLatin1(field), dao::dbText, size, true, true,
                                        0);
}

} // namespace

bool DBVersion2(clsData& data)
{
    dao::Database& system = *data.dbSystem();
    dao::Database& db = *data.dbData();

    const Outcome inventory = addNumberEverywhere(db, QStringLiteral("tblInventory"), "LocationNum", 1);
    if (inventory == Outcome::NotUpdatable) { return false; }
    if (inventory == Outcome::Done) {
        // Unguarded: a second run finds the counter's key taken and adds nothing.
        db.Execute(insertStatement(QStringLiteral("tblUniqueID"), {"UniqueIDCode", "LastId"},
                                   {QStringLiteral("LocationNum"), 1}));
    }
    if (addNumberEverywhere(db, QStringLiteral("tblPurchases"), "LocationNum", 1) == Outcome::NotUpdatable) {
        return false;
    }

    switch (createTableIfMissing(db, QStringLiteral("tlkpLocations"),
                                 {{"LocationNum", dao::dbInteger}, {"Description", dao::dbText, 50, true}},
                                 QStringLiteral("Primary"), QStringLiteral("LocationNum"))) {
    case NewTableResult::NotUpdatable: return false;
    case NewTableResult::Created:
        db.Execute(insertStatement(QStringLiteral("tlkpLocations"), {"LocationNum", "Description"},
                                   {1, QStringLiteral("Main Location")}));
        break;
    case NewTableResult::AlreadyThere: break;
    }

    if (createTableIfMissing(db, QStringLiteral("tblPromotionSalesReps"),
                             {{"PromoID", dao::dbInteger}, {"SalesmanCode", dao::dbText, 20, true}},
                             QStringLiteral("Primary"), QStringLiteral("PromoID;SalesmanCode"))
        == NewTableResult::NotUpdatable) {
        return false;
    }

    if (addNumberEverywhere(db, QStringLiteral("tlkpModel"), "BarCodeScanNum", 2) == Outcome::NotUpdatable) {
        return false;
    }

    if (auto defaults = tableIfPresent(system, QStringLiteral("Defaults"))) {
        if (!defaults->Updatable()) { return false; }
        CreateTableField(*defaults, QStringLiteral("DefaultLocationNum"), dao::dbInteger, 0, false);
        CreateTableField(*defaults, QStringLiteral("PrintErrorReportsToScreen"), dao::dbBoolean, 0, false);
        fillWhereNull(system, QStringLiteral("Defaults"), QStringLiteral("DefaultLocationNum"), QStringLiteral("1"));
    }

    if (setQueryText(db, QStringLiteral("sysQuery_InventoryStatus"), 2, false) == QuerySetResult::NotUpdatable) {
        return false;
    }
    return setQueryText(db, QStringLiteral("sysQuery_InventoryStatus_Installer"), 2, false)
           != QuerySetResult::NotUpdatable;
}

bool DBVersion3(clsData& data)
{
    dao::Database& db = *data.dbData();
    auto reps = tableIfPresent(db, QStringLiteral("tblPromotionSalesReps"));
    if (!reps) { return true; }
    if (!reps->Updatable()) { return false; }
    CreateTableField(*reps, QStringLiteral("Commission"), dao::dbCurrency, 0, false);
    return true;
}

bool DBVersion4(clsData& data)
{
    dao::Database& system = *data.dbSystem();

    // The field changes rebuild the fields whatever their present width, so a
    // second run gives the same result.
    if (auto company = tableIfPresent(system, QStringLiteral("Company_Info")); company && company->Updatable()) {
        widenText(system, *company, "ServicePhone", 15);
    }
    auto defaults = tableIfPresent(system, QStringLiteral("Defaults"));
    if (!defaults) { return true; }
    if (defaults->Updatable()) {
        widenText(system, *defaults, "AreaCode", 3);
        widenText(system, *defaults, "StateCode", 2);
        widenText(system, *defaults, "ZipCode", 15);
    }
    return true;
}

} // namespace schema
