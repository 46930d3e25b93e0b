#pragma once
// The customer listing: the customers of every location. Add and Edit open the
// customer entry window; Delete deletes the customer's row only (its orders
// keep their own copy of the customer's data).

#include "core/entry/ListingWindow.h"

class frmCustomerLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmCustomerLst(QWidget* parent = nullptr);

protected:
    QVariantMap newRowProperties() const override;
    void displayEntryWindow(QWidget& window, bool adding) override;
    QString clearFilterSql() const override;
};
