#pragma once
// The store locations: the listing ("Location Listing"), which never deletes
// a location, and the entry window ("Inventory Locations"), which numbers a
// new location from the counter "LocationNum" and closes without asking.
//
// Opening the entry window (the listing): set LocationNum (-1 for a new
// location), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QLineEdit;

class frmLocationAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmLocationAdd(QWidget* parent = nullptr);

    qint16 LocationNum() const;
    void setLocationNum(qint16 location);

    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* txtDescription = nullptr;
};

class frmLocationLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmLocationLst(QWidget* parent = nullptr);
};
