#pragma once
// The zip code list's windows: the listing of every zip code row, with search
// and filter (its Delete is never enabled: the list is the shipped national
// one), and the entry window of one row, which the person opens by its zip
// code and city and, for a new row, types both.
//
// The table's own key is the zip code alone, so a new row whose zip code is
// listed already is refused by the save's duplicate-key message. The key
// boxes of a stored row can be typed into, but what they hold is never
// written: the row saved is always the one the window opened.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class QLineEdit;

namespace reference {

class frmZipCodeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmZipCodeAdd(QWidget* parent = nullptr);

    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtStateCode = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtAreaCode = nullptr;
    QLineEdit* txtTimeZone = nullptr;
    QLineEdit* txtPopulation = nullptr;
    QLineEdit* txtLatitude = nullptr;
    QLineEdit* txtLongitude = nullptr;
    QLineEdit* txtCountyDesc = nullptr;
    QLineEdit* txtCountyID = nullptr;
    QLineEdit* txtMSA = nullptr;
    QLineEdit* txtPMSA = nullptr;
    QLineEdit* txtDMA = nullptr;

    // Shows the coordinates of a stored row with every decimal they have.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
};

class frmZipCodeLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmZipCodeLst(QWidget* parent = nullptr);
};

// Registers "frmZipCodeLst" and "frmZipCodeAdd" with the window openers.
void registerZipCodeWindows();

} // namespace reference
