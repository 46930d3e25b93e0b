#include "inventory/frmPurchasesLst.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "inventory/PurchaseOrders.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"

#include <QtWidgets/QPushButton>

namespace {

ListingWindow::Settings purchaseListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmPurchasesLst");
    s.caption = QStringLiteral("Equipment Purchases");
    s.heading = QStringLiteral("Inventory Purchase Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblPurchases] Order by [DateEntered] DESC");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer}, {QStringLiteral("PurchaseOrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Purchase Order");
    s.entryWindow = QStringLiteral("frmPurchasesAdd");
    s.variant = ListingWindow::Variant::Plain;
    // Delete follows the current order (showDeleteState), not the right alone.
    s.deleteByRight = false;
    return s;
}

} // namespace

frmPurchasesLst::frmPurchasesLst(QWidget* parent) : ListingWindow(purchaseListingSettings(), parent)
{
    connect(model(), &dao::RecordsetModel::currentRowChanged, this, [this](int) { showDeleteState(); });
}

QVariantMap frmPurchasesLst::newRowProperties() const
{
    QVariantMap properties = ListingWindow::newRowProperties();
    // A new order starts at the workstation's location.
    properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
    return properties;
}

QVariant frmPurchasesLst::currentTotalItemsReceived() const
{
    const std::shared_ptr<dao::Recordset> rs = recordset();
    if (!rs || rs->BOF() || rs->EOF_()) { return {}; }
    return rs->Fields(QStringLiteral("TotalItemsReceived")).Value();
}

void frmPurchasesLst::showDeleteState()
{
    bool enabled = false;
    try {
        enabled = inventory::mayDeletePurchaseOrder(currentTotalItemsReceived(), gbDeleteAuthority);
    } catch (const std::exception& e) {
        // The row stays where it is, with "De&lete" off.
        ShowErrorBox(QStringLiteral("frmPurchasesLst.dcData_Reposition"), e);
    }
    cmdDelete()->setEnabled(enabled);
}

void frmPurchasesLst::showEvent(QShowEvent* event)
{
    ListingWindow::showEvent(event);
    showDeleteState();
}

void frmPurchasesLst::deleteCurrentRow(dao::Recordset& rs)
{
    // Refused here too, whatever state the button was left in.
    if (!inventory::mayDeletePurchaseOrder(rs.Fields(QStringLiteral("TotalItemsReceived")).Value(), gbDeleteAuthority)) {
        return;
    }
    rs.Delete();
}
