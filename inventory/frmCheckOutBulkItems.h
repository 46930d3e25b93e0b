#pragma once
// "Check Out Bulk Items": records that a quantity of one bulk model went out
// with a check-out batch, as one bulk row under the batch's location and
// number. Check Out writes the row and closes the window; Close writes nothing.
//
// Opening (the check-out batch window): set LocationNum and InvCheckOutNum
// (the batch's), show it modally, read the bulk rows again once it has closed.

#include "inventory/InventoryDialog.h"

#include <memory>

class GridCombo;
class LongEdit;
class QPushButton;

namespace dao {
class Database;
}

class frmCheckOutBulkItems : public InventoryDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 InvCheckOutNum READ InvCheckOutNum WRITE setInvCheckOutNum)
    Q_PROPERTY(qint32 LocationNum READ LocationNum WRITE setLocationNum)

public:
    explicit frmCheckOutBulkItems(QWidget* parent = nullptr);
    ~frmCheckOutBulkItems() override;

    qint32 InvCheckOutNum() const { return m_invCheckOutNum; }
    void setInvCheckOutNum(qint32 value) { m_invCheckOutNum = value; }
    // The batch's location; the workstation's until the opener sets it.
    qint32 LocationNum() const;
    void setLocationNum(qint32 value) { m_locationNum = value; }

    // Window load: fills the bulk model list (the first show calls it).
    void Load() override;

    GridCombo* cboModel = nullptr;
    LongEdit* dbQuantity = nullptr;
    QPushButton* cmdCheckOut = nullptr;
    QPushButton* cmdClose = nullptr;

public Q_SLOTS:
    void cmdCheckOut_Click();

private:
    qint32 m_invCheckOutNum = 0;
    qint32 m_locationNum = -1;
};
