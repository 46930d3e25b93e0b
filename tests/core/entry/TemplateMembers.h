#pragma once
// Three contrasting members of the listing and entry templates, over tables
// of the catalogue, in the shape the lookup windows take them:
// - ad trackers: a COUNTER and PROMPT entry window with a 32-bit key, and a
//   standard listing;
// - departments: a COUNTER entry window without the prompt whose key is a
//   16-bit number drawn from a counter named otherwise ("DeptNum"), and a
//   standard listing (or, for the variant's tests, a PLAIN one);
// - zip codes: a TYPED entry window of two text keys (ZipCode and City), and a
//   SEARCH listing whose Delete is never enabled.
// Each member is its settings and its controls; nothing else.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;

namespace dao {
class Database;
}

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
    GridCombo* cboSaleType = nullptr;
};

class frmAdTrackerLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmAdTrackerLst(QWidget* parent = nullptr);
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
    explicit frmDepartmentLst(Variant variant = Variant::Standard, QWidget* parent = nullptr);
};

class frmZipCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmZipCodeAdd(QWidget* parent = nullptr);

    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtStateCode = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtCountyDesc = nullptr;
};

class frmZipCodeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmZipCodeLst(QWidget* parent = nullptr);
};

// The members' tables, counters and search fields in a data database.
void createMemberTables(dao::Database& db);
// Registers the members with the window openers.
void registerMemberWindows();
