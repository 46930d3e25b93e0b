// Programming providers and the money they pay the store, in DATA.MDB:
// provider records and captions, payment batches, statement lines, income
// payments, payment categories and statement templates. The choices for open
// types and widths are those of CatalogueOrders.cpp.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

void addProviderTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    out.append(TableBuilder(D, "tlkpProgrammingProviders", 0,
                            "The programming providers (satellite television services) and their options.")
                   .field("ProgrammingProviderID", dbLong)
                   .texts({"ProgrammingProviderDescription", "Contact", "Address1", "Address2", "City"})
                   .text("StateCode", kStateCode)
                   .text("ZipCode", kZipCode)
                   .texts({"MainPhone", "AltPhone", "FaxPhone", "CustomerServicePhone", "EmailAddress"})
                   .text("PaymentTemplate") // tblFileStructureHeader.TAG_TYPE
                   .field("IncomeInPaymentType", dbLong)
                   .field("StartofWeekID", dbLong)
                   .fields(dbBoolean, {"AutomatedReconciliation", "OverRidePayments"})
                   .step(5)
                   .field("UseWordInvoice", dbBoolean)
                   .text("WordInvoiceDoc", 60)
                   .field("PrintOurContract", dbBoolean)
                   .text("WordContractDoc", 60)
                   .text("ServiceDoc", 60)
                   .step(15)
                   .field("UseBuyDown", dbBoolean)
                   .field("BuyDownDays", dbInteger)
                   .primary("PrimaryKey", "ProgrammingProviderID")
                   .index("StateCode", "StateCode", 0, 18)
                   .build());

    // Beyond the captions the order windows read, the base table has the caption
    // fields that the indexes removed by step 18 are named after.
    out.append(TableBuilder(D, "tlkpScreenTranslation", 0,
                            "Per provider, the captions of the receiver, serial and card number fields.")
                   .field("ProgrammingProviderID", dbLong)
                   .texts({"SerialNum", "CardNum", "ProductLineID", "ProductTypeCode", "TheirCustNum"})
                   .step(5).text("ReceiverNum", 50)
                   .primary("PrimaryKey", "ProgrammingProviderID")
                   .index("CardNum", "CardNum", 0, 18)
                   .index("ProductLineID", "ProductLineID", 0, 18)
                   .index("ProductTypeCode", "ProductTypeCode", 0, 18)
                   .index("ProgrammingProviderID", "ProgrammingProviderID", 0, 18)
                   .index("SerialNum", "SerialNum", 0, 18)
                   .index("TheirCustNum", "TheirCustNum", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tlkpStartofWeekID", 0, "Days that start a provider's payment week.")
                   .field("StartOfWeekID", dbInteger)
                   .text("Description")
                   .primary("PrimaryKey", "StartOfWeekID")
                   // Step 18 spells it `StartofWeekID`; names compare without regard to case.
                   .index("StartofWeekID", "StartOfWeekID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tlkpIncomeInPaymentType", 0, "How a provider's income payments are matched.")
                   .field("IncomeInPaymentTypeID", dbLong)
                   .text("Description")
                   // True (or Null): the reconciliation window shows the provider's
                   // payment category list for providers of this type.
                   .field("DisplayPaymentTypeCBO", dbBoolean)
                   .primary("PrimaryKey", "IncomeInPaymentTypeID")
                   .index("PaymentTypeID", "IncomeInPaymentTypeID", 0, 18) // named before a rename
                   .build());

    out.append(TableBuilder(D, "tlkpIncomeInCategoryCodes", 0,
                            "Payment categories of each provider and payment type: the order fields a payment "
                            "of the category fills.")
                   .fields(dbLong, {"ProgrammingProviderID", "IncomeInPaymentTypeID"})
                   .texts({"CategoryCode", "FieldCaption", "NumField", "PaidField", "AmountField", "PaysField"})
                   .field("SortOrderNum", dbInteger)
                   .field("PrimaryFilter", dbBoolean)
                   .field("ReceiverCount", dbInteger)
                   .field("OverRideReceiverLineNumber", dbBoolean)
                   .field("ReceiverCountLevel", dbInteger)
                   .primary("PrimaryKey", "ProgrammingProviderID;IncomeInPaymentTypeID;CategoryCode")
                   .index("IncomeInPaymentTypeID", "IncomeInPaymentTypeID", 0, 18)
                   .index("NumField", "NumField", 0, 18)
                   .index("ProgrammingProviderID", "ProgrammingProviderID", 0, 18)
                   .index("SortOrderNum", "SortOrderNum", 0, 18)
                   .build());

    // Only the two fields that step 11 widens are known; nothing uses the table.
    out.append(TableBuilder(D, "tlkpIncomeInCategory", 0, "An older payment category table.")
                   .text("Category").changedBy(11, dbText, 80)
                   .text("FieldCaption").changedBy(11, dbText, 80)
                   .build());

    out.append(TableBuilder(D, "tblPayments", 0, "Payment batches: one downloaded or entered provider statement.")
                   .field("BatchPaymentNum", dbLong)
                   .field("ProgrammingProviderID", dbLong)
                   .text("ProgrammingProviderDescription")
                   .field("StartDate", dbDate)
                   .field("EndDate", dbDate)
                   .field("NumberofPayments", dbLong)
                   .field("PaymentTotal", dbCurrency)
                   .field("DateEntered", dbDate)
                   .text("Enteredby")
                   .step(21).field("Reconciled", dbBoolean)
                   // The digest of the statement the batch was imported from.
                   .step(23).text("StatementDigest", 64).zeroLength(false)
                   .primary("PrimaryKey", "BatchPaymentNum")
                   // No field of the names DatePaid, InstallerID and PayoutInstallerNum is
                   // known here; `NumberofPaymetns` is misspelt in the base files.
                   .indexOfUnknownFields("DatePaid", 18)
                   .indexOfUnknownFields("InstallerID", 18)
                   .index("NumberofPaymetns", "NumberofPayments", 0, 18)
                   .indexOfUnknownFields("PayoutInstallerNum", 18)
                   .index("StatementDigest", "StatementDigest", 23)
                   .build());

    // Widths follow the statement templates' field lengths, so that an imported
    // value is never cut (the templates give 80 for the second reference, the
    // description and the invoice number).
    out.append(TableBuilder(D, "tblPaymentsDishNetwork", 0, "Statement lines of Dish Network.")
                   .field("UniqueID", dbLong)
                   .field("BatchPaymentNum", dbLong)
                   .field("ForPeriodEnding", dbDate)
                   .text("ReferenceNumber")
                   .text("ReferenceNumber2", 80)
                   .texts({"RetailCustomerNumber", "SubscriberID", "CANum", "ReceiverSerialNum",
                           "ReplacementSerialNum", "OrderNum"})
                   .text("InvoiceNumber", 80)
                   .text("CertificateNum")
                   .text("Description", 80)
                   .text("PaymentType").changedBy(11, dbText, 80)
                   .texts({"PaymentMethod", "Frequency", "Unit"})
                   .fields(dbCurrency, {"UnitRate", "TotalPaid"})
                   .fields(dbDate, {"PaymentDate", "ProcessDate", "DateActivated", "DateQualified", "DateDisqualified"})
                   .text("State")
                   .text("ZipCode", kZipCode)
                   .field("dIncomeRexNum", dbLong)
                   .primary("PrimaryKey", "UniqueID")
                   .index("BatchPaymentNum", "BatchPaymentNum", 0, 18)
                   .index("OrderNum", "OrderNum", 0, 18)
                   .index("ReceiverSerialNum", "ReceiverSerialNum", 0, 18)
                   .index("UniqueID", "UniqueID", 0, 18)
                   .index("ZipCode", "ZipCode", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblPaymentsDirectTV", 0, "Statement lines of DirecTV, filled from spreadsheets.")
                   .field("UniqueID", dbLong)
                   .field("BatchPaymentNum", dbLong)
                   .field("ForPeriodEnding", dbDate)
                   .texts({"Account", "Subscriber", "AccessCard", "PaymentType"})
                   .field("Amount", dbCurrency)
                   .field("CommissionDate", dbDate)
                   .texts({"Status", "Owner", "Phone"})
                   .step(10)
                   .field("DiscountDate", dbDate)
                   .text("PaymentName", 100)
                   .text("ReasonCode", 25)
                   .primary("PrimaryKey", "UniqueID")
                   .index("BatchNum", "BatchPaymentNum", 0, 18) // named before a rename
                   .index("UniqueID", "UniqueID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblPaymentsPegasus", 0, "Statement lines of Pegasus.")
                   .field("UniqueID", dbLong)
                   .field("BatchPaymentNum", dbLong)
                   .field("ForPeriodEnding", dbDate)
                   .texts({"AccountNumber", "AccountType", "SubscriberName", "SmartCard", "PaymentType"})
                   .fields(dbCurrency, {"CommissionAmount", "BonusAmount", "Total"})
                   .texts({"ChargebackReason", "Floorplan"})
                   .field("InstallDate", dbDate)
                   .primary("PrimaryKey", "UniqueID")
                   .build());

    out.append(TableBuilder(D, "tblIncomePayments", 0,
                            "Income payments entered by hand, outside a provider statement.")
                   .field("IncomePaymentNum", dbLong)
                   .field("ProgrammingProviderID", dbLong)
                   .texts({"ProgrammingProviderDescription", "CategoryCode"})
                   .fields(dbDate, {"PeriodEndingDate", "DatePaid"})
                   .field("NumberofInstallations", dbLong)
                   .fields(dbCurrency, {"Commission", "ChargeBack", "NetAmount"})
                   .field("ReconciliationCompleted", dbBoolean)
                   .primary("PrimaryKey", "IncomePaymentNum")
                   .index("DatePaid", "DatePaid", 0, 18)
                   // No field of the names InstallerID and PayoutInstallerNum is known here.
                   .indexOfUnknownFields("InstallerID", 18)
                   .indexOfUnknownFields("PayoutInstallerNum", 18)
                   .index("PeriodEndingDate", "PeriodEndingDate", 18)
                   .index("ProgrammingProviderID", "ProgrammingProviderID", 18)
                   .build());

    out.append(TableBuilder(D, "tblFileStructureHeader", 0,
                            "Payment statement templates: one row per statement layout.")
                   .text("TAG_TYPE")
                   .text("FILE_PREFIX")
                   .field("FILE_COUNTER", dbLong)
                   .text("UPDATE_TABLE")
                   .fields(dbBoolean, {"FIXED_FILE", "DISCARD_HEADER", "PREPROCESS"})
                   .texts({"PREPROCESS_START", "PREPROCESS_END"})
                   .field("InputEndingPeriod", dbBoolean)
                   .text("DELIMITER")
                   .step(10).field("FileType", dbInteger)
                   .primary("PrimaryKey", "TAG_TYPE")
                   .build());

    out.append(TableBuilder(D, "tblFileStructureDetail", 0,
                            "Payment statement templates: one row per field of a statement line.")
                   .text("TAG_TYPE")
                   .field("TAG_GROUP_NUM", dbInteger)
                   .text("TAG_GROUP")
                   .field("TAG_DESC_NUM", dbInteger)
                   .text("TAG_DESC")
                   .field("TAG_FIELD_NUM", dbInteger)
                   .text("TAG_FIELD_NAME")
                   .fields(dbInteger, {"TAG_FIELD_POSITION", "TAG_FIELD_LENGTH"})
                   .text("TAG_FIELD_TYPE")
                   .fields(dbBoolean, {"TAG_FIELD_VALIDATE", "TAG_PREPROCESS"})
                   .field("TAG_COLUMN_NUM", dbInteger)
                   .primary("PrimaryKey", "TAG_TYPE;TAG_GROUP_NUM;TAG_DESC_NUM;TAG_FIELD_NUM")
                   .index("TAG_COLUMN_NUM", "TAG_COLUMN_NUM", 0, 18)
                   .index("TAG_DESC_NUM", "TAG_DESC_NUM", 0, 18)
                   .index("TAG_FIELD_NUM", "TAG_FIELD_NUM", 0, 18)
                   .index("TAG_GROUP_NUM", "TAG_GROUP_NUM", 0, 18)
                   .build());
}

} // namespace schema::detail
