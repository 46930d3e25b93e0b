#pragma once
// The item window: one inventory unit with every field a person may type,
// its status flags included, the name of the customer whose order it carries,
// and the order lines that bear its serial and card numbers. Save gives a new
// unit the next "ItemNum" at the opener's location. The unit's location is
// shown, not typed: it is part of the unit's key, and only a transfer or order
// entry moves a unit.
//
// The product line is chosen from the product lines, and a new unit starts in
// line 1, the line order entry takes its units from. A save refuses a model
// the equipment models do not hold and a serial or card number that another
// unit has (inventory/UnitChecks.h).
//
// Opening (the inventory listing, and later the purchase order and check-out
// batch windows): set LocationNum and ItemNum (-1 for a new unit), PushedButton
// (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

class DateCombo;
class GridCombo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace dao {
class RecordsetModel;
}

class frmInventoryAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmInventoryAdd(QWidget* parent = nullptr);
    ~frmInventoryAdd() override;

    qint32 LocationNum() const;
    void setLocationNum(qint32 location);
    qint32 ItemNum() const;
    void setItemNum(qint32 item);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    void CheckBeforeWrite() override;
    Q_INVOKABLE void Display() override;

    // The order lines shown on the detail tab.
    dao::RecordsetModel* orderLines() const { return m_orderLines; }

    QTabWidget* vsTab = nullptr;
    QLineEdit* txtItemNum = nullptr;
    GridCombo* cboProductLineID = nullptr;
    QLineEdit* txtProductTypeCode = nullptr;
    QLineEdit* txtModelNumber = nullptr;
    QLineEdit* txtSerialNumber = nullptr;
    QLineEdit* txtCardNumber = nullptr;
    QLineEdit* txtReceiverNumber = nullptr;
    QLineEdit* txtOtherNumber = nullptr;
    QLineEdit* txtWarranty = nullptr;
    QLineEdit* txtPurchaseOrderNum = nullptr;
    QLineEdit* txtDateReceived = nullptr;
    QLineEdit* txtInvoiceNum = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLabel* lblCardNumber = nullptr;
    QLabel* lblReceiverNumber = nullptr;
    QTableView* gridTable = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLineEdit* txtDateAssigned = nullptr;
    QCheckBox* chkAssignedToCustomer = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtInvCheckOutNum = nullptr;
    QCheckBox* chkCheckedoutToInstaller = nullptr;
    QCheckBox* chkCheckedIn = nullptr;
    DateCombo* datDateCheckedOut = nullptr;
    DateCombo* datDateCheckIn = nullptr;

private:
    QWidget* buildGeneralTab();
    QWidget* buildDetailTab();
    QWidget* buildStatusPanels();
    void showCustomerName();
    void showOrderLines();
    void showNumberCaptions();
    void loadProductLines();

    dao::RecordsetModel* m_orderLines = nullptr;
    bool m_loaded = false;
    // The model, serial and card number as the stored unit was shown.
    QString m_shownModel;
    QString m_shownSerial;
    QString m_shownCard;
};
