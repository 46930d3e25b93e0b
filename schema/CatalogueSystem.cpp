// Tables of System.MDB (settings per location, users, the report catalogue,
// the schema version) and of Contracts.MDB (scanned contract pages).
//
// Choices made where nothing fixes the definition:
// - a key of the base files is a primary index named "PrimaryKey", the engine's
//   own name for a key made in its table designer;
// - a location number is an Integer, as `tlkpLocations.LocationNum` is;
// - Text without a width is Text(50); base Text fields accept zero-length texts.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

void addSystemTables(QList<CatalogueTable>& out)
{
    const Db S = Db::System;

    out.append(TableBuilder(S, "Company_Info", 0,
                            "The organisation's name, address, numbers and options, one row per location.")
                   .field("RecordNum", dbInteger) // type open: the location number
                   .texts({"CompanyName", "Address1", "Address2", "City", "State"})
                   .text("ZipCode", 15)
                   .texts({"TAX_ID_Number", "Division", "MainPhone", "AltPhone", "Fax"})
                   // Listed as coming with step 4, but step 4 changes the field in place, so
                   // it is in the base files; its base width is not known.
                   .text("ServicePhone").changedBy(4, dbText, 15)
                   .texts({"RetailerIDDirecTV", "RetailerIDDishNetwork", "RetailerIDPegasus"})
                   .step(10).field("UseIntegratedCrystalReports", dbBoolean)
                   .primary("PrimaryKey", "RecordNum")
                   .index("ZipCode", "ZipCode", 0, 18)
                   .build());

    // Also written `Defaults`.
    out.append(TableBuilder(S, "DEFAULTS", 0, "Settings of one location; the first row is read at start-up.")
                   .field("DefaultModule", dbInteger) // type open: the location number
                   // Base widths are not known; step 4 sets the ones every reader relies on.
                   .text("AreaCode").changedBy(4, dbText, 3)
                   .text("StateCode").changedBy(4, dbText, 2)
                   .text("ZipCode").changedBy(4, dbText, 15)
                   .fields(dbBoolean, {"EquipmentPickedupbyInstaller", "PrintInstallerWorksheet"})
                   // Type open: invoice numbering of the accounting link's invoice export.
                   .field("EDI_FISCAL_YEAR", dbInteger)
                   .text("EDI_InvoiceType")
                   .field("EDI_LastInvoiceNumber", dbLong)
                   .step(1)
                   .field("DoYouChargeSalesTax", dbBoolean)
                   .text("TaxGroupCode", 30)
                   .text("PaySalesTaxSchedule", 30)
                   .text("FilterInstallersBy", 30)
                   .field("ZipCodeRadius", dbInteger)
                   .step(2)
                   .field("DefaultLocationNum", dbInteger)
                   .field("PrintErrorReportsToScreen", dbBoolean)
                   .step(5)
                   // Step 13 turns the Yes/No setting into a code: 1 show, 2 print.
                   .field("PrintInvoicesToScreen", dbBoolean).changedBy(13, dbInteger, 0)
                   .field("GeneratePayoutsAfterIncomeIn", dbBoolean)
                   .field("CheckOutInInvScan", dbInteger)
                   .field("DefaultProvider", dbInteger)
                   .step(8)
                   .field("UseShipToAddress", dbBoolean)
                   .step(11)
                   .field("AccountingSystem", dbInteger)
                   .text("BankAccount", 36)
                   .text("InstallerExpenseAccount", 36)
                   .field("PostInstallerPayintoQB", dbBoolean)
                   .text("SalesRepExpenseAccount", 36)
                   .field("PostSalesRepPayintoQB", dbBoolean)
                   .text("AccountingSystemClass", 36).zeroLength(false)
                   .field("UseSameNameonBackup", dbBoolean)
                   .step(15)
                   .text("ReplicationServer", 100)
                   .text("MasterPath", 100)
                   .field("ReplicationType", dbInteger)
                   .step(17)
                   .field("MatchOnID", dbInteger)
                   .primary("PrimaryKey", "DefaultModule")
                   .index("AreaCode", "AreaCode", 0, 18)
                   .index("StateCode", "StateCode", 0, 18)
                   .index("ZipCode", "ZipCode", 0, 18)
                   .build());

    out.append(TableBuilder(S, "Databases", 0,
                            "Database names offered by the report definition, repair and query builder windows; "
                            "rows come with the delivered file.")
                   .text("Database_Name")
                   .text("DatabaseName")
                   // No key that the program uses; the index that step 18 removes is
                   // named like `Database_Name` with a blank.
                   .index("Database Name", "Database_Name", 0, 18)
                   .build());

    out.append(TableBuilder(S, "Date_Range", 0, "Date-range kinds offered by the report definition window.")
                   .field("Range_Code", dbInteger) // the value stored in Reports.DateRange
                   .text("Range_Description")
                   .build());

    // Created by the version check itself when missing, before any step runs, so
    // it belongs to version 0; it has no index.
    out.append(TableBuilder(S, "DBVersion", 0, "The schema version of the database set, one row.")
                   .field("RecordNum", dbInteger)
                   .field("DBVersion", dbInteger)
                   .build());

    out.append(TableBuilder(S, "MergeDocumentType", 5, "Kinds of mail-merge document, rows 0 to 3.")
                   .field("MergeDocumentType", dbLong)
                   .text("Description", 50)
                   .primary("Primary", "MergeDocumentType", 5)
                   .build());

    out.append(TableBuilder(S, "Modules", 0,
                            "Report groups of the report catalogue and their mail-merge queries.")
                   .text("Modules")
                   .step(5)
                   .text("MailMergeSQLselect", 255)
                   .text("MailMergeSQLedit", 255)
                   .field("MailMergeModule", dbBoolean)
                   // The key is kept apart from the index named `Modules` that step 18
                   // removes: steps 7 and 10 insert their group rows without a guard and
                   // rely on the key to refuse a second copy when they run again.
                   .primary("PrimaryKey", "Modules")
                   .index("Modules", "Modules", 0, 18)
                   .build());

    // The organisation labels copy the location's row of Company_Info into this
    // table; it holds the fields of the base Company_Info.
    out.append(TableBuilder(S, "Org_Labels", 0, "Work table of the organisation label report.")
                   .field("RecordNum", dbInteger)
                   .texts({"CompanyName", "Address1", "Address2", "City", "State"})
                   .text("ZipCode", 15)
                   .texts({"TAX_ID_Number", "Division", "MainPhone", "AltPhone", "Fax", "ServicePhone",
                           "RetailerIDDirecTV", "RetailerIDDishNetwork", "RetailerIDPegasus"})
                   .build());

    out.append(TableBuilder(S, "Reports", 0,
                            "The report catalogue: report files, mail-merge documents and label reports.")
                   .text("RptName").changedBy(1, dbText, 120)
                   .text("Report_Description").changedBy(1, dbText, 200)
                   .text("Report_Path").changedBy(1, dbText, 80)
                   .texts({"Database", "ReportType", "ReportUsage", "Module"})
                   .field("DateRange", dbInteger) // Integer as the report rows of step 21 describe it
                   .text("DateField")
                   .field("NumOfLabels", dbInteger)
                   .texts({"PrinterType", "Orientation"})
                   // Type open: read with the row by the print dialog; taken as whether
                   // the title shows the company name and the division.
                   .fields(dbBoolean, {"ReportTitle_CompanyName", "ReportTitle_Division"})
                   // Older columns of the base files that step 7 removes when present.
                   .text("BarCodePrefix").removedBy(7)
                   .text("BarCodeSuffix").removedBy(7)
                   .field("BarCodeLastNum", dbLong).removedBy(7)
                   .field("MergeReport", dbBoolean).removedBy(7)
                   .text("MergeFile").removedBy(7)
                   .step(5)
                   .field("MergeDocumentType", dbLong)
                   .primary("PrimaryKey", "RptName")
                   .build());

    out.append(TableBuilder(S, "SetupCheckList", 11, "The first-run setup checklist of a location.")
                   .field("RecordNum", dbInteger)
                   .fields(dbBoolean, {"Organization", "SetupDirectory", "SetupUser", "AccountingSystem",
                                       "ProgrammingProvider", "PromotionSetup", "EquipmentSetup", "Installer",
                                       "SalesRep", "Advertising"})
                   .build());

    // Also written `tlkpBarCodeLabel`.
    out.append(TableBuilder(S, "tlkpBarcodeLabel", 7, "Bar-code label definitions.")
                   .field("BarcodeID", dbInteger)
                   .text("Description", 50).zeroLength(false)
                   .text("Prefix", 10).zeroLength(false)
                   .field("BarcodeLastNum", dbLong)
                   .text("Suffix", 10).zeroLength(false)
                   .text("RptName", 120).zeroLength(false)
                   .primary("Primary", "BarcodeID", 7)
                   .build());

    out.append(TableBuilder(S, "tmpGenerateBarCodeLabels", 5, "Work table of the bar-code label report.")
                   .field("RecordNum", dbInteger)
                   .text("BarCodeNum", 50)
                   .build());

    out.append(TableBuilder(S, "Users", 0, "The program's users, their rights and printers.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .text("UserID")
                   // Holds the salted hash of the login password, never the password
                   // itself: wide enough for the longest hash string of libsodium's
                   // password hashing (crypto_pwhash_STRBYTES).
                   .text("Password", 128)
                   .texts({"FirstName", "LastName"})
                   .fields(dbBoolean, {"modSales", "modInventory", "modCommissions", "modReporting",
                                       "modUtilities", "modSystemAccess", "modUserSetup", "modDeleteAuthority",
                                       "modIncomePayout"})
                   .step(1).field("modAccessviaAccess", dbBoolean)
                   .step(16).field("modCanChangeLocations", dbBoolean)
                   .step(0)
                   .texts({"ReportPrinterName", "ReportPrinterDriver", "ReportPrinterPort", "LabelPrinterName",
                           "LabelPrinterDriver", "LabelPrinterPort"})
                   .field("LabelPrinterActive", dbBoolean)
                   .step(20).field("DefaultPrinterActive", dbBoolean)
                   .primary("PrimaryKey", "UserID", 0, 14)
                   .primary("PrimaryKey", "LocationNum;UserID", 14)
                   .indexOfUnknownFields("ShipFrom_AddressNum", 18)
                   .build());

    // Older tables that step 6 drops when present; nothing else names them, so
    // their fields are not known beyond what their names say.
    out.append(TableBuilder(S, "Merge_Code", 0, "Former mail-merge codes; dropped by step 6.")
                   .text("MergeCode")
                   .text("Description")
                   .tableRemovedBy(6)
                   .build());
    out.append(TableBuilder(S, "Merge_Document", 0, "Former mail-merge documents; dropped by step 6.")
                   .text("DocumentName", 120)
                   .text("MergeCode")
                   .tableRemovedBy(6)
                   .build());
    out.append(TableBuilder(S, "UniqueID", 0,
                            "Former record counters of the system database; dropped by step 6.")
                   .text("UniqueIDCode")
                   .field("LastID", dbLong)
                   .tableRemovedBy(6)
                   .build());
}

void addContractsTables(QList<CatalogueTable>& out)
{
    out.append(TableBuilder(Db::Contracts, "tblContracts", 0,
                            "Scanned contract pages of an order, one TIFF image per page.")
                   .step(16).field("LocationNum", dbInteger)
                   .step(0)
                   .field("OrderNum", dbLong)
                   .field("DocNum", dbInteger) // the page's place in the order's document
                   .field("DocImage", dbLongBinary)
                   .replicationFields()
                   .primary("Primary", "OrderNum;DocNum", 0, 16)
                   .primary("Primary", "LocationNum;OrderNum;DocNum", 16)
                   .build());
}

} // namespace schema::detail
