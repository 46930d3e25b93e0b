#pragma once
// The order window's last page, "Payout" (for a user with the income/payout
// right): what the shop pays the installer, possible and actual by receiver
// slot, with the command that computes it, and what it pays the sales rep.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QPushButton;

namespace orders {
enum class PromotionKind;
}

// The calculated and paid flags are set by their calculations, not by the
// keyboard: the focus goes on to the command, or to the window's Close.
class OrderPayoutPage : public QWidget {
public:
    // The page's amount boxes go to `amounts`.
    OrderPayoutPage(orders::PageHost host, orders::AmountBoxes& amounts, QWidget* parent = nullptr);

    // "Calculate Payout Int&aller": the actual installer payouts from the
    // possible ones, for an order of `kind` with `receivers` receivers (the
    // stored lines are counted when asked). False when refused or declined.
    bool calculateInstallerPayout(orders::PromotionKind kind, qint64 receivers);

    // The page's controls under the names the window and its tests use.
    QCheckBox* chkPayoutInstallationCalculated = nullptr;
    QCheckBox* chkPayoutInstallerPaid = nullptr;
    QCheckBox* chkPayoutSalesRepPaid = nullptr;
    QPushButton* cmdCalculatePayoutInstaller = nullptr;

private:
    orders::PageHost m_host;
    const orders::AmountBoxes& m_amounts;
};
