#include "orders/AddressBoxes.h"

#include "core/controls/GridCombo.h"

#include <QtWidgets/QLineEdit>

namespace orders {

void copyBillToShipTo(const AddressBoxes& billTo, const AddressBoxes& shipTo)
{
    if (!shipTo.address1.text().trimmed().isEmpty()) { return; }
    shipTo.address1.setText(billTo.address1.text());
    shipTo.address2.setText(billTo.address2.text());
    shipTo.city.setText(billTo.city.text());
    shipTo.state.setValue(billTo.state.Value());
    shipTo.zip.setText(billTo.zip.text());
}

} // namespace orders
