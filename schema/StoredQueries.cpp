#include "schema/StoredQueries.h"

namespace schema {

namespace {

QString joined(const QStringList& items)
{
    return items.join(QStringLiteral(", "));
}

// "table.a, table.b, ..." as one select list.
QStringList qualified(const QString& table, const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out << table + QLatin1Char('.') + field;
    return out;
}

// ---------------------------------------------------------------------------
// qryReport_Invoice: every column of the order header, step by step wider.

const QStringList& invoiceFields()
{
    static const QStringList fields = {
        "CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial", "NameSuffix",
        "Address1", "Address2", "City", "StateCode", "ZipCode", "CountyID", "ZoneID", "TerritoryCode",
        "TypeofDwellingID", "HomePhoneNumber", "WorkPhoneNumber", "AlternativePhoneNumber",
        "DriversLicenseNumber", "DriversLicenseStateCode", "SocialSecurityNumber", "SubscriberDOB",
        "SalesType", "SalesmanCode", "ReferredBy", "ReferalSent", "EnteredBy", "AdTrackerID", "Comments",
        "CallDate", "CallTime", "OrderStatusID", "OrderDate", "PromoID", "PromoName", "Receivers",
        "ProgrammingProviderID", "PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "AccountType",
        "CreditCardRequired", "PromotionTermsMonths", "ClaimCodeRequired", "DueFromCustomerInstallation",
        "DueFromCustomerSystem", "DueFromCustomerProgramming", "DueFromCustomerOther",
        "DueFromCustomerCancellationFees", "DueFromCustomerTripCharge", "PromoCost", "CustomerPayAmount",
        "PaymentTypeID", "CCTypeID", "NameonCC", "CreditCardNumber", "CCExpirationDate", "CollectedBy",
        "ReferenceNumber", "InitialInstallationDate", "InitialInstallationTimeSlot", "InstallerID",
        "InstallationCode", "InstallationCompleted", "InstallationDate", "ActivationCompleted",
        "ActivationDate", "ActivationKey", "CustomerStatus", "HappyCallDate", "HappyCallPerson",
        // added to the order header by step 1 together with this text
        "SubTotal", "TaxGroupCode", "TaxRate", "TaxAmount", "Balance", "TaxCode",
    };
    return fields;
}

QString invoiceSql(const QStringList& before, const QStringList& after)
{
    return QStringLiteral("SELECT ")
        + joined(qualified(QStringLiteral("tblOrderHeader"), before + invoiceFields() + after))
        + QStringLiteral(" FROM tblOrderHeader");
}

// ---------------------------------------------------------------------------
// Commission research queries.

struct IncomeBranch {
    const char* paysFlag;   // empty for the order-header queries, which test no pays flag
    const char* numField;
    const char* paidField;
    const char* amountField;
    const char* payType;
};

// The five income kinds of an order line, in branch order.
const IncomeBranch kLineIncomes[] = {
    {"PaysInstallation", "dIncomeInstallationNum", "dIncomeInstallationPaid", "dIncomeInstallationAmount",
     "Installation"},
    {"PaysEquipmentReinbursement", "dIncomeEquipmentReinbursementNum", "dIncomeEquipmentReinbursementPaid",
     "dIncomeEquipmentReinbursementAmount", "Equipment Reinbursement"},
    {"PaysQuadLandB", "dIncomeQuadLBReinbursementNum", "dIncomeQuadLBReinbursementPaid",
     "dIncomeQuadLBReinbursementAmount", "Quad L and B"},
    {"PaysBestFlex", "dIncomeBestFlexNum", "dIncomeBestFlexPaid", "dIncomeBestFlexAmount", "Best Flex"},
    {"PaysActivation", "dIncomeActivationCommissionNum", "dIncomeActivationCommissionPaid",
     "dIncomeActivationCommissionAmount", "Activation Commission"},
};

// The three income kinds of a provider 4 order, read from the header.
const IncomeBranch kHeaderIncomes[] = {
    {"", "IncomeInstallationNum", "IncomeInstallationPaid", "IncomeInstallationTotal", "Installation"},
    {"", "IncomeActivationCommissionNum", "IncomeActivationCommissionPaid", "IncomeActivationCommissionTotal",
     "Activation"},
    {"", "IncomeEquipmentReinbursementNum", "IncomeEquipmentReinbursementPaid",
     "IncomeEquipmentReinbursementTotal", "Equipment"},
};

// An income is open while it has no payment number (Null or below 1) and is not paid.
QString openIncome(const IncomeBranch& b)
{
    return QStringLiteral("([%1] IS NULL OR [%1] < 1) AND IFNULL([%2], 0) = 0")
        .arg(QLatin1String(b.numField), QLatin1String(b.paidField));
}

const char* const kHeaderLineJoin =
    " FROM tblOrderHeader LEFT JOIN tblOrderDetail"
    " ON (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum) AND (tblOrderHeader.CustNum = tblOrderDetail.CustNum)";

const char* const kHeaderLineJoinByLocation =
    " FROM tblOrderHeader LEFT JOIN tblOrderDetail"
    " ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum)"
    " AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum) AND (tblOrderHeader.CustNum = tblOrderDetail.CustNum)";

// Branches of a union, each on its own line as the original wrote them.
QString unionOf(const QStringList& branches)
{
    return branches.join(QStringLiteral("\nUNION "));
}

QString directTvStep1()
{
    return QStringLiteral(
        "SELECT [tblOrderHeader].[CustNum] AS CustNum, [tblOrderHeader].[OrderNum] AS OrderNum, [PromoID],"
        " [LastName], [FirstName], [InstallationDate], [tblOrderHeader].[ActivationDate] AS ActivationDate,"
        " [Receivers], [IncomeCommissionsCalculated], [IncomeInstallationPrimary], [IncomeInstallationSecondary],"
        " [PrimaryReceiverSerialNumber], [PrimaryReceiverCardNumber], [ModelNumber], [ReceiverLineNumber],"
        " [SerialNumber] AS SerialNum, [CardNumber] AS CardNum, [ReceiverNumber], [PrimaryReceiver],"
        " [PaysActivation] AS dPays, [dIncomeActivationCommissionNum] AS dPayNum,"
        " [dIncomeActivationCommissionPaid] AS dPayPaid, [dIncomeActivationCommissionAmount] AS dPayAmount,"
        " 'Activation Commission' AS PayType"
        " FROM tblOrderHeader LEFT JOIN tblOrderDetail ON ([tblOrderHeader].[CustNum]=[tblOrderDetail].[CustNum])"
        " AND ([tblOrderHeader].[OrderNum]=[tblOrderDetail].[OrderNum])"
        " WHERE [PaysActivation] <> 0"
        " AND ([dIncomeActivationCommissionNum] IS NULL OR [dIncomeActivationCommissionNum] < 1)"
        " AND IFNULL([dIncomeActivationCommissionPaid], 0) = 0 AND [CommissionPayingOrder] <> 0"
        " AND [ActivationCompleted] <> 0 AND [ProgrammingProviderID] = 5 AND ProductTypeCode = 'REC'");
}

QString directTvStep16()
{
    // The original writes the open test as two OR-ed halves that differ only in
    // the payment number (Null, or below 1); kept so, with the same result.
    const QString common = QStringLiteral(
        "(tblOrderHeader.CommissionPayingOrder <> 0) AND (tblOrderHeader.ActivationCompleted <> 0)"
        " AND (tblOrderHeader.ProgrammingProviderID = 5) AND (tblOrderDetail.ProductTypeCode = 'REC')");
    return QStringLiteral(
               "SELECT tblOrderHeader.LocationNum, tblOrderHeader.CustNum AS CustNum,"
               " tblOrderHeader.OrderNum AS OrderNum, tblOrderHeader.PromoID, tblOrderHeader.LastName,"
               " tblOrderHeader.FirstName, tblOrderHeader.InstallationDate,"
               " tblOrderHeader.ActivationDate AS ActivationDate, tblOrderHeader.Receivers,"
               " tblOrderHeader.IncomeCommissionsCalculated, tblOrderHeader.IncomeInstallationPrimary,"
               " tblOrderHeader.IncomeInstallationSecondary, tblOrderHeader.PrimaryReceiverSerialNumber,"
               " tblOrderHeader.PrimaryReceiverCardNumber, tblOrderDetail.ModelNumber,"
               " tblOrderDetail.ReceiverLineNumber, tblOrderDetail.SerialNumber AS SerialNum,"
               " tblOrderDetail.CardNumber AS CardNum, tblOrderDetail.ReceiverNumber, tblOrderDetail.PrimaryReceiver,"
               " tblOrderDetail.PaysActivation AS dPays, tblOrderDetail.dIncomeActivationCommissionNum AS dPayNum,"
               " tblOrderDetail.dIncomeActivationCommissionPaid AS dPayPaid,"
               " tblOrderDetail.dIncomeActivationCommissionAmount AS dPayAmount,"
               " 'Activation Commission' AS PayType")
        + QLatin1String(kHeaderLineJoinByLocation)
        + QStringLiteral(
               " WHERE ((tblOrderDetail.PaysActivation <> 0)"
               " AND (IFNULL(tblOrderDetail.dIncomeActivationCommissionPaid, 0) = 0)"
               " AND (tblOrderDetail.dIncomeActivationCommissionNum IS NULL) AND ")
        + common
        + QStringLiteral(
               ") OR ((tblOrderDetail.PaysActivation <> 0) AND (tblOrderDetail.dIncomeActivationCommissionNum < 1)"
               " AND (IFNULL(tblOrderDetail.dIncomeActivationCommissionPaid, 0) = 0) AND ")
        + common + QStringLiteral(")");
}

enum class DishVariant { Step1, Step16, AllStep19 };

QString dishNetwork(DishVariant variant)
{
    QString leading;
    if (variant == DishVariant::Step16)
        leading = QStringLiteral("tblOrderHeader.LocationNum, ");
    else if (variant == DishVariant::AllStep19)
        leading = QStringLiteral("tblOrderHeader.OrderDate, tblOrderHeader.LocationNum, ");
    const QString common = leading + QStringLiteral(
        "tblOrderHeader.CustNum AS CustNum, tblOrderHeader.OrderNum AS OrderNum, ClaimIDNum, PromoID, LastName,"
        " FirstName, HomePhoneNumber, InstallationDate, tblOrderHeader.ActivationDate AS ActivationDate, Receivers,"
        " IncomeCommissionsCalculated, IncomeInstallationPrimary, IncomeInstallationSecondary,"
        " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber, ModelNumber, ReceiverLineNumber,"
        " SerialNumber AS SerialNum, CardNumber AS CardNum, ReceiverNumber, PrimaryReceiver");
    const QLatin1String from(variant == DishVariant::Step1 ? kHeaderLineJoin : kHeaderLineJoinByLocation);

    QStringList branches;
    for (const IncomeBranch& b : kLineIncomes) {
        QString branch = QStringLiteral("SELECT ") + common
            + QStringLiteral(", %1 AS dPays, %2 AS dPayNum, %3 AS dPayPaid, %4 AS dPayAmount, '%5' AS PayType")
                  .arg(QLatin1String(b.paysFlag), QLatin1String(b.numField), QLatin1String(b.paidField),
                       QLatin1String(b.amountField), QLatin1String(b.payType))
            + from + QStringLiteral(" WHERE [%1] <> 0 AND ").arg(QLatin1String(b.paysFlag));
        if (variant == DishVariant::AllStep19) {
            // The "all" union lists paying lines whether or not the income came
            // in, and does not ask for a completed activation.
            branch += QStringLiteral("[CommissionPayingOrder] <> 0");
        } else {
            branch += openIncome(b)
                + QStringLiteral(" AND [CommissionPayingOrder] <> 0 AND [ActivationCompleted] <> 0");
        }
        branch += QStringLiteral(" AND [ProgrammingProviderID] = 1 AND ProductTypeCode = 'REC'");
        branches << branch;
    }
    return unionOf(branches);
}

QString pegasus(bool withLocation)
{
    const QString common = QString(withLocation ? QStringLiteral("LocationNum, ") : QString()) + QStringLiteral(
        "CustNum, OrderNum, LastName, FirstName, InstallationDate, ActivationDate, Receivers,"
        " IncomeCommissionsCalculated, IncomePaymentNum, IncomePaymentPaid, IncomeTotalPayment,"
        " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber");
    QStringList branches;
    for (const IncomeBranch& b : kHeaderIncomes) {
        branches << QStringLiteral("SELECT ") + common
                + QStringLiteral(", %1 AS PayNum, %2 AS PayPaid, %3 AS PayAmount, '%4' AS PayType, ZipCode")
                      .arg(QLatin1String(b.numField), QLatin1String(b.paidField), QLatin1String(b.amountField),
                           QLatin1String(b.payType))
                + QStringLiteral(" FROM [tblOrderHeader] WHERE ") + openIncome(b)
                + QStringLiteral(" AND [CommissionPayingOrder] <> 0 AND [ActivationCompleted] <> 0"
                                 " AND [ProgrammingProviderID] = 4");
    }
    return unionOf(branches);
}

// ---------------------------------------------------------------------------
// Payout report queries: the orders of a payout with its other lines.

QString payoutUnion(const QString& payeeField, const QString& amountField, const QString& payoutField,
                    const QString& otherTable, bool withLocation)
{
    const QString list = QStringLiteral(
        "CustNum, OrderNum, LastName, FirstName, ActivationDate, InstallationDate, Receivers, %1, %2, PromoName, %3")
                             .arg(payeeField, amountField, payoutField);
    const QString location = withLocation ? QStringLiteral(", LocationNum") : QString();
    return QStringLiteral("SELECT ") + list + QStringLiteral(", OrderNum AS RecordNum") + location
        + QStringLiteral(" FROM [tblOrderHeader]\nUNION SELECT ") + list + QStringLiteral(", RecordNum") + location
        + QStringLiteral(" FROM [%1]").arg(otherTable);
}

// ---------------------------------------------------------------------------
// Inventory status queries.

const char* const kInventoryColumns =
    "tblInventory.ItemNum, tblInventory.ProductLineID, tblInventory.ProductTypeCode, tblInventory.ModelNumber,"
    " tblInventory.SerialNumber, tblInventory.CardNumber, tblInventory.ReceiverNumber, tblInventory.OtherNumber,"
    " tblInventory.Warranty, tblInventory.AssignedToCustomer, tblInventory.OrderNum, tblInventory.DateAssigned,"
    " tblInventory.PurchaseOrderNum, tblInventory.DateReceived, tblInventory.InvoiceNum,"
    " tblInventory.CheckedoutToInstaller, tblInventory.InvCheckOutNum, tblInventory.DateCheckedOut,"
    " tblInventory.CheckedIn, tblInventory.DateCheckedIn, tblInventory.LocationNum";

QString inventoryStatus(bool byLocation)
{
    return QStringLiteral("SELECT tblOrderHeader.LastName, tblOrderHeader.FirstName, ")
        + QLatin1String(kInventoryColumns)
        + (byLocation ? QStringLiteral(" FROM tblInventory LEFT JOIN tblOrderHeader"
                                       " ON (tblInventory.OrderNum = tblOrderHeader.OrderNum)"
                                       " AND (tblInventory.LocationNum = tblOrderHeader.LocationNum)")
                      : QStringLiteral(" FROM tblInventory LEFT JOIN tblOrderHeader"
                                       " ON tblInventory.OrderNum = tblOrderHeader.OrderNum"));
}

QString inventoryStatusInstaller(bool byLocation)
{
    return QStringLiteral("SELECT 'CheckOut to Installer' AS LastName, tlkpInstaller.Installer AS FirstName, ")
        + QLatin1String(kInventoryColumns)
        + (byLocation ? QStringLiteral(" FROM tblInventory LEFT JOIN tlkpInstaller"
                                       " ON (tblInventory.InstallerID = tlkpInstaller.InstallerID)"
                                       " AND (tblInventory.LocationNum = tlkpInstaller.LocationNum)")
                      : QStringLiteral(" FROM tblInventory LEFT JOIN tlkpInstaller"
                                       " ON tblInventory.InstallerID = tlkpInstaller.InstallerID"));
}

QString inventoryUnion()
{
    return QStringLiteral(
        "SELECT tblInventory.LocationNum, tblInventory.InvCheckOutNum, tblInventory.ItemNum,"
        " tblInventory.ProductLineID, tblInventory.ProductTypeCode, tblInventory.ModelNumber,"
        " tblInventory.SerialNumber, tblInventory.CardNumber, tblInventory.Quantity, tblInventory.PurchaseOrderNum,"
        " 'Receiver/Serialized' AS ItemType FROM tblInventory\n"
        "UNION SELECT tblInventoryBulk.LocationNum, tblInventoryBulk.InvCheckOutNum, tblInventoryBulk.ItemNum,"
        " tblInventoryBulk.ProductLineID, tblInventoryBulk.ProductTypeCode, tblInventoryBulk.ModelNumber,"
        " '' AS SerialNumber, '' AS CardNumber, tblInventoryBulk.Quantity, tblInventoryBulk.PurchaseOrderNum,"
        " 'Bulk' AS ItemType FROM tblInventoryBulk");
}

// ---------------------------------------------------------------------------
// sysQuery_PromotionLink: the promotion pays window edits through this join: the
// five Pays flags go to tblPromotionDetail (key PromoID, ReceiverNum), the
// income amounts to the promotion's tblPromotion row (schema/QueryViews.h).

QString promotionLink(const QString& promoIdSource)
{
    return QStringLiteral("SELECT %1.PromoID, ").arg(promoIdSource)
        + QStringLiteral(
              "tblPromotionDetail.ReceiverNum, tblPromotionDetail.PaysBestFlex,"
              " tblPromotionDetail.PaysInstallation, tblPromotionDetail.PaysActivation,"
              " tblPromotionDetail.PaysEquipmentReinbursement, tblPromotionDetail.PaysQuadLandB,"
              " tblPromotion.IncomeInstallationPrimary, tblPromotion.IncomeInstallationSecondary,"
              " tblPromotion.IncomeInstallationThird, tblPromotion.IncomeInstallationFourth,"
              " tblPromotion.IncomeEquipmentReinbursementPrimary, tblPromotion.IncomeEquipmentReinbursementSecondary,"
              " tblPromotion.IncomeEquipmentReinbursementThird, tblPromotion.IncomeEquipmentReinbursementFourth,"
              " tblPromotion.IncomeQuadLBReinbursement, tblPromotion.IncomeBestFlex,"
              " tblPromotion.IncomeActivationCommissionPrimary, tblPromotion.IncomeActivationCommissionSecondary,"
              " tblPromotion.IncomeActivationCommissionThird, tblPromotion.IncomeActivationCommissionFourth"
              " FROM tblPromotion INNER JOIN tblPromotionDetail ON tblPromotion.PromoID = tblPromotionDetail.PromoID");
}

// ---------------------------------------------------------------------------
// Word invoice (mail-merge) queries.

// Four receiver-model counter groups: a total and one 0/1 flag per receiver slot.
// The original adds the flags up by their aliases ([301a]+[301b]+...), which SQLite
// cannot resolve inside the same select list, so the total repeats the four flag
// expressions. The model texts compare without regard to case, as the original's
// text comparisons do; Trim's result carries no column collation of its own.
QStringList receiverModelGroups()
{
    struct Group { const char* model; const char* total; const char* flagPrefix; };
    static const Group groups[] = {
        {"301", "301", "301"},
        {"301 System", "301 System", "301S"},
        {"501", "501", "501"},
        {"501 System", "501 System", "501S"},
    };
    static const char* const slots[] = {"ReceiverModelIDPrimary", "ReceiverModelIDSecondary",
                                        "ReceiverModelIDThird", "ReceiverModelIDFourth"};
    static const char suffixes[] = {'a', 'b', 'c', 'd'};

    QStringList items;
    for (const Group& g : groups) {
        QStringList flags;
        for (const char* slot : slots) {
            flags << QStringLiteral("IIf(Trim([%1]) = '%2' COLLATE NOCASE, 1, 0)")
                         .arg(QLatin1String(slot), QLatin1String(g.model));
        }
        items << flags.join(QStringLiteral(" + ")) + QStringLiteral(" AS [%1]").arg(QLatin1String(g.total));
        for (int i = 0; i < 4; ++i) {
            items << flags.at(i) + QStringLiteral(" AS [") + QLatin1String(g.flagPrefix)
                    + QLatin1Char(suffixes[i]) + QLatin1Char(']');
        }
    }
    return items;
}

enum class WordInvoiceLayout {
    Step6,     // 77 items, no location
    Step16,    // 81 items: location first, three comment columns last
    Invoice3,  // as Step16, the activation date qualified, then the order line columns
};

QStringList wordInvoiceItems(WordInvoiceLayout layout)
{
    const QString h = QStringLiteral("tblOrderHeader");
    QStringList items;
    if (layout != WordInvoiceLayout::Step6)
        items << QStringLiteral("tblOrderHeader.LocationNum");
    items << qualified(h, {"CustNum", "OrderNum", "NamePrefix", "LastName", "FirstName", "MiddleInitial",
                           "NameSuffix", "Address1", "Address2", "City", "StateCode", "ZipCode", "HomePhoneNumber",
                           "WorkPhoneNumber", "AlternativePhoneNumber", "DriversLicenseNumber",
                           "DriversLicenseStateCode", "SocialSecurityNumber", "SubscriberDOB", "EnteredBy"});
    items << QStringLiteral("tlkpTypeofDwelling.Description AS TypeofDwelling")
          << QStringLiteral("tblOrderHeader.Comments")
          << QStringLiteral("Format([OrderDate],'mm/dd/yyyy') AS fmtOrderDate")
          << QStringLiteral("tblOrderHeader.PromoName") << QStringLiteral("tblOrderHeader.Receivers")
          << QStringLiteral("tlkpProgrammingProviders.ProgrammingProviderDescription")
          << QStringLiteral("tlkpPromotionType.Description AS PromotionType");
    items << qualified(h, {"PrimaryReceiverSerialNumber", "PrimaryReceiverCardNumber", "ClaimIDNum",
                           "DueFromCustomerInstallation", "DueFromCustomerSystem", "DueFromCustomerProgramming",
                           "DueFromCustomerOther", "DueFromCustomerCancellationFees", "DueFromCustomerTripCharge",
                           "PromoCost", "SubTotal", "TaxAmount", "Balance", "NumTVs", "MinMonthlyPayment",
                           "CustomerPayAmount", "PromotionTermsMonths", "NameonCC", "CreditCardNumber",
                           "CCExpirationDate", "CCSecurityCode", "ReferenceNumber"});
    items << QStringLiteral("Format([InitialInstallationDate],'mm/dd/yyyy') AS fmtInitialInstallationDate")
          << QStringLiteral("tblOrderHeader.InstallationCode")
          << QStringLiteral("Format([InstallationDate],'mm/dd/yyyy') AS fmtInstallationDate")
          << (layout == WordInvoiceLayout::Invoice3
                  ? QStringLiteral("Format([tblOrderHeader].[ActivationDate],'mm/dd/yyyy') AS fmtActivationDate")
                  : QStringLiteral("Format([ActivationDate],'mm/dd/yyyy') AS fmtActivationDate"))
          << QStringLiteral("tlkpInstallTime.InstallDesc AS InstallTimeDesc")
          << QStringLiteral("tlkpCreditCardType.Description AS CreditCardType")
          << QStringLiteral("tlkpInstaller.Installer AS InstallerName")
          << QStringLiteral("tlkpSalesman.SalesmanFullName");
    items << receiverModelGroups();
    if (layout != WordInvoiceLayout::Step6)
        items << qualified(h, {"HappyCallComments", "Directions", "WorkOrderComments"});
    if (layout == WordInvoiceLayout::Invoice3) {
        items << qualified(QStringLiteral("tblOrderDetail"),
                           {"OrderLineItem", "ProductLineID", "ProductTypeCode", "ModelNumber", "SerialNumber",
                            "CardNumber", "ReceiverNumber", "Warranty", "ClaimCode"});
    }
    return items;
}

// The original nests the joins around a RIGHT JOIN of the time slots; the same
// rows come from the flat chain below, in which every lookup is an outer join
// on the order or its promotion and only the promotion and its provider are
// required. Installers and sales reps are keyed by location as well as by id:
// joined on the id alone, an order would give one row for every location that
// has an installer (or sales rep) of that id.
QString wordInvoiceFrom(bool withOrderLines)
{
    QString from = QStringLiteral(
        " FROM tblPromotion INNER JOIN tblOrderHeader ON tblPromotion.PromoID = tblOrderHeader.PromoID"
        " LEFT JOIN tlkpInstaller ON (tblOrderHeader.LocationNum = tlkpInstaller.LocationNum)"
        " AND (tblOrderHeader.InstallerID = tlkpInstaller.InstallerID)"
        " LEFT JOIN tlkpCreditCardType ON tblOrderHeader.CCTypeID = tlkpCreditCardType.CCTypeID"
        " LEFT JOIN tlkpSalesman ON (tblOrderHeader.LocationNum = tlkpSalesman.LocationNum)"
        " AND (tblOrderHeader.SalesmanCode = tlkpSalesman.SalesmanCode)"
        " LEFT JOIN tlkpInstallTime ON tlkpInstallTime.InstallTimeID = tblOrderHeader.InitialInstallationTimeSlot"
        " LEFT JOIN tlkpTypeofDwelling ON tblOrderHeader.TypeofDwellingID = tlkpTypeofDwelling.TypeofDwellingID"
        " LEFT JOIN tlkpPromotionType ON tblPromotion.PromotionTypeID = tlkpPromotionType.PromotionTypeID"
        " INNER JOIN tlkpProgrammingProviders"
        " ON tblPromotion.ProgrammingProviderID = tlkpProgrammingProviders.ProgrammingProviderID");
    if (withOrderLines)
        from += QLatin1String(" LEFT JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum)"
                              " AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum)"
                              " AND (tblOrderHeader.CustNum = tblOrderDetail.CustNum)");
    return from;
}

QString wordInvoice(WordInvoiceLayout layout, const QString& tail)
{
    return QStringLiteral("SELECT ") + joined(wordInvoiceItems(layout))
        + wordInvoiceFrom(layout == WordInvoiceLayout::Invoice3) + tail;
}

// ---------------------------------------------------------------------------

const char* const kSetWhenPresent = "Set only when the query exists; the step never creates it.";
const char* const kCreatedWhenMissing = "Created under this name when missing, then set.";

QList<StoredQueryText> buildTexts()
{
    const QString wordInvoiceNote = QStringLiteral(
        " Installers and sales reps are joined on location and id; the text is only compiled against the"
        " final schema, where both carry LocationNum.");
    const QString promotionLinkNote = QStringLiteral(
        " The promotion pays window edits rows through this join, but a view is read-only: its triggers send"
        " the flags (PaysBestFlex, PaysInstallation, PaysActivation, PaysEquipmentReinbursement, PaysQuadLandB)"
        " to tblPromotionDetail, keyed by PromoID and ReceiverNum, and the income amounts to the promotion's"
        " tblPromotion row; a new row of the view is a new tblPromotionDetail row.");

    QList<StoredQueryText> t;
    // Step 1: texts for versions 1 to 15.
    t << StoredQueryText{"qryReport_Commissions_DirectTV", 1, directTvStep1(), {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_Commissions_DishNetwork", 1, dishNetwork(DishVariant::Step1), {},
                         kSetWhenPresent}
      << StoredQueryText{"qryReport_Commissions_Pegasus", 1, pegasus(false), {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_Invoice", 1, invoiceSql({}, {}), {}, kSetWhenPresent};
    // Step 2: the inventory listing's queries gain the location.
    t << StoredQueryText{"sysQuery_InventoryStatus", 2, inventoryStatus(false), {}, kSetWhenPresent}
      << StoredQueryText{"sysQuery_InventoryStatus_Installer", 2, inventoryStatusInstaller(false), {},
                         kSetWhenPresent};
    // Step 6: the Word invoice.
    t << StoredQueryText{"qryReport_WordInvoice1", 6,
                         wordInvoice(WordInvoiceLayout::Step6,
                                     QStringLiteral(" WHERE ((tblOrderHeader.CustNum = :parmCustNum)"
                                                    " AND (tblOrderHeader.OrderNum = :parmOrderNum))")),
                         {"parmCustNum", "parmOrderNum"},
                         kCreatedWhenMissing + QStringLiteral(" Both parameters are Long; not a view.")
                             + wordInvoiceNote}
      << StoredQueryText{"qryReport_WordInvoice1ForEditing", 6,
                         wordInvoice(WordInvoiceLayout::Step6, QStringLiteral(" LIMIT 1")), {},
                         kCreatedWhenMissing + QStringLiteral(" One arbitrary order; no later step changes it.")
                             + wordInvoiceNote};
    // Step 10: payout reports.
    t << StoredQueryText{"qryReport_PayInstaller", 10,
                         payoutUnion("InstallerID", "PayoutInstallationTotalPaid", "PayoutInstallerNum",
                                     "tblPayoutInstallerOther", false),
                         {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_PaySalesRep", 10,
                         payoutUnion("SalesmanCode", "PayoutSalesRepCommission", "PayoutSalesRepNum",
                                     "tblPayoutSalesRepOther", false),
                         {}, kSetWhenPresent};
    // Step 11: the promotion pays window's join.
    t << StoredQueryText{"sysQuery_PromotionLink", 11, promotionLink(QStringLiteral("tblPromotion")), {},
                         QStringLiteral("Created and set only when missing; an existing query keeps its text.")
                             + promotionLinkNote};
    // Step 16: everything keyed by location.
    t << StoredQueryText{"qryReport_Commissions_DirectTV", 16, directTvStep16(), {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_Commissions_DishNetwork", 16, dishNetwork(DishVariant::Step16), {},
                         kSetWhenPresent}
      << StoredQueryText{"qryReport_Commissions_Pegasus", 16, pegasus(true), {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_Invoice", 16,
                         invoiceSql({"LocationNum"}, {"HappyCallComments", "Directions", "WorkOrderComments"}), {},
                         kSetWhenPresent}
      << StoredQueryText{"qryReport_PayInstaller", 16,
                         payoutUnion("InstallerID", "PayoutInstallationTotalPaid", "PayoutInstallerNum",
                                     "tblPayoutInstallerOther", true),
                         {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_PaySalesRep", 16,
                         payoutUnion("SalesmanCode", "PayoutSalesRepCommission", "PayoutSalesRepNum",
                                     "tblPayoutSalesRepOther", true),
                         {}, kSetWhenPresent}
      << StoredQueryText{"qryReport_WordInvoice1", 16,
                         wordInvoice(WordInvoiceLayout::Step16,
                                     QStringLiteral(" WHERE ((tblOrderHeader.LocationNum = :parmLocationNum)"
                                                    " AND (tblOrderHeader.CustNum = :parmCustNum)"
                                                    " AND (tblOrderHeader.OrderNum = :parmOrderNum))")),
                         {"parmCustNum", "parmOrderNum", "parmLocationNum"},
                         kSetWhenPresent + QStringLiteral(" All three parameters are Long; not a view.")
                             + wordInvoiceNote}
      << StoredQueryText{"sysQuery_InventoryStatus", 16, inventoryStatus(true), {}, kSetWhenPresent}
      << StoredQueryText{"sysQuery_InventoryStatus_Installer", 16, inventoryStatusInstaller(true), {},
                         kSetWhenPresent}
      << StoredQueryText{"sysQuery_PromotionLink", 16, promotionLink(QStringLiteral("tblPromotionDetail")), {},
                         kSetWhenPresent + promotionLinkNote}
      << StoredQueryText{"qryReport_InventoryUnion", 16, inventoryUnion(), {}, kCreatedWhenMissing};
    // Step 17: the third Word invoice layout, one row per order line.
    t << StoredQueryText{"qryReport_WordInvoice3", 17, wordInvoice(WordInvoiceLayout::Invoice3, QString()), {},
                         kCreatedWhenMissing + wordInvoiceNote}
      << StoredQueryText{"qryReport_WordInvoice3ForEditing", 17,
                         wordInvoice(WordInvoiceLayout::Invoice3, QStringLiteral(" LIMIT 1")), {},
                         kCreatedWhenMissing + QStringLiteral(" At most one row.") + wordInvoiceNote};
    // Step 19: every paying provider 1 line, paid or not.
    t << StoredQueryText{"qryReport_Commissions_DishNetwork_All", 19, dishNetwork(DishVariant::AllStep19), {},
                         kCreatedWhenMissing};
    // Step 20: the invoice gains its notes.
    t << StoredQueryText{"qryReport_Invoice", 20,
                         invoiceSql({"LocationNum"},
                                    {"HappyCallComments", "Directions", "WorkOrderComments", "InvoiceNotes"}),
                         {}, kSetWhenPresent};
    return t;
}

} // namespace

const QList<StoredQueryText>& storedQueryTexts()
{
    static const QList<StoredQueryText> texts = buildTexts();
    return texts;
}

QString storedQuerySql(const QString& name, int step)
{
    for (const StoredQueryText& text : storedQueryTexts()) {
        if (text.step == step && text.name.compare(name, Qt::CaseInsensitive) == 0)
            return text.sql;
    }
    return QString();
}

} // namespace schema
