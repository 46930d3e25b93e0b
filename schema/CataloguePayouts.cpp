// Promotions, installers, sales reps, payouts and the accounting program's
// tables, in DATA.MDB. The choices for open types and widths are those of
// CatalogueOrders.cpp.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

namespace {

const char* const kPays[] = {"PaysInstallation", "PaysActivation", "PaysEquipmentReinbursement", "PaysBestFlex",
                             "PaysQuadLandB"};

} // namespace

void addPayoutTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    TableBuilder promotion(D, "tblPromotion", 0, "Promotions of a provider: what each pays and costs.");
    promotion.field("PromoID", dbLong)
        .text("PromoName")
        .fields(dbLong, {"ProgrammingProviderID", "PromotionTypeID"})
        .field("PromotionActive", dbBoolean)
        .fields(dbDate, {"EffDate", "ExpDate"})
        .field("PromotionTermMonths", dbInteger)
        .text("AccountType")
        .field("Receivers", dbInteger)
        .field("SupportsMultiReceivers", dbBoolean)
        // Type open: the Word invoice queries compare the trimmed values with
        // model texts such as '301 System', so they hold text.
        .texts({"ReceiverModelIDPrimary", "ReceiverModelIDSecondary", "ReceiverModelIDThird",
                "ReceiverModelIDFourth"})
        .fields(dbBoolean, {"CommissionPayingPromotion", "ClaimCodeRequired", "CreditCardRequired"})
        .fields(dbCurrency, {"DuefromCustomerSystem", "DuefromCustomerProgramming", "DuefromCustomerInstallation",
                             "DuefromCustomerCancellationFees", "DuefromCustomerOther"});
    for (const char* pays : kPays) { promotion.field(pays, dbBoolean); }
    promotion.field("PaysatReceiverLevel", dbBoolean)
        .fields(dbCurrency, {"IncomeInstallationPrimary", "IncomeInstallationSecondary", "IncomeInstallationThird",
                             "IncomeInstallationFourth", "IncomeActivationCommissionPrimary",
                             "IncomeActivationCommissionSecondary", "IncomeActivationCommissionThird",
                             "IncomeActivationCommissionFourth", "IncomeEquipmentReinbursementPrimary",
                             "IncomeEquipmentReinbursementSecondary", "IncomeEquipmentReinbursementThird",
                             "IncomeEquipmentReinbursementFourth", "IncomeBestFlex", "IncomeQuadLBReinbursement"})
        .fields(dbCurrency, {"PayoutInstallationPrimary", "PayoutInstallationSecondary", "PayoutInstallationThird",
                             "PayoutInstallationFourth", "PayoutInstallationAdditional", "PayoutSalesRepCommission"})
        .step(1).text("TaxCode", 30)
        .step(5)
        .field("MinMonthlyPayment", dbCurrency)
        .field("NumTVs", dbInteger)
        .primary("PrimaryKey", "PromoID")
        .index("ProgrammingProviderID", "ProgrammingProviderID", 0, 18)
        .index("Promo_ID", "PromoID", 0, 18) // named before a rename
        // No field of this name is known in the table.
        .indexOfUnknownFields("ReceiverID", 18);
    out.append(promotion.build());

    TableBuilder promotionDetail(D, "tblPromotionDetail", 0,
                                 "What the provider pays for each receiver position of a promotion.");
    promotionDetail.field("PromoID", dbLong).field("ReceiverNum", dbInteger);
    for (const char* pays : kPays) { promotionDetail.field(pays, dbBoolean); }
    promotionDetail.primary("PrimaryKey", "PromoID;ReceiverNum")
        .index("PromoID", "PromoID", 0, 18)
        .index("ReceiverNum", "ReceiverNum", 0, 18);
    out.append(promotionDetail.build());

    // PromoID is an Integer in the two override tables, as their creating steps
    // make it, and a Long in tblPromotion.
    out.append(TableBuilder(D, "tblPromotionInstaller", 5, "Commission overrides of a promotion for one installer.")
                   .field("PromoID", dbInteger)
                   .field("InstallerID", dbLong)
                   .field("Commission", dbCurrency)
                   .field("Commission2", dbCurrency)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "PromoID;InstallerID", 5, 14)
                   .primary("Primary", "LocationNum;PromoID;InstallerID", 14)
                   .build());

    out.append(TableBuilder(D, "tblPromotionSalesReps", 2, "Commission overrides of a promotion for one sales rep.")
                   .field("PromoID", dbInteger)
                   .text("SalesmanCode", 20)
                   .step(3).field("Commission", dbCurrency)
                   .step(5).field("Commission2", dbCurrency)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "PromoID;SalesmanCode", 2, 14)
                   .primary("Primary", "LocationNum;PromoID;SalesmanCode", 14)
                   .build());

    // Step 10 writes row 3, whose description is 55 characters long: with the
    // default width the unguarded insert would be refused without a word.
    out.append(TableBuilder(D, "tlkpPromotionType", 0, "Kinds of promotion; 3 is a service call.")
                   .field("PromotionTypeID", dbLong)
                   .text("Description", 100)
                   .primary("PrimaryKey", "PromotionTypeID")
                   // No field of this name is known in the table.
                   .indexOfUnknownFields("TypeofDwellingID", 18)
                   .build());

    out.append(TableBuilder(D, "tlkpCommissionScaleHeader", 0, "Commission scales.")
                   .field("ScaleID", dbLong)
                   .text("ScaleDescription")
                   .primary("PrimaryKey", "ScaleID")
                   .index("ScaleID", "ScaleID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tlkpCommissionScale", 0, "The ranges of a commission scale.")
                   .field("ScaleID", dbLong)
                   .field("ScaleNum", dbInteger)
                   .fields(dbLong, {"ScaleStartRange", "ScaleEndRange"})
                   .field("Amount", dbCurrency)
                   .field("CommissionType", dbInteger) // tlkpCommissionType's key
                   .field("ProRatePriorRange", dbBoolean)
                   .primary("PrimaryKey", "ScaleID;ScaleNum")
                   .index("ScaleID", "ScaleID", 0, 18)
                   .index("ScaleNum", "ScaleNum", 0, 18)
                   .build());

    // Named only in replication's table lists; shaped as the lookup of
    // tlkpCommissionScale.CommissionType.
    out.append(TableBuilder(D, "tlkpCommissionType", 0, "Kinds of commission of a scale range.")
                   .field("CommissionType", dbInteger)
                   .text("Description")
                   .primary("PrimaryKey", "CommissionType")
                   .build());

    out.append(TableBuilder(D, "tlkpInstaller", 0, "The installers and how they are paid.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("InstallerID", dbLong)
                   .texts({"Installer", "CompanyName", "Address1", "Address2", "City"})
                   .text("StateCode", kStateCode)
                   .text("ZipCode", kZipCode)
                   .texts({"MainPhone", "AltPhone", "MobilePhone", "FaxPhone", "EIN_SSN", "DriversLicenseNumber"})
                   .text("DriversLicenseStateCode", kStateCode)
                   .field("DateHired", dbDate)
                   .field("ACTIVE", dbBoolean)
                   .field("CommissionRate", dbDouble)
                   .field("UseCommissionScale", dbBoolean)
                   .field("CommissionScaleID", dbLong)
                   .field("OverridePromotion", dbBoolean)
                   .step(1).field("InstallationsPerDay", dbInteger)
                   .step(11).text("QBListID", 36)
                   .step(15)
                   .field("UseManagerPaid", dbBoolean)
                   .field("PaymentLevel", dbInteger)
                   .field("ReportsToInstallerID", dbLong)
                   .field("ReportsToLocationNum", dbLong)
                   .replicationFields()
                   .primary("PrimaryKey", "InstallerID", 0, 14)
                   .primary("PrimaryKey", "LocationNum;InstallerID", 14)
                   .index("ZipCode", "ZipCode", 1)
                   .index("CommissionScaleID", "CommissionScaleID", 0, 18)
                   .index("DriversLicenseStateCode", "DriversLicenseStateCode", 0, 18)
                   .index("Installer", "Installer", 0, 18)
                   .index("InstallerID", "InstallerID", 0, 18)
                   // No field of this name is known in the table.
                   .indexOfUnknownFields("StatusID", 18)
                   .build());

    out.append(TableBuilder(D, "tlkpInstallerZipCodes", 10, "Zip codes that each installer serves.")
                   .field("InstallerID", dbLong)
                   .text("ZipCode", 15)
                   .step(14).field("LocationNum", dbInteger)
                   .replicationFields()
                   .primary("Primary", "InstallerID;ZipCode", 10, 14)
                   .primary("Primary", "LocationNum;InstallerID;ZipCode", 14)
                   .build());

    out.append(TableBuilder(D, "tlkpSalesman", 0, "The sales reps and how they are paid.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .text("SalesmanCode", kSalesmanCode)
                   .texts({"SALESMANFULLNAME", "CompanyName"})
                   .field("SalesmanTypeID", dbLong)
                   .texts({"Address1", "Address2", "City"})
                   .text("StateCode", kStateCode)
                   .text("ZipCode", kZipCode)
                   .texts({"MainPhone", "AltPhone", "MobilePhone", "FaxPhone", "EIN_SSN"})
                   .field("DateHired", dbDate)
                   .field("ACTIVE", dbBoolean)
                   .field("CommissionRate", dbDouble)
                   .field("UseCommissionScale", dbBoolean)
                   .field("CommissionScaleID", dbLong)
                   .field("OverridePromotion", dbBoolean)
                   .step(11).text("QBListID", 36)
                   .step(15)
                   .field("UseManagerPaid", dbBoolean)
                   .field("PaymentLevel", dbInteger)
                   .text("ReportsToSalesmanCode", 20).zeroLength(false)
                   .field("ReportsToLocationNum", dbLong)
                   .replicationFields()
                   .primary("PrimaryKey", "SalesmanCode", 0, 14)
                   .primary("PrimaryKey", "LocationNum;SalesmanCode", 14)
                   .index("CommissionScaleID", "CommissionScaleID", 0, 18)
                   .index("SalemanID", "SalesmanCode", 0, 18) // misspelt in the base files
                   .index("SalesmanTypeID", "SalesmanTypeID", 0, 18)
                   .index("StateCode", "StateCode", 0, 18)
                   .indexOfUnknownFields("StatusID", 18) // no field of this name is known
                   .index("ZipCode", "ZipCode", 0, 18)
                   .build());

    // Also written `tlkpSalesManType`.
    out.append(TableBuilder(D, "tlkpSalesmanType", 0, "Sales-rep types.")
                   .field("SalesManTypeID", dbLong)
                   .text("SALESMANTYPE")
                   .primary("PrimaryKey", "SalesManTypeID")
                   // Step 18 spells it `SalesmanTypeID`; names compare without regard to case.
                   .index("SalesmanTypeID", "SalesManTypeID", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblPayoutInstaller", 0, "Payouts to one installer for one period.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("PayoutInstallerNum", dbLong)
                   .field("InstallerID", dbLong)
                   .text("Installer")
                   .fields(dbDate, {"PeriodEndingDate", "DatePaid"})
                   .field("NumberofInstallations", dbLong)
                   .fields(dbCurrency, {"InstallationPayout", "InstallationChargeBack"})
                   .field("Paid", dbBoolean)
                   .step(11)
                   .field("PostedInQB", dbBoolean)
                   .field("QBBatchNum", dbLong)
                   .field("Selected", dbBoolean)
                   .replicationFields()
                   .primary("PrimaryKey", "PayoutInstallerNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;PayoutInstallerNum", 14)
                   .index("DatePaid", "DatePaid", 0, 18)
                   .index("InstallerID", "InstallerID", 0, 18)
                   .index("PayoutInstallerNum", "PayoutInstallerNum", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblPayoutSalesRep", 0, "Payouts to one sales rep for one period.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("PayoutSalesRepNum", dbLong)
                   .text("SalesmanCode", kSalesmanCode)
                   .text("Salesman")
                   .fields(dbDate, {"PeriodEndingDate", "DatePaid"})
                   .field("NumberofInstallations", dbLong)
                   .fields(dbCurrency, {"CommissionPayout", "CommissionChargeBack"})
                   .field("Paid", dbBoolean)
                   .step(11)
                   .field("PostedInQB", dbBoolean)
                   .field("QBBatchNum", dbLong)
                   .field("Selected", dbBoolean)
                   .replicationFields()
                   .primary("PrimaryKey", "PayoutSalesRepNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;PayoutSalesRepNum", 14)
                   .index("DatePaid", "DatePaid", 0, 18)
                   // Named after the installer table's fields; no field of these names
                   // is known here.
                   .indexOfUnknownFields("InstallerID", 18)
                   .indexOfUnknownFields("PayoutInstallerNum", 18)
                   .build());

    out.append(TableBuilder(D, "tblPayoutInstallerOther", 0,
                            "Further lines of an installer payout: charges and credits outside the orders.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("RecordNum", dbLong)
                   .field("PayoutInstallerNum", dbLong)
                   .fields(dbLong, {"CustNum", "OrderNum"})
                   .texts({"LastName", "FirstName"})
                   .fields(dbDate, {"ActivationDate", "InstallationDate"})
                   .field("Receivers", dbInteger)
                   .field("InstallerID", dbLong)
                   .field("PayoutInstallationTotalPaid", dbCurrency)
                   .text("PromoName")
                   .replicationFields()
                   .primary("PrimaryKey", "RecordNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;RecordNum", 14)
                   .index("CustNum", "CustNum", 0, 18)
                   .indexOfUnknownFields("DatePaid", 18)
                   .indexOfUnknownFields("NumberofInstallations", 18)
                   .index("OrderNum", "OrderNum", 0, 18)
                   .index("PayNum", "PayoutInstallerNum", 0, 18) // named before a rename
                   .index("RecordNum", "RecordNum", 0, 18)
                   .indexOfUnknownFields("SalesmanCode", 18)
                   .build());

    out.append(TableBuilder(D, "tblPayoutSalesRepOther", 0,
                            "Further lines of a sales-rep payout: charges and credits outside the orders.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("RecordNum", dbLong)
                   .field("PayoutSalesRepNum", dbLong)
                   .fields(dbLong, {"CustNum", "OrderNum"})
                   .texts({"LastName", "FirstName"})
                   .fields(dbDate, {"ActivationDate", "InstallationDate"})
                   .field("Receivers", dbInteger)
                   .text("SalesmanCode", kSalesmanCode)
                   .field("PayoutSalesRepCommission", dbCurrency)
                   .text("PromoName")
                   .replicationFields()
                   .primary("PrimaryKey", "RecordNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;RecordNum", 14)
                   .index("CustNum", "CustNum", 0, 18)
                   .indexOfUnknownFields("DatePaid", 18)
                   .indexOfUnknownFields("NumberofInstallations", 18)
                   .index("OrderNum", "OrderNum", 0, 18)
                   .index("PayNum", "PayoutSalesRepNum", 0, 18) // named before a rename
                   .index("RecordNum", "RecordNum", 0, 18)
                   .index("SalesmanCode", "SalesmanCode", 0, 18)
                   .build());

    out.append(TableBuilder(D, "tblQBPostBatches", 11, "Payout batches posted to the accounting program.")
                   .field("QBBatchNum", dbLong)
                   .text("BatchType", 25) // INSTALLER or SALESREP
                   .field("PeriodEndingDate", dbDate)
                   .field("DatePaid", dbDate)
                   .text("Memo", 100)
                   .text("PostedBy", 30)
                   .primary("Primary", "QBBatchNum", 11)
                   .build());

    // Step 24: the journal of the checks posted for payouts (accounting/PostingJournal.h).
    out.append(TableBuilder(D, "tblQBPostJournal", 24, "Checks posted for payouts, claimed, sent and confirmed.")
                   .text("PostingKey", 38)
                   .zeroLength(false)
                   .text("BatchType", 25) // INSTALLER or SALESREP
                   .zeroLength(false)
                   .fields(dbLong, {"LocationNum", "PayoutNum", "QBBatchNum"})
                   .field("PostingState", dbInteger) // 1 claimed, 2 sent, 3 confirmed
                   .text("BookFile", 255)
                   .text("TxnID", 100)
                   .text("ClaimedBy", 30)
                   .field("DateClaimed", dbDate)
                   .primary("Primary", "PostingKey", 24)
                   .index("Payout", "BatchType;LocationNum;PayoutNum", 24)
                   .build());

    out.append(TableBuilder(D, "qbQuickBooksCustomers", 9,
                            "Local copy of the accounting program's customers and vendors.")
                   .text("ListID", 100)
                   .text("CompanyName", 100)
                   .texts({"FirstName", "MiddleName", "LastName", "HomePhone", "WorkPhone", "AltPhone", "NamePrefix",
                           "NameSuffix"})
                   .texts({"Address1", "Address2", "Address3", "City"}, 100)
                   .text("State", 50)
                   .text("ZipCode", 20)
                   .text("Country", 50)
                   .texts({"AccountNumber", "SalesRep"}, 100)
                   .primary("Primary", "ListID", 9)
                   .build());
}

} // namespace schema::detail
