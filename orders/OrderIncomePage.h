#pragma once
// The order window's sixth page, "Income In" (for a user with the
// income/payout right): what the provider pays the shop for the order, by
// receiver slot, with its total, and the command that computes it.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QPushButton;

namespace orders {
struct ExistingOrderFacts;
}

// The calculated flag is set by "C&alc Income In", which the window runs
// with the order's save, not by the keyboard: the focus goes on to the
// command, or to the window's Close when the command cannot be used.
class OrderIncomePage : public QWidget {
public:
    // The page's amount boxes go to `amounts`.
    OrderIncomePage(orders::PageHost host, orders::AmountBoxes& amounts, QWidget* parent = nullptr);

    // What the save of a stored order checks of the income-in.
    void readFacts(orders::ExistingOrderFacts& facts) const;

    // The page's controls under the names the window and its tests use.
    QCheckBox* chkCommissionPayingOrder = nullptr;
    QCheckBox* chkIncomePaymentPaid = nullptr;
    QCheckBox* chkIncomeCommissionsCalculated = nullptr;
    QPushButton* cmdCalcIncomeIn = nullptr;
};
