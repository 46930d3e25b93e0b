// The stored queries of DATA.MDB: what each is for, the steps that create it or
// set its SQL, its parameters and what identifies its rows. The SQL texts live
// with the steps that write them.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

namespace {

CatalogueQuery query(const char* name, int addedInStep, QList<int> sqlSteps, const char* rowKey,
                     const char* purpose)
{
    CatalogueQuery q;
    q.db = Db::Data;
    q.name = QString::fromLatin1(name);
    q.addedInStep = addedInStep;
    q.sqlSetInSteps = std::move(sqlSteps);
    q.rowKey = QString::fromLatin1(rowKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    q.purpose = QString::fromUtf8(purpose);
    return q;
}

CatalogueParameter longParameter(const char* name, int addedInStep)
{
    return CatalogueParameter{QString::fromLatin1(name), dao::dbLong, addedInStep};
}

} // namespace

QList<CatalogueQuery> storedQueries()
{
    QList<CatalogueQuery> q;

    // Added in step 0: the delivered DATA.MDB holds them and the steps rewrite
    // their text only when present.
    q.append(query("sysQuery_InventoryStatus", 0, {2, 16}, "ItemNum",
                   "Every unit of tblInventory with the name of the customer whose order holds it; read by the "
                   "inventory listing and the inventory search of the income payment window."));
    q.append(query("sysQuery_InventoryStatus_Installer", 0, {2, 16}, "ItemNum",
                   "Units checked out to installers, with the installer's name in the name columns; read by the "
                   "inventory listing's \"Checked Out to Installer\" filter."));
    q.append(query("sysQuery_PromotionLink", 11, {11, 16}, "PromoID;ReceiverNum",
                   "Updatable join of tblPromotion and tblPromotionDetail: the pays flags of each receiver "
                   "position with the promotion's income amounts; the promotion pays window edits "
                   "tblPromotionDetail through it."));
    q.append(query("qryReport_Invoice", 0, {1, 16, 20}, "LocationNum;CustNum;OrderNum",
                   "The order header columns of the invoice and work-order reports."));
    q.append(query("qryReport_Commissions_DishNetwork", 0, {1, 16}, "CustNum;OrderNum;PayType",
                   "Dish Network orders with open provider income, one branch per payment category; read by "
                   "the expected payments report."));
    q.append(query("qryReport_Commissions_DishNetwork_All", 19, {19}, "CustNum;OrderNum;PayType",
                   "The Dish Network union without the open-income conditions; read by report files."));
    q.append(query("qryReport_Commissions_DirectTV", 0, {1, 16}, "CustNum;OrderNum",
                   "DirecTV orders with open activation commission lines; read by report files."));
    q.append(query("qryReport_Commissions_Pegasus", 0, {1, 16}, "CustNum;OrderNum",
                   "Pegasus orders with open installation income; read by report files."));
    q.append(query("qryReport_PayInstaller", 0, {10, 16}, "PayoutInstallerNum",
                   "The orders of an installer payout UNION its other lines (tblPayoutInstallerOther); read by "
                   "the installer payout report."));
    q.append(query("qryReport_PaySalesRep", 0, {10, 16}, "PayoutSalesRepNum",
                   "The orders of a sales-rep payout UNION its other lines (tblPayoutSalesRepOther); read by "
                   "the sales-rep payout report."));
    q.append(query("qryReport_InventoryUnion", 16, {16}, "LocationNum;ItemNum",
                   "tblInventory UNION tblInventoryBulk; read by the inventory reports."));

    // Its rows are the one order that the parameters name.
    CatalogueQuery invoice1 = query("qryReport_WordInvoice1", 6, {6, 16}, "",
                                    "One order with its lookups for the Word invoice; opened by the order window "
                                    "and by the mail-merge documents of the Invoicing group "
                                    "(Modules.MailMergeSQLselect).");
    invoice1.parameters = {longParameter("parmCustNum", 6), longParameter("parmOrderNum", 6),
                           longParameter("parmLocationNum", 16)};
    q.append(invoice1);

    q.append(query("qryReport_WordInvoice1ForEditing", 6, {6}, "",
                   "The Word invoice columns, first row only and no parameters, for editing a merge document "
                   "(Modules.MailMergeSQLedit)."));
    q.append(query("qryReport_WordInvoice3", 17, {17}, "",
                   "The third Word invoice layout: each order with its lookups and lines; read by mail-merge "
                   "documents."));
    q.append(query("qryReport_WordInvoice3ForEditing", 17, {17}, "",
                   "The third Word invoice layout, first row only, for editing a merge document."));
    return q;
}

} // namespace schema::detail
