#pragma once
// The order window's second page, "Or&der Info": the promotion and what it
// asks of the customer, the totals with the tax, and the order's equipment
// lines in a grid with the commands that change them and the primary
// receiver's numbers. The window gives the grid its model.

#include "orders/OrderPageParts.h"

#include <QtWidgets/QWidget>

class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The page's controls under the names the window and its tests use (the
// amount boxes go to the window's AmountBoxes).
struct OrderInfoControls {
    QLineEdit* txtPromoID = nullptr;
    QLineEdit* txtPromoName = nullptr;
    QPushButton* cmdPromotionSelection = nullptr;
    GridCombo* cboProgrammingProviderID = nullptr;
    QLineEdit* txtReceivers = nullptr;
    QLineEdit* dbNumTVs = nullptr;
    QLineEdit* txtProgrammingTerm = nullptr;
    GridCombo* cboTaxCode = nullptr;
    QTableView* dbGridOrderDetail = nullptr;
    QPushButton* cmdAddEquipment = nullptr;
    QPushButton* cmdEditEquipment = nullptr;
    QPushButton* cmdRemoveEquipment = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QPushButton* cmdAddUnit = nullptr;
    QLineEdit* txtPrimaryReceiverSerialNumber = nullptr;
    QLineEdit* txtPrimaryReceiverCardNumber = nullptr;
    NumericEdit* dbTaxRate = nullptr;
    GridCombo* cboTaxGroupCode = nullptr;
    QLineEdit* txtClaimIDNum = nullptr;
    QCheckBox* chkClaimCodeRequired = nullptr;
};

class OrderInfoPage : public QWidget {
public:
    OrderInfoPage(OrderInfoControls& controls, orders::AmountBoxes& amounts, QWidget* parent = nullptr);
};
