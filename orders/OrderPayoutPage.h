#pragma once
// The order window's last page, "Payout" (for a user with the income/payout
// right): what the shop pays the installer, possible and actual by receiver
// slot, with the command that computes it, and what it pays the sales rep.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QPushButton;

// The page's controls under the names the window and its tests use (the
// amount boxes go to the window's AmountBoxes).
struct OrderPayoutControls {
    QCheckBox* chkPayoutInstallationCalculated = nullptr;
    QCheckBox* chkPayoutInstallerPaid = nullptr;
    QCheckBox* chkPayoutSalesRepPaid = nullptr;
    QPushButton* cmdCalculatePayoutInstaller = nullptr;
};

class OrderPayoutPage : public QWidget {
public:
    OrderPayoutPage(OrderPayoutControls& controls, orders::AmountBoxes& amounts, QWidget* parent = nullptr);
};
