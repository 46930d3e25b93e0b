#include "promotions/frmProgrammingProviderLst.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "promotions/CatalogueDeletes.h"

namespace {

ListingWindow::Settings providerListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmProgrammingProviderLst");
    s.caption = QStringLiteral("Programming Provider Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpProgrammingProviders]");
    s.keys = {{QStringLiteral("ProgrammingProviderID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Programming Provider");
    s.entryWindow = QStringLiteral("frmProgrammingProviderAdd");
    return s;
}

} // namespace

frmProgrammingProviderLst::frmProgrammingProviderLst(QWidget* parent) : ListingWindow(providerListing(), parent) {}

void frmProgrammingProviderLst::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 provider = vb::CLng(rs.Fields(QStringLiteral("ProgrammingProviderID")).Value());
    if (const long named = promotions::promotionsOfProvider(*rs.database(), provider); named > 0) {
        MsgBox(promotions::providerInUseText(named), MsgButtons::Information, QStringLiteral("Delete Option"));
        return;
    }
    rs.Delete();
}
