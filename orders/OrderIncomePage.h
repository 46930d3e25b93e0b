#pragma once
// The order window's sixth page, "Income In" (for a user with the
// income/payout right): what the provider pays the shop for the order, by
// receiver slot, with its total, and the command that computes it.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QPushButton;

// The page's controls under the names the window and its tests use (the
// amount boxes go to the window's AmountBoxes).
struct OrderIncomeControls {
    QCheckBox* chkCommissionPayingOrder = nullptr;
    QCheckBox* chkIncomePaymentPaid = nullptr;
    QCheckBox* chkIncomeCommissionsCalculated = nullptr;
    QPushButton* cmdCalcIncomeIn = nullptr;
};

class OrderIncomePage : public QWidget {
public:
    OrderIncomePage(OrderIncomeControls& controls, orders::AmountBoxes& amounts, QWidget* parent = nullptr);
};
