#pragma once
// The controls that the installer and the sales-rep windows share, bound to
// the fields of the same names in tlkpInstaller and tlkpSalesman: company,
// address, phones, tax number (shown whole only to who may see card and
// identity numbers), hiring date and the Active flag (active payees
// are the ones the order and payout windows offer); and how the payee is
// paid: a flat rate that may override the promotion's payouts, or a
// commission scale, manager payments, and the accounting package's vendor the
// payee is paid as (QB Link).

#include "core/controls/ContactBoxes.h"

class CardNumberBox;
class DateCombo;
class GridCombo;
class LongEdit;
class NumericEdit;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QString;
class QWidget;

namespace dao {
class Database;
}

struct PayeeControls : ContactBoxes {
    QLineEdit* txtCompanyName = nullptr;
    QLineEdit* txtMobilePhone = nullptr;
    CardNumberBox* txtEIN_SSN = nullptr;
    DateCombo* txtDateHired = nullptr;
    QCheckBox* chkActive = nullptr;

    NumericEdit* dbCommissionRate = nullptr;
    QCheckBox* chkOverridePromotion = nullptr;
    QCheckBox* chkUseCommissionScale = nullptr;
    GridCombo* cboCommissionScaleID = nullptr;
    QCheckBox* chkUseManagerPaid = nullptr;
    NumericEdit* dbPaymentLevel = nullptr;
    LongEdit* txtReportsToLocationNum = nullptr;
    GridCombo* cboQBListID = nullptr;
};

namespace payouts {

// Makes the address and contact controls on `page`: the address rows go to
// `address`, the phones, tax number, hiring date and Active to `contact`,
// after the rows the window put there first.
void addContactControls(PayeeControls& c, QWidget* page, QFormLayout* address, QFormLayout* contact);
// Makes the payment controls on `page` with their rows in `form`; the
// window's own "reports to" control stands before the location it belongs to.
void addPaymentControls(PayeeControls& c, QWidget* page, QFormLayout* form, const QString& reportsToCaption,
                        QWidget* reportsTo);

// Makes the box wide enough to show that many characters at its opening size.
void showCharacters(QWidget* box, int characters);

// The rows of a state list: code and name, by name.
void fillStates(GridCombo& combo, dao::Database& data);
// Fills the state, scale and vendor lists; the vendor type is "INSTALLER" or "SALESREP".
void fillPayeeLists(PayeeControls& c, dao::Database& data, const QString& vendorType);

// A payee paid by a scale needs the scale: false, after saying so, when
// "Use Commission Scale" is ticked and no scale is chosen.
bool checkCommissionScale(const PayeeControls& c);

} // namespace payouts
