#include "codes/CodesWindows.h"

#include "codes/frmCounty.h"
#include "codes/frmInstallCode.h"
#include "codes/frmStateCode.h"
#include "codes/frmTaxCode.h"
#include "codes/frmTaxGroup.h"
#include "codes/frmTaxGroupItemAdd.h"
#include "codes/frmTaxItem.h"
#include "codes/frmUniqueID.h"
#include "core/WindowOpeners.h"

namespace codes {

namespace {

template <class W>
void opener(const char* name)
{
    windowOpeners().registerOpener(QString::fromLatin1(name), [] { return new W; });
}

} // namespace

void registerWindows()
{
    opener<frmInstallCodeLst>("frmInstallCodeLst");
    opener<frmInstallCodeAdd>("frmInstallCodeAdd");
    opener<frmUniqueIDLst>("frmUniqueIDLst");
    opener<frmUniqueIDCodeAdd>("frmUniqueIDCodeAdd");
    opener<frmStateCodeListing>("frmStateCodeListing");
    opener<frmStateCodeAdd>("frmStateCodeAdd");
    opener<frmCountyCodeLst>("frmCountyCodeLst");
    opener<frmCountyIDAdd>("frmCountyIDAdd");
    opener<frmTaxCodeLst>("frmTaxCodeLst");
    opener<frmTaxCodeAdd>("frmTaxCodeAdd");
    opener<frmTaxItemLst>("frmTaxItemLst");
    opener<frmTaxItemAdd>("frmTaxItemAdd");
    opener<frmTaxGroupLst>("frmTaxGroupLst");
    opener<frmTaxGroupAdd>("frmTaxGroupAdd");
    opener<frmTaxGroupItemAdd>("frmTaxGroupItemAdd");
}

} // namespace codes
