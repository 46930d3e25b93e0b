#pragma once
// The tax items (tlkpTaxItem): the single taxes of each location with their
// rates in percent. The listing shows the items of every location and every
// user may delete from it; the entry window keeps one item, keyed by its
// location (the workstation's for a new one) and its typed code. Saving or
// deleting an item stores anew the total rate of each tax group it belongs to,
// in the same transaction.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class NumericEdit;
class QLineEdit;

class frmTaxItemLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmTaxItemLst(QWidget* parent = nullptr);

protected:
    QVariantMap newRowProperties() const override;
    void deleteCurrentRow(dao::Recordset& rs) override;
};

class frmTaxItemAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmTaxItemAdd(QWidget* parent = nullptr);

    bool WriteWithRow() override;

    QLineEdit* txtTaxItemCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    NumericEdit* dbTaxRate = nullptr;
    QLineEdit* txtTaxAgency = nullptr;
    QLineEdit* txtLocationNum = nullptr;
};
