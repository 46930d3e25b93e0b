#pragma once
// The install codes (tlkpInstallCode): the listing, whose Delete follows the
// delete right, and the entry window of one code, typed when it is added.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QLineEdit;

class frmInstallCodeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmInstallCodeLst(QWidget* parent = nullptr);
};

class frmInstallCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmInstallCodeAdd(QWidget* parent = nullptr);

    QLineEdit* txtInstallationCode = nullptr;
    QLineEdit* txtDescription = nullptr;
};
