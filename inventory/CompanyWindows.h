#pragma once
// The two company lists of the equipment catalogue, manufacturers and
// distributors: a listing of the whole table and an entry window of one
// company each. The pairs are built alike and differ in three points only,
// which CompanyKind names: the zip code box's width, whether closing a
// changed company asks to save it (distributors do), and their names.
//
// Opening an entry window (its listing): set the key property
// (ManufacturerID or DistributorID, -1 for a new company), PushedButton
// (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "core/controls/ContactBoxes.h"

class GridCombo;
class QLineEdit;

struct CompanyKind {
    const char* table;         // "tlkpManufacturer"
    const char* key;           // key field, entry property and counter: "ManufacturerID"
    const char* entryWindow;   // "frmManufacturerAdd"
    const char* entryCaption;  // "Equipment Manufacturers"
    const char* keyLabel;      // "Manufacturer ID:"
    int zipCodeLength;         // characters the zip code box takes
    bool askOnClose;           // closing a changed company asks to save it
    const char* listing;       // "frmManufacturerLst"
    const char* listingCaption;  // "Manufacturer Listing"
    const char* recordKind;    // "Manufacturer": "Do you want to DELETE this Manufacturer?"
};

extern const CompanyKind kManufacturers;
extern const CompanyKind kDistributors;

class frmCompanyAdd : public EntryWindow, public ContactBoxes {
    Q_OBJECT

public:
    explicit frmCompanyAdd(const CompanyKind& kind, QWidget* parent = nullptr);

    QLineEdit* txtCompanyID = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QLineEdit* txtContact = nullptr;

private:
    void loadControls() override;
};

class frmManufacturerAdd : public frmCompanyAdd {
    Q_OBJECT
public:
    explicit frmManufacturerAdd(QWidget* parent = nullptr) : frmCompanyAdd(kManufacturers, parent) {}
};

class frmDistributorAdd : public frmCompanyAdd {
    Q_OBJECT
public:
    explicit frmDistributorAdd(QWidget* parent = nullptr) : frmCompanyAdd(kDistributors, parent) {}
};

class frmCompanyLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmCompanyLst(const CompanyKind& kind, QWidget* parent = nullptr);
};

class frmManufacturerLst : public frmCompanyLst {
    Q_OBJECT
public:
    explicit frmManufacturerLst(QWidget* parent = nullptr) : frmCompanyLst(kManufacturers, parent) {}
};

class frmDistributorLst : public frmCompanyLst {
    Q_OBJECT
public:
    explicit frmDistributorLst(QWidget* parent = nullptr) : frmCompanyLst(kDistributors, parent) {}
};
