#pragma once
// The states (tlkpState): the listing, from which no state is deleted, and the
// entry window of one state, its two-letter code typed when it is added.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QLineEdit;

class frmStateCodeListing : public ListingWindow {
    Q_OBJECT
public:
    explicit frmStateCodeListing(QWidget* parent = nullptr);
};

class frmStateCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmStateCodeAdd(QWidget* parent = nullptr);

    QLineEdit* txtStateCode = nullptr;
    QLineEdit* txtNAME = nullptr;
};
