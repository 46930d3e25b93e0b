// Lookups, counters, zip codes, search fields and sales tax tables of DATA.MDB.
// The choices for open types and widths are those of CatalogueOrders.cpp.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

namespace {

// A lookup of an entry window: a number key drawn from a counter and a
// description. The index named like the key, which step 18 removes where
// given, sits beside the primary index.
TableBuilder lookup(const char* table, const char* key, const char* description, const char* purpose,
                    const char* indexRemovedBy18 = nullptr, const char* indexField = nullptr)
{
    TableBuilder b(Db::Data, table, 0, purpose);
    b.field(key, dbLong).text(description).primary("PrimaryKey", key);
    if (indexRemovedBy18) { b.index(indexRemovedBy18, indexField ? indexField : key, 0, 18); }
    return b;
}

} // namespace

void addLookupTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    out.append(TableBuilder(D, "tblUniqueID", 0, "The named record counters of the next-number service.")
                   .text("UniqueIDCode")
                   .field("LastID", dbLong) // written `LastId` by the steps
                   .primary("PrimaryKey", "UniqueIDCode")
                   .index("LastID", "LastID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblZipCode", 0, "Zip codes with their place and position.")
                   .text("ZipCode", kZipCode)
                   .text("City")
                   .text("StateCode", kStateCode)
                   .field("CountyID", dbLong)
                   .text("CountyDesc")
                   .text("AreaCode", 3)
                   .text("TimeZone")
                   .fields(dbDouble, {"Latitude", "Longitude"})
                   .texts({"DMA", "MSA", "PMSA"})
                   .field("Population", dbLong)
                   .primary("PrimaryKey", "ZipCode")
                   .index("ZipCode", "ZipCode", 1)
                   .index("Latitude", "Latitude", 1)
                   .index("Longitude", "Longitude", 1)
                   .build());

    out.append(TableBuilder(D, "tlkpSearchBy", 0, "The fields that a listing's search and filter dialog offers.")
                   .text("Table")
                   .text("SearchBy")
                   .field("SearchTypeID", dbInteger) // 1 text, 2 telephone, 3 no value, 4 date
                   .field("OrderBy", dbInteger)
                   .primary("PrimaryKey", "Table;SearchBy")
                   .index("SearchTypeID", "SearchTypeID", 0, 18)
                   .build());

    // Nothing reads or writes it; shaped as the lookup of tlkpSearchBy.SearchTypeID.
    out.append(TableBuilder(D, "tlkpSearchType", 0, "Search field kinds.")
                   .field("SearchTypeID", dbInteger)
                   .text("Description")
                   .primary("PrimaryKey", "SearchTypeID")
                   .index("SearchTypeID", "SearchTypeID", 0, 18)
                   .build());

    // The index that step 18 removes is spelt `AdTrakerID`.
    out.append(lookup("tlkpAdTracker", "AdTrackerID", "AdTrackerDescription",
                      "Advertising sources of customers and orders.", "AdTrakerID", "AdTrackerID")
                   .step(5)
                   .field("QuantityMailed", dbLong)
                   .text("Comments", 255)
                   .field("Cost", dbCurrency)
                   .field("GiftCard", dbBoolean)
                   .field("SaleType", dbInteger) // 1 outside sale, 2 inside sale
                   .build());

    out.append(TableBuilder(D, "tlkpCounty", 0, "Counties of a state.")
                   .field("CountyID", dbLong)
                   .text("CountyDesc")
                   .text("StateCode", kStateCode)
                   .primary("PrimaryKey", "CountyID")
                   .build());

    out.append(lookup("tlkpCreditCardType", "CCTypeID", "Description", "Credit card types.").build());

    out.append(TableBuilder(D, "tlkpDepartments", 16, "Departments; row 1 is Default.")
                   .field("DepartmentID", dbInteger)
                   .text("Description", 50)
                   .primary("PrimaryKey", "DepartmentID", 16)
                   .build());

    out.append(TableBuilder(D, "tlkpInstallCode", 0, "Installation codes.")
                   .text("InstallationCode")
                   .text("Description")
                   .primary("PrimaryKey", "InstallationCode")
                   .build());

    out.append(lookup("tlkpInstallTime", "InstallTimeID", "InstallDesc", "Installation time slots.").build());
    out.append(lookup("tlkpOrderStatusCodes", "OrderStatusID", "Description", "Order status codes.",
                      "OrderStatusID").build());

    // The index that step 18 removes is named `ID`.
    out.append(lookup("tlkpPymtType", "PaymentTypeID", "Description", "Customer payment types.", "ID",
                      "PaymentTypeID")
                   .field("CreditCardValidation", dbBoolean) // the order window requires card data
                   .build());

    out.append(TableBuilder(D, "tlkpState", 0, "States.")
                   .text("StateCode", kStateCode)
                   .text("Name")
                   .primary("PrimaryKey", "StateCode")
                   .index("NAME", "Name", 0, 18)
                   .build());

    // Also written `tlkpTypeOfDwelling`.
    out.append(lookup("tlkpTypeofDwelling", "TypeofDwellingID", "Description", "Types of dwelling.",
                      "TypeofDwellingID").build());

    // The sales tax tables of step 1. The key of the tax codes is Text(20), the
    // references to it on orders, promotions and models Text(30), as the steps
    // make them.
    out.append(TableBuilder(D, "tlkpTaxCodes", 1, "Tax codes: whether a model or promotion is taxable.")
                   .text("TaxCode", 20)
                   .text("Description", 50)
                   .field("Taxable", dbBoolean)
                   .field("Status", dbBoolean)
                   .primary("Primary", "TaxCode", 1)
                   .build());

    out.append(TableBuilder(D, "tlkpTaxGroup", 1, "Tax groups: a named total rate made of tax items.")
                   .text("TaxGroupCode", 30).zeroLength(false)
                   .text("Description", 50)
                   .field("TotalTaxRate", dbDouble)
                   .field("Status", dbBoolean)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "TaxGroupCode", 1, 14)
                   .primary("Primary", "LocationNum;TaxGroupCode", 14)
                   .build());

    out.append(TableBuilder(D, "tlkpTaxGroupItems", 1, "The tax items of each tax group.")
                   .text("TaxGroupCode", 30).zeroLength(false)
                   .text("TaxItemCode", 30).zeroLength(false)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "TaxGroupCode;TaxItemCode", 1, 14)
                   .primary("Primary", "LocationNum;TaxGroupCode;TaxItemCode", 14)
                   .build());

    out.append(TableBuilder(D, "tlkpTaxItem", 1, "Tax items: a rate owed to a tax agency.")
                   .text("TaxItemCode", 30)
                   .text("Description", 50)
                   .field("TaxRate", dbDouble)
                   .text("TaxAgency", 50)
                   .field("Status", dbBoolean)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "TaxItemCode", 1, 14)
                   .primary("Primary", "LocationNum;TaxItemCode", 14)
                   .build());
}

} // namespace schema::detail
