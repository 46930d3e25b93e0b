// Inventory and equipment of DATA.MDB: serialized units and bulk stock,
// purchases, check-outs to installers, models, makers, sellers and locations.
// The choices for open types and widths are those of CatalogueOrders.cpp.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

namespace {

constexpr int kModelNumber = 50;

CatalogueTable supplier(const char* table, const char* key, const char* purpose)
{
    return TableBuilder(Db::Data, table, 0, purpose)
        .field(key, dbLong)
        .texts({"CompanyName", "Contact", "Address1", "Address2", "City"})
        .text("StateCode", kStateCode)
        .text("ZipCode", kZipCode)
        .texts({"MainPhone", "AltPhone", "FaxPhone", "EmailAddress"})
        .primary("PrimaryKey", key)
        // No provider field is known in these tables.
        .indexOfUnknownFields("ProgramProviderID", 18)
        .index("StateCode", "StateCode", 0, 18)
        .index("ZipCode", "ZipCode", 0, 18)
        .build();
}

} // namespace

void addInventoryTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    out.append(TableBuilder(D, "tblInventory", 0,
                            "Serialized equipment units: receivers, smart cards and other numbered items.")
                   // Step 2 adds it; step 14 finds it there and only fills it and rebuilds the key.
                   .step(2).field("LocationNum", dbInteger)
                   .step(0)
                   .field("ItemNum", dbLong)
                   .text("ModelNumber", kModelNumber)
                   .field("ProductLineID", dbLong)
                   .text("ProductTypeCode", kProductTypeCode)
                   .texts({"SerialNumber", "CardNumber", "ReceiverNumber", "OtherNumber", "Warranty"})
                   .field("PurchaseOrderNum", dbLong)
                   .text("InvoiceNum")
                   .field("DateReceived", dbDate)
                   .field("CheckedOutToInstaller", dbBoolean)
                   .field("InstallerID", dbLong)
                   .field("InvCheckOutNum", dbLong)
                   .field("DateCheckedOut", dbDate)
                   .field("CheckedIn", dbBoolean)
                   .field("DateCheckedIn", dbDate)
                   .field("AssignedToCustomer", dbBoolean)
                   .field("OrderNum", dbLong)
                   .field("DateAssigned", dbDate)
                   .field("PrimaryReceiver", dbBoolean)
                   .step(15)
                   .field("PurchaseDate", dbDate)
                   .field("BuyDownDate", dbDate)
                   .text("ReturnReason", 200)
                   .replicationFields()
                   .step(16).field("Quantity", dbInteger)
                   .primary("PrimaryKey", "ItemNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;ItemNum", 14)
                   .index("SerialNumber", "SerialNumber", 18)
                   .index("CardNumber", "CardNumber", 18)
                   .build());

    // ProductLineID is an Integer here and a Long in tlkpModel, as the two
    // creating steps make them.
    out.append(TableBuilder(D, "tblInventoryBulk", 16, "Non-serialized stock by model and purchase order.")
                   .field("LocationNum", dbInteger)
                   .field("ItemNum", dbLong) // counter InventoryBulkNum
                   .field("ProductLineID", dbInteger)
                   .text("ProductTypeCode", 20)
                   .text("ModelNumber", 50)
                   .field("Quantity", dbLong)
                   .field("InvCheckOutNum", dbLong)
                   .field("PurchaseOrderNum", dbLong)
                   .replicationFields()
                   .primary("PrimaryKey", "LocationNum;ItemNum", 16)
                   .build());

    // Nothing reads or writes more than its key.
    out.append(TableBuilder(D, "tblInventoryActivity", 0, "History of inventory activity.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("ItemNum", dbLong)
                   .field("ActivityNum", dbLong)
                   .replicationFields()
                   .primary("PrimaryKey", "ItemNum;ActivityNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;ItemNum;ActivityNum", 14)
                   .index("ActivityNum", "ActivityNum", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblInvCheckOut", 0, "Check-out batches of units to an installer.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("InvCheckOutNum", dbLong)
                   .field("InstallerID", dbLong)
                   .text("Installer")
                   .field("DateCheckedOut", dbDate)
                   .field("NumberofUnits", dbLong)
                   .field("DateEntered", dbDate)
                   .text("Enteredby")
                   .replicationFields()
                   .primary("PrimaryKey", "InvCheckOutNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;InvCheckOutNum", 14)
                   // No field of the names DatePaid and PayoutInstallerNum is known here.
                   .indexOfUnknownFields("DatePaid", 18)
                   .index("InstallerID", "InstallerID", 0, 18)
                   .indexOfUnknownFields("PayoutInstallerNum", 18)
                   .build());

    out.append(TableBuilder(D, "tblPurchases", 0, "Purchase orders that receive equipment.")
                   .step(2).field("LocationNum", dbInteger)
                   .step(0)
                   .field("PurchaseOrderNum", dbLong)
                   .fields(dbLong, {"DistributorID", "ManufacturerID", "ProductLineID"})
                   .text("InvoiceNum")
                   .field("InvoiceAmount", dbCurrency)
                   .field("DateReceived", dbDate)
                   .field("TotalItemsReceived", dbLong)
                   .field("EquipmentPickedupbyInstaller", dbBoolean)
                   .field("InstallerID", dbLong)
                   .field("Posted", dbBoolean)
                   .field("DateEntered", dbDate)
                   .text("Enteredby")
                   .step(15).field("PurchaseDate", dbDate)
                   .replicationFields()
                   .primary("PrimaryKey", "PurchaseOrderNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;PurchaseOrderNum", 14)
                   .index("DistributorID", "DistributorID", 0, 18)
                   .index("InstallerID", "InstallerID", 0, 18)
                   .index("InvoiceNum", "InvoiceNum", 0, 18)
                   .index("ManufacturerID", "ManufacturerID", 0, 18)
                   .index("ProductLineID", "ProductLineID", 0, 18)
                   .index("PurchaseOrderNum", "PurchaseOrderNum", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tlkpModel", 0, "Equipment models.")
                   .field("ModelID", dbLong)
                   .text("ModelNumber", kModelNumber)
                   .text("ModelDesc")
                   .fields(dbLong, {"ManufacturerID", "ProgrammingProviderID"})
                   .text("ProductTypeCode", kProductTypeCode)
                   .field("ACTIVE", dbBoolean)
                   .step(2).field("BarCodeScanNum", dbInteger)
                   .step(5).field("Price", dbCurrency)
                   .step(16)
                   .field("ProductLineID", dbLong)
                   .text("ItemType", 15)
                   .text("TaxCode", 30)
                   .field("Cost", dbDouble)
                   .field("OnHand", dbLong)
                   .field("ReOrderPoint", dbLong)
                   .field("AvgCost", dbDouble)
                   .field("OnPO", dbDouble)
                   .field("OnSalesOrder", dbDouble)
                   .text("QBListID", 36)
                   .primary("PrimaryKey", "ModelID")
                   .index("ManufacturerID", "ManufacturerID", 0, 18)
                   .index("ProductTypeCode", "ProductTypeCode", 0, 18)
                   .index("ProgrammingProviderID", "ProgrammingProviderID", 0, 18)
                   .index("ModelNumber", "ModelNumber", 22)
                   .build());

    out.append(supplier("tlkpManufacturer", "ManufacturerID", "Equipment makers."));
    out.append(supplier("tlkpDistributor", "DistributorID", "Equipment distributors."));

    out.append(TableBuilder(D, "tlkpProductLine", 0, "Product lines.")
                   .field("ProductLineID", dbLong)
                   .text("Description")
                   .primary("PrimaryKey", "ProductLineID")
                   .index("ProductLineID", "ProductLineID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tlkpProductTypeCode", 0, "Product types; REC is a receiver.")
                   .text("ProductTypeCode", kProductTypeCode)
                   .text("Description")
                   .primary("PrimaryKey", "ProductTypeCode")
                   .build());

    out.append(TableBuilder(D, "tlkpLocations", 2, "The store locations; row 1 is the main location.")
                   .field("LocationNum", dbInteger)
                   .text("Description", 50)
                   .primary("Primary", "LocationNum", 2)
                   .build());

    // Named only in replication's list of tables kept local to a store; nothing
    // reads or writes it. Shaped for a load of scanned units.
    out.append(TableBuilder(D, "tmpLoadInventory", 0, "Work table of a store's inventory load.")
                   .text("ModelNumber", kModelNumber)
                   .texts({"SerialNumber", "CardNumber"})
                   .build());
}

} // namespace schema::detail
