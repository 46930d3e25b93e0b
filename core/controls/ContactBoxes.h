#pragma once
// The address and phone boxes that the manufacturer, distributor, provider,
// installer and sales-rep windows share, each bound to the field of the same
// name (Address1, Address2, City, StateCode, ZipCode, MainPhone, AltPhone,
// FaxPhone and, where the table has it, EmailAddress). Where the window has
// the typing rules, phone boxes take only the characters of a phone number,
// are rewritten to the stored format when left and open the phone dialog on a
// double-click, and the zip code box takes digits, '-' and '.'. A window
// takes the boxes as members (it derives from ContactBoxes) and lays them out
// with its own captions.

class GridCombo;
class QLineEdit;
class QWidget;

namespace dao {
class Database;
}

struct ContactBoxes {
    struct Options {
        const char* stateBox = "cboState";  // object name of the state list
        bool stateByName = false;           // the list shows the state's name (else the code, typed or chosen)
        // Characters a box takes; 0: as many as its field holds.
        int textLength = 50;  // the address, city and e-mail boxes
        int phoneLength = 25;
        int zipLength = 15;
        bool email = true;                  // the table has EmailAddress
        bool typingRules = true;            // the phone and zip code rules above
    };

    // Makes the boxes on `page`.
    void makeContactBoxes(QWidget* page, const Options& options);

    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtAddress2 = nullptr;
    QLineEdit* txtCity = nullptr;
    GridCombo* cboState = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtMainPhone = nullptr;
    QLineEdit* txtAltPhone = nullptr;
    QLineEdit* txtFaxPhone = nullptr;
    QLineEdit* txtEmailAddress = nullptr;  // none without Options::email
};

// The statement of the state list's rows: code and name, by name.
extern const char* const kStateListSql;
