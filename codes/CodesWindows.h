#pragma once
// The windows of the system codes and sales tax tables, registered with the
// window openers by their names: the listings (menu commands) "frmInstallCodeLst",
// "frmUniqueIDLst", "frmStateCodeListing", "frmCountyCodeLst", "frmTaxCodeLst",
// "frmTaxItemLst", "frmTaxGroupLst", and the entry windows they open.

namespace codes {

void registerWindows();

} // namespace codes
