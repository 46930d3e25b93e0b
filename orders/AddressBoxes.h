#pragma once
// The boxes of an address on the customer's and the order's customer page.

class GridCombo;
class QLineEdit;

namespace orders {

struct AddressBoxes {
    QLineEdit& address1;
    QLineEdit& address2;
    QLineEdit& city;
    GridCombo& state;
    QLineEdit& zip;
};

// "Same as Bill To": the ship-to address takes the bill-to's, unless its
// first line holds something already.
void copyBillToShipTo(const AddressBoxes& billTo, const AddressBoxes& shipTo);

} // namespace orders
