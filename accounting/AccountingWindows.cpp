#include "accounting/AccountingWindows.h"

#include "accounting/ChooserRows.h"
#include "accounting/PostingJournal.h"
#include "accounting/clsQuickBooks.h"
#include "accounting/frmQBIntegrationWizard.h"
#include "accounting/frmQBPaymentAdd.h"
#include "accounting/frmQBPaymentsLst.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "payouts/VendorLink.h"
#include "shell/OrgInfo.h"
#include "shell/frmDatabaseLocation.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>

namespace accounting {

namespace {

// The accounting-system code of a location that posts to the accounting package.
constexpr int kAccountingPackage = 1;

// Runs `work` on an open session (on `book`, else on the book gsQuickBooksFile
// names); the session is closed whether or not it opened. Answers whether it
// opened.
template <class Work>
bool withSession(Work work, const std::optional<QString>& book = std::nullopt)
{
    // Calls to the book block until it answers.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    clsQuickBooks link;
    if (book) { link.setCompanyFile(*book); }
    const auto close = qScopeGuard([&link] { link.CloseQuickBooks(); });
    if (!link.OpenQuickBooks()) { return false; }
    work(link);
    return true;
}

} // namespace

bool fillVendorChooser(GridCombo& chooser, const QString& vendorType)
{
    if (!gclsData || gclsData->AccountingSystem() != kAccountingPackage) { return false; }
    chooser.RemoveAll();
    ComboRows rows(chooser);
    withSession([&](clsQuickBooks& link) { link.GetVendors(false, 1, 1, false, rows, vendorType); });
    return true;
}

std::optional<bool> loadAccountingLists(GridCombo& installerExpense, GridCombo& salesRepExpense, GridCombo& bank,
                                        GridCombo& classes)
{
    std::optional<bool> tracksClasses;
    withSession([&](clsQuickBooks& link) {
        ComboRows bankRows(bank);
        ComboRows installerRows(installerExpense);
        ComboRows salesRepRows(salesRepExpense);
        link.GetAccounts(installerRows, bankRows);
        // The second call lists the bank accounts again.
        bank.RemoveAll();
        link.GetAccounts(salesRepRows, bankRows);
        tracksClasses = link.CheckforClassUsage();
        if (*tracksClasses) {
            ComboRows classRows(classes);
            link.GetClasses(classRows);
        }
    });
    return tracksClasses;
}

bool withBook(const QString& waitText, const std::function<void(clsQuickBooks&)>& work)
{
    ShowFilterStatus(true, waitText);
    const auto clearStatus = qScopeGuard([] { ShowFilterStatus(false, QString()); });
    return withSession(work);
}

void settleLeftPostings(dao::Database& data)
{
    if (unsettledPostings(data) == 0) { return; }
    Settlement settled;
    withBook(QStringLiteral("Please Wait, Settling Postings with the GnuCash Book ..."),
             [&](clsQuickBooks& link) { settled = settlePostings(data, link); });
    const QString text = settlementText(settled);
    if (!text.isEmpty()) { MsgBox(text, MsgButtons::Information, QStringLiteral("Postings Settled:")); }
}

QString requestAccess(const QString& book)
{
    QString opened;
    withSession([&opened](clsQuickBooks& link) { opened = link.companyFile(); }, book);
    return opened;
}

void registerWindows()
{
    payouts::setVendorFiller(fillVendorChooser);
    OrgInfo::setAccountingLoader([](const OrgInfo::AccountingLists& lists) {
        return loadAccountingLists(lists.installerExpense, lists.salesRepExpense, lists.bank, lists.classes);
    });
    frmDatabaseLocation::setQuickBooksAccess(requestAccess);
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmQBPaymentsLst"), [] { return new frmQBPaymentsLst; });
    openers.registerOpener(QStringLiteral("frmQBPaymentAdd"), [] { return new frmQBPaymentAdd; });
    openers.registerOpener(QStringLiteral("frmQBIntegrationWizard"), [] { return new frmQBIntegrationWizard; });
}

} // namespace accounting
