// Upgrade step 14: every table whose rows belong to one store location gets
// LocationNum, every existing row belongs to location 1, and the table's key
// is rebuilt with LocationNum first, so that the same customer, order, item or
// payout number can exist once per location.

#include "schema/steps/Steps10to16.h"

#include "core/clsData.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Relation.h"
#include "schema/SchemaTools.h"
#include "schema/steps/Steps10to16Common.h"
#include "schema/steps/StepTools.h"

#include <QtCore/QStringList>

using namespace dao;

namespace schema {

namespace {

enum class File { Data, System };

enum class WhenNotUpdatable {
    EndStep,       // the step gives up (the main data tables)
    SkipNewField,  // only the field is left out
};

struct LocationTable {
    File file;
    const char* name;
    const char* newIndex;
    const char* fields;
    // The old keys removed before the new one is made, in this order.
    std::initializer_list<const char*> oldIndexes;
    bool dropRelations;
    WhenNotUpdatable notUpdatable;
};

// Every old key is removed only when the table has it: after a run that
// stopped between removing a key and making its successor, the next start-up
// still gets to the new key.
const LocationTable kLocationTables[] = {
    {File::Data, "tblCustomers", "PrimaryKey", "LocationNum;CustNum", {"PrimaryKey"}, true, WhenNotUpdatable::EndStep},
    {File::Data, "tblOrderHeader", "PrimaryKey", "LocationNum;CustNum;OrderNum", {"PrimaryKey"}, true,
     WhenNotUpdatable::EndStep},
    {File::Data, "tblOrderDetail", "PrimaryKey", "LocationNum;CustNum;OrderNum;OrderLineItem", {"PrimaryKey"}, true,
     WhenNotUpdatable::EndStep},
    {File::Data, "tblInventory", "PrimaryKey", "LocationNum;ItemNum", {"PrimaryKey"}, true,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblInventoryActivity", "PrimaryKey", "LocationNum;ItemNum;ActivityNum", {"PrimaryKey"}, true,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblInvCheckOut", "PrimaryKey", "LocationNum;InvCheckOutNum", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPurchases", "PrimaryKey", "LocationNum;PurchaseOrderNum", {"PrimaryKey"}, true,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblLoginLog", "PrimaryKey", "LocationNum;SessionNum", {"Primary", "PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPayoutInstaller", "PrimaryKey", "LocationNum;PayoutInstallerNum", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPayoutInstallerOther", "PrimaryKey", "LocationNum;RecordNum", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPayoutSalesRep", "PrimaryKey", "LocationNum;PayoutSalesRepNum", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPayoutSalesRepOther", "PrimaryKey", "LocationNum;RecordNum", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPromotionInstaller", "Primary", "LocationNum;PromoID;InstallerID", {"Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tblPromotionSalesReps", "Primary", "LocationNum;PromoID;SalesmanCode", {"Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpInstaller", "PrimaryKey", "LocationNum;InstallerID", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpInstallerZipCodes", "Primary", "LocationNum;InstallerID;ZipCode", {"Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpSalesman", "PrimaryKey", "LocationNum;SalesmanCode", {"PrimaryKey"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpTaxGroup", "Primary", "LocationNum;TaxGroupCode", {"PrimaryKey", "Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpTaxGroupItems", "Primary", "LocationNum;TaxGroupCode;TaxItemCode", {"Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::Data, "tlkpTaxItem", "Primary", "LocationNum;TaxItemCode", {"Primary"}, false,
     WhenNotUpdatable::SkipNewField},
    {File::System, "Users", "PrimaryKey", "LocationNum;UserID", {"PrimaryKey"}, false, WhenNotUpdatable::SkipNewField},
};

// Removes every relation in which the table is the primary or the foreign
// table (names as stored, letter case included), from the last one back.
void dropRelationsOf(Database& db, const QString& tableName)
{
    const dao::Relations relations = db.Relations();
    QStringList doomed;
    for (int i = relations.Count() - 1; i >= 0; --i) {
        const Relation relation = relations.Item(i);
        if (relation.Table() == tableName || relation.ForeignTable() == tableName) { doomed << relation.Name(); }
    }
    for (const QString& name : doomed) { db.Relations().Delete(name); }
}

} // namespace

bool DBVersion14(clsData& data)
{
    for (const LocationTable& t : kLocationTables) {
        Database& db = t.file == File::Data ? *data.dbData() : *data.dbSystem();
        const QString name = QLatin1String(t.name);
        std::optional<TableDef> table = steps10to16::existingTable(db, name);
        if (!table) { continue; }

        if (table->Updatable()) {
            CreateTableField(*table, QStringLiteral("LocationNum"), dbInteger, 0, false);
        } else if (t.notUpdatable == WhenNotUpdatable::EndStep) {
            return false;
        }
        // Sessions from before locations are not carried into the location
        // scope; those of a location are kept.
        if (name == QLatin1String("tblLoginLog")) {
            db.Execute(QStringLiteral("DELETE FROM [tblLoginLog] WHERE LocationNum Is Null"), dbSeeChanges);
        }
        steps::fillWhereNull(db, name, QStringLiteral("LocationNum"), QStringLiteral("1"), QString(), dbSeeChanges);

        if (t.dropRelations) { dropRelationsOf(db, name); }
        for (const char* oldIndex : t.oldIndexes) {
            steps10to16::deleteIndexIfPresent(*table, QLatin1String(oldIndex));
        }
        steps10to16::appendPrimaryIndex(*table, QLatin1String(t.newIndex), QLatin1String(t.fields));
    }
    return true;
}

} // namespace schema
