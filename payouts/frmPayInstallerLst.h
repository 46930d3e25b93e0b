#pragma once
// The payout listings: every saved payout, newest payment date first.
// frmPayInstallerLst ("Payout Installer Listing") lists installer payouts,
// frmPaySalesRepLst ("Payout Sales Rep Listing") sales-rep payouts. Add opens
// a new payout of the workstation's location, Edit the chosen one. Delete
// releases the payout's orders, so that a later payout may pay them, and
// deletes the payout, both or neither; a payout posted to the accounting
// package is not deleted.

#include "core/entry/ListingWindow.h"
#include "payouts/PayoutKind.h"

namespace payouts {

class PayoutListing : public ListingWindow {
    Q_OBJECT
public:
    PayoutListing(const PayoutKind& kind, Settings settings, QWidget* parent = nullptr);

protected:
    QVariantMap newRowProperties() const override;
    void deleteCurrentRow(dao::Recordset& rs) override;

private:
    const PayoutKind& m_kind;
};

} // namespace payouts

class frmPayInstallerLst : public payouts::PayoutListing {
    Q_OBJECT
public:
    explicit frmPayInstallerLst(QWidget* parent = nullptr);
};

class frmPaySalesRepLst : public payouts::PayoutListing {
    Q_OBJECT
public:
    explicit frmPaySalesRepLst(QWidget* parent = nullptr);
};
