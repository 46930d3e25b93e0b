#pragma once
// "Equipment Purchases": every purchase order of every location, the latest
// entered first. Add opens a new order at the workstation's location, Edit
// (and a double-click) the current one. Delete is open to a user with the
// delete right, and only for an order on which nothing was received; it
// removes the order and leaves its units as they are.

#include "core/entry/ListingWindow.h"

class frmPurchasesLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmPurchasesLst(QWidget* parent = nullptr);

    // Enables Delete by the current order's items received and the right.
    void showDeleteState();

protected:
    QVariantMap newRowProperties() const override;
    void deleteCurrentRow(dao::Recordset& rs) override;
    void showEvent(QShowEvent* event) override;

private:
    // The current order's count of items received, Null when there is none.
    QVariant currentTotalItemsReceived() const;
};
