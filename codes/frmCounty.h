#pragma once
// The counties (tlkpCounty): the listing, from which no county is deleted, and
// the entry window of one county, its number typed as five digits when it is
// added and its state chosen from the states by name.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class GridCombo;
class QLineEdit;

class frmCountyCodeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmCountyCodeLst(QWidget* parent = nullptr);
};

class frmCountyIDAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmCountyIDAdd(QWidget* parent = nullptr);

    QLineEdit* txtCountyID = nullptr;
    QLineEdit* txtCountyDesc = nullptr;
    GridCombo* cboState = nullptr;

protected:
    bool acceptTypedKeys() override;

private:
    void loadControls() override;
};
