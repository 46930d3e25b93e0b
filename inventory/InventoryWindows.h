#pragma once
// The windows of the inventory and equipment catalogue, registered with the
// window openers by their names: the listings "frmInventoryLst",
// "frmModelLst", "frmLocationLst", "frmManufacturerLst" and
// "frmDistributorLst", and their entry windows "frmInventoryAdd",
// "frmModelAdd", "frmLocationAdd", "frmManufacturerAdd" and "frmDistributorAdd";
// the purchase orders "frmPurchasesLst" and "frmPurchasesAdd", the receiving
// window "frmInvLoad" and the transfer "frmTransferInventory"; the check-out
// batches "frmInvCheckOutLst" and "frmInvCheckOutAdd" with their bulk items
// "frmCheckOutBulkItems" and check-out scan "frmInvCheckOutLoad", the
// check-in scan "frmInvCheckInLoad", the on-hand count "frmInvReconcile" and
// the equipment pick list "frmModels".

namespace inventory {

void registerWindows();

} // namespace inventory
