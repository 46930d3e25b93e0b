#pragma once
// The sales lookup tables that the customer and order windows choose from,
// each with its listing and its entry window: ad trackers (the advertising
// sources), dwelling types, payment types, departments, install times, order
// status codes, sales-rep types and credit-card types.
//
// Every entry window draws a new row's number from its counter of tblUniqueID
// when the row is first saved; only the ad tracker window asks to save an
// edited row's changes on closing. The department key is a 16-bit number: a
// counter past 32767 is refused, never wrapped.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;

namespace reference {

class frmAdTrackerAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmAdTrackerAdd(QWidget* parent = nullptr);

    QLineEdit* txtAdTrackerID = nullptr;
    QLineEdit* txtAdTrackerDescription = nullptr;
    NumericEdit* dbQuantityMailed = nullptr;
    QLineEdit* txtComments = nullptr;
    NumericEdit* dbCost = nullptr;
    QCheckBox* chkGiftCard = nullptr;
    // The sale type: 1 "OutSide Sale", 2 "Inside Sale".
    GridCombo* cboSaleType = nullptr;
};

class frmAdTrackerLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmAdTrackerLst(QWidget* parent = nullptr);
};

class frmDwellingTypeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmDwellingTypeAdd(QWidget* parent = nullptr);

    QLineEdit* txtTypeofDwellingID = nullptr;
    QLineEdit* txtDescription = nullptr;
};

class frmDwellingTypeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmDwellingTypeLst(QWidget* parent = nullptr);
};

class frmPaymentTypeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmPaymentTypeAdd(QWidget* parent = nullptr);

    QLineEdit* txtPaymentTypeID = nullptr;
    QLineEdit* txtDescription = nullptr;
    // Ticked: an order paid this way must carry the card's details.
    QCheckBox* chkCreditCardValidation = nullptr;
};

class frmPaymentTypeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmPaymentTypeLst(QWidget* parent = nullptr);
};

class frmDepartmentAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmDepartmentAdd(QWidget* parent = nullptr);

    QLineEdit* txtDepartmentID = nullptr;
    QLineEdit* txtDescription = nullptr;
};

class frmDepartmentLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmDepartmentLst(QWidget* parent = nullptr);
};

class frmInstallTimeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmInstallTimeAdd(QWidget* parent = nullptr);

    QLineEdit* txtInstallTimeID = nullptr;
    QLineEdit* txtInstallDesc = nullptr;
};

class frmInstallTimeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmInstallTimeLst(QWidget* parent = nullptr);
};

class frmOrderStatusIDAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmOrderStatusIDAdd(QWidget* parent = nullptr);

    QLineEdit* txtOrderStatusID = nullptr;
    QLineEdit* txtDescription = nullptr;
};

// Shows no row count: the status bar's panel stays empty while it is in use.
class frmOrderStatusIDLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmOrderStatusIDLst(QWidget* parent = nullptr);
};

class frmSalesmanTypeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmSalesmanTypeAdd(QWidget* parent = nullptr);

    QLineEdit* txtSalesmanTypeID = nullptr;
    QLineEdit* txtSalesmanType = nullptr;
};

class frmSalesmanTypeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmSalesmanTypeLst(QWidget* parent = nullptr);
};

class frmCCTypeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmCCTypeAdd(QWidget* parent = nullptr);

    QLineEdit* txtCCTypeID = nullptr;
    QLineEdit* txtDescription = nullptr;
};

class frmCCTypeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmCCTypeLst(QWidget* parent = nullptr);
};

// Registers the sixteen windows with the window openers by their names.
void registerSalesTableWindows();

} // namespace reference
