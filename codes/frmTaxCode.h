#pragma once
// The tax codes (tlkpTaxCodes), shared by every location: the listing, from
// which every user may delete, and the entry window of one code with its
// Taxable and Status flags.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QCheckBox;
class QLineEdit;

class frmTaxCodeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmTaxCodeLst(QWidget* parent = nullptr);
};

class frmTaxCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmTaxCodeAdd(QWidget* parent = nullptr);

    QLineEdit* txtTaxCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkTaxable = nullptr;
    QCheckBox* chkStatus = nullptr;
};
