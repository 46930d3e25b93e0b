// Customers and orders of DATA.MDB.
//
// Choices made where nothing fixes the definition (also in the other
// Catalogue*.cpp files of DATA.MDB):
// - a number key drawn from a counter of tblUniqueID, and every reference to
//   one, is a Long; money is Currency; a flag is Boolean; a date is Date;
// - a field named like one that a step sizes elsewhere has that width, so that
//   joins and copies between tables never cut a value: StateCode 2, ZipCode 15,
//   SalesmanCode 20, ProductTypeCode 20, ModelNumber 50, TaxCode 30;
// - any other Text without a width is Text(50) and accepts zero-length texts;
// - a key of the base files is a primary index named "PrimaryKey"; before step
//   14 it is the key without `LocationNum`.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

namespace {

// The five payment categories of provider income, as the field names spell them.
const char* const kCategories[] = {"Installation", "ActivationCommission", "EquipmentReinbursement", "BestFlex",
                                   "QuadLBReinbursement"};

} // namespace

void addOrderTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    out.append(TableBuilder(D, "tblCustomers", 0, "The customers of a location.")
                   // Step 10 adds it; step 14 finds it there and only fills it and rebuilds the key.
                   .step(10).field("LocationNum", dbInteger)
                   .step(0)
                   .field("CustNum", dbLong)
                   .text("FirstName")
                   .text("MiddleInitial").changedBy(8, dbText, 100)
                   .texts({"LastName", "NameSuffix", "Address1", "Address2", "City"})
                   .text("StateCode", kStateCode)
                   .text("ZipCode", kZipCode)
                   .field("CountyID", dbLong)
                   .step(8)
                   .text("ShipAddress1", 100)
                   .text("ShipAddress2", 100)
                   .text("ShipCity", 50)
                   .text("ShipStateCode", 2)
                   .text("ShipZipCode", 15)
                   .step(0)
                   .texts({"HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber"})
                   .step(10).text("EmailAddress", 100)
                   .step(0)
                   .field("TypeofDwellingID", dbLong)
                   .field("AdTrackerID", dbLong)
                   .text("SalesmanCode", kSalesmanCode)
                   .text("EnteredBy")
                   .field("CallDate", dbDate)
                   .field("CallTime", dbDate).formatBy(16, "h:nn:ss ampm")
                   .text("Comments")
                   .texts({"SocialSecurityNumber", "DriversLicenseNumber"})
                   .replicationFields()
                   .step(16)
                   .text("Directions", 255)
                   .field("DepartmentID", dbInteger)
                   .primary("PrimaryKey", "CustNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;CustNum", 14)
                   .index("CountyID", "CountyID", 0, 18)
                   // No field of these names is known in the table.
                   .indexOfUnknownFields("DriversLicenseStateCode", 18)
                   .indexOfUnknownFields("TerritoryID", 18)
                   .index("TypeofDwellingID", "TypeofDwellingID", 0, 18)
                   .index("AdTrackerID", "AdTrackerID", 20)
                   .index("SalesmanCode", "SalesmanCode", 20)
                   .index("StateCode", "StateCode", 20)
                   .index("ZipCode", "ZipCode", 20)
                   // Customers found by the start of their last name and listed by name.
                   .index("LastName", "LastName;FirstName", 25)
                   .build());

    TableBuilder header(D, "tblOrderHeader", 0,
                        "Sales and installation orders, each with its own copy of the customer's data.");
    header.step(10).field("LocationNum", dbInteger)
        .step(0)
        .field("CustNum", dbLong)
        .field("OrderNum", dbLong)
        // Customer copy.
        .texts({"NamePrefix", "FirstName"})
        .text("MiddleInitial").changedBy(8, dbText, 100)
        .texts({"LastName", "NameSuffix", "Address1", "Address2", "City"})
        .text("StateCode", kStateCode)
        .text("ZipCode", kZipCode)
        .field("CountyID", dbLong)
        .field("TypeofDwellingID", dbLong)
        .texts({"HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber", "SocialSecurityNumber",
                "DriversLicenseNumber"})
        .text("DriversLicenseStateCode", kStateCode)
        .field("SubscriberDOB", dbDate)
        .field("AdTrackerID", dbLong)
        .text("SalesmanCode", kSalesmanCode)
        .text("EnteredBy")
        .field("CallDate", dbDate)
        .field("CallTime", dbDate).formatBy(16, "h:nn:ss ampm")
        .step(8)
        .text("ShipAddress1", 100)
        .text("ShipAddress2", 100)
        .text("ShipCity", 50)
        .text("ShipStateCode", 2)
        .text("ShipZipCode", 15)
        .step(10).text("EmailAddress", 100)
        .replicationFields()
        .step(16)
        .text("Directions", 255)
        .text("WorkOrderComments", 255)
        .field("DepartmentID", dbInteger)
        .text("ProviderAccountNumber", 100)
        .field("CustomerPurchasedWarranty", dbBoolean)
        .field("WarrantyTypeID", dbInteger)
        // Order. Type open, chosen from the uses: the ids are lookup keys; the
        // terms and receivers are counts; the rest are codes and texts.
        .step(0)
        .field("OrderDate", dbDate)
        .field("OrderStatusID", dbLong)
        .text("CustomerStatus")
        .field("ProgrammingProviderID", dbLong)
        .field("PromoID", dbLong)
        .text("PromoName")
        .field("PromoCost", dbCurrency)
        .field("PromotionTypeID", dbLong)
        .field("PromotionTermsMonths", dbInteger)
        .field("Receivers", dbInteger)
        .texts({"ReferenceNumber", "AccountType", "ActivationKey", "SalesType", "TerritoryCode"})
        .field("ZoneID", dbLong)
        .text("ReferredBy")
        .field("ReferalSent", dbBoolean)
        .field("CommissionPayingOrder", dbBoolean)
        .text("Comments")
        .step(5)
        .field("MinMonthlyPayment", dbCurrency)
        .field("NumTVs", dbInteger)
        .step(19)
        .text("InvoiceNotes", 255)
        .field("DeActivationDate", dbDate)
        // Installation and activation.
        .step(0)
        .field("InitialInstallationDate", dbDate)
        .field("InitialInstallationTimeSlot", dbLong) // tlkpInstallTime's key
        .field("InstallerID", dbLong)
        .text("InstallationCode") // tlkpInstallCode's key
        .field("InstallationDate", dbDate)
        .field("InstallationCompleted", dbBoolean)
        .field("ActivationDate", dbDate)
        .field("ActivationCompleted", dbBoolean)
        .texts({"PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber"})
        .field("ClaimCodeRequired", dbBoolean)
        .text("ClaimIDNum") // searched as a text by the order listing
        .field("HappyCallDate", dbDate)
        .texts({"HappyCallPerson", "HappyCallComments"})
        // Customer payment.
        .field("PaymentTypeID", dbLong)
        .field("CCTypeID", dbLong)
        .texts({"CreditCardNumber", "NameonCC"})
        .text("CCExpirationDate") // type open: the card's month and year as written on it
        .text("CCSecurityCode")
        .field("CreditCardRequired", dbBoolean)
        .text("CollectedBy")
        .fields(dbCurrency, {"CustomerPayAmount", "DueFromCustomerSystem", "DueFromCustomerProgramming",
                             "DueFromCustomerInstallation", "DueFromCustomerTripCharge",
                             "DueFromCustomerCancellationFees", "DueFromCustomerOther"})
        .step(1)
        .field("SubTotal", dbCurrency)
        .text("TaxGroupCode", 30)
        .text("TaxCode", 30)
        .field("TaxRate", dbDouble)
        .field("TaxAmount", dbCurrency)
        .field("Balance", dbCurrency)
        .step(15)
        .field("BankDepositVerified", dbBoolean)
        .field("DepositDate", dbDate)
        // Provider income.
        .step(0)
        .field("IncomeCommissionsCalculated", dbBoolean)
        .field("IncomePaymentNum", dbLong)
        .field("IncomePaymentPaid", dbBoolean)
        .fields(dbCurrency, {"IncomeTotalPayment", "IncomePaymentAdjustment"});
    for (const char* category : kCategories) {
        const QByteArray stem = QByteArray("Income") + category;
        header.field((stem + "Num").constData(), dbLong)
            .field((stem + "Paid").constData(), dbBoolean)
            .field((stem + "Total").constData(), dbCurrency);
    }
    header.fields(dbCurrency, {"IncomeInstallationPrimary", "IncomeInstallationSecondary", "IncomeInstallationThird",
                               "IncomeInstallationFourth", "IncomeActivationCommissionPrimary",
                               "IncomeActivationCommissionSecondary", "IncomeActivationCommissionThird",
                               "IncomeActivationCommissionFourth", "IncomeEquipmentReinbursementPrimary",
                               "IncomeEquipmentReinbursementSecondary", "IncomeEquipmentReinbursementThird",
                               "IncomeEquipmentReinbursementFourth", "IncomeBestFlex", "IncomeQuadLBReinbursement",
                               "IncomeEquipmentReinbursement"})
        // Installer payout.
        .field("PayoutInstallerNum", dbLong)
        .fields(dbBoolean, {"PayoutInstallerPaid", "PayoutInstallationCalculated"})
        .fields(dbCurrency, {"PayoutInstallationPrimary", "PayoutInstallationSecondary", "PayoutInstallationThird",
                             "PayoutInstallationFourth", "PayoutInstallationAdditional",
                             "PayoutInstallationTripCharge", "PayoutInstallationAdjustment",
                             "PayoutInstallationPossiblePrimary", "PayoutInstallationPossibleSecondary",
                             "PayoutInstallationPossibleThird", "PayoutInstallationPossibleFourth",
                             "PayoutInstallationPossibleAdditional", "PayoutInstallationTotalPaid"})
        // Sales-rep payout.
        .field("PayoutSalesRepNum", dbLong)
        .field("PayoutSalesRepPaid", dbBoolean)
        .fields(dbCurrency, {"PayoutSalesRepCommission", "PayoutSalesRepAdjustment", "PayoutSalesRepTotalPaid"})
        .primary("PrimaryKey", "CustNum;OrderNum", 0, 14)
        .primary("PrimaryKey", "LocationNum;CustNum;OrderNum", 14)
        .index("InitInstDate", "InitialInstallationDate", 1, 18)
        .index("CCSecurityCode", "CCSecurityCode", 0, 18)
        .index("CCTypeID", "CCTypeID", 0, 18)
        .index("ClaimIDNum", "ClaimIDNum", 0, 18)
        .index("DriversLicenseStateCode", "DriversLicenseStateCode", 0, 18)
        .index("InstallationCode", "InstallationCode", 0, 18)
        .index("OrderNum", "OrderNum", 0, 18)
        .index("OrderStatusID", "OrderStatusID", 0, 18)
        .index("PaymentTypeID", "PaymentTypeID", 0, 18)
        .index("PayoutSalesRepTotalPaid", "PayoutSalesRepTotalPaid", 0, 18)
        .index("ProgrammingProviderID", "ProgrammingProviderID", 0, 18)
        .index("StateCode", "StateCode", 0, 18)
        .index("TypeofDwellingID", "TypeofDwellingID", 0, 18)
        .index("AdTrackerID", "AdTrackerID", 20)
        .index("SalesmanCode", "SalesmanCode", 20)
        .index("InstallerID", "InstallerID", 20)
        .index("PromoID", "PromoID", 20)
        .index("IncomeActivationCommissionNum", "IncomeActivationCommissionNum", 20)
        .index("IncomeBestFlexNum", "IncomeBestFlexNum", 20)
        .index("IncomeEquipmentReinbursementNum", "IncomeEquipmentReinbursementNum", 20)
        .index("IncomeInstallationNum", "IncomeInstallationNum", 20)
        .index("IncomeQuadLBReinbursementNum", "IncomeQuadLBReinbursementNum", 20);
    out.append(header.build());

    TableBuilder detail(D, "tblOrderDetail", 0, "The equipment lines of an order, one per receiver or item.");
    detail.step(14).field("LocationNum", dbInteger)
        .step(0)
        .field("CustNum", dbLong)
        .field("OrderNum", dbLong)
        .field("OrderLineItem", dbInteger)
        .field("ReceiverLineNumber", dbInteger) // 1 primary, 2, 3, 4
        .field("PrimaryReceiver", dbBoolean)
        .text("ModelNumber", 50)
        .field("ProductLineID", dbLong)
        .text("ProductTypeCode", kProductTypeCode)
        .texts({"SerialNumber", "CardNumber", "ReceiverNumber", "OtherNumber", "Warranty", "ClaimCode"})
        .field("Activated", dbBoolean)
        .field("ActivationDate", dbDate)
        .fields(dbBoolean, {"PaysInstallation", "PaysActivation", "PaysEquipmentReinbursement", "PaysBestFlex",
                            "PaysQuadLandB"});
    for (const char* category : kCategories) {
        const QByteArray stem = QByteArray("dIncome") + category;
        detail.field((stem + "Num").constData(), dbLong)
            .field((stem + "Paid").constData(), dbBoolean)
            .field((stem + "Amount").constData(), dbCurrency);
    }
    detail.field("IncomeInReconciled", dbBoolean)
        .fields(dbBoolean, {"CBPaysInstallation", "CBPaysActivation", "CBPaysEquipmentReinbursement",
                            "CBPaysBestFlex", "CBPaysQuadLandB"});
    for (const char* category : kCategories) {
        const QByteArray stem = QByteArray("CBdIncome") + category;
        detail.field((stem + "Num").constData(), dbLong)
            .field((stem + "Paid").constData(), dbBoolean)
            .field((stem + "Amount").constData(), dbCurrency);
    }
    detail.replicationFields()
        .primary("PrimaryKey", "CustNum;OrderNum;OrderLineItem", 0, 14)
        .primary("PrimaryKey", "LocationNum;CustNum;OrderNum;OrderLineItem", 14)
        .index("ClaimID", "ClaimCode", 0, 18) // named before the field was renamed
        .index("CustNum", "CustNum", 0, 18)
        .index("OrderNum", "OrderNum", 0, 18)
        .index("ProductLineID", "ProductLineID", 0, 18)
        .index("ProductTypeCode", "ProductTypeCode", 0, 18)
        .index("SerialNumber", "SerialNumber", 18)
        .index("CardNumber", "CardNumber", 18)
        // Named like the header's fields, without the leading "d" of the line's.
        .index("IncomeActivationCommissionNum", "dIncomeActivationCommissionNum", 20)
        .index("IncomeBestFlexNum", "dIncomeBestFlexNum", 20)
        .index("IncomeEquipmentReinbursementNum", "dIncomeEquipmentReinbursementNum", 20)
        .index("IncomeInstallationNum", "dIncomeInstallationNum", 20)
        .index("IncomeQuadLBReinbursementNum", "dIncomeQuadLBReinbursementNum", 20);
    out.append(detail.build());
}

} // namespace schema::detail
